#pragma once
// Small number routines: minimum, maximum, field and frame arithmetic.
#include <cstdint>

int32_t Min_Long(int32_t a, int32_t b);

template <typename A, typename B>
int32_t Max_Value(A a, B b)
{
    return a >= b ? static_cast<int32_t>(a) : static_cast<int32_t>(b);
}

bool Is_Odd(int32_t value);
// Frame number of a field number: the ceiling of half the value (1,2 -> 1; 3,4 -> 2).
int32_t Half_Up(int32_t value);
// 1 for an odd field number, 2 for an even one.
int16_t Field_Parity(int32_t value);
// 0: the development-run test.
int16_t No_Op_Zero();
