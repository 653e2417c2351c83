// The one exit routine: confirmation OK and Cancel, the forced shutdown with F held.
#include "tests/app_startup/startup_fixture.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/window_helpers.h"
#include "common/window_registry.h"
#include "app/app_hooks.h"
#include "app/shutdown.h"
#include "app/settings_window.h"
#include "app/startup_window.h"
#include "platform/ini_file.h"
#include "platform/key_state.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Recorded questions read "caption | text | answer", so a test adds the answer it gave to this
// beginning.
const QString kQuestion = "Strivela Exit | Exiting Strivela_HDMI, are you sure? | ";

// A registered window that never agrees to unload.
class RefusingWindow : public QWidget, public FormLifecycle {
public:
    bool formQueryUnload() override { return false; }
};
} // namespace

class ExitTest : public StartupTest {
protected:
    // Starts from an empty ini file, so no saved window position from elsewhere takes part. Call
    // it before exitLines(), which needs the line count taken here.
    Form_HDMI_marathon_Startup &runningProgram()
    {
        writeIni({});
        auto &startup = showStartup();
        // A known place for the check of the saved position, which has 15 units to the pixel: 40 *
        // 15 = 600 and 30 * 15 = 450.
        startup.move(40, 30);
        m_startLines = eventLogTexts().size();
        // One hour, two minutes and three seconds after the start.
        m_clock.set(1000 + 3'723'000);
        return startup;
    }
    // Leaves out what the start itself logged; the log is read anew at each call.
    QStringList exitLines() const { return eventLogTexts().mid(m_startLines); }
    int m_startLines = 0;
    const QStringList m_expectedLines{"Init. files = 0 Started heats = 0 Captured segments = 0",
                                      "---------- Strivela Exit, Computer Uptime =  1:02:04,00",
                                      "---------- Strivela Exit, Program Uptime =  1:02:03,00"};
};

TEST_F(ExitTest, OkUnloadsEveryWindowAfterWritingTheExitLines)
{
    auto &startup = runningProgram();
    bool cameraReleased = false;
    // Changes this one hook and leaves the others as they were installed.
    appHooksToChange().captureStation.terminateCamera = [&] { cameraReleased = true; };
    m_dialogs.addAnswer("OK");
    startup.exitAction()->trigger();
    EXPECT_EQ(askedTexts(), QStringList{kQuestion + "OK"});
    EXPECT_EQ(exitLines(), m_expectedLines);
    EXPECT_TRUE(globals::g_Exiting);
    EXPECT_TRUE(cameraReleased);
    EXPECT_EQ(WindowRegistry::instance().count(), 0);
    EXPECT_EQ(m_endedWith, -1); // the registry ends the program, not an immediate end
    EXPECT_EQ(platform::IniFile::read(iniPath(), "windowpos", "Form_HDMI_marathon_Startup").value_or(""),
              "600,450,0,0");
}

TEST_F(ExitTest, CancelKeepsTheProgramRunningAndAnotherExitLogsAgain)
{
    auto &startup = runningProgram();
    m_dialogs.addAnswer("Cancel");
    startup.exitAction()->trigger();
    // The lines are written before the question is answered, so they stay in the log even after
    // Cancel, and the next exit writes them again.
    EXPECT_EQ(exitLines(), m_expectedLines);
    EXPECT_FALSE(globals::g_Exiting);
    EXPECT_TRUE(WindowRegistry::instance().isLoaded<Form_HDMI_marathon_Startup>());
    EXPECT_TRUE(startup.isVisible());

    m_dialogs.addAnswer("OK");
    startup.exitAction()->trigger();
    EXPECT_EQ(exitLines(), m_expectedLines + m_expectedLines);
    EXPECT_EQ(askedTexts(), (QStringList{kQuestion + "Cancel", kQuestion + "OK"}));
    EXPECT_EQ(WindowRegistry::instance().count(), 0);
}

