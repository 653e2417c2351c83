// The plain logic of the recording diagnostics and test windows.
#include "common/kxv_error.h"
#include "replay/autotest_run.h"
#include "replay/frame_export.h"
#include "replay/recording_printouts.h"
#include "replay/timing_analysis.h"
#include "replay/timing_checks.h"
#include "tests/support/test_support.h"
#include "videofile/cdibsection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>
#include <gtest/gtest.h>
#include <map>

// Both ends of the histogram collect what lies beyond them: -5 joins 0 in bin 0, while 101 and 150
// join 100 in bin 100. The nine deltas therefore all land in a bin, and largest() gives the height
// of the fullest one, here 3.
TEST(DeltaHistogram, CountsEveryDeltaIncludingZeroNegativeAndLong)
{
    timing::DeltaHistogram h;
    for (int32_t d : {20, 20, 40, 0, -5, 150, 100, 101, 1})
        h.add(d);
    EXPECT_EQ(h.bins[20], 2);
    EXPECT_EQ(h.bins[40], 1);
    EXPECT_EQ(h.bins[0], 2) << "0 and negative deltas are counted, not dropped";
    EXPECT_EQ(h.bins[100], 3);
    EXPECT_EQ(h.bins[1], 1);
    EXPECT_EQ(h.largest(), 3);
    // With no deltas the largest count is 0, so code that scales by it has to expect a zero.
    EXPECT_EQ(timing::DeltaHistogram{}.largest(), 0);
}

TEST(DifferenceSpread, HighNeverBelowZeroLowNeverAbove)
{
    // High and low both start at 0 and only move outwards, so all-positive input leaves low at 0
    // and all-negative input leaves high at 0. The third number is simply the latest value added,
    // 3 here, not an extreme.
    timing::DifferenceSpread positive;
    for (int32_t d : {5, 12, 3})
        positive.add(d);
    EXPECT_EQ(timing::timingDifferenceText(positive), "Timing differences (High/low/last) = 12/0/3");
    timing::DifferenceSpread negative;
    for (int32_t d : {-5, -12, -3})
        negative.add(d);
    EXPECT_EQ(timing::timingDifferenceText(negative), "Timing differences (High/low/last) = 0/-12/-3");
    EXPECT_EQ(timing::timingDifferenceText({}), "Timing differences (High/low/last) = 0/0/0");
}

TEST(TimingDifference, ThirtyTwoBitsAcrossClockWrapAndNeverStartedHeat)
{
    // The difference is the elapsed clock time minus the time that the counted events should have
    // taken. Ten events at 50 per second are 200 ms, and the clock runs from -100 to 100, also 200
    // ms, so the result is 0.
    judging::FrameTimingInput in;
    in.measuredFps = 50; // 20 ms per event
    in.startEvents = 100;
    in.frameEvents = 110;
    // The capture clock wrapped between start and frame: 200 ms of clock.
    in.startClock = int32_t(0xFFFFFF9Cu); // -100
    in.frameClock = 100;
    EXPECT_EQ(timing::timingDifference(in), 200 - 200);
    // Three more milliseconds on the clock with the same event count give 203 - 200 = 3; a
    // positive result means the clock is ahead of the count.
    in.frameClock = 103;
    EXPECT_EQ(timing::timingDifference(in), 3);
    // A heat never started: the clock difference is millions of ms, far outside 16 bits.
    in.startClock = 0;
    // 5000000 - 2200 gives 4997800, which a 16-bit result could not hold.
    in.frameClock = 5000000;
    in.startEvents = 0;
    EXPECT_EQ(timing::timingDifference(in), 5000000 - 110 * 20);
    // Frame counts far apart: held at the 32-bit edge instead of wrapping.
    in.startEvents = -2000000000;
    // The 4000000000 events between these counts do not fit in 32 bits themselves, and at 20 ms
    // each they make 80000000000 ms. The subtraction and the product both need a wider type before
    // the result is clamped.
    in.frameEvents = 2000000000;
    in.frameClock = 0;
    EXPECT_EQ(timing::timingDifference(in), std::numeric_limits<int32_t>::min());
}

