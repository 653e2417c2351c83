#pragma once
// A recording that can be read but not written (a read-only file, a capture folder on a file
// system mounted read-only): found before a start or a capture segment would fail on it.
#include <QString>

namespace station {

// Empty when the recording can be opened for writing; else what the operator is told.
QString unwritableRecordingText(const QString &path);

} // namespace station