TEST_F(ExitTest, TitleBarCloseAnsweredCancelKeepsTheStartWindowShown)
{
    auto &startup = runningProgram();
    m_dialogs.addAnswer("Cancel");
    // Closing from the title bar must lead to the same question as the menu. The start window has
    // to be registered and visible after Cancel, or nothing would be left to exit from.
    startup.close();
    for (int i = 0; i < 3; ++i) // the unload and the exit routine may run deferred
        QCoreApplication::processEvents();
    EXPECT_EQ(askedTexts(), QStringList{kQuestion + "Cancel"});
    EXPECT_FALSE(globals::g_Exiting);
    ASSERT_TRUE(WindowRegistry::instance().isLoaded<Form_HDMI_marathon_Startup>());
    EXPECT_TRUE(startup.isVisible());

    m_dialogs.addAnswer("OK");
    // The cancelled attempt must leave nothing behind that blocks a second close.
    startup.close();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(globals::g_Exiting);
    EXPECT_EQ(WindowRegistry::instance().count(), 0);
}

TEST_F(ExitTest, FHeldForcesTheEndWithoutExitLines)
{
    auto &startup = runningProgram();
    // Sets the simulated key state, so no real key has to be held.
    platform::keyState().setKeyDown(Qt::Key_F, true);
    m_dialogs.addAnswer("OK");
    startup.exitAction()->trigger();
    EXPECT_EQ(askedTexts(), QStringList{"Strivela HDMI | Performing forced shutdown | OK"});
    // The immediate end is recorded with code 0 instead of stopping the test process. The value is
    // -1 when no such end was asked for.
    EXPECT_EQ(m_endedWith, 0);
    EXPECT_TRUE(exitLines().isEmpty());
    EXPECT_FALSE(globals::g_Exiting);
    EXPECT_TRUE(WindowRegistry::instance().isLoaded<Form_HDMI_marathon_Startup>());
    // The forced way out skips the unloading, so no window position is saved either.
    EXPECT_FALSE(platform::IniFile::read(iniPath(), "windowpos", "Form_HDMI_marathon_Startup").has_value());
}

TEST_F(ExitTest, RunningCaptureIsStoppedBeforeTheWindowsUnload)
{
    auto &startup = runningProgram();
    int stops = 0;
    appHooksToChange().captureStation.stopCapture = [&] {
        ++stops;
        // Checked inside the hook, because only there can the order be seen: the start window must
        // still be registered when the capture stops.
        EXPECT_TRUE(WindowRegistry::instance().isLoaded<Form_HDMI_marathon_Startup>());
    };
    globals::g_Capturing = true;
    m_dialogs.addAnswer("OK");
    startup.exitAction()->trigger();
    EXPECT_EQ(stops, 1);
    // The hook in this test does not touch the flag, so the exit has to clear it without the
    // hook's help.
    EXPECT_FALSE(globals::g_Capturing);
    EXPECT_EQ(WindowRegistry::instance().count(), 0);
}

TEST_F(ExitTest, DevelopmentRunExitsWithoutAsking)
{
    auto &startup = runningProgram();
    // Only the question is dropped in a development run; the log lines and the unloading stay the
    // same. No answer is queued because none may be needed.
    globals::g_Compiled = false;
    startup.exitAction()->trigger();
    EXPECT_TRUE(askedTexts().isEmpty());
    EXPECT_EQ(exitLines(), m_expectedLines);
    EXPECT_TRUE(globals::g_Exiting);
    EXPECT_EQ(WindowRegistry::instance().count(), 0);
}

TEST_F(ExitTest, WindowsThatRefuseAndWindowsOutsideTheRegistryGoToo)
{
    auto &startup = runningProgram();
    // This window answers no when asked to unload, and the exit must remove it all the same.
    form<RefusingWindow>().show();
    // Made outside the registry with its Close greyed, as the capture diagnostics windows are.
    QWidget stray;
    stray.show();
    Enable_Close_Button(&stray, false);
    m_dialogs.addAnswer("OK");
    startup.exitAction()->trigger();
    EXPECT_EQ(WindowRegistry::instance().count(), 0);
    EXPECT_FALSE(stray.isVisible());
}

