#pragma once
// The marathon set-time window: a small tool window kept above the window that shows it. One
// instance for the run: form<Frm_Strivela_Marathon_settime>().
#include "common/window_registry.h"

#include <QPointer>
#include <QWidget>

class Frm_Strivela_Marathon_settime : public QWidget, public FormLifecycle {
public:
    Frm_Strivela_Marathon_settime();

    void formLoad() override;

    bool Visible() const { return isVisible(); }
    void Set_Visible(bool visible);
    // Shows it modeless, owned by owner's window so that it stays above it; nullptr: no owner.
    void Show(QWidget *owner);
    // The window it is owned by; nullptr when none.
    QWidget *owner() const { return parentWidget(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOwner(QWidget *owner);
};
