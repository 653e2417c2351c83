#pragma once
// The capture-fault routine: stops all capture and raises the program-wide fault flag.
// How the station stops capturing comes from the capture hooks; without it only the flags change.
#include <functional>

void Stop_On_Capture_Fault();

namespace capture_fault {
// Test seam: how pending events are let through afterwards (default about one second of
// event turns); tests replace it.
void setFlushEvents(std::function<void()> flush);
} // namespace capture_fault
