/*
 * Shows one error report with the operator's comment and hands both to the printer, the log file
 * or the mail program. setReport fills a fixed array of 20 texts and reportLines cuts it at the
 * first empty one; the label, printout, log entry and mail link are all built from that cut list,
 * so they agree. The comment is read at the click, so the latest typing counts. formLoad must run
 * before the window is useful, since it replaces the constructor's placeholder texts with values
 * from the globals.
 */
#include "common/error_report_window.h"

#include "common/common_hooks.h"
#include "common/error_report.h"
#include "common/globals.h"
#include "common/printer_target.h"
#include "common/stay_on_top.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

namespace {
QFont sansBold()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    // The fractional size needs setPointSizeF; setPointSize takes whole points only.
    f.setPointSizeF(9.6);
    f.setBold(true);
    return f;
}

void tell(const QString &text)
{
    platform::dialogs().messageBox(text, platform::vbOKOnly, globals::g_App_Title);
}
} // namespace

// CustomizeWindowHint switches off the default title bar buttons, so only the title and the close
// button named here remain. The widgets made below get this window or one of its frames as parent,
// and Qt deletes them with it.
KXV_error_form::KXV_error_form()
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("KXV_error_form"));
    setWindowTitle(QStringLiteral("KXV error"));
    setFixedSize(twips::size(9012, 7932));
    // setReport and Clear_Text_Array write over existing entries and never add one, so the array
    // must have its full length from the start.
    for (int i = 0; i < error_report::kTextArrayLines; ++i)
        m_textArray.append(QString());

    m_heading = new QLabel(QStringLiteral("Error report"), this);
    m_heading->setObjectName(QStringLiteral("Label1"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(13.8);
    m_heading->setFont(arial);
    m_heading->setGeometry(twips::rect(120, 120, 5172, 372));

    m_errLbl = new QLabel(this);
    m_errLbl->setObjectName(QStringLiteral("err_lbl"));
    m_errLbl->setFrameShape(QFrame::Box);
    m_errLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errLbl->setWordWrap(true);
    m_errLbl->setGeometry(twips::rect(120, 600, 8892, 2892));

    auto *commentsFrame = new QGroupBox(QStringLiteral("Enter your comments here"), this);
    commentsFrame->setObjectName(QStringLiteral("Frame_Comments"));
    // Child widgets inherit a frame's font, so the comment box gets this bold font as well; the
    // geometry of a child is relative to its frame, not to the window.
    commentsFrame->setFont(sansBold());
    commentsFrame->setGeometry(twips::rect(120, 3600, 7695, 1455));
    m_comments = new QPlainTextEdit(commentsFrame);
    m_comments->setObjectName(QStringLiteral("Text_error_comments"));
    m_comments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_comments->setGeometry(twips::rect(120, 300, 7455, 1035));

    auto *pcFrame = new QGroupBox(QStringLiteral("PC tech data"), this);
    pcFrame->setObjectName(QStringLiteral("Frame_PC_techs"));
    pcFrame->setFont(sansBold());
    pcFrame->setGeometry(twips::rect(120, 5160, 7695, 1575));
    auto *pcCaption = new QLabel(QStringLiteral("PC info:"), pcFrame);
    pcCaption->setObjectName(QStringLiteral("Lbll_PC_info"));
    pcCaption->setGeometry(twips::rect(120, 300, 1700, 300));
    m_pcInfo = new QLabel(pcFrame);
    m_pcInfo->setObjectName(QStringLiteral("Label_PC_info"));
    m_pcInfo->setGeometry(twips::rect(1900, 300, 5700, 300));
    auto *winCaption = new QLabel(QStringLiteral("Windows version:"), pcFrame);
    winCaption->setObjectName(QStringLiteral("Lbl_Windows_Version"));
    winCaption->setGeometry(twips::rect(120, 700, 1700, 300));
    m_windowsVersion = new QLabel(pcFrame);
    m_windowsVersion->setObjectName(QStringLiteral("Label_Windows_Version"));
    m_windowsVersion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_windowsVersion->setGeometry(twips::rect(1900, 700, 5700, 800));

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));

    // Two rows of three: one row is too narrow for the six captions.
    connect(makeButton("Cmd_print_error", QStringLiteral("Print report"), 0, 0), &QPushButton::clicked, this,
            [this] { Cmd_print_error_Click(); });
    connect(makeButton("Cmd_save_log", QStringLiteral("Save in log file"), 1, 0), &QPushButton::clicked, this,
            [this] { Cmd_save_log_Click(); });
    connect(makeButton("Cmd_mailto", QStringLiteral("Send mail"), 2, 0), &QPushButton::clicked, this,
            [this] { Cmd_mailto_Click(); });
    connect(makeButton("Cmd_continue", QStringLiteral("Continue"), 0, 1), &QPushButton::clicked, this,
            [this] { Cmd_continue_Click(); });
    connect(makeButton("Command_copy_clipboard", QStringLiteral("Copy form to clipboard"), 1, 1),
            &QPushButton::clicked, this, [this] { Command_copy_clipboard_Click(); });
    connect(makeButton("Cmd_exit", QStringLiteral("Exit program"), 2, 1), &QPushButton::clicked, this,
            [this] { Cmd_exit_Click(); });
}

