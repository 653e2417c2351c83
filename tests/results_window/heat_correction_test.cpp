/*
 * Checks the calculations behind the results window on plain values, without opening a window. A
 * start correction is split into four boxes, stepped with an overflow check and added to a start
 * time, and result rows are written, cleared and gathered for export. Times and corrections are
 * whole milliseconds in 32 bits, so several cases sit at the ends of that range. Each test builds
 * its own data, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "common/kxv_error.h"
#include "results/heat_correction.h"
#include "results/results_rows.h"
#include "videofile/cls_videofile_handler.h"

using namespace results;

namespace {
using Boxes = std::array<QString, 4>;
}

TEST(HeatCorrection, DisplayShowsTheAbsoluteValueAndTheSign)
{
    struct Case {
        int32_t correction;
        bool negative;
        Boxes boxes;
    };
    // The last case is 2147483648 ms without its sign: 596 hours, 31 minutes, 23 seconds and 648
    // ms. The hours wrap at 24, and 596 less 24 * 24 leaves 20.
    const Case cases[] = {
        {-1500, true, {"00", "00", "01", "50"}},
        {0, false, {"00", "00", "00", "00"}},
        {2000, false, {"00", "00", "02", "00"}},
        {3723459, false, {"01", "02", "03", "45"}}, // hundredths are truncated
        {90000000, false, {"01", "00", "00", "00"}}, // 25 hours show hour 1
        {INT32_MIN, true, {"20", "31", "23", "64"}}, // its absolute value has no 32-bit form
    };
    for (const Case &c : cases) {
        const CorrectionDisplay display = correctionDisplay(c.correction);
        EXPECT_EQ(display.negative, c.negative) << c.correction;
        EXPECT_EQ(display.boxes, c.boxes) << c.correction;
    }
}

TEST(HeatCorrection, StepsOfTheFourBoxes)
{
    // The boxes run from hours down to hundredths. An index outside 0 to 3 gives a step of 0,
    // which leaves a correction as it is.
    EXPECT_EQ(correctionStepOfBox(0), 3600000);
    EXPECT_EQ(correctionStepOfBox(1), 60000);
    EXPECT_EQ(correctionStepOfBox(2), 1000);
    EXPECT_EQ(correctionStepOfBox(3), 10);
    EXPECT_EQ(correctionStepOfBox(-1), 0);
    EXPECT_EQ(correctionStepOfBox(4), 0);
}

TEST(HeatCorrection, SteppingBeyond32BitsIsAnOverflow)
{
    EXPECT_EQ(steppedCorrection(0, 1000, true), 1000);
    EXPECT_EQ(steppedCorrection(0, 10, false), -10);
    // Landing exactly on the largest value is still allowed; the first value beyond it is the
    // overflow.
    EXPECT_EQ(steppedCorrection(INT32_MAX - 10, 10, true), INT32_MAX);
    try {
        steppedCorrection(INT32_MAX - 5, 3600000, true);
        FAIL() << "no overflow";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), kxv_err::Overflow);
    }
    EXPECT_THROW(steppedCorrection(INT32_MIN + 5, 60000, false), KxvError);
}

TEST(HeatCorrection, RepeatDelaysShortenToFifty)
{
    int32_t delay = kFirstRepeatDelay;
    std::vector<int32_t> seen{delay};
    // Each delay is 50 ms shorter than the one before until it reaches 50, where it stays.
    for (int i = 0; i < 5; ++i)
        seen.push_back(delay = nextRepeatDelay(delay));
    EXPECT_EQ(seen, (std::vector<int32_t>{200, 150, 100, 50, 50, 50}));
}

TEST(HeatCorrection, CorrectedStartIsATimeOfDay)
{
    EXPECT_EQ(correctedStartTime(36000000, -1500), 35998500);
    EXPECT_EQ(correctedStartTime(36000000, 2000), 36002000);
    // Moved before midnight: the evening before, not a negative clock text.
    EXPECT_EQ(correctedStartTime(1000, -5000), 86396000);
    // 1000 - 5000 is -4000, and one day of 86400000 ms added gives 86396000, four seconds before
    // midnight.
    EXPECT_EQ(clockBoxTexts(correctedStartTime(1000, -5000)), (Boxes{"23", "59", "56", "00"}));
    // The sum does not fit 32 bits, so it has to be formed in 64 bits before the whole days are
    // taken off.
    EXPECT_EQ(correctedStartTime(INT32_MAX, INT32_MAX), int32_t((int64_t(INT32_MAX) * 2) % 86400000));
}

TEST(ResultsRows, WritingLeavesRowsItDoesNotReachAndShowsTwelveAtMost)
{
    ShownRows shown;
    shown[3] = ShownResultRow{"4", "7", " 02:00,00", "+0,10"};
    judging::ResultRows rows;
    rows.rows = {{"1", "3", " 01:45,20", "+0,00"}, {"2", "2", "DNF", ""}};
    writeRows(shown, rows);
    EXPECT_EQ(shown[0].time, " 01:45,20");
    EXPECT_EQ(shown[1].time, "DNF");
    EXPECT_TRUE(shown[2].place.isEmpty());
    EXPECT_EQ(shown[3].place, "4"); // a refill without clearing keeps it

    judging::ResultRows many;
    // Two results more than there are rows: the last two are dropped and nothing is written past
    // the array.
    for (int i = 1; i <= 14; ++i)
        many.rows.push_back({QString::number(i), QString::number(i), " 00:10,00", "+0,00"});
    writeRows(shown, many);
    EXPECT_EQ(shown[11].place, "12");

    clearRows(shown);
    for (const ShownResultRow &row : shown)
        EXPECT_TRUE(row.place.isEmpty() && row.lane.isEmpty() && row.time.isEmpty() && row.delta.isEmpty());
}

TEST(ResultsRows, ExportDataWithoutARecordingHoldsOnlyTheShownTexts)
{
    ShownRows shown;
    shown[0] = ShownResultRow{"1", "3", " 01:45,20", "+0,00"};
    shown[2] = ShownResultRow{"3", "4", " 01:50,00", "+4,80"}; // after a gap: not in use
    cls_VideoFile_handler closed;
    const HeatExportData data = heatExportData(shown, "12", closed);
    // The export stops at the first empty row, so the result after the gap is left out.
    ASSERT_EQ(data.rows.size(), 1u);
    EXPECT_EQ(data.rows[0].lane, "3");
    EXPECT_EQ(data.heatId, "12");
    EXPECT_TRUE(data.eventName.isEmpty());
}
