/*
 * Checks the order of results and the rows shown for them, on arrays in memory. heat() builds
 * sixteen records in lane order, sortIntoPlaces reorders them in place, and lanesInOrder reads off
 * the lanes for comparison. buildResultRows then turns an active heat, already in place order,
 * into texts. The index checks of the shared tables are covered as well.
 */
#include "replay/attach_time.h"
#include "replay/judging_tables.h"

#include "common/kxv_error.h"

#include <gtest/gtest.h>

using namespace judging;

namespace judging {
// Lets a failed comparison print the row's texts. GoogleTest finds it through the namespace of
// ResultRow, so it cannot move into the unnamed namespace below.
void PrintTo(const ResultRow &r, std::ostream *os)
{
    *os << '[' << r.rank.toStdString() << '|' << r.lane.toStdString() << '|' << r.time.toStdString() << '|'
        << r.delta.toStdString() << ']';
}
} // namespace judging

namespace {
// Takes lane, time and click for the lanes with a result; the rest get kNoResult. The lane is also
// the slot, so it must lie between 0 and 15, and a lane given twice keeps its last values.
std::array<LaneResult, kLaneCount> heat(std::initializer_list<std::tuple<int, int32_t, int32_t>> results)
{
    std::array<LaneResult, kLaneCount> r;
    for (int lane = 0; lane < kLaneCount; ++lane)
        r[size_t(lane)] = {int16_t(lane), kNoResult, 0, 0};
    for (auto [lane, time, click] : results)
        r[size_t(lane)] = {int16_t(lane), time, click, int16_t(lane * 10)};
    return r;
}

// count may be at most kLaneCount, as the array is read without a further check.
std::vector<int> lanesInOrder(const std::array<LaneResult, kLaneCount> &r, int count)
{
    std::vector<int> lanes;
    for (int i = 0; i < count; ++i)
        lanes.push_back(r[size_t(i)].lane);
    return lanes;
}
} // namespace

TEST(JudgingTables, SortIntoPlaces)
{
    struct Case {
        const char *name;
        std::array<LaneResult, kLaneCount> heat;
        std::vector<int> places;
    };
    // The order is value, then click, then lane. Clicks are compared by their wrapped difference:
    // 0x80000010 less 0x7FFFFFF0 is 32, so lane 3 clicked first although its tick is the larger
    // signed number. For 16 and -16 the difference is 32 too, where an unsigned comparison would
    // fail.
    const Case cases[] = {
        {"times ascending", heat({{3, 5000, 1}, {1, 4000, 2}, {2, 4500, 3}}), {1, 2, 3}},
        {"equal times: earlier click first", heat({{1, 4000, 900}, {3, 4000, 100}}), {3, 1}},
        {"equal times, clicks either side of the clock's sign change",
         heat({{1, 4000, int32_t(0x80000010u)}, {3, 4000, 0x7FFFFFF0}}), {3, 1}},
        {"equal times, clicks either side of the clock's wrap to zero", heat({{1, 4000, 16}, {3, 4000, -16}}), {3, 1}},
        {"equal time and click: lower lane first", heat({{5, 4000, 7}, {2, 4000, 7}}), {2, 5}},
        {"codes after real times: DSQ, DNS, DNF",
         heat({{1, kDidNotFinish, 1}, {2, kDidNotStart, 2}, {3, kDisqualified, 3}, {4, 9000, 4}}), {4, 3, 2, 1}},
        {"negative times rank first", heat({{1, 100, 1}, {2, -200, 2}, {3, 0, 3}}), {2, 3, 1}},
        {"a value between real times and codes sorts by value",
         heat({{1, kDisqualified, 1}, {2, 20000000, 2}, {3, 50, 3}}), {3, 2, 1}},
    };
    for (const Case &c : cases) {
        // The sort works in place and the cases are const, so it gets a copy.
        auto records = c.heat;
        sortIntoPlaces(records);
        EXPECT_EQ(lanesInOrder(records, int(c.places.size())), c.places) << c.name;
        // The lanes without result come last.
        EXPECT_EQ(records[c.places.size()].time, kNoResult) << c.name;
    }
}

