#pragma once
// What the shell asks of the two marathon windows, loading them on first use.
class QString;
class QWidget;

namespace marathon_windows {

// Shows (modeless) or hides the heat window.
void setHeatWindowVisible(bool visible);
// Shows the set-time window owned by owner (may be nullptr), or hides it.
void setSetTimeVisible(bool visible, QWidget *owner);
// True while the set-time window is shown; never loads it.
bool setTimeVisible();
// The set-time window, loaded on first use, takes the heat picked in the heat window.
void showHeatInSetTime(const QString &heat, const QString &name, const QString &start);

} // namespace marathon_windows
