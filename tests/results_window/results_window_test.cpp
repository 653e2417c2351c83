// The results window driven as the operator uses it, over a judged synthetic recording open in
// the replay window.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "app/main/results_window_link.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/window_helpers.h"
#include "header/cls_xml_header.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "replay/attach_time.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_input.h"
#include "replay/judging_tables.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "common/replay_globals.h"
#include "results/frm_results.h"
#include "tests/support/header_damage.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "tests/videofile/legacy_fixtures.h"
#include "videofile/cls_videofile_handler.h"

using judging::LaneResult;
using strivela::test::readAll;

namespace {

constexpr int32_t kStart = 34260000; // 9:31:00,000

// Both windows and the data folder are shared by the whole suite, while the scripted dialogs
// belong to one test. A test usually calls openHeat(), then judgeHeat() or judgeExampleHeat(),
// then works the controls and reads the labels, the recording on disk or the export folder. What a
// test changes in the windows or the globals therefore lasts into the next one, unless SetUp(),
// TearDown() or the test itself puts it back.
class ResultsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_data = std::make_unique<strivela::test::TempDataDir>();
        // The folder and the other globals are set before replayWindow() is first called here, so
        // that the window meets them from its first use on.
        globals::setDataFolder(s_data->path());
        globals::g_Computer_Name = QStringLiteral("PC1");
        replay::g_Max_Picture_Height = 1000;
        Frm_kanot_2::setCommandLine({});
        judging::installJudging(replayWindow());
        connectResultsWindow(replayWindow());
    }
    static void TearDownTestSuite() { s_data.reset(); }

    void SetUp() override
    {
        // The test framework makes a new fixture object for each test, so the questions and
        // answers start empty every time.
        platform::setDialogs(&m_dialogs);
        m_export = s_data->file(QStringLiteral("export"));
        // Many tests write the same file names, so a file left from an earlier one would pass for
        // a fresh export.
        QDir(m_export).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_export));
        Write_INI(QStringLiteral("Canoe"), QStringLiteral("export_folder"), m_export, globals::g_INI_Path);
        Write_INI(QStringLiteral("Canoe"), QStringLiteral("expformat"), QStringLiteral("1"), globals::g_INI_Path);
        replayWindow().show();
        results().show();
        // The window takes over the settings at these two calls. A test that writes another export
        // folder to the INI file has to call Load_Export_Folder() again.
        results().Load_Export_format();
        results().Load_Export_Folder();
        // The window is shared, so the message of an earlier export could still be showing.
        results().Frm_export_mess().hide();
    }
    void TearDown() override
    {
        // Closing comes before the dialogs are detached, so a question asked while closing still
        // reaches m_dialogs and the check at the end.
        closeFile();
        // The keys, the wait hook and the clock are global. A test that stopped at a failed
        // assertion may have left them set, and the hook may refer to variables that no longer
        // exist.
        platform::keyState().clear();
        time_text::setSleepSliceHook({});
        platform::setClock(nullptr);
        platform::setDialogs(nullptr);
        EXPECT_TRUE(m_dialogs.unexpectedQuestions().isEmpty()) << m_dialogs.unexpectedQuestions().join("|").toStdString();
    }

    static Frm_kanot_2 &replayWindow() { return form<Frm_kanot_2>(); }
    // The replay window's "Close File".
    static void closeFile() { replayWindow().findChild<QAction *>(QStringLiteral("item_close"))->trigger(); }
    static Frm_results &results() { return form<Frm_results>(); }

    // A recording of heat 12 of the regatta, started at 9:31:00, with a stored start correction.
    QString openHeat(int32_t correction = 0, const QString &name = QStringLiteral("RegattaHeat12 2021_06_05 09_30_12.kx3"),
                     int32_t start = kStart)
    {
        const QString path = s_data->file(name);
        // The same name is used again and again, so each call starts from a new recording without
        // the results and correction of the last one.
        QFile::remove(path);
        kx3synth::Options options;
        options.frames = 8;
        const QString failure = kx3synth::makeRecording(path, options);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        {
            // The header is filled in through a separate handler, which is closed and gone before
            // the replay window opens the same file and reads it.
            cls_VideoFile_handler file;
            file.setFile_name(path);
            file.Open_RGB_File();
            EXPECT_TRUE(file.File_open());
            Cls_XML_header &h = file.header();
            // The 1 is the heat's number within the recording, the same one the judging tables and
            // Heat_Start_Correction() are asked with. "12" is the name shown to the operator.
            h.Heat_ID(1, QStringLiteral("12"));
            h.Event_name(QStringLiteral("Regatta"));
            h.Creation_date(QStringLiteral("21-06-05 09:30:12"));
            // 34510500 ms is 9:35:10,500, a little over four minutes after the default start.
            h.Last_Capture_time(QStringLiteral("34510500"));
            h.Start_local_mill(1, start);
            h.Heat_Correction_mill(1, correction);
            file.Write_XML_Header();
            file.Close_File();
        }
        replayWindow().Handle_Open_File(path);
        // An ASSERT cannot be used in a function that returns a value, so a failed opening is
        // noted here and the test runs on.
        EXPECT_TRUE(obj_KX3_Player().File_open());
        return path;
    }

    // Judges the heat through the judging tables: stored in the recording, then reloaded.
    static void judgeHeat(const std::vector<LaneResult> &lanes)
    {
        // All lanes of heat 1 are blanked first, so a lane missing from the list holds no result.
        // An empty list therefore removes every result of the heat.
        for (int lane = 0; lane < judging::kLaneCount; ++lane)
            judging::lane_all_heats_array(1, lane) = LaneResult{int16_t(lane), 0, 0, 0};
        for (const LaneResult &r : lanes)
            judging::lane_all_heats_array(1, r.lane) = r;
        // A failure here leaves only this function; the test that called it goes on and fails at
        // its own checks.
        ASSERT_TRUE(judging::Update_File_from_Array(obj_KX3_Player()));
        judging::judge().Complete_Result_Array();
    }
    // The heat of the results office's example: lane 3 first, lane 5 second, lane 2 did not finish.
    static void judgeExampleHeat()
    {
        // The second number is the time in milliseconds, so 105200 is 1:45,20. The last one is the
        // finish picture, the position the replay slider takes when the place is clicked. Lane 2
        // has a result code instead of a time, and 0 for the picture.
        judgeHeat({{3, 105200, 10, 4}, {5, 106010, 20, 6}, {2, judging::kDidNotFinish, 30, 0}});
    }

    // Place, lane, time and difference of one row, counted from 0, as the labels show them.
    static QStringList row(int i)
    {
        Frm_results &w = results();
        return {w.Lbl_result_rank(i).text(), w.Lbl_result_lane(i).text(), w.Lbl_result_time(i).text(),
                w.Lbl_result_delta_time(i).text()};
    }
    // Reads the file through a handler of its own, so the value is what was really stored and not
    // what the windows hold in memory.
    static int32_t storedCorrection(const QString &path)
    {
        cls_VideoFile_handler file;
        file.setFile_name(path);
        file.Open_RGB_File();
        const int32_t value = file.Heat_Start_Correction(1);
        file.Close_File();
        return value;
    }
    static void press(QWidget &widget, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), button, button,
                          Qt::NoModifier);
        // sendEvent() returns only after the widget has handled the event. For a triangle button
        // that is the whole time it is held, so nothing after a press() can release it.
        QCoreApplication::sendEvent(&widget, &event);
    }
    // A click sent to the control itself (the window is taller than the offscreen screen).
    static void click(QWidget &widget, Qt::MouseButton button = Qt::LeftButton)
    {
        press(widget, button);
        release(widget, button);
    }
    static void release(QWidget &widget, Qt::MouseButton button = Qt::LeftButton)
    {
        // The released button goes in as the cause of the event but no longer among the buttons
        // held down.
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), button,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
    // Holds a triangle button for heldMs on a clock that moves only while the stepping waits.
    void holdTriangle(int index, uint32_t heldMs) { EXPECT_TRUE(pressTriangleFor(index, heldMs)); }
    // The same press; false when the button did not step (so nothing waited for the release).
    bool pressTriangleFor(int index, uint32_t heldMs)
    {
        // Time stands still except in the hook, which adds 10 ms for each slice the stepping
        // waits. The moments of the steps are therefore the same on a slow and on a fast machine.
        platform::ManualClock clock(5000);
        platform::setClock(&clock);
        bool released = false;
        QPushButton &button = results().Cmd_time(index);
        time_text::setSleepSliceHook([&] {
            clock.advance(10);
            // The release has to come from inside the wait, since press() below does not return
            // while the button steps. The flag keeps it to one release, although later slices pass
            // the limit too.
            if (!released && clock.nowMs() - 5000 >= heldMs) {
                released = true;
                // Posted and not sent, so that the stepping receives it when it next handles
                // events, as it would a real release. Qt deletes a posted event itself, which is
                // why it is made with new.
                QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(2, 2),
                                                                     button.mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                                                                     Qt::NoButton, Qt::NoModifier));
            }
        });
        // If the button refuses to step there is no wait, the hook never runs and the result stays
        // false.
        press(button);
        time_text::setSleepSliceHook({});
        platform::setClock(nullptr);
        return released;
    }
    QString exported(const QString &name) const { return QDir(m_export).filePath(name); }

    static inline std::unique_ptr<strivela::test::TempDataDir> s_data;
    platform::ScriptedDialogs m_dialogs;
    QString m_export;
};

