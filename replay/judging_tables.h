#pragma once
// The heat's lane results: one record per lane as the recording stores them, and the same
// records sorted into places. Both tables are program-wide and live for the whole run.
#include <QString>
#include <array>
#include <cstdint>

class cls_VideoFile_handler;

namespace judging {

// Result codes held in a record's time. Every code is larger than every real time, so a sort
// by time ranks them after the real times, in this order.
constexpr int32_t kDisqualified = 100000001;
constexpr int32_t kDidNotStart = 100000002;
constexpr int32_t kDidNotFinish = 100000003;
constexpr int32_t kNoResult = 999999999;
// Real finish times lie below this (negative times too: a picture before the start).
constexpr int32_t kRealTimeLimit = 10000000;

constexpr int kLaneCount = 16; // lanes 0 to 15
constexpr int kResultRows = 12;

inline bool isRealTime(int32_t time) { return time < kRealTimeLimit; }
inline bool isResultCode(int32_t time) { return time >= kDisqualified && time <= kDidNotFinish; }
// A time that holds something worth asking before it is overwritten.
inline bool holdsResult(int32_t time) { return time != 0 && time != kNoResult; }

// "DSQ", "DNS", "DNF" for the three codes; empty otherwise.
QString resultCodeShortText(int32_t time);
// "Disqualified", "Did not start", "Did not finish"; empty otherwise.
QString resultCodeLongText(int32_t time);

// The result of one lane in the heat.
struct LaneResult {
    int16_t lane = 0;
    int32_t time = 0;      // real time in ms from the heat start, or a result code
    int32_t clickTime = 0; // capture-clock tick when it was attached; orders equal times
    int32_t goalField = 0; // slider position of the finish picture; 0 for a code
    bool operator==(const LaneResult &) const = default;
};

// The table slot of a lane number: lanes 0 to 15 their own, lane 16 (the last of a heat
// numbered from 1) slot 0, which such a heat never uses. Throws KxvError 9 for any other.
int slotOfLane(int lane);

// Records indexed by heat (1 only) and lane (0 to 15). A bad index throws KxvError 9.
class LaneAllHeatsArray {
public:
    LaneResult &operator()(int heat, int lane);
    const LaneResult &operator()(int heat, int lane) const;

private:
    std::array<LaneResult, kLaneCount> m_heat1{};
};

// Records 1 to 16; after a sort into places record n is place n. A bad index throws KxvError 9.
class LaneActiveHeatArray {
public:
    LaneResult &operator[](int place);
    const LaneResult &operator[](int place) const;
    // Null outside 1..16.
    const LaneResult *find(int place) const;

private:
    std::array<LaneResult, kLaneCount> m_places{};
};

// The tables of the program's heat results model.
LaneAllHeatsArray &programRecords();
LaneActiveHeatArray &programPlaces();
inline LaneAllHeatsArray &lane_all_heats_array = programRecords();
inline LaneActiveHeatArray &lane_active_heat_array = programPlaces();

// Start lane 1 with 16 lanes: lane 16 is kept in slot 0. A damaged header keeps every lane in its own slot.
bool laneSixteenInSlotZero(cls_VideoFile_handler &file);
// The records of slots 0..15 from the header's stored values: a stored time of 0 reads as no result.
LaneResult recordOfStored(int slot, bool lane16InSlot0, const LaneResult &stored);

// Heat 1 of the recording's header into lane_all_heats_array: a stored time of 0 reads as no result.
// Slot 0 holds lane 16 in a 16-lane heat numbered from 1.
void Load_All_Heats_Array_from_File(cls_VideoFile_handler &file, int16_t heat = 1);
// Record n + 1 of the active table from lane n of heat 1.
void Copy_Active_Heat();
// Into places: lower time first, equal times by lower click time, records equal in both keep
// their order (a stable bubble sort, as the tables are tiny).
void Lane_Active_Heat_Array_Sort();
// By lane number, for the results window's lane order.
void Lane_Active_Heat_Array_Sort_on_lanes();
// Every time of the active table becomes "no result".
void Lane_all_Heats_Array_Initalize();

// The two sorts over any sixteen records (the tables' own sorts use these).
void sortIntoPlaces(std::array<LaneResult, kLaneCount> &records);
void sortOnLanes(std::array<LaneResult, kLaneCount> &records);
// Record n + 1 of places from slot n of heat 1 (Copy_Active_Heat over any two tables).
void copyIntoPlaces(const LaneAllHeatsArray &records, LaneActiveHeatArray &places);
// Sorts records 1..16 of any places table.
void sortTable(LaneActiveHeatArray &places, void (*sort)(std::array<LaneResult, kLaneCount> &));

} // namespace judging
