/*
 * Receives trapped errors and turns each into a report that is shown or logged. A report sink,
 * when set, takes the error and ends the handling there. Otherwise the error is traced and its
 * report composed, then put into the report window or, under a modal dialog, into the error log.
 * When g_Compiled is false the stop hook runs last. FileDate supplies a part of the report and
 * also calls the handler when it fails, a circle that a static flag breaks.
 */
#include "common/error_handler.h"

#include "common/error_report.h"
#include "common/error_report_window.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/trace.h"
#include "platform/dialog_report_log.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <optional>

namespace error_handler {

namespace {
// A function-local static exists from its first use, so the hook can be set at any point of
// start-up. An empty function means no sink.
ReportSink &sinkHook()
{
    static ReportSink sink;
    return sink;
}

std::function<void(const QString &)> &stopHook()
{
    static std::function<void(const QString &)> hook = [](const QString &report) {
        // The report is passed as an argument to "%s", so a percent sign in an error text is not
        // read as a format. qFatal ends the process.
        qFatal("Error trapped in a development run:\n%s", qPrintable(report));
    };
    return hook;
}

// The report of an error that cannot be shown still goes to the error log.
void logUnshownReport(const QStringList &lines)
{
    const QString path = error_report::logPath();
    // No comment has been entered for such a report, so an empty one is logged. The result is not
    // looked at: a failed write raises no further error.
    if (!path.isEmpty())
        error_report::appendToLog(path, lines, QString());
}
} // namespace

// The stop must be callable, as the handler invokes it without a check. An empty sink, by
// contrast, simply brings back normal reporting.
void setDevelopmentStop(std::function<void(const QString &)> stop) { stopHook() = std::move(stop); }
void setReportSink(ReportSink sink) { sinkHook() = std::move(sink); }

} // namespace error_handler

QString FileDate()
{
    return FileDate(QCoreApplication::applicationFilePath());
}

QString FileDate(const QString &exePath)
{
    if (const std::optional<QString> date = Program_File_Date(exePath))
        return *date;
    // The error report itself shows FileDate: a failure while reporting this one stays quiet.
    static bool reporting = false;
    // For a missing file the handler composes a report, which calls FileDate again; that inner
    // call finds the flag set and returns an empty text, so the report is finished without a date.
    // Clearing the flag afterwards lets a later failure be reported again.
    if (!reporting) {
        reporting = true;
        KXV_Error_Handler(QStringLiteral("File not found: ") + exePath, kxv_err::FileNotFound, 0,
                          QStringLiteral("FileDate of Module Non_dependant"));
        reporting = false;
    }
    return {};
}

void KXV_Error_Handler(const QString &description, int number, int line, const QString &location,
                       const QString &extra)
{
    if (const error_handler::ReportSink &sink = error_handler::sinkHook()) {
        sink(description, number, location);
        return;
    }
    Trace_Line(QStringLiteral("*KXV_error_handler1, ") + QString::number(number) + QLatin1Char(',') +
               QString::number(line) + QLatin1Char(',') + location);
    // Declared outside the try because the stop hook at the end needs it; it stays empty when
    // composing the report fails.
    QStringList lines;
    try {
        if (QApplication::activeModalWidget() != nullptr) {
            // The report window cannot come up over a modal dialog; keep the report in the log.
            lines = error_report::composeLines(error_report::currentContext(FileDate()), description, number, line, location, extra);
            error_handler::logUnshownReport(lines);
            platform::logShownReport(globals::g_Program_ID + QStringLiteral(" error"), lines.join(QStringLiteral("\r\n")),
                                         QStringLiteral("not shown"));
        } else {
            KXV_error_form &window = form<KXV_error_form>();
            window.Clear_Text_Array();
            window.show();
            window.raise();
            if (!globals::g_Compiled)
                window.setWindowTitle(window.windowTitle() + QStringLiteral(" IDE"));
            // Lets the window paint before the report is composed. Other waiting events run here
            // too, so program code can be entered again at this point.
            QCoreApplication::processEvents();
            Trace_Line(QStringLiteral("*KXV_error_handler2"));
            lines = error_report::composeLines(error_report::currentContext(FileDate()), description, number, line, location, extra);
            window.setReport(lines);
            // A scripted run sees every report in the dialog log, as it sees every question.
            platform::logShownReport(window.windowTitle(), lines.join(QStringLiteral("\r\n")), QStringLiteral("shown"));
            Trace_Line(QStringLiteral("*KXV_error_handler5"));
        }
    } catch (const KxvError &e) {
        // A failure while reporting ends in a plain message box; sending it to KXV_Error_Handler
        // again could go round without end.
        platform::dialogs().messageBox(QStringLiteral("*Error in Error_form ") + e.description() +
                                           QStringLiteral(" err nbr = ") + QString::number(e.number()) +
                                           QStringLiteral(" erl =") + QString::number(0),
                                       platform::vbOKOnly, globals::g_App_Title);
    } catch (const std::exception &e) {
        platform::dialogs().messageBox(QStringLiteral("*Error in Error_form ") + QString::fromLocal8Bit(e.what()) +
                                           QStringLiteral(" err nbr = 0 erl =0"),
                                       platform::vbOKOnly, globals::g_App_Title);
    }
    // Comes after the branches and the catch clauses, because the default hook does not return:
    // whatever is to be shown or logged must be done by now.
    if (!globals::g_Compiled)
        error_handler::stopHook()(lines.join(QLatin1Char('\n')));
}

void KXV_Error_Handler(const KxvError &error, int line, const QString &location, const QString &extra)
{
    KXV_Error_Handler(error.description(), error.number(), line, location, extra);
}
