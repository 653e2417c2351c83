#pragma once
// The program-wide state a whole-program test starts from and leaves behind: an own data folder,
// scripted questions, a clock that moves only while the program waits, a fixed "now", and every
// window unloaded (without the exit question) afterwards.
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QDateTime>
#include <QString>

namespace strivela::test {

void enterProgramState(const QString &dataDir, platform::ScriptedDialogs &dialogs, platform::ManualClock &clock,
                       const QDateTime &now);
void leaveProgramState();

} // namespace strivela::test
