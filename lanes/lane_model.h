#pragma once
#include "lanes/goal_line.h"
#include "lanes/lane_collection.h"
#include "lanes/top_delimiter.h"

#include <QString>
#include <cstdint>

// The display options of the live preview, kept in the settings file.
struct PreviewOptions {
    bool showLanes = false;    // ShowLanes
    bool flipLanes = false;    // FlipLanes
    bool showGoalline = false; // ShowGoalline
    bool rotate = false;       // Rotate (stored and saved only)
    bool laneZero = false;     // Lane_Zero: lanes numbered from 0
    bool operator==(const PreviewOptions &) const = default;
};

// Where the lanes, the goal line and the top delimiter lie on the picture,
// with the results of the last hit tests. One program-wide instance
// (laneModel()); tests make their own.
//
// Every load and save takes the settings file's path (g_INI_Path); the goal
// line's key depends on the operating mode (g_Marathon_Mode).
class LaneModel {
public:
    // Display mode in which the live preview shows the camera picture: the
    // goal line drawn and its handles are then the settings goal line.
    static constexpr int Display_Mode_Camera = 1;

    Lane_collection lanes;
    int16_t settingsLaneCount = 0; // Lane_num
    int16_t lanesInUse = 0;        // markers 1..lanesInUse are drawn
    GoalLine settingsGoalLine;
    GoalLine recordingGoalLine;
    TopDelimiter topDelimiter;
    PreviewOptions options;
    bool optionsLoading = false; // true only while Load_options runs
    // Whether the settings file was ever read into the model: from then on the model, with the
    // live preview's unsaved moves, is what new recordings take.
    bool settingsLoaded = false; // by Load_Lane_Settings
    bool optionsLoaded = false;  // by Load_options
    // The display mode itself is program-wide (globals::g_Display_Mode): 1 while the live preview
    // shows, 10 once the replay window has opened a recording, 0 otherwise.

    // Hit-test results.
    int16_t currentLane = -1;     // lane number of the marker hit, -1 for none
    int16_t currentLaneIndex = 0; // its collection index; kept when nothing is hit
    int16_t selectedHandle = 0;   // 0 none, 1 or 2: end point of the settings goal line

    // Load_Lanes, Load_Goalline, Load_Top_Delimiter.
    void Load_Lane_Settings(const QString &iniPath, bool marathonMode);
    // Always 16 markers, numbered 0..15; a bad group stands at (20, 30) and is logged.
    void Load_Lanes(const QString &iniPath);
    // The line is replaced only by a whole valid text; else kept and logged.
    void Load_Goalline(const QString &iniPath, bool marathonMode);
    // A bad text keeps the old delimiter and is logged.
    void Load_Top_Delimiter(const QString &iniPath);
    void Load_options(const QString &iniPath);

    // Writers of the same keys (the live preview's saving).
    void Save_Lanes(const QString &iniPath) const;
    void Save_GoalLine(const QString &iniPath, bool marathonMode) const;
    void Save_Options(const QString &iniPath) const;
    void Save_Lane_Num(const QString &iniPath) const;
    void Save_Lane_Zero(const QString &iniPath) const;
    // Writes the chosen point unrounded and loads it back.
    void Save_Top_Delimiter(const QString &iniPath, float x, float y);

    // Sets currentLane (and currentLaneIndex when a marker is hit). Every
    // marker is tested, drawn or not; the first in collection order wins.
    void Check_within_lanes(float x, float y);
    // Sets selectedHandle from the settings goal line.
    void Check_Within_Selection_Boxes(float x, float y);
    // What the mouse-up steps do: current lane -1, no handle.
    void Reset_Hits();
};

// The program-wide lane and goal-line model.
LaneModel &laneModel();
