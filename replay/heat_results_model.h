#pragma once
// The heat's results as one model: the lane records as the recording stores them, the same
// records sorted into places, the heat's start correction and ID. Judging hands it values; a
// change goes into the recording's header once, with only the lane values that differ from
// what the header holds, and the rows to show come from the model, never from the header again.
#include "replay/judging_tables.h"
#include "replay/results_display.h"

#include <QString>
#include <array>
#include <cstdint>

class cls_VideoFile_handler;

namespace judging {

// Sixteen records in place order into the rows the results window shows.
ResultRows buildResultRows(const LaneActiveHeatArray &active, int32_t startCorrection, const QString &heatId);

// One result as the judge gave it.
struct Attachment {
    int16_t lane = 0;
    int32_t field = 0;       // slider position of the finish picture
    int32_t elapsedTime = 0; // ms from the heat start, the 10 ms of "+ 1/100" included
    int32_t code = 0;        // 0 for a time, else a result code or kNoResult
    int32_t clickTime = 0;   // capture-clock tick of the attach
};

class HeatResultsModel {
public:
    // Heat 1 of the recording: records, places, start correction and heat ID.
    void load(cls_VideoFile_handler &file);

    // The record an attach makes: a code replaces the time and leaves no goal field.
    static LaneResult recordOf(const Attachment &a);
    // The lane's record (its slot by slotOfLane; KxvError 9 for a lane outside the table) takes
    // the attach, the changed values go into the header, and the places are sorted again.
    void attach(cls_VideoFile_handler &file, const Attachment &a);
    // Every record empty; with a recording open the emptied heat is stored. Places sorted again.
    void clear(cls_VideoFile_handler &file);

    // Rows 1 to 12 of the places, with the heat's correction and ID.
    ResultRows rows() const;

    LaneAllHeatsArray &records() { return m_records; }
    LaneActiveHeatArray &places() { return m_places; }
    const LaneAllHeatsArray &records() const { return m_records; }
    const LaneActiveHeatArray &places() const { return m_places; }

    int32_t startCorrection() const { return m_startCorrection; }
    void setStartCorrection(int32_t ms) { m_startCorrection = ms; }
    const QString &heatId() const { return m_heatId; }
    void setHeatId(const QString &id) { m_heatId = id; }

private:
    // Writes the slots whose wanted values differ from what the header holds, then the header once.
    void store(cls_VideoFile_handler &file, const std::array<LaneResult, kLaneCount> &wanted);
    void sortPlaces();

    LaneAllHeatsArray m_records;
    LaneActiveHeatArray m_places;
    std::array<LaneResult, kLaneCount> m_stored{}; // per slot: time, click time, goal field in the header
    bool m_storedInOwnForm = false;                // every value was written by this model since the load
    int32_t m_startCorrection = 0;
    QString m_heatId;
};

// The program's one model; the program-wide tables are its tables.
HeatResultsModel &heatResults();

} // namespace judging
