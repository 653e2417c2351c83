/*
 * Draws one lane marker into the overlay and tests whether a picture point hits it. Draw_lane
 * turns the finish time into colours, paints circle and number through a QPainter, and then hands
 * the overlay to Do_DrawDCLine_lane, which sets the dotted lane line pixel by pixel. Drawing and
 * hit test both start from the centre in m_x and m_y, but drawing rounds to whole pixels while the
 * hit test does not.
 */
#include "lanes/cls_lane.h"

#include "common/conversions.h"
#include "lanes/overlay_pixels.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstdlib>

namespace {

// Finish-time codes that decide a marker's colour.
constexpr int32_t No_Result = 999999999;
constexpr int32_t Last_Real_Time = 100000000;

struct MarkerColours {
    QColor fill;
    QColor outline;
    QColor text;
};

MarkerColours coloursForTime(int32_t t)
{
    const QColor white(255, 255, 255);
    if (t == 0 || t == No_Result)
        return {QColor(200, 200, 200), QColor(120, 120, 120), QColor(120, 120, 120)};
    // Both ends count: 1 and 100000000 are blue, while 100000001 up to 999999998 fall to the red
    // case below.
    if (t >= 1 && t <= Last_Real_Time)
        return {white, QColor(0, 0, 255), QColor(0, 0, 255)};
    if (t > Last_Real_Time && t < No_Result)
        return {white, QColor(255, 0, 0), QColor(255, 0, 0)};
    // Out-of-range times: black ring; the number keeps the ring's colour.
    return {white, QColor(0, 0, 0), QColor(0, 0, 0)};
}

// Arial semi-bold of the given cell height whose average character is
// charWidth pixels wide; pure colours only, the overlay has a key colour.
QFont markerFont(int height, int charWidth)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(height);
    font.setWeight(QFont::DemiBold);
    font.setStyleStrategy(QFont::NoAntialias);
    const int natural = QFontMetrics(font).averageCharWidth();
    // Adding half of natural rounds the percentage to the nearest whole: charWidth 8 with a
    // natural width of 9 gives 804 / 9 = 89. A natural width of 0 would divide by zero, so the
    // font then stays unstretched.
    if (natural > 0)
        font.setStretch(qBound(1, (100 * charWidth + natural / 2) / natural, 4000));
    return font;
}

const QFont &fontForText(const QString &text)
{
    // Built on first use and then shared, so measuring happens once per font. Font metrics need
    // the GUI application object to exist by then.
    static const QFont oneCharacter = markerFont(18, 8);
    static const QFont wider = markerFont(14, 6);
    return text.size() == 1 ? oneCharacter : wider;
}

} // namespace

bool Cls_lane::Within(float x, float y) const
{
    const float cx = static_cast<float>(m_x);
    const float cy = static_cast<float>(m_y);
    // The area is a square, so a point in a corner outside the drawn circle still hits. A centre
    // of 100 accepts 87.5 < x < 112.5.
    return cx - Half_Size < x && x < cx + Half_Size && cy - Half_Size < y && y < cy + Half_Size;
}

void Cls_lane::Draw_lane(QImage &overlay, bool flipped, int lineLength) const
{
    // The value always ends in .5, so the even neighbour wins: centres 100 and 101 (87.5 and 88.5)
    // both give a left edge of 88.
    const int left = roundHalfEven(m_x - 12.5);
    const int top = roundHalfEven(m_y - 12.5);
    const int right = left + 25;
    const int bottom = top + 25;
    const MarkerColours colours = coloursForTime(m_time);
    const QString number = QString::number(m_laneNumber);

    {
        // This block ends the painter before the line code below writes to the same image
        // directly.
        QPainter painter(&overlay);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        // A 2-px ring inside the 25-px box (right and bottom edges excluded).
        painter.setPen(QPen(colours.outline, 2));
        painter.setBrush(colours.fill);
        painter.drawEllipse(QRectF(left + 1, top + 1, 22, 22));
        painter.setPen(colours.text);
        painter.setFont(fontForText(number));
        painter.drawText(QRect(left, top + 2, 25, 23), Qt::AlignCenter | Qt::TextSingleLine, number);
    }

    const int cx = roundHalfEven(right - 12.5);
    const QPoint end(cx, bottom);
    // The line starts at its far end, so the dot pattern is counted from there towards the marker.
    // Three rows with the same pattern make it three pixels thick.
    const QPoint start(flipped ? cx - lineLength : cx + lineLength, bottom);
    for (int dy : {0, -1, 1})
        Do_DrawDCLine_lane(overlay, start + QPoint(0, dy), end + QPoint(0, dy));
}

void Cls_lane::Do_DrawDCLine_lane(QImage &overlay, QPoint p1, QPoint p2)
{
    // A cosmetic dotted pen: three pixels on, three off, from p1 on.
    constexpr int Dot = 3;
    const QRgb red = qRgb(255, 0, 0);
    const int dx = std::abs(p2.x() - p1.x());
    const int dy = -std::abs(p2.y() - p1.y());
    const int sx = p1.x() < p2.x() ? 1 : -1;
    const int sy = p1.y() < p2.y() ? 1 : -1;
    int err = dx + dy;
    int x = p1.x();
    int y = p1.y();
    // With equal end points nothing is drawn. A horizontal run of 8 steps sets steps 0, 1, 2, 6
    // and 7.
    for (int step = 0; !(x == p2.x() && y == p2.y()); ++step) {
        if ((step / Dot) % 2 == 0)
            overlay_pixels::put(overlay, x, y, red);
        // Both tests use the same doubled error, so one step can move diagonally. On a horizontal
        // line dy is 0 and err stays at dx, so y never moves.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}
