/*
 * Converts the top delimiter between its "x,y" text and a point. Writing keeps up to seven
 * significant digits, while parsing rounds to whole 16-bit numbers, so a fraction does not survive
 * a round trip.
 */
#include "lanes/top_delimiter.h"

#include "common/conversions.h"
#include "common/kxv_error.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace {

QString decimalText(float value)
{
    return QString::number(static_cast<double>(value), 'g', 7);
}

std::optional<int16_t> toInt16(const QString &part)
{
    try {
        // The half-unit margin keeps the value within roundHalfEven's 32-bit result; 32767.5
        // passes here, rounds to 32768 and is refused by the second check.
        const double value = cDouble(part);
        if (!std::isfinite(value) || value < std::numeric_limits<int16_t>::min() - 0.5
            || value > std::numeric_limits<int16_t>::max() + 0.5)
            return std::nullopt;
        const int32_t rounded = roundHalfEven(value);
        if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max())
            return std::nullopt;
        return static_cast<int16_t>(rounded);
    } catch (const KxvError &) {
        return std::nullopt;
    }
}

} // namespace

QString Top_Delimiter_Text(float x, float y)
{
    return decimalText(x) + QLatin1Char(',') + decimalText(y);
}

std::optional<TopDelimiter> Parse_Top_Delimiter_Text(const QString &text)
{
    if (text == QLatin1String("N/A"))
        return TopDelimiter{};
    // Parts after the second are ignored: "12.5,7,9" gives (12, 7).
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 2)
        return std::nullopt;
    const auto x = toInt16(parts[0]);
    const auto y = toInt16(parts[1]);
    if (!x || !y)
        return std::nullopt;
    return TopDelimiter{*x, *y};
}
