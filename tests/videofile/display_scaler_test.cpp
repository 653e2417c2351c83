#include "platform/image_lib.h"
#include "tests/videofile/display_pictures.h"
#include "videofile/cdibsection.h"
#include "videofile/display_scaler.h"

#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// A bitmap of noise, or of 2x2 blocks of one colour each.
void fill(cDIBSection &dib, bool blocks)
{
    QRandomGenerator gen(7);
    for (int32_t r = 0; r < dib.Height(); ++r)
        for (int32_t x = 0; x < dib.Width(); ++x)
            for (int c = 0; c < 3; ++c)
                dib.row(r)[3 * x + c] = blocks ? uint8_t((r / 2) * 37 + (x / 2) * 101 + c * 53) : uint8_t(gen.bounded(256));
}

// The picture the display must show, made the long way; fieldLine -1 is the whole frame.
QImage reference(const cDIBSection &frame, int fieldLine, bool turned)
{
    const int fieldToShow = fieldLine < 0 ? 99 : fieldLine + 1;
    return display_pictures::expectedPicture(frame, fieldToShow, turned).convertToFormat(QImage::Format_RGB32);
}

struct Case {
    int width, height, fieldLine;
    bool turned;
};

const Case kCases[] = {{37, 22, -1, false}, {37, 22, 0, false}, {37, 22, 1, false}, {37, 21, 1, false},
                       {37, 22, -1, true},  {37, 22, 0, true},  {37, 21, 1, true},  {64, 40, 0, true},
                       {132, 72, -1, true}};

// At the picture's own size every pixel is the long way's.
TEST(DisplayScaler, OnePassEqualsFieldThenTurn)
{
    videofile::DisplayScaler scaler;
    for (const Case &c : kCases) {
        cDIBSection frame;
        ASSERT_TRUE(frame.Create(c.width, c.height));
        fill(frame, false);
        const QImage want = reference(frame, c.fieldLine, c.turned);
        QImage canvas(want.size(), QImage::Format_RGB32);
        ASSERT_TRUE(scaler.paint({frame.DIBSectionBitsPtr(), c.width, c.height, c.fieldLine, c.turned}, canvas));
        EXPECT_EQ(canvas, want) << c.width << "x" << c.height << " field " << c.fieldLine << " turned " << c.turned;
    }
}

// Scaled to half, a picture of 2x2 blocks keeps one pixel of each block, as Qt's own scaling does.
TEST(DisplayScaler, HalfSizeKeepsEachBlock)
{
    videofile::DisplayScaler scaler;
    for (const bool turned : {false, true}) {
        cDIBSection frame;
        ASSERT_TRUE(frame.Create(40, 24));
        fill(frame, true);
        const QImage full = reference(frame, -1, turned);
        const QImage want = full.scaled(full.width() / 2, full.height() / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QImage canvas(want.size(), QImage::Format_RGB32);
        ASSERT_TRUE(scaler.paint({frame.DIBSectionBitsPtr(), 40, 24, -1, turned}, canvas));
        EXPECT_EQ(canvas, want) << turned;
    }
}

TEST(DisplayScaler, RefusesWhatItCannotPaint)
{
    videofile::DisplayScaler scaler;
    cDIBSection frame;
    ASSERT_TRUE(frame.Create(8, 8));
    QImage rgb888(8, 8, QImage::Format_RGB888);
    rgb888.fill(Qt::green);
    const QImage before = rgb888;
    EXPECT_FALSE(scaler.paint({frame.DIBSectionBitsPtr(), 8, 8, -1, false}, rgb888));
    EXPECT_EQ(rgb888, before);
    QImage canvas(8, 8, QImage::Format_RGB32);
    EXPECT_FALSE(scaler.paint({nullptr, 8, 8, -1, false}, canvas));
}

} // namespace

