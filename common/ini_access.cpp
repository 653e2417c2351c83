/*
 * Reads, writes and removes settings through platform::IniFile, turning failures into return
 * values and message boxes. Only reading can start the initialisation hook, when it is given an
 * empty path; writing and deleting use the path exactly as passed. Write failures share one run
 * counter across all calls, so a series of them does not open a box each time.
 */
#include "common/ini_access.h"

#include "common/common_hooks.h"
#include "common/error_trap.h"
#include "common/failure_run.h"
#include "common/globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"

namespace ini_access {
void runInitialisation()
{
    // Nothing here remembers an earlier run, so it is up to the hook to do its work only once.
    if (const auto &initialise = commonHooks().initialise)
        initialise();
}
} // namespace ini_access

QString Read_INI(const QString &section, const QString &key, const QString &path, const QString &def)
{
    try {
        QString usedPath = path;
        if (usedPath.isEmpty()) {
            // Callers pass g_INI_Path, which the initialisation fills in.
            ini_access::runInitialisation();
            usedPath = globals::g_INI_Path;
        }
        // Still no path after the initialisation: the operator is told and the result is empty,
        // not def.
        if (usedPath.isEmpty()) {
            platform::dialogs().messageBox(QStringLiteral("Ini_file_path is empty!"), platform::vbOKOnly,
                                           globals::g_App_Title);
            return {};
        }
        // A missing key and a key with an empty value look the same from here on, and both lead to
        // the default.
        QString value = platform::IniFile::read(usedPath, section, key).value_or(QString());
        if (value.size() > kIniValueMaxChars)
            value.truncate(kIniValueMaxChars);
        // A read that gets this far never returns an empty text, so callers have to compare with
        // "N/A" when they pass no default.
        if (value.isEmpty())
            return def.isEmpty() ? QStringLiteral("N/A") : def;
        return value;
    } catch (...) {
        // An exception gives an empty text instead of def.
        return {};
    }
}

int16_t Write_INI(const QString &section, const QString &key, const QString &value, const QString &path)
{
    QString error;
    bool ok = false;
    try {
        ok = platform::IniFile::write(path, section, key, value, &error);
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    // Failures of the settings file in a row are told once.
    static FailureRun failures;
    // A success ends the run of failures, whichever path or key it was for.
    if (ok) {
        failures.succeeded();
        return 1;
    }
    // The counter decides whether this failure is shown; the caller gets 0 either way.
    if (failures.failed(path)) {
        platform::dialogs().messageBox(QStringLiteral("Writing to INI file failed! Path = ") + path +
                                           QStringLiteral("\r\n Error = ") + error,
                                       platform::vbCritical | platform::vbOKOnly, QStringLiteral(" KXV Error"));
    }
    return 0;
}

void Delete_INI_Key(const QString &section, const QString &key, const QString &path)
{
    try {
        platform::IniFile::removeKey(path, section, key);
    } catch (...) {
        Drop_Error("deleting a key reports nothing, as the profile functions do");
    }
}
