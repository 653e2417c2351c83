#pragma once
// What the shell asks of the two marathon windows, loading them on first use.
class QWidget;

namespace marathon_windows {

// Shows (modeless) or hides the heat window.
void setHeatWindowVisible(bool visible);
// Shows the set-time window owned by owner (may be nullptr), or hides it.
void setSetTimeVisible(bool visible, QWidget *owner);
// True while the set-time window is shown; never loads it.
bool setTimeVisible();

} // namespace marathon_windows
