/*
 * Fills the automatic test's link with functions that drive the capture station window.
 */
#include "app/autotest_station_link.h"

#include "replay/form_autotest.h"
#include "station/form_capture_multi_file.h"

#include <QLineEdit>

namespace {
// Loaded on first use, as the test heat needs it.
Form_capture_multi_file &stationWindow() { return form<Form_capture_multi_file>(); }
} // namespace

// Each function looks up the window when it runs, so connecting does not load the station yet. The
// heat id goes to the panel with index 0.
void connectAutotestStation()
{
    autotest::StationLink &link = autotest::stationLink();
    link.setHeatId = [](const QString &id) { stationWindow().panelControls(0).heatId->setText(id); };
    link.autoNew = [] { stationWindow().station().Auto_New(); };
    link.autoStart = [] { stationWindow().station().Auto_Start(); };
    link.autoCaptureStart = [] { stationWindow().station().Auto_Capture_start(); };
    link.autoCaptureEnd = [] { stationWindow().station().Auto_Capture_end(); };
    link.autoFinish = [] { stationWindow().station().Auto_finish(); };
}
