#pragma once
// One printed page in twips: a current position for text, a font, a fore colour and a line width,
// as a printer or the page picture offers them. What is drawn is kept until the job ends, and only
// then goes to the printer or the page picture, so a job that fails half-way leaves nothing.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

class QPainter;

namespace printing {

class PrintSurface {
public:
    explicit PrintSurface(QSizeF pageTwips) : m_page(pageTwips) {}

    QSizeF pageSize() const { return m_page; }

    // Font: face, size in points, bold, underline.
    void setFontName(const QString &face) { m_font.setFamily(face); }
    void setFontSize(double points);
    void setFontBold(bool bold) { m_font.setBold(bold); }
    void setFontUnderline(bool underline) { m_font.setUnderline(underline); }
    QFont font() const { return m_font; }
    double fontSize() const { return m_points; }
    void setForeColor(const QColor &colour) { m_foreColor = colour; }
    // Line width in pixels of the screen.
    void setLineWidth(int pixels) { m_lineWidth = pixels; }

    QPointF currentPos() const { return m_current; }
    void setCurrentPos(QPointF pos) { m_current = pos; }
    void setCurrentX(double x) { m_current.setX(x); }
    void setCurrentY(double y) { m_current.setY(y); }

    // Measured in the current font; a text of n lines is n lines high.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text) const;

    // Draws each line of the text at the current position, then moves to x = 0 and one line lower
    // per line: a text that ends in a line break moves two lines. Text outside clip is cut off.
    void printText(const QString &text, std::optional<QRectF> clip = std::nullopt);
    void drawRectOutline(const QRectF &rect);
    void fillRect(const QRectF &rect, const QColor &colour);
    // A picture at its natural size: its pixels at the screen's 15 twips per pixel.
    void drawPicture(QPointF topLeft, const QImage &picture);
    void drawPicture(const QRectF &target, const QImage &picture);

    // Everything drawn so far, onto a painter whose units are twips.
    void paint(QPainter &painter) const;
    // What was drawn, for tests: text lines with their top-left corner, pictures with their place.
    struct TextItem {
        QString text;
        QPointF topLeft;
    };
    std::vector<TextItem> texts() const;
    std::vector<QRectF> pictures() const;

private:
    struct Op {
        enum Kind { Text, Outline, Fill, Picture } kind;
        QRectF rect;
        QString text;
        QFont font;
        QColor colour;
        int lineWidth = 1;
        QImage picture;
        std::optional<QRectF> clip;
    };
    QSizeF m_page;
    QFont m_font{QStringLiteral("Arial")};
    double m_points = 8;
    QColor m_foreColor = Qt::black;
    int m_lineWidth = 1;
    QPointF m_current;
    std::vector<Op> m_ops;
};

} // namespace printing
