#pragma once
#include <QPixmap>
#include <QSlider>
#include <QStyle>

#include <cstdint>

class QStyleOptionSlider;

// A slider that draws its tick marks from a picture it keeps until the range, the size or the
// look changes: a long recording has tens of thousands of ticks, and a step moves only the handle.
// Drawn in the style's own order (ticks, groove, handle), it looks like a plain slider.
class TickCachedSlider : public QSlider {
public:
    explicit TickCachedSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

    // How many times the tick picture was drawn (it follows the range and size, not the value).
    int64_t tickPictureDraws() const { return m_tickDraws; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Everything the tick marks depend on; the value and the handle's place are not in it.
    struct TickKey {
        QSize size;
        qreal pixelRatio = 0;
        int state = 0;
        qint64 palette = 0;
        const QStyle *style = nullptr;
        int minimum = 0, maximum = 0, interval = 0, singleStep = 0, pageStep = 0, position = 0;
        bool upsideDown = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool operator==(const TickKey &) const = default;
    };
    static TickKey keyOf(const QStyleOptionSlider &option, const QStyle *style, qreal pixelRatio);
    void drawTickPicture(const QStyleOptionSlider &option, qreal pixelRatio);

    QPixmap m_ticks;
    TickKey m_key;
    int64_t m_tickDraws = 0;
};
