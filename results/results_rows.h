#pragma once
// The texts of the results window's twelve rows, and the export data taken from them. The rows
// are the one source of the result texts that are printed and exported, so an export carries
// exactly what is shown (corrected times included).
#include <QString>
#include <array>

#include "replay/results_display.h"
#include "results/heat_export_data.h"

class cls_VideoFile_handler;

namespace results {

constexpr int kResultRows = 12;
using ShownRows = std::array<ShownResultRow, kResultRows>;

// Writes the judging's rows from row 0 on; rows it does not reach stay as they were, and a
// thirteenth row and beyond are not shown.
void writeRows(ShownRows &shown, const judging::ResultRows &rows);

// Every row empty.
void clearRows(ShownRows &shown);

// What an export takes: the rows in use, the heat label and the recording's values.
HeatExportData heatExportData(const ShownRows &shown, const QString &heatLabel, cls_VideoFile_handler &file);

} // namespace results
