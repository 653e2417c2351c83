/*
 * Runs its checks while loading, then calls the start window hook and queues its own unloading. A
 * failed control-box library test ends the program before the start window is reached.
 */
#include "app/form_check_software.h"

#include "app/app_hooks.h"
#include "common/trace.h"
#include "app/file_list_routines.h"
#include "app/shutdown.h"
#include "platform/dialogs.h"

#include <QPointer>
#include <QTimer>

Form_check_software::Form_check_software()
{
    setObjectName(QStringLiteral("Form_check_software"));
    setWindowTitle(QStringLiteral("Form1"));
}

void Form_check_software::formLoad()
{
    // The hook is tested before it is called, because an empty std::function throws; without a
    // hook the check is skipped.
    if (appHooks().previousInstance && appHooks().previousInstance()) {
        platform::dialogs().messageBox(QStringLiteral("A previous instance of this program is already running!"));
        Strivela_exit();
    }
    Trace_Line(QStringLiteral("Form_check_software Load"));
    if (!Test_for_software(QStringLiteral("Phidget"))) {
        platform::dialogs().messageBox(QStringLiteral("Phidget drivers not installed correctly!"));
        shutdown::endNow(0);
        return;
    }
    Trace_Line(QStringLiteral("Form_check_software checks OK"));
    if (appHooks().showStartWindow)
        appHooks().showStartWindow();
    // Unloaded once its own load has returned to the registry.
    QTimer::singleShot(0, [self = QPointer<Form_check_software>(this)] {
        // The pointer turns null if the window is destroyed before this queued call runs, so a
        // dead window is not unloaded.
        if (self)
            WindowRegistry::instance().unload(self);
    });
}

bool Form_check_software::formQueryUnload()
{
    Trace_Line(QStringLiteral("Form_check_software Form_QueryUnload"));
    return true;
}
