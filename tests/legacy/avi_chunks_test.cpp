/*
 * Checks the AVI chunk walk and the two index readers against small files built in memory. The
 * helpers assemble chunks and index entries, and reader turns the finished bytes into the callback
 * through which the parser fetches data. Many expected positions come from searching the same
 * bytes, so filler data must not contain a chunk id.
 */
#include "legacy/avi_chunks.h"

#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QByteArray le32(int32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// Adds no pad byte after odd data, so the callers here pass data of even length. The size argument
// lets the size field differ from the real length.
QByteArray chunk(const char *id, const QByteArray &data, int32_t size = -1)
{
    return QByteArray(id, 4) + le32(size < 0 ? int32_t(data.size()) : size) + data;
}

avi_chunks::ReadAt reader(const QByteArray &bytes)
{
    // The lambda holds its own copy of the bytes, so a later change to the file needs a new
    // reader. A read that would pass the end fails as a whole, with nothing copied.
    return [bytes](int64_t offset, void *data, int64_t count) {
        if (offset < 0 || count < 0 || offset + count > bytes.size())
            return false;
        std::memcpy(data, bytes.constData() + offset, size_t(count));
        return true;
    };
}

QByteArray entry(const char *id, int32_t offset, int32_t length)
{
    return QByteArray(id, 4) + le32(0x10) + le32(offset) + le32(length);
}

} // namespace

TEST(AviChunks, WalkFindsOwnChunks)
{
    QByteArray body = chunk("JUNK", QByteArray(6, '\0')) + chunk("KXXM", QByteArray(30, ' ')) +
                      chunk("VXHD", QByteArray(10, '\0')) + chunk("VXA3", QByteArray(4, '\0')) +
                      chunk("idx1", QByteArray(16, '\0'));
    QByteArray file = QByteArray("RIFF", 4) + le32(int32_t(body.size() + 4)) + QByteArray("AVI ", 4) + body;
    const auto pos = avi_chunks::parseChunks(reader(file), file.size());
    // JUNK begins at 12, after the RIFF header, and junk points past its 8-byte head to the data
    // at 20, while the other fields give the place of the chunk's id.
    EXPECT_EQ(pos.junk, 12 + 8);
    EXPECT_EQ(pos.xml, file.indexOf("KXXM"));
    EXPECT_EQ(pos.dvHeader, file.indexOf("VXHD"));
    EXPECT_EQ(pos.vxa[2], file.indexOf("VXA3"));
    EXPECT_EQ(pos.idx1, file.indexOf("idx1"));
    // A RIFF size that ends before the index: the walk stops there.
    qToLittleEndian<qint32>(int32_t(file.indexOf("VXHD")), file.data() + 4);
    // VXHD lies at 64, so the RIFF now ends at 72, short of idx1 at 94. A position of 0 means not
    // found.
    EXPECT_EQ(avi_chunks::parseChunks(reader(file), file.size()).idx1, 0);
    // A size field of -8 cannot make the walk stand still or go back.
    QByteArray loop = QByteArray("RIFF", 4) + le32(1000) + QByteArray("AVI ", 4) + chunk("JUNK", {}, -8) +
                      QByteArray(100, '\0');
    const auto p2 = avi_chunks::parseChunks(reader(loop), loop.size());
    EXPECT_EQ(p2.junk, 20);
}

TEST(AviChunks, Idx1CountsAndOffsetBase)
{
    const QByteArray movi = QByteArray("LIST", 4) + le32(100) + QByteArray("movi", 4);
    const QByteArray frame = chunk("00dc", QByteArray(8, 'x'));
    QByteArray head = QByteArray("RIFF", 4) + le32(0) + QByteArray("AVI ", 4) + movi + frame;
    const int32_t movieOffset = int32_t(head.indexOf("movi"));
    const int32_t relOffset = int32_t(head.indexOf("00dc")) - movieOffset;
    struct Case {
        int32_t size;
        QByteArray entries;
        bool ok;
        size_t video, text;
    };
    const QByteArray two = entry("00dc", relOffset, 8) + entry("01wb", 0, 4);
    const QByteArray four = two + entry("01db", 0, 4) + entry("00db", relOffset, 8);
    const Case cases[] = {
        {32, two, true, 1, 0},
        {40, four, true, 1, 0},  // 2.5 entries: 2
        {56, four, true, 1, 1},  // 3.5 entries: 3, never one beyond the chunk
        {8, two, false, 0, 0},
        {16, entry("01wb", 0, 4), false, 0, 0}, // no video entry
    };
    for (const Case &c : cases) {
        // The size field comes from the case, not from the entries: 56 / 16 gives three whole
        // entries, and the third, 01db, is the one counted as text.
        const QByteArray file = head + chunk("idx1", c.entries, c.size);
        avi_chunks::Index index;
        const int64_t at = head.size();
        EXPECT_EQ(avi_chunks::readIdx1(reader(file), file.size(), at, movieOffset, false, index), c.ok) << c.size;
        EXPECT_EQ(index.video.size(), c.video) << c.size;
        EXPECT_EQ(index.text.size(), c.text) << c.size;
        if (c.ok) {
            EXPECT_TRUE(index.relative);
            EXPECT_TRUE(index.verified);
        }
    }
    // Offsets from the start of the file.
    const QByteArray abs = head + chunk("idx1", entry("00dc", int32_t(head.indexOf("00dc")), 8));
    avi_chunks::Index index;
    // With a movie offset of 5000 the entry's 24 cannot be relative, since 5024 lies far past the
    // end of the 64-byte file.
    ASSERT_TRUE(avi_chunks::readIdx1(reader(abs), abs.size(), head.size(), 5000, false, index));
    EXPECT_FALSE(index.relative);
    EXPECT_TRUE(index.verified);
}

TEST(AviChunks, OpenDmlIndexSearch)
{
    QByteArray file(10000 + 299, '\0');
    QByteArray header = QByteArray("ix00", 4) + le32(24 + 3 * 8);
    header += QByteArray(4, '\0') + le32(3) + QByteArray("00dc", 4) + QByteArray(12, '\0');
    file += header + le32(100) + le32(50) + le32(200) + le32(60) + le32(300) + le32(70);
    std::vector<avi_chunks::OdmlEntry> entries;
    ASSERT_TRUE(avi_chunks::readOpenDmlIndex(reader(file), file.size(), 0, entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].offset, 300);
    EXPECT_EQ(entries[2].size, 70);
    // An entry count far beyond the file takes only what is there.
    qToLittleEndian<qint32>(0x7FFFFFFF, file.data() + 10299 + 12);
    // Only 24 bytes follow the index header, enough for three pairs of offset and size. The list
    // still holds three from the call before, so the count also shows that it is replaced and not
    // extended.
    ASSERT_TRUE(avi_chunks::readOpenDmlIndex(reader(file), file.size(), 0, entries));
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_FALSE(avi_chunks::readOpenDmlIndex(reader(QByteArray(500, '\0')), 500, 0, entries));
}
