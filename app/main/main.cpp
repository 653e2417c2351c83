// The program: one copy per data folder, questions through the Dialogs seam, the start-up window
// first; the window registry ends the program when the last window has unloaded.
#include "app/app_hooks.h"
#include "app/app_resources.h"
#include "common/window_registry.h"
#include "app/main/program_setup.h"
#include "app/main/strivela_application.h"
#include "app/shutdown.h"
#include "app/single_instance.h"
#include "app/startup_window.h"
#include "platform/app_title.h"
#include "platform/clock.h"
#include "platform/data_dir.h"
#include "platform/dialogs.h"
#include "platform/font_substitutes.h"
#include "platform/key_state.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    StrivelaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Strivela"));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutes();

    QString error;
    if (!platform::installDialogsFromEnvironment(&error))
        std::fprintf(stderr, "strivela: dialog script: %s\n", qPrintable(error));
    const QString appTitle = platform::applicationTitle();
    if (!platform::applyDataDirArgument(QApplication::arguments(), &error)) {
        platform::dialogs().messageBox(error, platform::vbOKOnly | platform::vbCritical, appTitle);
        return 2;
    }
    const QString dataFolder = platform::dataDir(&error);
    if (dataFolder.isEmpty()) {
        platform::dialogs().messageBox(QStringLiteral("Data folder cannot be used: ") + error,
                                       platform::vbOKOnly | platform::vbCritical, appTitle);
        return 2;
    }

    // Before any device, log or window.
    SingleInstance instance(dataFolder);
    if (!instance.tryTake()) {
        platform::dialogs().messageBox(SingleInstance::kRefusedText, platform::vbOKOnly, appTitle);
        return 1;
    }

    platform::installClockFromEnvironment();
    platform::keyState().install();
    Init_App_Resources();
    Wire_Program();
    // Ending at once still gives the lock back.
    AppHooks hooks = appHooks();
    hooks.endNow = [&instance](int code) {
        instance.release();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(code);
    };
    installAppHooks(std::move(hooks));

    auto &startup = form<Form_HDMI_marathon_Startup>();
    if (shutdown::programEnded())
        return 0;
    startup.show();
    startup.activateWindow();
    // Whole-program test runs press buttons and menu commands by name.
    if (qEnvironmentVariableIsSet("STRIVELA_OPERATOR_STEPS"))
        program_setup::runOperatorSteps(qEnvironmentVariable("STRIVELA_OPERATOR_STEPS"));
    return app.exec();
}
