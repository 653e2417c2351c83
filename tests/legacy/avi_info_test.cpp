/*
 * Tests clsAVIInfo on small AVI files that are built in memory, written to a temporary folder and
 * read back through ReadFile. The helpers nest as the format does: chunk wraps data, list wraps
 * chunks, and standardFile puts header list, movie list and index into one RIFF. The fixture keeps
 * one reader object for a whole test, so later reads also show whether values of an earlier file
 * linger. The last two tests cover the lookup tables and text conversions, and the wrappers that
 * turn exceptions into dialogs or report texts.
 */
#include "legacy/avi_info.h"
#include "common/kxv_error.h"
#include "legacy/avi_info_trap.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray le32(int32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

QByteArray chunk(const char *id, const QByteArray &data, int32_t size = -1)
{
    // The size field keeps the length without the pad byte: 1 byte of data gives size 1 but takes
    // 2 bytes in the file.
    QByteArray b = QByteArray(id, 4) + le32(size < 0 ? int32_t(data.size()) : size) + data;
    if (b.size() % 2)
        b += '\0';
    return b;
}

QByteArray list(const char *type, const QByteArray &content)
{
    return QByteArray("LIST", 4) + le32(int32_t(content.size() + 4)) + QByteArray(type, 4) + content;
}

QByteArray avih(int32_t usPerFrame, int32_t frames, int32_t streams, int32_t buffer, int32_t w, int32_t h)
{
    // Fields not set here stay zero. The picture size is given here and not in bmi, so a width of
    // 320 can only come from this header.
    QByteArray d(56, '\0');
    qToLittleEndian<qint32>(usPerFrame, d.data());
    qToLittleEndian<qint32>(frames, d.data() + 16);
    qToLittleEndian<qint32>(streams, d.data() + 24);
    qToLittleEndian<qint32>(buffer, d.data() + 28);
    qToLittleEndian<qint32>(w, d.data() + 32);
    qToLittleEndian<qint32>(h, d.data() + 36);
    return chunk("avih", d);
}

QByteArray strh(const char *type, const char *handler)
{
    QByteArray d(56, '\0');
    // Both arguments need four readable bytes. A handler of four zeros works because the length is
    // fixed and no terminator is looked for.
    std::memcpy(d.data(), type, 4);
    std::memcpy(d.data() + 4, handler, 4);
    return chunk("strh", d);
}

// The palette length is separate from clrUsed, so a test can claim more colours than the file
// holds.
QByteArray bmi(int16_t bits, const char *compression, int32_t clrUsed, int paletteEntries)
{
    QByteArray d(40, '\0');
    qToLittleEndian<qint32>(40, d.data());
    qToLittleEndian<qint16>(bits, d.data() + 14);
    std::memcpy(d.data() + 16, compression, 4);
    qToLittleEndian<qint32>(clrUsed, d.data() + 32);
    d += QByteArray(paletteEntries * 4, '\x11');
    return chunk("strf", d);
}

QByteArray riff(const QByteArray &content, int32_t size = -1)
{
    return QByteArray("RIFF", 4) + le32(size < 0 ? int32_t(content.size() + 4) : size) + QByteArray("AVI ", 4) + content;
}

// RIFF header, header list (avih + one strl), movie list, then what follows.
QByteArray standardFile(const QByteArray &strl, const QByteArray &after = {}, int32_t usPerFrame = 40000,
                        int32_t frames = 250, int32_t buffer = 0)
{
    const QByteArray hdrl = list("hdrl", avih(usPerFrame, frames, 1, buffer, 320, 240) + list("strl", strl));
    const QByteArray movi = list("movi", chunk("00dc", QByteArray(10, 'x')));
    return riff(hdrl + movi + after + chunk("idx1", QByteArray(16, '\0')));
}

class AviInfo : public ::testing::Test {
protected:
    bool read(const QByteArray &bytes)
    {
        const QString path = dir.file(QStringLiteral("f.avi"));
        QFile f(path);
        // EXPECT is used because a failing ASSERT returns without a value, which a bool function
        // does not allow.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        messages.clear();
        info.ReadMessage = [this](const QString &t) { messages << t; };
        return info.ReadFile(path);
    }
    strivela::test::TempDataDir dir;
    clsAVIInfo info;
    QStringList messages;
};

} // namespace