TEST_F(ResultsWindowTest, RowsShowPlaceLaneTimeAndDifference)
{
    openHeat();
    judgeExampleHeat();
    EXPECT_EQ(row(0), (QStringList{"1", "3", " 01:45,20", "+0,00"}));
    // 106010 - 105200 is 810 ms, shown as +0,81. The differences are counted from the first row.
    EXPECT_EQ(row(1), (QStringList{"2", "5", " 01:46,01", "+0,81"}));
    EXPECT_EQ(row(2), (QStringList{"3", "2", "DNF", ""}));
    EXPECT_EQ(row(3), (QStringList{"", "", "", ""}));
    EXPECT_EQ(results().Lbl_heat().text(), "12");
    EXPECT_EQ(results().Lbl_heat().toolTip(), "12");
    EXPECT_EQ(results().lbl_event_name().text(), "Regatta");
    // The start time boxes show the recorded start, 9:31:00,00.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(results().Lbl_hms(i).text(), (QStringList{"09", "31", "00", "00"})[i]);
}

TEST_F(ResultsWindowTest, MoreThanTwelveResultsFillTwelveRowsAndTheHeatLabel)
{
    openHeat();
    std::vector<LaneResult> lanes;
    // Lane n gets 60000 + 100 * n ms, so the places follow the lane numbers. Lane 11 has 61100 ms,
    // 1:01,10, and stands in the twelfth row; lanes 12 and 13 find no row.
    for (int lane = 0; lane < 14; ++lane)
        lanes.push_back({int16_t(lane), 60000 + 100 * lane, lane, lane + 1});
    judgeHeat(lanes);
    EXPECT_EQ(row(11), (QStringList{"12", "11", " 01:01,10", "+1,10"}));
    EXPECT_EQ(results().Lbl_heat().text(), "12");
    // The pattern counts the rank labels themselves, so a thirteenth one added for the extra
    // results would be noticed.
    EXPECT_EQ(results().findChildren<QLabel *>(QRegularExpression("^Lbl_result_rank_\\d+$")).size(), 12);
}