// Positions are in twips: column 2, row 1 starts at 120 + 2 * 2940 = 6000 across and 6840 + 540 =
// 7380 down, and ends at 8820 by 7830, just inside the 9012 by 7932 window. A third row or a
// fourth column would fall outside it.
QPushButton *KXV_error_form::makeButton(const char *name, const QString &caption, int column, int row)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(sansBold());
    b->setGeometry(twips::rect(120 + column * 2940, 6840 + row * 540, 2820, 450));
    return b;
}

void KXV_error_form::formLoad()
{
    // The bar lies across the report label, which reaches from 600 to 3492 twips down. It has to
    // be hidden explicitly, because Qt shows a child with its window unless the child itself was
    // hidden.
    m_progress->setGeometry(twips::rect(600, 2400, 6495, 495));
    m_progress->hide();
    KXV_Error_Initialize();
    MakeTopMost(this);
}

void KXV_error_form::MakeTopMost(QWidget *window)
{
    // Its own copy of the shared topmost step: the window helpers report through this window.
    if (!window)
        return;
    // Read before the flag changes, because afterwards the window may already be hidden and its
    // earlier state lost. A window that was not visible is not shown by the step below.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The hint alone does nothing where no window manager honours it.
    Keep_On_Top(window);
    if (visible)
        window->show(); // changing flags hides a window
}

void KXV_error_form::KXV_Error_Trap() { QCoreApplication::processEvents(); }

void KXV_error_form::Cmd_save_log_Click() { Save_Error_Log(); }

bool KXV_error_form::formQueryUnload()
{
    Trace_Line(QStringLiteral("*KXV_error_form Form_QueryUnload,end"));
    return true;
}

// The labels hold copies of the globals as they are at this call; a later change shows only after
// another call.
void KXV_error_form::KXV_Error_Initialize()
{
    using namespace globals;
    setWindowTitle(g_Program_ID + QStringLiteral(" error"));
    m_heading->setText(g_Program_ID + QStringLiteral(" error report"));
    m_pcInfo->setText(g_Computer_Name + QLatin1Char(' ') + g_CPU_Info + QStringLiteral(" Ram: ") + g_Phys_Memory);
    m_windowsVersion->setText(g_OS_Version + QLatin1Char('\n') + QStringLiteral("CPU = ") + g_CPU_Bitness +
                              QStringLiteral(" OS = ") + g_OS_Bitness);
}

// Empties the texts but keeps all 20 entries, which setReport counts on. The label keeps its old
// text until the next setReport.
void KXV_error_form::Clear_Text_Array()
{
    for (QString &line : m_textArray)
        line.clear();
}

