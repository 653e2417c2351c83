/*
 * Loads the fixed 88-byte start of an AVI file and the first stream's header and format chunks
 * into a Headers record, and builds two chunks of the program's own. The start is kept twice,
 * whole in fileHeader and cut into riff, hdrl, avihChunk and mainHeader, so the setters write both
 * copies. The read function clears the record, checks the identifiers in file order and sets valid
 * last.
 */
#include "legacy/avi_headers.h"

#include "legacy/legacy_formats.h"

#include <QtEndian>
#include <cstring>

namespace avi_headers {
namespace {
bool is(const uint8_t *p, const char *id) { return std::memcmp(p, id, 4) == 0; }

QByteArray chunkHeader(const char *id, int32_t size)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), id, 4);
    qToLittleEndian<qint32>(size, b.data() + 4);
    return b;
}
} // namespace

int32_t Headers::riffSize() const { return qFromLittleEndian<qint32>(riff.data() + 4); }

void Headers::setRiffSize(int32_t size)
{
    qToLittleEndian<qint32>(size, riff.data() + 4);
    qToLittleEndian<qint32>(size, fileHeader.data() + 4);
}

int32_t Headers::microSecPerFrame() const { return qFromLittleEndian<qint32>(mainHeader.data()); }

void Headers::setMicroSecPerFrame(int32_t us)
{
    // The field is the first of the main header: offset 0 here, offset 32 in the 88-byte copy.
    qToLittleEndian<qint32>(us, mainHeader.data());
    qToLittleEndian<qint32>(us, fileHeader.data() + kMainHeaderAt);
}

bool read(const avi_chunks::ReadAt &readAt, int64_t fileLength, Headers &out)
{
    // Cleared first, so a failed read leaves nothing of a file loaded earlier.
    out = Headers{};
    if (fileLength < kFileHeaderBytes || !readAt(0, out.fileHeader.data(), kFileHeaderBytes))
        return false;
    const uint8_t *h = out.fileHeader.data();
    std::memcpy(out.riff.data(), h, 12);
    std::memcpy(out.hdrl.data(), h + 12, 12);
    std::memcpy(out.avihChunk.data(), h + 24, 8);
    std::memcpy(out.mainHeader.data(), h + kMainHeaderAt, kMainHeaderBytes);
    if (!is(h, "RIFF") || !is(h + 8, "AVI ") || !is(h + 12, "LIST") || !is(h + 20, "hdrl") || !is(h + 24, "avih"))
        return false;
    // The first stream list follows the main header directly.
    int64_t p = kFileHeaderBytes;
    if (!readAt(p, out.strl.data(), 12) || !is(out.strl.data(), "LIST") || !is(out.strl.data() + 8, "strl"))
        return false;
    p += 12;
    const auto chunk = [&](const char *id, std::array<uint8_t, 8> &head, std::vector<uint8_t> &data) {
        if (!readAt(p, head.data(), 8) || !is(head.data(), id))
            return false;
        // Read as unsigned: a size with the top bit set becomes a large positive number and fails
        // the cap instead of turning negative.
        const int64_t size = int64_t(qFromLittleEndian<quint32>(head.data() + 4));
        if (size > kMaxStreamData || p + 8 + size > fileLength)
            return false;
        data.resize(size_t(size));
        if (size > 0 && !readAt(p + 8, data.data(), size))
            return false;
        // For 41 data bytes p moves by 8 + 41 + 1 = 50.
        p += 8 + size + (size & 1); // chunks are padded to an even length
        return true;
    };
    if (!chunk("strh", out.strhChunk, out.strh) || !chunk("strf", out.strfChunk, out.strf))
        return false;
    out.valid = true;
    return true;
}

QByteArray xmlChunk(const QByteArray &text)
{
    if (text.size() > kXmlArea)
        return {};
    QByteArray b = chunkHeader("KXXM", kXmlArea);
    b += text;
    // A text of 100 bytes gets 29900 spaces, so the chunk has 30008 bytes whatever the text.
    b.append(kXmlArea - text.size(), ' ');
    return b;
}

QByteArray dvHeaderChunk()
{
    return chunkHeader("VXHD", legacy::sdv::kRecordBytes) + legacy::sdv::newRecord();
}

} // namespace avi_headers
