/*
 * Turns stored colour, style and hatch numbers into Qt pens and brushes, draws shapes with them,
 * and finds the largest font that fits a box. The shape functions check that the painter is
 * active, put in their own pen or brush while saving the old one, draw, and restore what was
 * saved. Max_Font stands apart: it tries sizes on the box itself and leaves the box's font
 * changed.
 */
#include "common/drawing_helpers.h"

#include "common/file_folder_helpers.h"
#include "common/picture_box.h"
#include "platform/dialogs.h"

#include <QPainter>
#include <cmath>

namespace drawing {

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is dropped,
// and the cast makes the shifts work on the plain bit pattern of a negative number.
QColor fromStoredColour(int32_t bgr)
{
    const auto v = static_cast<uint32_t>(bgr);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

} // namespace drawing

namespace {

QPen makePen(int32_t style, int32_t width, int32_t colour)
{
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen};
    // An unknown style number draws solid instead of reading past the table. The width is raised
    // to at least 1, since Qt takes 0 as a cosmetic pen that ignores the painter's scaling.
    const Qt::PenStyle s = (style >= 0 && style <= 5) ? styles[style] : Qt::SolidLine;
    return QPen(drawing::fromStoredColour(colour), std::max(1, width), s);
}

// The hatch number counts only with style 2, and style 1 ignores the colour as well. Any style
// other than 1 and 2 gives a solid brush.
QBrush makeBrush(int32_t colour, int32_t hatch, int32_t style)
{
    if (style == 1)
        return Qt::NoBrush;
    if (style == 2) {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(drawing::fromStoredColour(colour), (hatch >= 0 && hatch <= 5) ? hatches[hatch] : Qt::CrossPattern);
    }
    return QBrush(drawing::fromStoredColour(colour));
}

} // namespace

namespace modAPIDraw {

QBrush Select_New_Brush(QPainter &painter, int32_t colour, int32_t hatch, int32_t style, QBrush &previous)
{
    // Must be read before setBrush, or the caller would get the new brush back as the previous
    // one.
    previous = painter.brush();
    const QBrush brush = makeBrush(colour, hatch, style);
    painter.setBrush(brush);
    return brush;
}

QPen Select_New_Pen(QPainter &painter, int32_t style, int32_t width, int32_t colour, QPen &previous)
{
    previous = painter.pen();
    const QPen pen = makePen(style, width, colour);
    painter.setPen(pen);
    return pen;
}

// The new pen or brush is a value: putting the previous one back is all there is to release.
void Restore_Delete_Object(QPainter &painter, const QBrush &, const QBrush &previous) { painter.setBrush(previous); }
void Restore_Delete_Object(QPainter &painter, const QPen &, const QPen &previous) { painter.setPen(previous); }

int32_t Draw_Pen_Line(QPainter &painter, QPoint from, QPoint to, int32_t penStyle, int32_t penWidth, int32_t penColour)
{
    // Leaves before the pen is touched, so a result of 0 means that the painter is unchanged.
    if (!painter.isActive())
        return 0;
    QPen previous;
    const QPen pen = Select_New_Pen(painter, penStyle, penWidth, penColour, previous);
    painter.drawLine(from, to);
    Restore_Delete_Object(painter, pen, previous);
    return 1;
}

namespace {
// The frame shared by the filled shapes: draw is called exactly once, while both the temporary
// brush and pen are in place. Pen and brush are saved separately, so neither restore depends on
// the other. The result 1 means that drawing was attempted on an active painter.
template <class Draw>
int32_t drawFilled(QPainter &painter, int32_t brushColour, int32_t brushHatch, int32_t brushStyle, int32_t penStyle,
                   int32_t penWidth, int32_t penColour, Draw draw)
{
    if (!painter.isActive())
        return 0;
    QBrush previousBrush;
    const QBrush brush = Select_New_Brush(painter, brushColour, brushHatch, brushStyle, previousBrush);
    QPen previousPen;
    const QPen pen = Select_New_Pen(painter, penStyle, penWidth, penColour, previousPen);
    draw();
    Restore_Delete_Object(painter, pen, previousPen);
    Restore_Delete_Object(painter, brush, previousBrush);
    return 1;
}
} // namespace

int32_t Draw_Filled_Ellipse(QPainter &painter, QPoint corner1, QPoint corner2, int32_t brushColour, int32_t brushHatch,
                            int32_t brushStyle, int32_t penStyle, int32_t penWidth, int32_t penColour)
{
    // A QRect built from two points includes both: (0,0) and (9,9) span 10 by 10. normalized lets
    // the caller give the corners in any order.
    return drawFilled(painter, brushColour, brushHatch, brushStyle, penStyle, penWidth, penColour,
                      [&] { painter.drawEllipse(QRect(corner1, corner2).normalized()); });
}

int32_t Draw_Filled_Rectangle(QPainter &painter, QPoint corner1, QPoint corner2, int32_t brushColour,
                              int32_t brushHatch, int32_t brushStyle, int32_t penStyle, int32_t penWidth,
                              int32_t penColour)
{
    return drawFilled(painter, brushColour, brushHatch, brushStyle, penStyle, penWidth, penColour,
                      [&] { painter.drawRect(QRect(corner1, corner2).normalized()); });
}

} // namespace modAPIDraw

int16_t Max_Font(PictureBox &box, const QString &text)
{
    int16_t found = 0;
    try {
        const long innerWidth = std::lround(box.scaleWidth());
        const long innerHeight = std::lround(box.scaleHeight());
        QFont font(QStringLiteral("Arial"));
        for (int size = 110; size >= 8; size -= 2) {
            font.setPointSize(size);
            box.setBoxFont(font);
            // Set once the box has taken the font and before measuring, so if measuring throws,
            // the size returned below is still the one in the box. The comparison that follows is
            // strict: text exactly as wide or high as the box does not fit.
            found = static_cast<int16_t>(size);
            if (std::lround(box.textWidth(text)) < innerWidth && std::lround(box.textHeight(text)) < innerHeight)
                return found;
        }
        // The last pass has already given the box size 8, so font and result agree here too.
        return 8;
    } catch (const std::exception &e) {
        // The error is shown, not passed on. The caller then gets the last size applied, or 0 when
        // the failure came before the first one.
        platform::dialogs().messageBox(Helper_Error_Text(QStringLiteral("Max_Font error! "), e), platform::vbOKOnly);
        return found;
    }
}
