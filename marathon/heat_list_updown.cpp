/*
 * Turns arrow clicks, keys and wheel movement into calls of one callback with -1 or +1 and leaves
 * moving the rows to it. Arrows and keys call it directly. Wheel angles first collect in
 * m_wheelRest, which the control's own wheel events share with turns passed to takeWheel from
 * outside.
 */
#include "marathon/heat_list_updown.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QWheelEvent>

namespace {
// One notch of a common mouse wheel, in eighths of a degree.
constexpr int kNotch = 120;
} // namespace

HeatListUpDown::HeatListUpDown(std::function<void(int step)> scroll, QWidget *parent)
    : QWidget(parent), m_scroll(std::move(scroll))
{
    setFocusPolicy(Qt::WheelFocus);
    auto arrow = [this](Qt::ArrowType type, int step) {
        auto *b = new QToolButton(this);
        b->setArrowType(type);
        // A click gives the control the focus before the arrow acts.
        b->setFocusPolicy(Qt::ClickFocus);
        // The focus a click brings is handed on to the control itself, so keyPressEvent receives
        // the keys that follow.
        b->setFocusProxy(this);
        connect(b, &QToolButton::clicked, this, [this, step] { m_scroll(step); });
        return b;
    };
    m_up = arrow(Qt::UpArrow, -1);
    m_down = arrow(Qt::DownArrow, 1);
}

void HeatListUpDown::takeWheel(const QWheelEvent &event)
{
    // Small turns add up: three of 50 make 150, which gives one step of -1 and leaves 30.
    m_wheelRest += event.angleDelta().y();
    while (m_wheelRest >= kNotch) {
        m_wheelRest -= kNotch;
        m_scroll(-1);
    }
    while (m_wheelRest <= -kNotch) {
        m_wheelRest += kNotch;
        m_scroll(1);
    }
}

void HeatListUpDown::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        m_scroll(-1);
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        m_scroll(1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void HeatListUpDown::wheelEvent(QWheelEvent *event) { takeWheel(*event); }

void HeatListUpDown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_up->setGeometry(0, 0, width(), height() / 2);
    // The lower arrow takes the odd pixel: a height of 25 splits into 12 and 13.
    m_down->setGeometry(0, height() / 2, width(), height() - height() / 2);
}
