#pragma once
// How export failures reach the operator: plain messages through the dialogs
// seam, run-time errors through the common error handler.
#include <QString>

class KxvError;

// A message with only an OK button (exclamation icon when warn).
void showExportMessage(const QString &text, bool warn = true);

// A run-time error of an export step, with its location text.
void reportExportError(const KxvError &error, const QString &location, const QString &extra = {});

// A file that could not be written.
void reportFailedSave(const QString &why, const QString &path, const QString &location);

void reportDamagedResultFile(const QString &path, const QString &reason, const QString &keptAs);
void reportOverrideFailed();
