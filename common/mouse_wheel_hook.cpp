#include "common/mouse_wheel_hook.h"

#include <QApplication>
#include <QWheelEvent>

namespace {

// Watches every wheel event of the application and passes on those aimed at the hooked window.
class WheelFilter : public QObject {
public:
    QPointer<QWidget> window;
    Mouse_Wheel_Handler handler;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || !window || !handler)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget == nullptr || widget->window() != window.data())
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A wheel turn a widget ignores travels on to its parents: report it only once.
        const Turn turn{wheel->timestamp(), wheel->globalPosition().toPoint(), wheel->angleDelta()};
        const bool passedOn = m_lastWidget && widget->isAncestorOf(m_lastWidget) && turn == m_lastTurn;
        m_lastWidget = widget;
        m_lastTurn = turn;
        if (!passedOn)
            handler(keysOf(wheel), turn.delta.y(), turn.global.x(), turn.global.y());
        return false; // the window's widgets still get the event
    }

private:
    static int32_t keysOf(const QWheelEvent *wheel)
    {
        int32_t keys = 0;
        if (wheel->buttons() & Qt::LeftButton)
            keys |= 0x0001; // MK_LBUTTON
        if (wheel->buttons() & Qt::RightButton)
            keys |= 0x0002; // MK_RBUTTON
        if (wheel->modifiers() & Qt::ShiftModifier)
            keys |= 0x0004; // MK_SHIFT
        if (wheel->modifiers() & Qt::ControlModifier)
            keys |= 0x0008; // MK_CONTROL
        if (wheel->buttons() & Qt::MiddleButton)
            keys |= 0x0010; // MK_MBUTTON
        return keys;
    }
    struct Turn {
        quint64 timestamp = 0;
        QPoint global;
        QPoint delta;
        bool operator==(const Turn &) const = default;
    };
    QPointer<QWidget> m_lastWidget;
    Turn m_lastTurn;
};

WheelFilter *&filter()
{
    static WheelFilter *f = nullptr;
    return f;
}

} // namespace

void Hook_Mouse_Wheel(QWidget *window, Mouse_Wheel_Handler handler)
{
    if (window == nullptr || qApp == nullptr)
        return;
    if (filter() == nullptr) {
        filter() = new WheelFilter();
        qApp->installEventFilter(filter());
    }
    filter()->window = window;
    filter()->handler = std::move(handler);
}

void Unhook_Mouse_Wheel()
{
    if (filter() == nullptr)
        return;
    filter()->window = nullptr;
    filter()->handler = nullptr;
}

QWidget *Hooked_Wheel_Window()
{
    return filter() ? filter()->window.data() : nullptr;
}