TEST_F(ResultsWindowTest, AClickOnAPlaceWithATimeShowsItsFinishPicture)
{
    openHeat();
    judgeExampleHeat();
    QSlider &slider = replayWindow().Slider_play();
    // The second row is lane 5, whose finish picture is 6; the first is lane 3 with picture 4.
    // Going from one to the other shows that each click really moves the slider.
    QTest::mouseClick(&results().Lbl_result_rank(1), Qt::LeftButton);
    EXPECT_EQ(slider.value(), 6);
    QTest::mouseClick(&results().Lbl_result_rank(0), Qt::RightButton); // any button
    EXPECT_EQ(slider.value(), 4);
    // A result code and an empty row have no finish picture.
    QTest::mouseClick(&results().Lbl_result_rank(2), Qt::LeftButton);
    QTest::mouseClick(&results().Lbl_result_rank(5), Qt::LeftButton);
    EXPECT_EQ(slider.value(), 4);
    // The pointer tells which places can be clicked.
    QTest::mouseMove(&results().Lbl_result_rank(0));
    // The move is also sent straight to the label, so the result does not hang on where the
    // pointer of the test screen happens to be.
    QMouseEvent move0(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&results().Lbl_result_rank(0), &move0);
    // Qt sets this attribute while a widget has a cursor of its own and takes it away when the
    // cursor is unset.
    EXPECT_TRUE(results().Lbl_result_rank(0).testAttribute(Qt::WA_SetCursor));
    QMouseEvent move2(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&results().Lbl_result_rank(2), &move2);
    EXPECT_FALSE(results().Lbl_result_rank(2).testAttribute(Qt::WA_SetCursor));
}

TEST_F(ResultsWindowTest, NoClickJumpsWithoutARecording)
{
    openHeat();
    judgeExampleHeat();
    closeFile();
    // Taken after the closing, which may move the slider itself; only the click is under test.
    const int before = replayWindow().Slider_play().value();
    QTest::mouseClick(&results().Lbl_result_rank(0), Qt::LeftButton);
    EXPECT_EQ(replayWindow().Slider_play().value(), before);
    // Closing emptied the rows and the correction display.
    EXPECT_EQ(row(0), (QStringList{"", "", "", ""}));
    EXPECT_TRUE(results().Lbl_heat().text().isEmpty());
    // The minutes are looked at because they showed 31 before, which an hour or second of 00 would
    // not give away.
    EXPECT_EQ(results().Lbl_hms(1).text(), "00");
}

// An opening that stops early has closed the heat shown before: the results window keeps nothing
// of it and names the program's event.
TEST_F(ResultsWindowTest, AnOpeningThatStopsEarlyLeavesNothingOfTheClosedHeat)
{
    const QString noFrames = s_data->file(QStringLiteral("Heat13 no frames.kx3"));
    kx3synth::Options empty;
    // A recording without frames exists and can be found, but its opening must stop.
    empty.frames = 0;
    ASSERT_EQ(kx3synth::makeRecording(noFrames, empty), QString());
    const QString programEvent = globals::g_Event_Name;
    globals::g_Event_Name = QStringLiteral("Sprint day");
    struct Case {
        const char *what;
        QString name; // empty: the open dialog asks
        std::function<void(platform::ScriptedDialogs &)> answer;
    };
    const auto ok = [](platform::ScriptedDialogs &d) { d.addAnswer(QStringLiteral("OK")); };
    const std::vector<Case> cases{
        {"missing file", s_data->file(QStringLiteral("gone.kx3")), ok},
        {"no frames", noFrames, ok},
        {"cancelled dialog", QString(), [](platform::ScriptedDialogs &d) { d.answerCancel(); }},
    };
    for (const Case &c : cases) {
        // Each case starts from a judged heat with a correction, so that there is something in
        // every field that could be left behind.
        openHeat(2000);
        judgeExampleHeat();
        ASSERT_EQ(results().lbl_event_name().text(), "Regatta") << c.what;
        ASSERT_EQ(results().Lbl_heat().text(), "12") << c.what;
        // Queued only now, after the good recording is open, so that the answer is kept for the
        // opening that fails.
        c.answer(m_dialogs);
        replayWindow().Handle_Open_File(c.name);
        EXPECT_FALSE(obj_KX3_Player().File_open()) << c.what;
        EXPECT_EQ(results().lbl_event_name().text(), "Sprint day") << c.what;
        EXPECT_EQ(results().lbl_event_name().toolTip(), "Sprint day") << c.what;
        EXPECT_TRUE(results().Lbl_heat().text().isEmpty()) << c.what;
        EXPECT_TRUE(results().Lbl_heat().toolTip().isEmpty()) << c.what;
        EXPECT_EQ(row(0), (QStringList{"", "", "", ""})) << c.what;
        // The numbers behind the labels must be cleared as well, or the next calculation would
        // still use the closed heat's start and correction.
        EXPECT_EQ(results().orig_Start_Local_Time(), 0) << c.what;
        EXPECT_EQ(judging::g_Heat_Correction_Mill, 0) << c.what;
        // An answer left over would mean that the opening never asked, so the case had not gone
        // the way it is meant to.
        EXPECT_EQ(m_dialogs.answersLeft(), 0) << c.what;
    }
    // The event name is global and is put back for the tests that follow.
    globals::g_Event_Name = programEvent;
}

