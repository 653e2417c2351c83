/*
 * Keeps lane results in two tables and moves records between them. Records are loaded by slot into
 * the all-heats table, copied unsorted into the active table, and sorted there into places or by
 * lane; a sort without a fresh copy works on what the active table already holds. Slots count from
 * 0 and places from 1, and slot 0 can stand for lane 16. The program-wide functions wrap the same
 * helpers in an error trap, while the helpers themselves throw on a bad subscript.
 */
#include "replay/judging_tables.h"

#include "common/error_trap.h"

#include "common/kxv_error.h"
#include "videofile/cls_videofile_handler.h"

namespace judging {

namespace {
[[noreturn]] void subscriptError()
{
    throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

// Passes repeat until one makes no exchange. The order given must be strict: if it were true for
// equal records, they would be swapped for ever. Being strict, it also leaves equal records in
// their existing order.
template <class Before> void bubbleSort(std::array<LaneResult, kLaneCount> &records, Before before)
{
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int i = 0; i + 1 < kLaneCount; ++i) {
            if (before(records[size_t(i) + 1], records[size_t(i)])) {
                std::swap(records[size_t(i)], records[size_t(i) + 1]);
                exchanged = true;
            }
        }
    }
}
} // namespace

// Times and kNoResult give an empty text, so the caller must format a real time itself.
QString resultCodeShortText(int32_t time)
{
    switch (time) {
    case kDisqualified: return QStringLiteral("DSQ");
    case kDidNotStart: return QStringLiteral("DNS");
    case kDidNotFinish: return QStringLiteral("DNF");
    default: return {};
    }
}

QString resultCodeLongText(int32_t time)
{
    switch (time) {
    case kDisqualified: return QStringLiteral("Disqualified");
    case kDidNotStart: return QStringLiteral("Did not start");
    case kDidNotFinish: return QStringLiteral("Did not finish");
    default: return {};
    }
}

// The table has slots 0 to 15, so lane 16 shares slot 0 with lane 0; lanes 1 to 15 keep their own
// number. Anything else throws.
int slotOfLane(int lane)
{
    if (lane == kLaneCount)
        return 0;
    if (lane < 0 || lane > kLaneCount)
        subscriptError();
    return lane;
}

LaneResult &LaneAllHeatsArray::operator()(int heat, int lane)
{
    if (heat != 1 || lane < 0 || lane >= kLaneCount)
        subscriptError();
    return m_heat1[size_t(lane)];
}

const LaneResult &LaneAllHeatsArray::operator()(int heat, int lane) const
{
    // Shares the range check with the writable version; nothing is written through the cast.
    return const_cast<LaneAllHeatsArray &>(*this)(heat, lane);
}

LaneResult &LaneActiveHeatArray::operator[](int place)
{
    if (place < 1 || place > kLaneCount)
        subscriptError();
    return m_places[size_t(place) - 1];
}

const LaneResult &LaneActiveHeatArray::operator[](int place) const
{
    return const_cast<LaneActiveHeatArray &>(*this)[place];
}

// For callers that may ask for a place outside the table: they get null where operator[] throws.
const LaneResult *LaneActiveHeatArray::find(int place) const
{
    return place < 1 || place > kLaneCount ? nullptr : &m_places[size_t(place) - 1];
}

// Lower times come first and the earlier click decides a tie. buildResultRows stops at the first
// kNoResult, so it relies on this order having put the empty lanes last.
void sortIntoPlaces(std::array<LaneResult, kLaneCount> &records)
{
    // Click times come from a millisecond clock that wraps: compare their difference.
    bubbleSort(records, [](const LaneResult &a, const LaneResult &b) {
        // Unsigned subtraction wraps cleanly: clicks at -16 and 16 differ by -32, so the first is
        // earlier although the counter passed zero. This holds for clicks less than 2^31 ms apart,
        // about 24 days.
        return a.time < b.time
               || (a.time == b.time && int32_t(uint32_t(a.clickTime) - uint32_t(b.clickTime)) < 0);
    });
}

