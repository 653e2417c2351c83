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

    // Whether another copy of the program is running (the program's single-instance lock).
    static void setPreviousInstance(std::function<bool()> check);
    // The start window the checks lead to.
    static void setShowStartWindow(std::function<void()> show);
};
