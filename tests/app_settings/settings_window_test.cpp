/*
 * Operates the settings window as a user would, by mouse, keys and menu, and checks what reaches
 * the ini file, the globals, the camera object and the summary text. A crop choice goes from the
 * option button to its ini entry and then to the capture size, the image size and the rotation
 * flag. Widgets are found by object name, so renaming one in the window breaks the tests that use
 * it. Tests that raise a message or input box queue the answers before the click.
 */
#include "app/app_hooks.h"
#include "app/capture_station_link.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/window_registry.h"
#include "app/settings_window.h"
#include "capture/cls_capture_hdmi.h"
#include "tests/app_settings/app_settings_support.h"

#include <QAction>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using strivela::test::AppSettingsTest;

class SettingsWindow : public AppSettingsTest {
protected:
    // The tests change the window through one call and read it through the next, so repeated calls
    // have to give the same window. It is shown first because a child such as Label_rotated never
    // counts as visible inside a hidden window.
    Form_Strivela_settings &window()
    {
        auto &w = form<Form_Strivela_settings>();
        w.show();
        return w;
    }
    // Gives null when no child has both this name and this type. Many callers use the result
    // directly, so a misspelt name crashes the test instead of failing it.
    template <class T> T *child(const char *name) { return window().findChild<T *>(QString::fromLatin1(name)); }
    QRadioButton *option(const char *kind, int i)
    {
        // For example, "crop" and 2 give Option_crop_2. The temporary byte array lives until the
        // full expression ends, long enough for child() to copy the name.
        return child<QRadioButton>(QStringLiteral("Option_%1_%2").arg(QLatin1String(kind)).arg(i).toLatin1().constData());
    }
    void click(QAbstractButton *button)
    {
        // A failed assertion here leaves only this helper; the calling test continues with its
        // next line.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(SettingsWindow, EmptySettingsLoadTheDefaults)
{
    auto &w = window();
    w.Load_Strivela_Settings();
    EXPECT_TRUE(option("crop", 2)->isChecked());
    EXPECT_TRUE(option("mode", 0)->isChecked());
    EXPECT_EQ(child<QLineEdit>("Text_video_delay")->text(), "200");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(globals::g_Capture_Crop, (SizeWH{440, 1080}));
    EXPECT_EQ(globals::g_Image_Size, (SizeWH{440, 1080}));
    EXPECT_FALSE(globals::g_Rotated_Camera);
    EXPECT_FALSE(globals::g_Marathon_Mode);
    EXPECT_EQ(w.Get_Saved_Settings(), "Cropping: 440*1080\r\nOperating mode = Sprint\r\n");
    // Loading also writes: the default index is saved although the ini file had none.
    EXPECT_EQ(iniValue("Settings", "cropsizeindex"), "2");
    // the capture station's camera object was made with the crop, upright
    ASSERT_NE(capture_station_link::camera(), nullptr);
    EXPECT_EQ(capture_station_link::camera()->ID_string(), "obj_Capture_HDMI");
    EXPECT_EQ(capture_station_link::camera()->Crop_Width(), 440);
    EXPECT_EQ(capture_station_link::camera()->Crop_Height(), 1080);
    EXPECT_FALSE(capture_station_link::captureRotate()); // cleared after every crop choice
}

TEST_F(SettingsWindow, SavedCropsApplyOrFallBackToTheDefault)
{
    // A height above 1080 needs a turned camera. 500*1200 is therefore captured as 1200*500, while
    // the image stays 500*1200. The limit is exact: 700*1080 stays upright, 700*1081 is turned. An
    // unusable index falls back to option 2, but an unusable custom size keeps option 7 and only
    // its size falls back to 440*1080.
    const struct {
        const char *index;
        const char *custom;
        int checked;
        // The size asked of the camera, in the camera's own orientation, so width and height are
        // swapped when it is turned.
        SizeWH capture;
        SizeWH image;
        bool rotated;
        const char *panel;
        const char *logged; // expected event-log fragment, or nullptr
    } cases[] = {
        {"7", "500*1200", 7, {1200, 500}, {500, 1200}, true, "Cropping: 500*1200 (Needs rotated camera!)\r\n", nullptr},
        {"6", nullptr, 6, {1080, 440}, {1080, 440}, false, "Cropping: 1080*440\r\n", nullptr},
        {"4", nullptr, 4, {1600, 600}, {600, 1600}, true, "Cropping: 600*1600 (Needs rotated camera!)\r\n", nullptr},
        {"7", "700*1080", 7, {700, 1080}, {700, 1080}, false, "Cropping: 700*1080\r\n", nullptr},
        {"7", "500*1200*9", 7, {1200, 500}, {500, 1200}, true, "Cropping: 500*1200*9 (Needs rotated camera!)\r\n", nullptr},
        {"7", "700*1081", 7, {1081, 700}, {700, 1081}, true, "Cropping: 700*1081 (Needs rotated camera!)\r\n", nullptr},
        {"abc", nullptr, 2, {440, 1080}, {440, 1080}, false, "Cropping: 440*1080\r\n", "cropsizeindex = \"abc\""},
        {"9", nullptr, 2, {440, 1080}, {440, 1080}, false, "Cropping: 440*1080\r\n", "cropsizeindex = \"9\""},
        {"7", "big", 7, {440, 1080}, {440, 1080}, false, "Cropping: 440*1080\r\n", "customcrop = \"big\""},
    };
    // The rows share one window, so the "abc" row has to move the selection back to option 2 from
    // the 7 of the row before.
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.index, c.custom ? c.custom : "").toStdString());
        QStringList ini = {"[Settings]", QStringLiteral("cropsizeindex=%1").arg(c.index)};
        if (c.custom)
            ini << QStringLiteral("customcrop=%1").arg(c.custom);
        writeIni(ini);
        window().Load_Strivela_Settings();
        EXPECT_TRUE(option("crop", c.checked)->isChecked());
        EXPECT_EQ(globals::g_Capture_Crop, c.capture);
        EXPECT_EQ(globals::g_Image_Size, c.image);
        EXPECT_EQ(globals::g_Rotated_Camera, c.rotated);
        EXPECT_EQ(child<QLabel>("Label_rotated")->isVisible(), c.rotated);
        // The summary repeats the stored custom text as it stands: 500*1200*9 is shown whole
        // although only its first two numbers count. An unusable text such as "big" is replaced by
        // the default size. The operating mode follows, so only the start is compared.
        EXPECT_TRUE(window().Get_Saved_Settings().startsWith(QString::fromLatin1(c.panel)));
        // The option in force is written back, so an unusable index such as "abc" is replaced by 2
        // in the file.
        EXPECT_EQ(iniValue("Settings", "cropsizeindex"), QString::number(c.checked));
        // Rows without a fragment do not check that the log stayed silent.
        if (c.logged) {
            EXPECT_TRUE(eventLog().contains(QString::fromLatin1(c.logged))) << eventLog().toStdString();
        }
    }
}