TEST_F(ResultsWindowTest, HoldingTheUpButtonWithSecondsChosenStepsAndStoresAtTheRelease)
{
    const QString path = openHeat();
    judgeExampleHeat();
    click(results().Lbl_hms_correction(2));
    EXPECT_EQ(results().correctionStep(), 1000);
    // The chosen unit is marked by an orange background; a negative correction changes the text
    // colour instead, so both can show at once.
    EXPECT_EQ(results().Lbl_hms_correction(2).palette().color(QPalette::Window), QColor(255, 128, 0));

    // Steps at 0, 200, 350, 450, 500, 550, 600 and 650 ms: released at 680 ms, 8 s.
    holdTriangle(0, 680);
    EXPECT_EQ(judging::g_Heat_Correction_Mill, 8000);
    EXPECT_EQ(storedCorrection(path), 8000);
    EXPECT_EQ(results().Lbl_hms_correction(2).text(), "08");
    EXPECT_FALSE(results().Lbl_Minus().isVisible());
    EXPECT_EQ(results().Lbl_hms_corrected(2).text(), "08"); // 9:31:08
    // Shown times are the stored times less the correction; differences and codes stay.
    EXPECT_EQ(row(0), (QStringList{"1", "3", " 01:37,20", "+0,00"}));
    EXPECT_EQ(row(1), (QStringList{"2", "5", " 01:38,01", "+0,81"}));
    EXPECT_EQ(row(2), (QStringList{"3", "2", "DNF", ""}));

    // The down button takes it back, and further.
    holdTriangle(1, 860); // 0, 200, 350, 450, then every 50 ms up to 850: twelve steps
    EXPECT_EQ(judging::g_Heat_Correction_Mill, -4000);
    EXPECT_EQ(storedCorrection(path), -4000);
    // Taking away a negative correction lengthens the time: 105200 + 4000 is 109200 ms, 1:49,20.
    EXPECT_EQ(row(0)[2], " 01:49,20");
    // isVisibleTo() asks whether the label would show if the results window does, so the answer
    // does not depend on the window itself being on screen.
    EXPECT_TRUE(results().Lbl_Minus().isVisibleTo(&results()));
    EXPECT_EQ(results().Lbl_hms_correction(2).palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(ResultsWindowTest, WithoutAUnitTheButtonsChangeNothingButStillStore)
{
    const QString path = openHeat(2000);
    judgeExampleHeat();
    click(results().Lbl_hms(0)); // deselects
    EXPECT_EQ(results().correctionStep(), 0);
    // With a step of 0 the button still waits for its release, which holdTriangle() expects, and
    // the release still stores the unchanged value.
    holdTriangle(0, 300);
    EXPECT_EQ(judging::g_Heat_Correction_Mill, 2000);
    EXPECT_EQ(storedCorrection(path), 2000);
    // 105200 - 2000 is 103200 ms: the correction stored in the recording is applied as soon as the
    // heat is judged.
    EXPECT_EQ(row(0)[2], " 01:43,20");
}

TEST_F(ResultsWindowTest, AStoredNegativeCorrectionShowsRedWithTheMinusSign)
{
    openHeat(-1500);
    judgeExampleHeat();
    EXPECT_TRUE(results().Lbl_Minus().isVisibleTo(&results()));
    QStringList boxes, corrected;
    for (int i = 0; i < 4; ++i) {
        boxes << results().Lbl_hms_correction(i).text();
        corrected << results().Lbl_hms_corrected(i).text();
        EXPECT_EQ(results().Lbl_hms_correction(i).palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }
    EXPECT_EQ(boxes, (QStringList{"00", "00", "01", "50"}));
    EXPECT_EQ(corrected, (QStringList{"09", "30", "58", "50"}));
    // 9:31:00,00 less 1,50 seconds is 9:30:58,50, the same time the corrected boxes show.
    EXPECT_EQ(results().Corrected_Start_Local_Time(), kStart - 1500);
    // 105200 + 1500 is 106700 ms, since an earlier start makes the time longer.
    EXPECT_EQ(row(0)[2], " 01:46,70");
}

TEST_F(ResultsWindowTest, ARightClickResetsTheCorrectionAndStoresIt)
{
    const QString path = openHeat(2000);
    judgeExampleHeat();
    click(results().Lbl_hms_correction(1));
    // The right click goes to another box than the chosen one: it resets the whole correction, not
    // one unit, and drops the chosen unit too.
    click(results().Lbl_hms_correction(3), Qt::RightButton);
    EXPECT_EQ(judging::g_Heat_Correction_Mill, 0);
    EXPECT_EQ(storedCorrection(path), 0);
    EXPECT_EQ(results().correctionStep(), 0);
    EXPECT_EQ(row(0)[2], " 01:45,20");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(results().Lbl_hms_correction(i).text(), "00");
}

TEST_F(ResultsWindowTest, AReadOnlyRecordingRefusesACorrectionBeforeAnythingChanges)
{
    const QString path = openHeat(2000);
    judgeExampleHeat();
    // Only the open handler is marked; the file on disk stays writable, so an unchanged value
    // there is due to the refusal.
    obj_KX3_Player().setRead_only(true);
    click(results().Lbl_hms_correction(2));
    m_dialogs.answerMessage(1);
    // A plain press is enough, because the refusal comes before any stepping and nothing waits for
    // a release.
    press(results().Cmd_time(0));
    m_dialogs.answerMessage(1);
    click(results().Lbl_hms_correction(2), Qt::RightButton);
    obj_KX3_Player().setRead_only(false);
    // Choosing a unit alters nothing in the recording and asks nothing, so the two questions are
    // those of the triangle button and the right click.
    ASSERT_EQ(m_dialogs.questions().size(), 2u);
    EXPECT_EQ(m_dialogs.questions().back().text, QStringLiteral("Can\u00B4t alter this file, it is Read only!"));
    EXPECT_EQ(judging::g_Heat_Correction_Mill, 2000);
    EXPECT_EQ(results().Lbl_hms_correction(2).text(), "02");
    EXPECT_EQ(storedCorrection(path), 2000);
}

TEST_F(ResultsWindowTest, NothingChangesTheCorrectionWithoutARecording)
{
    closeFile();
    click(results().Lbl_hms(0)); // a unit chosen earlier stays chosen until a deselecting click
    // No answers are queued for these clicks. Without a recording they are ignored silently,
    // without a message box.
    press(results().Lbl_hms_correction(2), Qt::RightButton);
    click(results().Lbl_hms_correction(2));
    EXPECT_EQ(results().correctionStep(), 0);
    press(results().Cmd_time(0)); // returns at once: nothing is held
    EXPECT_EQ(judging::g_Heat_Correction_Mill, 0);
}

TEST_F(ResultsWindowTest, ClosingTheRecordingWhileAButtonIsHeldEndsTheSteppingAndStoresNothing)
{
    const QString path = openHeat(2000);
    judgeExampleHeat();
    click(results().Lbl_hms_correction(2));
    // The clock and hook are set up here and not through pressTriangleFor(), because this hold
    // must end without a release.
    platform::ManualClock clock(5000);
    platform::setClock(&clock);
    bool closed = false;
    // The replay window closes the recording 300 ms into the hold; no release ever reaches the button.
    time_text::setSleepSliceHook([&] {
        clock.advance(10);
        if (!closed && clock.nowMs() - 5000 >= 300) {
            // Set before closing, so that a slice that passes while the recording closes does not
            // close it a second time.
            closed = true;
            closeFile();
        }
    });
    press(results().Cmd_time(0)); // must return without a release
    time_text::setSleepSliceHook({});
    platform::setClock(nullptr);
    // Shows that the hold really lasted until the closing; otherwise the checks below would prove
    // nothing.
    ASSERT_TRUE(closed);
    EXPECT_FALSE(obj_KX3_Player().File_open());
    EXPECT_EQ(judging::g_Heat_Correction_Mill, 0);
    EXPECT_EQ(results().Lbl_hms_correction(2).text(), "00");
    // The late release stores nothing, and the recording keeps its own correction.
    release(results().Cmd_time(0));
    // By 300 ms the button had stepped at 0 and at 200, so 4000 would be found here if the closing
    // had stored the steps.
    EXPECT_EQ(storedCorrection(path), 2000);
    // A later hold on a reopened recording steps again.
    openHeat(2000);
    judgeExampleHeat();
    click(results().Lbl_hms_correction(2));
    // Released at 100 ms, before the second step at 200: one step of 1000 on top of the stored
    // 2000.
    holdTriangle(0, 100);
    EXPECT_EQ(judging::g_Heat_Correction_Mill, 3000);
}

TEST_F(ResultsWindowTest, WithoutAPrinterTheLoadOffersOnlyThePreview)
{
    const int16_t printers = globals::g_Printer_Count;
    QRadioButton &preview = results().Opt_printer(0);
    QRadioButton &printer = results().Opt_printer(1);
    EXPECT_EQ(preview.text(), "Preview");

    globals::g_Printer_Count = 1;
    // The load is run again by hand, since the window was loaded long before the number of
    // printers was changed.
    results().formLoad();
    EXPECT_TRUE(printer.isEnabled());
    // The printer's name depends on the machine, so the test asks only that the text is not the
    // one for a missing printer.
    EXPECT_NE(printer.text(), "No printer");
    EXPECT_EQ(printer.toolTip(), printer.text());

    // The printer is chosen first, so that finding the preview chosen afterwards shows that the
    // load moved the choice away from a button it disabled.
    printer.setChecked(true);
    globals::g_Printer_Count = 0;
    results().formLoad();
    EXPECT_EQ(printer.text(), "No printer");
    EXPECT_EQ(printer.toolTip(), "No printer");
    EXPECT_FALSE(printer.isEnabled());
    EXPECT_TRUE(preview.isChecked());
    globals::g_Printer_Count = printers;
}

TEST_F(ResultsWindowTest, TheDebugMenuIsHiddenInTheBuiltProgramUnlessCtrlIsHeldAtLoad)
{
    const bool compiled = globals::g_Compiled;
    struct Cases {
        bool compiled;
        bool ctrl;
        bool shown;
    };
    // Ctrl matters only in the built program: it is hidden there without the key and shown with
    // it, while the program run uncompiled shows the menu anyway.
    for (const Cases &c : {Cases{true, false, false}, Cases{true, true, true}, Cases{false, false, true}}) {
        globals::g_Compiled = c.compiled;
        platform::keyState().setKeyDown(Qt::Key_Control, c.ctrl);
        results().formLoad();
        platform::keyState().clear();
        EXPECT_EQ(results().menu_debug().menuAction()->isVisible(), c.shown) << c.compiled << c.ctrl;
    }
    globals::g_Compiled = compiled;
    EXPECT_EQ(results().windowTitle(), "Strivela Results");
}

TEST_F(ResultsWindowTest, ExportWritesTheHeatResultCsvOfTheShownRows)
{
    openHeat();
    judgeExampleHeat();
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    const QString file = exported(QStringLiteral("SV_Result_Heat12.csv"));
    // Compared byte for byte with a stored file, so separators, line ends and encoding count as
    // well as the texts.
    EXPECT_EQ(readAll(file), readAll(strivela::test::fixturesDir() + QStringLiteral("/results/SV_Result_Heat12.csv")));
    ASSERT_TRUE(results().Frm_export_mess().isVisibleTo(&results()));
    EXPECT_EQ(results().Text_export_mess().toPlainText(),
              QStringLiteral("Exported results to file:\n") + QDir::toNativeSeparators(file));
    QTest::mouseClick(&results().Cmd_result_export_OK(), Qt::LeftButton);
    EXPECT_FALSE(results().Frm_export_mess().isVisibleTo(&results()));
}

TEST_F(ResultsWindowTest, ExportCarriesTheCorrectedTimes)
{
    openHeat(2000);
    judgeExampleHeat();
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    // The recording is judged as in the test above, but every time in the expected file is two
    // seconds shorter.
    EXPECT_EQ(readAll(exported(QStringLiteral("SV_Result_Heat12.csv"))),
              readAll(QStringLiteral(RESULTS_WINDOW_TEST_DIR "/SV_Result_Heat12_corrected_2s.csv")));
}

TEST_F(ResultsWindowTest, AltHeldAtExportAsksForAnotherNameForThatExportOnly)
{
    openHeat();
    judgeExampleHeat();
    // The name has to be queued before the click, as the question is asked during it.
    m_dialogs.answerText(QStringLiteral("Final A"));
    platform::keyState().setKeyDown(Qt::Key_Alt, true);
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    platform::keyState().setKeyDown(Qt::Key_Alt, false);
    ASSERT_FALSE(m_dialogs.questions().empty());
    EXPECT_EQ(m_dialogs.questions().back().caption, "Enter filename");
    EXPECT_TRUE(QFile::exists(exported(QStringLiteral("Final A.csv"))));
    // The second export runs without Alt and is expected under the usual name, so the typed name
    // must not have been kept.
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(exported(QStringLiteral("SV_Result_Heat12.csv"))));
}

TEST_F(ResultsWindowTest, TheExportMessageAppearsOnlyWhenAFileWasWritten)
{
    openHeat();
    judgeExampleHeat();
    // This folder is named but never made, so the export has to stop at its folder check.
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("export_folder"), s_data->file(QStringLiteral("missing")),
              globals::g_INI_Path);
    results().Load_Export_Folder();
    m_dialogs.answerMessage(1);
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    ASSERT_FALSE(m_dialogs.questions().empty());
    EXPECT_EQ(m_dialogs.questions().back().text, "Result export folder not found!");
    EXPECT_FALSE(results().Frm_export_mess().isVisibleTo(&results()));

    // No results: nothing to export.
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("export_folder"), m_export, globals::g_INI_Path);
    results().Load_Export_Folder();
    // An empty list blanks every lane, which leaves the rows empty while the recording stays open.
    judgeHeat({});
    m_dialogs.answerMessage(1);
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.questions().back().text, "Nothing to export!");
    EXPECT_FALSE(results().Frm_export_mess().isVisibleTo(&results()));
    // The folder was emptied in SetUp(), so a file found here would come from one of the two
    // refused exports.
    EXPECT_TRUE(QDir(m_export).isEmpty());
}

