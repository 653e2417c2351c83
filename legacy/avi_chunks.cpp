/*
 * Locates video frames in an AVI file, reading it only through the caller's ReadAt. parseChunks
 * finds the top-level chunks; frame positions then come from readIdx1, scanMovie or
 * readOpenDmlIndex. videoChunk and openDmlChunk turn their entries into absolute header positions,
 * which chunksAreFrames checks against the file itself.
 */
#include "legacy/avi_chunks.h"

#include <QtEndian>
#include <cctype>
#include <cstring>

namespace avi_chunks {
namespace {
int32_t le32(const uint8_t *p) { return qFromLittleEndian<qint32>(p); }
} // namespace

// A failed read ends the walk and returns what was found so far. A position of 0 means not found,
// and when a kind of chunk occurs twice the later one replaces the earlier.
Positions parseChunks(const ReadAt &read, int64_t fileLength)
{
    Positions pos;
    uint8_t riff[12] = {};
    if (!read(0, riff, 12))
        return pos;
    // Going through uint32_t keeps sizes of 2 GB and more from turning negative.
    const int64_t riffEnd = std::min<int64_t>(int64_t(uint32_t(le32(riff + 4))), fileLength);
    int64_t p = 12;
    while (p < riffEnd && p + 8 <= fileLength) {
        uint8_t ch[8];
        if (!read(p, ch, 8))
            break;
        const int64_t size = int64_t(uint32_t(le32(ch + 4)));
        const int64_t q = p + 8;
        const char *id = reinterpret_cast<const char *>(ch);
        if (std::memcmp(id, "JUNK", 4) == 0 || std::memcmp(id, "JUNQ", 4) == 0 ||
            QByteArray("JUNKJUNQ").contains(QByteArray(id, 4)))
            pos.junk = q;
        else if (std::memcmp(id, "VXHD", 4) == 0)
            pos.dvHeader = p;
        else if (std::memcmp(id, "KXXM", 4) == 0)
            pos.xml = p;
        else if (std::memcmp(id, "idx1", 4) == 0)
            pos.idx1 = p;
        else if (std::memcmp(id, "VXA", 3) == 0 && id[3] >= '1' && id[3] <= '5')
            pos.vxa[id[3] - '1'] = p;
        // Sizes are unsigned here, so every step moves forward.
        p = q + size;
    }
    return pos;
}

// out is reset first, so a failure leaves it without entries. Its relative and shiftedBy4 flags
// stay false, which makes videoChunk take the stored positions as absolute.
bool scanMovie(const ReadAt &read, int64_t fileLength, int64_t moviePos, Index &out)
{
    out = Index{};
    uint8_t ch[12];
    if (moviePos <= 0 || !read(moviePos, ch, 4) || std::memcmp(ch, "movi", 4) != 0)
        return false;
    // Two digits and two letters also match sound chunks such as "01wb", so the walk steps over
    // them; "idx1" does not match and ends it.
    const auto isData = [](const uint8_t *id) {
        return std::isdigit(id[0]) && std::isdigit(id[1]) && std::isalpha(id[2]) && std::isalpha(id[3]);
    };
    int64_t p = moviePos + 4;
    while (p + 8 <= fileLength && out.video.size() < size_t(kMaxIndexEntries)) {
        if (!read(p, ch, 8))
            break;
        const int64_t size = int64_t(uint32_t(le32(ch + 4)));
        if (std::memcmp(ch, "LIST", 4) == 0) { // "rec " lists of interleaved files are entered
            // Skips only the identifier, size and list type, so the next step reads the first
            // chunk inside the list.
            p += 12;
            continue;
        }
        if (!isData(ch) && std::memcmp(ch, "JUNK", 4) != 0)
            break;
        // Position and size are stored as int32_t, so the walk also stops before either would
        // overflow.
        if (p + 8 + size > fileLength || size > INT32_MAX || p > INT32_MAX)
            break; // a chunk cut off by the file's end
        if (std::memcmp(ch, "00d", 3) == 0 && (ch[3] == 'b' || ch[3] == 'c'))
            out.video.push_back({QString::fromLatin1(reinterpret_cast<const char *>(ch), 4), 0x10, int32_t(p), int32_t(size)});
        // Chunks are padded to even length: one at 100 with 5 data bytes is followed by one at
        // 114.
        p += 8 + size + (size & 1);
    }
    out.entriesRead = int32_t(out.video.size());
    return !out.video.empty();
}

bool readIdx1(const ReadAt &read, int64_t fileLength, int64_t indexPos, int32_t movieOffset, bool iavs, Index &out)
{
    out = Index{};
    uint8_t ch[8];
    if (fileLength <= 0 || !read(indexPos, ch, 8))
        return false;
    const int64_t size = int64_t(uint32_t(le32(ch + 4)));
    // Negative when the index header lies at the very end of the file; the check on n then refuses
    // it.
    const int64_t available = std::min(size, fileLength - (indexPos + 8));
    const int64_t n = available / 16;
    if (n <= 0 || n > kMaxIndexEntries)
        return false;
    std::vector<uint8_t> raw(size_t(n) * 16);
    if (!read(indexPos + 8, raw.data(), int64_t(raw.size())))
        return false;
    // Counts entries of all kinds here, whereas scanMovie counts video entries only.
    out.entriesRead = int32_t(n);
    for (int64_t i = 0; i < n; ++i) {
        const uint8_t *e = raw.data() + 16 * i;
        IndexEntry entry{QString::fromLatin1(reinterpret_cast<const char *>(e), 4), le32(e + 4), le32(e + 8),
                         le32(e + 12)};
        if (entry.ckid == QLatin1String("00db") || entry.ckid == QLatin1String("00dc") ||
            entry.ckid == QLatin1String("00__"))
            out.video.push_back(entry);
        else if (entry.ckid == QLatin1String("01db"))
            out.text.push_back(entry);
    }
    if (out.video.empty())
        return false;
    // The first video entry decides how the offsets of all entries are counted.
    const int64_t o = out.video.front().dwChunkOffset;
    const auto accepted = [&](int64_t at) {
        char b[4];
        return at >= 0 && read(at, b, 4) && QByteArray("00db00dc01db00__").contains(QByteArray(b, 4));
    };
    // The order matters, as the first place holding a video identifier wins. With movieOffset 2000
    // and offset 4, the tries are 2008 (only for iavs), 2004 and 4. If none fits, the result is
    // still true, with verified false and offsets taken as absolute.
    if (iavs && accepted(movieOffset + o + 4)) {
        out.shiftedBy4 = true;
    } else if (accepted(movieOffset + o)) {
        out.relative = true;
        out.verified = true;
    } else if (accepted(o)) {
        out.relative = false;
        out.verified = true;
    }
    return true;
}

// True means that "ix00" was found, not that entries were read: a short header, an unusable count
// or a failed read after that point returns true with out empty.
bool readOpenDmlIndex(const ReadAt &read, int64_t fileLength, int64_t from, std::vector<OdmlEntry> &out)
{
    out.clear();
    QByteArray block(10000, '\0');
    int64_t header = -1;
    for (int k = 0; k < 10 && header < 0; ++k) {
        const int64_t at = from + int64_t(k) * 10000;
        const int64_t n = std::min<int64_t>(10000, fileLength - at);
        if (n < 4 || !read(at, block.data(), n))
            return false;
        // The view is limited to the n bytes just read, so leftovers of the previous block are not
        // searched.
        const qsizetype i = QByteArray::fromRawData(block.constData(), n).indexOf("ix00");
        if (i >= 0)
            header = at + i;
    }
    if (header < 0)
        return false;
    uint8_t h[32];
    if (!read(header, h, 32))
        return true;
    const int64_t inUse = int64_t(uint32_t(le32(h + 12)));
    // Entries are 8 bytes; only those inside the file are taken.
    const int64_t n = std::min<int64_t>(inUse, (fileLength - header - 32) / 8);
    if (n <= 0 || n > 32767)
        return true;
    std::vector<uint8_t> raw(size_t(n) * 8);
    if (!read(header + 32, raw.data(), int64_t(raw.size())))
        return true;
    for (int64_t i = 0; i < n; ++i)
        out.push_back({le32(raw.data() + 8 * i), le32(raw.data() + 8 * i + 4)});
    return true;
}

// i must be below index.video.size(); it is not checked here.
FrameChunk videoChunk(const Index &index, size_t i, int64_t moviePos)
{
    const IndexEntry &e = index.video[i];
    int64_t pos = int64_t(e.dwChunkOffset);
    if (index.shiftedBy4)
        pos += moviePos + 4;
    else if (index.relative)
        pos += moviePos;
    return {pos, int64_t(e.dwChunkLength)};
}

FrameChunk openDmlChunk(const OdmlEntry &entry)
{
    // The 8 bytes taken off are the chunk header, which FrameChunk.pos must point at. A size of
    // 0x80023280 becomes 144000.
    return {int64_t(entry.offset) - 8, int64_t(entry.size & 0x7FFFFFFF)};
}

// One chunk that fails rejects the whole list, and an empty list is refused too.
bool chunksAreFrames(const ReadAt &read, int64_t fileLength, int64_t moviePos, const std::vector<FrameChunk> &chunks)
{
    uint8_t list[8];
    if (moviePos < 8 || !read(moviePos - 8, list, 8) || std::memcmp(list, "LIST", 4) != 0)
        return false;
    // A damaged list size reaches no further than the file.
    const int64_t movieEnd = std::min<int64_t>(moviePos + int64_t(uint32_t(le32(list + 4))), fileLength);
    for (const FrameChunk &c : chunks) {
        // Length is bounded before the end is computed, and the 4 bytes skipped at the start are
        // the "movi" type itself.
        if (c.length <= 0 || c.length > kMaxFrameChunk || c.pos < moviePos + 4 || c.pos + 8 + c.length > movieEnd)
            return false;
        uint8_t ch[8];
        if (!read(c.pos, ch, 8))
            return false;
        const bool video = std::memcmp(ch, "00d", 3) == 0 && (ch[3] == 'b' || ch[3] == 'c');
        if (!(video || std::memcmp(ch, "00__", 4) == 0) || int64_t(uint32_t(le32(ch + 4))) != c.length)
            return false;
    }
    return !chunks.empty();
}

} // namespace avi_chunks