void sortOnLanes(std::array<LaneResult, kLaneCount> &records)
{
    bubbleSort(records, [](const LaneResult &a, const LaneResult &b) { return a.lane < b.lane; });
}

// Slot 0 is lane 16 only when numbering starts at 1 and the recording has at least sixteen lanes;
// otherwise it stays lane 0.
bool laneSixteenInSlotZero(cls_VideoFile_handler &file)
{
    try {
        return file.Start_lane() == 1 && file.Lane_count() >= kLaneCount;
    } catch (const KxvError &e) {
        Drop_Error(e, "a damaged lane count or start lane: lanes keep their own slots");
        return false;
    }
}

// A stored time of 0 means no result and becomes kNoResult, which keeps an empty lane from sorting
// as the fastest. Slot 0 with time 0 and the flag set becomes lane 16 without a result.
LaneResult recordOfStored(int slot, bool lane16InSlot0, const LaneResult &stored)
{
    LaneResult r = stored;
    r.lane = slot == 0 && lane16InSlot0 ? int16_t(kLaneCount) : int16_t(slot);
    r.time = stored.time == 0 ? kNoResult : stored.time;
    return r;
}

void Load_All_Heats_Array_from_File(cls_VideoFile_handler &file, int16_t heat)
{
    Run_Trapped("Load_All_Heats_Array_from_File of Form Frm_kanot_2", [&] {
        const bool lane16InSlot0 = laneSixteenInSlotZero(file);
        for (int16_t lane = 0; lane < kLaneCount; ++lane) {
            LaneResult stored;
            stored.time = file.Heat_time(heat, lane);
            stored.clickTime = file.Heat_Clicktime(heat, lane);
            stored.goalField = file.Heat_Goalfield(heat, lane);
            // Written slot by slot, so if a read throws, the slots before it already hold the new
            // values.
            lane_all_heats_array(heat, lane) = recordOfStored(lane, lane16InSlot0, stored);
        }
    });
}

// Slot 0 goes to place 1 and slot 15 to place 16. These are not real places until a sort has run.
void copyIntoPlaces(const LaneAllHeatsArray &records, LaneActiveHeatArray &places)
{
    for (int lane = 0; lane < kLaneCount; ++lane)
        places[lane + 1] = records(1, lane);
}

void Copy_Active_Heat()
{
    Run_Trapped("copy_active_heat of Form Frm_kanot_2",
                [] { copyIntoPlaces(lane_all_heats_array, lane_active_heat_array); });
}

// The sort functions work on a plain array counted from 0, so the places are copied out, sorted
// and written back.
void sortTable(LaneActiveHeatArray &places, void (*sort)(std::array<LaneResult, kLaneCount> &))
{
    std::array<LaneResult, kLaneCount> records;
    for (int i = 0; i < kLaneCount; ++i)
        records[size_t(i)] = places[i + 1];
    sort(records);
    for (int i = 0; i < kLaneCount; ++i)
        places[i + 1] = records[size_t(i)];
}

void Lane_Active_Heat_Array_Sort()
{
    Run_Trapped("lane_active_heat_array_Sort of Form Frm_kanot_2",
                [] { sortTable(lane_active_heat_array, sortIntoPlaces); });
}

void Lane_Active_Heat_Array_Sort_on_lanes()
{
    Run_Trapped("lane_active_heat_array_Sort of Form Frm_kanot_2",
                [] { sortTable(lane_active_heat_array, sortOnLanes); });
}

// Sets only the times in the active table; lane, click time and goal field keep their values, and
// the all-heats table is not touched.
void Lane_all_Heats_Array_Initalize()
{
    Run_Trapped("lane_all_heats_array_initalize of Form Frm_kanot_2", [] {
        for (int place = 1; place <= kLaneCount; ++place)
            lane_active_heat_array[place].time = kNoResult;
    });
}

} // namespace judging
