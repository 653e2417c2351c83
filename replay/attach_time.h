#pragma once
// The heat's judging: the judge's checks and questions around an attach, the heat's results
// model taking the values, and the results window and markers showing the model; the header
// edits of the judging menus. Plain C++: the replay window joins through JudgingWindowOps.
#include "replay/elapsed_time.h"
#include "replay/heat_results_model.h"
#include "replay/judging_tables.h"
#include "replay/results_display.h"

#include <QString>
#include <cstdint>
#include <functional>

class Lane_collection;
class cls_VideoFile_handler;

namespace judging {

// What the judging asks of the replay window; an empty entry does nothing.
struct JudgingWindowOps {
    std::function<int32_t()> displayedField;                         // slider position of the picture shown
    std::function<void()> newGraphics;                               // redraw the overlay
    std::function<void()> showDisplayedField;                        // focus to the slider, Slider_play_Scroll
    std::function<void(const QString &, const QString &)> showTimes; // elapsed and delta captions
    std::function<bool()> marathonRecording;                         // the open recording is a marathon one
    std::function<void()> beep;
    std::function<ResultsDisplay *()> resultsDisplay;                // the results window; nullptr while not loaded
};

enum class AttachOutcome {
    Attached,
    NoRecording,
    NoHeader,
    UnreadFrame,
    NoFieldTime,
    NoSuchLane,
    ReadOnly,
    Cancelled,
    Failed
};

class Judging {
public:
    Judging(cls_VideoFile_handler &file, Lane_collection &lanes, HeatResultsModel &results = heatResults())
        : m_file(file), m_lanes(lanes), m_results(results)
    {
    }

    JudgingWindowOps ops;
    ElapsedTimeState &elapsed() { return m_elapsed; }
    cls_VideoFile_handler &file() { return m_file; }
    Lane_collection &lanes() { return m_lanes; }
    HeatResultsModel &results() { return m_results; }

    // Attaches the displayed field's elapsed time (10 ms more with plus) or a code
    // (100000001 or more) to the lane and stores the heat in the recording.
    AttachOutcome Attach_Time(int16_t lane, int32_t code, bool plus);

    // Loads heat 1 from the recording into the model, then shows it.
    void Complete_Result_Array();
    void Fill_Results();
    void Clear_Results();
    // Clears every result of the heat, stores the cleared heat, rebuilds the display.
    void Clear_All_Results();
    // The elapsed and delta captions of the displayed picture (errors reported, captions kept).
    void Update_Frame_Time();
    // The displayed elapsed time becomes the delta reference (when a recording is open).
    void Lbl_delta_time_Click();

    int16_t realTimesShown() const { return m_realTimesShown; }
    const ResultRows &lastRows() const { return m_lastRows; }

    // F1 + click: the recording's top delimiter becomes the row, stored as a whole number.
    bool Set_Top_Delimiter(double overlayY);
    // The header edits of the "Specials" and "Debug" menus; each refuses without a recording.
    void item_heat_start();
    void itemLocalheatstart();
    void item_set_heat_id();
    void item_set_event();      // "Set event"
    void item_set_event_name(); // "Set event name": the same with its own prompt
    void item_update_event();
    void item_set_lanenums();

private:
    ResultsDisplay *display() const;
    bool refuseWithoutRecording();
    // Header edits need a recording that carries a header (DV, SDV and plain AVI carry none).
    bool refuseWithoutHeader();
    // The model's correction, places and rows into the results window, markers and overlay.
    void showResults();
    void setEventAsked(const QString &prompt, const char *location);

    cls_VideoFile_handler &m_file;
    Lane_collection &m_lanes;
    HeatResultsModel &m_results;
    ElapsedTimeState m_elapsed;
    int16_t m_realTimesShown = 0;
    ResultRows m_lastRows;
};

// The program-wide judging, over the replay video file object and the lane model's markers.
Judging &judge();

// A recording without a header (plain DV, SDV, DV in AVI without its chunk) holds no results,
// start or settings to change: a command that would write one says so (kNoHeader) and stops.
// True when refused; a recording that is not open is for the caller to refuse.
bool refuseHeaderless(cls_VideoFile_handler &file);

// Texts of the operator's messages.
inline const QString kNoFileOpen = QStringLiteral("No file open!");
inline const QString kNoHeader = QStringLiteral("This recording has no header!");
inline const QString kUnreadFrame = QStringLiteral("This frame could not be read: no time attached!");
inline const QString kNoFieldTime = QStringLiteral("The time of this field could not be calculated: no time attached!");
inline const QString kNoLaneZero = QStringLiteral("This heat has no lane 0: no time attached!");
inline const QString kLaneCountRange = QStringLiteral("Lane numbers must be a whole number from 0 to 16!");

} // namespace judging
