#pragma once
// The capture-fault routine: stops all capture and raises the program-wide fault flag.
// The capture station registers how it stops capturing; until then only the flags change.
#include <functional>

void Stop_On_Capture_Fault();

namespace capture_fault {
// What stops all capture (the capture station's stop); empty = nothing to stop.
void setStopAllCaptures(std::function<void()> stop);
// How pending events are let through afterwards (default about one second of
// event turns); tests replace it.
void setFlushEvents(std::function<void()> flush);
} // namespace capture_fault
