/*
 * Runs the JPEG benchmark against a hand-driven clock, so the timings it reports are exact numbers
 * and not the speed of the machine. Each test installs its clock globally, runs one size or the
 * whole report, and uninstalls the clock again. The failure tests also swap in an encoder that
 * throws or returns false, and script the answer to the message box that follows.
 */
#include "common/globals.h"
#include "capture/class_jpg_bench.h"
#include "common/kxv_error.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "videofile/jpeg_codec.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(JpgBench, MillisecondsPerCompressionRoundDown)
{
    platform::ManualClock clock(5000);
    platform::setClock(&clock);
    Class_JPG_Bench bench;
    // Elapsed clock time and expected figure: a size is compressed ten times, so 57 ms gives 57 /
    // 10 = 5, and 9 ms gives 0.
    const std::pair<uint32_t, int16_t> cases[] = {{57, 5}, {9, 0}, {100, 10}};
    for (const auto& [ten, expected] : cases) {
        clock.setAutoAdvance(ten); // the second of the two readings is `ten` later
        EXPECT_EQ(bench.JPG_Bench(332, 880), expected) << ten;
    }
    platform::setClock(nullptr);
}

TEST(JpgBench, ReportLinesInOrder)
{
    platform::ManualClock clock(0);
    // Every size then measures 23 ms, and 23 / 10 rounds down to the 2ms expected in all four
    // lines.
    clock.setAutoAdvance(23);
    platform::setClock(&clock);
    globals::g_Computer_Name = QStringLiteral("FINISH-PC");
    globals::g_CPU_Info = QStringLiteral("Test CPU");
    Class_JPG_Bench bench;
    const QString report = Build_JPEG_Bench_Report(bench);
    // Uninstalled before the assertions, because a failing ASSERT leaves the function and the
    // global pointer would outlive the local clock.
    platform::setClock(nullptr);
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 9) << report.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("JPG compression benchmark at: ")));
    // The label alone is 30 characters, so a longer line proves that something follows it.
    EXPECT_GT(lines[0].size(), 30);
    EXPECT_EQ(lines[1], QStringLiteral("Computer name = FINISH-PC"));
    EXPECT_EQ(lines[2], QStringLiteral("CPU info: Test CPU "));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], QStringLiteral("332*880 =  2ms"));
    EXPECT_EQ(lines[5], QStringLiteral("332*1080 =  2ms"));
    EXPECT_EQ(lines[6], QStringLiteral("440*1080 =  2ms"));
    EXPECT_EQ(lines[7], QStringLiteral("660*1080 =  2ms"));
    EXPECT_EQ(lines[8], QStringLiteral("---Report end---"));
    EXPECT_FALSE(report.endsWith(QStringLiteral("\r\n")));
}

namespace {

// An encoder that fails on the calls named, and compresses on the others.
Class_JPG_Bench::Encoder failingOn(std::vector<int> failingCalls, int &calls)
{
    return [failingCalls = std::move(failingCalls), &calls](const cDIBSection &bitmap, uint8_t *buffer, int32_t &size,
                                                           int16_t quality) {
        // Counted before the test, so call numbers start at 1 and run on across sizes. The counter
        // belongs to the caller and must outlive the encoder.
        ++calls;
        if (std::find(failingCalls.begin(), failingCalls.end(), calls) != failingCalls.end())
            throw KxvError(mIntelJPEGLibrary::kEncodeError, QStringLiteral("Failed to save to JPG 2"));
        return mIntelJPEGLibrary::Encode_DIB_to_JPG(bitmap, buffer, size, quality);
    };
}

} // namespace

TEST(JpgBench, AFailedCompressionIsToldAndGivesNoFigure)
{
    platform::ManualClock clock(0);
    clock.setAutoAdvance(23);
    platform::setClock(&clock);
    platform::ScriptedDialogs dialogs({"OK"});
    platform::setDialogs(&dialogs);
    Class_JPG_Bench bench;
    int calls = 0;
    // Ten calls serve the first size, so call 13 is 10 + 3.
    bench.setEncoder(failingOn({13}, calls)); // the third compression of the second size
    const QString report = Build_JPEG_Bench_Report(bench);
    platform::setDialogs(nullptr);
    platform::setClock(nullptr);

    const QStringList lines = report.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 9) << report.toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("332*880 =  2ms"));
    EXPECT_EQ(lines[5], QStringLiteral("332*1080 =  JPEG comp error!"));
    // The measurement goes on with the next sizes.
    EXPECT_EQ(lines[6], QStringLiteral("440*1080 =  2ms"));
    EXPECT_EQ(lines[7], QStringLiteral("660*1080 =  2ms"));
    // One failed size brings up one message, and the sizes measured after it add none.
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].text, QStringLiteral("JPEG comp error!"));
    EXPECT_EQ(dialogs.questions()[0].caption, QStringLiteral("Strivela HDMI"));
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty());
}

TEST(JpgBench, AnEncoderThatReportsFailureIsNoTiming)
{
    platform::ManualClock clock(0);
    clock.setAutoAdvance(57);
    platform::setClock(&clock);
    platform::ScriptedDialogs dialogs({"OK"});
    platform::setDialogs(&dialogs);
    Class_JPG_Bench bench;
    // Returning false must count as failure just like an exception; otherwise the 57 ms on the
    // clock would pass as a 5 ms result.
    bench.setEncoder([](const cDIBSection &, uint8_t *, int32_t &, int16_t) { return false; });
    EXPECT_EQ(bench.JPG_Bench(332, 880), Class_JPG_Bench::kFailed);
    EXPECT_EQ(bench.Last_Result(), Class_JPG_Bench::kFailed);
    platform::setDialogs(nullptr);
    platform::setClock(nullptr);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].text, QStringLiteral("JPEG comp error!"));
}
