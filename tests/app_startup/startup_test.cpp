// A first start in an empty data folder, the start lines of the event log and the parameters panel.
#include "tests/app_startup/startup_fixture.h"
#include "tests/support/app_hooks_change.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/window_registry.h"
#include "app/initialization.h"
#include "app/app_hooks.h"
#include "app/settings_window.h"
#include "app/shutdown.h"
#include "app/startup_window.h"
#include "platform/ini_file.h"
#include "platform/key_state.h"
#include "common/picture_box.h"
#include "app/main/program_setup.h"
#include "replay/frm_kanot_2.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/program_video_file.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {
// Caption and text joined the way askedTexts joins them; the tests append the answer.
const QString kAsk = "Strivela HDMI | .INI file not found! Create one? (No exits program)";
}

TEST_F(StartupTest, FirstStartDeclinedEndsAtOnceLeavingNoFile)
{
    m_dialogs.addAnswer("No");
    loadStartup();
    // The hook records the end and returns, so loading carries on after the "No". The checks below
    // therefore also show that the steps which follow write no file and do not mark the program as
    // initialised.
    EXPECT_EQ(m_endedWith, 0);
    EXPECT_EQ(askedTexts(), QStringList{kAsk + " | No"});
    EXPECT_FALSE(QFile::exists(iniPath()));
    EXPECT_FALSE(QFile::exists(m_dir.file(globals::kEventLogFileName)));
    EXPECT_FALSE(globals::g_Initialised);
}

TEST_F(StartupTest, FirstStartAcceptedCreatesSettingsAndWritesStartLines)
{
    m_dialogs.addAnswer("Yes");
    auto &startup = loadStartup();
    // Still the fixture's starting value: the end hook was not called.
    EXPECT_EQ(m_endedWith, -1);
    EXPECT_EQ(askedTexts(), QStringList{kAsk + " | Yes"});
    ASSERT_TRUE(QFile::exists(iniPath()));
    EXPECT_EQ(platform::IniFile::read(iniPath(), "settings", "dummyparam").value_or("missing"), "dummyvalue");
    // The saved timing method, missing at first, is written back in its canonical form.
    EXPECT_EQ(platform::IniFile::read(iniPath(), "Settings", "timing").value_or("missing"), "frametimestamp");
    EXPECT_TRUE(globals::g_Initialised);
    EXPECT_EQ(globals::g_Initial_Quality, 80);
    EXPECT_EQ(startup.windowTitle(), "Strivela/HDMI Start Form " + globals::g_Version);

    // The live preview and the replay window load hidden and log the lane settings they load.
    QStringList log;
    for (const QString &line : eventLogTexts())
        if (!line.startsWith("Load_") && !line.startsWith("Lane_Zero "))
            log << line;
    // Asserted, not just expected, because the two index accesses below need both lines to be
    // there.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], "++++++++++ Strivela started,  Version: 6.1.33 Compiled at: " + globals::BUILD_STAMP);
    EXPECT_EQ(log[1], " Computer = " + globals::g_Computer_Name + " OS = " + globals::g_OS_Version + globals::g_CPU_Info +
                          " bitness: os = " + globals::g_OS_Bitness + " CPU = " + globals::g_CPU_Bitness);
    EXPECT_FALSE(globals::g_CPU_Info.isEmpty());
    EXPECT_FALSE(globals::g_Pop_Sound.isEmpty());

    // A second call changes nothing.
    const int lines = eventLogTexts().size();
    Strivela_Initialization();
    EXPECT_EQ(eventLogTexts().size(), lines);
}

TEST_F(StartupTest, SavedSettingsThatAreNoNumbersFallBackWithALogLine)
{
    // "abc" is no number at all, while 99999 consists of digits and is still refused with the same
    // message. The timing entry in this spelling comes back as framecount, unlike the missing
    // entry of the first-start test, which becomes frametimestamp.
    writeIni({"Settings/timingcorrection=abc", "setting/Lanelinelength=99999", "Settings/timing=FrameTimeStamp",
              "settings/initial_q=90"});
    loadStartup();
    EXPECT_TRUE(globals::g_Initialised);
    EXPECT_EQ(globals::g_Timing_Correction, 0);
    EXPECT_EQ(globals::g_Lane_Line_Length, 200);
    EXPECT_EQ(globals::g_Initial_Quality, 90);
    EXPECT_EQ(platform::IniFile::read(iniPath(), "Settings", "timing").value_or(""), "framecount");
    const QStringList log = eventLogTexts();
    EXPECT_TRUE(log.contains("Setting Settings/timingcorrection = \"abc\" is no valid number, default 0 used"));
    EXPECT_TRUE(log.contains("Setting setting/Lanelinelength = \"99999\" is no valid number, default 200 used"));
}

