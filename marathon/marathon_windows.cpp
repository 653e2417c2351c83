/*
 * Passes the shell's calls on to the two marathon windows. Calls that change a window fetch it
 * through form, which loads it if needed, while the visibility query uses ifLoaded and so creates
 * nothing.
 */
#include "marathon/marathon_windows.h"

#include "marathon/form_strivela_marathon.h"
#include "marathon/frm_strivela_marathon_settime.h"

namespace marathon_windows {

void setHeatWindowVisible(bool visible) { form<Form_Strivela_marathon>().Set_Visible(visible); }

void setSetTimeVisible(bool visible, QWidget *owner)
{
    auto &window = form<Frm_Strivela_Marathon_settime>();
    if (visible)
        window.Show(owner);
    else
        window.Set_Visible(false);
}

bool setTimeVisible()
{
    const auto *window = WindowRegistry::instance().ifLoaded<Frm_Strivela_Marathon_settime>();
    // A window that was not loaded yet counts as hidden.
    return window != nullptr && window->Visible();
}

void showHeatInSetTime(const QString &heat, const QString &name, const QString &start)
{
    form<Frm_Strivela_Marathon_settime>().setHeat(heat, name, start);
}

} // namespace marathon_windows
