#pragma once
// The goal line as a geometric line: points along it and its x at a picture row.
// Coordinates are 32-bit, so tall or wide recordings scan their whole line.
#include <cstdint>

class Class_line {
public:
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float dx = 0, dy = 0, root = 0, length = 0;

    void Start_Point(int32_t x, int32_t y)
    {
        x1 = x;
        y1 = y;
    }
    void End_Point(int32_t x, int32_t y)
    {
        x2 = x;
        y2 = y;
    }
    // Call after the points are set and before the other properties.
    int32_t Line_Length();

    // The point at distance Fraction from the start point; the start point itself on a line of
    // length 0 (which has no points along it).
    int32_t X_coord(float Fraction) const;
    int32_t Y_coord(float Fraction) const;
    // The x of the line at row y; a line within one row crosses no row, so x1 is given and
    // hasRows() tells callers to scan nothing.
    int32_t X_Coord_by_Y(int32_t y) const;
    bool hasRows() const { return dy != 0; }
};