TEST_F(StartupTest, ControlBoxLibraryOfAnotherVersionEndsTheProgram)
{
    writeIni({});
// The text contains 2.1.8 and is refused all the same, so finding the number somewhere in it is
// not enough for a match.
strivela::test::changeAppHooks([](AppHooks &h) { h.controlBoxLibraryVersion = [] { return QString("Phidget COM Library 2.1.8 only"); }; });
    // Two message boxes follow one another, first the versions and then the general error, and
    // each takes one scripted answer.
    m_dialogs.addAnswer("OK");
    m_dialogs.addAnswer("OK");
    loadStartup();
    EXPECT_EQ(m_endedWith, 0);
    ASSERT_EQ(m_dialogs.questions().size(), 2u);
    EXPECT_EQ(m_dialogs.questions()[0].text, "Wrong Phidget versions found!\r\nThis Strivela version needs version "
                                             "2.1.8!\r\nFound version:\r\nPhidget COM Library 2.1.8 only");
    EXPECT_EQ(m_dialogs.questions()[1].text, "Phidget software error!");
    // Only the lane settings the live preview loaded before the check; no start lines.
    for (const QString &line : eventLogTexts())
        EXPECT_TRUE(line.startsWith("Load_") || line.startsWith("Lane_Zero ")) << line.toStdString();
}

TEST_F(StartupTest, CurrentParametersPanelShowsCropModeAndSource)
{
    struct Case {
        QStringList ini;
        QString expected;
    };
    const QString nb = "\r\nNB! You need to select Video capture source! ";
    // The first row has nothing saved and shows the defaults. In the second the fixture's hook
    // knows "HDMI stick", so the note about selecting a source is missing. In the third, index 7
    // takes its size from customcrop, and the saved name is shown but not found, so the note is
    // there again.
    const std::vector<Case> cases{
        {{}, "Cropping: 440*1080\r\nOperating mode = Sprint\r\n\r\nVideo capture source : Not saved" + nb},
        {{"settings/cropsizeindex=4", "settings/operatingmode=Marathon", "capturesettings/friendlyname=HDMI stick"},
         "Cropping: 600*1600 (Needs rotated camera!)\r\nOperating mode = Marathon\r\n\r\nVideo capture source : HDMI stick"},
        {{"settings/cropsizeindex=7", "settings/customcrop=500*700", "capturesettings/friendlyname=Old camera"},
         "Cropping: 500*700\r\nOperating mode = Sprint\r\n\r\nVideo capture source : Old camera" + nb},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Each row needs a fresh program, so the fixture is taken down and set up by hand. The
        // folder stays the same throughout, which is why the files of the previous row are removed
        // in between, after its windows are unloaded and before the new start. The framework's own
        // SetUp comes before the first pass and its TearDown after the last.
        TearDown();
        QFile::remove(iniPath());
        QFile::remove(m_dir.file(globals::kEventLogFileName));
        SetUp();
        writeIni(c.ini);
        auto &startup = showStartup();
        EXPECT_TRUE(startup.panel()->isVisible());
        EXPECT_EQ(startup.panel()->title(), "Current Parameters:");
        EXPECT_EQ(startup.panelText(), c.expected);
        // The label gets plain line feeds, while panelText keeps the carriage returns.
        EXPECT_EQ(startup.panelLabel()->text(), QString(c.expected).replace("\r\n", "\n"));
        // The panel's bottom edge lies 20 pixels above the picture's bottom.
        EXPECT_EQ(startup.panel()->geometry().bottom() + 1, startup.picture1()->height() - 20);
    }
}