TEST_F(SettingsWindow, ClickingACropOptionSavesAndAppliesIt)
{
    window().Load_Strivela_Settings();
    click(option("crop", 3));
    EXPECT_EQ(iniValue("settings", "cropsizeindex"), "3");
    // Option 3 is 400*1400, too high for the upright camera, so the capture size is swapped and
    // the rotation flag is set.
    EXPECT_EQ(globals::g_Capture_Crop, (SizeWH{1400, 400}));
    EXPECT_TRUE(globals::g_Rotated_Camera);
    EXPECT_FALSE(option("crop", 2)->isChecked());
    EXPECT_EQ(capture_station_link::camera()->Crop_Width(), 1400);
    // A size that fits upright must also clear the flag left by the previous choice.
    click(option("crop", 5));
    EXPECT_EQ(iniValue("settings", "cropsizeindex"), "5");
    EXPECT_EQ(globals::g_Capture_Crop, (SizeWH{756, 332}));
    EXPECT_FALSE(globals::g_Rotated_Camera);
    EXPECT_EQ(window().Get_Saved_Settings(), "Cropping: 756*332\r\nOperating mode = Sprint\r\n");
}

TEST_F(SettingsWindow, ACropChoiceReportsItsOwnErrorsAndSetMyCropItsOwn)
{
    window().Load_Strivela_Settings();
    // The capture station refuses one rotation flag: turned from Set_My_Crop, cleared from the click.
    struct Case {
        const char *name;
        bool refused; // the flag the station refuses
        const char *location;
    } cases[] = {
        {"cleared by the crop choice", false, "Option_crop_Click of Form Form_Strivela_settings"},
        {"turned by the crop", true, "Set_My_Crop of Sub Form_Strivela_settings"},
    };
    // Kept so that the flag can be put back after the loop. A failed expectation does not leave
    // the test, so the restoring line is still reached.
    const bool compiled = globals::g_Compiled;
    globals::g_Compiled = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Saves 0 while the hook still works. Without this, the 3 left by the first round would
        // satisfy the last check of the second.
        click(option("crop", 0));
        appHooksToChange().setCaptureRotate = [&](bool rotate) {
            // One click calls the hook with true and later with false. Only the call matching this
            // row throws, which tells the two places of reporting apart.
            if (rotate == c.refused)
                throw KxvError(91, QStringLiteral("Object variable not set"));
        };
        QStringList locations;
        error_handler::setReportSink(
            [&](const QString &, int, const QString &location) { locations << location; });
        click(option("crop", 3)); // 400*1400: a turned camera
        // The sink and the hook hold references to variables of this round, so both must be
        // removed before the round ends.
        error_handler::setReportSink({});
        appHooksToChange().setCaptureRotate = {};
        // Exactly one report is expected: the error must not be reported again by the caller of
        // the method that handled it.
        EXPECT_EQ(locations, QStringList(QString::fromLatin1(c.location)));
        // The choice is saved even though applying it failed.
        EXPECT_EQ(iniValue("settings", "cropsizeindex"), "3");
    }
    globals::g_Compiled = compiled;
}

