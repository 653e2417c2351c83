// Opening a recording (chosen, read, its heat shown) and closing it; the recent-file entries.
#include "replay/frm_kanot_2.h"

#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/file_folder_helpers.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/text_helpers.h"
#include "common/ini_access.h"
#include "common/mouse_wheel_hook.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "header/cls_xml_header.h"
#include "platform/data_dir.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "lanes/lane_drawing.h"
#include "lanes/lane_model.h"
#include "replay/older_recordings.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "replay/recording_lanes.h"
#include "common/replay_globals.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QTimer>

namespace {
const QString kCanoe = QStringLiteral("Canoe");
// Compared with >= in Open_last_File, while youngestRecordings requires more than its limit: a
// file of exactly this size opens as the last file but is not listed among the newest.
constexpr int64_t kLastFileMinBytes = 1048576;
QString iniPath() { return globals::g_INI_Path; }
void message(const QString &text) { platform::dialogs().messageBox(text, platform::vbOKOnly); }
} // namespace

// Screens the argument before anything is closed: a folder or device is refused while the current
// recording stays open. An empty argument does nothing, so no file dialog appears.
void Frm_kanot_2::Start_Association(const QString &commandLine)
{
    const QString name = replay::commandLineRecording(commandLine);
    if (const QString problem = replay::commandLineProblem(name); !problem.isEmpty()) {
        platform::dialogs().messageBox(problem, platform::vbOKOnly);
        return;
    }
    // A name that is not there is told as the open command tells it ("File does not exist!").
    if (!name.isEmpty())
        Handle_Open_File(name);
}

// Replaces the open recording by another; an empty fileName brings up the file dialog. Do not pass
// m_currentFileName itself: the parameter is a reference, and Close_File clears that member before
// chooseRecording reads it.
void Frm_kanot_2::Handle_Open_File(const QString &fileName)
{
    Trace_Items("*Handle_Open_File, filename = ", fileName);
    trapped("item_open_Click of Form frm_kanot_2", [&] {
        cls_VideoFile_handler &player = obj_KX3_Player();
        // Field mode holds until Open_multi_file has worked out the new recording's mode.
        m_fieldMode = true;
        if (m_hooks.autoDetect.openingRecording)
            m_hooks.autoDetect.openingRecording();
        // Closing comes before the choice, so cancelling the dialog or naming a missing file
        // leaves no recording open.
        Close_File();
        if (m_zoomOn)
            item_Zoom_Click();
        m_Picture_large->clear();
        Clear_Results();
        P_Large_refresh();
        m_currentFileName = chooseRecording(fileName);
        if (m_currentFileName.isEmpty())
            return;
        Open_multi_file(m_currentFileName);
        // A file can open and still hold no frames. It is closed again here, and the labels
        // Open_multi_file has just filled are emptied, so the window does not describe a recording
        // that is gone.
        if (player.File_num() > 0 && player.num_Frames() == 0) {
            player.Close_File();
            player.setFile_name({});
            m_frameSizeText.clear(); // the closed file's own values go with it
            m_Lbl_Frame_size->clear();
            m_Lbl_filesize->clear();
            // The message needs the name, so the member is cleared after it.
            message(m_currentFileName + QStringLiteral("\r\nNo video frames in this file!"));
            m_currentFileName.clear();
            Update_Form_Caption();
            return;
        }
        // Open_multi_file returns nothing; a closed player is how its failure shows. The heat must
        // not be read from the header in that case.
        if (!player.File_open()) {
            m_currentFileName.clear();
            return;
        }
        showHeatOfRecording(player.header());
        Clear_Graphics(m_overlay);
        New_Graphics();
        setSliderValue(1);
        if (m_hooks.goToField)
            m_hooks.goToField(0);
        if (m_judging)
            m_judging->setDeltaReference(*this);
        // A remembered form size is set before Form_Resize, so that the layout is worked out for
        // the final size.
        if (m_item_use_size->isChecked())
            restoreLastFormSize();
        Form_Resize();
        if (globals::g_Marathon_Mode && m_hooks.hideResults)
            m_hooks.hideResults();
    });
}

