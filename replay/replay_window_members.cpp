// The replay window's small members: the layout with its orientation flag, the clock, the
// interval text, and the handlers that have nothing to do.
#include "replay/frm_kanot_2.h"

#include "common/time_text.h"
#include "common/trace.h"
#include "platform/key_state.h"
#include "replay/time_interval_text.h"

#include <QAction>
#include <QMenu>
#include <QSlider>

void Frm_kanot_2::Arrange_Layout(bool /*rotated*/)
{
    // The orientation does not change the layout.
    trapped("Arrange_Layout of Form Frm_kanot_2", [this] { Arrange_Frames(); });
}

int32_t Frm_kanot_2::Run_time() const { return Mill_Time(); }

QString Frm_kanot_2::GetFormattedTime(int32_t milliseconds, int32_t digits)
{
    QString text;
    trapped("GetFormattedTime of Form frm_kanot_2",
            [&] { text = replay::timeIntervalText(uint32_t(milliseconds), digits); });
    return text;
}

void Frm_kanot_2::Chk_vertical_Mouseup()
{
    trapped("Chk_vertical_Mouseup of Form frm_kanot_2", [this] {
        New_Graphics();
        Set_Focus();
    });
}

void Frm_kanot_2::Uncheck_result_form()
{
    trapped("Uncheck_result_form of Form frm_kanot_2", [] {});
}

void Frm_kanot_2::Get_stored_length() {}
void Frm_kanot_2::do_Heat_Start() {}
void Frm_kanot_2::Check_commandline() {}
void Frm_kanot_2::Check_Screen_Height() {}
void Frm_kanot_2::Form_MouseDown() {}
void Frm_kanot_2::Form_Paint() {}
void Frm_kanot_2::Form_Deactivate() {}
// Keys act where the slider has the focus; the window's own key events do nothing.
void Frm_kanot_2::Form_KeyDown() {}
void Frm_kanot_2::Form_KeyPress() {}

void Frm_kanot_2::frm_File_data_MouseMove() { unsetCursor(); }
void Frm_kanot_2::Frm_options_MouseMove() { unsetCursor(); }

// ---------------------------------------------------------------- handlers of controls and menus

void Frm_kanot_2::menu_help_click()
{
    // Ctrl held while "Help" opens shows "Specials" for the rest of the run.
    if (platform::keyState().ctrl())
        m_menu_specials->menuAction()->setVisible(true);
}

void Frm_kanot_2::Command_resume_capture_Click()
{
    if (m_hooks.videoCapture)
        m_hooks.videoCapture();
}

void Frm_kanot_2::Cmd_play_Click() { Play_File(); }
void Frm_kanot_2::item_play_Click() { Play_File(); }

void Frm_kanot_2::item_play_deinterlaced_Click()
{
    for (int32_t p = m_Slider_play->minimum(); p <= m_Slider_play->maximum(); ++p)
        setSliderValue(p);
}

// The entry's own check mark is the play-from-current flag the playback reads.
void Frm_kanot_2::item_play_from_current_Click() {}

void Frm_kanot_2::item_step_forward_Click()
{
    if (sliderValue() < sliderMaximum())
        setSliderValue(sliderValue() + 1);
}

void Frm_kanot_2::item_redraw_field_Click() { Redraw_Field(); }
void Frm_kanot_2::item_refresh_Click() { P_Large_refresh(); }

// The picture box keeps its own drawing; the slider's press does nothing of its own.
void Frm_kanot_2::Picture_large_Paint() {}
void Frm_kanot_2::Slider_play_MouseDown() {}