namespace {
// A replay whose displayed times are given per slider position.
struct FakeReplay {
    // Positions absent from the maps read as 0, because operator[] inserts a zero. A test
    // therefore sets only the positions that should differ, and an untouched replay has matching
    // times everywhere.
    int32_t min = 1, max = 1, shown = 0;
    std::map<int32_t, int32_t> frameCount, timestamp, elapsed;
    QStringList messages;
    QList<int32_t> visited;
    int goOnAnswers = 1000; // OK to this many increment messages, then Cancel
    // The hooks capture this, so the FakeReplay must outlive the SliderReplay made from it and
    // must not be moved meanwhile.
    timing::SliderReplay hooks()
    {
        timing::SliderReplay r;
        r.minimum = [this] { return min; };
        r.maximum = [this] { return max; };
        // The three time hooks answer for whichever position was shown last, so a check must show
        // a position before it reads that position's times.
        r.showPosition = [this](int32_t p) { shown = p; visited << p; };
        r.frameCountTime = [this] { return frameCount[shown]; };
        r.timestampTime = [this] { return timestamp[shown]; };
        r.elapsedTime = [this] { return elapsed[shown]; };
        r.message = [this](const QString &m) { messages << m; };
        r.askGoOn = [this](const QString &m) {
            messages << m;
            // The counter is tested before it is lowered, so a value of 0 cancels at the first
            // question.
            return goOnAnswers-- > 0;
        };
        return r;
    }
};
} // namespace

TEST(TimingChecks, MethodAnalyzeVisitsEverySecondPositionAndStopsAtFirstMismatch)
{
    // The walk goes from the minimum in steps of two: 1, 3, 5, 7, and then 9 is past the maximum
    // of 8. A return of 0 means that no mismatch was found.
    FakeReplay r;
    r.min = 1;
    r.max = 8; // Max - Min odd: 8 is never shown
    EXPECT_EQ(timing::Timing_Method_Analyze(r.hooks()), 0);
    EXPECT_EQ(r.visited, (QList<int32_t>{1, 3, 5, 7}));
    EXPECT_TRUE(r.messages.isEmpty());

    FakeReplay m;
    m.min = 1;
    m.max = 9;
    // Only position 5 differs, 80 against 120. The check returns that position, leaves it on
    // display and gives one message, so positions 7 and 9 are not reached.
    m.frameCount[5] = 80;
    m.timestamp[5] = 120;
    EXPECT_EQ(timing::Timing_Method_Analyze(m.hooks()), 5);
    EXPECT_EQ(m.shown, 5);
    EXPECT_EQ(m.messages, QStringList{"Timing mis-match!"});
}

