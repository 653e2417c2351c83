#pragma once
#include "videofile/kx3_format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kx3 {

// One frame's record in a recording, the only form in which records are
// written and read: the sample header, the buffer descriptor, a buffer of N
// bytes (the JPEG, then zero padding) and "RGBF".
struct SampleRecord {
    SampleHeader sample;
    int32_t bufferSize = 0; // N

    using Head = std::array<uint8_t, kBufferOffset>;

    int64_t size() const { return int64_t(bufferSize) + kRecordOverhead; }
    bool jpegFits() const { return sample.jpegLength >= 0 && sample.jpegLength <= bufferSize; }
    // The bytes in front of the JPEG.
    Head head() const;
    // The record whose head starts at p (kBufferOffset bytes); nothing when no
    // record starts there. The JPEG length is not checked (see jpegFits).
    static std::optional<SampleRecord> fromHead(const uint8_t *p);
};

// What follows a JPEG in its record: the padding up to the buffer's end and
// "RGBF", made once per buffer size so that a record is written from its parts.
class RecordTail {
public:
    void resize(int32_t bufferSize);
    int32_t bufferSize() const { return int32_t(m_bytes.size()) - 4; }
    const uint8_t *after(int32_t jpegLength) const { return m_bytes.data() + jpegLength; }
    int64_t lengthAfter(int32_t jpegLength) const { return int64_t(m_bytes.size()) - jpegLength; }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace kx3
