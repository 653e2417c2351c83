#pragma once
#include <QColor>
#include <QPoint>
#include <QString>
#include <cstdint>

class PictureBox;
class QPainter;

// Drawing with temporary pens and brushes: the painter's own pen and brush are back in place
// when a helper returns. Colours are the stored 0x00BBGGRR numbers; styles and hatches keep
// their stored numbers too (pen: 0 solid .. 5 none; brush: 0 solid, 1 none, 2 hatched).
namespace drawing {
QColor fromStoredColour(int32_t bgr);
} // namespace drawing

// 1 when drawn, 0 when the painter cannot draw.
namespace modAPIDraw {
int32_t Draw_Pen_Line(QPainter &painter, QPoint from, QPoint to, int32_t penStyle, int32_t penWidth,
                      int32_t penColour);
int32_t Draw_Filled_Ellipse(QPainter &painter, QPoint corner1, QPoint corner2, int32_t brushColour,
                            int32_t brushHatch, int32_t brushStyle, int32_t penStyle, int32_t penWidth,
                            int32_t penColour);
int32_t Draw_Filled_Rectangle(QPainter &painter, QPoint corner1, QPoint corner2, int32_t brushColour,
                              int32_t brushHatch, int32_t brushStyle, int32_t penStyle, int32_t penWidth,
                              int32_t penColour);
} // namespace modAPIDraw
using modAPIDraw::Draw_Filled_Ellipse;
using modAPIDraw::Draw_Filled_Rectangle;
using modAPIDraw::Draw_Pen_Line;

// The largest Arial size (110 down to 8, steps of 2) at which the text fits inside the box; 8
// when none fits. The box keeps the font of the size returned.
int16_t Max_Font(PictureBox &box, const QString &text);
