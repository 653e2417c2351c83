// Hit tests of lane markers and goal-line handles.
#include "common/kxv_error.h"
#include "lanes/lane_model.h"

#include <gtest/gtest.h>

namespace {

TEST(LaneHit, MarkerIsHitStrictlyWithinHalfItsSize)
{
    Cls_lane marker;
    marker.Lane_pos_X(100);
    marker.Lane_pos_Y(200);
    struct Case {
        float dx, dy;
        bool hit;
    };
    // The border at 12.5 is outside on all four sides. The area is a square and not a circle:
    // (12.49, 12.49) is a hit although it is more than 17 away from the centre.
    const Case cases[] = {
        {0, 0, true},          {12.49f, 0, true},       {12.5f, 0, false},       {-12.49f, 0, true},
        {-12.5f, 0, false},    {0, 12.49f, true},       {0, 12.5f, false},       {0, -12.49f, true},
        {0, -12.5f, false},    {12.49f, 12.49f, true},  {12.49f, -12.5f, false}, {-12.5f, 12.49f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(marker.Within(100 + c.dx, 200 + c.dy), c.hit);
    }
}

TEST(LaneHit, FirstMarkerInCollectionOrderWinsAndMissKeepsIndex)
{
    LaneModel model;
    model.lanes.Add(50, 50, 3);
    model.lanes.Add(60, 50, 4); // overlaps the first
    model.lanes.Add(300, 300, 7);

    // x = 55 is 5 away from both markers, so both contain it and the one added first answers.
    // currentLane holds the lane number, 3, and currentLaneIndex the place counted from 1.
    model.Check_within_lanes(55, 50);
    EXPECT_EQ(model.currentLane, 3);
    EXPECT_EQ(model.currentLaneIndex, 1);

    model.Check_within_lanes(300, 310);
    EXPECT_EQ(model.currentLane, 7);
    EXPECT_EQ(model.currentLaneIndex, 3);

    // A miss sets only currentLane to -1. The index still names the last marker hit, so callers
    // have to look at currentLane first.
    model.Check_within_lanes(0, 0);
    EXPECT_EQ(model.currentLane, -1);
    EXPECT_EQ(model.currentLaneIndex, 3);

    // Markers beyond the lanes in use still answer.
    model.lanesInUse = 1;
    model.Check_within_lanes(300, 300);
    EXPECT_EQ(model.currentLane, 7);

    model.Reset_Hits();
    EXPECT_EQ(model.currentLane, -1);
}

TEST(LaneHit, EmptyCollectionFindsNothing)
{
    LaneModel model;
    // Starts from a value other than -1 to show that the call writes the miss even when there are
    // no markers to go through.
    model.currentLane = 4;
    model.Check_within_lanes(0, 0);
    EXPECT_EQ(model.currentLane, -1);
}

TEST(LaneHit, GoalLineHandles)
{
    LaneModel model;
    model.settingsGoalLine = {100, 100, 110, 300};
    struct Case {
        float x, y;
        int handle;
    };
    // The area around an end point is not centred: it reaches from 6 before to 12 after it on both
    // axes, limits excluded. For x = 100 that makes 94.01 and 111.99 hits, but 94 and 112 misses.
    const Case cases[] = {
        {100, 100, 1},   {110, 110, 1},   {90, 100, 0},   {94.01f, 94.01f, 1}, {94, 100, 0},
        {111.99f, 100, 1}, {112, 100, 0}, {100, 112, 0},  {110, 300, 2},       {121.9f, 311.9f, 2},
        {104.01f, 300, 2}, {104, 300, 0}, {110, 294, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        model.Check_Within_Selection_Boxes(c.x, c.y);
        EXPECT_EQ(model.selectedHandle, c.handle);
    }

    // Where the two areas overlap end point 1 wins.
    model.settingsGoalLine = {100, 100, 105, 105};
    model.Check_Within_Selection_Boxes(104, 104);
    EXPECT_EQ(model.selectedHandle, 1);
    model.Check_Within_Selection_Boxes(115, 115);
    EXPECT_EQ(model.selectedHandle, 2);
}

TEST(LaneCollection, HoldsAtMostSixteenAndRenumbers)
{
    Lane_collection lanes;
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(lanes.Add(i, i, 0));
    // A seventeenth marker is refused through the return value, and the collection stays as it
    // was.
    EXPECT_FALSE(lanes.Add(99, 99, 0));
    EXPECT_EQ(lanes.Count(), 16);
    // Replaces the zeros given above by consecutive numbers starting at the argument, in
    // collection order.
    lanes.Renumber(1);
    EXPECT_EQ(lanes.Item(1).Lane_number(), 1);
    EXPECT_EQ(lanes.Item(16).Lane_number(), 16);
    EXPECT_EQ(lanes.find(0), nullptr);
    EXPECT_EQ(lanes.find(17), nullptr);
    // Item throws for a place that does not exist, whereas find answers a miss with nullptr.
    EXPECT_THROW(lanes.Item(17), KxvError);
}

} // namespace
