#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// A goal line by its two end points, picture pixels.
struct GoalLine {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    bool operator==(const GoalLine &) const = default;
};

// "Goalline_mara" in marathon mode, else "Goalline_spri": each mode keeps its own line.
QString Goalline_Key(bool marathonMode);

// "x1,y1,x2,y2", each number zero-padded to at least three digits.
QString Goalline_Text(const GoalLine &line);

// The whole line or nothing: at least four parts, each a 32-bit number
// (parts after the fourth are ignored).
std::optional<GoalLine> Parse_Goalline_Text(const QString &text);

// The end-point handle that a picture point selects: 1, 2 or 0 for none. A
// handle's area reaches from 6 px before the end point to 12 px beyond it;
// end point 1 wins where the two overlap.
int16_t Goalline_Handle_At(const GoalLine &line, float x, float y);
