#include "app/shutdown.h"
#include "app/app_hooks.h"

#include "common/error_trap.h"

#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "common/key_helpers.h"
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/trace_activation.h"
#include "common/window_helpers.h"
#include "common/window_registry.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace shutdown {

namespace {
bool s_ended = false;

void sleepThenLetEvents(int rounds, int sliceMs)
{
    for (int i = 0; i < rounds; ++i) {
        QThread::msleep(sliceMs);
        QCoreApplication::processEvents();
    }
}

// One pass over the loaded windows, walked while the list shrinks (so a pass can step over one).
void unloadPass(int pass)
{
    auto &registry = WindowRegistry::instance();
    Trace_Items(QStringLiteral("*Start unloading forms, count = ") + QString::number(registry.count()) +
                QStringLiteral(" ,my_i = ") + QString::number(pass));
    for (int i = 0; i < registry.count(); ++i) {
        QWidget *window = registry.windows().value(i);
        if (window == nullptr)
            break;
        const QString name = window->objectName();
        Trace_Line(QStringLiteral("*About to unload ") + name);
        registry.unload(window);
        Do_Sleep(200, true);
        Trace_Items(QStringLiteral("*Unloaded ") + name, QStringLiteral("forms.count = ") + QString::number(registry.count()));
    }
}

// Exit goes ahead whatever a window answers: what is still loaded goes unasked, and windows made
// outside the registry (the capture diagnostics, dialogs) leave the screen with the rest.
void unloadTheRest()
{
    auto &registry = WindowRegistry::instance();
    // Each pass steps over windows while the list shrinks: with more than three windows loaded
    // two passes leave some.
    if (registry.unloadAll() > 0) {
        Trace_Items(QStringLiteral("*Unloading unasked, count = ") + QString::number(registry.count()));
        registry.unloadAllUnasked();
    }
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->hide();
}
} // namespace

void finishConfirmedExit()
{
    // A confirmed exit ends the program even when a step failed: a program left running with
    // g_Exiting set would refuse every window and frame.
    if (!globals::g_Exiting)
        return;
    auto &registry = WindowRegistry::instance();
    // Each failing unload leaves the registry one window shorter, so this ends.
    for (int tries = registry.count() + 1; tries > 0; --tries) {
        try {
            unloadTheRest();
            return;
        } catch (...) {
            Drop_Error("the report is given once; the windows left go on the next turn");
        }
    }
}

QString confirmationText()
{
    const QString &id = globals::g_Program_ID;
    const int comma = id.indexOf(QLatin1Char(','));
    const QString lead = comma >= 0 ? id.left(comma + 1) : id;
    return QStringLiteral("Exiting ") + lead + QStringLiteral(" are you sure?");
}

QStringList exitLines()
{
    return {QStringLiteral("Init. files = ") + QString::number(globals::g_Init_Files_Count) +
                QStringLiteral(" Started heats = ") + QString::number(globals::g_Started_Heats_Count) +
                QStringLiteral(" Captured segments = ") + QString::number(globals::g_Captured_Segments_Count),
            QStringLiteral("---------- Strivela Exit, Computer Uptime = ") + Uptime_Text(),
            QStringLiteral("---------- Strivela Exit, Program Uptime = ") + Program_Uptime()};
}

void endNow(int exitCode)
{
    s_ended = true;
    if (const auto &end = appHooks().endNow) {
        end(exitCode);
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

bool programEnded() { return s_ended; }
void resetProgramEnded() { s_ended = false; }

} // namespace shutdown

QString Program_Uptime()
{
    const int32_t up = platform::elapsedMs(static_cast<uint32_t>(globals::g_Program_Start_Tick), platform::timeGetTime());
    return Display_Mill_Time(up, false);
}

void Stop_All_Captures()
{
    Trace_Line(QStringLiteral("***Stop_all_captures***"));
    globals::g_Capturing = false;
    try {
        if (auto &stop = appHooks().captureStation.stopCapture)
            stop();
    } catch (...) {
        Drop_Error("stopping must never stop the caller: a missing or released camera is fine");
    }
}

void Strivela_exit()
{
    int line = 10;
    try {
        if (F_Key_Down()) {
            Trace_Line(QStringLiteral("******forced shutdown!!!"));
            platform::dialogs().messageBox(shutdown::kForcedShutdownText, platform::vbOKOnly, globals::g_App_Title);
            shutdown::endNow(0);
            return;
        }
        // A shutdown already going ahead (Exit chosen again, a repeated Ctrl+X while windows
        // unload) is neither asked nor logged twice.
        if (globals::g_Exiting) {
            Trace_Line(QStringLiteral("*Strivela_exit, already exiting"));
            return;
        }
        line = 20;
        Activate_Trace();
        line = 30;
        for (const QString &text : shutdown::exitLines())
            Write_Event_Log(text);
        Trace_Line(QStringLiteral("*Strivela_exit start"));
        line = 40;
        if (globals::g_Compiled) {
            const int answer = platform::dialogs().messageBox(
                shutdown::confirmationText(), platform::vbOKCancel | platform::vbDefaultButton2, shutdown::kExitCaption);
            if (answer != platform::vbOK)
                return;
        }
        line = 50;
        globals::g_Exiting = true;
        if (auto &terminate = appHooks().captureStation.terminateCamera)
            terminate();
        line = 60;
        if (globals::g_Capturing) {
            Trace_Line(QStringLiteral("*Strivela_exit Stop_All_Captures"));
            Stop_All_Captures();
            shutdown::sleepThenLetEvents(50, 30);
        }
        Trace_Line(QStringLiteral("*Strivela_exit captures stopped"));
        line = 70;
        shutdown::unloadPass(1);
        shutdown::unloadPass(2);
        shutdown::unloadTheRest();
        line = 80;
        Do_Sleep(500, true);
        Trace_Line(QStringLiteral("*Strivela_exit, after Do_sleep"));
        if (globals::g_Taskbar_Hidden)
            Taskbar_Visible(true);
        Trace_Line(QStringLiteral("********Strivela_exit end*********"));
    } catch (const KxvError &e) {
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(e, line, QStringLiteral("Strivela_exit of Module Module_canoe"));
        shutdown::finishConfirmedExit();
    } catch (const std::exception &e) {
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(QString::fromLocal8Bit(e.what()), 5, line, QStringLiteral("Strivela_exit of Module Module_canoe"));
        shutdown::finishConfirmedExit();
    }
}
