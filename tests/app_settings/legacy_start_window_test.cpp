/*
 * Tests the start window together with the windows and actions it leads to: stored quality,
 * settings window, custom crop, header test, debug items and the software check window. Much of
 * the work happens while form<>() loads a window, so settings, hooks and scripted answers have to
 * be ready before that call. Results are read from globals, the settings file and counters that
 * the hooks raise.
 */
#include "app/app_hooks.h"
#include "common/globals.h"
#include "common/window_registry.h"
#include "app/form_check_software.h"
#include "app/header_test.h"
#include "app/initialization.h"
#include "app/legacy_start_window.h"
#include "app/settings_window.h"
#include "tests/app_settings/app_settings_support.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QRadioButton>
#include <QTest>

namespace {

using strivela::test::AppSettingsTest;

class LegacyStartWindow : public AppSettingsTest {
protected:
    void SetUp() override
    {
        AppSettingsTest::SetUp();
        // With a simulated auto-hide taskbar, loading the start window raises no question about
        // it; the test that wants the question switches to "normal".
        qputenv("STRIVELA_SIM_TASKBAR", "autohide");
        // The quality table reaches other code through this hook, so it is installed before a test
        // loads the stored quality or the settings window.
        installAppHooks({.qualityOptions = Form_Strivela_Full_Startup::qualityOptions()});
    }
    void TearDown() override
    {
        installAppHooks({});
        installAppHooks({});
        AppSettingsTest::TearDown();
    }
};

TEST_F(LegacyStartWindow, StoredQualityBecomesTheProgramQuality)
{
    // 75 is not among the accepted qualities, so the program stays at 80 and the file is corrected
    // to 80 too.
    const struct { const char *stored; int16_t quality; const char *after; } cases[] = {
        {"80", 80, "80"}, {"85", 85, "85"}, {"90", 90, "90"}, {"75", 80, "75"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // An already loaded window would not go through its load step again, so it is removed
        // completely before the next row's settings are written.
        WindowRegistry::instance().unload<Form_Strivela_Full_Startup>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        writeIni({"[settings]", QStringLiteral("initial_q=%1").arg(c.stored)});
        globals::g_Initial_Quality = 80;
        Load_Initial_Quality();
        EXPECT_EQ(globals::g_Initial_Quality, c.quality);
        EXPECT_EQ(iniValue("settings", "initial_q"), c.after);
    }
}

TEST_F(LegacyStartWindow, LoadStepSetsDirectWritingAndRunsTheBenchmark)
{
    int replayLoads = 0;
    appHooksToChange().replay.loadHidden = [&] { ++replayLoads; };
    qputenv("STRIVELA_SIM_TASKBAR", "normal");
    // The taskbar question is asked during the load itself, so its answer is queued before
    // form<>() is called.
    m_dialogs.addAnswer("OK");
    auto &w = form<Form_Strivela_Full_Startup>();
    EXPECT_EQ(replayLoads, 1);
    EXPECT_TRUE(globals::g_Direct_Write);
    EXPECT_GT(globals::g_Frame_Border_Width, 0);
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, "Taskbar in auto-hide mode is recommended!");
    EXPECT_EQ(m_dialogs.questions()[0].caption, "TaskBar mode");
    EXPECT_FALSE(w.isVisible());
    // The benchmark report is complete exactly when g_Compiled is set, and the circle is shown
    // exactly when it is not, so both lines hold in either state.
    EXPECT_EQ(globals::g_Benchmark_Report.contains("---Report end---"), globals::g_Compiled);
    EXPECT_EQ(w.circleShown(), !globals::g_Compiled);
}

TEST_F(LegacyStartWindow, LoadDuringShutdownChangesNothing)
{
    // The flag must be set before the window is first requested, because the load step is what has
    // to respect it.
    globals::g_Exiting = true;
    int replayLoads = 0;
    appHooksToChange().replay.loadHidden = [&] { ++replayLoads; };
    form<Form_Strivela_Full_Startup>();
    EXPECT_EQ(replayLoads, 0);
    EXPECT_FALSE(globals::g_Direct_Write);
    EXPECT_TRUE(globals::g_Benchmark_Report.isEmpty());
}

TEST_F(LegacyStartWindow, SettingsWindowQualityChoiceGoesThroughTheTable)
{
    auto &settings = form<Form_Strivela_settings>();
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    auto *ninety = settings.findChild<QRadioButton *>("Option_quality_3");
    ASSERT_NE(ninety, nullptr);
    // A radio button reacts to clicks on its indicator and text, not on the empty space beside
    // them, so the centre of a wide button could miss.
    QTest::mouseClick(ninety, Qt::LeftButton, {}, QPoint(6, ninety->height() / 2)); // on the indicator
    EXPECT_TRUE(ninety->isChecked());
    EXPECT_EQ(iniValue("settings", "initial_q"), "90");
    EXPECT_EQ(globals::g_Initial_Quality, 90);
    // The start window has to agree with the choice made in the settings window: index 3 stands
    // for 90 in both.
    EXPECT_TRUE(form<Form_Strivela_Full_Startup>().isQualitySelected(3));
}

TEST_F(LegacyStartWindow, CancelledCustomCropKeepsTheStoredOne)
{
    writeIni({"[settings]", "customcrop=500*1200"});
    auto &w = form<Form_Strivela_Full_Startup>();
    // This scripted answer plays the operator closing the input without a value. The same window
    // is used again below, so a cancelled input must not block a later one.
    m_dialogs.addAnswer("<cancel>");
    w.Command_custom_Click();
    EXPECT_EQ(iniValue("settings", "customcrop"), "500*1200");
    m_dialogs.addAnswer("640*1400");
    w.Command_custom_Click();
    EXPECT_EQ(iniValue("settings", "customcrop"), "640*1400");
}

} // namespace

