#include "replay/time_interval_text.h"

namespace replay {

namespace {
// Appends " <value> <unit>" with the digits past the significant ones set to 0; gives the
// significant digits still left (negative counts never run out).
int32_t appendPart(QString &out, uint32_t value, const char *unit, int32_t digits)
{
    QString number = QString::number(value);
    for (qsizetype i = 0; i < number.size(); ++i) {
        if (digits == 0)
            number[i] = QLatin1Char('0');
        else
            --digits;
    }
    out += QLatin1Char(' ') + number + QLatin1Char(' ') + QLatin1String(unit);
    return digits;
}
} // namespace

QString timeIntervalText(uint32_t milliseconds, int32_t digits)
{
    if (digits == 0)
        return {};
    uint32_t seconds = uint32_t((uint64_t(milliseconds) + 500) / 1000);
    const uint32_t hours = seconds / 3600;
    seconds -= hours * 3600;
    const uint32_t minutes = seconds / 60;
    seconds -= minutes * 60;
    QString out;
    if (hours != 0)
        digits = appendPart(out, hours, "hr", digits);
    if (minutes != 0 && digits != 0)
        digits = appendPart(out, minutes, "min", digits);
    if (digits != 0)
        appendPart(out, seconds, "sec", digits);
    return out.trimmed();
}

} // namespace replay