// Settles which file to open: a given name skips the dialog, an empty one asks for it. An empty
// result means cancelled or not found, and the caller stops there.
QString Frm_kanot_2::chooseRecording(const QString &fileName)
{
    QString name = fileName;
    if (name.isEmpty()) {
        name = platform::dialogs().openFile(QStringLiteral("Open"),
                                            Read_INI(kCanoe, QStringLiteral("last_dir"), iniPath()),
                                            replay::openDialogFilter());
        Trace_Items("*FK2 CommonDialog, filename = ", name);
    }
    if (name.isEmpty())
        return {};
    if (!FileExists(name)) {
        message(QStringLiteral("File does not exist!\r\n") + name);
        return {};
    }
    // Written after the existence test, so a mistyped path does not replace the folder.
    // Update_Recent_Files reads the same entry, so the newest-file list follows the last recording
    // chosen.
    Write_INI(kCanoe, QStringLiteral("last_dir"), ParsePath(name, kPathPartFolder, true), iniPath());
    return name;
}

// Expects an open recording, as its header fills the lanes, options and labels. The judging and
// auto-detect parts are told last, when the lanes and the start time are already in place.
void Frm_kanot_2::showHeatOfRecording(Cls_XML_header &header)
{
    LaneModel &model = laneModel();
    globals::g_Display_Mode = 10;
    // A count of 0, also the fallback, leaves the number of lanes in use as it was.
    const int16_t laneCount = Read_Or<int16_t>([&] { return header.Num_Lanes(); }, 0);
    if (laneCount > 0)
        model.lanesInUse = laneCount;
    // Just a lower-case "y" counts as marathon. Such a recording neither loads its lanes into the
    // model nor is announced to the judging part.
    const bool marathonRecording =
        Read_Or<QString>([&] { return header.Marathon_mode(); }, QString()) == QLatin1String("y");
    m_marathonRecording = marathonRecording;
    if (!marathonRecording)
        Load_Lanes_from_File(model, header);
    Set_Focus();
    takeOptionsFromHeader();
    m_Label_heatID->setText(Read_Or<QString>([&] { return header.Heat_ID(1); }, QString()));
    m_Label_heatID->setToolTip(obj_KX3_Player().File_name());
    const int32_t startLocal = Read_Or<int32_t>([&] { return header.Start_local_mill(1); }, 0);
    m_Label_start_time->setText(replay::startTimeText(startLocal));
    if (m_hooks.setOrigStartLocalTime)
        m_hooks.setOrigStartLocalTime(startLocal);
    if (!marathonRecording && m_judging)
        m_judging->recordingOpened(*this);
    if (m_hooks.autoDetect.recordingOpened)
        m_hooks.autoDetect.recordingOpened();
}

