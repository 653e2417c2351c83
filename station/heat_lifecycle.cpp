// The heat panel commands: New file, Start, Abort and Finish.
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/kxv_error.h"
#include "common/sound_helpers.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "lanes/lane_model.h"
#include "station/active_heats.h"
#include "station/capture_station.h"
#include "videofile/kx3_format.h"
#include "videofile/recording_sync.h"
#include "station/heat_file_name.h"
#include "station/start_clock.h"
#include "station/station_links.h"
#include "station/station_trap.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace station {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// A recording of its header block alone (a missing one has been logged by the finish).
bool holdsNoFrame(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() <= kx3::kHeaderBlockSize;
}
} // namespace

void CaptureStation::Command_newFile_Click(int index)
{
    if (!validPanel(index))
        return;
    if (!trappedStep(QStringLiteral("Cmd_New_file_Click of Form Frm_capture"), [&] { newFile(index); }, 110))
        changed(index);
}

void CaptureStation::newFile(int index)
{
    // The interlaced flag of the new recording comes from the measured rate: wait for it.
    if (!m_camera || m_camera->Running_Fps() == 0 || m_camera->Measured_fps() <= 0.0f) {
        message(QStringLiteral("Waiting to measure camera fps") + kCrLf +
                QStringLiteral("(See diplay in the running arm window!)"));
        return;
    }
    const uint32_t now = platform::timeGetTime();
    if (m_Last_New_File_Mill && platform::elapsedMs(*m_Last_New_File_Mill, now) < kNewFilePeriodMs)
        return;
    m_Last_New_File_Mill = now;
    Trace_Items("****Command_newFile_Click Index = ", index);
    Hide_Video_preview();
    globals::g_Capture_Property = m_camera->Current_FriendlyName() + QStringLiteral(" / ") +
                                  m_camera->Current_PropertyString();
    if (const int32_t tenFrames = m_camera->HDMI_10_mill(); tenFrames > 0) // else the former text stays
        globals::g_Actual_Sample = m_camera->HDMI_Sample_Dimensions() + QStringLiteral(", ") +
                                   QString::number(10000 / tenFrames) + QStringLiteral(" fps");

    HeatPanel &h = p(index);
    if (!QFileInfo(m_captureFolder).isDir()) {
        message(QStringLiteral("Can't find Capture Folder!"));
        return;
    }
    if (!h.fileLabel.isEmpty() && QFileInfo::exists(h.fileLabel)) {
        message(QStringLiteral("File already initated. Click Finish If you want to initiate a new file!"));
        return;
    }
    if (h.heatId.isEmpty()) {
        message(QStringLiteral("No Heat ID given!"));
        return;
    }
    // A crop the camera's picture cannot hold would give a heat without a frame.
    if (const QString refused = cropLargerThanPicture(); !refused.isEmpty()) {
        message(refused);
        return;
    }
    const QString path = Heat_File_Name(m_captureFolder, globals::g_Event_Name, h.heatId, time_text::now());
    h.fileLabel = path;
    h.fileLabelColour = FileLabelColour::Black;
    globals::g_Last_Captured_File = path;
    globals::g_Current_File_Name = path;
    writeNewHeader(index, path);
    if (!QFileInfo::exists(path)) { // the video file object has reported the failure
        changed(index);
        return;
    }
    h.fileInitiated = true;
    h.segments = 0;
    h.startItalic = false;
    h.heatTimeText = Display_Mill_Time(0, false);
    h.startTimeText = Display_Mill_Time(0, false);
    h.m_Start_PC_Mill = 0;
    Update_File_Size(index);
    ++globals::g_Init_Files_Count;
    changed(index);
    if (onFocusStart)
        onFocusStart(index);
    Send_Active_Heat_Message();
    if (globals::g_Marathon_Mode)
        Handle_Start_Event(index, false);
}

