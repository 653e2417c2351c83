/*
 * Fills and empties the array of shown rows and gathers it, with the recording's header values,
 * into the data for an export. The result texts are taken from the array rather than from the
 * judging, so writeRows must have run before heatExportData.
 */
#include "results/results_rows.h"

#include "videofile/cls_videofile_handler.h"

namespace results {

void writeRows(ShownRows &shown, const judging::ResultRows &rows)
{
    // Three rows written after five leave rows 3 and 4 of the earlier result standing, unless
    // clearRows ran between.
    const size_t count = std::min(rows.rows.size(), shown.size());
    for (size_t i = 0; i < count; ++i) {
        const judging::ResultRow &row = rows.rows[i];
        shown[i] = ShownResultRow{row.rank, row.lane, row.time, row.delta};
    }
}

void clearRows(ShownRows &shown) { shown.fill(ShownResultRow{}); }

HeatExportData heatExportData(const ShownRows &shown, const QString &heatLabel, cls_VideoFile_handler &file)
{
    HeatExportData data;
    data.heatId = heatLabel;
    data.rows = rowsInUse(std::vector<ShownResultRow>(shown.begin(), shown.end()));
    // A recording without a header holds none of the heat's values.
    if (!file.File_open() || !file.Has_XML_header())
        return data;
    data.eventName = file.Event_name();
    data.heatComment = file.Heat_comment(1);
    data.recordingPath = file.File_name();
    data.creationDate = file.Creation_date();
    data.startLocalMs = file.Start_local_Mill_Time(1);
    data.lastCaptureTime = file.Last_Capture_time();
    data.captureComputer = file.Computer_name();
    return data;
}

} // namespace results
