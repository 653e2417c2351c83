#pragma once
// The one error trap of the program: a step that fails hands its error to the
// error handler with the step's location text and line, and the program goes on.
#include "common/error_handler.h"

#include <QString>
#include <exception>
#include <utility>

// Reports a caught error: a KxvError keeps its number, any other exception is reported with number 0.
void Report_Trapped_Error(const std::exception &error, int line, const QString &location,
                          const QString &extra = {});

// Runs body; true when it ended without an error, false after the error was reported.
template <class F>
bool Run_Trapped(const QString &location, F &&body, int line = 0, const QString &extra = {})
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (const std::exception &e) {
        Report_Trapped_Error(e, line, location, extra);
    }
    return false;
}

template <class F>
bool Run_Trapped(const char *location, F &&body, int line = 0, const QString &extra = {})
{
    return Run_Trapped(QString::fromLatin1(location), std::forward<F>(body), line, extra);
}

// An error a step drops on purpose: `why` says at the catch why nobody needs to hear of it.
// Only the trace viewer sees it.
void Drop_Error(const char *why);
void Drop_Error(const std::exception &error, const char *why);

// The value read, or fallback when reading fails; nothing is reported.
template <class T, class Read>
T Read_Or(Read &&read, T fallback)
{
    try {
        return std::forward<Read>(read)();
    } catch (const std::exception &) {
        return fallback;
    }
}
