/*
 * Measures the line between two points and finds points on it by proportion. Line_Length() must
 * run after each change of the points, because the other methods use the dx, dy and length it
 * stores.
 */
#include "replay/class_line.h"

#include <cmath>

int32_t Class_line::Line_Length()
{
    dx = float(x2 - x1);
    dy = float(y2 - y1);
    root = std::sqrt(dx * dx + dy * dy);
    length = std::floor(root);
    return int32_t(length);
}

int32_t Class_line::X_coord(float Fraction) const
{
    if (length == 0)
        return x1;
    // From x1 = 0 with dx 30 and length 50, Fraction 25 gives 15.
    return int32_t(std::floor(Fraction / length * dx + float(x1)));
}

int32_t Class_line::Y_coord(float Fraction) const
{
    if (length == 0)
        return y1;
    return int32_t(std::floor(Fraction / length * dy + float(y1)));
}

int32_t Class_line::X_Coord_by_Y(int32_t y) const
{
    if (dy == 0)
        return x1;
    return int32_t(std::floor(float(x1) + float(y - y1) * dx / dy));
}
