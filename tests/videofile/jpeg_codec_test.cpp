/*
 * Checks the JPEG codec between bitmaps and byte buffers in both directions. A picture with a red
 * strip above blue is encoded and decoded again, which shows whether size, colours and upright
 * position survive. The two directions fail differently: encoding raises an error, while decoding
 * returns false and shows a message through the dialogs. Tests that expect a decoding failure
 * therefore install scripted dialogs and queue an answer first.
 */
#include "common/kxv_error.h"
#include "platform/dialogs.h"
#include "videofile/cdibsection.h"
#include "videofile/jpeg_codec.h"
#include "tests/support/jpeg_damage.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

#include <vector>

namespace {
// Installs scripted dialogs for one test and removes them on every way out, including a fatal
// assertion. The destructor body runs before the member is destroyed, so the global pointer does
// not outlast it.
struct ScriptedDialogsGuard {
    platform::ScriptedDialogs dialogs;
    ScriptedDialogsGuard() { platform::setDialogs(&dialogs); }
    ~ScriptedDialogsGuard() { platform::setDialogs(nullptr); }
};

// Draws a blue picture whose top quarter is red. The uneven split makes an upside-down or
// colour-swapped result visible from two pixels.
void makePicture(cDIBSection &d, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(QColor(0, 0, 255));
    // The painter is a temporary and ends with this statement, so drawing is finished before the
    // image is handed on.
    QPainter(&img).fillRect(0, 0, w, h / 4, QColor(255, 0, 0));
    d.CreateFromPicture(img);
}

std::vector<uint8_t> encode(const cDIBSection &d, int quality)
{
    std::vector<uint8_t> buf(1000000);
    // size goes in as the capacity of the buffer and comes back as the length of the JPEG, to
    // which the buffer is then cut.
    int32_t size = int32_t(buf.size());
    mIntelJPEGLibrary::Encode_DIB_to_JPG(d, buf.data(), size, int16_t(quality));
    buf.resize(size_t(size));
    return buf;
}
} // namespace

TEST(JpegCodec, RoundTripKeepsPictureUpright)
{
    cDIBSection src, out;
    makePicture(src, 720, 576);
    const auto jpeg = encode(src, 90);
    ASSERT_GT(jpeg.size(), 100u);
    // The target is made with another size on purpose; decoding must bring it to the 720 by 576 of
    // the JPEG.
    ASSERT_TRUE(out.Create(1280, 720));
    ASSERT_TRUE(mIntelJPEGLibrary::Decode_JPG_to_DIB(out, jpeg.data(), int32_t(jpeg.size())));
    EXPECT_EQ(out.Width(), 720);
    EXPECT_EQ(out.Height(), 576);
    // The red strip covers rows 0 to 143, so row 10 is red and row 500 blue. JPEG is lossy, hence
    // limits of 230 and 30 instead of 255 and 0.
    const uint32_t top = out.pixel(360, 10), bottom = out.pixel(360, 500);
    EXPECT_GT(top & 0xFF, 230u);          // red on top
    EXPECT_LT((top >> 16) & 0xFF, 30u);
    EXPECT_GT((bottom >> 16) & 0xFF, 230u); // blue below
}

TEST(JpegCodec, TooSmallCapacityRaises26001AndKeepsSize)
{
    cDIBSection src;
    makePicture(src, 320, 240);
    // The buffer is larger than the 50 bytes announced, so a write past the capacity would land in
    // owned memory and change the 0xAB at index 50.
    std::vector<uint8_t> buf(100, 0xAB);
    int32_t size = 50;
    try {
        mIntelJPEGLibrary::Encode_DIB_to_JPG(src, buf.data(), size, 80);
        FAIL() << "no error";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), 26001);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Failed to save to JPG ")));
    }
    EXPECT_EQ(size, 50);
    EXPECT_EQ(buf[50], 0xAB); // nothing written past the capacity
}