TEST_F(SettingsWindow, CustomCropIsAcceptedOnlyAsWholeWidthTimesHeight)
{
    writeIni({"[settings]", "customcrop=500*1200"});
    window().Load_Strivela_Settings();
    QRadioButton *custom = option("crop", 7);
    auto *enter = child<QPushButton>("Command_custom");

    // Refused answers keep the stored 500*1200 and bring a second message; cancelling keeps it
    // without one. Both numbers must be whole, above zero and not too large, as 40000 is. Blanks
    // around them are accepted but not stored.
    const struct {
        const char *answer; // script line
        const char *stored;
        bool complaint;
    } cases[] = {
        {"<cancel>", "500*1200", false},
        {"12x34", "500*1200", true},
        {"a*b", "500*1200", true},
        {"0*900", "500*1200", true},
        {"400.5*900", "500*1200", true},
        {"40000*900", "500*1200", true},
        {"640*1500", "640*1500", false},
        {" 800 * 1000 ", "800*1000", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // The list of questions grows over all rows, so the count before the click is the index of
        // this row's input box.
        const size_t asked = m_dialogs.questions().size();
        m_dialogs.addAnswer(QString::fromLatin1(c.answer));
        // The complaint appears within the same click as the input box, so its answer must be
        // queued before the click too.
        if (c.complaint)
            m_dialogs.addAnswer("OK");
        click(enter);
        ASSERT_GT(m_dialogs.questions().size(), asked);
        const auto &input = m_dialogs.questions()[asked];
        EXPECT_EQ(input.text, "Enter crop size!");
        EXPECT_EQ(input.caption, "Custom crop size");
        EXPECT_EQ(m_dialogs.questions().size(), asked + (c.complaint ? 2 : 1));
        EXPECT_EQ(iniValue("settings", "customcrop"), c.stored);
        // The caption of option 7 shows the stored size and has to follow it at once.
        EXPECT_EQ(custom->text(), c.stored);
    }
    EXPECT_TRUE(m_dialogs.unexpectedQuestions().isEmpty());
    // the new crop takes effect when the custom option is chosen
    EXPECT_EQ(globals::g_Capture_Crop, (SizeWH{440, 1080}));
    // The last accepted size, 800*1000, is applied now; its height is within 1080, so width and
    // height are not swapped.
    click(custom);
    EXPECT_EQ(globals::g_Capture_Crop, (SizeWH{800, 1000}));
    EXPECT_EQ(iniValue("settings", "cropsizeindex"), "7");
}

TEST_F(SettingsWindow, ModeChoiceIsSavedAndAnUnknownModeChangesNothing)
{
    window().Load_Strivela_Settings();
    click(option("mode", 1));
    EXPECT_EQ(iniValue("settings", "operatingmode"), "Marathon");
    EXPECT_TRUE(globals::g_Marathon_Mode);
    window().Load_Strivela_Settings();
    EXPECT_EQ(window().Get_Saved_Settings(), "Cropping: 440*1080\r\nOperating mode = Marathon\r\n");

    // Modes are matched by exact case, so this lower-case text is unknown.
    writeIni({"[settings]", "operatingmode=marathon"});
    // The flag now disagrees with the checked option. If both are still the same after loading,
    // the unknown mode touched neither.
    globals::g_Marathon_Mode = false;
    window().Load_Strivela_Settings();
    EXPECT_FALSE(globals::g_Marathon_Mode);
    EXPECT_TRUE(option("mode", 1)->isChecked()); // left as it was
    EXPECT_EQ(window().Get_Saved_Settings(), "Cropping: 440*1080\r\nOperating mode = marathon\r\n");
    EXPECT_EQ(iniValue("settings", "operatingmode"), "marathon");

    // The options' captions only show the choice: a desktop that marks accelerators in them
    // changes nothing that is saved.
    option("mode", 1)->setText(QStringLiteral("&Marathon"));
    option("quality", 3)->setText(QStringLiteral("&90"));
    // Reset so that the click has to set the flag again, although the option is already checked.
    globals::g_Marathon_Mode = false;
    click(option("mode", 1));
    EXPECT_EQ(iniValue("settings", "operatingmode"), "Marathon");
    EXPECT_TRUE(globals::g_Marathon_Mode);
    QRadioButton *ninety = option("quality", 3);
    QTest::mouseClick(ninety, Qt::LeftButton, {}, QPoint(4, ninety->height() / 2)); // on the indicator
    EXPECT_EQ(iniValue("settings", "initial_q"), "90");
}

TEST_F(SettingsWindow, VideoDelayIsSavedOnlyWhenNumeric)
{
    writeIni({"[settings]", "videodelay=120"});
    window().Load_Strivela_Settings();
    auto *delay = child<QLineEdit>("Text_video_delay");
    EXPECT_EQ(delay->text(), "120");
    EXPECT_EQ(window().videoDelayText(), "120");
    // Sent directly to the box, so the test does not depend on the desktop giving the window real
    // focus. sendEvent does not take ownership, so one event on the stack serves twice.
    QFocusEvent out(QEvent::FocusOut);

    delay->clear();
    // Typed key by key, so the text passes through the box's own input handling as a user's would.
    QTest::keyClicks(delay, "abc");
    QCoreApplication::sendEvent(delay, &out);
    EXPECT_EQ(iniValue("settings", "videodelay"), "120");
    EXPECT_EQ(delay->text(), "abc"); // the box keeps what was typed

    delay->clear();
    QTest::keyClicks(delay, "150");
    QCoreApplication::sendEvent(delay, &out);
    EXPECT_EQ(iniValue("settings", "videodelay"), "150");
}

TEST_F(SettingsWindow, HelpButtonsShowTheStoredTexts)
{
    m_dialogs.addAnswer("OK");
    m_dialogs.addAnswer("OK");
    auto buttons = window().findChildren<QPushButton *>("Command_what_crop");
    ASSERT_EQ(buttons.size(), 1);
    click(buttons[0]);
    click(child<QPushButton>("Command_what_quality"));
    ASSERT_EQ(m_dialogs.questions().size(), 2u);
    const QString crop = m_dialogs.questions()[0].text;
    const QString quality = m_dialogs.questions()[1].text;
    // both carry the program's title
    EXPECT_EQ(m_dialogs.questions()[0].caption, globals::g_App_Title);
    EXPECT_EQ(m_dialogs.questions()[1].caption, "Strivela HDMI");
    EXPECT_TRUE(crop.startsWith("The HD cameras used for Strivela has an image size of 1920*1080 pixels.\r\n"));
    EXPECT_TRUE(crop.contains("the image received from the camera is \"cropped\" to a size"));
    EXPECT_TRUE(crop.endsWith("orientation is intended for Marathon operation.\r\n\r\n\r\n"));
    // The count of line breaks notices a line lost or added between the fragments checked above.
    EXPECT_EQ(crop.count("\r\n"), 12);
    EXPECT_TRUE(quality.startsWith("Strivela uses video compression (JPEG) to keep data volumes resaonable.\r\n"));
    EXPECT_TRUE(quality.contains("specify the desired quality, \r\nexpressed as a number."));
    EXPECT_EQ(quality.count("\r\n"), 10);
}

TEST_F(SettingsWindow, QualityChoiceIsSavedAndBecomesTheInitialQuality)
{
    window().Load_Strivela_Settings();
    // The option number is only a position: 0 to 3 stand for 70, 80, 85 and 90. Each row saves
    // another value than the row before, so a click without effect cannot pass.
    const struct {
        int option;
        const char *saved;
        int16_t quality;
    } cases[] = {{3, "90", 90}, {0, "70", 70}, {2, "85", 85}, {1, "80", 80}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.saved);
        QRadioButton *o = option("quality", c.option);
        ASSERT_NE(o, nullptr);
        // on the indicator: the short captions leave the middle of the button unclickable
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(4, o->height() / 2));
        EXPECT_EQ(iniValue("settings", "initial_q"), c.saved);
        EXPECT_EQ(globals::g_Initial_Quality, c.quality);
    }
}

