/*
 * Holds one shared set of hooks per window group and hands out references, so whoever registers a
 * hook and whoever calls it use the same object.
 */
#include "app/later_windows.h"

namespace later_windows {

namespace {
ReplayWindow s_replay;
CaptureStation s_station;
MarathonWindows s_marathon;
ProgramPlayer s_player;
} // namespace

ReplayWindow &replay() { return s_replay; }
CaptureStation &captureStation() { return s_station; }
MarathonWindows &marathon() { return s_marathon; }
ProgramPlayer &programPlayer() { return s_player; }

void clearAll()
{
    // Assigning an empty value keeps references obtained earlier valid; their hooks simply test as
    // unset.
    s_replay = {};
    s_station = {};
    s_marathon = {};
    s_player = {};
}

} // namespace later_windows
