// The twelve result rows: what the judging hands over, shown; a place's finish picture.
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

#include "common/drawing_helpers.h"
#include "common/picture_box.h"
#include "replay/frm_kanot_2.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "videofile/cls_videofile_handler.h"
#include "results/results_window_look.h"

using namespace results_look;

void Frm_results::showRow(int i)
{
    const ShownResultRow &row = m_rows[size_t(i)];
    // Only the rank label is tested, so a row must have either all four labels or none.
    if (QLabel *label = m_rank[size_t(i)]) {
        label->setText(row.place);
        m_lane[size_t(i)]->setText(row.lane);
        m_time[size_t(i)]->setText(row.time);
        m_delta[size_t(i)]->setText(row.delta);
    }
}

void Frm_results::Clear_Results()
{
    Run_Trapped("Clear_Results of Form Frm_results", [this] {
        // The stored rows are emptied before the labels, since showRow copies from them. An export
        // reads them too.
        results::clearRows(m_rows);
        for (int i = 0; i < results::kResultRows; ++i)
            showRow(i);
        m_Lbl_capture_time->clear();
    });
}

void Frm_results::clearRowsAndHeatLabel()
{
    Clear_Results();
    // The stored id goes along with the label text, because exports and the alternative file name
    // use m_heatId and not the label.
    m_heatId.clear();
    m_Lbl_heat->clear();
    m_Lbl_heat->setToolTip({});
}

void Frm_results::showResults(const judging::ResultRows &rows)
{
    // Fills m_rows first; the labels and a later export both read from it.
    results::writeRows(m_rows, rows);
    for (int i = 0; i < results::kResultRows; ++i)
        showRow(i);
    // A recording without a header has no capture time.
    cls_VideoFile_handler &player = obj_KX3_Player();
    // The header is asked about only when a file is open. If either test fails, the capture time
    // label keeps its text.
    if (player.File_open() && player.Has_XML_header())
        m_Lbl_capture_time->setText(player.Last_Capture_time());
    fitHeatLabel(rows.heatId);
}

void Frm_results::fitHeatLabel(const QString &heatId)
{
    // m_Pict_temp is the measuring area, so it must have the label's width before Max_Font is
    // called. Its own height is kept unless it is 0.
    m_Pict_temp->resize(m_Lbl_heat->width(), m_Pict_temp->height() > 0 ? m_Pict_temp->height() : m_Lbl_heat->height());
    QFont font = m_Lbl_heat->font();
    // Chosen for this heat id, so it has to be worked out again whenever the text changes.
    font.setPointSize(Max_Font(*m_Pict_temp, heatId));
    m_Lbl_heat->setFont(font);
    m_heatId = heatId;
    m_Lbl_heat->setText(heatId);
    m_Lbl_heat->setToolTip(heatId);
}

void Frm_results::GoTo_Field(int16_t row)
{
    Frm_kanot_2 *replay = replayWindow();
    if (replay == nullptr)
        return;
    // Places count from 1, so row 0 asks for the finish of place 1 and moves the slider there.
    replay->setSliderValue(judging::Go_to_Goal_field(row + 1));
}