TEST_F(SettingsWindow, DebugMenuLoadsSettingsAndRunsTheMarathonOption)
{
    writeIni({"[settings]", "cropsizeindex=6", "videodelay=90"});
    auto &w = window();
    QAction *load = w.findChild<QAction *>("item_load_settings");
    QAction *optionClick = w.findChild<QAction *>("item_option_click");
    ASSERT_NE(load, nullptr);
    ASSERT_NE(optionClick, nullptr);
    EXPECT_EQ(load->text(), "Load settings");
    EXPECT_EQ(optionClick->text(), "Option_click");
    load->trigger();
    EXPECT_TRUE(option("crop", 6)->isChecked());
    EXPECT_EQ(child<QLineEdit>("Text_video_delay")->text(), "90");
    // Loading has already run, so only the second menu item can set the flag again.
    globals::g_Marathon_Mode = false;
    optionClick->trigger();
    EXPECT_TRUE(globals::g_Marathon_Mode);
    EXPECT_EQ(iniValue("settings", "operatingmode"), "Marathon");
    EXPECT_TRUE(option("mode", 0)->isChecked()); // the handler runs, the option is not marked
}

TEST_F(SettingsWindow, CloseRunsTheStartWindowRefreshAndHides)
{
    int refreshed = 0;
    // The hook counts through a reference to a local variable, so the hooks are emptied again
    // before the test ends.
    installAppHooks({.displaySettings = [&] { ++refreshed; }});
    click(child<QPushButton>("Command_close"));
    installAppHooks({});
    EXPECT_EQ(refreshed, 1);
    // Close only hides the window; it stays registered and can be shown again.
    ASSERT_NE(WindowRegistry::instance().ifLoaded<Form_Strivela_settings>(), nullptr);
    EXPECT_FALSE(WindowRegistry::instance().ifLoaded<Form_Strivela_settings>()->isVisible());
}

} // namespace
