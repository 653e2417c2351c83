// The camera, preview and sound commands of the capture window's menus, and its 3-second timer.
#include "common/globals.h"
#include "common/sound_helpers.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "capture/cls_capture_hdmi.h"
#include "capture/source_selection.h"
#include "lanes/lane_model.h"
#include "station/capture_station.h"
#include "station/station_links.h"
#include "station/station_sounds.h"
#include "station/station_trap.h"

namespace station {

// The call carries no data, so callers put the new texts into m_labels first. With no listener
// set, the change stays in m_labels and nothing else happens.
void CaptureStation::labelsChanged()
{
    if (onLabelsChanged)
        onLabelsChanged();
}

void CaptureStation::menuChecksChanged()
{
    if (onMenuChecksChanged)
        onMenuChecksChanged();
}

void CaptureStation::stopAllCaptures()
{
    // An open segment is closed first, so its frames are counted in its recording.
    endOpenSegment();
    Stop_Capture();
    // Timer1_Timer reads this flag, so clearing it also ends the periodic frame-rate refresh.
    globals::g_Capturing = false;
}

// ---------------------------------------------------------------- camera commands

void CaptureStation::Stop_Camera()
{
    stopAllCaptures();
    if (onCameraStopped)
        onCameraStopped();
    // The label needs this explicit clearing: showRunningFps ignores rates of 0 or less, and the
    // timer stops asking for the rate once g_Capturing is false. Otherwise the last rate would
    // stay on display. It comes before labelsChanged so that the listener finds the emptied label.
    clearRunningFps(m_labels.runningFps);
    labelsChanged();
}

void CaptureStation::Pause_Camera(bool paused)
try {
    // The choice is recorded even when there is no camera; in that case only the menu check
    // changes.
    m_cameraPaused = paused;
    if (m_camera) {
        if (paused)
            m_camera->Pause_Capture();
        else
            m_camera->UnPause_Capture();
    }
    menuChecksChanged();
} catch (const KxvError &e) {
    // reportFailure has to be called from inside a handler, because in a development run it
    // rethrows the current exception with a bare throw.
    reportFailure(e, QStringLiteral("Item_pausecam_Click of Sub Form_capture_multi_file"));
}

void CaptureStation::Select_Video_Source()
{
    if (links().showSourceWindow)
        links().showSourceWindow();
}

bool CaptureStation::Found_Friendly()
{
    // A missing camera answers false before the lookup, which needs a camera to work on.
    return m_camera && ::Find_Friendly_Name(*m_camera);
}

// ---------------------------------------------------------------- live preview

void CaptureStation::item_preview_Click()
try {
    Trace_Line(QStringLiteral("item_preview_Click"));
    // The flag is flipped first and then decides the branch: unchecked becomes checked and shows
    // the preview, checked becomes unchecked and hides it.
    m_videoPreviewChecked = !m_videoPreviewChecked;
    if (m_videoPreviewChecked) {
        // In the built program do_Preview handles its own errors, so the menu refresh below still
        // runs after a failed show.
        do_Preview();
    } else if (links().hidePreview) {
        links().hidePreview();
    }
    menuChecksChanged();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("item_preview_Click of Form Form_capture_multi_file"));
}

void CaptureStation::do_Preview()
{
    // trappedStep catches every std::exception, a wider net than the KxvError handlers around it.
    trappedStep(QStringLiteral("do_Preview of Form Form_capture_multi_file"), [] {
        if (links().showPreview)
            links().showPreview();
        // Reached only if showPreview did not throw, so a failed show leaves the display mode as
        // it was. With no showPreview set, the mode still changes.
        globals::g_Display_Mode = LaneModel::Display_Mode_Camera;
    });
}

void CaptureStation::setVideoPreviewChecked(bool checked)
{
    // Records the state only; the preview itself is neither shown nor hidden here.
    m_videoPreviewChecked = checked;
    menuChecksChanged();
}

void CaptureStation::item_allow_preview_Click()
try {
    m_allowPreview = !m_allowPreview;
    menuChecksChanged();
    // The warning comes only when the permission is switched on, after the menu already shows the
    // new state.
    if (m_allowPreview)
        message(QStringLiteral("Please be aware that video preview is CPU intensive,\r\n"
                               "and when capturing can cause lost frames and possible timing errors!"));
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("item_allow_preview_Click of Sub Form_capture_multi_file"));
}

void CaptureStation::Hide_Video_preview()
try {
    // While preview is allowed, both the window and its menu check are left alone.
    if (m_allowPreview)
        return;
    if (links().hidePreview)
        links().hidePreview();
    m_videoPreviewChecked = false;
    menuChecksChanged();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Hide_Video_preview of Sub Form_capture_multi_file"));
}

// ---------------------------------------------------------------- sounds

void CaptureStation::Load_Sounds()
{
    // Each sound is read at first use and then kept. An empty array counts as not loaded, so a
    // sound that could not be read is tried again at the next request.
    if (m_Ring_Sound.isEmpty())
        m_Ring_Sound = Load_Custom_Sound(QStringLiteral("RINGTONE"));
    if (m_Fail_Sound.isEmpty())
        m_Fail_Sound = Load_Custom_Sound(QStringLiteral("FAIL"));
}

void CaptureStation::Do_Ring()
try {
    Load_Sounds();
    PlaySOUND(m_Ring_Sound, false);
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Do_Ring of Sub Form_capture_multi_file"));
}

void CaptureStation::Do_Fail()
try {
    Load_Sounds();
    PlaySOUND(m_Fail_Sound, false);
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Do_Fail of Sub Form_capture_multi_file"));
}

// ---------------------------------------------------------------- the 3-second timer

void CaptureStation::Timer1_Timer()
try {
    // Each of the three updates has its own handler, so in the built program a KxvError in one
    // does not keep the later ones from running.
    Update_PC_Time();
    if (globals::g_Capturing)
        Update_Running_Fps();
    Update_TCP_Status();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Timer1_Timer of Sub Form_capture_multi_file"));
}

void CaptureStation::Update_PC_Time()
try {
    m_labels.pcTime = pcTimeText(time_text::now());
    labelsChanged();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Update_PC_Time of Sub Form_capture_multi_file"));
}

void CaptureStation::Update_Running_Fps()
try {
    // The camera is checked here because g_Capturing, tested by the timer, does not prove that one
    // exists.
    if (globals::g_Exiting || !m_camera)
        return;
    showRunningFps(m_labels.runningFps, m_camera->Running_Fps());
    labelsChanged();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Update_Running_Fps of Sub Form_capture_multi_file"));
}

void CaptureStation::Update_TCP_Status()
try {
    // Off until the operator switches the start link on: the label keeps its text.
    if (!links().startLinkActive || !links().startLinkActive() || !links().startLinkStateText)
        return;
    // Both members were tested above before being called: calling an empty std::function throws
    // std::bad_function_call, which the KxvError handler below would not catch.
    m_labels.tcpStatus = links().startLinkStateText();
    labelsChanged();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Update_TCP_Status of Sub Form_capture_multi_file"));
}

} // namespace station
