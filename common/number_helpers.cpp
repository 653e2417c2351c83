/*
 * Plain integer arithmetic, including the step from field numbers to frame numbers.
 */
#include "common/number_helpers.h"

#include "common/conversions.h"

int32_t Min_Long(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

bool Is_Odd(int32_t value)
{
    // A negative odd value leaves -1, so the test is against 0.
    return value % 2 != 0;
}

int32_t Half_Up(int32_t value)
{
    // 3 gives 1.9 and rounds to 2; 4 gives 2.4 and also rounds to 2. No tie reaches the rounding.
    return roundHalfEven(static_cast<double>(value) / 2.0 + 0.4);
}

int16_t Field_Parity(int32_t value)
{
    return Is_Odd(value) ? 1 : 2;
}

int16_t No_Op_Zero()
{
    return 0;
}
