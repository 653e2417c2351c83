#pragma once
// The heat start correction: a signed number of ms that moves heat 1's start later (positive,
// finish times get shorter) or earlier (negative). The results window steps it by a chosen unit
// while a triangle button is held; the recording stores it in its header.
#include <QString>
#include <array>
#include <cstdint>

namespace results {

constexpr int kCorrectionBoxes = 4; // hours, minutes, seconds, hundredths

// What one step of the triangle buttons adds for correction box k; 0 for no box.
int32_t correctionStepOfBox(int box);

// The four two-digit boxes of a time of day: hours (modulo 24), minutes, seconds, hundredths.
// A count below 0 or past midnight is shown as the time of day it falls on.
std::array<QString, kCorrectionBoxes> clockBoxTexts(int64_t ms);

// How the "Correction" boxes show a correction: its absolute value, red with the minus sign
// when it is negative.
struct CorrectionDisplay {
    bool negative = false;
    std::array<QString, kCorrectionBoxes> boxes;
};
CorrectionDisplay correctionDisplay(int32_t correction);

// One step up or down. Throws KxvError (overflow) when the result leaves 32 bits.
int32_t steppedCorrection(int32_t correction, int32_t step, bool up);

// The recorded start moved by the correction, as the time of day it falls on.
int32_t correctedStartTime(int32_t origStart, int32_t correction);

// The wait before the first repeat, and the next wait: 50 less each time, never below 50.
constexpr int32_t kFirstRepeatDelay = 200;
int32_t nextRepeatDelay(int32_t delay);

} // namespace results
