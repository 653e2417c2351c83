/*
 * Opens the about window through the window registry and compares its labels, menus and helper
 * functions with the global state. Tests set globals and hooks first, then call Do_about() or a
 * single display method, then read the labels by object name. The later fixture also points the
 * registry store at a file in the test's data folder, so values written with writeRaw can be read
 * back by the window's own lookups. Both fixtures rest on the shared one, which resets globals,
 * hooks and windows between tests.
 */
#include "app/about_box.h"
#include "tests/support/app_hooks_change.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "platform/key_state.h"
#include "app/initialization.h"
#include "app/registry_access.h"
#include "tests/app_settings/app_settings_support.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using strivela::test::AppSettingsTest;

class AboutBox : public AppSettingsTest {
protected:
    // Looks the label up by object name in the registered window. A name that matches no label
    // yields a marker text, so a renamed label fails the comparison instead of dereferencing null.
    QString text(const char *name)
    {
        auto *l = form<frmAbout>().findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
};

TEST_F(AboutBox, ShowsVersionsLibrariesAndDataFolder)
{
    // The hook must be in place before Do_about(), which takes the library label from its answer.
    strivela::test::changeAppHooks([](AppHooks &h) { h.controlBoxLibraryVersion = [] { return std::optional<QString>("Phidget21 - Version 2.1.8"); }; });
    Do_about();
    frmAbout &about = form<frmAbout>();
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), "About Strivela_HDMI, Full v.");
    EXPECT_EQ(text("Lblversion"), "Version " + globals::g_Version + ", Compile date: " + globals::BUILD_STAMP);
    EXPECT_EQ(text("Lbldescription"), "Strivela_HDMI, Full v.");
    EXPECT_EQ(about.description(), "Strivela, full version");
    EXPECT_TRUE(text("Lbl_VexaGraphics").startsWith("VexaGraphics: "));
    EXPECT_TRUE(text("Lbl_vexacap").startsWith("VexaCap: "));
    EXPECT_EQ(text("Label_phidget_version"), "Phidget21 - Version 2.1.8");
    EXPECT_EQ(text("Label_ControlBox"), "No Control Box opened yet (Opened by Capture form)");
    EXPECT_EQ(text("Label_userapp"), "User appdata at: \r\n" + m_dir.path());
    EXPECT_EQ(text("Lbl_IP"), "");
    // Both sides are booleans: the label has to carry the date prefix exactly when g_Compiled is
    // set, so the check holds in either state.
    EXPECT_EQ(text("Lbl_filedate").startsWith(".exe Filedate = "), globals::g_Compiled);
    EXPECT_FALSE(about.debugMenu()->menuAction()->isVisible());
    EXPECT_FALSE(about.sourcesMenu()->menuAction()->isVisible());

    // a second About refreshes the libraries, not the control-box line
    globals::g_Control_Box_Opened = true;
    // An empty optional is the hook's way to answer that there is no library, and the next
    // Do_about() turns it into a text of its own.
    strivela::test::changeAppHooks([](AppHooks &h) { h.controlBoxLibraryVersion = [] { return std::optional<QString>(); }; });
    Do_about();
    EXPECT_EQ(text("Label_phidget_version"), "No Phidget driver found");
    EXPECT_EQ(text("Label_ControlBox"), "No Control Box opened yet (Opened by Capture form)");
    strivela::test::changeAppHooks([](AppHooks &h) { h.controlBoxLibraryVersion = {}; });

    QTest::mouseClick(about.findChild<QPushButton *>("Command_OK"), Qt::LeftButton);
    QCoreApplication::processEvents();
    // processEvents() does not deliver deferred deletes, so they are sent by hand; otherwise the
    // closed window could still count as loaded in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WindowRegistry::instance().isLoaded<frmAbout>());
}

TEST_F(AboutBox, ControlBoxLineFollowsTheStationState)
{
    // The rows walk through the station's states in order: not opened, opened without a device,
    // opened with one. The serial set below shows up in the last row alone.
    const struct { bool opened, attached; const char *line; } cases[] = {
        {false, false, "No Control Box opened yet (Opened by Capture form)"},
        {true, false, "No Control Box attached"},
        {true, true, "Phidget serial: 12345"},
    };
    globals::g_Phidget_Serial = "12345";
    for (const auto &c : cases) {
        globals::g_Control_Box_Opened = c.opened;
        globals::p_Phidget_Attached = c.attached;
        // Display_Controlbox() is called directly because a repeated Do_about() leaves this line
        // as it was.
        form<frmAbout>().Display_Controlbox();
        EXPECT_EQ(text("Label_ControlBox"), c.line);
    }
}