TEST_F(ResultsWindowTest, TheXmlFormatWritesTheRaceResultFile)
{
    openHeat(2000);
    judgeExampleHeat();
    QTest::mouseClick(&results().Opt_exp_format(2), Qt::LeftButton);
    // The choice is written to the INI file at the click itself, without waiting for an export or
    // for the window to close.
    EXPECT_EQ(Read_INI(QStringLiteral("Canoe"), QStringLiteral("expformat"), globals::g_INI_Path), "2");
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    const QByteArray xml = readAll(exported(QStringLiteral("SV_Result_Heat12 2021.xml")));
    EXPECT_TRUE(xml.contains("<elapsed_time>01:43,20</elapsed_time>")) << xml.toStdString();
    // The elapsed time carries the correction of two seconds, but the start stays the recorded
    // one: 9:31:00 and not 9:31:02.
    EXPECT_TRUE(xml.contains("<heat_started_at>9:31:00</heat_started_at>")) << xml.toStdString();
    EXPECT_TRUE(results().Frm_export_mess().isVisibleTo(&results()));
    QTest::mouseClick(&results().Opt_exp_format(1), Qt::LeftButton);
}

TEST_F(ResultsWindowTest, TheExportFolderBoxBreaksALongPathOnlyAfterFolderSeparators)
{
    const QString folder = s_data->file(QStringLiteral("runs/newuser/export/regatta/day2"));
    ASSERT_TRUE(QDir().mkpath(folder));
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("export_folder"), folder, globals::g_INI_Path);
    results().Load_Export_Folder();
    PictureBox &box = results().Pict_export_folder();
    EXPECT_EQ(box.toolTip(), folder);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(true);
    // The lines are worked out with the font and the nine tenths of the box width that the box is
    // expected to use, so both must change together with it.
    const QStringList lines = Wrap_Path_Lines(font, std::nearbyint(0.9 * box.width()), folder);
    ASSERT_GE(lines.size(), 3);
    // Put together again the lines give the path exactly, so wrapping neither loses nor adds a
    // character.
    EXPECT_EQ(lines.join(QString()), folder);
    // Each short name stands whole on a line ("newuser/", not "n" and "ewuser/").
    for (const char *name : {"runs/", "newuser/", "export/", "regatta/", "day2"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(name); }))
            << name << " in " << lines.join('|').toStdString();
    // The box shows those lines, one under the other.
    PictureBox shown(box.parentWidget());
    shown.setGeometry(box.geometry());
    shown.show(); // a hidden widget takes its size at its showing
    shown.setBackColor(box.backColor());
    shown.setForeColor(box.foreColor());
    shown.setBoxFont(font);
    shown.clear();
    for (const QString &line : lines)
        shown.printText(line);
    EXPECT_EQ(box.image().size(), shown.image().size());
    EXPECT_EQ(box.image(), shown.image());
}

