// Presses on the result rows, the correction boxes and buttons, and the export folder.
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

#include "common/picture_box.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_tables.h"
#include "results/results_window_look.h"

using namespace results_look;

namespace {
// A place with a real time: its finish picture can be shown.
bool placeHasRealTime(int row)
{
    // Rows count from 0 and places from 1: row 0 looks up place 1. A place without a record gives
    // null and counts as having no time.
    const judging::LaneResult *record = judging::lane_active_heat_array.find(row + 1);
    // A time equal to kDisqualified or above it is a result code and not a finish, so there is no
    // picture to go to.
    return record != nullptr && record->time < judging::kDisqualified;
}
} // namespace

void Frm_results::Lbl_result_rank_MouseDown(int row)
{
    Run_Trapped("Lbl_result_rank_MouseDown of Form Frm_results", [this, row] {
        // Both tests come before any move, so a press on an empty or disqualified row leaves the
        // replay where it is.
        if (!recordingOpen() || !placeHasRealTime(row))
            return;
        // Moves the replay to the finish first; the place text printed below then belongs to the
        // picture reached. Row numbers stay below kResultRows.
        GoTo_Field(int16_t(row));
        // The replay window may be absent, in which case GoTo_Field has done nothing either.
        if (Frm_kanot_2 *replay = replayWindow()) {
            replay->Set_Focus();
            replay->Print_Place_string(QString::number(row + 1));
            replay->SliderPlay_Focus();
        }
    });
}

// Sorts events by the widget they were sent to. Returning true keeps an event from that widget and
// false lets it through; whatever matches no row, button or box goes on to the frame tests and
// then to the base class.
bool Frm_results::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The mouse pointer below is null for other event types, so each use of it is guarded by one
    // of these two flags.
    const bool press = type == QEvent::MouseButtonPress;
    const bool release = type == QEvent::MouseButtonRelease;
    // Only a press or a release is read as a mouse event.
    const auto *mouse = press || release ? static_cast<QMouseEvent *>(event) : nullptr;

    for (int i = 0; i < results::kResultRows; ++i) {
        if (watched != m_rank[size_t(i)])
            continue;
        // Any mouse button counts here. During moves the cursor is chosen again each time, because
        // results may change under a resting pointer.
        if (press)
            Lbl_result_rank_MouseDown(i);
        else if (type == QEvent::MouseMove)
            Run_Trapped("Lbl_result_rank_MouseMove of Form Frm_results", [this, i] {
                if (recordingOpen() && placeHasRealTime(i))
                    m_rank[size_t(i)]->setCursor(frameCursor());
                else
                    m_rank[size_t(i)]->unsetCursor();
            });
        // The label still gets its own event.
        return false;
    }
    // Button 0 steps the correction up, button 1 down.
    for (int i = 0; i < 2; ++i) {
        if (watched != m_Cmd_time[size_t(i)])
            continue;
        // The stepping runs inside the press: the button itself must not see it.
        if (press)
            Cmd_time_MouseDown(i);
        else if (release)
            Cmd_time_MouseUp();
        // Qt delivers the second press of a fast pair as a double click. It is swallowed without
        // stepping, and its release then finds no button held and stores nothing.
        return press || release || type == QEvent::MouseButtonDblClick;
    }
    for (int k = 0; k < 4; ++k) {
        // A right press sets the whole correction back to 0, a left one selects this box for
        // stepping.
        if (watched == m_hmsCorrection[size_t(k)]) {
            if (press && mouse->button() == Qt::RightButton)
                resetCorrection();
            else if (press && mouse->button() == Qt::LeftButton)
                Lbl_hms_correction_Click(k);
            // Taken here: a label passes an unused press on to its frame, which would deselect.
            return press || release;
        }
        // The original and corrected starts cannot be stepped; a left press on them just drops the
        // selection.
        if (watched == m_hms[size_t(k)] || watched == m_hmsCorrected[size_t(k)]) {
            if (press && mouse->button() == Qt::LeftButton)
                Deselect_Correction_Items();
            return press || release;
        }
    }
    if (watched == m_correctionFrames[2] && press)
        Deselect_Correction_Items();
    else if (release && (watched == m_correctionFrames[0] || watched == m_correctionFrames[1] ||
                         watched == m_correctionFrames[3]))
        Deselect_Correction_Items();
    else if (watched == m_Pict_export_folder && release && mouse->button() == Qt::LeftButton)
        Pict_export_folder_Click();
    else if (watched == centralWidget() && type == QEvent::MouseMove)
        QApplication::restoreOverrideCursor();
    // The frames, the folder box and the central widget keep their normal handling after the
    // actions above.
    return QMainWindow::eventFilter(watched, event);
}
