/*
 * Runs the station's camera, its active panels and its switch between capture and replay.
 * Activation leads through source selection and crop to the camera start; from then on the camera
 * hands its frames to this object as its listener. Windows and other program parts are reached
 * through the optional callbacks in links() and the on... members, so each is tested before it is
 * called. Functions with a function-level try trap only KxvError; other exceptions pass through to
 * the caller. Camera work needs m_camera, which Set_OBJ_Capture_Crop creates when it is still
 * null.
 */
#include "station/capture_station.h"

#include "common/error_trap.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/kxv_error.h"
#include "common/text_helpers.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/dialogs.h"
#include "station/station_links.h"
#include "station/station_trap.h"

#include <QApplication>

namespace station {

CaptureStation::CaptureStation()
{
    m_File.setID_string(QStringLiteral("Form_capture_multi_file"));
}

CaptureStation::~CaptureStation()
{
    // The open segment is ended while the camera still exists; only then is the camera stopped and
    // released.
    endOpenSegment();
    Terminate_obj_Capture_HDMI();
}

// ---------------------------------------------------------------- helpers

void CaptureStation::changed(int index)
{
    // An empty std::function throws when called, so a station driven without a window needs this
    // test.
    if (onPanelChanged)
        onPanelChanged(index);
}

void CaptureStation::message(const QString &text)
{
    platform::dialogs().messageBox(text, platform::vbOKOnly);
}

void CaptureStation::sendStartLink(const QString &text)
{
    if (links().sendStartLink && links().startLinkConnected && links().startLinkConnected())
        links().sendStartLink(text);
}

void CaptureStation::Send_Active_Heat_Message()
try {
    // Rejects kNoPanel (9) as well, since valid indexes are 0 to 2.
    if (!validPanel(m_Active_Start_Heat))
        return;
    const HeatPanel &h = panel(m_Active_Start_Heat);
    // The start time is tested first: a heat with a recording and m_Start_PC_Mill of 5000 reports
    // "/Started!", and "/Initiated" needs a recording with a start value below 1.
    const QString state = h.m_Start_PC_Mill >= 1  ? QStringLiteral("/Started!")
                          : h.fileInitiated   ? QStringLiteral("/Initiated")
                                              : QStringLiteral("/Not Initiated");
    // Without a connection the function stops here, so the log does not list a report that had no
    // link to go out on.
    if (!(links().startLinkConnected && links().startLinkConnected()))
        return;
    const QString report = Time_Text() + QStringLiteral("Strivela Active Heat/") +
                           (h.heatId.isEmpty() ? QStringLiteral("No ID") : h.heatId) + state;
    sendStartLink(report);
    if (links().logSentToStart)
        links().logSentToStart(report);
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Send_Active_Heat_Message of Sub Form_capture_multi_file"));
}

// ---------------------------------------------------------------- camera

void CaptureStation::setCamera(std::unique_ptr<cls_Capture_HDMI> camera)
{
    // The move destroys any camera held before. A null argument is accepted and leaves the station
    // without a camera until the crop or a start creates one.
    m_camera = std::move(camera);
    connectCamera();
}

void CaptureStation::connectCamera()
{
    if (!m_camera)
        return;
    // The camera is given a pointer to this station, so every new camera object must pass through
    // here to deliver frames, and it must not outlive the station.
    m_camera->setListener(this);
}

void CaptureStation::HDMIreceived(const CapturedFrame &frame)
{
    obj_Capture_HDMI_HDMIreceived(frame);
}

void CaptureStation::Set_OBJ_Capture_Crop()
try {
    if (!m_camera) {
        m_camera = std::make_unique<cls_Capture_HDMI>();
        m_camera->setID_string(QStringLiteral("obj_Capture_HDMI"));
        connectCamera();
    }
    m_camera->setCapture_Rotate_RGB(m_Capture_Rotate);
    // The crop is read from the globals on each call, so a changed g_Capture_Crop reaches the
    // camera only when this function runs again.
    m_camera->set_HDMI_Crop(globals::g_Capture_Crop.width, globals::g_Capture_Crop.height);
    m_camera->setDo_CROP(true);
    // The crop unlocked the threshold; an open segment still needs its recording's limit.
    clampCameraThreshold();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Set_OBJ_Capture_Crop of Form Form_capture_multi_file"));
}

bool CaptureStation::Set_Source_and_Property()
try {
    if (globals::g_Exiting)
        return false;
    // The selection below dereferences m_camera, so it has to exist first.
    if (!m_camera)
        Set_OBJ_Capture_Crop();
    bool found = true;
    if (links().selectSavedSource)
        found = links().selectSavedSource(*m_camera);
    else
        found = m_camera->library().hasSource() || m_camera->library().selectSource(1);
    m_camera->setSourcePropFound(found);
    if (found) {
        // Applied again once the source is chosen, even if the call above has just done it, so
        // that rotation, crop and threshold limit are set with that source in place.
        Set_OBJ_Capture_Crop();
        return true;
    }
    // A source window the operator has just cancelled is not forced on him again.
    if (links().sourceWindowCancelled && links().sourceWindowCancelled())
        message(QStringLiteral("No video source selected!"));
    else if (links().showSourceWindow)
        links().showSourceWindow();
    return false;
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Set_Source_and_Property of Form Form_capture_multi_file"));
    return false;
}

void CaptureStation::offerSourceWindow()
{
    // Not forced on an operator who has just cancelled it, nor raised again while it is open.
    if (links().sourceWindowCancelled && links().sourceWindowCancelled())
        return;
    if (links().sourceWindowShown && links().sourceWindowShown())
        return;
    if (links().showSourceWindow)
        links().showSourceWindow();
}

void CaptureStation::Start_Camera()
try {
    Trace_Line(QStringLiteral("*Form_capture_multi_file Start_Camera, begin"));
    if (!m_camera)
        Set_OBJ_Capture_Crop();
    if (!globals::g_Compiled)
        m_camera->SaveGraf();
    // The count has to be taken before Capture_Run begins a new one; otherwise the frames of the
    // previous run would drop out of frameEvents().
    m_events.cameraRestarting(m_camera->HDMI_events());
    Start_Capture();
    globals::g_Capturing = true;
    Trace_Line(QStringLiteral("*Form_capture_multi_file Start_Camera, end"));
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Start_Cam of Form Form_capture_multi_file"));
}

// Needs a camera: m_camera is not tested here, and both callers make sure of it. The settings are
// made before Capture_Run.
void CaptureStation::Start_Capture()
try {
    Trace_Line(QStringLiteral("*Form_capture_multi_file Start_Capture, begin"));
    m_camera->setDo_log_time(true);
    m_camera->setPost_linear(false);
    m_camera->setMaxFrames(1);
    m_camera->Capture_Run();
    Trace_Items("*obj_Capture_HDMI.Last_Error =", m_camera->Last_Error());
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Start_capture of Form Frm_capture"));
}

void CaptureStation::Restart_Camera()
{
    try {
        if (m_camera) {
            // The old object's count is handed over while it can still be read; the new object
            // keeps its own.
            m_events.cameraRestarting(m_camera->HDMI_events());
            m_camera->Stop_Capture();
        }
        // Emptied first so that the old camera is destroyed before the new one is built. Assigning
        // the new object directly would have both alive for a moment.
        m_camera.reset();
        m_camera = std::make_unique<cls_Capture_HDMI>();
        connectCamera();
        Start_Capture();
    } catch (...) {
        Drop_Error("restarting the camera goes on past any error, as everywhere in this command");
    }
}

void CaptureStation::Stop_Capture()
try {
    if (m_camera)
        m_camera->Stop_Capture();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Stop_Capture of Sub Form_capture_multi_file"));
}

// Stops the camera, detaches it, then destroys it, in that order. A second call finds no camera
// and returns, so the destructor can call it at any time.
void CaptureStation::Terminate_obj_Capture_HDMI()
try {
    Trace_Line(QStringLiteral("*Terminate_obj_Capture_HDMI, begin"));
    if (!m_camera)
        return;
    Stop_Capture();
    m_camera->UnAdvise();
    m_camera.reset();
    Trace_Line(QStringLiteral("*Terminate_obj_Capture_HDMI, end"));
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Terminate_obj_Capture_HDMI of Form Form_capture_multi_file"));
}

int32_t CaptureStation::frameEvents() const
{
    return m_events.total(m_camera ? m_camera->HDMI_events() : 0);
}

// ---------------------------------------------------------------- panels

void CaptureStation::setHeatId(int index, const QString &text)
{
    // An index outside 0 to 2 is ignored; p() would throw std::out_of_range. The window is not
    // notified from here.
    if (validPanel(index))
        p(index).heatId = Single_Line_Text(text);
}

void CaptureStation::Set_Active_heat(int16_t index)
try {
    // With capture heat 1 and start heat 2, a call with 1 returns here and the start heat stays 2.
    if (index == m_Active_Capture_Heat || !validPanel(index))
        return;
    m_Active_Capture_Heat = index;
    // Listeners are called twice: here with the new capture heat but still the old start heat,
    // then again from Set_Active_Heat_Start.
    if (onActiveHeatsChanged)
        onActiveHeatsChanged();
    Set_Active_Heat_Start(index);
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Set_Active_heat of Form Form_capture_multi_file"));
}

// Unlike Set_Active_heat, choosing the current panel again is not skipped, so the start link gets
// its message once more.
void CaptureStation::Set_Active_Heat_Start(int16_t index)
try {
    if (!validPanel(index))
        return;
    m_Active_Start_Heat = index;
    if (onActiveHeatsChanged)
        onActiveHeatsChanged();
    Send_Active_Heat_Message();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Set_Active_Heat_Start of Sub Form_capture_multi_file"));
}

void CaptureStation::Load_capture_folder()
try {
    const QString folder = Read_INI(QStringLiteral("canoe"), QStringLiteral("save_folder1"), globals::g_INI_Path);
    m_captureFolder = folder == QLatin1String("N/A") ? QStringLiteral("NoFolder") : folder;
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Load_capture_folder of Sub Form_capture_multi_file"));
}

bool CaptureStation::Lbl_capture_folder_Click()
{
    try {
        const QString chosen =
            platform::dialogs().chooseFolder(QStringLiteral("Capture folder"), globals::g_Current_Folder);
        if (chosen.isEmpty())
            return false;
        globals::g_Current_Folder = chosen;
        // Not checked here: New file refuses a folder that does not exist.
        Write_INI(QStringLiteral("Canoe"), QStringLiteral("save_folder1"), chosen, globals::g_INI_Path);
        // The folder is read back from the INI file, so m_captureFolder holds what was stored,
        // with the same "N/A" handling as at any other load.
        Load_capture_folder();
        return true;
    } catch (const KxvError &e) {
        // With g_Compiled false the error goes on to the caller; otherwise it is handled here and
        // counts as no change of folder.
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(e, 10, QStringLiteral("Lbl_capture_folder_Click of Form Form_capture_multi_file"));
        return false;
    }
}

// ---------------------------------------------------------------- activation and replay

bool CaptureStation::Activate()
{
    if (globals::g_Exiting)
        return false;
    if (!m_Activated)
        Offer_Reload();
    // No saved video format yet: the reload is offered again at the next activation.
    if (globals::m_saved_Video_prop_num.trimmed().toInt() < 0) {
        // toInt gives 0 for text that is not a number, so only a parsed negative value such as -1
        // leads here.
        offerSourceWindow();
        return false;
    }
    // Must come before the running test below, because selecting a source can end the current run.
    if (!Set_Source_and_Property()) {
        Trace_Line(QStringLiteral("*obj_Capture_HDMI.SourcePropFound = False"));
        return false;
    }
    // A running camera keeps its run and its measured rate; a stopped or paused one starts again.
    if (m_camera && m_camera->is_Running() && !m_camera->is_Paused() && m_camera->library().isRunning()) {
        // Reached only when the camera object and its library both report running. If the object
        // says running but the library has stopped, the other branch calls Stop_Capture and then
        // Start_Camera; a paused camera goes straight to Start_Camera.
        globals::g_Capturing = true;
    } else {
        // A run that the source selection ended is stopped as such: its rates stay for the same source.
        if (m_camera && m_camera->is_Running() && !m_camera->is_Paused())
            Stop_Capture();
        Start_Camera();
    }
    if (links().arrangeMarathonWindows)
        links().arrangeMarathonWindows(globals::g_Marathon_Mode);
    // Set only after the camera step, so each early return above leaves Offer_Reload due at the
    // next activation.
    m_Activated = true;
    return true;
}

void CaptureStation::Switch_to_Replay()
try {
    // A held Capture would otherwise lose its frames while the replay is shown.
    stopAllCaptures();
    Flush_DV_events();
    // The capture window is asked to hide before the replay is shown; the marathon windows follow
    // last.
    if (onHideRequested)
        onHideRequested();
    if (links().showReplay)
        links().showReplay();
    if (globals::g_Marathon_Mode && links().showMarathonWindows)
        links().showMarathonWindows();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Switch_to_Replay of Sub Form_capture_multi_file"));
}

void CaptureStation::View_Last_Finished_Heat()
try {
    Trace_Line(QStringLiteral("item_view_last_Click"));
    Trace_Line(QStringLiteral("*FCMF item_view_last_Click, m_Appending = ") +
               (m_Appending ? QStringLiteral("True") : QStringLiteral("False")));
    // The switch comes first because it ends open captures, so the last recording is no longer
    // being written when the replay opens it.
    Switch_to_Replay();
    if (links().openLastInReplay)
        links().openLastInReplay();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("item_view_last_Click of Sub Form_capture_multi_file"));
}

} // namespace station
