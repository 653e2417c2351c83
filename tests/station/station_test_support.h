#pragma once
// A capture station on the synthetic camera, stepped by hand on a manual clock, with its own
// data folder, settings file, capture folder and scripted dialogs.
#include "common/globals.h"
#include "common/time_text.h"
#include "capture/capture_fault.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/capture_synthetic.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "station/capture_station.h"
#include "station/station_links.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace station_test {

// Process-wide set-up shared by the tests and the capture child tool.
inline void useSyntheticCamera()
{
    qputenv("STRIVELA_CAPTURE", "synthetic");
    qputenv("STRIVELA_SYNTHETIC_MANUAL", "1");
}

inline void setGlobals(const QString &dataDir)
{
    globals::resetToDefaults();
    globals::setDataFolder(dataDir);
    globals::g_INI_Path = QDir(dataDir).filePath(globals::kIniFileName);
    globals::g_Capture_Crop = {320, 240};
    globals::g_Initial_Quality = 80;
    globals::g_Event_Name = QStringLiteral("REGATTA");
    globals::m_saved_Video_prop_num = QStringLiteral("1");
    globals::g_Direct_Write = true;
}

inline platform::SyntheticCamera *synthetic(station::CaptureStation &st)
{
    return st.camera() ? qobject_cast<platform::SyntheticCamera *>(st.camera()->library().source()) : nullptr;
}

// Gives the program's seams back after a test: no links, dialogs, clock or date source of the test stay set.
inline void releaseSeams()
{
    station::resetLinks();
    platform::setDialogs(nullptr);
    platform::setClock(nullptr);
    time_text::setDateTimeSource({});
    capture_fault::setFlushEvents({});
}

// n frames, 20 ms apart on the manual clock.
inline void frames(station::CaptureStation &st, platform::ManualClock &clock, int n)
{
    platform::SyntheticCamera *cam = synthetic(st);
    for (int i = 0; i < n; ++i) {
        clock.advance(20);
        cam->step(1);
    }
}

} // namespace station_test
