#pragma once
// Leaving the program: the one exit routine every "Exit" command calls, stopping capture from
// anywhere, and ending the process at once.
#include <QString>
#include <functional>

// Exit lines in the event log, confirmation (built program), camera released, capture stopped,
// every window unloaded in two passes. F held: "Performing forced shutdown" and the end at once.
void Strivela_exit();
// Stops the camera through the capture station; never fails.
void Stop_All_Captures();
// Time since the program started, plain time text.
QString Program_Uptime();

namespace shutdown {

inline const QString kForcedShutdownText = QStringLiteral("Performing forced shutdown");
inline const QString kExitCaption = QStringLiteral("Strivela Exit");

// "Exiting Strivela_HDMI, are you sure?"
QString confirmationText();
// The three exit lines of the event log, in order.
QStringList exitLines();

// Ends the process at once: no shutdown steps, no exit lines, no window positions.
// The app hooks' endNow replaces what it does (tests); the caller returns right after it.
void endNow(int exitCode = 0);
// True once endNow has been called in this run (for callers that go on when a test's end returns).
bool programEnded();
void resetProgramEnded();
// After a failed step of a confirmed exit: unloads what is left, so the program still ends.
void finishConfirmedExit();

} // namespace shutdown