TEST_F(AviInfo, StandardLayout)
{
    const QByteArray file = standardFile(strh("vids", "MJPG") + bmi(24, "MJPG", 0, 0));
    ASSERT_TRUE(read(file));
    EXPECT_TRUE(info.AVI_valid());
    // This address counts from 1: the avih data starts at byte 32, after 12 bytes of RIFF header,
    // 12 of list header and 8 of chunk header. The movie and index offsets below count from 0.
    EXPECT_EQ(info.AVIINFO_addr(), 33);
    EXPECT_EQ(info.MovieOffset(), file.indexOf("movi"));
    EXPECT_EQ(info.IndexOffset(), file.indexOf("idx1"));
    EXPECT_EQ(info.FrameRate(), 25);
    EXPECT_EQ(info.PlayLength(), 10);
    EXPECT_EQ(info.NumFrames(), 250);
    EXPECT_EQ(info.Width(), 320);
    EXPECT_EQ(info.VideoCodec(), QStringLiteral("MJPG"));
    EXPECT_EQ(info.BitDepth(), 24);
    EXPECT_EQ(info.FileSize(), file.size());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AviInfo, PlayLengthPastIntRangeIsClamped)
{
    const QByteArray bytes = strh("vids", "MJPG") + bmi(24, "MJPG", 0, 0);
    // 2147483647 frames of 2147483647 microseconds last about 4.6 trillion seconds, which no int32
    // holds. The next file's -250 frames would give -10 seconds, and the result is 0.
    ASSERT_TRUE(read(standardFile(bytes, {}, 0x7fffffff, 0x7fffffff)));
    EXPECT_EQ(info.PlayLength(), INT32_MAX);
    ASSERT_TRUE(read(standardFile(bytes, {}, 40000, -250)));
    EXPECT_EQ(info.PlayLength(), 0);
}

TEST_F(AviInfo, HeaderFaultsAndMessages)
{
    EXPECT_FALSE(read(QByteArray()));
    EXPECT_EQ(messages, QStringList{QStringLiteral("File not found or contains no data!")});
    QByteArray wave = standardFile(strh("vids", "MJPG") + bmi(24, "MJPG", 0, 0));
    std::memcpy(wave.data() + 8, "WAVE", 4);
    EXPECT_FALSE(read(wave));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Incorrect AVI header")});
    EXPECT_FALSE(info.AVI_valid());
    // No movie list: false, no message, everything cleared.
    const QByteArray noMovie = riff(list("hdrl", avih(40000, 5, 1, 0, 320, 240)));
    EXPECT_FALSE(read(noMovie));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(info.AVI_valid());
    // avih gave a width of 320, so 0 shows that values read before the failure are dropped too.
    EXPECT_EQ(info.Width(), 0);
}

