// The lane and goal-line overlay, checked pixel by pixel.
#include "lanes/lane_drawing.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// An overlay starts out filled with this colour, so in these tests a pixel that still has it
// counts as not drawn.
const QRgb Key = Overlay_Key_Colour;
const QRgb White = qRgb(255, 255, 255);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Red = qRgb(255, 0, 0);

QRgb at(const QImage &image, int x, int y)
{
    // Forces full alpha, because qRgb values carry FF in the top byte and the comparison must not
    // depend on what the image stores there.
    return image.pixel(x, y) | 0xFF000000u;
}

// Pixels of the colour inside the rectangle.
int countColour(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    // bottom() and right() of a QRect are the last row and column inside it, hence <= and not <.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += at(image, x, y) == colour;
    return n;
}

// Pixels that are not the key colour outside the rectangle.
int drawnOutside(const QImage &image, const QRect &area)
{
    // An empty QRect contains no point, so passing QRect() counts drawn pixels on the whole image;
    // a result of 0 then means nothing was drawn.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += !area.contains(x, y) && at(image, x, y) != Key;
    return n;
}

LaneModel oneMarker(int x, int y, int16_t number, int32_t time)
{
    LaneModel model;
    // Add takes position and lane number, and Item counts places from 1. The marker only shows up
    // in a drawing because lanesInUse is raised to cover it.
    model.lanes.Add(x, y, number);
    model.lanes.Item(1).time(time);
    model.lanesInUse = 1;
    return model;
}

TEST(LaneDrawing, VerticalGoalLineIsThreePixelsWideWithOneUnchangedEdge)
{
    QImage overlay = New_Overlay({200, 120});
    LaneModel model;
    model.recordingGoalLine = {50, 8, 50, 90};
    LaneDrawOptions options;
    Draw_Goal_line(overlay, model, options);

    // Both end rows are drawn, 8 to 90, which makes 83 rows. The line covers columns 49 and 50;
    // the edge at column 51 blends completely into the background and keeps the key colour.
    for (int y = 8; y <= 90; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(at(overlay, 49, y), White);
        EXPECT_EQ(at(overlay, 50, y), White);
        EXPECT_EQ(at(overlay, 51, y), Key);
    }
    EXPECT_EQ(drawnOutside(overlay, QRect(49, 8, 2, 83)), 0);

    options.goalLineInverted = true;
    // Needed before each new drawing: Draw_Goal_line does not get a fresh image, and the old white
    // pixels would be taken for the new result.
    Clear_Graphics(overlay);
    Draw_Goal_line(overlay, model, options);
    EXPECT_EQ(at(overlay, 50, 40), qRgb(25, 25, 25));

    options.goalLineShown = false;
    Clear_Graphics(overlay);
    Draw_Goal_line(overlay, model, options);
    EXPECT_EQ(drawnOutside(overlay, QRect()), 0);
}

TEST(LaneDrawing, SlantedLineBlendsEdgesHalfToEven)
{
    QImage overlay = New_Overlay({40, 20});
    // The end points are given right to left; the line still runs from row 0 at column 0 to row 2
    // at column 10, which is 0.2 rows per column.
    Draw_WuLine(overlay, QPoint(10, 2), QPoint(0, 0), ByteTriple{255, 255, 255}, 2);
    // Column 5: t = 1.0 -> row 1 solid, edges at rows 0 and 2 with f = 0.
    EXPECT_EQ(at(overlay, 5, 0), White);
    EXPECT_EQ(at(overlay, 5, 1), White);
    EXPECT_EQ(at(overlay, 5, 2), Key);
    // Column 1: t = 0.2 -> near edge 80% line, far edge 20% line.
    const uint8_t near = Blend_Byte(255, 128, 0.2f);
    const uint8_t far = Blend_Byte(255, 128, 0.8f);
    EXPECT_EQ(near, 230); // 229.6
    EXPECT_EQ(far, 153);  // 153.4
    EXPECT_EQ(at(overlay, 1, 0), qRgb(255, 255, 255)); // inner pixel row 0
    EXPECT_EQ(at(overlay, 1, 1), qRgb(far, far, far));
    // Column 0 and 10 start and end on whole rows.
    EXPECT_EQ(at(overlay, 10, 2), White);
    EXPECT_EQ(at(overlay, 11, 2), Key);
}

TEST(LaneDrawing, BlendRoundsHalfToEven)
{
    // The factor is the share of the second value: 0 gives the first back, 1 gives the second.
    // Exact halves go to the even neighbour, so 191.5 becomes 192 but 0.5 becomes 0.
    EXPECT_EQ(Blend_Byte(255, 128, 0.5f), 192); // 191.5
    EXPECT_EQ(Blend_Byte(1, 0, 0.5f), 0);       // 0.5
    EXPECT_EQ(Blend_Byte(3, 0, 0.5f), 2);       // 1.5
    EXPECT_EQ(Blend_Byte(200, 10, 0.0f), 200);
    EXPECT_EQ(Blend_Byte(200, 10, 1.0f), 10);
    // The triple runs from the high byte to the low one. Three different values make a swapped
    // order visible, and converting back must restore the number.
    const ByteTriple t = Triple_From_Colour(0x00FF8001u);
    EXPECT_EQ(t, (ByteTriple{0xFF, 0x80, 0x01}));
    EXPECT_EQ(Colour_From_Triple(t), 0x00FF8001u);
}

