#pragma once
// The local time of day, readable on any thread (a device thread stamps frames with it).
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since local midnight.
int32_t localTimeOfDayMs();
// Tests replace the source; an empty function restores the system's.
void setLocalTimeOfDaySource(std::function<int32_t()> source);

} // namespace platform
