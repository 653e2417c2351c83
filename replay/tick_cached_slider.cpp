/*
 * Paints a slider in two passes, so that the costly tick marks are drawn only when something they
 * depend on changes. Each paint builds a key from the style option and compares it with the key of
 * the kept picture. A difference redraws the picture before it is copied to the widget, and groove
 * and handle are then drawn fresh on top.
 */
#include "replay/tick_cached_slider.h"

#include <QPainter>
#include <QStyleOptionSlider>

TickCachedSlider::TickCachedSlider(Qt::Orientation orientation, QWidget *parent) : QSlider(orientation, parent) {}

TickCachedSlider::TickKey TickCachedSlider::keyOf(const QStyleOptionSlider &option, const QStyle *style,
                                                  qreal pixelRatio)
{
    TickKey key;
    key.size = option.rect.size();
    key.pixelRatio = pixelRatio;
    key.state = int(option.state);
    key.palette = option.palette.cacheKey();
    key.style = style;
    key.minimum = option.minimum;
    key.maximum = option.maximum;
    key.interval = option.tickInterval;
    key.singleStep = option.singleStep;
    key.pageStep = option.pageStep;
    // Packs two small enums into one number: ticks below (2) on a horizontal slider (1) give 2 +
    // 256 = 258.
    key.position = int(option.tickPosition) | (int(option.orientation) << 8);
    key.upsideDown = option.upsideDown;
    key.direction = option.direction;
    return key;
}

void TickCachedSlider::drawTickPicture(const QStyleOptionSlider &option, qreal pixelRatio)
{
    // Sized in device pixels to stay sharp: 200 x 30 at ratio 1.5 makes 300 x 45.
    m_ticks = QPixmap((QSizeF(option.rect.size()) * pixelRatio).toSize());
    m_ticks.setDevicePixelRatio(pixelRatio);
    // A new pixmap's content is undefined, and the widget's background must show between the
    // ticks.
    m_ticks.fill(Qt::transparent);
    QStyleOptionSlider ticksOnly = option;
    ticksOnly.rect.moveTopLeft(QPoint(0, 0));
    ticksOnly.subControls = QStyle::SC_SliderTickmarks;
    QPainter p(&m_ticks);
    style()->drawComplexControl(QStyle::CC_Slider, &ticksOnly, &p, this);
    ++m_tickDraws;
}

void TickCachedSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The style's order: ticks, then the groove over them, then the handle.
    if (tickPosition() != NoTicks && !option.rect.isEmpty()) {
        const qreal ratio = devicePixelRatio();
        const TickKey key = keyOf(option, style(), ratio);
        if (m_ticks.isNull() || !(key == m_key)) {
            drawTickPicture(option, ratio);
            m_key = key;
        }
        p.drawPixmap(option.rect.topLeft(), m_ticks);
    }
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
}
