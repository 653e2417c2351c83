// The detection on fields drawn in memory: bands, hit counting, runs and the goal-line statistics.
#include "replay/auto_detect.h"
#include "lanes/lane_model.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t kYellow = 0x0000E6E6u; // RGB(230, 230, 0): hue 60, inside 40..88
constexpr uint32_t kRed = 0x000000E6u;    // hue 0

// A field of blue water, a vertical goal line at x = 100, lane markers every 40 rows from 60.
struct Scene {
    LaneModel model;
    AutoDetection detection{model};
    std::vector<QImage> fields; // field n at index n - 1
    cDIBSection bitmap;         // the shown field as the detection reads it
    int32_t shown = 1;
    int beeps = 0;
    std::vector<int16_t> attached;
    bool setTimes = true;
    bool halt = true;

    explicit Scene(int markers = 5, int16_t firstLane = 1, int fieldCount = 1)
    {
        for (int i = 1; i <= markers; ++i)
            model.lanes.Add(100, 20 + 40 * i, int16_t(firstLane + i - 1));
        model.topDelimiter.y = 20;
        for (int n = 0; n < fieldCount; ++n) {
            QImage f(200, 40 * markers + 60, QImage::Format_RGB32);
            f.fill(QColor(0, 0, 255));
            fields.push_back(f);
        }
        AutoDetectOps &ops = detection.ops;
        ops.shownPicture = [this] {
            bitmap.CreateFromPicture(fields[size_t(shown - 1)]);
            return videofile::ShownPicture(bitmap, -1, false);
        };
        ops.recordingGoalLine = [] { return GoalLine{100, 0, 100, 1000}; };
        ops.levels = [] { return levelsOf(TriggerLevelTexts{}); };
        ops.setTimesOnHit = [this] { return setTimes; };
        ops.haltOnHit = [this] { return halt; };
        ops.attachTime = [this](int16_t lane) { attached.push_back(lane); };
        ops.beepAndWait = [this] { ++beeps; };
        ops.numFields = [this] { return int32_t(fields.size()); };
        ops.showField = [this](int32_t n) { shown = n; };
        detection.Initialize_Obj_Line();
    }
    // Paints rows [from, from + count) of field n at the goal line (and its neighbours) in a colour.
    void paint(int n, int from, int count, uint32_t colour, int width = 3)
    {
        const QColor c(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        for (int y = from; y < from + count; ++y)
            for (int x = 100 - width / 2; x <= 100 + width / 2; ++x)
                fields[size_t(n - 1)].setPixelColor(x, y, c);
    }
};

} // namespace

TEST(AutoDetection, BandsFollowTheMarkersFromTheTopDelimiter)
{
    Scene s(3);
    s.detection.Setup_Lanes_Auto_Detect();
    ASSERT_EQ(s.detection.m_Auto_Lane_Count, 3);
    EXPECT_EQ(s.detection.m_Auto_Lanes[0].y_start, 20);
    EXPECT_EQ(s.detection.m_Auto_Lanes[0].y_end, 60);
    EXPECT_EQ(s.detection.m_Auto_Lanes[2].y_start, 100);
    EXPECT_EQ(s.detection.m_Auto_Lanes[2].y_end, 140);
}

TEST(AutoDetection, ThreeTriggeringRowsHitTwoDoNot)
{
    Scene s(5, 0); // lanes numbered from 0: marker 3 is lane 2
    s.paint(1, 105, 2, kYellow);  // band 3 (rows 100..140): 2 rows
    s.paint(1, 145, 3, kYellow, 1); // band 4 (rows 140..180): 3 rows, neighbours water
    s.detection.Test_Auto_Lanes(false);
    const auto &bands = s.detection.m_Auto_Lanes;
    EXPECT_EQ(bands[2].trigger_hits, 2);
    EXPECT_EQ(bands[2].left_hits, 2);
    EXPECT_EQ(bands[2].right_hits, 2);
    EXPECT_FALSE(bands[2].hit);
    EXPECT_EQ(bands[3].trigger_hits, 3);
    EXPECT_EQ(bands[3].left_hits, 0); // the side counts take no part
    EXPECT_TRUE(bands[3].hit);
    EXPECT_TRUE(s.detection.m_Auto_Hit);
    EXPECT_EQ(s.beeps, 1);
    EXPECT_EQ(s.attached, std::vector<int16_t>{3});

    // Not tested again while hit; the all-lanes test recounts it without a beep or a time.
    s.paint(1, 150, 5, kYellow, 1);
    s.detection.Test_Auto_Lanes(false);
    EXPECT_EQ(bands[3].trigger_hits, 3);
    EXPECT_FALSE(s.detection.m_Auto_Hit);
    s.detection.m_Auto_Testing = true;
    s.detection.Test_Auto_Lanes(true);
    s.detection.m_Auto_Testing = false;
    EXPECT_EQ(bands[3].trigger_hits, 8);
    EXPECT_EQ(s.beeps, 1);
    EXPECT_EQ(s.attached.size(), 1u);
}

