/*
 * Records drawing calls as a list of operations and replays them in the same order onto a painter
 * scaled to twips. An operation keeps the font, colour and line width it needs from the moment of
 * the call, so later setter calls affect only what is drawn afterwards. Measuring and printing
 * text use the same metrics and line splitting, so a layout based on textWidth and textHeight fits
 * the output. Painting leaves the list unchanged.
 */
#include "results/print_surface.h"

#include "common/twips.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <cmath>

namespace printing {

namespace {
constexpr double kTwipsPerPoint = 20.0;

// Carriage returns are dropped, so both "\r\n" and "\n" break a line. A final break yields an
// empty last line, and an empty text still counts as one line.
QStringList linesOf(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    return plain.split(QLatin1Char('\n'));
}
} // namespace

void PrintSurface::setFontSize(double points)
{
    // Kept unrounded for fontSize(). The font gets whole twips: 10.5 points become 210, and at
    // least 1, since Qt accepts no pixel size of zero.
    m_points = points;
    // The painter draws in twips, so the font is sized in twips too.
    m_font.setPixelSize(std::max(1, int(std::lround(points * kTwipsPerPoint))));
}

double PrintSurface::textWidth(const QString &text) const
{
    const QFontMetricsF metrics(m_font);
    double widest = 0;
    for (const QString &line : linesOf(text))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

double PrintSurface::textHeight(const QString &text) const
{
    return QFontMetricsF(m_font).height() * double(linesOf(text).size());
}

void PrintSurface::printText(const QString &text, std::optional<QRectF> clip)
{
    const QFontMetricsF metrics(m_font);
    for (const QString &line : linesOf(text)) {
        // An empty line records nothing but still moves the position down.
        if (!line.isEmpty()) {
            Op op{Op::Text, QRectF(m_current, QSizeF(metrics.horizontalAdvance(line), metrics.height())), line,
                  m_font, m_foreColor, m_lineWidth, {}, clip};
            m_ops.push_back(std::move(op));
        }
        m_current = QPointF(0, m_current.y() + metrics.height());
    }
}

void PrintSurface::drawRectOutline(const QRectF &rect)
{
    m_ops.push_back(Op{Op::Outline, rect, {}, {}, m_foreColor, m_lineWidth, {}, {}});
}

void PrintSurface::fillRect(const QRectF &rect, const QColor &colour)
{
    m_ops.push_back(Op{Op::Fill, rect, {}, {}, colour, 0, {}, {}});
}

void PrintSurface::drawPicture(QPointF topLeft, const QImage &picture)
{
    drawPicture(QRectF(topLeft, QSizeF(twips::fromPixels(picture.width()), twips::fromPixels(picture.height()))),
                picture);
}

void PrintSurface::drawPicture(const QRectF &target, const QImage &picture)
{
    // An empty picture or target records nothing, so pictures() does not list it either.
    if (picture.isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    m_ops.push_back(Op{Op::Picture, target, {}, {}, {}, 0, picture, {}});
}

void PrintSurface::paint(QPainter &painter) const
{
    for (const Op &op : m_ops) {
        // Saved and restored around each operation, so that a clip or pen does not carry over to
        // the next.
        painter.save();
        switch (op.kind) {
        case Op::Text: {
            if (op.clip)
                painter.setClipRect(*op.clip);
            painter.setFont(op.font);
            painter.setPen(op.colour);
            // drawText expects the baseline while the operation holds the top edge, hence the
            // added ascent.
            painter.drawText(QPointF(op.rect.left(), op.rect.top() + QFontMetricsF(op.font).ascent()), op.text);
            break;
        }
        case Op::Outline:
            // The width was given in screen pixels: 2 pixels become 30 twips.
            painter.setPen(QPen(op.colour, twips::fromPixels(op.lineWidth)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(op.rect);
            break;
        case Op::Fill:
            painter.fillRect(op.rect, op.colour);
            break;
        case Op::Picture:
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(op.rect, op.picture);
            break;
        }
        painter.restore();
    }
}

std::vector<PrintSurface::TextItem> PrintSurface::texts() const
{
    std::vector<TextItem> items;
    for (const Op &op : m_ops)
        if (op.kind == Op::Text)
            items.push_back({op.text, op.rect.topLeft()});
    return items;
}

std::vector<QRectF> PrintSurface::pictures() const
{
    std::vector<QRectF> places;
    for (const Op &op : m_ops)
        if (op.kind == Op::Picture)
            places.push_back(op.rect);
    return places;
}

} // namespace printing
