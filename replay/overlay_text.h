#pragma once
// Text boxes stamped into the overlay bitmap (heat time, lap number): drawn on a light yellow
// box and copied over the overlay with pure black left out, so black text lets the overlay show.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>

namespace overlay_text {

// The box of the heat-time picture: 3135 by 975 twips.
QSize boxSize();
// Where a box starts in a picture of that size: fractions of its width and height, rounded half to even.
QPoint boxPosition(QSize picture, double xFraction, double yFraction);
// The box with the text at its top left.
QImage textBox(const QString &text, const QFont &font, const QColor &colour, QSize size = boxSize());
// Copies box 1:1 into overlay at corner; its pure black pixels are skipped; cut off at the edges.
void stampTransparentBlack(QImage &overlay, const QImage &box, QPoint corner);

} // namespace overlay_text
