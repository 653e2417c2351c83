#pragma once
#include "legacy/avi_chunks.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

// The header records at the start of an AVI file, in the standard order of its
// first stream: RIFF header, "hdrl" list, "avih" chunk and main header, the
// first "strl" list, "strh" and "strf" chunks with their data. Also the
// program's own chunks that are appended behind the RIFF data.
namespace avi_headers {

constexpr int32_t kFileHeaderBytes = 88; // RIFF + hdrl + avih chunk + main header
constexpr int32_t kMainHeaderAt = 32;    // 0-based offset of the 56-byte main header
constexpr int32_t kMainHeaderBytes = 56;
// Stream header and format data larger than this are no header of a file of ours.
constexpr int32_t kMaxStreamData = 65536;
constexpr int32_t kXmlArea = 30000;

struct Headers {
    bool valid = false; // all records were read
    std::array<uint8_t, kFileHeaderBytes> fileHeader{};
    std::array<uint8_t, 12> riff{};
    std::array<uint8_t, 12> hdrl{};
    std::array<uint8_t, 8> avihChunk{};
    std::array<uint8_t, kMainHeaderBytes> mainHeader{};
    std::array<uint8_t, 12> strl{};
    std::array<uint8_t, 8> strhChunk{};
    std::vector<uint8_t> strh;
    std::array<uint8_t, 8> strfChunk{};
    std::vector<uint8_t> strf;

    int32_t riffSize() const;
    void setRiffSize(int32_t size);
    int32_t microSecPerFrame() const;
    void setMicroSecPerFrame(int32_t us);
};

// Reads the records from byte 0; each chunk's data size is bounded by the file
// and kMaxStreamData. False (valid stays false) when a record is missing or
// its identifier is not the one the order asks for.
bool read(const avi_chunks::ReadAt &read, int64_t fileLength, Headers &out);

// A "KXXM" chunk: header, then the text padded with spaces to the 30000-byte
// area. Empty when the text does not fit (it is never cut).
QByteArray xmlChunk(const QByteArray &text);
// A "VXHD" chunk holding an empty DV header record.
QByteArray dvHeaderChunk();

} // namespace avi_headers