TEST(AutoDetection, AnotherHueAndNoTimesWhenTheBoxIsClear)
{
    Scene s(5);
    s.paint(1, 105, 20, kRed);
    s.detection.Test_Auto_Lanes(false);
    EXPECT_FALSE(s.detection.m_Auto_Hit);
    s.paint(1, 105, 20, kYellow);
    s.setTimes = false;
    s.detection.Test_Auto_Lanes(false);
    EXPECT_TRUE(s.detection.m_Auto_Lanes[2].hit);
    EXPECT_TRUE(s.attached.empty());
}

TEST(AutoDetection, RunHaltsOnTheHitFieldAndContinuesAfterIt)
{
    Scene s(5, 1, 12);
    s.paint(7, 105, 10, kYellow);  // lane 3 crosses at field 7
    s.paint(10, 185, 10, kYellow); // lane 5 at field 10
    s.paint(11, 105, 10, kYellow); // lane 3 again: already hit
    s.detection.Auto_Detect(false);
    EXPECT_EQ(s.shown, 7);
    EXPECT_EQ(s.detection.scanPosition, 7);
    EXPECT_EQ(s.attached, std::vector<int16_t>{3});
    s.detection.Auto_Detect(true);
    EXPECT_EQ(s.shown, 10);
    EXPECT_EQ(s.attached, (std::vector<int16_t>{3, 5}));
    s.detection.Auto_Detect(true); // nothing more: runs to the last field
    EXPECT_EQ(s.shown, 12);
    EXPECT_EQ(s.attached.size(), 2u);
    EXPECT_EQ(s.beeps, 2);

    // Without halting one run finds both; a fresh start sets the bands up again.
    s.halt = false;
    s.attached.clear();
    s.detection.Auto_Detect(false);
    EXPECT_EQ(s.shown, 12);
    EXPECT_EQ(s.attached, (std::vector<int16_t>{3, 5}));
}

TEST(AutoDetection, AKeyHeldStopsTheRun)
{
    Scene s(3, 1, 5);
    int polls = 0;
    s.detection.ops.stopRequested = [&] { return ++polls == 3; };
    s.detection.Auto_Detect(false);
    EXPECT_EQ(s.detection.scanPosition, 3);
    EXPECT_EQ(s.shown, 3);
}

TEST(AutoDetection, OddLinesAndCollectionsFindNothingWithoutFailing)
{
    Scene many(12); // more bands than the settings window has rows
    many.paint(1, 20 + 40 * 11 + 5, 5, kYellow);
    many.detection.Test_Auto_Lanes(false);
    EXPECT_TRUE(many.detection.m_Auto_Lanes[11].hit);
    EXPECT_EQ(many.attached, std::vector<int16_t>{12});

    Scene flat(3);
    flat.paint(1, 105, 20, kYellow);
    flat.detection.ops.recordingGoalLine = [] { return GoalLine{0, 110, 199, 110}; };
    flat.detection.Initialize_Obj_Line();
    flat.detection.Test_Auto_Lanes(false);
    EXPECT_FALSE(flat.detection.m_Auto_Hit);
    flat.detection.Calculate_Goal_HSL();
    EXPECT_EQ(flat.detection.goalStats.rows, 0);

    Scene empty(0);
    empty.detection.Auto_Detect(false);
    EXPECT_FALSE(empty.detection.m_Auto_Hit);
    empty.detection.Calculate_Goal_HSL();
    EXPECT_EQ(empty.detection.goalStats.rows, 0);

    Scene crossed(3); // markers out of order: the band runs over no rows
    crossed.model.lanes.Item(2).Lane_pos_Y(30);
    crossed.paint(1, 25, 30, kYellow);
    crossed.detection.Test_Auto_Lanes(false);
    EXPECT_FALSE(crossed.detection.m_Auto_Lanes[1].hit);
}

TEST(AutoDetection, GoalStatisticsStartTenRowsDownWhenNoDelimiterIsSet)
{
    Scene s(2); // rows 20..100 along the line
    s.model.topDelimiter.y = 0;
    s.paint(1, 10, 1, kRed); // row 10 is the first row scanned
    s.detection.Calculate_Goal_HSL();
    EXPECT_EQ(s.model.topDelimiter.y, 10);
    const GoalHslStats &g = s.detection.goalStats;
    EXPECT_EQ(g.rows, 91); // rows 10..100
    EXPECT_EQ(g.m_Goal_Min_H, 0);
    EXPECT_EQ(g.m_Goal_Max_H, 240);
    EXPECT_EQ(g.m_Goal_Avg_H, 237); // (90 * 240) / 91 = 237.4
    EXPECT_EQ(g.m_Goal_Min_L, 90);  // red 230 -> L 90
    EXPECT_EQ(g.m_Goal_Max_L, 100);
    EXPECT_EQ(g.m_Goal_Avg_L, 100); // (90 + 90 * 100) / 91 = 99.9
    EXPECT_EQ(g.m_Goal_Min_S, 100);
    EXPECT_EQ(g.m_Goal_Max_S, 100);
    EXPECT_EQ(g.m_Goal_Avg_S, 100);
    EXPECT_EQ(g.avg(0), g.m_Goal_Avg_H);
    EXPECT_EQ(g.min(2), g.m_Goal_Min_L);
}
