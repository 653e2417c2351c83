// The frame painter on its own: the field and turned bitmaps made on demand from a decoded
// frame, the box painted from them, and marks set in the shown picture.
#include "common/picture_box.h"
#include "tests/support/noise_picture.h"
#include "tests/videofile/display_pictures.h"
#include "videofile/frame_painter.h"

#include <gtest/gtest.h>

namespace {
constexpr int kWidth = 36;
constexpr int kHeight = 22;

QImage noise(int n) { return strivela::test::noisePicture(kWidth, kHeight, n); }
using display_pictures::expectedPicture;

TEST(FramePainterTest, FieldAndTurnAreMadeFromTheFrameWhenAskedFor)
{
    struct Case {
        int field;
        bool turned;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{1, true}, Case{2, true}}) {
        const QString what = QStringLiteral("field %1 turned %2").arg(c.field).arg(c.turned);
        videofile::FramePainter painter;
        int completions = 0;
        painter.completeFrame = [&completions] { ++completions; };
        painter.setRotated(c.turned);
        ASSERT_TRUE(painter.frame().CreateFromPicture(noise(c.field)));
        EXPECT_FALSE(painter.sizeFieldForFrame(kWidth, kHeight)) << what.toStdString();
        painter.fieldPending(c.field, false);
        EXPECT_EQ(completions, 0) << "nothing is made before it is asked for";

        const QImage want = expectedPicture(painter.frame(), c.field, c.turned);
        PictureBox box;
        const QSize shown = c.turned ? QSize(kHeight, kWidth) : QSize(kWidth, kHeight);
        box.resize(shown);
        box.image() = QImage(shown, QImage::Format_RGB32);
        painter.paintCurrentField(box, {});
        EXPECT_EQ(box.image(), want.convertToFormat(QImage::Format_RGB32)) << what.toStdString();
        EXPECT_EQ(painter.displayed(false).toImage(), want) << what.toStdString();
        EXPECT_GE(completions, 1) << "the frame is made whole before its field is read";
        EXPECT_EQ(painter.shown(false).width(), shown.width()) << what.toStdString();
    }
}

TEST(FramePainterTest, AFrameOfAnotherSizeThanTheRecordingsIsAMismatch)
{
    videofile::FramePainter painter;
    ASSERT_TRUE(painter.frame().CreateFromPicture(noise(1)));
    EXPECT_TRUE(painter.sizeFieldForFrame(kWidth + 2, kHeight));
    // The field bitmap was made at the frame's size, so the next frame of that size fits.
    EXPECT_FALSE(painter.sizeFieldForFrame(kWidth + 2, kHeight));
    EXPECT_EQ(painter.field().Width(), kWidth);
}

TEST(FramePainterTest, AMarkInTheShownFieldIsInTheTurnedPicture)
{
    videofile::FramePainter painter;
    painter.setRotated(true);
    ASSERT_TRUE(painter.frame().CreateFromPicture(noise(3)));
    painter.sizeFieldForFrame(kWidth, kHeight);
    painter.fieldPending(1, false);
    const uint32_t before = painter.shown(false).pixel(4, 9);
    painter.madeRotated(); // made before the mark: made again after it
    painter.setShownPixel(false, 4, 9, 0x00FF00u);
    EXPECT_NE(before, 0x00FF00u);
    EXPECT_EQ(painter.shown(false).pixel(4, 9) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(painter.madeRotated().toImage().pixel(4, 9) & 0xFFFFFFu, QColor(0, 255, 0).rgb() & 0xFFFFFFu);
}
} // namespace
