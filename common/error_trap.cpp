/*
 * Sends caught exceptions to the error handler, or only to the trace when a step drops them on
 * purpose.
 */
#include "common/error_trap.h"
#include "common/trace.h"

void Report_Trapped_Error(const std::exception &error, int line, const QString &location, const QString &extra)
{
    // The pointer form of the cast gives null for other types instead of throwing.
    if (const auto *kxv = dynamic_cast<const KxvError *>(&error))
        KXV_Error_Handler(*kxv, line, location, extra);
    else
        KXV_Error_Handler(QString::fromLocal8Bit(error.what()), 0, line, location, extra);
}

void Drop_Error(const char *why)
{
    Trace_Items("*error dropped: ", why);
}

void Drop_Error(const std::exception &error, const char *why)
{
    Trace_Items("*error dropped: ", why, QString::fromLocal8Bit(error.what()));
}