TEST(JpegCodec, GarbageWarnsAndLeavesBitmap)
{
    ScriptedDialogsGuard guard;
    // The message needs a queued answer. The bitmap keeps its width of 64 afterwards, so a failed
    // decode does not clear or resize it.
    guard.dialogs.answerMessage(1);
    cDIBSection out;
    ASSERT_TRUE(out.Create(64, 48));
    const uint8_t junk[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_FALSE(mIntelJPEGLibrary::Decode_JPG_to_DIB(out, junk, 10));
    EXPECT_EQ(out.Width(), 64);
    ASSERT_EQ(guard.dialogs.questions().size(), 1u);
    EXPECT_EQ(guard.dialogs.questions()[0].text, QStringLiteral("Failed to read JPG"));
}

// Runs a damaged and then a good JPEG for each kind of table, to show that the decoder carries no
// broken state from one call into the next.
TEST(JpegCodec, ADamagedTableFailsThatDecodeOnly)
{
    using strivela::test::JpegTable;
    ScriptedDialogsGuard guard;
    cDIBSection src;
    makePicture(src, 160, 120);
    const auto good = encode(src, 80);
    const QByteArray goodBytes(reinterpret_cast<const char *>(good.data()), qsizetype(good.size()));
    for (const JpegTable table : {JpegTable::Huffman, JpegTable::Quantisation, JpegTable::FrameHeader}) {
        const QByteArray bad = strivela::test::damageJpegTable(goodBytes, table);
        ASSERT_FALSE(bad.isEmpty()) << strivela::test::jpegTableName(table);
        guard.dialogs.answerMessage(1);
        cDIBSection out;
        EXPECT_FALSE(mIntelJPEGLibrary::Decode_JPG_to_DIB(out, reinterpret_cast<const uint8_t *>(bad.constData()),
                                                          int32_t(bad.size())))
            << strivela::test::jpegTableName(table);
        // The next JPEG, a good one, decodes whole.
        ASSERT_TRUE(mIntelJPEGLibrary::Decode_JPG_to_DIB(out, good.data(), int32_t(good.size())))
            << "after a damaged " << strivela::test::jpegTableName(table);
        EXPECT_EQ(out.Width(), 160);
        EXPECT_GT(out.pixel(80, 5) & 0xFF, 230u); // red on top
    }
    // Each damaged JPEG was told once; the good ones said nothing.
    EXPECT_EQ(guard.dialogs.questions().size(), 3u);
}

TEST(JpegCodec, EncoderErrorsNameTheModuleAsTheirSource)
{
    cDIBSection src;
    makePicture(src, 64, 48);
    // Ten bytes cannot hold any JPEG of this picture, which forces the encoder into its error
    // path.
    std::vector<uint8_t> buf(10);
    int32_t size = int32_t(buf.size());
    try {
        mIntelJPEGLibrary::Encode_DIB_to_JPG(src, buf.data(), size, 80);
        FAIL() << "no error";
    } catch (const KxvError &e) {
        // Only the end of the source text is compared, so the part in front of the module name may
        // vary.
        EXPECT_TRUE(e.source().endsWith(QStringLiteral(".mIntelJPEGLibrary"))) << e.source().toStdString();
    }
}

TEST(JpegCodec, GreyJpegDecodesToEqualChannels)
{
    QImage grey(64, 32, QImage::Format_Grayscale8);
    grey.fill(128);
    // Encode through Qt to get a true one-channel JPEG.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!grey.save(&buffer, "JPG"))
        GTEST_SKIP() << "no JPEG writer in Qt";
    cDIBSection out;
    ASSERT_TRUE(mIntelJPEGLibrary::Decode_JPG_to_DIB(out, reinterpret_cast<const uint8_t *>(jpeg.constData()),
                                                     int32_t(jpeg.size())));
    const uint32_t p = out.pixel(10, 10);
    // The three channels are compared with each other and not with 128, because the lossy coding
    // may shift the level.
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
}
