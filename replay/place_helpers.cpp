/*
 * Answers small questions about the heat's results and moves them between the tables, the lane
 * markers and the recording's header. Look-ups by lane or place read the sorted places table,
 * while clearing and saving work on the per-lane records, so a change to one table shows in the
 * other only after a new copy and sort. Bodies that may throw run through trapped, with the result
 * declared outside the lambda so that a failure still returns its empty start value.
 */
#include "replay/place_helpers.h"

#include "common/error_trap.h"
#include "common/file_name_helpers.h"
#include "common/time_text.h"
#include "replay/judging_tables.h"
#include "lanes/lane_collection.h"
#include "videofile/cls_videofile_handler.h"

namespace judging {

namespace {
const QString kModule = QStringLiteral(" of Module Module_Strivela");

template <class F> bool trapped(const char *procedure, F &&body)
{
    return Run_Trapped(QString::fromLatin1(procedure) + kModule, std::forward<F>(body));
}
} // namespace

// The day is cut off first, then each unit takes the rest of the next larger one: 3723450 ms gives
// h 1, m 2, s 3 and t 45.
int16_t Time_Component(const QString &unit, int32_t ms)
{
    const int32_t r = ms % 86400000; // keeps the sign of ms
    if (unit == QLatin1String("h"))
        return int16_t(r / 3600000);
    if (unit == QLatin1String("m"))
        return int16_t((r % 3600000) / 60000);
    if (unit == QLatin1String("s"))
        return int16_t((r % 60000) / 1000);
    if (unit == QLatin1String("t")) {
        // Plain division would round negative values up towards zero: -5 gives -1 here instead of
        // 0, and -10 gives exactly -1.
        const int32_t thousandths = r % 1000;
        // Rounded down, also for negative values.
        return int16_t(thousandths >= 0 ? thousandths / 10 : -((-thousandths + 9) / 10));
    }
    return 0;
}

QString Heat_number_from_Filename(const QString &path)
{
    QString heat;
    trapped("Heat_number_from_Filename", [&] {
        // Only the file's own name: a folder called "Heat1_x" must not lend the heat number.
        const QString name = ParsePath(path, kPathPartFileName);
        qsizetype p = name.lastIndexOf(QLatin1String("Heat"));
        if (p < 0)
            p = name.lastIndexOf(QLatin1String("heat"));
        if (p < 0)
            return;
        const qsizetype q = name.indexOf(QLatin1Char('_'), p);
        if (q < 0)
            return;
        // The 4 is the length of "Heat": in "Heat12_final.kx3" p is 0 and q is 6, so two
        // characters from index 4 give "12".
        heat = name.mid(p + 4, q - p - 4);
    });
    return heat;
}

int16_t Lane_To_Place(int16_t lane)
{
    int16_t found = 0;
    trapped("Lane_To_Place", [&] {
        for (int place = 1; place <= kLaneCount; ++place) {
            const LaneResult &r = lane_active_heat_array[place];
            if (r.lane == lane) {
                // The one comparison covers the three codes and kNoResult, as all of them are at
                // or above kDisqualified. The search ends at the first match either way.
                found = r.time >= kDisqualified ? int16_t(0) : int16_t(place);
                return;
            }
        }
    });
    return found;
}

int32_t Go_to_Goal_field(int place)
{
    int32_t field = 0;
    trapped("Go_to_Goal_field", [&] {
        const LaneResult *r = lane_active_heat_array.find(place);
        field = r ? r->goalField : 0;
    });
    return field;
}

int16_t Find_Place(int16_t lane, int markerCount)
{
    // The upper bound is capped because the table throws for a place above 16. The time is not
    // looked at, so a disqualified lane still gets its record number, unlike in Lane_To_Place.
    for (int place = 1; place <= std::min(markerCount, kLaneCount); ++place)
        if (lane_active_heat_array[place].lane == lane)
            return int16_t(place);
    return 0;
}

void Clear_Lane_Objects(Lane_collection &lanes)
{
    trapped("Clear_Lane_Objects", [&] {
        for (int k = 1; k <= lanes.Count(); ++k)
            lanes.Item(k).time(0);
    });
}

// The lane numbers in the records stay as they are, and the sorted places table is not touched.
void Clear_Result_Table(Lane_collection &lanes)
{
    Clear_Lane_Objects(lanes);
    for (int lane = 0; lane < kLaneCount; ++lane) {
        LaneResult &r = lane_all_heats_array(1, lane);
        r.time = 0;
        r.clickTime = 0;
        r.goalField = 0;
    }
}

bool Update_File_from_Array(cls_VideoFile_handler &file)
{
    if (!file.File_open())
        return false;
    return trapped("Update_File_from_Array", [&] {
        // All 16 slots go into the header before the single write, so an exception on the way
        // leaves the file unwritten.
        for (int16_t lane = 0; lane < kLaneCount; ++lane) {
            const LaneResult &r = lane_all_heats_array(1, lane);
            file.setHeat_result(1, lane, r.time);
            file.setHeat_Clicktime(1, lane, r.clickTime);
            file.setHeat_Goalfield(1, lane, r.goalField);
        }
        file.Write_XML_Header();
    });
}

LaneResultText laneResultText(int32_t time, int16_t place)
{
    if (time < kDisqualified)
        return {QStringLiteral("Place: ") + QString::number(place) + QStringLiteral(" Time : ") +
                    Display_Mill_Time(time, false),
                false};
    switch (time) {
    case kDisqualified:
        return {QStringLiteral("Disqualified"), true};
    case kDidNotStart:
        return {QStringLiteral("Did not start"), true};
    case kDidNotFinish:
        return {QStringLiteral("Did not finish"), true};
    default:
        // kNoResult ends here: no text, but still marked red.
        return {QString(), true};
    }
}

} // namespace judging
