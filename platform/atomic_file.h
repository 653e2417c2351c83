#pragma once
// Whole-file writes that never leave a half-written file in place of the
// previous one: the bytes go to a temporary file that is renamed into place.
#include <QByteArray>
#include <QString>

// True when the file now holds exactly the bytes; otherwise the previous file
// (if any) is untouched and error holds the reason.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);