QString CaptureStation::cropLargerThanPicture() const
{
    const int32_t width = m_camera->Frame_Width(), height = m_camera->Frame_Height();
    const auto &crop = globals::g_Capture_Crop; // in camera pixels
    if (width <= 0 || height <= 0 || (crop.width <= width && crop.height <= height))
        return {};
    // Both sizes as the operator sees them: a turned camera's crop is typed turned.
    const bool turned = globals::g_Rotated_Camera;
    const auto size = [turned](int32_t w, int32_t h) {
        return turned ? QString::number(h) + QLatin1Char('*') + QString::number(w)
                      : QString::number(w) + QLatin1Char('*') + QString::number(h);
    };
    return QStringLiteral("The crop ") + size(crop.width, crop.height) +
           QStringLiteral(" is larger than the camera's picture ") + size(width, height) + QStringLiteral("!") + kCrLf +
           QStringLiteral("Choose a smaller crop in the settings (Video Cropping).");
}

void CaptureStation::writeNewHeader(int index, const QString &path)
{
    // An object of its own: the long-lived one may hold another heat's segment open.
    cls_VideoFile_handler file;
    file.setID_string(QStringLiteral("New_file"));
    file.setFile_name(path);
    const bool existed = QFileInfo::exists(path);
    file.Create_File();
    if (!file.File_open())
        return;
    // A recording whose header could not be written (a full disk) is not left behind.
    auto removeMade = qScopeGuard([&] {
        if (!existed)
            QFile::remove(path);
    });
    LaneModel &model = laneModel();
    // The lanes as the live preview left them, a move not saved included; the settings file
    // only when nothing has read it yet.
    if (!model.settingsLoaded)
        model.Load_Lane_Settings(globals::g_INI_Path, globals::g_Marathon_Mode);
    if (!model.optionsLoaded)
        model.Load_options(globals::g_INI_Path);
    file.setCropped_X(globals::g_Capture_Crop.width);
    file.setCropped_Y(globals::g_Capture_Crop.height);
    file.setRGB_interlaced(m_camera->Measured_fps() <= 45.0f);
    file.setRGB_Rotated(globals::g_Rotated_Camera);
    file.setInitial_Quality(globals::g_Initial_Quality);
    file.setRGB_Topdelim_Y(model.topDelimiter.y);
    file.Create_KX3_header();
    file.setStart_Lane_Zero(model.options.laneZero);
    file.setCapture_Info(m_camera->Current_FriendlyName() + QLatin1Char(' ') + m_camera->Current_PropertyString());
    file.setEvent_name(globals::g_Event_Name);
    file.setShow_goalline(model.options.showGoalline);
    const GoalLine &g = model.settingsGoalLine;
    file.Set_Goal_Line(g.x1, g.y1, g.x2, g.y2);
    file.setLanes_flipped(model.options.flipLanes);
    const int16_t lanes = model.settingsLaneCount;
    file.setNum_Lanes(lanes);
    file.setLanes_locked(true);
    file.setLanes_Visible(model.options.showLanes);
    file.setFile_comment1(globals::g_Benchmark_Report);
    for (int lane = 1; lane <= lanes && lane <= model.lanes.Count(); ++lane)
        file.File_Lane_Pos(lane, model.lanes.Item(lane).X(), model.lanes.Item(lane).Y());
    file.setHeat_ID(1, p(index).heatId);
    file.Clear_Heats();
    file.Write_KX3_header();
    file.Close_File();
    removeMade.dismiss();
}

void CaptureStation::Handle_Start_Event(int index, bool remote)
{
    if (!validPanel(index))
        return;
    // A start that fails half way leaves the panel and its active_heats entry as they were.
    const QString location = QStringLiteral("Handle_Start_Event of Form Frm_capture_multi_file");
    QString entryBefore;
    bool entryWritten = false;
    if (!trappedStep(location, [&] {
            entryBefore = active_heats::read(index);
            startHeat(index, remote, entryWritten);
        })) {
        if (entryWritten && p(index).m_Start_PC_Mill == 0)
            trappedStep(location, [&] { active_heats::restore(index, entryBefore); });
        changed(index);
    }
}

