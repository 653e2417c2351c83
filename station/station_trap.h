#pragma once
// A station operation that fails hands its error to the error handler with the operation's location
// text and ends there; the program goes on. In a development run the error stops loudly instead.
#include "common/error_handler.h"
#include "common/error_trap.h"
#include "common/globals.h"
#include "common/kxv_error.h"

#include <QString>
#include <exception>

namespace station {

// True when the body ran through.
template <class Body> bool trappedStep(const QString &location, Body &&body, int line = 10)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        if (!globals::g_Compiled)
            throw;
        Report_Trapped_Error(e, line, location);
    }
    return false;
}

// The handler of a function-try-block: reports the failure in the built program, rethrows it in a
// development run.
inline void reportFailure(const std::exception &e, const QString &location, int line = 10)
{
    if (!globals::g_Compiled)
        throw;
    Report_Trapped_Error(e, line, location);
}

} // namespace station