TEST(LaneDrawing, IdenticalEndPointsDrawNothing)
{
    QImage overlay = New_Overlay({50, 50});
    // A line of length zero has no direction to step along; it must leave the overlay untouched,
    // without even a single dot.
    Draw_WuLine(overlay, QPoint(10, 10), QPoint(10, 10), ByteTriple{255, 255, 255}, 2);
    EXPECT_EQ(drawnOutside(overlay, QRect()), 0);
}

TEST(LaneDrawing, TopDelimiterSpansFiveToNinetyFivePercent)
{
    QImage overlay = New_Overlay({440, 100});
    Draw_Top_Delimiter(overlay, 57);
    // On a width of 440, 5% is column 22 and 95% is column 418. Both ends are drawn, giving the
    // 397 columns in the rectangle below.
    for (int x = 22; x <= 418; ++x) {
        SCOPED_TRACE(x);
        ASSERT_EQ(at(overlay, x, 56), Blue);
        ASSERT_EQ(at(overlay, x, 57), Blue);
        ASSERT_EQ(at(overlay, x, 58), Key);
    }
    EXPECT_EQ(drawnOutside(overlay, QRect(22, 56, 397, 2)), 0);
}

TEST(LaneDrawing, CameraModeDrawsSettingsLineWithHandles)
{
    QImage overlay = New_Overlay({200, 200});
    LaneModel model;
    // The two lines lie at different columns, 100 and 30, so the pixels show which of them was
    // chosen.
    model.settingsGoalLine = {100, 20, 100, 180};
    model.recordingGoalLine = {30, 20, 30, 180};
    LaneDrawOptions options;
    options.displayMode = LaneModel::Display_Mode_Camera;
    Draw_Goal_line(overlay, model, options);

    EXPECT_EQ(at(overlay, 100, 100), White);
    EXPECT_EQ(at(overlay, 30, 100), Key);
    // Handle outline from x - 6 to x + 5 around (100, 20).
    EXPECT_EQ(at(overlay, 94, 14), Blue);
    EXPECT_EQ(at(overlay, 105, 25), Blue);
    EXPECT_EQ(at(overlay, 94, 20), Blue);
    EXPECT_EQ(at(overlay, 106, 20), Key);
    EXPECT_EQ(at(overlay, 103, 26), Key);
    EXPECT_EQ(at(overlay, 94, 174), Blue);
    // The handles are 12 pixels square. The upper one starts at row 14 and the lower one, around
    // row 180, ends at row 185, so line and handles together fill 172 rows.
    EXPECT_EQ(drawnOutside(overlay, QRect(94, 14, 12, 172)), 0);

    // Any other mode: the recording's line and no handles.
    options.displayMode = 10;
    Clear_Graphics(overlay);
    Draw_Goal_line(overlay, model, options);
    EXPECT_EQ(at(overlay, 30, 100), White);
    EXPECT_EQ(at(overlay, 100, 100), Key);
    // Blue is used by the handles here, so no blue pixel means no handle was drawn.
    EXPECT_EQ(countColour(overlay, overlay.rect(), Blue), 0);
}

TEST(LaneDrawing, MarkerColoursFollowTheTime)
{
    struct Case {
        int32_t time;
        QRgb fill;
        QRgb ring;
    };
    // Fill and ring for each time: 0 and 999999999 look alike in grey, 55000 and 100000000 get a
    // blue ring, 100000002 a red one and a negative time a black one. The middle pair is close
    // together on purpose of the check: a change of 2 alters the ring.
    const Case cases[] = {
        {0, qRgb(200, 200, 200), qRgb(120, 120, 120)},
        {999999999, qRgb(200, 200, 200), qRgb(120, 120, 120)},
        {55000, White, Blue},
        {100000000, White, Blue},
        {100000002, White, Red},
        {-5, White, qRgb(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time);
        QImage overlay = New_Overlay({400, 200});
        const LaneModel model = oneMarker(100, 101, 0, c.time);
        Draw_lanes(overlay, model, LaneDrawOptions{}, false);
        // Box (88, 88)-(113, 113): fill near its edge away from the number, ring on the left.
        EXPECT_EQ(at(overlay, 100, 91), c.fill);
        EXPECT_EQ(at(overlay, 88, 100), c.ring);
        EXPECT_EQ(at(overlay, 87, 100), Key);
        EXPECT_EQ(at(overlay, 100, 87), Key);
        // The number is drawn in the ring's colour inside the circle.
        EXPECT_GT(countColour(overlay, QRect(92, 92, 17, 17), c.ring), 5);
    }
}

TEST(LaneDrawing, LaneLineRunsDottedAlongTheBoxBottom)
{
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        QImage overlay = New_Overlay({700, 200});
        const LaneModel model = oneMarker(400, 101, 3, 0);
        Draw_lanes(overlay, model, LaneDrawOptions{}, flipped);
        // Box (388, 88)-(413, 113); middle column 400; lines at rows 112..114.
        const QRect line = flipped ? QRect(200, 112, 200, 3) : QRect(401, 112, 200, 3);
        const QRect box(388, 88, 25, 25);
        for (int y = 112; y <= 114; ++y) {
            // The dots are counted from the far end towards the marker: three red pixels, then
            // three left free. The cut-off dot therefore ends up next to the marker, since 200 =
            // 33 * 6 + 2.
            const int far = flipped ? 200 : 600;
            const int step = flipped ? 1 : -1;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(at(overlay, far + step * i, y), Red) << i;
            for (int i = 3; i < 6; ++i)
                EXPECT_EQ(at(overlay, far + step * i, y), Key) << i;
        }
        EXPECT_EQ(countColour(overlay, line, Red), 3 * 101); // 33 dots of 3 and one of 2 on 200 px, three rows
        // The same total on the whole overlay shows that there is no red elsewhere; with time 0
        // the marker itself is grey and adds none.
        EXPECT_EQ(countColour(overlay, overlay.rect(), Red), 3 * 101);
        EXPECT_EQ(drawnOutside(overlay, line.united(box)), 0);
    }
}

