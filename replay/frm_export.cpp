/*
 * Keeps two positions marked on the replay slider and exports the frames between them, both ends
 * included. The slider links the two windows: a click on a label reads it, and the export loop
 * moves it and then has the replay window save its picture. The window's position and the chosen
 * folder are kept in settings between uses.
 */
#include "replay/frm_export.h"

#include "common/error_trap.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/twips.h"
#include "common/window_positions.h"
#include "platform/dialogs.h"
#include "replay/frame_export.h"
#include "replay/frm_kanot_2.h"
#include "videofile/program_video_file.h"
#include "videofile/cls_videofile_handler.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>

namespace {
const QString kFormName = QStringLiteral("Frm_export");

// Starts without text, so an unmarked point shows as an empty box.
ClickLabel *pointLabel(QWidget *parent, const char *name, const QRect &place)
{
    auto *l = new ClickLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setGeometry(place);
    return l;
}
} // namespace

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    // Calling an empty std::function would throw, so a label without a handler ignores the click.
    // The handler must not delete the label, as the event is passed on to QLabel afterwards.
    if (event->button() == Qt::LeftButton && clicked)
        clicked();
    QLabel::mousePressEvent(event);
}

Frm_export::Frm_export() : QWidget(nullptr, Qt::Window)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Export"));
    resize(twips::size(4140, 2220));
    // Without tracking, Qt reports mouse moves only while a button is held, and mouseMoveEvent
    // would miss a plain pass over the window.
    setMouseTracking(true);
    auto *label1 = new QLabel(QStringLiteral("Inpoint"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(twips::rect(120, 120, 735, 255));
    m_Lbl_inpoint = pointLabel(this, "Lbl_inpoint", twips::rect(120, 480, 615, 375));
    auto *label2 = new QLabel(QStringLiteral("Outpoint"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(twips::rect(960, 120, 900, 255));
    m_Lbl_outpoint = pointLabel(this, "Lbl_outpoint", twips::rect(960, 480, 615, 375));
    m_Cmd_export = new QPushButton(QStringLiteral("Export"), this);
    m_Cmd_export->setObjectName(QStringLiteral("Cmd_export"));
    m_Cmd_export->setGeometry(twips::rect(240, 1200, 1335, 495));
    m_Lbl_inpoint->clicked = [this] { Lbl_inpoint_Click(); };
    m_Lbl_outpoint->clicked = [this] { Lbl_outpoint_Click(); };
    connect(m_Cmd_export, &QPushButton::clicked, this, [this] { Cmd_export_Click(); });
}

void Frm_export::formLoad()
{
    int32_t left = 0, top = 0, width = 0, height = 0;
    Get_Form_Pos(kFormName, left, top, width, height, false);
    // Positions are stored in twips and converted here; the width and height read above are not
    // used, which is why formQueryUnload stores 0 for both.
    window_positions::placeWindow(*this, {twips::toPixels(left), twips::toPixels(top)});
}

bool Frm_export::formQueryUnload()
{
    Store_Form_Pos(kFormName, twips::fromPixels(x()), twips::fromPixels(y()), 0, 0);
    return true;
}

void Frm_export::mouseMoveEvent(QMouseEvent *event)
{
    // Override cursors form a stack and each restore removes one, so the loop runs until none is
    // left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QWidget::mouseMoveEvent(event);
}

void Frm_export::Lbl_inpoint_Click()
{
    Frm_kanot_2 &replay = form<Frm_kanot_2>();
    m_inPoint = replay.sliderValue();
    m_Lbl_inpoint->setText(QString::number(*m_inPoint));
    replay.Set_Focus();
}

// The out point may lie below the in point; the order is checked on export, so the points can be
// marked in either order.
void Frm_export::Lbl_outpoint_Click()
{
    Frm_kanot_2 &replay = form<Frm_kanot_2>();
    m_outPoint = replay.sliderValue();
    m_Lbl_outpoint->setText(QString::number(*m_outPoint));
    replay.Set_Focus();
}

void Frm_export::Cmd_export_Click()
{
    Run_Trapped("Cmd_export_Click of Form Frm_export", [this] {
        // Read once before the loop, so the files of one export share the same heat number.
        const QString recording = obj_KX3_Player().File_name();
        const std::optional<frame_export::Range> range =
            frame_export::rangeBetween(m_inPoint, m_outPoint);
        if (!range) {
            QApplication::beep();
            return;
        }
        if (!obj_KX3_Player().File_open()) {
            platform::dialogs().messageBox(QStringLiteral("No file open!"));
            return;
        }
        // Equal points pass and export a single frame.
        if (range->in > range->out)
            return;
        const QString folder = platform::dialogs().chooseFolder(
            QStringLiteral("Folder for the exported frames"),
            Read_INI(QStringLiteral("Canoe"), frame_export::kFolderKey, globals::g_INI_Path));
        if (folder.isEmpty())
            return;
        if (!QFileInfo(folder).isDir()) {
            platform::dialogs().messageBox(QStringLiteral("Folder not found: ") + folder);
            return;
        }
        // Stored after the folder test, so a folder that was not found does not replace the
        // remembered one.
        Write_INI(QStringLiteral("Canoe"), frame_export::kFolderKey, folder, globals::g_INI_Path);
        Frm_kanot_2 &replay = form<Frm_kanot_2>();
        // The 64-bit counter can step past the highest 32-bit position, where a 32-bit one would
        // overflow. From 10 to 12 the loop handles three frames.
        for (int64_t p = range->in; p <= range->out; ++p) {
            const QString path = frame_export::exportPath(folder, frame_export::exportFileName(recording, int32_t(p)));
            // Must come before Save_Jpeg, which is given a path but no position.
            replay.setSliderValue(int32_t(p));
            const frame_export::WriteResult result = replay.Save_Jpeg(path);
            // A skipped file does not end the export; a stop or a failure does, leaving the files
            // already written and the slider at that frame.
            if (result == frame_export::WriteResult::Stopped || result == frame_export::WriteResult::Failed)
                return;
        }
    });
}
