/*
 * Fills the hooks through which other modules reach initialization, exit, settings, the benchmark
 * and the camera. Nearly all are lambdas that do their work when called, so this must run before
 * the first of them is needed. The camera hooks are defaults, set where the capture station has
 * none yet.
 */
#include "app/program_setup.h"

#include "app/capture_station_link.h"
#include "app/common/error_handler.h"
#include "app/common/globals.h"
#include "app/common/ini_access.h"
#include "app/common/window_registry.h"
#include "app/about_box.h"
#include "app/initialization.h"
#include "app/legacy_start_window.h"
#include "app/performance.h"
#include "app/later_windows.h"
#include "app/settings_window.h"
#include "app/shutdown.h"
#include "app/startup_window.h"
#include "capture/capture_fault.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/capture_source.h"

void Wire_Program()
{
    ini_access::setInitialisationHook([] { Strivela_Initialization(); });
    error_handler::setExitProgram([] { shutdown::endNow(0); });
    capture_fault::setStopAllCaptures([] { Stop_All_Captures(); });
    initialization::setSettingsLoader([] { form<Form_Strivela_settings>().Load_Strivela_Settings(); });
    // The options are fetched here and now, unlike the deferred calls around it.
    initialization::setQualityOptions(Form_Strivela_Full_Startup::qualityOptions());
    Form_HDMI_marathon_Startup::setAboutAction([] { Do_about(); });
    // The order matters: the message box reads the report that the benchmark has just stored.
    Form_HDMI_marathon_Startup::setBenchmarkAction([] {
        JPEG_bench_to_mess();
        JPEG_BENCH_to_MSGBOX();
    });
    // Refreshes the start-up window if it is loaded; saving settings without it must not bring it
    // up.
    Form_Strivela_settings::setDisplaySettingsHook([] {
        if (auto *startup = WindowRegistry::instance().ifLoaded<Form_HDMI_marathon_Startup>())
            startup->Display_Settings();
    });

    // Until the capture station registers itself, the settings window's stand-in holds the camera.
    auto &station = later_windows::captureStation();
    // An existing hook is kept, so wiring again does not displace the station's own.
    if (!station.terminateCamera)
        station.terminateCamera = [] { capture_station_link::Terminate_obj_Capture_HDMI(); };
    if (!station.stopCapture)
        station.stopCapture = [] {
            // There may be no camera object, in which case stopping does nothing.
            if (cls_Capture_HDMI *camera = capture_station_link::camera())
                camera->Stop_Capture();
        };
    if (!station.foundFriendly)
        station.foundFriendly = [] {
            // The sources are listed afresh on each call, so the answer follows devices being
            // plugged in or out. The name must match the saved one exactly, including case.
            platform::SystemCaptureProvider provider;
            for (const platform::CaptureSourceInfo &source : provider.list())
                if (source.friendlyName == globals::m_saved_Friendly_name)
                    return true;
            return false;
        };
}