TEST_F(AboutBox, FileDateLineOnlyInTheBuiltProgram)
{
    // The expected text is built from the date of the running executable itself, so no fixed date
    // has to be kept here.
    const struct { bool compiled; QString line; } cases[] = {
        {false, ""},
        {true, ".exe Filedate = " + FileDate(QCoreApplication::applicationFilePath())},
    };
    for (const auto &c : cases) {
        globals::g_Compiled = c.compiled;
        Do_about();
        EXPECT_EQ(text("Lbl_filedate"), c.line) << c.compiled;
        // The window is unloaded and its deferred delete sent in each round, so the next
        // Do_about() builds a new window under the new g_Compiled value.
        WindowRegistry::instance().unload<frmAbout>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Without Ctrl the click leaves the debug menu hidden. With Ctrl held each click flips it, so two
// clicks go from hidden to shown and back.
TEST_F(AboutBox, CtrlWhileOpeningFormTogglesTheDebugMenu)
{
    Do_about();
    frmAbout &about = form<frmAbout>();
    QAction *debug = about.debugMenu()->menuAction();
    about.menu_form_Click();
    EXPECT_FALSE(debug->isVisible());
    platform::keyState().setKeyDown(Qt::Key_Control, true);
    about.menu_form_Click();
    EXPECT_TRUE(debug->isVisible());
    about.menu_form_Click();
    EXPECT_FALSE(debug->isVisible());
    // The key state lives outside the fixture and TearDown has no step for it, so a key left down
    // would carry over into later tests.
    platform::keyState().setKeyDown(Qt::Key_Control, false);
}

TEST_F(AboutBox, HiddenMenuTexts)
{
    globals::g_Computer_Name = "PC1";
    const QStringList dates = form<frmAbout>().dateFormatsText().split("\r\n");
    // Five prefixes are compared but six parts expected. The assertion also guards the indexing in
    // the loop, which would run past a shorter list.
    ASSERT_EQ(dates.size(), 6);
    const char *starts[] = {"date = ", "time = ", "now = ", "ISODate = ", "ISOnow = "};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(dates[i].startsWith(starts[i])) << dates[i].toStdString();
    // The line breaks on both sides prove that the computer name stands on a line of its own,
    // neither first nor last in the text.
    EXPECT_TRUE(form<frmAbout>().videoSourcesText().contains("\r\nPC1\r\n"));
}

} // namespace

namespace {

// The store path is set for the entire process, not for one object, so TearDown clears it before
// the base class cleans up.
class AboutSysInfo : public strivela::test::AppSettingsTest {
protected:
    void SetUp() override
    {
        AppSettingsTest::SetUp();
        registry::setStorePath(m_dir.file("registry.store"));
    }
    void TearDown() override
    {
        registry::setStorePath({});
        AppSettingsTest::TearDown();
    }
    // Text values are stored with a closing zero byte. Latin-1 gives one byte per character, so
    // "finish" becomes seven bytes.
    static QByteArray text(const QString &s) { return s.toLatin1() + '\0'; }
};

TEST_F(AboutSysInfo, GetKeyValueReadsTextAndNumberAndReportsMissing)
{
    const QString key = "SOFTWARE\\Strivela\\Test";
    ASSERT_TRUE(registry::writeRaw(registry::HKEY_LOCAL_MACHINE, key, "name", registry::REG_SZ, text("finish")));
    // The number is stored with its low byte first: 2a 00 00 00 is 0x2A, which GetKeyValue returns
    // as the decimal text "42".
    ASSERT_TRUE(registry::writeRaw(registry::HKEY_LOCAL_MACHINE, key, "count", registry::REG_DWORD,
                                   QByteArray::fromHex("2a000000")));
    QString value = "stale";
    EXPECT_TRUE(frmAbout::GetKeyValue(registry::HKEY_LOCAL_MACHINE, key, "name", value));
    EXPECT_EQ(value, "finish");
    EXPECT_TRUE(frmAbout::GetKeyValue(registry::HKEY_LOCAL_MACHINE, key, "count", value));
    EXPECT_EQ(value, "42");
    // A failed read also clears the output: the variable still holds "42" from the read before and
    // must come back empty.
    EXPECT_FALSE(frmAbout::GetKeyValue(registry::HKEY_LOCAL_MACHINE, key, "missing", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(frmAbout::GetKeyValue(registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\None", "name", value));
    EXPECT_TRUE(m_dialogs.questions().empty()); // a missing key is an answer, not a message
}

TEST_F(AboutSysInfo, StartSysInfoWithoutProgramTellsTheOperator)
{
    // The order of the rows matters. The first needs a store without the location, and the value
    // written by the second stays there until the test ends.
    const QString location = "SOFTWARE\\Microsoft\\Shared Tools Location";
    const struct { const char *what; bool writeLocation; } cases[] = {{"nothing stored", false},
                                                                      {"folder without the program", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.writeLocation) {
            ASSERT_TRUE(registry::writeRaw(registry::HKEY_LOCAL_MACHINE, location, "MSINFO", registry::REG_SZ,
                                           text(m_dir.path())));
        }
        // Questions pile up over both rows, so each row counts from the number it started with.
        const size_t before = m_dialogs.questions().size();
        frmAbout about;
        about.StartSysInfo();
        ASSERT_EQ(m_dialogs.questions().size(), before + 1);
        EXPECT_EQ(m_dialogs.questions().back().text, "System Information Is Unavailable At This Time");
    }
}

TEST_F(AboutSysInfo, CaptureLayerBuildFollowsVexaCap)
{
    frmAbout about;
    about.Display_VexaCap();
    EXPECT_EQ(about.findChild<QLabel *>("Lbl_vexacap")->text(), "VexaCap: " + globals::BUILD_STAMP);
}

} // namespace
