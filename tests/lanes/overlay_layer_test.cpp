// The cached overlay layer against the painter's own stretching, on noisy pictures.
#include "lanes/lane_drawing.h"
#include "lanes/overlay_layer.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The seed fixes the picture, so the same call yields the same pixels. Unsigned arithmetic wraps
// at 32 bits, and the shift keeps the upper 24 bits as colour below a full alpha byte.
QImage noisyPicture(QSize size, uint32_t seed)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (seed >> 8);
        }
    }
    return picture;
}

// Goal line, a slanted lane line and a box holding pure black and white, as the overlay holds them.
QImage overlayWithLines(QSize size, int goalX)
{
    QImage overlay = New_Overlay(size);
    Draw_WuLine(overlay, QPoint(goalX, 0), QPoint(goalX + 7, size.height() - 1), ByteTriple{255, 255, 255}, 3);
    Draw_WuLine(overlay, QPoint(0, size.height() / 3), QPoint(size.width() - 1, size.height() / 2),
                ByteTriple{255, 0, 0}, 2);
    QPainter p(&overlay);
    // In a 1920x1080 overlay the black half starts at (480, 810) and the white one follows at x
    // 492, so scaling must pick the right source pixel at a hard edge.
    p.fillRect(QRect(size.width() / 4, size.height() * 3 / 4, 12, 6), Qt::black);
    p.fillRect(QRect(size.width() / 4 + 12, size.height() * 3 / 4, 12, 6), Qt::white);
    return Transparent_Overlay(overlay);
}

// Makes the reference result. The picture comes in by value, so painting leaves the caller's image
// alone, and smoothing is off so that a target pixel takes one source pixel instead of a mix.
QImage paintedByPainter(QImage picture, QSize size, const QImage &overlay)
{
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(QPoint(0, 0), size), overlay);
    return picture;
}

// The layer is passed by reference because it carries its cache from call to call, while the
// picture is a copy that compose changes.
QImage composed(OverlayLayer &layer, QImage picture, QSize size, const QImage &overlay)
{
    layer.compose(picture, size, overlay);
    return picture;
}

TEST(OverlayLayer, SamePixelsAsThePainterAtAnySize)
{
    struct Case {
        QSize overlay, display, picture;
    };
    const Case cases[] = {
        {{1920, 1080}, {960, 540}, {960, 540}},   // half
        {{1920, 1080}, {877, 493}, {1000, 600}},  // odd scale, picture larger than the display
        {{440, 1080}, {1080, 440}, {1080, 440}},  // other aspect
        {{300, 200}, {613, 419}, {613, 419}},     // enlarged
        {{300, 200}, {700, 500}, {640, 480}},     // display beyond the picture
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 -> %3x%4").arg(c.overlay.width()).arg(c.overlay.height())
                         .arg(c.display.width()).arg(c.display.height()).toStdString());
        const QImage overlay = overlayWithLines(c.overlay, c.overlay.width() / 2);
        OverlayLayer layer;
        for (uint32_t step = 1; step <= 2; ++step) { // made, then reused
            // The second step uses another picture with the same overlay, so a layer that had kept
            // pixels of the first picture would fail.
            const QImage picture = noisyPicture(c.picture, step);
            EXPECT_EQ(composed(layer, picture, c.display, overlay), paintedByPainter(picture, c.display, overlay));
        }
    }
}

TEST(OverlayLayer, FollowsAChangedOverlayAndSize)
{
    OverlayLayer layer;
    const QSize display(700, 400);
    const QImage picture = noisyPicture(display, 7);
    QImage overlay = overlayWithLines({1400, 800}, 300);
    composed(layer, picture, display, overlay);

    // Goal line moved: a new overlay.
    overlay = overlayWithLines({1400, 800}, 900);
    const QImage moved = composed(layer, picture, display, overlay);
    EXPECT_EQ(moved, paintedByPainter(picture, display, overlay));
    // Shown at half size, the old goal line at 300 fell on x 150 and the new one at 900 falls on
    // 450, so nothing of the overlay covers this pixel.
    EXPECT_EQ(moved.pixel(150, 10), picture.pixel(150, 10)); // the old line's place shows the picture

    // Drawn into in place (a lap box stamped over the same image).
    {
        QPainter p(&overlay);
        p.fillRect(QRect(1000, 100, 80, 40), QColor(0, 255, 0));
    }
    EXPECT_EQ(composed(layer, picture, display, overlay), paintedByPainter(picture, display, overlay));

    // Window resized.
    const QSize smaller(350, 200);
    // Only the size differs from the call before, so the layer must not reuse its 700x400 result
    // here.
    EXPECT_EQ(composed(layer, picture, smaller, overlay), paintedByPainter(picture, smaller, overlay));
}

TEST(OverlayLayer, PartlyTransparentOverlayStillBlends)
{
    QImage overlay(QSize(200, 100), QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    {
        QPainter p(&overlay);
        // Alpha 128 lets about half of the picture through, which a plain choice between overlay
        // pixel and picture pixel would get wrong.
        p.fillRect(QRect(20, 20, 100, 40), QColor(255, 0, 0, 128));
        p.fillRect(QRect(140, 20, 30, 30), QColor(0, 0, 255));
    }
    OverlayLayer layer;
    const QImage picture = noisyPicture({300, 150}, 3);
    EXPECT_EQ(composed(layer, picture, {300, 150}, overlay), paintedByPainter(picture, {300, 150}, overlay));
}

} // namespace
