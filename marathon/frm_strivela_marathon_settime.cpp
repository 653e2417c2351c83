#include "marathon/frm_strivela_marathon_settime.h"

#include "common/window_helpers.h"

#include <QEvent>

namespace {
// A fixed tool window: no minimise, maximise or taskbar button.
constexpr Qt::WindowFlags kSetTimeFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
} // namespace

Frm_Strivela_Marathon_settime::Frm_Strivela_Marathon_settime() : QWidget(nullptr, kSetTimeFlags)
{
    setObjectName(QStringLiteral("Frm_Strivela_Marathon_settime"));
    setWindowTitle(QStringLiteral("Strivela Marathon Set Time"));
}

void Frm_Strivela_Marathon_settime::formLoad()
{
    // The operator never closes it: it unloads with the program.
    Remove_Close_Menu(this);
}

void Frm_Strivela_Marathon_settime::Set_Visible(bool visible)
{
    if (visible) {
        show();
        raise();
    } else {
        hide();
    }
}

void Frm_Strivela_Marathon_settime::Show(QWidget *owner)
{
    setOwner(owner ? owner->window() : nullptr);
    show();
    raise();
    activateWindow();
}

void Frm_Strivela_Marathon_settime::setOwner(QWidget *owner)
{
    if (owner == this)
        owner = nullptr;
    if (owner == parentWidget())
        return;
    if (QWidget *old = parentWidget())
        old->removeEventFilter(this);
    setParent(owner, windowFlags()); // stays a tool window; hides it until shown again
    if (owner)
        owner->installEventFilter(this);
}

bool Frm_Strivela_Marathon_settime::eventFilter(QObject *watched, QEvent *event)
{
    // An owner that unloads would take this window with it, skipping its unload step: leave it
    // first, hidden.
    if (event->type() == QEvent::DeferredDelete && watched == parentWidget())
        setOwner(nullptr);
    return QWidget::eventFilter(watched, event);
}
