/*
 * Draws into a kept image and copies that image to the screen on each paint, so drawings survive
 * repaints. Drawing calls take positions in scale units, convert them with toPixels, change the
 * image and ask for an update. The conversions use the widget's present size, whereas the image
 * only grows on a resize and can be larger than the widget. Printing uses the whole image, not
 * just the visible part.
 */
#include "common/picture_box.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    // Qt no longer erases the background before a paint, so paintEvent has to cover the entire
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = font();
    growImage(size());
}

void PictureBox::growImage(const QSize &wanted)
{
    // At least 1 by 1 pixel, because a QPainter cannot begin on a null image.
    const QSize target = wanted.expandedTo(QSize(1, 1));
    if (m_image.size() == target)
        return;
    QImage next(target, QImage::Format_RGB32);
    next.fill(m_backColor);
    if (!m_image.isNull()) {
        QPainter p(&next);
        // The old content keeps its place at the top left; only the added area shows the
        // background colour.
        p.drawImage(0, 0, m_image);
    }
    m_image = next;
}

void PictureBox::setPicture(const QImage &picture)
{
    // Clears what a smaller picture would leave uncovered. A larger one is cut off at the image's
    // edge, and the text position does not move.
    m_image.fill(m_backColor);
    QPainter p(&m_image);
    p.drawImage(0, 0, picture);
    p.end();
    update();
}

void PictureBox::clear()
{
    m_image.fill(m_backColor);
    m_current = QPointF(m_scaleLeft, m_scaleTop);
    update();
}

void PictureBox::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    // Changing the colour erases everything drawn so far.
    clear();
}

void PictureBox::setScale(double left, double top, double width, double height)
{
    m_scaleLeft = left;
    m_scaleTop = top;
    m_scaleWidth = width;
    m_scaleHeight = height;
}

void PictureBox::setPixelScale() { setScale(0, 0, 0, 0); }

// A stored 0 means the live widget width, so the pixel scale follows every resize without being
// set again.
double PictureBox::scaleWidth() const { return m_scaleWidth != 0 ? m_scaleWidth : width(); }
double PictureBox::scaleHeight() const { return m_scaleHeight != 0 ? m_scaleHeight : height(); }

QPointF PictureBox::toPixels(const QPointF &user) const
{
    // With a scale of 100 by 50 units on a widget of 400 by 200 pixels, both factors are 4 and the
    // point (25, 10) lands on pixel (100, 40).
    const double sx = width() / scaleWidth();
    const double sy = height() / scaleHeight();
    return QPointF((user.x() - m_scaleLeft) * sx, (user.y() - m_scaleTop) * sy);
}

QPointF PictureBox::toUser(const QPointF &pixels) const
{
    // The lower limit of 1 avoids a division by zero while the widget has no width.
    const double sx = scaleWidth() / std::max(1, width());
    const double sy = scaleHeight() / std::max(1, height());
    return QPointF(pixels.x() * sx + m_scaleLeft, pixels.y() * sy + m_scaleTop);
}

double PictureBox::textWidth(const QString &text) const
{
    return QFontMetricsF(m_font).horizontalAdvance(text) * scaleWidth() / std::max(1, width());
}

double PictureBox::textHeight(const QString &text) const
{
    // The height depends on the font alone and is that of one line, whatever the text.
    Q_UNUSED(text);
    return QFontMetricsF(m_font).height() * scaleHeight() / std::max(1, height());
}

void PictureBox::drawLine(const QPointF &from, const QPointF &to, const QColor &colour, int penWidth)
{
    QPainter p(&m_image);
    // The pen width is in pixels and does not follow the scale.
    p.setPen(QPen(colour, penWidth));
    p.drawLine(toPixels(from), toPixels(to));
    update();
}

void PictureBox::fillRect(const QPointF &corner1, const QPointF &corner2, const QColor &colour)
{
    QPainter p(&m_image);
    // Normalising lets the two corners come in any order.
    p.fillRect(QRectF(toPixels(corner1), toPixels(corner2)).normalized(), colour);
    update();
}

void PictureBox::printText(const QString &text)
{
    QPainter p(&m_image);
    p.setFont(m_font);
    p.setPen(m_foreColor);
    const QFontMetricsF fm(m_font);
    const QPointF at = toPixels(m_current);
    // drawText places the baseline, so the ascent is added to make the current position the top of
    // the line.
    p.drawText(QPointF(at.x(), at.y() + fm.ascent()), text);
    // The line height is known in pixels and goes back through toUser, since the current position
    // is kept in scale units.
    m_current = QPointF(m_scaleLeft, toUser(QPointF(0, at.y() + fm.height())).y());
    update();
}

void PictureBox::paintOnto(QPainter &painter, const QRectF &target) const
{
    // An image of 800 by 400 in a target of 1000 by 1000 becomes 1000 by 500, placed at the top
    // left and not centred.
    QSizeF fitted = QSizeF(m_image.size()).scaled(target.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(target.topLeft(), fitted), m_image);
}

bool PictureBox::print(QPrinter &printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintOnto(painter, painter.viewport());
    return painter.end();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
    // Callers can assign a smaller image through image(); the strips to its right and below it are
    // then filled here.
    if (m_image.width() < width() || m_image.height() < height()) {
        p.fillRect(QRect(m_image.width(), 0, width() - m_image.width(), height()), m_backColor);
        p.fillRect(QRect(0, m_image.height(), width(), height() - m_image.height()), m_backColor);
    }
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    // Keep what was drawn: the picture only grows, never loses its content.
    growImage(event->size().expandedTo(m_image.size()));
    QWidget::resizeEvent(event);
}
