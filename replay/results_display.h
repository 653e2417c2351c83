#pragma once
// What the judging shows in the results window. The replay window's hooks name the results window
// once it is loaded; until then results are kept in the tables only.
#include <QString>
#include <cstdint>
#include <vector>

namespace judging {

// One row as shown: place, lane, time text (plain time, or "DSQ"/"DNS"/"DNF"; empty for a
// value that is neither), difference to place 1 ("+" and the compact time; empty for a code).
struct ResultRow {
    QString rank;
    QString lane;
    QString time;
    QString delta;
    bool operator==(const ResultRow &) const = default;
};

// The rows from place 1 down to the last record with a result, at most twelve, and the heat label.
struct ResultRows {
    std::vector<ResultRow> rows;
    QString heatId;             // the heat label's caption (and tool tip)
    int16_t realTimesShown = 0; // rows showing a real time
};

// The program-wide heat start correction (ms), loaded from heat 1 of the recording with the results.
inline int32_t g_Heat_Correction_Mill = 0;

class ResultsDisplay {
public:
    virtual ~ResultsDisplay() = default;
    // Shows the heat start correction (g_Heat_Correction_Mill) and the corrected start time.
    virtual void Display_Compensate_Mill() = 0;
    // Empties the rank, lane, time and delta labels of every row (and the capture-time label).
    virtual void Clear_Results() = 0;
    // Fills rows 0.. and the heat label; rows beyond rows.size() stay as they are.
    virtual void showResults(const ResultRows &rows) = 0;
    // Empties the rows and the heat label (the replay window's own clearing).
    virtual void clearRowsAndHeatLabel() = 0;
};

} // namespace judging
