// Painting and copying members of the bitmap class, and its BMP writer's failure.
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "tests/support/test_support.h"
#include "videofile/cdibsection.h"

#include <QPainter>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Pixel (x, y) gets a colour of its own: red = x, green = y, blue = 200.
uint32_t colourAt(int x, int y) { return uint32_t(x * 40) | (uint32_t(y * 40) << 8) | (200u << 16); }
// Same colour as colourAt in Qt's form, whereas colourAt packs red in the low byte and blue in the
// third: (3, 1) is 0xC82878 there and QColor(120, 40, 200) here. Coordinates must stay at 6 or
// below, as 7 * 40 passes 255.
QColor qcolourAt(int x, int y) { return QColor(x * 40, y * 40, 200); }

void fillDistinct(cDIBSection &d)
{
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x)
            d.setPixel(x, y, colourAt(x, y));
}

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

} // namespace

TEST(cDIBSectionPaint, CopiesAreOneToOneAndStretchesScale)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(4, 4));
    fillDistinct(d);

    // PaintPicture: source (1, 1) 2 x 2 at destination (2, 1), nothing else touched.
    QImage image = blank(8, 8);
    {
        // The inner scope ends the painter before the image is read and, further down, replaced; a
        // painter must not outlive the image it paints on.
        QPainter p(&image);
        d.PaintPicture(p, 2, 1, 2, 2, 1, 1);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The target covers columns 2 to 3 and rows 1 to 2. Its source pixel is (x - 2 + 1, y
            // - 1 + 1), that is (x - 1, y), so (3, 2) shows source (2, 2).
            const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
            EXPECT_EQ(image.pixelColor(x, y), inside ? qcolourAt(x - 1, y) : QColor(Qt::black)) << x << "," << y;
        }

    // DIB_PaintPicture: the whole picture stretched twice over 8 x 8 from (0, 0).
    image = blank(8, 8);
    {
        QPainter p(&image);
        d.DIB_PaintPicture(p, 0, 0, 8, 8);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(image.pixelColor(x, y), qcolourAt(x / 2, y / 2)) << x << "," << y;

    // Widths below 0 stand for the bitmap's own.
    image = blank(8, 8);
    {
        QPainter p(&image);
        d.PaintPicture(p, 4, 4, -1, -1);
    }
    // At offset (4, 4) the bitmap's own 4 x 4 fills 4 to 7, so (7, 7) holds its last pixel and (3,
    // 3) lies just outside.
    EXPECT_EQ(image.pixelColor(7, 7), qcolourAt(3, 3));
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::black));
}

TEST(cDIBSectionPaint, BoxPaintingStretchesOrCropsToTheBox)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(4, 4));
    fillDistinct(d);
    PictureBox box;
    // Twice as wide as the bitmap but equally high, so x is halved below while y maps one to one.
    box.resize(8, 4);
    box.image() = blank(8, 4);
    d.StretchPicture(box);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(box.image().pixelColor(x, y), qcolourAt(x / 2, y)) << x << "," << y;

    PictureBox small;
    // Smaller than the bitmap both ways: the top-left 2 x 3 pixels must appear unscaled, the rest
    // is cut off.
    small.resize(2, 3);
    small.image() = blank(2, 3);
    d.DIB_DrawDib(small);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(small.image().pixelColor(x, y), qcolourAt(x, y)) << x << "," << y;
}

TEST(cDIBSectionPaint, LoadPictureBltCopiesOnlyWhatLiesInBoth)
{
    cDIBSection source;
    ASSERT_TRUE(source.Create(4, 4));
    fillDistinct(source);
    struct Case {
        int left, top, width, height;
        bool copies;
        QRect copied; // in this bitmap's coordinates
    };
    // From (2, 3) the source has columns 2 to 3 and row 3 left, hence 2 x 1. From (-1, -1) the
    // first column and row have no source, so the copy starts at (1, 1) with source (0, 0).
    const Case cases[] = {
        {1, 1, 2, 2, true, QRect(0, 0, 2, 2)},
        {0, 0, -1, -1, true, QRect(0, 0, 3, 3)},  // whole source, cut to this 3 x 3 bitmap
        {2, 3, 5, 5, true, QRect(0, 0, 2, 1)},    // runs past the source's edge
        {-1, -1, 3, 3, true, QRect(1, 1, 2, 2)},  // starts before it
        {5, 0, 2, 2, false, QRect()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.left * 10 + c.top);
        cDIBSection d;
        ASSERT_TRUE(d.Create(3, 3));
        // Black marks pixels the copy leaves alone; colourAt is never 0, as its blue is 200.
        d.Fill_with_RGB(0);
        EXPECT_EQ(d.LoadPictureBlt(source, c.left, c.top, c.width, c.height), c.copies);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                const uint32_t expected =
                    c.copied.contains(x, y) ? colourAt(x + c.left, y + c.top) : 0u;
                EXPECT_EQ(d.pixel(x, y), expected) << x << "," << y;
            }
    }
}

TEST(cDIBSectionPaint, SavePictureRaisesError17WithTheSystemText)
{
    strivela::test::TempDataDir dir;
    cDIBSection d;
    ASSERT_TRUE(d.Create(2, 2));
    try {
        d.SavePicture(dir.file(QStringLiteral("missing/folder/p.bmp")));
        ADD_FAILURE() << "no error raised";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), 17);
        EXPECT_TRUE(e.description().endsWith(cDIBSection::System_Error_Text(ENOENT))) << e.description().toStdString();
    }
    // Gives the check above its meaning: any description ends with an empty text.
    EXPECT_FALSE(cDIBSection::System_Error_Text(ENOENT).isEmpty());
    EXPECT_TRUE(cDIBSection::System_Error_Text(0).isEmpty());
}
