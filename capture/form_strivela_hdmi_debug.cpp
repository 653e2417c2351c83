/*
 * Shows figures about JPG sizes, their number and the measured frame rate. It calculates nothing
 * and has no timer: the values change only when showStatistics is called with a finished set, and
 * the boxes are blank before that. The button copies a picture of the window to the clipboard.
 */
#include "capture/form_strivela_hdmi_debug.h"

#include "common/control_names.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/time_text.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {
// Adds one row, with the caption in column 0 and the value box in column 1. Neither label is given
// a parent here; the grid belongs to the window, which takes them over and deletes them with
// itself.
QLabel *valueBox(QGridLayout *grid, int row, const QString &caption, const QColor &colour)
{
    grid->addWidget(new QLabel(caption), row, 0);
    auto *box = new QLabel;
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMinimumWidth(90);
    QPalette pal = box->palette();
    pal.setColor(QPalette::WindowText, colour);
    box->setPalette(pal);
    grid->addWidget(box, row, 1);
    return box;
}
} // namespace

Form_Strivela_HDMI_debug::Form_Strivela_HDMI_debug() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Form_Strivela_HDMI_debug"));
    setWindowTitle(QStringLiteral("Strivela HDMI debug"));
    auto *grid = new QGridLayout(this);
    // Composed once, so the time shown is when the window was created.
    m_Label_version = new QLabel(QStringLiteral("JPG performance ") + globals::g_Program_ID + QLatin1Char(' ') +
                                 globals::g_Version + QLatin1Char(' ') + Now_Text());
    grid->addWidget(m_Label_version, 0, 0, 1, 2);
    const QColor blue(0, 0, 255), darkRed(128, 0, 0), magenta(255, 0, 255);
    m_Label_max_dircomp_size = valueBox(grid, 1, QStringLiteral("Largest seen JPG"), blue);
    m_Label_min_dircomp_size = valueBox(grid, 2, QStringLiteral("Smallest seen JPG"), darkRed);
    m_Label_Average_JPG_size = valueBox(grid, 3, QStringLiteral("Average JPG"), darkRed);
    m_Label_num_direct_comp = valueBox(grid, 4, QStringLiteral("Number of HDMI:s"), blue);
    m_Label_fps = valueBox(grid, 5, QStringLiteral("Measured fps"), magenta);
    m_Command_form_to_Clipboard = new QPushButton(QStringLiteral("Form to Clipboard"));
    grid->addWidget(m_Command_form_to_Clipboard, 6, 0, 1, 2);
    nameControls({{m_Label_version, "Label_version"}, {m_Label_max_dircomp_size, "Label_max_dircomp_size"},
                  {m_Label_min_dircomp_size, "Label_min_dircomp_size"}, {m_Label_Average_JPG_size, "Label_Average_JPG_size"},
                  {m_Label_num_direct_comp, "Label_num_direct_comp"}, {m_Label_fps, "Label_fps"}});
    // The exception is caught inside the slot. With g_Compiled false it is thrown on; otherwise
    // the common handler reports it. Without a clipboard the copy is skipped, but the pause still
    // follows.
    connect(m_Command_form_to_Clipboard, &QPushButton::clicked, this, [this] {
        try {
            if (QClipboard *clip = QGuiApplication::clipboard()) {
                clip->clear();
                clip->setPixmap(grab());
            }
            Do_Sleep(500, true);
        } catch (const KxvError &e) {
            if (!globals::g_Compiled)
                throw;
            KXV_Error_Handler(e, 10, QStringLiteral("Command_form_to_Clipboard_Click of Form Form_Strivela_HDMI_debug"));
        }
    });
}

// All five boxes are rewritten from one structure, so the figures on show belong to the same set.
void Form_Strivela_HDMI_debug::showStatistics(const capture_diagnostics::JpegStatistics &s)
{
    m_Label_max_dircomp_size->setText(QString::number(s.largest));
    m_Label_min_dircomp_size->setText(QString::number(s.smallest));
    m_Label_num_direct_comp->setText(QString::number(s.number));
    m_Label_Average_JPG_size->setText(QString::number(s.average));
    m_Label_fps->setText(QString::number(s.fps));
}
