/*
 * Lays out a fixed window from twips coordinates, fills it from a finished timing report and turns
 * it into a picture for the clipboard or the printer. showReport copies the report's texts into
 * labels and hands its histogram to the drawing code; nothing is analysed here. Both output
 * handlers go through windowPicture, so they give out what the window shows at that moment.
 */
#include "replay/form_kx3_timing.h"

#include "common/error_trap.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "replay/recording_printouts.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The parent owns the label and deletes it. The place counts from the parent's corner, so a label
// in a group box moves with the box.
QLabel *blueLabel(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setStyleSheet(QStringLiteral("color: blue;"));
    l->setGeometry(place);
    return l;
}

// Makes the button unconnected; the constructor wires the clicks once the widgets exist.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    return b;
}

} // namespace

Form_KX3_Timing::Form_KX3_Timing() : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form_KX3_Timing"));
    setWindowTitle(QStringLiteral("KX3 File timing histogram"));
    // At 96 dots per inch a pixel is 15 twips, so 10560 twips across come to 704 pixels.
    setFixedSize(twips::size(10560, 7356));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.6);
    font.setBold(true);
    // Child widgets inherit the form's font, so the labels and buttons set none of their own.
    setFont(font);

    m_Frame_filedata = new QGroupBox(QStringLiteral("File data"), this);
    m_Frame_filedata->setObjectName(QStringLiteral("Frame_filedata"));
    m_Frame_filedata->setGeometry(twips::rect(240, 120, 8655, 1575));
    m_Label_filename = blueLabel(m_Frame_filedata, "Label_filename", {}, twips::rect(120, 360, 8175, 615));
    // A long path continues on a second line instead of being cut off at the label's edge.
    m_Label_filename->setWordWrap(true);
    m_Label_File_info = blueLabel(m_Frame_filedata, "Label_File_info", {}, twips::rect(120, 1080, 4935, 375));

    m_Frame_writing_computer = new QGroupBox(QStringLiteral("Writing computer info"), this);
    m_Frame_writing_computer->setObjectName(QStringLiteral("Frame_writing_computer"));
    m_Frame_writing_computer->setGeometry(twips::rect(240, 1800, 7575, 1935));
    m_Label_CPU_info = blueLabel(m_Frame_writing_computer, "Label_CPU_info", QStringLiteral("CPU info"),
                                 twips::rect(120, 360, 4935, 375));
    m_Label_bitness = blueLabel(m_Frame_writing_computer, "Label_bitness", QStringLiteral("bitness"),
                                twips::rect(120, 840, 4935, 375));
    m_Label_Capture_iNFO = blueLabel(m_Frame_writing_computer, "Label_Capture_iNFO", QStringLiteral("Capture Info"),
                                     twips::rect(120, 1320, 4935, 375));
    // A child of the form, not of the frame above, so its place counts from the window's corner:
    // the frame ends at 1800 + 1935 = 3735 and the label starts at 3840.
    m_Label_timing_diff = blueLabel(this, "Label_timing_diff", QStringLiteral("Timing diff."),
                                    twips::rect(240, 3840, 8640, 372)); // wide enough for three 32-bit values

    m_Picture_timing = new PictureBox(this);
    m_Picture_timing->setObjectName(QStringLiteral("Picture_timing"));
    m_Picture_timing->setGeometry(twips::rect(240, 4320, 7335, 2175));
    m_Picture_timing->setBackColor(QColor(192, 255, 192));
    m_Picture_timing->clear();

    m_Label_printdata = new QLabel(QStringLiteral("Report data"), this);
    m_Label_printdata->setObjectName(QStringLiteral("Label_printdata"));
    m_Label_printdata->setGeometry(twips::rect(240, 6720, 10815, 375));

    m_Picture2 = new PictureBox(this);
    m_Picture2->setObjectName(QStringLiteral("Picture2"));
    m_Picture2->setGeometry(twips::rect(8160, 960, 735, 495));
    // It lies over the right end of the file data frame, both ending at 8160 + 735 = 240 + 8655 =
    // 8895, so if visible it would cover the frame on screen and in the grabbed picture.
    m_Picture2->hide();

    m_Command_Clipboard = button(this, "Command_Clipboard", QStringLiteral("To Clipboard"), twips::rect(8520, 1920, 1575, 615));
    m_Command_Print = button(this, "Command_Print", QStringLiteral("Print"), twips::rect(8520, 2760, 1575, 495));
    // The button ends at 3330 + 495 = 3825, just above the label's top at 3840; the label reaches
    // across to 8880, past the button's left edge at 8520, so a lower button would overlap it.
    m_Command_HIde_Form = button(this, "Command_HIde_Form", QStringLiteral("Hide Form"), twips::rect(8520, 3330, 1575, 495)); // above the spread label
    connect(m_Command_Clipboard, &QPushButton::clicked, this, [this] { Command_Clipboard_Click(); });
    connect(m_Command_Print, &QPushButton::clicked, this, [this] { Command_Print_Click(); });
    // Goes through the registry's unload rather than QWidget::hide, despite the button's text.
    connect(m_Command_HIde_Form, &QPushButton::clicked, this, [this] { WindowRegistry::instance().unload(this); });
}

// Sets all seven report labels on each call, so no text of an earlier recording stays beside the
// new histogram.
void Form_KX3_Timing::showReport(const timing::FileTimingReport &r)
{
    show();
    timing::drawTimingHistogram(*m_Picture_timing, r.histogram);
    m_Label_timing_diff->setText(r.timingDiff);
    m_Label_filename->setText(r.fileName);
    m_Label_CPU_info->setText(r.cpuInfo);
    m_Label_File_info->setText(r.fileInfo);
    m_Label_Capture_iNFO->setText(r.captureInfo);
    m_Label_bitness->setText(r.bitness);
    m_Label_printdata->setText(r.printData);
}

// grab() renders the widget and its visible children, not the screen: windows lying in front do
// not appear, nor does the title bar.
QImage Form_KX3_Timing::windowPicture() { return grab().toImage(); }

void Form_KX3_Timing::Command_Clipboard_Click()
{
    // Grabbed before the clipboard is cleared, so the old content stays until the new picture is
    // ready.
    const QImage picture = windowPicture();
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture);
}

void Form_KX3_Timing::Command_Print_Click()
{
    Run_Trapped("Command_Print_Form_Click of Form Form_KX3_Timing", [this] {
        // The window's own picture stands in for the print-screen copy through the clipboard.
        const QImage picture = windowPicture();
        // The picture is already taken, so changes in the window during the pause do not reach the
        // print.
        Do_Sleep(200, true);
        m_Picture2->setPicture(picture);
        recording_print::print(recording_print::PicturePrintout{picture, true});
        // The printout got its picture directly and does not need the clipboard; an exception from
        // print() skips this line and leaves the clipboard as it was.
        QApplication::clipboard()->clear();
    });
}
