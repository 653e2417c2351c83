// The automatic capture loop on the synthetic camera: its event-log lines, and the recordings it
// makes, each opened and stepped in the replay window.
#include "common/error_handler.h"
#include "replay/frm_kanot_2.h"
#include "videofile/program_video_file.h"
#include "common/replay_globals.h"
#include "station/capture_window_commands.h"
#include "tests/station/capture_window_fixture.h"
#include "tests/support/test_support.h"

#include <QRegularExpression>
#include <QSlider>

using namespace station;

// Runs the loop in manual time: the sleep hook turns each slice of waiting into a clock step and a
// camera frame, so a capture of some seconds yields a predictable number of frames. The tests
// queue a dialog reply, trigger the menu item, and then judge the run by the event log and by the
// files in the capture folder.
class CaptureLoopTest : public CaptureWindowTest {
protected:
    void SetUp() override
    {
        CaptureWindowTest::SetUp();
        // Every wait of the loop lets frames arrive: one every 40 ms of the manual clock.
        time_text::setSleepSliceHook([this] {
            // The clock moves before the camera steps, so the new frame arrives at the new time.
            // At 40 ms a frame, one second of waiting gives 25 frames.
            clock.advance(40);
            if (platform::SyntheticCamera *cam = station_test::synthetic(form->station()))
                cam->step(1);
        });
    }
    // Cuts each log line down to the first known phrase in it, so a varying lead-in does not
    // matter: "xx Wait, seconds = 4" becomes "Wait, seconds = 4". Lines with none of the phrases
    // are dropped. The whole file is read on each call, so lines of earlier runs in the same test
    // are included.
    QStringList eventLog() const
    {
        const QString text =
            QString::fromLatin1(strivela::test::readAll(QDir(dataDir.path()).filePath(globals::kEventLogFileName)));
        QStringList lines;
        static const QRegularExpression prefix(QStringLiteral("^.*?(\\*\\*\\*Starting|Created|Started|Start capture|"
                                                              "After Handle|Wait,|\\+\\+\\+\\+Auto)"));
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const auto m = prefix.match(line);
            if (m.hasMatch())
                lines << line.mid(m.capturedStart(1));
        }
        return lines;
    }
    QAction &loopItem() { return *form->commands().item(QStringLiteral("Autotest capture")); }
};

