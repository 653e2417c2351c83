/*
 * Checks the small lookup and parsing helpers of the judging code against tables of inputs and
 * expected answers. The time and file name cases are plain calls. The place and clearing tests
 * first fill the global lane tables, because the helpers read those tables rather than take them
 * as arguments. The tables outlive a test, so a test sets the records it reads before it calls a
 * helper.
 */
#include "replay/judging_tables.h"
#include "lanes/lane_collection.h"
#include "replay/place_helpers.h"

#include <gtest/gtest.h>

using namespace judging;

TEST(PlaceHelpers, TimeComponent)
{
    const int32_t t = ((12 * 60 + 34) * 60 + 56) * 1000 + 789;
    // The "t" unit is hundredths, cut and not rounded: 789 ms gives 78 and 5 ms gives 0. Hours
    // wrap at a day, so 90000000 ms (25 h) gives 1. Units are case sensitive, and an unknown one
    // gives 0.
    const std::tuple<const char *, int32_t, int> cases[] = {
        {"h", t, 12}, {"m", t, 34}, {"s", t, 56}, {"t", t, 78}, {"h", 90000000, 1},
        {"t", 1005, 0}, {"x", t, 0}, {"H", t, 0},
    };
    for (auto [unit, ms, expected] : cases)
        EXPECT_EQ(Time_Component(QString::fromLatin1(unit), ms), expected) << unit << " " << ms;
}

TEST(PlaceHelpers, HeatNumberFromFileName)
{
    // The result is the text between the last "Heat" of the file name and the next underscore; if
    // either is missing it is empty.
    const std::pair<const char *, const char *> cases[] = {
        {"C:\\cap\\RegattaHeat12 2020_01_08 09_39_00.kx3", "12 2020"},
        {"Heat7_a.kx3", "7"},
        {"heatA_1", "A"},
        {"xHeat1_yHeat2_z", "2"},
        {"Heat_1", ""},
        {"RegattaHeat12.kx3", ""},
        {"Regatta_12.kx3", ""},
        {"/data/Heat1_x/Regatta 2020_01_08.kx3", ""}, // a folder's "Heat" is not the recording's
        {"C:\\Heat1_x\\Cup Heat3_b.kx3", "3"},
        {"/data/Heat1_x/Cup Heat3_b.kx3", "3"},
    };
    for (auto [name, expected] : cases)
        EXPECT_EQ(Heat_number_from_Filename(QString::fromLatin1(name)), QString::fromLatin1(expected)) << name;
}

TEST(PlaceHelpers, PlacesAndFinishPictures)
{
    // Places: lane 4, lane 2, lane 6 disqualified, rest no result; lane 2 appears twice.
    const LaneResult records[] = {{4, 5000, 1, 120}, {2, 5100, 2, 130}, {6, kDisqualified, 3, 0},
                                  {2, kNoResult, 0, 0}};
    // Records count from 1. The filler lanes start at 25, so lane 9 is in no record.
    for (int i = 1; i <= kLaneCount; ++i)
        lane_active_heat_array[i] = i <= 4 ? records[i - 1] : LaneResult{int16_t(i + 20), kNoResult, 0, 0};
    EXPECT_EQ(Lane_To_Place(4), 1);
    EXPECT_EQ(Lane_To_Place(2), 2); // the lower place
    EXPECT_EQ(Lane_To_Place(6), 0); // a code has no place
    EXPECT_EQ(Lane_To_Place(9), 0);
    EXPECT_EQ(Go_to_Goal_field(1), 120);
    EXPECT_EQ(Go_to_Goal_field(2), 130);
    EXPECT_EQ(Go_to_Goal_field(0), 0);
    EXPECT_EQ(Go_to_Goal_field(17), 0);
    EXPECT_EQ(Find_Place(6, 3), 3);
    EXPECT_EQ(Find_Place(6, 2), 0); // only records 1..markers are searched
}

TEST(PlaceHelpers, ClearResultTableKeepsLaneNumbers)
{
    Lane_collection lanes;
    lanes.Add(10, 20, 1);
    lanes.Add(10, 60, 2);
    lanes.Item(1).time(4000);
    lanes.Item(2).time(kDisqualified);
    // Nonzero values in each field show which ones the clearing resets.
    for (int lane = 0; lane < kLaneCount; ++lane)
        lane_all_heats_array(1, lane) = {int16_t(lane), 1000 + lane, 77, 5};
    Clear_Result_Table(lanes);
    EXPECT_EQ(lanes.Item(1).time(), 0);
    EXPECT_EQ(lanes.Item(2).time(), 0);
    for (int lane = 0; lane < kLaneCount; ++lane)
        EXPECT_EQ(lane_all_heats_array(1, lane), (LaneResult{int16_t(lane), 0, 0, 0}));
    Lane_collection empty;
    Clear_Lane_Objects(empty);
    EXPECT_EQ(empty.Count(), 0);
}
