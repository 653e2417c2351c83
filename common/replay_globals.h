#pragma once
// Program-wide values of the replay picture that other windows read.
#include <cstdint>

namespace replay {
// The replay window's inner height when it is as tall as the screen; 0 until measured.
// A taller picture is shown shrunk to it.
inline int16_t g_Max_Picture_Height = 0;
} // namespace replay