void CaptureStation::startHeat(int index, bool remote, bool &entryWritten)
{
    Trace_Items("******Handle_Start_Event index = ", index, "Remote = ", remote ? "True" : "False");
    HeatPanel &h = p(index);
    if (!h.fileInitiated) {
        QApplication::beep();
        message(QStringLiteral("File not initiated!"));
        Trace_Line(QStringLiteral("*m_File_Initiated(index) = False"));
        return;
    }
    const QString path = h.fileLabel;
    const QString caption = panelCaption(index);
    // The clocks of the moment the start arrives (a stopped camera's last frame may be long ago).
    const int32_t local = Local_Mill_Time();
    const StartClock startClock = startClockAt(m_camera.get(), platform::timeGetTime());
    int32_t pcMill = startClock.pcMill;
    const int32_t events = frameEvents();
    if (h.m_Start_PC_Mill > 0) {
        const QString text = caption + QStringLiteral(" already started! (m1)");
        if (links().startLinkConnected && links().startLinkConnected()) {
            sendStartLink(Time_Text() + QLatin1Char(' ') + text + QLatin1Char('#'));
        } else {
            QApplication::beep();
            message(text);
        }
        return;
    }
    Hide_Video_preview();
    if (globals::g_Marathon_Mode)
        h.heatTimeText = QStringLiteral("Marathon");
    else
        PlayPOP(true);

    // Every refusal comes before anything changes: a refused start leaves the panel and the camera alone.
    if (!QFileInfo::exists(path)) {
        message(QStringLiteral("Error! Can't find file!"));
        Trace_Line(QStringLiteral("*Error! Can't find file!"));
        changed(index);
        return;
    }
    // A segment open on this recording closes with its own header: the start goes into that one,
    // or the segment's end would write the header without it.
    const bool intoSegment = m_Capturing && m_Capturing->path == path && m_File.File_open();
    cls_VideoFile_handler own;
    cls_VideoFile_handler &file = intoSegment ? m_File : own;
    if (!intoSegment) {
        own.setID_string(QStringLiteral("Start_event"));
        own.setFile_name(path);
        own.Open_RGB_File();
        if (!own.File_open()) { // reported by the video file object
            changed(index);
            return;
        }
        if (own.Read_only()) { // the start could not be written into it
            own.Close_File();
            refuseUnwritable(path);
            changed(index);
            return;
        }
    }
    if (file.Start_local_Mill_Time(1) >= 1 || file.Start_PC_Mill_time(1) >= 1) {
        if (!intoSegment)
            own.Close_File();
        message(QStringLiteral("Heat already started! (m2)"));
        Trace_Line(QStringLiteral("*Heat already started! (m2)"));
        changed(index);
        return;
    }

    // A heat that could not be reloaded after a crash is not started: its entry is stored first.
    entryWritten = true;
    if (!active_heats::write(index, active_heats::startedValue(path, local, h.heatId,
                                                               m_camera ? m_camera->JPG_Compression_Threshold() : 0))) {
        file.Close_File();
        message(QStringLiteral("Heat not started: it could not be entered for reloading after a failure!"));
        changed(index);
        return;
    }
    int32_t bufferSize = 0;
    if (m_camera) {
        m_camera->Lock_Max_Direct_Compressed_size();
        bufferSize = m_camera->JPG_Compression_Threshold();
    }
    if (startClock.takenNow)
        Write_Event_Log(QStringLiteral("Start of ") + caption + QStringLiteral(", Heat ID ") + h.heatId +
                        QStringLiteral(": no recent camera frame (") +
                        (startClock.lastFrameAgeMs < 0 ? QStringLiteral("none this camera run")
                                                       : QStringLiteral("latest %1 ms ago").arg(startClock.lastFrameAgeMs)) +
                        QStringLiteral("), the capture clock of the start's arrival is taken: ") +
                        QString::number(pcMill));
    if (pcMill == 0) {
        pcMill = int32_t(platform::timeGetTime());
        Write_Event_Log(QStringLiteral("obj_Capture_HDMI.last_Capture_mill = 0, substituted!!"));
    }
    Trace_Items("*Handle_Start_Event_2 Index = ", index);
    file.setStart_local_mill(1, local);
    file.setStart_HDMI_events(1, events);
    file.setStart_PC_mill(1, pcMill);
    // The record size of this recording, kept in its own header for every segment appended to it
    // (an open segment's records have fixed it already).
    if (bufferSize > 0 && !intoSegment) {
        file.Set_JPG_Maxsize(bufferSize);
        file.setRGB_Comp_Threshold(QString::number(bufferSize));
        file.setRGB_Max_Seen_size(QString::number(m_camera->Max_Seen_Compressed_Size()));
    }
    clampCameraThreshold(); // another heat's open segment keeps its own limit
    file.Write_KX3_header();
    if (!intoSegment)
        own.Close_File();
    // The panel is started once its recording holds the start.
    h.m_Start_PC_Mill = pcMill;
    h.m_Start_Local_Mill = local;
    h.startItalic = true;
    h.startTimeText = globals::g_Marathon_Mode ? QStringLiteral("Marathon") : Display_Mill_Time(local, false);
    h.fileLabelColour = FileLabelColour::Red;
    changed(index);
    sendStartLink(Time_Text() + QStringLiteral(" Heat /") + h.heatId + QStringLiteral(" /Started!"));
    Trace_Items("******Handle_Start_Event,end index = ", index);
    active_heats::write(index, active_heats::startedValue(path, local, h.heatId, bufferSize));
    ++globals::g_Started_Heats_Count;
}

