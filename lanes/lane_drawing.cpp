/*
 * Paints lane markers, the goal line, its handles and the top delimiter into an opaque overlay
 * image, then lays that image over the picture. New_Overlay or Clear_Graphics first fills it with
 * the key colour, the Draw functions paint on top, and Compose_Overlay makes the remaining key
 * pixels transparent while painting. Sloped lines go through Draw_WuLine, which blends its edges
 * with whatever the overlay already holds, so the order of drawing affects the result.
 */
#include "lanes/lane_drawing.h"

#include "common/conversions.h"
#include "common/error_trap.h"
#include "common/globals.h"
#include "lanes/overlay_pixels.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

QRgb rgbFromTriple(ByteTriple t)
{
    return qRgb(t.red, t.green, t.blue);
}

ByteTriple tripleFromRgb(QRgb rgb)
{
    return ByteTriple{static_cast<uint8_t>(qBlue(rgb)), static_cast<uint8_t>(qGreen(rgb)),
                      static_cast<uint8_t>(qRed(rgb))};
}

// Reads the pixel just before writing its blend; outside the overlay nothing happens.
void blendPixel(QImage &overlay, int x, int y, ByteTriple colour, float weight)
{
    if (!overlay_pixels::inside(overlay, x, y))
        return;
    const ByteTriple old = tripleFromRgb(overlay.pixel(x, y));
    overlay.setPixel(x, y, rgbFromTriple(Blend_Triple(colour, old, weight)));
}

// A goal-line end point as the 16-bit point the line routine takes.
std::optional<QPoint> endPoint(int32_t x, int32_t y)
{
    constexpr int32_t lo = std::numeric_limits<int16_t>::min();
    constexpr int32_t hi = std::numeric_limits<int16_t>::max();
    if (x < lo || x > hi || y < lo || y > hi)
        return std::nullopt;
    return QPoint(x, y);
}

// Outline of the 12x12 box whose top-left corner lies 6 px before the point.
void drawHandle(QImage &overlay, int32_t x, int32_t y)
{
    const QRgb blue = qRgb(0, 0, 255);
    const int left = x - 6;
    const int top = y - 6;
    // Both edges are drawn, so 11 more gives 12 pixels: a point at 100 gets a box from 94 to 105.
    const int right = left + 11;
    const int bottom = top + 11;
    overlay_pixels::horizontal(overlay, left, right, top, blue);
    overlay_pixels::horizontal(overlay, left, right, bottom, blue);
    overlay_pixels::vertical(overlay, left, top, bottom, blue);
    overlay_pixels::vertical(overlay, right, top, bottom, blue);
}

} // namespace

LaneDrawOptions LaneDrawOptions::fromGlobals()
{
    // The globals are copied once, so a later change to them shows up in options taken afterwards.
    LaneDrawOptions options;
    options.marathonMode = globals::g_Marathon_Mode;
    options.laneLineLength = globals::g_Lane_Line_Length;
    options.lanesShown = globals::g_Lanes_Shown;
    options.goalLineShown = globals::g_Goalline_Shown;
    options.displayMode = globals::g_Display_Mode;
    return options;
}

QImage New_Overlay(QSize size)
{
    // This format has no transparency, which is why unpainted pixels are marked by a colour until
    // Transparent_Overlay runs.
    QImage overlay(size, QImage::Format_RGB32);
    overlay.fill(Overlay_Key_Colour);
    return overlay;
}

void Clear_Graphics(QImage &overlay)
{
    Run_Trapped("Clear_Graphics of Module Module_Strivela", [&] { overlay.fill(Overlay_Key_Colour); });
}

void Draw_lanes(QImage &overlay, const LaneModel &model, const LaneDrawOptions &options, bool flip)
{
    Run_Trapped("Draw_lanes of Module Module_Strivela", [&] {
        if (options.marathonMode || !options.lanesShown || model.lanes.isEmpty())
            return;
        // Markers beyond the collection do not exist: draw those that do.
        const int last = std::min<int>(model.lanesInUse, model.lanes.Count());
        // The index starts at 1 to suit Item, which throws outside the collection. With 16 markers
        // and lanesInUse at 5, markers 1 to 5 are drawn; at 0 or below, none.
        for (int k = 1; k <= last; ++k)
            model.lanes.Item(k).Draw_lane(overlay, flip, options.laneLineLength);
    });
}

void Draw_Top_Delimiter(QImage &overlay, int16_t y)
{
    const double width = overlay.width();
    // An overlay 640 pixels wide gives a line from 32 to 608.
    const QPoint from(roundHalfEven(0.05 * width), y);
    const QPoint to(roundHalfEven(0.95 * width), y);
    // The first byte of the triple is blue, so this is pure blue and not red.
    Draw_WuLine(overlay, from, to, ByteTriple{255, 0, 0}, 2);
}

void Draw_Goal_line(QImage &overlay, const LaneModel &model, const LaneDrawOptions &options)
{
    Run_Trapped("Draw_Goal_line of Module Module_Strivela", [&] {
        if (!options.goalLineShown)
            return;
        const GoalLine &line = options.displayMode == LaneModel::Display_Mode_Camera ? model.settingsGoalLine
                                                                                     : model.recordingGoalLine;
        const auto p1 = endPoint(line.x1, line.y1);
        const auto p2 = endPoint(line.x2, line.y2);
        // An end point outside -32768..32767 drops the line as a whole instead of being cut to the
        // range.
        if (p1 && p2) {
            const uint8_t level = options.goalLineInverted ? 25 : 255;
            Draw_WuLine(overlay, *p1, *p2, ByteTriple{level, level, level}, 2);
        }
        // The handles are still drawn when the line was dropped, but not when the goal line is
        // switched off, because of the return above.
        Draw_Selection_Boxes(overlay, model, options);
    });
}