TEST(JudgingTables, SortOnLanesRestoresLaneOrder)
{
    // By time these come out as lanes 3, 7, 0, so the second sort has real work to do; lanes
    // without a result must return to their slots too.
    auto records = heat({{3, 100, 1}, {0, 300, 2}, {7, 200, 3}});
    sortIntoPlaces(records);
    sortOnLanes(records);
    for (int i = 0; i < kLaneCount; ++i)
        EXPECT_EQ(records[size_t(i)].lane, i);
}

TEST(JudgingTables, IndexesOutsideTheTablesAreSubscriptErrors)
{
    // There is one heat, with slots 0 to 15: the pairs step below the first slot, past the last
    // one, and to a second heat.
    for (auto bad : {std::pair{1, -1}, std::pair{1, 16}, std::pair{2, 0}}) {
        try {
            lane_all_heats_array(bad.first, bad.second);
            ADD_FAILURE() << bad.first << "," << bad.second;
        } catch (const KxvError &e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
    // This table counts places from 1 to 16, so 0 is an error here although it is a valid slot
    // above. find() answers nullptr where the subscript throws.
    EXPECT_THROW(lane_active_heat_array[0], KxvError);
    EXPECT_THROW(lane_active_heat_array[17], KxvError);
    EXPECT_EQ(lane_active_heat_array.find(17), nullptr);
    EXPECT_EQ(slotOfLane(15), 15);
    // Lane 16 shares slot 0 with lane 0, which keeps sixteen slots enough; lane 17 must not wrap
    // round to slot 1.
    EXPECT_EQ(slotOfLane(16), 0);
    EXPECT_THROW(slotOfLane(17), KxvError);
}

TEST(JudgingTables, ResultRows)
{
    LaneActiveHeatArray active;
    const int32_t times[] = {10000, 10810, kDisqualified, kDidNotStart, kDidNotFinish, kNoResult};
    for (int i = 1; i <= kLaneCount; ++i)
        active[i] = {int16_t(i - 1), i <= 6 ? times[i - 1] : kNoResult, 0, 0};
    // The start correction of 2000 comes off real times only: 10000 shows as 8,00 s. Deltas are
    // taken from the first place, 10810 - 10000 = 810, so the correction cancels out. The
    // kNoResult in place 6 ends the list after five rows.
    const ResultRows rows = buildResultRows(active, 2000, QStringLiteral("H12"));
    ASSERT_EQ(rows.rows.size(), 5u);
    EXPECT_EQ(rows.rows[0], (ResultRow{"1", "0", " 00:08,00", "+0,00"}));
    EXPECT_EQ(rows.rows[1], (ResultRow{"2", "1", " 00:08,81", "+0,81"}));
    EXPECT_EQ(rows.rows[2].time, QStringLiteral("DSQ"));
    EXPECT_EQ(rows.rows[2].delta, QString());
    EXPECT_EQ(rows.rows[3].time, QStringLiteral("DNS"));
    EXPECT_EQ(rows.rows[4].time, QStringLiteral("DNF"));
    EXPECT_EQ(rows.realTimesShown, 2);
    EXPECT_EQ(rows.heatId, QStringLiteral("H12"));
}

TEST(JudgingTables, MoreThanTwelveResultsFillTwelveRowsAndKeepTheHeatLabel)
{
    LaneActiveHeatArray active;
    for (int i = 1; i <= kLaneCount; ++i)
        active[i] = {int16_t(i - 1), 1000 * i, 0, 0};
    // Sixteen real times go in, but realTimesShown counts those that got a row, so it stops at 12
    // as well.
    const ResultRows rows = buildResultRows(active, 0, QStringLiteral("Final A"));
    EXPECT_EQ(rows.rows.size(), 12u);
    EXPECT_EQ(rows.rows.back().rank, QStringLiteral("12"));
    EXPECT_EQ(rows.realTimesShown, 12);
    EXPECT_EQ(rows.heatId, QStringLiteral("Final A"));
}
