// The replay window's procedures that no menu entry reaches: header switches, the goal-line
// reset, the thumbnail click, the file association, the Ctrl-held failure and the empty stubs.
#include "replay/frm_kanot_2.h"

#include "common/key_helpers.h"
#include "lanes/lane_model.h"
#include "replay/attach_time.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/program_video_file.h"

#include <QAction>
#include <QCoreApplication>

namespace {
// Asked before the header switches, so that they do nothing while no recording is open.
bool recordingOpen() { return obj_KX3_Player().File_open(); }
} // namespace

// Writes back the negation of the flag just read, so a second call restores the first state.
void Frm_kanot_2::Toggle_Lanes_Flipped()
{
    trapped("Toggle_Lanes_Flipped of Form frm_kanot_2", [] {
        if (!recordingOpen())
            return;
        cls_VideoFile_handler &player = obj_KX3_Player();
        player.setLanes_flipped(!player.Lanes_flipped()); // the header in memory only
    });
}

// The flag changes through the player alone; unlike Toggle_Show_Goalline, this does not call
// Write_XML_Header.
void Frm_kanot_2::Toggle_Rotated()
{
    trapped("Toggle_Rotated of Form frm_kanot_2", [] {
        if (!recordingOpen())
            return;
        cls_VideoFile_handler &player = obj_KX3_Player();
        player.setrotated(!player.rotated());
    });
}

void Frm_kanot_2::Toggle_Show_Goalline()
{
    trapped("Toggle_Show_Goalline of Form frm_kanot_2", [] {
        // The order matters: refuseHeaderless is asked only once a recording is known to be open.
        if (!recordingOpen() || judging::refuseHeaderless(obj_KX3_Player()))
            return;
        cls_VideoFile_handler &player = obj_KX3_Player();
        player.setShow_goalline(!player.Show_goalline());
        // Must follow the setter, so that the header is written with the new value.
        player.Write_XML_Header();
    });
}

void Frm_kanot_2::item_reset_goalline_Click()
{
    trapped("item_reset_goalline_Click of Form frm_kanot_2", [this] {
        // In memory only: the settings file keeps its goal line.
        laneModel().settingsGoalLine = GoalLine{100, 100, 400, 400};
        // Comes after the assignment, so that the drawing is made with the new goal line.
        Draw_Graphics(true, false);
    });
}

// The index is ignored: whichever thumbnail is clicked, the slider's own scroll handler runs, and
// then the focus is set.
void Frm_kanot_2::Pict_thumbnail_Click(int16_t /*index*/)
{
    trapped("Pict_thumbnail_Click of Form frm_kanot_2", [this] {
        Slider_play_Scroll();
        Set_Focus();
    });
}

bool Frm_kanot_2::Register_File_Association()
{
    // Stays false when no hook is installed, so the caller sees that nothing was registered.
    bool registered = false;
    trapped("Register_File_Association of Form frm_kanot_2", [&] {
        if (m_hooks.registerFileAssociation)
            registered = m_hooks.registerFileAssociation();
    });
    return registered;
}

// Finds the action by its object name, so renaming that object silently disables this call. It
// runs outside trapped, so whatever the action throws is not held here.
void Frm_kanot_2::Ctrl_Misbehave()
{
    if (!Ctrl_Down())
        return;
    if (QAction *misbehave = findChild<QAction *>(QStringLiteral("item_misbehave")))
        misbehave->trigger();
}

void Frm_kanot_2::item_test_box_Click()
{
    trapped("item_test_box_Click of Form frm_kanot_2", [] {});
}

void Frm_kanot_2::wait_timer_Timer()
{
    trapped("wait_timer_Timer of Form frm_kanot_2", [] {});
}

// Pending events are handled before this returns, so other handlers may run inside the call.
void Frm_kanot_2::Picture_large_DragDrop()
{
    QCoreApplication::processEvents();
}

void Frm_kanot_2::Set_Camera_Counters_High()
{
    m_cameraCounters = {99, 99};
}

void Frm_kanot_2::Form_MouseMove(int x, int y)
{
    // The pointer is tested first because the menu entry may not exist. While it is checked, the
    // coordinates replace the caption until the title is next set, for example by
    // Update_Form_Caption.
    if (m_item_disp_xy && m_item_disp_xy->isChecked())
        setWindowTitle(QStringLiteral("X,Y = ") + QString::number(x) + QLatin1Char(',') + QString::number(y));
    else
        unsetCursor();
}
