#pragma once
// A window that asks nothing but must still be seen by a scripted run (the error report window)
// writes itself into the dialog log (Dialogs::setLogPath) as one line of kind "report": caption,
// text and outcome ("shown", "not shown"), in the log's own form. It takes no answer from a script.
#include <QString>

namespace platform {

void logShownReport(const QString &caption, const QString &text, const QString &outcome);

} // namespace platform