// The eight- and four-at-a-time ways equal the pixel-by-pixel one: sizes that are no multiple
// of four or eight, shrunk (some groups too far apart for one read), enlarged, wider than one
// band of the turned way, both fields, turned or not; canvases whose lines are whole multiples
// of 16 bytes (the turned way's streamed writes), at the picture's own size too.
TEST(DisplayScaler, VectorWaysEqualThePlainWay)
{
    struct Sizes {
        int width, height, canvasWidth, canvasHeight;
    };
    const Sizes sizes[] = {{37, 22, 37, 22}, {37, 22, 34, 20}, {64, 40, 37, 23}, {64, 40, 25, 17},
                           {40, 64, 61, 38}, {21, 13, 70, 43}, {8, 8, 3, 2},     {5, 7, 5, 7},
                           {90, 70, 84, 66}, {70, 90, 69, 85}, {95, 30, 70, 22}, {101, 20, 26, 9},
                           {103, 11, 20, 4},  {150, 270, 141, 266}, {270, 150, 266, 141},
                           {300, 180, 296, 176}, {90, 140, 92, 144}, {132, 72, 132, 72}};
    videofile::DisplayScaler widest, four(videofile::DisplayScaler::Way::FourAtATime),
        plain(videofile::DisplayScaler::Way::Plain);
    for (const Sizes &z : sizes)
        for (const bool turned : {false, true})
            for (const int fieldLine : {-1, 0, 1}) {
                cDIBSection frame;
                ASSERT_TRUE(frame.Create(z.width, z.height));
                fill(frame, false);
                const int w = turned ? z.canvasHeight : z.canvasWidth, h = turned ? z.canvasWidth : z.canvasHeight;
                QImage eight(w, h, QImage::Format_RGB32), fourAt(w, h, QImage::Format_RGB32),
                    slow(w, h, QImage::Format_RGB32);
                eight.fill(Qt::black);
                fourAt.fill(Qt::red);
                slow.fill(Qt::white);
                const videofile::DisplaySource source{frame.DIBSectionBitsPtr(), z.width, z.height, fieldLine, turned};
                ASSERT_TRUE(widest.paint(source, eight));
                ASSERT_TRUE(four.paint(source, fourAt));
                ASSERT_TRUE(plain.paint(source, slow));
                EXPECT_EQ(eight, slow) << z.width << "x" << z.height << " on " << w << "x" << h << " field "
                                       << fieldLine << " turned " << turned;
                EXPECT_EQ(fourAt, slow) << "four at a time, " << z.width << "x" << z.height << " on " << w << "x"
                                        << h << " field " << fieldLine << " turned " << turned;
            }
}

// A one-line picture has no second field: both fields show its line, and nothing past the
// bitmap is read for it.
TEST(DisplayScaler, OneLinePictureShowsItsLineForEitherField)
{
    EXPECT_EQ(videofile::fieldSourceLine(0, 1, 1), 0);
    EXPECT_EQ(videofile::fieldSourceLine(1, 1, 0), 0);
    cDIBSection frame;
    ASSERT_TRUE(frame.Create(29, 1));
    fill(frame, false);
    const QImage line = frame.toImage().convertToFormat(QImage::Format_RGB32).scaled(29, 3);
    for (const auto way : {videofile::DisplayScaler::Way::Widest, videofile::DisplayScaler::Way::Plain})
        for (const int fieldLine : {0, 1}) {
            videofile::DisplayScaler scaler(way);
            QImage canvas(29, 3, QImage::Format_RGB32);
            ASSERT_TRUE(scaler.paint({frame.DIBSectionBitsPtr(), 29, 1, fieldLine, false}, canvas));
            EXPECT_EQ(canvas, line) << "field line " << fieldLine;
        }
    cDIBSection field;
    ASSERT_TRUE(field.Create(29, 1));
    platform::image_lib::deinterlaceFrame2(frame.DIBSectionBitsPtr(), field.DIBSectionBitsPtr(), 29, 1, 1);
    EXPECT_TRUE(std::equal(frame.DIBSectionBitsPtr(), frame.DIBSectionBitsPtr() + frame.SizeImage(),
                           field.DIBSectionBitsPtr()));
}
