/*
 * Turns a frame rate, a clock time and the Alt key into label and menu state, which the caller
 * must then show, as no widget is touched here.
 */
#include "station/station_labels.h"

namespace station {

void showRunningFps(RunningFpsLabel &label, int16_t fps)
{
    if (fps <= 0)
        return;
    // The limit itself is still blue: 27 gives Blue, 28 gives Red.
    label.colour = fps > 27 ? FpsColour::Red : FpsColour::Blue;
    label.visible = true;
    label.text = QString::number(fps) + QStringLiteral(" f/s");
}

void clearRunningFps(RunningFpsLabel &label)
{
    label.text.clear();
    label.visible = false;
}

QString pcTimeText(const QDateTime &now)
{
    return now.time().toString(QStringLiteral("HH:mm"));
}

HiddenMenus HiddenMenus::atLoad(bool builtProgram)
{
    HiddenMenus m;
    m.debugVisible = !builtProgram;
    m.specialsVisible = !builtProgram;
    return m;
}

void HiddenMenus::formMenuOpened(bool altHeld)
{
    if (!altHeld)
        return;
    // Each flag is flipped on its own, not set to a common value. If debugMenuOpened has made them
    // differ, they still differ afterwards: shown and hidden become hidden and shown.
    debugVisible = !debugVisible;
    specialsVisible = !specialsVisible;
}

void HiddenMenus::debugMenuOpened(bool altHeld)
{
    if (altHeld)
        debugVisible = !debugVisible;
}

} // namespace station
