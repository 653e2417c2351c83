/*
 * Converts between millisecond values and the time texts used in exported results.
 */
#include "results/export_time_text.h"

#include "common/time_text.h"

QString timeOfDayToSecond(int32_t msSinceMidnight)
{
    QString text = Display_Mill_Time(msSinceMidnight, false);
    // Both cuts are conditional, so a text without blank or comma passes unchanged; " 9:31:00,250"
    // becomes "9:31:00".
    if (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text.truncate(comma);
    return text;
}

std::optional<int32_t> parseMillisecondText(const QString &text)
{
    bool ok = false;
    // Empty text, a fraction or a number beyond 32 bits clears ok, which keeps a bad text distinct
    // from a real 0.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

QString creationDateWithCentury(const QString &creationDate)
{
    return QStringLiteral("20") + creationDate;
}
