/*
 * Converts the bytes in front of a record's JPEG to and from SampleRecord, and builds the bytes
 * that follow it.
 */
#include "videofile/sample_record.h"

#include <cstring>

namespace kx3 {

SampleRecord::Head SampleRecord::head() const
{
    Head bytes{};
    writeSampleHeader(bytes.data(), sample);
    writeDescriptor(bytes.data() + kSampleHeaderSize, BufferDescriptor{1, bufferSize, 1});
    return bytes;
}

std::optional<SampleRecord> SampleRecord::fromHead(const uint8_t *p)
{
    if (!hasMarker(p, "RGBS"))
        return std::nullopt;
    const BufferDescriptor d = readDescriptor(p + kSampleHeaderSize);
    if (d.dimensions != 1 || d.elements <= 0)
        return std::nullopt;
    SampleRecord r;
    r.sample = readSampleHeader(p);
    r.bufferSize = d.elements;
    return r;
}

void RecordTail::resize(int32_t bufferSize)
{
    // For bufferSize 8 this holds eight zeros and the marker; after(5) then points at three zeros
    // plus "RGBF", seven bytes.
    m_bytes.assign(size_t(bufferSize) + 4, 0);
    std::memcpy(m_bytes.data() + bufferSize, "RGBF", 4);
}

} // namespace kx3