void Draw_Selection_Boxes(QImage &overlay, const LaneModel &model, const LaneDrawOptions &options)
{
    Run_Trapped("Draw_Selection_Boxes of Module Module_Strivela", [&] {
        if (options.displayMode != LaneModel::Display_Mode_Camera)
            return;
        drawHandle(overlay, model.settingsGoalLine.x1, model.settingsGoalLine.y1);
        drawHandle(overlay, model.settingsGoalLine.x2, model.settingsGoalLine.y2);
    });
}

ByteTriple Triple_From_Colour(uint32_t colour)
{
    // The members are filled in the order blue, green, red: 0xFF8040 gives blue 0xFF, green 0x80
    // and red 0x40. The top eight bits are ignored.
    return ByteTriple{static_cast<uint8_t>((colour >> 16) & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
                      static_cast<uint8_t>(colour & 0xFF)};
}

uint32_t Colour_From_Triple(ByteTriple triple)
{
    return static_cast<uint32_t>(triple.red) | (static_cast<uint32_t>(triple.green) << 8)
         | (static_cast<uint32_t>(triple.blue) << 16);
}

uint8_t Blend_Byte(uint8_t line, uint8_t old, float weight)
{
    const float mixed = (1.0f - weight) * line + weight * old;
    return static_cast<uint8_t>(std::clamp(roundHalfEven(mixed), 0, 255));
}

ByteTriple Blend_Triple(ByteTriple line, ByteTriple old, float weight)
{
    return ByteTriple{Blend_Byte(line.blue, old.blue, weight), Blend_Byte(line.green, old.green, weight),
                      Blend_Byte(line.red, old.red, weight)};
}

void Draw_WuLine(QImage &overlay, QPoint p1, QPoint p2, ByteTriple colour, int16_t width)
{
    // Past this check the longer axis has a length above zero, so the division by steps in across
    // is defined.
    if (p1 == p2)
        return;
    // Width 2 gives 1 and 1: one solid pixel between two blended ones. Width 3 gives 1 and 2,
    // hence two solid pixels.
    const int half = width / 2;
    const int rest = width - half;
    const QRgb solid = rgbFromTriple(colour);

    // Position across the line at step i of steps, and how far it lies past
    // the whole pixel.
    auto across = [](int i, int steps, int delta, int start, float &fraction) {
        const float t = static_cast<float>((static_cast<double>(i) / steps) * delta);
        // Floor, not truncation, keeps the fraction within 0..1 when delta is negative: -0.25
        // becomes whole -1 and fraction 0.75.
        const float whole = std::floor(t);
        fraction = t - whole;
        return static_cast<int>(whole) + start;
    };

    // Steps run along the longer axis so the line has no gaps; an exact diagonal takes the second
    // branch.
    if (std::abs(p2.y() - p1.y()) < std::abs(p2.x() - p1.x())) {
        // Sorting the ends lets the loop count upwards and makes the result independent of the
        // order of p1 and p2.
        const QPoint s = p1.x() < p2.x() ? p1 : p2;
        const QPoint e = p1.x() < p2.x() ? p2 : p1;
        const int dx = e.x() - s.x();
        const int dy = e.y() - s.y();
        for (int i = 0; i <= dx; ++i) {
            float f = 0;
            const int r = across(i, dx, dy, s.y(), f);
            const int x = s.x() + i;
            // From (0, 10) to (4, 11), step 1 has r = 10 and f = 0.25. At width 2, row 9 keeps a
            // quarter of its old colour, row 11 keeps three quarters and row 10 is solid, so the
            // total coverage stays at two pixels.
            blendPixel(overlay, x, r - half, colour, f);
            blendPixel(overlay, x, r + rest, colour, 1.0f - f);
            overlay_pixels::vertical(overlay, x, r - half + 1, r + rest - 1, solid);
        }
    } else {
        const QPoint s = p1.y() < p2.y() ? p1 : p2;
        const QPoint e = p1.y() < p2.y() ? p2 : p1;
        const int dy = e.y() - s.y();
        const int dx = e.x() - s.x();
        for (int i = 0; i <= dy; ++i) {
            float f = 0;
            const int q = across(i, dy, dx, s.x(), f);
            const int y = s.y() + i;
            // The same blend with the axes swapped: the edge pixels now lie left and right of the
            // solid run.
            blendPixel(overlay, q - half, y, colour, f);
            blendPixel(overlay, q + rest, y, colour, 1.0f - f);
            overlay_pixels::horizontal(overlay, q - half + 1, q + rest - 1, y, solid);
        }
    }
}

QImage Transparent_Overlay(const QImage &overlay)
{
    // The conversion yields a separate image, so the overlay keeps its key colour and can be drawn
    // on further.
    QImage result = overlay.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // Alpha is forced to opaque before comparing, so the colour alone decides. Anything
            // painted in exactly this grey vanishes as well.
            if ((line[x] | 0xFF000000u) == Overlay_Key_Colour)
                line[x] = 0;
        }
    }
    return result;
}

void Compose_Overlay(QPainter &painter, const QRect &target, const QImage &overlay)
{
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    // Smoothing would mix key-turned-transparent pixels into their neighbours and soften the lines
    // when stretched. The painter's own setting is put back afterwards.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, Transparent_Overlay(overlay));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