// Opens the file in the player and fits the picture, slider and labels to it. Success is told
// through player.File_open(), which stays false after an early return. Handle_Open_File calls
// Close_File first, and this method relies on that for labels it does not set itself.
void Frm_kanot_2::Open_multi_file(const QString &fileName)
{
    trapped("Open_multi_file of Form frm_kanot_2", [&] {
        if (fileName.isEmpty())
            return;
        cls_VideoFile_handler &player = obj_KX3_Player();
        player.Close_File();
        // Reset before opening, so that a failed attempt does not keep the previous recording's
        // goal line.
        laneModel().recordingGoalLine = GoalLine{};
        // The name must be set first: isOlderRecording gets just the player, and Open_RGB_File
        // takes no name at all.
        player.setFile_name(fileName);
        const bool older = replay::isOlderRecording(player);
        if (older)
            player.Open_File(fileName);
        else
            player.Open_RGB_File();
        if (!player.File_open())
            return;
        // The Strivela test applies to the newer format alone. Closing and clearing the name make
        // a rejected file look to the caller like one that did not open.
        if (!older && !player.is_Strivela()) {
            player.Close_File();
            player.setFile_name({});
            message(QStringLiteral("Not a valid striVela file!"));
            return;
        }
        Cls_XML_header &header = player.header();
        Load_Recording_Goalline(laneModel(), header);
        // An older recording is shown as its frames are stored.
        const bool rotated =
            older ? player.Display_Rotated() : Read_Or<bool>([&] { return header.RGB_Rotated(); }, player.Display_Rotated());
        // A turned recording stored 440 wide and 1080 high becomes 1080 by 440 here, and its label
        // reads 1080*440R.
        const replay::PictureSize picture = replay::pictureSizeOf(player.Width(), player.Height(), rotated);
        globals::g_Image_Size = SizeWH{int16_t(picture.width), int16_t(picture.height)};
        // The size is remembered together with its file name, so that keepRecordingPictureSize can
        // restore it if g_Image_Size is changed while this recording is open.
        m_recordingPicture = picture;
        m_recordingPictureFile = player.File_name();
        // Must follow the assignment of g_Image_Size, from which the overlay takes its size.
        Create_obj_Graphics();
        // A DV frame always holds two fields: older recordings are stepped field by field.
        const int32_t fps = older ? 0 : Read_Or<int32_t>([&] { return int32_t(cInt16(header.RGB_fps())); }, 0);
        const bool interlaced = older || Read_Or<bool>([&] { return header.RGB_interlaced(); }, true);
        const int32_t frames = player.num_Frames();
        // 500 interlaced frames make 1000 fields. When the header cannot tell, the recording
        // counts as interlaced.
        const int32_t fields = interlaced ? 2 * frames : frames;
        m_Slider_play->setMinimum(1);
        Set_Picture_Size();
        // The frame rate 0 of an older or unreadable recording is below the limit and so selects
        // field mode. The slider's present maximum is passed because it is kept when there is no
        // more than one field.
        const replay::SliderRange range = replay::sliderRangeFor(fps, fields, frames, m_Slider_play->maximum());
        m_fieldMode = range.fieldMode;
        {
            // Without the blocker, setRange and setValue would emit valueChanged and run the
            // connected slots while the labels are still unfilled.
            const QSignalBlocker block(m_Slider_play);
            m_Slider_play->setRange(range.minimum, range.maximum);
            m_Slider_play->setValue(range.minimum);
        }
        if (range.fieldMode == false || fields > 1)
            m_Label_video_field->setText(replay::fieldLabelText(range.fieldMode));
        m_frameSizeText = replay::frameSizeText(picture, rotated);
        m_Lbl_Frame_size->setText(m_frameSizeText);
        Set_Focus();
        Update_Form_Caption();
        const int16_t segments = Read_Or<int16_t>([&] { return header.Segments_no(); }, 0);
        m_Lbl_filesize->setText(replay::fileSizeText(segments, player.File_size()));
    });
}

// Makes a new overlay in the size of the picture, so whatever was drawn on the old one is dropped.
// With a width or height of 0 or less the existing overlay stays.
void Frm_kanot_2::Create_obj_Graphics()
{
    trapped("arrange_picture of Form Frm_kanot_2", [this] {
        if (globals::g_Image_Size.width > 0 && globals::g_Image_Size.height > 0) {
            m_overlay = New_Overlay(QSize(globals::g_Image_Size.width, globals::g_Image_Size.height));
            // Derived from m_overlay, so the two have to be renewed together and in this order.
            m_overlayTransparent = Transparent_Overlay(m_overlay);
        }
    });
}

// Puts the open recording's picture size back after something else has changed g_Image_Size. It
// does nothing unless the player still holds the file the size was remembered for.
void Frm_kanot_2::keepRecordingPictureSize()
{
    const cls_VideoFile_handler &player = obj_KX3_Player();
    if (!player.File_open() || player.File_name() != m_recordingPictureFile || m_recordingPicture.width <= 0 ||
        m_recordingPicture.height <= 0)
        return;
    // Leaving early when the size is unchanged saves the overlay, since Create_obj_Graphics would
    // replace it.
    if (globals::g_Image_Size.width == m_recordingPicture.width &&
        globals::g_Image_Size.height == m_recordingPicture.height)
        return;
    // The same order as on opening: size, overlay, picture box, then the form's layout.
    globals::g_Image_Size = SizeWH{int16_t(m_recordingPicture.width), int16_t(m_recordingPicture.height)};
    Create_obj_Graphics();
    Set_Picture_Size();
    Form_Resize();
}

