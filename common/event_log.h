#pragma once
// The event log "Strivela_eventlog.txt" in the data folder: one line per event,
// the general date and time directly followed by the text, Windows-1252, CR LF.
#include <QString>

// Appends one event line; the file is opened and closed on every call, so the
// line is on disk when it returns. A failure shows "Log error..." and loses the event; a line
// written in part (a full disk) is taken back, so the log holds whole lines only.
void Write_Event_Log(const QString &text);

namespace event_log {
// Full path of the event log (empty while the data folder is unknown).
QString path();
} // namespace event_log