void CaptureStation::Command_start_Click(int index)
{
    Trace_Items("****Command_start_Click Index = ", index);
    Handle_Start_Event(index, false);
}

void CaptureStation::Handle_Abort(int index, bool fromLink)
{
    if (!validPanel(index))
        return;
    // A recording whose start cannot be cleared leaves the heat started.
    trappedStep(QStringLiteral("Handle_Abort of Form Form_capture_multi_file"), [&] { abortHeat(index, fromLink); });
}

void CaptureStation::abortHeat(int index, bool fromLink)
{
    HeatPanel &h = p(index);
    if (h.m_Start_PC_Mill == 0) {
        message(QStringLiteral("Heat not started!"));
        return;
    }
    if (!fromLink) {
        const int answer = platform::dialogs().messageBox(
            QStringLiteral("Aborting heat ") + h.heatId + QStringLiteral(" , are you sure?"),
            platform::vbOKCancel | platform::vbDefaultButton2, QStringLiteral("Strivela Aborting Heat"));
        if (answer != platform::vbOK)
            return;
    }
    const QString path = h.recordingPath();
    // The start is destroyed below: its values go to the event log first, so a wrong abort can be undone.
    auto logClearedStart = [&](const QString &frames) {
        Write_Event_Log(QStringLiteral("Abort of ") + panelCaption(index) + QStringLiteral(", Heat ID ") + h.heatId +
                        QStringLiteral(", clearing start_local_mill ") + QString::number(h.m_Start_Local_Mill) +
                        QStringLiteral(", start_pc_mill ") + QString::number(h.m_Start_PC_Mill) +
                        QStringLiteral(", frames since camera start ") + frames + QStringLiteral(", in ") + path);
    };
    if (m_Capturing && m_Capturing->path == path && m_File.File_open()) {
        logClearedStart(QString::number(m_File.Start_HDMI_events(1)));
        m_File.Clear_Multi_Start(1); // the segment's end keeps the cleared start
    } else {
        cls_VideoFile_handler file;
        file.setID_string(QStringLiteral("Abort_event"));
        file.setFile_name(path);
        file.Open_RGB_File();
        if (file.File_open()) {
            logClearedStart(QString::number(file.Start_HDMI_events(1)));
            file.Clear_Multi_Start(1);
            file.Close_File();
        } else {
            logClearedStart(QStringLiteral("unknown"));
        }
    }
    h.heatTimeText = QStringLiteral("Aborted");
    h.startTimeText = QStringLiteral("Aborted");
    h.fileLabelColour = FileLabelColour::Cyan;
    h.m_Start_PC_Mill = 0;
    h.m_Start_Local_Mill = 0;
    h.startItalic = false;
    // An aborted heat is not reloaded as started after an abnormal end.
    active_heats::write(index, active_heats::abortedValue(path));
    changed(index);
    sendStartLink(Time_Text() + QStringLiteral(" Heat /") + h.heatId +
                  QStringLiteral(" /Aborted!"));
}

