#pragma once
// The colour wheel of the detection settings window: hue as an angle clockwise from straight
// up, saturation as a radius in pixels (100 at full saturation).
#include <QImage>
#include <QPoint>
#include <cstdint>

namespace hsl_wheel {

constexpr double kPi = 3.14159;
constexpr int kWidth = 278;
constexpr int kHeight = 276;

// The wheel picture "HSL2": lightness 50 %, white outside radius 100.
QImage HSL2_Bitmap();
// Half the picture's width and height, rounded.
QPoint centreOf(const QImage &picture);

// in_Angle - 90 rounded, plus 360 when negative.
int32_t Convert_Angle(double in_Angle);
// The counter-clockwise angle from the right-hand horizontal: 90 - h, plus 360 when negative.
double HSL_to_Polar(double in_Angle);
// The end of the limit line of a hue, 100 px from the centre.
QPoint limitLineEnd(QPoint centre, double in_Angle);
// A black line of width 2 from the centre towards the hue.
void Draw_Color_Circle_Line(QImage &picture, QPoint centre, double in_Angle);
// Black arcs of width 4 from the hue maximum counter-clockwise to the hue minimum, radius the
// saturation minimum, then 0.9 of it, while the radius is 0.1 or more.
void Draw_Hue_Segment(QImage &picture, QPoint centre, double hueMin, double hueMax, double satMin);
// The top left of a marker of the given half size at a hue and saturation.
QPoint colourCircleTopLeft(QPoint centre, double Angle, double Radius, int half);

} // namespace hsl_wheel
