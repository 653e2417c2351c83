#include "app/form_check_software.h"

#include "common/trace.h"
#include "app/file_list_routines.h"
#include "app/shutdown.h"
#include "platform/dialogs.h"

#include <QPointer>
#include <QTimer>

namespace {
std::function<bool()> &previousInstance()
{
    static std::function<bool()> check;
    return check;
}
std::function<void()> &showStartWindow()
{
    static std::function<void()> show;
    return show;
}
} // namespace

Form_check_software::Form_check_software()
{
    setObjectName(QStringLiteral("Form_check_software"));
    setWindowTitle(QStringLiteral("Form1"));
}

void Form_check_software::setPreviousInstance(std::function<bool()> check) { previousInstance() = std::move(check); }

void Form_check_software::setShowStartWindow(std::function<void()> show) { showStartWindow() = std::move(show); }

void Form_check_software::formLoad()
{
    if (previousInstance() && previousInstance()()) {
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
    if (showStartWindow())
        showStartWindow()();
    // Unloaded once its own load has returned to the registry.
    QTimer::singleShot(0, [self = QPointer<Form_check_software>(this)] {
        if (self)
            WindowRegistry::instance().unload(self);
    });
}

bool Form_check_software::formQueryUnload()
{
    Trace_Line(QStringLiteral("Form_check_software Form_QueryUnload"));
    return true;
}
