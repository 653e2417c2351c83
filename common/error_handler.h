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

// Date and time of the program's executable in the general date-time form; a marker text in a
// development run. When the file cannot be read the error goes to this handler and the result
// is empty. Every report shows it, so it lives beside the handler.
QString FileDate();
QString FileDate(const QString &exePath);

namespace error_handler {

// Test seam: in a development run an error stops loudly once its report is logged (default:
// qFatal with the report). Tests replace it.
void setDevelopmentStop(std::function<void(const QString &report)> stop);

// Test seam: when set, every trapped error goes here instead: no report window, no log, no development
// stop. For runs without an operator that look at thousands of bad inputs (the fuzz targets).
using ReportSink = std::function<void(const QString &description, int number, const QString &location)>;
void setReportSink(ReportSink sink);

} // namespace error_handler
