#include "common/event_log.h"

#include "common/failure_run.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/time_text.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/raw_file.h"

#include <QDir>
#include <QFileInfo>

// The event log module's own helpers.
namespace Module_eventlog {
// The original language's numbers for a file that cannot be opened.
constexpr int kPathNotFound = 76;
constexpr int kPathFileAccessError = 75;

// Failures of the log file in a row are told once.
FailureRun &logFailures()
{
    static FailureRun run;
    return run;
}

void reportLogError(const QString &file, const QString &description, int number)
{
    if (!logFailures().failed(file))
        return;
    platform::dialogs().messageBox(QStringLiteral("Log error") + description + QLatin1Char(' ') +
                                       QString::number(number),
                                   platform::vbOKOnly, globals::g_App_Title);
}
} // namespace Module_eventlog

using namespace Module_eventlog;

namespace event_log {
QString path()
{
    if (globals::g_Data_Folder.isEmpty())
        return {};
    return Join_Path(globals::g_Data_Folder, globals::kEventLogFileName);
}
} // namespace event_log

void Write_Event_Log(const QString &text)
{
    const QString file = event_log::path();
    // Never a relative path: without a data folder the event is lost and reported.
    if (file.isEmpty() || !QFileInfo(globals::g_Data_Folder).isDir()) {
        reportLogError(file, QStringLiteral("Path not found"), kPathNotFound);
        return;
    }
    RawFile log;
    if (!log.open(file, RawFile::Mode::ReadWriteCreate)) {
        reportLogError(file, QStringLiteral("Path/File access error"), kPathFileAccessError);
        return;
    }
    const QByteArray line = platform::toCp1252(General_Now_Text() + text) + QByteArrayLiteral("\r\n");
    const int64_t end = log.size();
    if (end < 0 || !log.writeAt(end, line.constData(), line.size())) {
        // The part of the line that was written is taken back: the log keeps whole lines.
        if (end >= 0)
            log.truncate(end);
        log.close();
        reportLogError(file, QStringLiteral("Path/File access error"), kPathFileAccessError);
        return;
    }
    log.close();
    logFailures().succeeded();
}