TEST(TimingChecks, IncrementAnalyzeReportsEveryStepNotTwentyMs)
{
    // The starting time is read from the position already on display, before anything moves, and
    // the walk then begins at minimum + 1. The return value counts the failing steps, unlike the
    // method check, which returns a position.
    FakeReplay r;
    r.min = 1;
    r.max = 5;
    r.shown = 3; // displayed when the check starts: the first step compares with it
    r.elapsed = {{1, 0}, {2, 20}, {3, 40}, {4, 60}, {5, 100}};
    // 2 after the displayed 3 (-20) and 5 after 4 (+40) fail; 3 after 2 and 4 after 3 pass.
    EXPECT_EQ(timing::Timing_Increment_analyze(r.hooks()), 2);
    EXPECT_EQ(r.visited, (QList<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(r.messages, QStringList(2, "Timing increment error!"));

    // Cancel at the first message ends the check there: a recording failing at every step asks once.
    FakeReplay c;
    c.min = 1;
    c.max = 100;
    // Position 0 is on display at the start and reads 0 ms, so the step to position 2 is 80 ms and
    // fails at once. The failure is counted even though the answer is Cancel.
    for (int32_t p = 1; p <= 100; ++p)
        c.elapsed[p] = 40 * p;
    c.goOnAnswers = 0;
    EXPECT_EQ(timing::Timing_Increment_analyze(c.hooks()), 1);
    EXPECT_EQ(c.visited, QList<int32_t>{2});
    EXPECT_EQ(c.messages, QStringList{"Timing increment error!"});
}

TEST(FrameExport, FileNamesOfPositions)
{
    // The name is built from the recording's heat text, "12 2021" here, an underscore and the
    // position. Four digits is a minimum width: 12 becomes 0012, while 12345 keeps all five
    // digits.
    const QString rec = QStringLiteral("/data/Race Heat12 2021_05_01.kx3");
    const struct {
        int32_t position;
        const char *name;
    } cases[] = {{12, "Heat12 2021_0012.jpg"}, {14, "Heat12 2021_0014.jpg"}, {12345, "Heat12 2021_12345.jpg"},
                 {7, "Heat12 2021_0007.jpg"}};
    for (const auto &c : cases)
        EXPECT_EQ(frame_export::exportFileName(rec, c.position), QString::fromLatin1(c.name));
    // Characters that are no file-name characters never reach the name.
    EXPECT_EQ(frame_export::exportFileName(QStringLiteral("/data/Heat*?:<>|x_1.kx3"), 1), "Heat______x_0001.jpg");
    // A recording without a heat text still gets a usable name, with nothing between "Heat" and
    // the underscore.
    EXPECT_EQ(frame_export::exportFileName(QStringLiteral("plain.kx3"), 3), "Heat_0003.jpg");
}

TEST(FrameExport, PathsStayInsideTheFolder)
{
    // An empty result is the refusal, so callers must test for it before they write. A separator
    // in the name, "..", an empty name and an empty folder are each refused.
    const QString folder = QStringLiteral("/tmp/frames");
    EXPECT_EQ(frame_export::exportPath(folder, QStringLiteral("Heat1_0001.jpg")), "/tmp/frames/Heat1_0001.jpg");
    for (const char *bad : {"../x.jpg", "a/b.jpg", "..", ""})
        EXPECT_TRUE(frame_export::exportPath(folder, QString::fromLatin1(bad)).isEmpty()) << bad;
    EXPECT_TRUE(frame_export::exportPath({}, QStringLiteral("a.jpg")).isEmpty());
}

TEST(FrameExport, RangeBetweenMarkedPoints)
{
    // A range exists only when both points are marked; one missing end gives no range and not a
    // range of one frame.
    EXPECT_FALSE(frame_export::rangeBetween(12, std::nullopt));
    EXPECT_FALSE(frame_export::rangeBetween(std::nullopt, 14));
    // The out point of 70000 is above 65535, so a 16-bit field anywhere on the way would change
    // it.
    const auto r = frame_export::rangeBetween(12, 70000);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->in, 12);
    EXPECT_EQ(r->out, 70000) << "positions are 32-bit";
}

TEST(FrameExport, ExistingFileIsReplacedOnlyWhenTheOperatorSaysSo)
{
    // The question put to the operator has three answers: true replaces the file, false skips this
    // file only, and no value stops the whole export. Skipped and Stopped are separate results so
    // that the caller's loop can tell whether to go on.
    strivela::test::TempDataDir dir;
    cDIBSection picture;
    ASSERT_TRUE(picture.Create(32, 16));
    const QString path = dir.file(QStringLiteral("Heat1_0001.jpg"));
    {
        // The inner block destroys the QFile, which flushes and closes it, so that "old" is on
        // disk before the first write attempt.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    frame_export::Overwrite no{[](const QString &) -> std::optional<bool> { return false; }};
    frame_export::Overwrite stop{[](const QString &) -> std::optional<bool> { return std::nullopt; }};
    frame_export::Overwrite yes{[](const QString &) -> std::optional<bool> { return true; }};
    EXPECT_EQ(frame_export::writeJpegFile(path, picture, 90, no), frame_export::WriteResult::Skipped);
    EXPECT_EQ(frame_export::writeJpegFile(path, picture, 90, stop), frame_export::WriteResult::Stopped);
    // Read after both refusals, so neither of them may have truncated the file before asking.
    EXPECT_EQ(strivela::test::readAll(path), QByteArray("old"));
    EXPECT_EQ(frame_export::writeJpegFile(path, picture, 90, yes), frame_export::WriteResult::Written);
    // FF D8 is the marker that starts a JPEG stream.
    EXPECT_TRUE(strivela::test::readAll(path).startsWith("\xFF\xD8"));

    // A link planted under the name is replaced, its target never written.
    const QString target = dir.file(QStringLiteral("target.txt"));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("keep");
    t.close();
    const QString link = dir.file(QStringLiteral("Heat1_0002.jpg"));
    // Opening the link for writing would go through to target.txt. The write has to replace the
    // directory entry instead, which leaves a regular file under the link's name.
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(frame_export::writeJpegFile(link, picture, 90, yes), frame_export::WriteResult::Written);
    EXPECT_EQ(strivela::test::readAll(target), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST(AutotestLines, ReportAndPlayedLines)
{
    // The numbers are two pairs, printed as 60058/60058 and 20/20, and the line carries no marker
    // when the pairs agree and both flags are false.
    autotest::FileChecks sound{false, false, 60058, 60058, 20, 20};
    EXPECT_EQ(autotest::fileReportLine("/t/a.kx3", sound), "/t/a.kx3 SS_e= False NS_e= False 60058/60058 20/20");
    // With NS_e set and the second pair unequal, 20 against 19, the line ends in ***.
    autotest::FileChecks cut{false, true, 60058, 60058, 20, 19};
    EXPECT_EQ(autotest::fileReportLine("/t/b.kx3", cut), "/t/b.kx3 SS_e= False NS_e= True 60058/60058 20/19***");
    EXPECT_EQ(autotest::playedLine("12:00:05", "/t/a.kx3", true), "12:00:05 Played: /t/a.kx3");
    EXPECT_EQ(autotest::playedLine("12:00:05", "/t/a.kx3", false), "12:00:05 Not played: /t/a.kx3");
}

namespace {
// A test folder: big recordings and a small file whose name holds "kx3".
struct TestFolder {
    // Declared before files, so the folder exists before anything is written or listed.
    strivela::test::TempDataDir dir;
    QStringList files;
    TestFolder(int recordings)
    {
        for (int i = 0; i < recordings; ++i) {
            QFile f(dir.file(QStringLiteral("Heat%1_a.kx3").arg(i + 1)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            // One byte above the limit is enough for a file to count as a recording. The content
            // does not matter, because the play hook used with these files never opens them.
            f.resize(autotest::kMinRecordingBytes + 1);
        }
        // Four bytes put this file below the size limit, although its name matches like the
        // others.
        QFile small(dir.file(QStringLiteral("x.kx3")));
        EXPECT_TRUE(small.open(QIODevice::WriteOnly));
        small.write("tiny");
        small.close();
        // Listed last, because the list is a snapshot and would miss files created afterwards.
        files = autotest::folderFiles(dir.path());
    }
};

// Records what the run asks of its surroundings and replaces the slow or variable parts: waiting
// returns at once and the time text is fixed. As with FakeReplay, the hooks point back to this
// object, so it must outlive the run.
struct FakeRun {
    QStringList played, lines, messages;
    bool loop = false, report = false, abortAfterSecond = false;
    int counted = 0;
    autotest::RunHooks hooks()
    {
        autotest::RunHooks h;
        // The abort depends on how many files were played and not on time, so it falls at the same
        // point in each test run.
        h.aborted = [this] { return abortAfterSecond && played.size() >= 2; };
        h.loop = [this] { return loop; };
        h.fileReport = [this] { return report; };
        h.play = [this](const QString &p) {
            played << QFileInfo(p).fileName();
            return true;
        };
        h.checkFile = [](const QString &) { return std::optional<autotest::FileChecks>(autotest::FileChecks{}); };
        h.append = [this](const QString &l) { lines << l; };
        h.countsChanged = [this] { ++counted; };
        h.wait = [](int32_t) {};
        h.timeText = [] { return QStringLiteral("10:00:00"); };
        h.message = [this](const QString &m) { messages << m; };
        return h;
    }
};
} // namespace

TEST(AutotestRun, PlaysRecordingsSkipsSmallFilesAndHonoursSkip)
{
    // The small file is in the count of 4 but is not played, so that count is larger than the
    // number of files a run plays.
    TestFolder folder(3);
    EXPECT_EQ(autotest::countKx3(folder.files), 4);
    FakeRun once;
    autotest::Counts counts;
    EXPECT_EQ(autotest::run(folder.files, 0, counts, once.hooks()), autotest::RunEnd::Finished);
    EXPECT_EQ(once.played, (QStringList{"Heat1_a.kx3", "Heat2_a.kx3", "Heat3_a.kx3"}));
    EXPECT_EQ(counts.playedThisRun, 3);

    FakeRun skip;
    autotest::Counts skipCounts;
    // Skipping 2 leaves one file to play, yet the counter reaches 3, since it tracks progress
    // through the recordings.
    autotest::run(folder.files, 2, skipCounts, skip.hooks());
    EXPECT_EQ(skip.played, QStringList{"Heat3_a.kx3"});
    EXPECT_EQ(skipCounts.playedThisRun, 3) << "skipped recordings are counted";
}

TEST(AutotestRun, AbortInALoopEndsTheRunWithOneMessage)
{
    // Three recordings and an abort after two put the end in the middle of the first pass, which
    // shows that the flag is checked between files and not just between passes.
    TestFolder folder(3);
    FakeRun r;
    r.loop = true;
    r.abortAfterSecond = true;
    autotest::Counts counts;
    EXPECT_EQ(autotest::run(folder.files, 0, counts, r.hooks()), autotest::RunEnd::Aborted);
    EXPECT_EQ(r.messages, QStringList{"Loop aborted"});
    EXPECT_EQ(r.played.size(), 2);
}

TEST(AutotestRun, AFolderWithoutRecordingsEndsEvenWhenLooping)
{
    // Looping is on and nothing aborts, so only the NothingToPlay result can end these runs.
    // Without it the loop would repeat an empty pass forever.
    FakeRun r;
    r.loop = true;
    autotest::Counts counts;
    EXPECT_EQ(autotest::run(autotest::folderFiles(QStringLiteral("N/A")), 0, counts, r.hooks()),
              autotest::RunEnd::NothingToPlay);
    // This list is not empty but holds just the file that is too small, so an empty-list test
    // alone would not stop the loop.
    TestFolder onlySmall(0);
    EXPECT_EQ(autotest::run(onlySmall.files, 0, counts, r.hooks()), autotest::RunEnd::NothingToPlay);
}

TEST(PropertiesPrintout, HeadingEmptyLinePathThenText)
{
    const QDateTime when(QDate(2024, 5, 1), QTime(14, 5, 3));
    const recording_print::TextPrintout p = recording_print::propertiesPrintout(
        QStringLiteral("/data/Heat1_x.kx3"), QStringLiteral("File size: 100\r\nFrames: 2"), when);
    EXPECT_EQ(p.fontFamily, "Microsoft Sans Serif");
    EXPECT_EQ(p.pointSize, 12);
    ASSERT_EQ(p.lines.size(), 5);
    EXPECT_TRUE(p.lines[0].startsWith("Strivela File Properties printout at: "));
    // Only the year is checked, which keeps the test independent of how the date is laid out.
    EXPECT_TRUE(p.lines[0].contains("2024")) << p.lines[0].toStdString();
    EXPECT_EQ(p.lines[1], "");
    // The text is split at its CRLF ends, and the exact comparison also proves that no carriage
    // return stays on a line.
    EXPECT_EQ(p.lines.mid(2), (QStringList{"/data/Heat1_x.kx3", "File size: 100", "Frames: 2"}));
}
