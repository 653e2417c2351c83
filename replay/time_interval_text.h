#pragma once
// An interval as the system's words: hours, minutes and seconds, kept to a number of
// significant digits ("1 min 14 sec", with two digits "1 min 10 sec").
#include <QString>
#include <cstdint>

namespace replay {

// The interval rounded to whole seconds; each part written only while digits are left, the
// seconds always while any are; digits beyond the significant ones become 0. No digits: empty.
QString timeIntervalText(uint32_t milliseconds, int32_t digits);

} // namespace replay
