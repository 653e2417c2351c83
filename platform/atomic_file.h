#pragma once
// Whole-file writes that never leave a half-written file in place of the
// previous one: the bytes go to a temporary file that is renamed into place.
#include <QByteArray>
#include <QDateTime>
#include <QString>

// True when the file now holds exactly the bytes; otherwise the previous file
// (if any) is untouched and error holds the reason.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Removes the temps ("name.XXXXXX", six letters or digits) that a save of path killed before its
// rename left beside it, when last written before olderThan. Every write above does this first,
// for temps older than its run's first write.
void removeStaleSaveTemps(const QString &path, const QDateTime &olderThan);
