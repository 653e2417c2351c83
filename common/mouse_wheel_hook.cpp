#include "common/mouse_wheel_hook.h"

#include <QApplication>
#include <QWheelEvent>

// The hook's module state: one hooked window at a time.
namespace Module1 {

// Watches every wheel event of the application and takes those aimed at the hooked window.
class WheelFilter : public QObject {
public:
    QPointer<QWidget> window;
    Mouse_Wheel_Handler handler;

    bool eventFilter(QObject *watched, QEvent *event) override { return Wheel_Window_Proc(watched, event); }

    // A wheel event aimed at the hooked window goes to its handler; every other event goes on unchanged.
    bool Wheel_Window_Proc(QObject *watched, QEvent *event)
    {
        if (event->type() != QEvent::Wheel || !window || !handler)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget == nullptr || widget->window() != window.data())
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        const int32_t MouseKeys = keysOf(wheel);
        const int32_t Rotation = wheel->angleDelta().y();
        const int32_t Xpos = wheel->globalPosition().toPoint().x();
        const int32_t Ypos = wheel->globalPosition().toPoint().y();
        handler(MouseKeys, Rotation, Xpos, Ypos);
        return true; // handled here: neither the widget nor its parents turn it again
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
};

WheelFilter *&filter()
{
    static WheelFilter *f = nullptr;
    return f;
}

} // namespace Module1

using Module1::filter;
using Module1::WheelFilter;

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