TEST(LaneDrawing, OneDigitNumbersUseTheLargerFont)
{
    auto numberHeight = [](int16_t number) {
        QImage overlay = New_Overlay({200, 200});
        // Time 55000 draws the number in blue, the colour the scan below looks for.
        const LaneModel model = oneMarker(100, 100, number, 55000);
        Draw_lanes(overlay, model, LaneDrawOptions{}, false);
        int top = 1000, bottom = -1;
        // Inside the ring: the number's rows only.
        for (int y = 92; y <= 108; ++y)
            for (int x = 97; x <= 103; ++x)
                if (at(overlay, x, y) == Blue) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    };
    EXPECT_GT(numberHeight(7), numberHeight(10));
}

TEST(LaneDrawing, MarkersOnlyWhenShownAndNotInMarathon)
{
    LaneModel model;
    for (int i = 0; i < 16; ++i)
        model.lanes.Add(30 + 40 * i, 50, static_cast<int16_t>(i));
    // Markers stand at x = 30, 70, 110 and so on, so three lanes in use end with the one at 110.
    model.lanesInUse = 3;
    QImage overlay = New_Overlay({700, 100});

    LaneDrawOptions options;
    // A line of 10 pixels from the marker at 30 ends at 40, short of the next marker at 70.
    options.laneLineLength = 10;
    Draw_lanes(overlay, model, options, false);
    EXPECT_NE(at(overlay, 30, 40), Key);
    EXPECT_NE(at(overlay, 110, 40), Key);
    EXPECT_EQ(at(overlay, 150, 40), Key); // marker 4 is not in use

    // The plus turns each lambda into a plain function pointer. Without it the two would have
    // different types and could not share one list.
    for (auto change : {+[](LaneDrawOptions &o) { o.marathonMode = true; },
                        +[](LaneDrawOptions &o) { o.lanesShown = false; }}) {
        // Each change is made to a fresh copy, which shows that either option alone is enough to
        // hide the markers.
        LaneDrawOptions off = options;
        change(off);
        Clear_Graphics(overlay);
        Draw_lanes(overlay, model, off, false);
        EXPECT_EQ(drawnOutside(overlay, QRect()), 0);
    }

    // More lanes in use than markers: those that exist are drawn.
    model.lanesInUse = 20;
    Clear_Graphics(overlay);
    Draw_lanes(overlay, model, options, false);
    // The sixteenth marker is at 30 + 40 * 15 = 630; a count of 20 must not make the loop reach
    // past it.
    EXPECT_NE(at(overlay, 630, 40), Key);
}

TEST(LaneDrawing, OverlayIsTransparentExceptWhereDrawn)
{
    QImage overlay = New_Overlay({100, 100});
    Draw_WuLine(overlay, QPoint(50, 0), QPoint(50, 99), ByteTriple{255, 255, 255}, 2);
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 10));
    {
        // The inner block ends the painter before the picture's pixels are read.
        QPainter painter(&picture);
        Compose_Overlay(painter, picture.rect(), overlay); // stretched twice
    }
    // Stretching by two maps the drawn columns 49 and 50 to 98 to 101, so 98 and 100 are white and
    // column 102 shows the picture again.
    EXPECT_EQ(picture.pixel(100, 50), White);
    EXPECT_EQ(picture.pixel(98, 50), White);
    EXPECT_EQ(picture.pixel(102, 50), qRgb(10, 200, 10));
    EXPECT_EQ(picture.pixel(20, 50), qRgb(10, 200, 10));
}

} // namespace
