// The live preview's options, lane count, first lane, and the saving and resetting of lanes and
// goal line.
#include "capture/live_preview_window.h"

#include "common/conversions.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "capture/live_preview_steps.h"
#include "lanes/lane_drawing.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

using live_preview::trapped;

namespace {

void setBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace

// setChecked emits toggled when the state changes, so unless optionsLoading is set the handlers
// run and store the same values again; a changed rotate box also saves the options and redoes the
// sizing.
void Frm_fullscreen::Set_Options()
{
    const PreviewOptions& options = laneModel().options;
    m_showLanes->setChecked(options.showLanes);
    m_flipLanes->setChecked(options.flipLanes);
    m_showGoalline->setChecked(options.showGoalline);
    m_rotate->setChecked(options.rotate);
}

void Frm_fullscreen::Save_Options()
{
    trapped("Save_Options of Form Frm_fullscreen", [] { laneModel().Save_Options(globals::g_INI_Path); });
}

// The count goes to the model, then to the INI file, then to the picture. Preview_Graphics takes
// it over into lanesInUse only while the lane markers are shown.
void Frm_fullscreen::Set_Num_lanes(int16_t count)
{
    trapped("Set_Num_lanes of Form Frm_fullscreen", [this, count] {
        laneModel().settingsLaneCount = count;
        laneModel().Save_Lane_Num(globals::g_INI_Path);
        Preview_Graphics();
    });
}

void Frm_fullscreen::laneCountReleased()
{
    trapped("UpDown_Lanes_MouseUp of Form Frm_fullscreen", [this] {
        Set_Num_lanes(int16_t(m_laneCount->value()));
        // If the model's count differs from the box after saving, setValue would emit valueChanged
        // and call this method again.
        const QSignalBlocker block(m_laneCount);
        m_laneCount->setValue(laneModel().settingsLaneCount);
        // The text comes from the spin box rather than the model, so it shows the count after the
        // box has limited it to its range.
        m_laneCountLabel->setText(QString::number(m_laneCount->value()));
        Preview_Graphics();
    });
}

// Saves the choice, reads it back from the INI file and numbers the lanes by what was read, so the
// markers follow the stored setting. The save must therefore come before the read.
void Frm_fullscreen::firstLaneClicked()
{
    trapped("Option_first_lane_Click of Form Frm_fullscreen", [this] {
        LaneModel& model = laneModel();
        const QString ini = globals::g_INI_Path;
        const bool laneZeroChosen = m_firstLane[0]->isChecked();
        model.options.laneZero = laneZeroChosen;
        model.Save_Lane_Zero(ini); // writes the key and its event-log line
        setBold(m_firstLane[0], laneZeroChosen);
        setBold(m_firstLane[1], !laneZeroChosen);
        model.options.laneZero =
            textIsTrue(Read_INI(QStringLiteral("Canoe"), QStringLiteral("Lane_Zero"), ini, QStringLiteral("1")));
        Renumber_Lanes(model, model.options.laneZero);
        Preview_Graphics();
    });
}

// Cancel is the preselected button, so pressing Enter at once resets nothing.
void Frm_fullscreen::askReset(const QString& question, const std::function<void()>& reset)
{
    const int answer = platform::dialogs().messageBox(
        question, platform::vbOKCancel | platform::vbDefaultButton2, QStringLiteral("Strivela Exit"));
    if (answer == platform::vbOK)
        reset();
}

void Frm_fullscreen::Reset_lane_Positions()
{
    trapped("Reset_lane_Positions of Form Frm_fullscreen", [this] {
        ::Reset_Lane_Positions(laneModel());
        Preview_Graphics();
        m_settingsChanged = true;
    });
}

// Uses the picture's own size, not the size on screen, because the goal line is kept in picture
// pixels. Nothing is redrawn here; the line shows at the next Preview_Graphics.
void Frm_fullscreen::Reset_Goal_line()
{
    trapped("Reset_Goal_line of Form Frm_fullscreen", [this] {
        const QSize pic = pictureSize();
        ::Reset_Goal_Line(laneModel(), pic.width(), pic.height());
        m_settingsChanged = true;
    });
}

void Frm_fullscreen::Save_GoalLine()
{
    trapped("Save_GoalLine of Form Frm_fullscreen", [] { laneModel().Save_GoalLine(globals::g_INI_Path, globals::g_Marathon_Mode); });
}

void Frm_fullscreen::Save_Lanes()
{
    trapped("Save_Lanes of Form Frm_fullscreen", [] { laneModel().Save_Lanes(globals::g_INI_Path); });
}

// The flag is cleared last, so closing the window asks no question until something is moved or
// reset again.
void Frm_fullscreen::Save_Settings()
{
    Save_Options();
    Save_GoalLine();
    Save_Lanes();
    m_settingsChanged = false;
}
