/*
 * Brings the program up inside the test process, with its settings, questions, clock and exit
 * under the test's control. SetUp resets the shared state, runs Wire_Program and applies the
 * test's own hooks last, so that these are the ones in force. A test then writes a settings file,
 * loads or shows the start-up window and reads the outcome from the event log, the questions asked
 * and the recorded exit code.
 */
#include "tests/app_startup/startup_fixture.h"
#include "tests/support/app_hooks_change.h"
#include "tests/app_startup/program_test_state.h"

#include "common/globals.h"
#include "common/ini_access.h"
#include "common/time_text.h"
#include "common/window_registry.h"
#include "app/initialization.h"
#include "app/app_hooks.h"
#include "app/main/program_setup.h"
#include "app/shutdown.h"
#include "app/startup_window.h"
#include "platform/data_dir.h"
#include "platform/key_state.h"

#include <QApplication>
#include <QFile>
#include <QTest>

void StartupTest::SetUp()
{
    strivela::test::enterProgramState(m_dir.path(), m_dialogs, m_clock, kNow);
    WindowRegistry::instance().setOnEmpty([] {});
    Wire_Program();
    initialization::setMissingLibraries({});
    appHooksToChange().captureStation.foundFriendly = [] { return globals::m_saved_Friendly_name == "HDMI stick"; };
    strivela::test::changeAppHooks([this](AppHooks &h) {
        h.controlBoxLibraryVersion = {};
        // Ending is recorded and nothing more, so the caller runs on after it; -1 means that no
        // end was asked for.
        h.endNow = [this](int code) { m_endedWith = code; };
    });
    Form_HDMI_marathon_Startup::setAnimate(false);
}

void StartupTest::TearDown() { strivela::test::leaveProgramState(); }

QString StartupTest::iniPath() const { return m_dir.file(globals::kIniFileName); }

void StartupTest::writeIni(const QStringList &entries)
{
    QFile file(iniPath());
    // Append mode creates a missing file and keeps the content of an existing one. An empty list
    // thus still leaves a settings file behind.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.close();
    for (const QString &entry : entries) {
        // The first slash ends the section and the first equals sign ends the key. In
        // "settings/initial_q=90" they stand at 8 and 18, so the key takes 18 - 8 - 1 = 9
        // characters.
        const int slash = entry.indexOf('/');
        const int eq = entry.indexOf('=');
        Write_INI(entry.left(slash), entry.mid(slash + 1, eq - slash - 1), entry.mid(eq + 1), iniPath());
    }
}

Form_HDMI_marathon_Startup &StartupTest::loadStartup() { return form<Form_HDMI_marathon_Startup>(); }

Form_HDMI_marathon_Startup &StartupTest::showStartup()
{
    auto &startup = loadStartup();
    startup.show();
    startup.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&startup));
    QCoreApplication::processEvents();
    return startup;
}

QStringList StartupTest::eventLogTexts() const
{
    const QString prefix = General_Date_Time(kNow);
    QStringList texts;
    const QString all = QString::fromLatin1(strivela::test::readAll(m_dir.file(globals::kEventLogFileName)));
    for (QString line : all.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        texts << (line.startsWith(prefix) ? line.mid(prefix.size()) : line);
    return texts;
}

QStringList StartupTest::askedTexts() const
{
    QStringList texts;
    for (const auto &q : m_dialogs.questions())
        texts << q.caption + " | " + q.text + " | " + q.answer;
    return texts;
}
