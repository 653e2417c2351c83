/*
 * Checks the bitmap class on its own: row sizes, fills, brightness, BMP output, orientation and
 * the information block. Colours go in as numbers with red in the low byte, while a row in memory
 * holds blue, green, red. Pixel coordinates count from the top, but row(0) is the bottom line. A
 * failed creation leaves no bitmap behind, even where one existed before.
 */
#include "common/kxv_error.h"
#include "tests/support/test_support.h"
#include "videofile/cdibsection.h"

#include <QtEndian>
#include <gtest/gtest.h>

TEST(cDIBSection, RowSizes)
{
    // Three bytes a pixel, rounded up to a multiple of 4: width 3 needs 9 and gets 12, width 5
    // needs 15 and gets 16.
    const std::pair<int, int> cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {720, 2160}};
    for (auto [w, bytes] : cases)
        EXPECT_EQ(cDIBSection::BytesPerScanLine(w), bytes) << w;
    cDIBSection d;
    ASSERT_TRUE(d.Create(720, 576));
    EXPECT_EQ(d.SizeImage(), 1244160);
    EXPECT_FALSE(d.Create(0, 10));
    EXPECT_FALSE(d.isValid());
}

TEST(cDIBSection, FillColoursAndBrightness)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(3, 4));
    d.Fill_with_RGB(255);
    EXPECT_EQ(d.row(0)[0], 0);
    EXPECT_EQ(d.row(0)[2], 255);
    d.Fill_with_RGB(0xFF0000);
    EXPECT_EQ(d.row(3)[0], 255);
    EXPECT_EQ(d.row(3)[2], 0);
    d.Fill_with_RGB(0xFFFFFF);
    // White gives the sum of its channels, 3 * 255, not their mean.
    EXPECT_EQ(d.Image_Brightness(), 765);
    EXPECT_EQ(d.Image_Contrast(), 0);
    EXPECT_NEAR(d.Pixel_Luminance(0, 0), 255.0f, 0.01f);
    // One above 0xFFFFFF, the largest 24-bit colour.
    EXPECT_THROW(d.Fill_with_RGB(0x01000000), KxvError);
    EXPECT_THROW(d.Pixel_Luminance(3, 0), KxvError);
}

TEST(cDIBSection, SavePictureWritesBmp)
{
    strivela::test::TempDataDir dir;
    cDIBSection d;
    ASSERT_TRUE(d.Create(2, 2));
    d.Fill_with_RGB(255);
    const QString path = dir.file(QStringLiteral("p.bmp"));
    ASSERT_TRUE(d.SavePicture(path));
    const QByteArray bytes = strivela::test::readAll(path);
    // 58 bytes (0x3a, the pixel offset in the file header) come before two rows of 8 bytes: 58 +
    // 16 = 74, or 0x4a.
    ASSERT_EQ(bytes.size(), 74);
    EXPECT_EQ(bytes.left(14).toHex(), QByteArray("424d4a000000000000003a000000"));
    // One row: two red pixels in blue, green, red order, then two zero bytes of padding.
    EXPECT_EQ(bytes.mid(58, 8).toHex(), QByteArray("0000ff0000ff0000"));
}

TEST(cDIBSection, ImageIsUprightAndResampleCopies)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(4, 4));
    d.setPixel(0, 0, 0x0000FF); // top-left red
    const QImage img = d.toImage();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(d.row(3)[2], 255); // the top row is the last in memory
    auto copy = d.Resample(4, 4);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pixel(0, 0), 0x0000FFu);
}

TEST(cDIBSection, InformationBlockAndHandlesFollowTheBitmap)
{
    cDIBSection d;
    EXPECT_EQ(d.hDC(), 0u);
    EXPECT_EQ(d.hDib(), 0u);
    quintptr dib = 0;
    ASSERT_TRUE(d.CreateDIB(0, 2, 3, dib));
    EXPECT_NE(dib, 0u);
    EXPECT_EQ(dib, d.hDib());
    EXPECT_NE(d.hDC(), 0u);
    const uint8_t *info = d.pBitmapInfo();
    EXPECT_EQ(info, d.Addr_InfoHeader());
    const auto le32 = [&](int at) { return qFromLittleEndian<qint32>(info + at); };
    const auto le16 = [&](int at) { return qFromLittleEndian<qint16>(info + at); };
    EXPECT_EQ(le32(0), 40);
    EXPECT_EQ(le32(4), 2);
    EXPECT_EQ(le32(8), 3);
    EXPECT_EQ(le16(12), 1);
    EXPECT_EQ(le16(14), 24);
    EXPECT_EQ(le32(16), 0);
    EXPECT_EQ(le32(20), 24); // 8 bytes a row, 3 rows
    for (int at = 24; at < cDIBSection::kBitmapInfoBytes; at += 4)
        EXPECT_EQ(le32(at), 0) << at;
    EXPECT_EQ(d.ClrUsed() + d.ClrImportant() + d.XPelsPerMeter() + d.YPelsPerMeter(), 0);
    // Width 0 fails, and the 2 x 3 bitmap made above goes with it: both the returned handle and
    // the object's own are cleared.
    EXPECT_FALSE(d.CreateDIB(0, 0, 3, dib));
    EXPECT_EQ(dib, 0u);
    EXPECT_EQ(d.hDC(), 0u);
}