// Works in two steps: the labels and remembered values are cleared in either case, the rest is
// undone just when a recording was open. Calling it again is harmless to the lanes and results, as
// the second call stops at the open test.
void Frm_kanot_2::Close_File()
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    m_recordingPicture = {};
    // Nothing shown may outlive its recording, also when none was open (an empty heat after another).
    for (QLabel *l : {m_Label_heatID, m_Label_start_time, m_lbl_elapsed_time, m_Lbl_delta_time, m_Label_video_field,
                      m_Lbl_frameno, m_Lbl_Frame_size, m_Lbl_filesize})
        l->clear();
    m_Label_heatID->setToolTip({});
    m_displayedField = 0;
    m_elapsedTimeText.clear();
    m_frameSizeText.clear();
    if (!player.File_open())
        return;
    trapped("Close_file of Form frm_kanot_2", [&] {
        player.Close_File();
        player.setFile_name({});
        {
            // The recording is already closed, so moving the slider back must not make its slots
            // ask for a picture.
            const QSignalBlocker block(m_Slider_play);
            m_Slider_play->setValue(m_Slider_play->minimum());
        }
        m_currentFileName.clear();
        Update_Form_Caption();
        // The results window keeps nothing of the closed heat: rows, heat label, start times, correction.
        if (m_hooks.clearHeatData)
            m_hooks.clearHeatData();
        if (m_hooks.clearResults)
            m_hooks.clearResults();
        LaneModel &model = laneModel();
        // Lanes are numbered from 1, and Count() itself is a valid number.
        for (int i = 1; i <= model.lanes.Count(); ++i)
            model.lanes.Item(i).time(0);
        if (m_judging)
            m_judging->recordingClosed(*this);
        Set_Captions(); // with no recording open: the program's event name
        if (m_hooks.autoDetect.recordingClosed)
            m_hooks.autoDetect.recordingClosed();
        // Opening a recording may have replaced the lane settings with its own, so the program's
        // settings are read back from the INI file.
        model.Load_Lane_Settings(iniPath(), globals::g_Marathon_Mode);
    });
}

void Frm_kanot_2::Clear_Results()
{
    if (m_judging)
        m_judging->clearResults(*this);
}

// Empties the picture and some labels but leaves the player, slider, heat label and start time
// alone; closing is left to Close_File.
void Frm_kanot_2::Clear_File_Data()
{
    trapped("Clear_file_Data of Form frm_kanot_2", [this] {
        m_Picture_large->clear();
        P_Large_refresh();
        for (QLabel *l : {m_Lbl_Frame_size, m_Lbl_filesize, m_lbl_elapsed_time, m_Lbl_delta_time, m_Lbl_frameno})
            l->clear();
        m_displayedField = 0;
        m_elapsedTimeText.clear();
        m_frameSizeText.clear();
        // Lets the emptied window repaint before the caller goes on. Other waiting events run here
        // too, so slots may be entered before this returns.
        QCoreApplication::processEvents();
    });
}

void Frm_kanot_2::Open_last_File()
{
    Trace_Items("*Open_last_File");
    // A copy, as Handle_Open_File takes a reference and the global could change while it runs.
    const QString name = globals::g_Last_Captured_File;
    if (!FileExists(name)) {
        message(QStringLiteral("No last file known!"));
        return;
    }
    if (File_Size(name) >= kLastFileMinBytes)
        Handle_Open_File(name);
    else
        message(QStringLiteral("Empty file!"));
}

// Rebuilds the four menu entries from the folder last used. The folder is kept with the names, so
// a later click joins the two that belong together even if last_dir has changed since.
void Frm_kanot_2::Update_Recent_Files()
{
    m_newestFolder = Read_INI(kCanoe, QStringLiteral("last_dir"), iniPath());
    const QStringList youngest = replay::youngestRecordings(m_newestFolder);
    m_newestFiles = replay::newestEntryFiles(youngest);
    const QStringList captions = replay::newestEntryCaptions(youngest);
    for (int k = 0; k < 4; ++k) {
        m_item_Open_Newest[size_t(k)]->setText(captions[k]);
        // Entry 0 stays visible to carry "[no files]"; the other entries are hidden when they have
        // no file.
        m_item_Open_Newest[size_t(k)]->setVisible(k == 0 || !captions[k].isEmpty());
    }
}

void Frm_kanot_2::item_Open_Newest_Root_Click() { Update_Recent_Files(); }

void Frm_kanot_2::item_Open_Newest_Click(int index)
{
    trapped("item_open_newest_Click of Form Frm_kanot_2", [&] {
        // value() gives an empty string for an index outside the list, so a click before the list
        // was filled also ends here. The copy keeps the name valid if the list is rebuilt during
        // opening.
        const QString name = m_newestFiles.value(index);
        if (name.isEmpty())
            return;
        Handle_Open_File(Join_Path(m_newestFolder, name));
    });
}