TEST_F(AviInfo, CodecPaletteAndInterleavedDv)
{
    // The handler in strh is zero, so the codec has to come from the compression field in strf.
    ASSERT_TRUE(read(standardFile(strh("vids", "\0\0\0\0") + bmi(24, "MJPG", 0, 0))));
    EXPECT_EQ(info.VideoCodec(), QStringLiteral("MJPG"));
    ASSERT_TRUE(read(standardFile(strh("vids", "\0\0\0\0") + bmi(24, "\0\0\0\0", 0, 0))));
    EXPECT_EQ(info.CodecToName(info.VideoCodec()), QStringLiteral("Uncompressed"));
    ASSERT_TRUE(read(standardFile(strh("vids", "RGB ") + bmi(8, "\0\0\0\0", 0, 256))));
    EXPECT_EQ(info.palette().size(), 256u);
    // A palette count far beyond the picture's bits is bounded.
    ASSERT_TRUE(read(standardFile(strh("vids", "RGB ") + bmi(8, "\0\0\0\0", 0x7FFFFFFF, 4))));
    // 8 bits allow 256 colours, and that bounds the count even though the file holds only four
    // entries.
    EXPECT_EQ(info.palette().size(), 256u);
    // The strf of this stream is no bitmap header, so bmi_address is null, and the size is 720x576
    // instead of the 320x240 in avih. Nine frames of 40 ms last 0.36 s, which is cut to 0.
    ASSERT_TRUE(read(standardFile(strh("iavs", "dvsd") + chunk("strf", QByteArray(32, '\0')), {}, 40000, 9, 144008)));
    EXPECT_TRUE(info.iavs());
    EXPECT_EQ(info.Width(), 720);
    EXPECT_EQ(info.Height(), 576);
    EXPECT_EQ(info.FrameRate(), 25);
    EXPECT_EQ(info.NumFrames(), 9);
    EXPECT_EQ(info.PlayLength(), 0);
    EXPECT_EQ(info.bmi_address(), nullptr);
    // Buffer size and frame time both change here, so a height of 480 does not tell which of them
    // decides. 1000000 / 33367 is 29.97, cut to 29.
    ASSERT_TRUE(read(standardFile(strh("iavs", "dvsd") + chunk("strf", QByteArray(32, '\0')), {}, 33367, 9, 120000)));
    EXPECT_EQ(info.Height(), 480);
    EXPECT_EQ(info.FrameRate(), 29);
    ASSERT_TRUE(read(standardFile(strh("vids", "MJPG") + bmi(24, "MJPG", 0, 0))));
    EXPECT_FALSE(info.iavs());
}

TEST_F(AviInfo, WalkPaddingInfoAndBadSizes)
{
    const QByteArray infoList = list("INFO", chunk("INAM", QByteArray("Title\0", 6)));
    const QByteArray after = chunk("JUNK", QByteArray(1, '\0')) + infoList + chunk("abcd", QByteArray("zz", 2));
    ASSERT_TRUE(read(standardFile(strh("vids", "MJPG") + bmi(24, "MJPG", 0, 0), after)));
    EXPECT_EQ(info.PadBytes(), 2);
    std::vector<int32_t> ids;
    ASSERT_EQ(info.GetInfoList(ids), 1);
    EXPECT_EQ(ids[0], clsAVIInfo::FourCCToLong(QStringLiteral("INAM")));
    // The stored text ends in a zero byte, which is not part of the result.
    EXPECT_EQ(info.QueryInfo(ids[0]), QStringLiteral("Title"));
    EXPECT_EQ(clsAVIInfo::GetInfoName(ids[0]), QStringLiteral("Name/Title"));
    EXPECT_GT(info.IndexOffset(), 0);
    // A negative size ends the walk; values found before it stay.
    const QByteArray bad = standardFile(strh("vids", "MJPG") + bmi(24, "MJPG", 0, 0),
                                        QByteArray("JUNK", 4) + le32(int32_t(0x80000000)));
    ASSERT_TRUE(read(bad));
    EXPECT_EQ(info.IndexOffset(), 0);
    // 0xFFFFFFFF is a chunk of no data; the walk goes on 8 bytes further.
    const QByteArray empty = standardFile(strh("vids", "MJPG") + bmi(24, "MJPG", 0, 0),
                                          QByteArray("JUNK", 4) + le32(-1));
    // This size is negative as an int32 too, yet unlike the one before it does not end the walk.
    ASSERT_TRUE(read(empty));
    EXPECT_GT(info.IndexOffset(), 0);
    // The largest size does not overflow, and ends the walk at the file's end.
    const QByteArray huge = standardFile(strh("vids", "MJPG") + bmi(24, "MJPG", 0, 0),
                                         QByteArray("JUNK", 4) + le32(0x7FFFFFFF));
    EXPECT_TRUE(read(huge));
}

