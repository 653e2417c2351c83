/*
 * Finds out whether a recording can be written by really opening it for reading and writing, and
 * words the refusal if that fails. An empty text means the open succeeded. refuseUnwritable probes
 * again for the reason, then beeps and shows the message.
 */
#include "station/unwritable_recording.h"

#include "station/capture_station.h"
#include "platform/dialogs.h"
#include "platform/raw_file.h"

#include <QApplication>

namespace station {

QString unwritableRecordingText(const QString &path)
{
    RawFile probe;
    if (probe.open(path, RawFile::Mode::ReadWrite))
        return {};
    // The reason is taken from the same probe whose open has just failed.
    return QStringLiteral("Windows error when trying to open file: ") + path + QStringLiteral("\r\n") +
           QStringLiteral("The file cannot be written: ") + probe.lastErrorText() +
           QStringLiteral(". Nothing is recorded into it.");
}

void CaptureStation::refuseUnwritable(const QString &path)
{
    QString text = unwritableRecordingText(path);
    if (text.isEmpty()) // writable again meanwhile: still refused this time, as it opened read-only
        text = QStringLiteral("Windows error when trying to open file: ") + path + QStringLiteral("\r\n") +
               QStringLiteral("The file cannot be written.");
    QApplication::beep();
    message(text);
}

} // namespace station
