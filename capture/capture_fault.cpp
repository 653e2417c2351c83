/*
 * Stops capture in a fixed order: capturing flag down, the station's stop hook, fault flag up,
 * then pending events let through by the replaceable flusher or the default.
 */
#include "capture/capture_fault.h"

#include "capture/capture_hooks.h"
#include "common/error_trap.h"

#include "common/globals.h"
#include "common/time_text.h"
#include "common/trace.h"

namespace {
std::function<void()>& flusher()
{
    static std::function<void()> f;
    return f;
}
} // namespace

void capture_fault::setFlushEvents(std::function<void()> flush)
{
    flusher() = std::move(flush);
}

void Stop_On_Capture_Fault()
{
    Trace_Line(QStringLiteral("***Stop_all_captures***"));
    globals::g_Capturing = false;
    try {
        if (const auto &stop = captureHooks().stopAllCaptures)
            stop();
    } catch (...) {
        Drop_Error("an error on the way to a stop: the fault flag below is what counts");
    }
    // Outside the try block, so a throwing stop hook cannot keep it from being set.
    globals::g_Fault_Flag = true;
    if (flusher())
        flusher()();
    else
        Flush_DV_events();
}