TEST(AviInfoTables, NamesAndTexts)
{
    clsAVIInfo info;
    EXPECT_EQ(info.NumCodecs(), 236);
    // Three characters are no full code, which gives an empty name here and 0 from FourCCToLong.
    EXPECT_EQ(info.CodecToName(QStringLiteral("dvs")), QString());
    EXPECT_EQ(info.CodecToName(QStringLiteral("ZZZZ")), QStringLiteral("Unknown"));
    EXPECT_EQ(info.CodecToName(QStringLiteral("RGB ")), QStringLiteral("Uncompressed"));
    EXPECT_EQ(info.CodecToName(QStringLiteral("dvsd")), QStringLiteral("Pinacle systems DV"));
    EXPECT_EQ(info.CodecToName(QStringLiteral("MJPG")), QStringLiteral("IBM Motion JPEG including Huffman Tables"));
    EXPECT_EQ(info.CodecToName(QStringLiteral("IV32")), QStringLiteral("Ligos Indeo 3"));
    EXPECT_EQ(info.CodecToName(QStringLiteral("CDVC")), QStringLiteral("Canopus DV"));
    EXPECT_EQ(clsAVIInfo::AudiCodecFromFormat(1), QStringLiteral("Microsoft PCM"));
    EXPECT_EQ(clsAVIInfo::AudiCodecFromFormat(85), QStringLiteral("MPEG Layer-3"));
    EXPECT_EQ(clsAVIInfo::AudiCodecFromFormat(-2), QStringLiteral("Microsoft extensible"));
    EXPECT_EQ(clsAVIInfo::AudiCodecFromFormat(11), QStringLiteral("Unknown audio format"));
    EXPECT_EQ(clsAVIInfo::GetInfoName(clsAVIInfo::FourCCToLong(QStringLiteral("IXYZ"))), QStringLiteral("XYZ"));
    const int32_t abcd = clsAVIInfo::FourCCToLong(QStringLiteral("abcd"));
    EXPECT_EQ(clsAVIInfo::GetInfoName(abcd), QString::number(abcd));
    EXPECT_EQ(clsAVIInfo::FormatTime(0), QStringLiteral("00:00"));
    EXPECT_EQ(clsAVIInfo::FormatTime(59), QStringLiteral("00:59"));
    EXPECT_EQ(clsAVIInfo::FormatTime(3661), QStringLiteral("1:01:01"));
    EXPECT_EQ(clsAVIInfo::FormatTime(86460), QStringLiteral("1:00:01:00"));
    EXPECT_EQ(clsAVIInfo::FormatTime(90061), QStringLiteral("1:01:01:01"));
    // The first character is the lowest byte: 0x64 is d, 0x76 is v and 0x73 is s.
    EXPECT_EQ(clsAVIInfo::LongToFourCC(0x64737664), QStringLiteral("dvsd"));
    EXPECT_EQ(clsAVIInfo::FourCCToLong(QStringLiteral("dvsd")), 0x64737664);
    EXPECT_EQ(clsAVIInfo::FourCCToLong(QStringLiteral("dvs")), 0);
}

TEST(AviInfoTrap, RoutinesNameThemselvesAndReadFileReportsItsErrors)
{
    platform::ScriptedDialogs dialogs;
    platform::setDialogs(&dialogs);
    // The throwing routine yields the fallback given as second argument, and the name given first
    // becomes the dialog text.
    const QString kept = avi_info_trap::trapped<QString>("Error in QueryInfo", QStringLiteral("so far"), []() -> QString {
        throw KxvError(9, QStringLiteral("Subscript out of range"));
    });
    int calls = 0;
    avi_info_trap::trapped("Error an AddCodec", [&] { ++calls; });
    // dialogs is a local object, so the pointer is withdrawn before a failing ASSERT can leave the
    // test.
    platform::setDialogs(nullptr);
    EXPECT_EQ(kept, QStringLiteral("so far"));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].text, QStringLiteral("Error in QueryInfo"));

    EXPECT_EQ(avi_info_trap::readFileReport(KxvError(75, QStringLiteral("Path/File access error")), 3),
              QStringLiteral("Access error!"));
    // The text joins message, error number and second argument without separators: Overflow, 6,
    // 12. Error 75 above gets a text of its own.
    EXPECT_EQ(avi_info_trap::readFileReport(KxvError(6, QStringLiteral("Overflow")), 12),
              QStringLiteral("Overflow612ReadFile of Class Module clsAVIInfo"));
    EXPECT_EQ(avi_info_trap::readFileReport(std::bad_alloc(), 0),
              QStringLiteral("Out of memory70ReadFile of Class Module clsAVIInfo"));
}