TEST_F(StartupTest, GoShowsTheReplayWindowAndMarathonWindowsInMarathonMode)
{
    const struct {
        const char *mode;
        QStringList calls;
    } cases[] = {
        {"Marathon", {"show", "size", "marathon"}},
        {"Sprint", {"show"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // Same restart by hand as in the panel test; the event log may stay, as nothing here reads
        // it.
        TearDown();
        QFile::remove(iniPath());
        SetUp();
        writeIni({QStringLiteral("settings/operatingmode=%1").arg(QLatin1String(c.mode))});
        QStringList calls;
        auto &replay = appHooksToChange().replay;
        // All three hooks append to one list, so the comparison below checks the order of the
        // calls as well as which ones came.
        replay.show = [&] { calls << "show"; };
        replay.setMarathonStartSize = [&] { calls << "size"; };
        replay.activateMarathon = [&] { calls << "marathon"; };
        auto &startup = showStartup();
        QTest::mouseClick(startup.goButton(), Qt::LeftButton);
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(startup.isVisible());
        // The hooks refer to the list of this pass, which is about to end, while the next TearDown
        // still has windows to unload. They are emptied before that.
        replay = {};
    }
}

TEST_F(StartupTest, GoKeepsThePictureSizeOfTheRecordingNamedOnTheCommandLine)
{
    writeIni({}); // the crop saved is the default one, 440*1080
    kx3synth::Options o;
    // A wide picture on purpose: the default crop is tall, so the two sizes cannot be mistaken for
    // each other.
    o.width = 640;
    o.height = 480;
    o.frames = 3;
    const QString path = m_dir.file("Heat 1.kx3");
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    // Loaded hidden with the recording of the command line, as the start-up does.
    Frm_kanot_2 &replay = program_setup::replayWindow();
    replay.Start_Association(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // The start-up window's settings load sets the crop size; "Go!" shows the recording.
    auto &startup = showStartup();
    QTest::mouseClick(startup.goButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(replay.isVisible());
    EXPECT_EQ(globals::g_Image_Size.width, 640);
    EXPECT_EQ(globals::g_Image_Size.height, 480);
    const QSize shown = replay.Picture_large().size();
    // The tolerance leaves room for whole pixels: 401 by 300 gives 1.337 against 1.333 and passes,
    // while the shape of the default crop, 440 / 1080 = 0.41, fails.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 640.0 / 480.0, 0.02) << shown.width() << "x" << shown.height();
}

TEST_F(StartupTest, ChangeParametersShowsTheSettingsWindow)
{
    writeIni({});
    auto &startup = showStartup();
    EXPECT_EQ(startup.changeParamsButton()->text(), "Change parameters");
    QTest::mouseClick(startup.changeParamsButton(), Qt::LeftButton);
    auto *settings = WindowRegistry::instance().ifLoaded<Form_Strivela_settings>();
    // Stops the test here if the click loaded no settings window, since the lines below use the
    // pointer.
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->windowTitle(), "Strivela settings");
}

TEST_F(StartupTest, DebugMenuAppearsWhenCtrlIsHeldWhileOpeningForm)
{
    writeIni({});
    auto &startup = showStartup();
    EXPECT_FALSE(startup.debugMenu()->menuAction()->isVisible());
    // The same click without the key comes first, to show that opening the form alone does not
    // bring the menu out.
    startup.menu_form_click();
    EXPECT_FALSE(startup.debugMenu()->menuAction()->isVisible());
    // The key is set in the program's own key state, so no real keyboard is involved; leaving the
    // program state clears it again.
    platform::keyState().setKeyDown(Qt::Key_Control, true);
    startup.menu_form_click();
    EXPECT_TRUE(startup.debugMenu()->menuAction()->isVisible());
}

TEST_F(StartupTest, AnimationDrawsTheStartPictureAndTitle)
{
    writeIni({});
    // SetUp switches the animation off, so it has to be switched on again before the window is
    // shown.
    Form_HDMI_marathon_Startup::setAnimate(true);
    auto &startup = showStartup();
    EXPECT_TRUE(startup.panel()->isVisible());
    // The zoom stops before the picture reaches the window's width.
    EXPECT_LT(startup.picture1()->width(), startup.width());
    // Together with the check above this leaves a band of nine widths: in a window 800 wide the
    // picture must be 791 to 799.
    EXPECT_GT(startup.picture1()->width(), startup.width() - 10);
    const QImage &picture = startup.picture1()->image();
    // A picture that was never drawn on could still have the right size, so a pixel in its middle
    // is looked at too.
    EXPECT_NE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::black));
}

TEST_F(StartupTest, QualityThatMatchesNoOptionKeepsTheDefault)
{
    writeIni({"settings/initial_q=75"});
    loadStartup();
    EXPECT_TRUE(globals::g_Initialised);
    EXPECT_EQ(globals::g_Initial_Quality, 80);
    // The fall-back to 80 stays in memory; the file keeps the 75, unlike the timing entry, which
    // is written back.
    EXPECT_EQ(platform::IniFile::read(iniPath(), "settings", "initial_q").value_or(""), "75");
}

TEST_F(StartupTest, AnyErrorInTheStartPictureIsReportedAtItsTrapAndTheNextRunShowsThePanel)
{
    writeIni({});
    auto &startup = showStartup();
    QStringList locations;
    // The sink keeps the location alone, because that names the trap that caught the error.
    error_handler::setReportSink([&](const QString &, int, const QString &location) { locations << location; });
    // An error that is no run-time error of the program's own kind, in the panel's last step.
    appHooksToChange().captureStation.foundFriendly = []() -> bool { throw std::out_of_range("source list"); };
    startup.Show_Startup_Pic();
    // Exactly one report is expected, from the routine's own trap: the exception must neither
    // escape to the test nor be reported a second time further out.
    EXPECT_EQ(locations, QStringList{"Show_Startup_Pic of Sub Form_HDMI_marathon_Startup"});
    EXPECT_FALSE(startup.panel()->isVisible());

    // The hook works again, so the second run can get through the step that threw and reach the
    // panel.
    appHooksToChange().captureStation.foundFriendly = [] { return true; };
    startup.Show_Startup_Pic();
    // The sink writes to a list of this test, so it has to go before the list does.
    error_handler::setReportSink({});
    EXPECT_TRUE(startup.panel()->isVisible());
}
