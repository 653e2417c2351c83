// The window caption, the event name and the display options from the settings and the recording.
#include "replay/frm_kanot_2.h"

#include "common/globals.h"
#include "common/text_helpers.h"
#include "common/ini_access.h"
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
// The settings section shared by the event name written here and the options read here, so both
// sides stay in step.
const QString kCanoe = QStringLiteral("Canoe");
// A function rather than a constant, so the path is taken from the global at each call and not
// fixed at static initialisation.
QString iniPath() { return globals::g_INI_Path; }
} // namespace

void Frm_kanot_2::Update_Form_Caption()
{
    trapped("Update_form_caption of Form frm_kanot_2", [this] {
        cls_VideoFile_handler &player = obj_KX3_Player();
        setWindowTitle(replay::replayCaption(player.File_open(), player.File_name(), globals::g_Event_Name));
    });
}

// The input box starts with the current name, and the answer is brought to a single line before it
// is stored. The global must be set before the caption is rebuilt, because Update_Form_Caption
// reads the name from there.
void Frm_kanot_2::Enter_Event_name()
{
    trapped("item_ange_match_Click of Form frm_kanot_2", [this] {
        globals::g_Event_Name = Single_Line_Text(platform::dialogs().inputBox(
            QStringLiteral("Enter event name!"), QStringLiteral("Strivela event name"), globals::g_Event_Name));
        Write_INI(kCanoe, QStringLiteral("event_name"), globals::g_Event_Name, iniPath());
        Update_Form_Caption();
    });
}

void Frm_kanot_2::Load_Options_from_ini()
{
    LaneModel &model = laneModel();
    model.optionsLoading = true;
    trapped("Load_options of Form frm_kanot_2", [this] {
        // Only the exact text "Checked" switches an option on; any other stored text, even
        // "checked", reads as off.
        auto checked = [](const QString &key, const QString &def) {
            return Read_INI(kCanoe, key, iniPath(), def) == QLatin1String("Checked");
        };
        // setChecked would emit toggled and run the connected slots as if the user had clicked.
        // The blockers hold until this lambda ends.
        const QSignalBlocker b1(m_Chk_Show_lanemarks), b2(m_Chk_Flip_Lanemarks), b3(m_Chk_Show_Goalline);
        m_Chk_Show_lanemarks->setChecked(checked(QStringLiteral("ShowLanes"), QStringLiteral("Checked")));
        m_Chk_Flip_Lanemarks->setChecked(checked(QStringLiteral("FlipLanes"), QStringLiteral("UnChecked")));
        m_Chk_Show_Goalline->setChecked(checked(QStringLiteral("ShowGoalline"), QStringLiteral("Checked")));
    });
    // Cleared on every way out, so a failed load never leaves the options switched off.
    model.optionsLoading = false;
}

// Takes the three display options from the open recording's header. Each value has its own
// fallback, so one unreadable entry does not disturb the other two: goal line and lanes fall back
// to shown, flipping to off.
void Frm_kanot_2::takeOptionsFromHeader()
{
    Cls_XML_header &header = obj_KX3_Player().header();
    const bool goal = Read_Or<bool>([&] { return header.Show_goalline(); }, true);
    const bool flip = Read_Or<bool>([&] { return header.Lanes_flipped(); }, false);
    const bool lanes = Read_Or<bool>([&] { return header.Lanes_Visible(); }, true);
    const QSignalBlocker b1(m_Chk_Show_Goalline), b2(m_Chk_Flip_Lanemarks), b3(m_Chk_Show_lanemarks);
    m_Chk_Show_Goalline->setChecked(goal);
    // With the check box's signals blocked, no slot can carry the new value over, so the shown
    // flag is set directly; the same holds for the lanes below.
    globals::g_Goalline_Shown = goal;
    m_Chk_Flip_Lanemarks->setChecked(flip);
    m_Chk_Show_lanemarks->setChecked(lanes);
    globals::g_Lanes_Shown = lanes;
}
