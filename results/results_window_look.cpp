/*
 * Small helpers that give widgets their font, colours and frame and draw the mouse pointer. The
 * colour setters change a copy of the widget's palette and set it back, so its other colours stay.
 */
#include "results/results_window_look.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace results_look {

QFont sansSerif(double points, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    // Labels draw with WindowText and entry fields with Text, so both are set.
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void setBackColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget would not paint its Window colour.
    widget->setAutoFillBackground(true);
}

QLabel *borderedLabel(QWidget *parent, const QString &name, const QRect &place)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    return label;
}

QCursor frameCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(1, 1, 14, 11);
    painter.setBrush(Qt::black);
    // Punches four holes along each edge, at x = 3, 6, 9 and 12.
    for (int x = 3; x < 15; x += 3) {
        painter.drawRect(x, 2, 1, 1);
        painter.drawRect(x, 10, 1, 1);
    }
    // Painting must end before the cursor takes the pixmap.
    painter.end();
    return QCursor(picture, 0, 0);
}

} // namespace results_look
