#pragma once
#include "common/kxv_error.h"

#include <QString>
#include <functional>

// The one routine every trapped error goes to: it fills the error report window with the report
// and shows it above all windows; the program goes on. While a modal dialog is open the window
// cannot be shown, but the report is still appended to the error log.
void KXV_Error_Handler(const QString &description, int number, int line, const QString &location,
                       const QString &extra = {});
void KXV_Error_Handler(const KxvError &error, int line, const QString &location, const QString &extra = {});

namespace error_handler {

// "Exit program" of the report window ends the program through this; the application registers
// its immediate exit at start-up (default: the process exits with code 0).
void setExitProgram(std::function<void()> exitProgram);
void exitProgram();

// In a development run an error stops loudly once its report is logged (default: qFatal with the
// report). Tests replace it.
void setDevelopmentStop(std::function<void(const QString &report)> stop);

// When set, every trapped error goes here instead: no report window, no log, no development
// stop. For runs without an operator that look at thousands of bad inputs (the fuzz targets).
using ReportSink = std::function<void(const QString &description, int number, const QString &location)>;
void setReportSink(ReportSink sink);

} // namespace error_handler