namespace {
// A registered window whose unload step fails.
class FailingUnloadWindow : public QWidget, public FormLifecycle {
public:
    // Raised from inside the unload, after OK, when the exit can no longer be called off.
    void formUnload() override { throw KxvError(5, QStringLiteral("Invalid procedure call or argument")); }
};
} // namespace

TEST_F(ExitTest, AStepThatFailsAfterOkIsReportedAndTheProgramStillEnds)
{
    auto &startup = runningProgram();
    form<FailingUnloadWindow>().show();
    QStringList locations;
    error_handler::setReportSink([&](const QString &, int, const QString &location) { locations << location; });
    m_dialogs.addAnswer("OK");
    startup.exitAction()->trigger();
    error_handler::setReportSink({});
    // One report, under the name of the exit routine. The empty registry below shows that the
    // failure did not stop the remaining steps.
    EXPECT_EQ(locations, QStringList{"Strivela_exit of Module Module_canoe"});
    EXPECT_EQ(WindowRegistry::instance().count(), 0);
    EXPECT_FALSE(startup.isVisible());
}

TEST_F(ExitTest, ExitChosenAgainWhileShuttingDownIsIgnored)
{
    auto &startup = runningProgram();
    // A second Exit arrives while the first one lets events run between its steps.
    bool again = false;
    // A zero timer fires the next time events are processed. The test itself processes none, so
    // the call lands inside the first exit.
    QTimer::singleShot(0, [&] {
        again = true;
        Strivela_exit();
    });
    m_dialogs.addAnswer("OK");
    // A spare answer: if the second exit did ask, its question would be answered and show up in
    // the list compared below.
    m_dialogs.addAnswer("OK");
    startup.exitAction()->trigger();
    // Proves that the second call really happened; without it the test could pass with the timer
    // never fired.
    EXPECT_TRUE(again);
    EXPECT_EQ(askedTexts(), QStringList{kQuestion + "OK"});
    EXPECT_EQ(exitLines(), m_expectedLines);
    EXPECT_EQ(WindowRegistry::instance().count(), 0);
}

TEST_F(ExitTest, StartWindowClosedBehindTheSettingsWindowComesBackWhenSettingsClose)
{
    for (const bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar ? "settings closed from the title bar" : "settings closed with Close");
        // Each round needs a fresh program. The framework has already run SetUp once and will run
        // TearDown at the end, so this reversed pair keeps the calls balanced. Removing the ini
        // file drops what the earlier round saved.
        TearDown();
        QFile::remove(iniPath());
        SetUp();
        auto &startup = runningProgram();
        QTest::mouseClick(startup.changeParamsButton(), Qt::LeftButton);
        // Closing may delete the window. The pointer then turns null, which the last check accepts
        // as closed.
        QPointer<Form_Strivela_settings> settings = WindowRegistry::instance().ifLoaded<Form_Strivela_settings>();
        ASSERT_TRUE(settings && settings->isVisible());
        // With the settings window still shown, this unloads the start window instead of ending
        // the program, and no answer is queued for an exit question.
        startup.close(); // from its title bar, while the settings window is shown
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(WindowRegistry::instance().isLoaded<Form_HDMI_marathon_Startup>());
        if (titleBar)
            settings->close();
        else
            QTest::mouseClick(settings->findChild<QPushButton *>("Command_close"), Qt::LeftButton);
        // The start window may return only after deferred events, so a few rounds are processed
        // before looking.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // The program never runs on without a window to leave it through.
        auto *shown = WindowRegistry::instance().ifLoaded<Form_HDMI_marathon_Startup>();
        // Looked up afresh, because the earlier reference belongs to the window that was unloaded
        // above.
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(shown->panel()->isVisible());
        EXPECT_TRUE(settings.isNull() || !settings->isVisible());
    }
}
