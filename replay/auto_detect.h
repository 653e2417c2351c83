#pragma once
// Automatic boat detection: along the goal line of the displayed field, lane band by lane band,
// rows whose colour passes the trigger levels are counted; a band with 3 or more is hit.
// Plain C++: the replay window and the settings window join through AutoDetectOps.
#include "replay/class_line.h"
#include "lanes/goal_line.h"
#include "replay/hsl_colour.h"
#include "videofile/shown_picture.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class LaneModel;

// One lane's band of picture rows and the counts of the last test.
struct Auto_Lane {
    int32_t y_start = 0;
    int32_t y_end = 0;
    int32_t left_hits = 0;
    int32_t right_hits = 0;
    int32_t trigger_hits = 0;
    bool hit = false;
};

// The goal line's colour statistics. The averages hold the sums while a calculation runs.
struct GoalHslStats {
    int32_t rows = 0; // 0: nothing scanned, no averages
    int32_t m_Goal_Avg_H = 0;
    int32_t m_Goal_Avg_S = 0;
    int32_t m_Goal_Avg_L = 0;
    int32_t m_Goal_Max_H = 0;
    int32_t m_Goal_Max_S = 0;
    int32_t m_Goal_Max_L = 0;
    int32_t m_Goal_Min_H = 999;
    int32_t m_Goal_Min_S = 999;
    int32_t m_Goal_Min_L = 999;

    // By index: 0 hue, 1 saturation, 2 lightness.
    int32_t avg(size_t k) const { return pick(k, m_Goal_Avg_H, m_Goal_Avg_S, m_Goal_Avg_L); }
    int32_t max(size_t k) const { return pick(k, m_Goal_Max_H, m_Goal_Max_S, m_Goal_Max_L); }
    int32_t min(size_t k) const { return pick(k, m_Goal_Min_H, m_Goal_Min_S, m_Goal_Min_L); }
    // Adds a row's H, S and L to the sums, maxima and minima.
    void addRow(const HslTriple &hsl);
    // The sums become averages (halves to even).
    void finish();

private:
    static int32_t pick(size_t k, int32_t h, int32_t s, int32_t l) { return k == 0 ? h : k == 1 ? s : l; }
};

// What the detection asks of the windows; an empty entry does nothing (or reads as false / 0).
struct AutoDetectOps {
    std::function<videofile::ShownPicture()> shownPicture; // the picture shown, field or frame
    std::function<std::optional<GoalLine>()> recordingGoalLine;
    std::function<TriggerLevels()> levels; // read afresh at every test
    std::function<bool()> setTimesOnHit;   // "Set times on auto hit"
    std::function<bool()> haltOnHit;       // "Halt on Autodetect hit"
    std::function<void(int16_t lane)> attachTime;
    std::function<void()> beepAndWait; // a beep, then 250 ms without events
    std::function<void(const std::vector<Auto_Lane> &)> showCounts;
    std::function<void(bool triggered)> showTrigger; // the trigger circle
    std::function<int32_t()> numFields;
    std::function<void(int32_t position)> showField; // slider to position, field displayed
    std::function<void()> letEventsThrough;
    std::function<bool()> stopRequested; // any key or mouse button held
    std::function<void()> redrawField;
    std::function<void(const GoalHslStats &)> showStats;
};

// Taken from the settings window at the start of each run.
inline bool g_Halt_On_Hit = false;

class AutoDetection {
public:
    explicit AutoDetection(LaneModel &model) : m_model(model) {}

    AutoDetectOps ops;
    Class_line Obj_Line;
    std::vector<Auto_Lane> m_Auto_Lanes; // band i at index i - 1
    int32_t m_Auto_Lane_Count = 0;
    bool m_Auto_Hit = false;
    bool m_Auto_Testing = false; // while set a hit attaches no time
    int32_t scanPosition = 0;    // kept between runs for "Continue Auto Detect"
    GoalHslStats goalStats;

    // Obj_Line from the open recording's goal line.
    void Initialize_Obj_Line();
    void Setup_Lanes_Auto_Detect();
    // No lanes prepared: the next test sets up the bands of the recording then open.
    void Forget_Lanes();
    void Test_Auto_Lanes(bool All_Lanes);
    void Auto_Detect(bool Continue);
    void Calculate_Goal_HSL();
    bool running() const { return m_running; }

private:
    bool triggers(uint32_t colour, const TriggerLevels &levels) const
    {
        return Trigger_Test(RGB_To_HSL(colour), levels).trig_Tot;
    }
    videofile::ShownPicture shownPicture() const { return ops.shownPicture ? ops.shownPicture() : videofile::ShownPicture(); }

    LaneModel &m_model;
    bool m_running = false;
};

// The program-wide detection over the program-wide lane model.
AutoDetection &autoDetection();
