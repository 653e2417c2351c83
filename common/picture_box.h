#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QWidget>

class QPainter;
class QPrinter;

// A drawing surface that keeps what was drawn on it (a persistent image), with its own
// coordinate scale (pixels by default), a current position for text, clearing and printing.
class PictureBox : public QWidget {
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // The persistent picture; draw into it with a QPainter, then call update().
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }
    // Replaces the picture, drawn at the top left; the surface keeps its own size.
    void setPicture(const QImage &picture);

    // Fills the picture with the background colour and puts the current position at 0, 0.
    void clear();
    void setBackColor(const QColor &colour);
    QColor backColor() const { return m_backColor; }
    void setForeColor(const QColor &colour) { m_foreColor = colour; }
    QColor foreColor() const { return m_foreColor; }

    // Font used for text drawn and measured on the box.
    void setBoxFont(const QFont &font) { m_font = font; }
    const QFont &boxFont() const { return m_font; }

    // User scale: the inner area runs from (left, top) over width by height units.
    void setScale(double left, double top, double width, double height);
    // Back to pixels.
    void setPixelScale();
    double scaleLeft() const { return m_scaleLeft; }
    double scaleTop() const { return m_scaleTop; }
    double scaleWidth() const;
    double scaleHeight() const;
    QPointF toPixels(const QPointF &user) const;
    QPointF toUser(const QPointF &pixels) const;

    // Text measured with the box's font, in scale units.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text) const;

    // Drawing in scale units with the fore colour (or the given colour).
    void drawLine(const QPointF &from, const QPointF &to, const QColor &colour, int penWidth = 1);
    void fillRect(const QPointF &corner1, const QPointF &corner2, const QColor &colour);
    // Writes the text at the current position and moves it to the start of the next line.
    void printText(const QString &text);
    QPointF currentPos() const { return m_current; }
    void setCurrentPos(const QPointF &user) { m_current = user; }

    // Draws the picture onto a page, scaled to fit the target rectangle, keeping its aspect.
    void paintOnto(QPainter &painter, const QRectF &target) const;
    bool print(QPrinter &printer) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void growImage(const QSize &size);

    QImage m_image;
    QColor m_backColor = Qt::white;
    QColor m_foreColor = Qt::black;
    QFont m_font;
    double m_scaleLeft = 0, m_scaleTop = 0;
    double m_scaleWidth = 0, m_scaleHeight = 0; // 0: pixels
    QPointF m_current;
};
