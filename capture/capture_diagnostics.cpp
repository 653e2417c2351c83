/*
 * Turns raw counts and clock stamps into display figures. FrameCounter alone keeps state between
 * calls; the other functions work from their arguments. Callers pass the time in, so it must come
 * from the same clock as the stamp it is compared with.
 */
#include "capture/capture_diagnostics.h"

#include "common/conversions.h"
#include "platform/clock.h"

#include <QLocale>

#include <cmath>

namespace capture_diagnostics {

JpegStatistics jpegStatistics(int32_t largest, int32_t smallest, int32_t n, double sizeTotal, uint32_t now,
                              std::optional<uint32_t> stamp21)
{
    JpegStatistics s;
    s.largest = largest;
    s.smallest = smallest;
    s.number = n;
    s.average = n > 0 ? roundHalfEven(sizeTotal / n) : 0;
    if (stamp21) {
        const int32_t span = platform::elapsedMs(*stamp21, now);
        // Guards the division: n = 71 with a span of 2000 ms gives 50 * 1000 / 2000 = 25.
        if (span > 0)
            s.fps = roundHalfEven(double(n - 21) * 1000.0 / span);
    }
    return s;
}

JpegStatistics jpegStatistics(const CompressionCounts &counts, uint32_t now)
{
    return jpegStatistics(counts.largest, counts.smallest, counts.number, counts.sizeTotal, now, counts.stamp21);
}

void FrameCounter::Reset_Counters(uint32_t now)
{
    m_Start_Mill = now;
    m_Frames_Received = 0;
}

int32_t FrameCounter::calculated(uint32_t now) const
{
    return roundHalfEven(double(platform::elapsedMs(m_Start_Mill, now)) / kFrameMs);
}

std::optional<double> rateFromInterval(const QString &interval)
{
    if (!isNumeric(interval))
        return std::nullopt;
    const double v = cDouble(interval);
    // Written as a negation so that NaN is turned away too.
    if (!(v > 0))
        return std::nullopt;
    // 333667 gives 299.7 tenths, rounded to 300, so the rate is 30.0.
    const double tenths = 1e8 / v; // rate x 10
    if (!std::isfinite(tenths) || std::abs(tenths) > 2e9)
        return std::nullopt;
    return roundHalfEven(tenths) / 10.0;
}

QString rateText(double rate)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (rate == std::floor(rate))
        return locale.toString(qint64(rate));
    QString text = locale.toString(rate, 'f', 1);
    return text;
}

} // namespace capture_diagnostics
