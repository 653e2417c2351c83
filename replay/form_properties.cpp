/*
 * Shows a file name with its property text and prints both, stepping a progress window around the
 * work. The printout takes the name from m_fileName but the text from the edit box, which the
 * constructor leaves editable, so changes typed there before printing reach the paper.
 */
#include "replay/form_properties.h"

#include "common/progress_window.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "replay/recording_printouts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

Form_properties::Form_properties() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Form_properties"));
    setWindowTitle(QStringLiteral("Strivela File properties"));
    // The window can be resized, but the widgets keep their places and sizes because no layout
    // manages them.
    resize(twips::size(9408, 7452));

    m_Label_FileName = new QLabel(this);
    m_Label_FileName->setObjectName(QStringLiteral("Label_FileName"));
    m_Label_FileName->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_Label_FileName->setWordWrap(true);
    QFont nameFont(QStringLiteral("Microsoft Sans Serif"));
    nameFont.setPointSizeF(14.4);
    nameFont.setBold(true);
    m_Label_FileName->setFont(nameFont);
    m_Label_FileName->setGeometry(twips::rect(120, 120, 9015, 855));

    m_Text_properties = new QPlainTextEdit(this);
    m_Text_properties->setObjectName(QStringLiteral("Text_properties"));
    // Long property lines stay whole and are reached by scrolling sideways.
    m_Text_properties->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_Text_properties->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Text_properties->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont textFont(QStringLiteral("MS Sans Serif"));
    textFont.setPointSizeF(9.6);
    textFont.setBold(true);
    m_Text_properties->setFont(textFont);
    m_Text_properties->setGeometry(twips::rect(120, 1080, 9015, 5295));

    m_Command_OK = new QPushButton(QStringLiteral("OK"), this);
    m_Command_OK->setObjectName(QStringLiteral("Command_OK"));
    m_Command_OK->setGeometry(twips::rect(120, 6480, 1815, 495));
    m_Command_Print = new QPushButton(QStringLiteral("Print"), this);
    m_Command_Print->setObjectName(QStringLiteral("Command_Print"));
    m_Command_Print->setGeometry(twips::rect(2040, 6480, 1815, 495));
    connect(m_Command_OK, &QPushButton::clicked, this, [this] { WindowRegistry::instance().unload(this); });
    connect(m_Command_Print, &QPushButton::clicked, this, [this] { Command_Print_Click(); });
}

void Form_properties::showProperties(const QString &fileName, const QString &properties)
{
    m_fileName = fileName;
    m_Label_FileName->setText(m_fileName);
    m_Text_properties->setPlainText(properties);
    show();
    // With the focus on the button, a stray key does not change the property text.
    m_Command_OK->setFocus();
}

// The percentages are fixed marks, not measurements: 25 before the text is composed, 50 before it
// goes to the printer, 100 once print() has returned.
void Form_properties::Command_Print_Click()
{
    Frm_progress &progress = form<Frm_progress>();
    progress.Set_Caption(QStringLiteral("Printing...."));
    progress.show();
    progress.Set_Percent(25);
    Do_Sleep(200, true);
    // The whole printout, with its time, is settled here, before the second pause.
    const recording_print::TextPrintout printout =
        recording_print::propertiesPrintout(m_fileName, m_Text_properties->toPlainText(), time_text::now());
    progress.Set_Percent(50);
    Do_Sleep(200, true);
    recording_print::print(printout);
    progress.Set_Percent(100);
    Do_Sleep(200, true);
    // The click can leave the focus on Print; moved back, the space bar closes the window instead
    // of printing again.
    m_Command_OK->setFocus();
    progress.hide();
}
