#pragma once
// The marathon heat registration window: the start list of marathon mode. One instance for the
// run: form<Form_Strivela_marathon>().
#include "common/window_registry.h"

#include <QMainWindow>

class Form_Strivela_marathon : public QMainWindow, public FormLifecycle {
public:
    Form_Strivela_marathon();

    // Runs the one-time initialisation when it has not run yet.
    void formLoad() override;

    bool Visible() const { return isVisible(); }
    void Set_Visible(bool visible);
    // Shows it modeless and brings it to the front.
    void Show();
};