void KXV_error_form::setReport(const QStringList &lines)
{
    // Every entry is rewritten, so a short report leaves no lines of a longer earlier one behind.
    // With "A", "", "C" the array holds all three, but the label shows only "A", because the empty
    // text ends the report.
    for (int i = 0; i < m_textArray.size(); ++i)
        m_textArray[i] = i < lines.size() ? lines[i] : QString();
    QString label;
    for (const QString &l : reportLines())
        label += l + QStringLiteral("\r\n");
    m_errLbl->setText(label);
    // Draws the label at once instead of waiting for the event loop, which may not run soon while
    // an error is being handled.
    m_errLbl->repaint();
    m_errLbl->setText(label + QStringLiteral("\r\n"));
}

QStringList KXV_error_form::reportLines() const { return error_report::linesUpToFirstEmpty(m_textArray); }
QString KXV_error_form::comment() const { return m_comments->toPlainText(); }
void KXV_error_form::setComment(const QString &text) { m_comments->setPlainText(text); }

void KXV_error_form::Cmd_print_error_Click()
{
    std::unique_ptr<QPrinter> printer = printing::defaultPrinter();
    if (!printer) {
        tell(QStringLiteral("No printer availible"));
        return;
    }
    // Declared after the printer so that it is destroyed first on every return; a painter must not
    // outlive the device it paints on.
    QPainter painter;
    if (!painter.begin(printer.get())) {
        tell(QStringLiteral("Printer error"));
        return;
    }
    const int dpi = printer->resolution();
    QFont font = painter.font();
    // A twip is 1/1440 inch, so at 600 dpi the margin of 100 twips is about 42 device units.
    const double left = twips::toDevice(100, dpi);
    double y = twips::toDevice(100, dpi);
    for (const error_report::PrintedLine &line :
         error_report::printedPage(globals::g_Program_ID, reportLines(), comment())) {
        // The font lives across the loop, so a line with size 0 keeps the size of the line before
        // it. Italic is set for each line and does not carry over.
        if (line.fontSize > 0)
            font.setPointSize(line.fontSize);
        font.setItalic(line.italic);
        painter.setFont(font);
        // Measured against the printer, since screen metrics would give the wrong line height at
        // its resolution. drawText takes the baseline, so the ascent is added to y, which marks
        // the top of the line.
        const QFontMetricsF fm(font, printer.get());
        painter.drawText(QPointF(left, y + fm.ascent()), line.text);
        y += fm.height();
    }
    // Ending the painter finishes the print job, so it is done explicitly here to learn whether
    // that failed.
    if (!painter.end()) {
        tell(QStringLiteral("Printer error"));
        return;
    }
    // Printing has ended by now; the bar runs through its 100 steps on a fixed delay and does not
    // measure the job.
    m_progress->setRange(1, 100);
    m_progress->show();
    for (int v = 1; v <= 100; ++v) {
        m_progress->setValue(v);
        Do_Sleep(5, false);
    }
    m_progress->hide();
}

void KXV_error_form::Save_Error_Log()
{
    const QString path = error_report::logPath();
    QString reason;
    // The empty path is tested first, so appendToLog never gets one; it also leaves the reason
    // unset, which is why the text is filled in below. Both cases report number 75.
    if (path.isEmpty() || !error_report::appendToLog(path, reportLines(), comment(), &reason)) {
        if (path.isEmpty())
            reason = QStringLiteral("No data folder");
        tell(QStringLiteral("Log error") + reason + QLatin1Char(' ') + QString::number(error_report::kLogWriteErrorNumber));
        return;
    }
    tell(QStringLiteral("Error info appended to file: ") + path);
}

void KXV_error_form::Cmd_mailto_Click()
{
    // Failures are not reported: the operator can still save or print.
    platform::openMailto(error_report::mailLink(error_report::supportContact().email, globals::g_Program_ID,
                                                reportLines(), comment()));
}

void KXV_error_form::Command_copy_clipboard_Click()
{
    // grab() renders the window with its child widgets, so the clipboard gets a picture and not
    // text that can be pasted.
    QApplication::clipboard()->setPixmap(grab());
}

// Only hides the window: the report and the typed comment stay in place for the next time it is
// shown.
void KXV_error_form::Cmd_continue_Click() { hide(); }

void KXV_error_form::Cmd_exit_Click()
{
    // Without a registered exit hook the button does nothing.
    if (const auto &exitProgram = commonHooks().exitProgram)
        exitProgram();
}