TEST_F(CaptureLoopTest, TwoFilesOfTwoSegmentsEachOpenAndStepInTheReplay)
{
    // The reply must be queued first, because trigger() asks the question and runs the entire loop
    // before it returns.
    dialogs.answerText(QStringLiteral("2,2"));
    loopItem().trigger();
    EXPECT_EQ(dialogs.questions().back().caption, QStringLiteral("Specify Loop"));
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("Enter files/segments"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Auto Capture loop finished"));
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join("|").toStdString();

    // The operator goes to the replay: the camera stops.
    form->station().Switch_to_Replay();
    ASSERT_FALSE(globals::g_Capturing);

    const QStringList log = eventLog();
    // Start and end lines, then for each file two heat lines and three lines per segment: 2 + 2 *
    // (2 + 6) = 18. This is an ASSERT because the walk below indexes the log without further
    // checks.
    ASSERT_EQ(log.size(), 2 + 2 * (2 + 2 * 3)) << log.join("\n").toStdString();
    EXPECT_EQ(log.first(), QStringLiteral("***Starting Auto Capture Loop. Files = 2 segments = 2"));
    EXPECT_EQ(log.last(), QStringLiteral("++++Auto Capture loop finished"));
    static const QRegularExpression seconds(QStringLiteral("^(Start capture|Wait), seconds = (\\d+)$"));
    // Index 0 is the start line, already checked. Each file moves this on by 8, so it ends at 17,
    // the closing line.
    int at = 1;
    for (int k = 1; k <= 2; ++k) {
        const QString id = QStringLiteral("Autoloop%1").arg(k);
        EXPECT_EQ(log[at++], QStringLiteral("Created Heat ") + id);
        EXPECT_EQ(log[at++], QStringLiteral("Started Heat ") + id);
        int expectedFrames = 0;
        for (int j = 1; j <= 2; ++j) {
            const auto capture = seconds.match(log[at++]);
            ASSERT_TRUE(capture.hasMatch()) << log[at - 1].toStdString();
            EXPECT_EQ(capture.captured(1), QStringLiteral("Start capture"));
            const int length = capture.captured(2).toInt();
            EXPECT_GE(length, 3);
            EXPECT_LE(length, 10);
            // Segments of 4 and 7 seconds, for example, give 100 + 175 = 275 frames for the file.
            expectedFrames += length * 25;
            EXPECT_TRUE(log[at++].startsWith(QStringLiteral("After Handle_Capture_End "))) << log[at - 1].toStdString();
            const auto pause = seconds.match(log[at++]);
            ASSERT_TRUE(pause.hasMatch());
            EXPECT_EQ(pause.captured(1), QStringLiteral("Wait"));
            EXPECT_GE(pause.captured(2).toInt(), 3);
            EXPECT_LE(pause.captured(2).toInt(), 10);
        }

        // The finished recording, opened and stepped as the operator does in the replay window.
        const QStringList found = QDir(form->station().captureFolder())
                                      .entryList({QStringLiteral("*") + id + QStringLiteral("*")}, QDir::Files);
        // The wildcard pattern is unique only while there are fewer than ten files: "Autoloop1"
        // would also match "Autoloop10".
        ASSERT_EQ(found.size(), 1) << id.toStdString();
        EXPECT_TRUE(found[0].startsWith(QStringLiteral("REGATTA"))) << found[0].toStdString();
        replay::g_Max_Picture_Height = 1000;
        // The leading :: is needed because the fixture has a member named form that hides the
        // global template.
        Frm_kanot_2 &replay = ::form<Frm_kanot_2>();
        replay.show();
        replay.Handle_Open_File(QDir(form->station().captureFolder()).filePath(found[0]));
        ASSERT_TRUE(obj_KX3_Player().File_open()) << found[0].toStdString();
        // In field mode the slider has two positions for each frame, so its maximum is halved to
        // get frames.
        const int frames = replay.fieldMode() ? replay.sliderMaximum() / 2 : replay.sliderMaximum();
        EXPECT_NEAR(frames, expectedFrames, 2) << id.toStdString();
        // Stepped to the second position and to the last: each shows its frame.
        const int last = replay.sliderMaximum();
        // In field mode position 2 is still frame 1, since (2 + 1) / 2 is 1; otherwise it is frame
        // 2. With 275 frames the last field position, 550, gives frame 275.
        for (int position : {2, last}) {
            replay.setSliderValue(position);
            EXPECT_EQ(replay.sliderValue(), position);
            EXPECT_EQ(replay.Lbl_frameno().text(), QStringLiteral("%1").arg(position, 4, 10, QLatin1Char('0')));
            const int frame = replay.fieldMode() ? (position + 1) / 2 : position;
            EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Frame(), frame);
        }
        // The player is shared between passes, so this recording is closed before the next one is
        // opened.
        replay.Close_File();
        replay.hide();
    }
}

TEST_F(CaptureLoopTest, NoFilesStillLogsStartAndEndAndABadReplyRunsNothing)
{
    dialogs.answerText(QStringLiteral("0,5"));
    loopItem().trigger();
    EXPECT_EQ(eventLog(), (QStringList{QStringLiteral("***Starting Auto Capture Loop. Files = 0 segments = 5"),
                                       QStringLiteral("++++Auto Capture loop finished")}));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Auto Capture loop finished"));
    EXPECT_TRUE(QDir(form->station().captureFolder()).entryList(QDir::Files).isEmpty());

    QStringList reports;
    error_handler::setReportSink([&](const QString &, int n, const QString &where) {
        reports << QString::number(n) + QLatin1Char('|') + where;
    });
    // The first three replies are not two numbers and are reported as 13; 70000,1 has the right
    // form but is reported as 6.
    for (const char *bad : {"3", "a,b", "1,2,3", "70000,1"}) {
        dialogs.answerText(QString::fromLatin1(bad));
        loopItem().trigger();
    }
    // Five triggers follow the sink's installation but only four reports are expected: cancelling
    // is not an error.
    dialogs.answerCancel();
    loopItem().trigger(); // cancelled: nothing at all
    // The sink holds a reference to the local list, so it must be cleared before the test returns.
    error_handler::setReportSink({});
    EXPECT_EQ(reports, (QStringList{"13|item_autotest_capture_Click of Form Form_capture_multi_file",
                                    "13|item_autotest_capture_Click of Form Form_capture_multi_file",
                                    "13|item_autotest_capture_Click of Form Form_capture_multi_file",
                                    "6|item_autotest_capture_Click of Form Form_capture_multi_file"}));
    // Still the two lines of the 0,5 run: a refused reply stops before the start line is logged.
    EXPECT_EQ(eventLog().size(), 2);
    EXPECT_TRUE(QDir(form->station().captureFolder()).entryList(QDir::Files).isEmpty());
}
