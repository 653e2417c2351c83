/*
 * Paints a hue and saturation disc and computes where limit lines, arcs and markers lie on it. Hue
 * runs clockwise from straight up, while the drawing needs either screen angles with y downwards
 * or Qt's counter-clockwise arc angles, so each helper converts first. The functions keep no
 * state: the caller passes the picture and centre, normally from centreOf, so that overlays line
 * up with the disc.
 */
#include "replay/hsl_wheel.h"

#include "common/conversions.h"

#include <QColor>
#include <QPainter>
#include <cmath>

namespace hsl_wheel {

QImage HSL2_Bitmap()
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB888);
    picture.fill(Qt::white);
    const QPoint c = centreOf(picture);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double dx = x - c.x();
            const double dy = y - c.y();
            const double radius = std::sqrt(dx * dx + dy * dy);
            if (radius > 100.0)
                continue;
            // Clockwise from straight up, with y growing downwards.
            double hue = std::atan2(dx, -dy) * 180.0 / kPi;
            // atan2 is negative for the left half of the disc. A pixel 50 to the right of the
            // centre gives hue 90 and saturation 0.5.
            if (hue < 0)
                hue += 360.0;
            picture.setPixelColor(x, y, QColor::fromHslF(std::fmod(hue, 360.0) / 360.0, radius / 100.0, 0.5));
        }
    }
    return picture;
}

QPoint centreOf(const QImage &picture)
{
    return QPoint(roundHalfEven(picture.width() / 2.0), roundHalfEven(picture.height() / 2.0));
}

// Gives an angle for cos and sin with y growing downwards: hue 0 becomes 270, which points up, and
// hue 90 becomes 0, to the right. One added turn is enough for hues from 0 to 360.
int32_t Convert_Angle(double in_Angle)
{
    int32_t a = roundHalfEven(in_Angle - 90.0);
    if (a < 0)
        a += 360;
    return a;
}

double HSL_to_Polar(double in_Angle)
{
    double p = 90.0 - in_Angle;
    if (p < 0)
        p += 360.0;
    return p;
}

QPoint limitLineEnd(QPoint centre, double in_Angle)
{
    const double a = Convert_Angle(in_Angle);
    return centre + QPoint(roundHalfEven(100.0 * std::cos(a * kPi / 180.0)),
                           roundHalfEven(100.0 * std::sin(a * kPi / 180.0)));
}

void Draw_Color_Circle_Line(QImage &picture, QPoint centre, double in_Angle)
{
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(centre, limitLineEnd(centre, in_Angle));
}

// With hues 40 to 88, pMin is 50 and pMax 2, so the span is 48 degrees. With 80 to 100 the arc
// crosses the horizontal: 10 - 350 = -340, corrected to 20.
void Draw_Hue_Segment(QImage &picture, QPoint centre, double hueMin, double hueMax, double satMin)
{
    const double pMin = HSL_to_Polar(hueMin);
    const double pMax = HSL_to_Polar(hueMax);
    // Counter-clockwise from p_max to p_min; Qt's positive spans run counter-clockwise.
    double span = pMin - pMax;
    if (span < 0)
        span += 360.0;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 4));
    // Shrinking by a factor never reaches 0, so the 0.1 limit ends the loop. Steps are a tenth of
    // the radius, so the 4 px arcs close up from radius 40 inwards. A satMin below 0.1 draws
    // nothing.
    for (double r = satMin; r >= 0.1; r *= 0.9) {
        const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        // drawArc takes sixteenths of a degree: a span of 48 is passed as 768.
        p.drawArc(box, int(std::lround(pMax * 16)), int(std::lround(span * 16)));
    }
}

// The angle is not rounded first, unlike in limitLineEnd. Hue 90, radius 40 and half 5 give the
// centre plus (35, -5).
QPoint colourCircleTopLeft(QPoint centre, double Angle, double Radius, int half)
{
    const double a = Angle - 90.0;
    const int x = roundHalfEven(Radius * std::cos(a * kPi / 180.0));
    const int y = roundHalfEven(Radius * std::sin(a * kPi / 180.0));
    return QPoint(centre.x() + x - half, centre.y() + y - half);
}

} // namespace hsl_wheel