void CaptureStation::Command_Finish_Click(int index, bool ctrl, bool alt)
{
    if (!validPanel(index))
        return;
    if (!trappedStep(QStringLiteral("Command_Finish_Click of Form Form_capture_multi_file"),
                     [&] { finishHeat(index, ctrl, alt); }))
        changed(index);
}

void CaptureStation::finishHeat(int index, bool ctrl, bool alt)
{
    Trace_Items("Command_Finish_Click Index = ", index);
    if (m_Capturing) {
        QApplication::beep();
        return;
    }
    HeatPanel &h = p(index);
    const bool heldRecording = h.fileInitiated;
    h.finishGreen = true;
    Clear_Heat(index);
    if (heldRecording && holdsNoFrame(h.recordingPath())) {
        changed(index);
        message(QStringLiteral("No frame was captured for this heat!"));
    }
    if (h.fileLabel.contains(QStringLiteral("finished"))) {
        if (ctrl) {
            // The recording's own path: a folder may hold "kx3" in its name.
            const QString path = h.recordingPath();
            Stop_Capture();
            globals::g_Capturing = false;
            if (links().showReplay)
                links().showReplay();
            if (links().openInReplay)
                links().openInReplay(path);
        }
        if (alt) {
            h.fileLabel.clear();
            h.heatId.clear();
            h.heatTimeText.clear();
            h.startTimeText.clear();
            h.fileSizeText.clear();
        }
    }
    changed(index);
}

void CaptureStation::Clear_Heat(int index)
{
    if (!validPanel(index))
        return;
    trappedStep(QStringLiteral("Clear_Heat of Form Form_capture_multi_file"), [&] {
        HeatPanel &h = p(index);
        const QString path = h.recordingPath();
        // A panel whose New file failed holds a name but no recording: its entry is not touched.
        const bool heldRecording = h.fileInitiated;
        if (!path.isEmpty()) {
            const QFileInfo info(path);
            if (!info.exists())
                Write_Event_Log(QStringLiteral("Finish: recording not found: ") + path);
            else
                recording_sync::requestPath(path); // the finished heat reaches the disk
            if (info.exists() && info.size() > kLastFileMinBytes) {
                globals::g_Last_Captured_File = path;
                Write_INI(QStringLiteral("Canoe"), QStringLiteral("last_captured_file"), path, globals::g_INI_Path);
            }
        }
        h.m_Start_PC_Mill = 0;
        h.m_Start_Local_Mill = 0;
        h.fileInitiated = false;
        h.startItalic = false;
        h.fileLabelColour = FileLabelColour::Green;
        if (!h.fileLabel.contains(QStringLiteral("finished")) && !h.fileLabel.isEmpty())
            h.fileLabel += QStringLiteral(" finished");
        if (heldRecording)
            active_heats::write(index, h.fileLabel);
    });
}

} // namespace station
