/*
 * Puts process-wide state into a known condition before a whole-program test and clears it again
 * afterwards. The platform layer gets the addresses of the caller's dialogs and clock, and the
 * leaving call puts null in their place, so both objects must live until that call has returned.
 * The two functions are used as a pair.
 */
#include "tests/app_startup/program_test_state.h"
#include "app/app_hooks.h"

#include "app/capture_station_link.h"
#include "common/globals.h"
#include "common/time_text.h"
#include "common/window_registry.h"
#include "app/shutdown.h"
#include "platform/data_dir.h"
#include "platform/key_state.h"
#include "station/station_links.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace strivela::test {

void enterProgramState(const QString &dataDir, platform::ScriptedDialogs &dialogs, platform::ManualClock &clock,
                       const QDateTime &now)
{
    globals::resetToDefaults();
    installAppHooks({});
    station::resetLinks();
    installAppHooks({});
    platform::setDataDirOverride(dataDir);
    platform::setDialogs(&dialogs);
    platform::setClock(&clock);
    // Each slice of a program sleep moves the manual clock on by 10, so waits end without real
    // time passing.
    time_text::setSleepSliceHook([&clock] { clock.advance(10); });
    time_text::setDateTimeSource([now] { return now; });
    platform::keyState().clear();
    shutdown::resetProgramEnded();
}

void leaveProgramState()
{
    globals::g_Exiting = true; // no exit question while cleaning up
    auto &registry = WindowRegistry::instance();
    for (QWidget *w : registry.windows())
        registry.unload(w);
    // Runs the deletions still queued for later while the test's clock, dialogs and data folder
    // are installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry.setOnEmpty({});
    time_text::setSleepSliceHook({});
    time_text::setDateTimeSource({});
    platform::keyState().clear();
    platform::setClock(nullptr);
    platform::setDialogs(nullptr);
    platform::setDataDirOverride({});
    installAppHooks({});
    shutdown::resetProgramEnded();
    station::resetLinks();
    installAppHooks({});
    installAppHooks({});
    globals::resetToDefaults();
}

} // namespace strivela::test
