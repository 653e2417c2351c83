/*
 * Brings export failures to the operator in two ways: plain message boxes through
 * platform::dialogs(), and KXV_Error_Handler for run-time errors and failed saves.
 */
#include "results/export_report.h"

#include "common/error_handler.h"
#include "common/kxv_error.h"
#include "platform/dialogs.h"

namespace {
// The original language's "Path/File access error".
constexpr int kPathFileAccessError = 75;
} // namespace

void showExportMessage(const QString &text, bool warn)
{
    platform::dialogs().messageBox(text, platform::vbOKOnly | (warn ? platform::vbExclamation : 0));
}

void reportExportError(const KxvError &error, const QString &location, const QString &extra)
{
    KXV_Error_Handler(error, 0, location, extra);
}

void reportFailedSave(const QString &why, const QString &path, const QString &location)
{
    // A failed save comes with a reason text and no KxvError, so the error number is supplied here
    // and the path goes along as the extra text.
    KXV_Error_Handler(why, kPathFileAccessError, 0, location, path);
}

void reportDamagedResultFile(const QString &path, const QString &reason, const QString &keptAs)
{
    QString text = QStringLiteral("The race result file could not be read: ") + path + QStringLiteral("\r\n") + reason;
    // An empty keptAs means the file was not moved, so no new place is named.
    if (!keptAs.isEmpty())
        text += QStringLiteral("\r\nIt was kept as: ") + keptAs;
    showExportMessage(text);
}

void reportOverrideFailed()
{
    showExportMessage(QStringLiteral("Override failed!"), false);
}