namespace {

TEST_F(LegacyStartWindow, HeaderTestLeavesAnEmptyRecordingWithItsHeader)
{
    // A file of that name left from an earlier run is replaced, not appended to.
    QFile stale(m_dir.file("testfile.kx3"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("not a recording");
    stale.close();

    // The first run replaces the stale text file, the second a valid recording left by the first.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const header_test::Outcome outcome = header_test::Run_KX3_header_test(m_dir.path());
        EXPECT_EQ(outcome.path, m_dir.file("testfile.kx3"));
        EXPECT_EQ(outcome.eventNameRead, "test_event");
        EXPECT_FALSE(outcome.rotatedStored); // no stream record in a header of this program
        // A separate handler reopens the file, which shows that the event name reached the disk
        // and not just the outcome structure.
        cls_VideoFile_handler check;
        ASSERT_TRUE(check.Open_File(outcome.path));
        EXPECT_EQ(check.Event_name(), "test_event");
        check.Close_File();
    }
}

// Each hook raises a local counter, so the test sees that an action called its target without
// opening the real window.
TEST_F(LegacyStartWindow, DebugItemsReachTheirWindowsAndTheHeaderTest)
{
    int autoDetectShown = 0;
    int stationShown = 0;
    appHooksToChange().replay.showAutoDetect = [&] { ++autoDetectShown; };
    appHooksToChange().captureStation.show = [&] { ++stationShown; };
    auto &w = form<Form_Strivela_Full_Startup>();
    auto *autoDetect = w.findChild<QAction *>("item_auto_detect");
    auto *headerTest = w.findChild<QAction *>("item_kx3_header_test");
    ASSERT_NE(autoDetect, nullptr);
    ASSERT_NE(headerTest, nullptr);
    EXPECT_EQ(autoDetect->text(), "Auto Detetect");
    autoDetect->trigger();
    EXPECT_EQ(autoDetectShown, 1);
    headerTest->trigger();
    EXPECT_TRUE(QFile::exists(m_dir.file("testfile.kx3")));

    // "Marathon" toggles the mode; checked, it applies the replay window's marathon layout.
    int marathonLayouts = 0;
    // This hook is set after the window was created and still counts, so the action looks it up
    // when triggered. Unchecking the item leaves the counter at 1.
    appHooksToChange().replay.marathonOptions = [&] { ++marathonLayouts; };
    auto *marathon = w.findChild<QAction *>("item_marathon");
    ASSERT_NE(marathon, nullptr);
    marathon->trigger();
    EXPECT_TRUE(globals::g_Marathon_Mode);
    EXPECT_EQ(marathonLayouts, 1);
    marathon->trigger();
    EXPECT_FALSE(globals::g_Marathon_Mode);
    EXPECT_EQ(marathonLayouts, 1);

    // Go with "Capture files" and a saved format opens the capture station.
    globals::m_saved_Video_prop_num = "0";
    w.Command_Go_Click();
    EXPECT_EQ(stationShown, 1);
}

TEST_F(LegacyStartWindow, CheckWindowLeadsToAStartWindowWhenTheControlBoxLibraryIsThere)
{
    int startShown = 0;
    // The current hooks are copied and two of them replaced, which keeps the quality table
    // installed by the fixture.
    AppHooks hooks = appHooks();
    hooks.showStartWindow = [&] { ++startShown; };
    // A longer version text that begins with 2.1.8 is accepted without a question.
    hooks.controlBoxLibraryVersion = [] { return std::optional<QString>(QStringLiteral("2.1.8.20170607")); };
    installAppHooks(hooks);
    auto &check = form<Form_check_software>();
    EXPECT_EQ(check.windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(startShown, 1);
    EXPECT_TRUE(m_dialogs.questions().empty());
    // The window leaves through posted events, and handling one may post another, so the queue is
    // worked through several times before the check.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(WindowRegistry::instance().isLoaded<Form_check_software>()); // it unloads itself
    installAppHooks({});
}

} // namespace
