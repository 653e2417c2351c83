// The heat start correction: the three clock boxes, stepping and storing it.
#include "results/frm_results.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "common/menu_helpers.h"
#include "common/error_handler.h"
#include "common/error_trap.h"
#include "common/drawing_helpers.h"
#include "common/globals.h"
#include "common/key_helpers.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "common/print_state.h"
#include "common/printer_target.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "platform/dialogs.h"
#include "replay/attach_time.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_tables.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "results/export_drive_kind.h"
#include "results/heat_correction.h"
#include "results/print_commands.h"
#include "videofile/cls_videofile_handler.h"
#include "results/results_window_look.h"

using namespace results_look;

// Box i takes text i, in the order of clockBoxTexts: hours, minutes, seconds, hundredths. The
// original start, the correction and the corrected start all go through here.
void Frm_results::setBoxes(const std::array<QLabel *, 4> &boxes, const std::array<QString, 4> &texts)
{
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(texts[i]);
}

// The boxes hold only the absolute value, so the sign is carried by the minus label and the
// colour. A correction of -61500 ms shows as 00 01 01 50 in red with the minus visible.
void Frm_results::Display_Compensate_Mill()
{
    const results::CorrectionDisplay display = results::correctionDisplay(judging::g_Heat_Correction_Mill);
    m_Lbl_Minus->setVisible(display.negative);
    for (QLabel *box : m_hmsCorrection)
        setTextColour(box, display.negative ? kRed : kBlue);
    setBoxes(m_hmsCorrection, display.boxes);
    // The corrected start depends on the correction, so redrawing it here spares callers a second
    // call after they change the value.
    Display_Corrected_Start_Time();
}

void Frm_results::Display_Original_Start_Time() { setBoxes(m_hms, results::clockBoxTexts(m_origStartLocalTime)); }

void Frm_results::Display_Corrected_Start_Time()
{
    // Worked out from the original start each time, not from the previous corrected one, so
    // repeated redraws do not add up.
    m_correctedStartLocalTime = results::correctedStartTime(m_origStartLocalTime, judging::g_Heat_Correction_Mill);
    setBoxes(m_hmsCorrected, results::clockBoxTexts(m_correctedStartLocalTime));
}

void Frm_results::Deselect_Correction_Items()
{
    for (QLabel *box : m_hmsCorrection)
        setBackColour(box, QApplication::palette().color(QPalette::Button));
    // With a step of 0 the triangle buttons leave the correction unchanged until a box is picked
    // again.
    m_correctionStep = 0;
}

// Gives the recording and the judging results the same value, so the two stay in agreement. Both
// callers run Fill_Results afterwards to work the results out again with it.
void Frm_results::Update_File_With_Time_Correction()
{
    obj_KX3_Player().setHeat_Start_Correction(1, judging::g_Heat_Correction_Mill);
    judging::judge().results().setStartCorrection(judging::g_Heat_Correction_Mill);
}

void Frm_results::Clear_Heat_Data()
{
    m_heatId.clear();
    m_Lbl_heat->clear();
    m_Lbl_heat->setToolTip({});
    judging::g_Heat_Correction_Mill = 0;
    // This still draws the corrected start from the old original start. The two display calls at
    // the end, made once the start is 0, bring those boxes to 00 00 00 00.
    Display_Compensate_Mill();
    m_origStartLocalTime = 0;
    m_correctedStartLocalTime = 0;
    Display_Original_Start_Time();
    Display_Corrected_Start_Time();
}

// True means refused and the user has been told, so callers just return.
bool Frm_results::refuseReadOnly()
{
    if (!obj_KX3_Player().Read_only())
        return false;
    platform::dialogs().messageBox(kReadOnlyMessage, platform::vbOKOnly | platform::vbExclamation,
                                   globals::g_App_Title);
    return true;
}

bool Frm_results::refuseUnwritableCorrection()
{
    // A read-only recording stops at the first test, so the header test runs only for a writable
    // one.
    return refuseReadOnly() || judging::refuseHeaderless(obj_KX3_Player());
}

void Frm_results::Lbl_hms_correction_Click(int box)
{
    Run_Trapped("Lbl_hms_correction_Click of Form Frm_results", [this, box] {
        if (!recordingOpen())
            return;
        // Comes first because it clears the colour of the box chosen before and zeroes the step,
        // both of which are set anew below.
        Deselect_Correction_Items();
        setBackColour(m_hmsCorrection[size_t(box)], kOrange);
        // Box 1, the minutes, gives a step of 60000 ms. The box number has already been used as an
        // index above, so it must lie in 0..3.
        m_correctionStep = results::correctionStepOfBox(box);
    });
}

void Frm_results::resetCorrection()
{
    Run_Trapped("Lbl_hms_correction_MouseDown of Form Frm_results", [this] {
        if (!recordingOpen() || refuseUnwritableCorrection())
            return;
        Deselect_Correction_Items();
        // Zeroed before the calls below, since both the redraw and the storing read this global.
        judging::g_Heat_Correction_Mill = 0;
        Display_Compensate_Mill();
        Update_File_With_Time_Correction();
        judging::judge().Fill_Results();
    });
}

void Frm_results::Cmd_time_MouseDown(int index)
{
    // A second press while one is held (another button) would nest a second stepping loop.
    if (m_buttonHeld)
        return;
    Run_Trapped("Cmd_time_MouseDown of Form Frm_results", [this, index] {
        if (!recordingOpen() || refuseUnwritableCorrection())
            return;
        m_buttonHeld = true;
        m_repeatDelay = results::kFirstRepeatDelay;
        // The recording may be closed while the button is held: its release is then never
        // taken, and the stepping must not go on against no recording.
        while (m_buttonHeld && recordingOpen()) {
            // Steps before the wait, so even the shortest click moves the correction once. Button
            // 0 adds the step and button 1 subtracts it.
            judging::g_Heat_Correction_Mill =
                results::steppedCorrection(judging::g_Heat_Correction_Mill, m_correctionStep, index == 0);
            // The waits run 200, 150, 100 and then stay at 50, so a long hold speeds up.
            Do_Sleep(m_repeatDelay, false);
            // Cmd_time_MouseUp runs nested inside this call: it clears m_buttonHeld and stores the
            // correction. This pass then still finishes with its redraw before the loop ends.
            QCoreApplication::processEvents(); // the release arrives here
            m_repeatDelay = results::nextRepeatDelay(m_repeatDelay);
            Display_Compensate_Mill();
        }
        // Needed when the loop ended because the recording was closed: a flag left set would turn
        // away every later press.
        m_buttonHeld = false;
    });
}

void Frm_results::Cmd_time_MouseUp()
{
    Run_Trapped("Cmd_time_MouseUp of Form Frm_results", [this] {
        // A press that was refused never set the flag, so its release stores nothing.
        if (!recordingOpen() || !m_buttonHeld)
            return;
        m_buttonHeld = false;
        // Stored once per hold, at the release, not at every step.
        Update_File_With_Time_Correction();
        judging::judge().Fill_Results();
    });
}
