/*
 * Converts a goal line to and from its comma-separated settings text and finds which end point a
 * picture point hits.
 */
#include "lanes/goal_line.h"

#include "common/conversions.h"
#include "common/kxv_error.h"

#include <QStringList>

namespace {

QString padded(int32_t value)
{
    // The sign stays outside the padding, so -7 becomes "-007". Widening to 64 bits first lets the
    // lowest 32-bit value be negated without overflow.
    if (value < 0)
        return QLatin1Char('-') + QString::number(-static_cast<qint64>(value)).rightJustified(3, QLatin1Char('0'));
    return QString::number(value).rightJustified(3, QLatin1Char('0'));
}

bool inHandle(float x, float y, int32_t px, int32_t py)
{
    const float fx = static_cast<float>(px);
    const float fy = static_cast<float>(py);
    // All bounds are strict: an end point at 100 accepts 94 < x < 112.
    return fx - 6 < x && x < fx + 12 && fy - 6 < y && y < fy + 12;
}

} // namespace

QString Goalline_Key(bool marathonMode)
{
    return marathonMode ? QStringLiteral("Goalline_mara") : QStringLiteral("Goalline_spri");
}

QString Goalline_Text(const GoalLine &line)
{
    return padded(line.x1) + QLatin1Char(',') + padded(line.y1) + QLatin1Char(',') + padded(line.x2)
         + QLatin1Char(',') + padded(line.y2);
}

std::optional<GoalLine> Parse_Goalline_Text(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 4)
        return std::nullopt;
    // A number that cInt32 rejects with a KxvError drops the whole line, so no half-read line gets
    // out.
    try {
        return GoalLine{cInt32(parts[0]), cInt32(parts[1]), cInt32(parts[2]), cInt32(parts[3])};
    } catch (const KxvError &) {
        return std::nullopt;
    }
}

int16_t Goalline_Handle_At(const GoalLine &line, float x, float y)
{
    if (inHandle(x, y, line.x1, line.y1))
        return 1;
    if (inHandle(x, y, line.x2, line.y2))
        return 2;
    return 0;
}
