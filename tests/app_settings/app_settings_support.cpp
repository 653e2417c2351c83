/*
 * Builds a clean program state before each test and dismantles it afterwards, with helpers to
 * write the settings file and read back settings, log and dialog texts.
 */
#include "tests/app_settings/app_settings_support.h"
#include "app/app_hooks.h"

#include "app/capture_station_link.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/window_registry.h"
#include "common/event_log.h"

#include <QCoreApplication>
#include <QFile>

namespace strivela::test {

void AppSettingsTest::SetUp()
{
    // The reset comes first so that it cannot undo the data folder set next; the settings file
    // comes last because writeIni needs the path in g_INI_Path.
    globals::resetToDefaults();
    globals::setDataFolder(m_dir.path());
    platform::setDialogs(&m_dialogs);
    error_handler::setDevelopmentStop([](const QString &) {});
    writeIni({QStringLiteral("[settings]"), QStringLiteral("dummyparam=dummyvalue")});
}

void AppSettingsTest::TearDown()
{
    // An empty handler goes in first, so that unloading the last window does not trigger whatever
    // a test or the program had set.
    WindowRegistry::instance().setOnEmpty([] {});
    WindowRegistry::instance().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    capture_station_link::Terminate_obj_Capture_HDMI();
    installAppHooks({});
    // m_dialogs dies with the fixture, so the global pointer to it is dropped here.
    platform::setDialogs(nullptr);
    globals::resetToDefaults();
}

void AppSettingsTest::writeIni(const QStringList &lines)
{
    QFile f(globals::g_INI_Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

QString AppSettingsTest::iniValue(const QString &section, const QString &key) const
{
    return Read_INI(section, key, globals::g_INI_Path, QStringLiteral("<missing>"));
}

QString AppSettingsTest::eventLog() const
{
    return QString::fromLatin1(readAll(event_log::path()));
}

QStringList AppSettingsTest::questionTexts() const
{
    QStringList texts;
    for (const auto &q : m_dialogs.questions())
        texts << q.text;
    return texts;
}

} // namespace strivela::test
