#pragma once
// The small check window: another running copy and the control box library are checked, then a
// start window is shown. Nothing in the program loads it.
#include "common/window_registry.h"

#include <QWidget>
#include <functional>

class Form_check_software : public QWidget, public FormLifecycle {
public:
    Form_check_software();

    void formLoad() override;
    bool formQueryUnload() override;
};