TEST_F(ResultsWindowTest, ClearAllResultsAsksFirst)
{
    const QString path = openHeat();
    judgeExampleHeat();
    m_dialogs.answerMessage(2); // Cancel
    results().findChild<QAction *>(QStringLiteral("item_clear_all_results"))->trigger();
    EXPECT_EQ(m_dialogs.questions().back().caption, "Clear results");
    // After Cancel the rows must be as they were.
    EXPECT_EQ(row(0)[1], "3");
    m_dialogs.answerMessage(1);
    results().findChild<QAction *>(QStringLiteral("item_clear_all_results"))->trigger();
    EXPECT_EQ(row(0), (QStringList{"", "", "", ""}));
    cls_VideoFile_handler file;
    file.setFile_name(path);
    file.Open_RGB_File();
    // The lane's time is also gone from the recording, not just from the window; otherwise the
    // next reload would bring it back.
    EXPECT_EQ(file.Heat_time(1, 3), 0);
}

TEST_F(ResultsWindowTest, ARecordingWithoutAHeaderRefusesClearAndCorrectionAndShowsWhatIsStored)
{
    const QByteArray dv = legacy_fixtures::makeDv(s_data->path(), 25, 3);
    // A DV frame at 25 pictures per second takes 144000 bytes. An assertion is used because an
    // empty or short file would make the refusals below meaningless.
    ASSERT_EQ(dv.size(), 3 * 144000) << "ffmpeg could not make the DV fixture";
    const QString path = s_data->file(QStringLiteral("Old Heat.dv"));
    ASSERT_TRUE(legacy_fixtures::writeFile(path, dv));
    replayWindow().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    QStringList reports;
    // Collects the errors the program reports. The refusals must come as ordinary messages, not as
    // errors caught somewhere on the way.
    error_handler::setReportSink([&](const QString &text, int number, const QString &location) {
        reports << QStringLiteral("%1 %2 at %3").arg(number).arg(text, location);
    });
    const size_t asked = m_dialogs.questions().size();
    // One answer each for clearing the results, pressing the triangle button and the right click.
    // Choosing the unit asks nothing.
    for (int i = 0; i < 3; ++i)
        m_dialogs.answerMessage(platform::vbOK);
    results().findChild<QAction *>(QStringLiteral("item_clear_all_results"))->trigger();
    click(results().Lbl_hms_correction(2)); // seconds
    EXPECT_FALSE(pressTriangleFor(0, 300)) << "the button stepped";
    // No press was accepted before this release, so it must neither store nor ask; a fourth
    // question would break the count below.
    release(results().Cmd_time(0));
    click(results().Lbl_hms_correction(2), Qt::RightButton);
    error_handler::setReportSink({});

    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(m_dialogs.questions().size(), asked + 3);
    for (size_t i = asked; i < asked + 3; ++i)
        EXPECT_EQ(m_dialogs.questions()[i].text, QStringLiteral("This recording has no header!"));
    EXPECT_EQ(judging::g_Heat_Correction_Mill, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(results().Lbl_hms_correction(i).text(), "00");
    // The whole file is compared, so even a header added to the old recording would be noticed.
    EXPECT_EQ(readAll(path), dv) << "the recording changed";
}

TEST_F(ResultsWindowTest, SortOnLaneNumberListsLanesInOrderUntilTheNextReload)
{
    openHeat();
    // The times do not follow the lane numbers, so sorting by lane gives another order than
    // sorting by time, and lane 3 is left out on purpose.
    judgeHeat({{2, 50000, 1, 2}, {0, 52000, 2, 3}, {1, 51000, 3, 4}, {4, 53000, 4, 5}});
    results().findChild<QAction *>(QStringLiteral("item_sort_on_lanes"))->trigger();
    // The places are numbered anew from the top and the differences count from lane 0, the row now
    // shown first, although lane 2 was the fastest.
    EXPECT_EQ(row(0), (QStringList{"1", "0", " 00:52,00", "+0,00"}));
    EXPECT_EQ(row(1), (QStringList{"2", "1", " 00:51,00", "+-1,00"}));
    EXPECT_EQ(row(2)[1], "2");
    // Lane 3 has no result: the lane order ends there.
    EXPECT_EQ(row(3), (QStringList{"", "", "", ""}));
    results().findChild<QAction *>(QStringLiteral("item_load_results"))->trigger();
    // Reloading goes back to the order by time, where lane 4 is in use again: 53000 - 50000 gives
    // +3,00.
    EXPECT_EQ(row(0), (QStringList{"1", "2", " 00:50,00", "+0,00"}));
    EXPECT_EQ(row(3), (QStringList{"4", "4", " 00:53,00", "+3,00"}));
}

TEST_F(ResultsWindowTest, DocksAgainstTheReplayWindowWhileDockingIsChecked)
{
    openHeat();
    QAction *dock = replayWindow().findChild<QAction *>(QStringLiteral("item_dock_results"));
    ASSERT_NE(dock, nullptr);
    // The checked state is brought to a known value first, so the test does not depend on what was
    // set before.
    if (!dock->isChecked())
        dock->trigger();
    replayWindow().Arrange_Frames();
    // Qt's right() is the last column inside the frame, so one more is the first free column
    // beside the window.
    EXPECT_EQ(results().x(), replayWindow().frameGeometry().right() + 1);
    EXPECT_EQ(results().y(), replayWindow().frameGeometry().top());
    EXPECT_TRUE(results().isVisible());

    dock->trigger(); // unchecked: shown, not moved
    results().move(5, 7);
    replayWindow().Arrange_Frames();
    EXPECT_EQ(results().pos(), QPoint(5, 7));
    // Docking is switched on again, as the window is shared with the other tests.
    dock->trigger();
}

TEST_F(ResultsWindowTest, TheXmlHeatStartIsTheTimeOfDayToTheSecondWhateverTheStartLabelShows)
{
    // The label holds nine characters, so a longer hour pushes the hundredths out and can leave a
    // comma at the end. The export must not be cut from that text. A start in the first hour of
    // the day is exported without an hour, as 05:03.
    const struct {
        int32_t start;
        QString exported;
        QString label;
    } cases[] = {
        {9 * 3600000 + 5 * 60000 + 3120, "9:05:03", " 9:05:03,"},
        {5 * 60000 + 3120, "05:03", " 05:03,12"},
        {14 * 3600000 + 5 * 60000 + 3120, "14:05:03", " 14:05:03"},
        {5 * 3600000 + 29 * 60000 + 5250, "5:29:05", " 5:29:05,"},
    };
    const QString name = QStringLiteral("RegattaHeat12 2021_06_05 09_30_12.kx3");
    QTest::mouseClick(&results().Opt_exp_format(2), Qt::LeftButton);
    for (const auto &c : cases) {
        // Each pass makes the same recording name again with another start, so its export replaces
        // the file of the pass before.
        openHeat(0, name, c.start);
        judgeExampleHeat();
        EXPECT_EQ(replayWindow().Label_start_time().text(), c.label);
        QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
        const QByteArray xml = readAll(exported(QStringLiteral("SV_Result_Heat12 2021.xml")));
        EXPECT_TRUE(xml.contains("start_time=\"" + c.exported.toUtf8() + "\"")) << xml.toStdString();
        EXPECT_TRUE(xml.contains("<heat_started_at>" + c.exported.toUtf8() + "</heat_started_at>")) << xml.toStdString();
        results().Frm_export_mess().hide();
        // Closed here, because the next openHeat() removes and rewrites this very file.
        closeFile();
    }
    QTest::mouseClick(&results().Opt_exp_format(1), Qt::LeftButton);
}

TEST_F(ResultsWindowTest, ANameTypedAtAnXmlExportIsNotKeptForTheNextCsvExport)
{
    openHeat();
    judgeExampleHeat();
    QTest::mouseClick(&results().Opt_exp_format(2), Qt::LeftButton);
    // The typed name has no effect on the XML file, which keeps its usual name. The point is that
    // it does not turn up in the CSV export afterwards.
    m_dialogs.answerText(QStringLiteral("Other"));
    platform::keyState().setKeyDown(Qt::Key_Alt, true);
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    platform::keyState().setKeyDown(Qt::Key_Alt, false);
    EXPECT_TRUE(QFile::exists(exported(QStringLiteral("SV_Result_Heat12 2021.xml"))));
    QTest::mouseClick(&results().Opt_exp_format(1), Qt::LeftButton);
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(exported(QStringLiteral("SV_Result_Heat12.csv"))));
    EXPECT_FALSE(QFile::exists(exported(QStringLiteral("Other.csv"))));
}

