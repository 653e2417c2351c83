#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// The point that marks the top of the lanes; only its y is used.
struct TopDelimiter {
    int16_t x = 0;
    int16_t y = 0;
    bool operator==(const TopDelimiter &) const = default;
};

// "x,y" of a picture point: plain decimal numbers, up to seven significant
// digits, "." as the decimal point.
QString Top_Delimiter_Text(float x, float y);

// "N/A" gives (0, 0); else two decimal numbers, each rounded half to even
// into 16 bits. Nothing for any other text.
std::optional<TopDelimiter> Parse_Top_Delimiter_Text(const QString &text);
