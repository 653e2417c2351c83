#pragma once
// The station-wide texts the capture window refreshes every 3 seconds (PC clock, running frame
// rate, start-link status) and the visibility of its hidden menus, kept apart from the widgets.
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace station {

enum class FpsColour { Design, Blue, Red };

// `Label_running_FPS` inside the camera monitor: hidden until the camera reports a rate.
struct RunningFpsLabel {
    bool visible = false;
    QString text = QStringLiteral("50 f/s");
    FpsColour colour = FpsColour::Design;
};

// A rate above 0 shows the label with "<rate> f/s", blue, red above 27; 0 leaves it as it was.
void showRunningFps(RunningFpsLabel &label, int16_t fps);
// Stop Camera: the label emptied and hidden.
void clearRunningFps(RunningFpsLabel &label);

// `Label_PC_Time`: hours and minutes.
QString pcTimeText(const QDateTime &now);

struct StationLabels {
    QString pcTime = QStringLiteral("12:37");
    RunningFpsLabel runningFps;
    QString tcpStatus; // `Label_tcp_status`; changed only while the start link is switched on
};

// The "Debug" and "Specials" menus: hidden from the start in the built program, "Debug" shown in a
// development run; Alt held while opening "Form" switches both, while opening "Debug" that one alone.
struct HiddenMenus {
    bool debugVisible = false;
    bool specialsVisible = false;

    static HiddenMenus atLoad(bool builtProgram);
    void formMenuOpened(bool altHeld);
    void debugMenuOpened(bool altHeld);
};

} // namespace station