// Message boxes that fail as they open.
class FailingMessageBoxes : public platform::ScriptedDialogs {
protected:
    // Throws in place of answering, so that a step which only wants to show a message fails at
    // that moment.
    int askMessageBox(const QString &, int, const QString &) override
    {
        throw KxvError(kxv_err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    }
};

TEST_F(ResultsWindowTest, AFailingExportStepIsReportedUnderItsOwnName)
{
    // Keeps the number and the place of each report. The place tells which step caught the error.
    std::vector<std::pair<int, QString>> reports;
    error_handler::setReportSink(
        [&](const QString &, int number, const QString &location) { reports.emplace_back(number, location); });

    // The folder check: its message fails.
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("export_folder"), s_data->file(QStringLiteral("missing")),
              globals::g_INI_Path);
    results().Load_Export_Folder();
    FailingMessageBoxes failing;
    platform::setDialogs(&failing);
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    // The failing dialogs serve for one click. The scripted ones return before anything else can
    // ask, and before the local object goes out of scope.
    platform::setDialogs(&m_dialogs);
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("export_folder"), m_export, globals::g_INI_Path);
    results().Load_Export_Folder();

    // The two writers: the recording's header lost its creation date.
    const QString path = openHeat();
    judgeExampleHeat();
    // The file is closed while its header is altered and opened again afterwards, so that the
    // program works with the altered header and not with the one it had read.
    closeFile();
    // The helper can fail with an assertion of its own, which would leave only the helper; the
    // macro makes this test stop as well.
    ASSERT_NO_FATAL_FAILURE(strivela::test::renameHeaderElement(path, "creation_date"));
    replayWindow().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // Counted after the reopening, so that a report made while the altered recording opens is not
    // taken for one of the exports.
    const size_t beforeExports = reports.size();
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    QTest::mouseClick(&results().Opt_exp_format(2), Qt::LeftButton);
    QTest::mouseClick(&results().Cmd_export(), Qt::LeftButton);
    QTest::mouseClick(&results().Opt_exp_format(1), Qt::LeftButton);
    error_handler::setReportSink({});

    ASSERT_GE(reports.size(), 1u);
    EXPECT_EQ(reports.front(), std::make_pair(int(kxv_err::ObjectNotSet), QStringLiteral("Check_Export_Folder of Form Frm_results")));
    const std::vector<std::pair<int, QString>> exports(reports.begin() + std::ptrdiff_t(beforeExports), reports.end());
    // Exactly one report for each writer, in the order of the clicks: the error is caught in the
    // step itself and not reported again further up.
    EXPECT_EQ(exports, (std::vector<std::pair<int, QString>>{
                           {kxv_err::ObjectNotSet, QStringLiteral("Export_CSV_file of Frm_results")},
                           {kxv_err::ObjectNotSet, QStringLiteral("Export_New_XML_File of Form Frm_results")}}));
    // Neither writer may leave a half written file behind, and no success message may show.
    EXPECT_TRUE(QDir(m_export).isEmpty());
    EXPECT_FALSE(results().Frm_export_mess().isVisibleTo(&results()));
}

} // namespace
