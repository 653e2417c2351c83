#include "replay/heat_results_model.h"

#include "replay/older_recordings.h"

#include "common/error_trap.h"
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "videofile/cls_videofile_handler.h"

namespace judging {

namespace {
int32_t minus(int32_t a, int32_t b)
{
    const int64_t d = int64_t(a) - b;
    if (d < INT32_MIN || d > INT32_MAX)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    return int32_t(d);
}
} // namespace

ResultRows buildResultRows(const LaneActiveHeatArray &active, int32_t startCorrection, const QString &heatId)
{
    ResultRows out;
    out.heatId = heatId;
    // The window has twelve rows; later places stay in the tables only.
    for (int i = 1; i <= kLaneCount && int(out.rows.size()) < kResultRows; ++i) {
        const LaneResult &r = active[i];
        if (r.time >= kNoResult)
            break;
        ResultRow row;
        row.rank = QString::number(i);
        row.lane = QString::number(r.lane);
        if (isRealTime(r.time)) {
            row.time = Display_Mill_Time(minus(r.time, startCorrection), false);
            row.delta = QStringLiteral("+") + Display_Mill_Time(minus(r.time, active[1].time), true);
            ++out.realTimesShown;
        } else {
            row.time = resultCodeShortText(r.time);
        }
        out.rows.push_back(row);
    }
    return out;
}

void HeatResultsModel::load(cls_VideoFile_handler &file)
{
    // The older kinds of recording hold no heat results: their table is empty.
    const bool hasResults = !replay::isOlderRecording(file);
    const bool lane16InSlot0 = hasResults && laneSixteenInSlotZero(file);
    for (int16_t slot = 0; slot < kLaneCount; ++slot) {
        LaneResult stored;
        if (hasResults) {
            stored.time = file.Heat_time(1, slot);
            stored.clickTime = file.Heat_Clicktime(1, slot);
            stored.goalField = file.Heat_Goalfield(1, slot);
        }
        m_stored[size_t(slot)] = stored;
        m_records(1, slot) = recordOfStored(slot, lane16InSlot0, stored);
    }
    m_storedInOwnForm = false;
    copyIntoPlaces(m_records, m_places);
    m_startCorrection = hasResults ? file.Heat_Start_Correction(1) : 0;
    sortPlaces();
    // An older recording that carries the program's header has its heat too, as the replay window shows it.
    if (hasResults)
        m_heatId = file.Heat_ID(1);
    else
        m_heatId = file.Has_XML_header() ? Read_Or<QString>([&] { return file.Heat_ID(1); }, QString()) : QString();
}

LaneResult HeatResultsModel::recordOf(const Attachment &a)
{
    if (a.code >= kDisqualified)
        return {a.lane, a.code, a.clickTime, 0};
    return {a.lane, a.elapsedTime, a.clickTime, a.field};
}

void HeatResultsModel::attach(cls_VideoFile_handler &file, const Attachment &a)
{
    const int slot = slotOfLane(a.lane);
    m_records(1, slot) = recordOf(a);
    std::array<LaneResult, kLaneCount> wanted;
    for (int s = 0; s < kLaneCount; ++s)
        wanted[size_t(s)] = m_records(1, s);
    store(file, wanted);
    // The records read as the header now holds them: a time of 0 is no result, slot 0 may be lane 16.
    const bool lane16InSlot0 = laneSixteenInSlotZero(file);
    for (int s = 0; s < kLaneCount; ++s)
        m_records(1, s) = recordOfStored(s, lane16InSlot0, m_stored[size_t(s)]);
    copyIntoPlaces(m_records, m_places);
    sortPlaces();
}

void HeatResultsModel::clear(cls_VideoFile_handler &file)
{
    const std::array<LaneResult, kLaneCount> empty{};
    if (file.File_open())
        store(file, empty);
    m_stored = empty;
    const bool lane16InSlot0 = file.File_open() && laneSixteenInSlotZero(file);
    for (int s = 0; s < kLaneCount; ++s)
        m_records(1, s) = recordOfStored(s, lane16InSlot0, empty[size_t(s)]);
    copyIntoPlaces(m_records, m_places);
    sortPlaces();
}

void HeatResultsModel::store(cls_VideoFile_handler &file, const std::array<LaneResult, kLaneCount> &wanted)
{
    // A recording without a header has no place for results: what is stored stays as it was.
    if (!file.File_open() || !file.Has_XML_header())
        return;
    Run_Trapped(QStringLiteral("Update_File_from_Array of Module Module_Strivela"), [&] {
        // A new recording holds its values as "000": the first store writes them all in the
        // program's own form, so the header reads the same however the heat was judged.
        const bool all = !m_storedInOwnForm;
        for (int16_t slot = 0; slot < kLaneCount; ++slot) {
            const LaneResult &w = wanted[size_t(slot)];
            LaneResult &held = m_stored[size_t(slot)];
            if (all || w.time != held.time) {
                file.setHeat_result(1, slot, w.time);
                held.time = w.time;
            }
            if (all || w.clickTime != held.clickTime) {
                file.setHeat_Clicktime(1, slot, w.clickTime);
                held.clickTime = w.clickTime;
            }
            if (all || w.goalField != held.goalField) {
                file.setHeat_Goalfield(1, slot, w.goalField);
                held.goalField = w.goalField;
            }
        }
        m_storedInOwnForm = true;
        file.Write_XML_Header();
    });
}

void HeatResultsModel::sortPlaces() { sortTable(m_places, sortIntoPlaces); }

ResultRows HeatResultsModel::rows() const { return buildResultRows(m_places, m_startCorrection, m_heatId); }

HeatResultsModel &heatResults()
{
    static HeatResultsModel model;
    return model;
}

LaneAllHeatsArray &programRecords() { return heatResults().records(); }
LaneActiveHeatArray &programPlaces() { return heatResults().places(); }

} // namespace judging
