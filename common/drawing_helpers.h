#pragma once
#include <QBrush>
#include <QColor>
#include <QPen>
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

namespace modAPIDraw {
// A new brush (style 0 solid, 1 none, 2 hatched) or pen put into the painter; previous receives
// the one it replaces. Restore_Delete_Object puts the previous one back.
QBrush Select_New_Brush(QPainter &painter, int32_t colour, int32_t hatch, int32_t style, QBrush &previous);
QPen Select_New_Pen(QPainter &painter, int32_t style, int32_t width, int32_t colour, QPen &previous);
void Restore_Delete_Object(QPainter &painter, const QBrush &newObject, const QBrush &previous);
void Restore_Delete_Object(QPainter &painter, const QPen &newObject, const QPen &previous);

// 1 when drawn, 0 when the painter cannot draw.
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
using modAPIDraw::Restore_Delete_Object;
using modAPIDraw::Select_New_Brush;
using modAPIDraw::Select_New_Pen;

// The largest Arial size (110 down to 8, steps of 2) at which the text fits inside the box; 8
// when none fits. The box keeps the font of the size returned.
int16_t Max_Font(PictureBox &box, const QString &text);
