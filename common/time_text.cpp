/*
 * Reads the tick clock and the calendar clock, formats both as text, and offers waits and random
 * numbers. Calendar texts go through time_text::now, so a replaced source changes them all
 * together, while waits and uptime use the tick clock and are not affected by it.
 * Display_Mill_Time is the common formatter for durations, and both random routines draw from one
 * shared generator.
 */
#include "common/time_text.h"

#include "common/conversions.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/time_of_day.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QTime>

#include <cmath>
#include <cstdlib>
#include <random>

namespace {

// A static inside the function is built on first use, so it is ready even when called while other
// globals are being initialised.
std::function<QDateTime()> &dateTimeSource()
{
    static std::function<QDateTime()> source;
    return source;
}

std::function<void()> &sleepSliceHook()
{
    static std::function<void()> hook;
    return hook;
}

QString twoDigits(int64_t v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// The program's one random-number generator; each random routine seeds it on its first call.
std::mt19937 &generator()
{
    static std::mt19937 gen;
    return gen;
}

double nextUnit()
{
    return generator()() / 4294967296.0; // [0, 1): the 32-bit draw never reaches 2^32
}

} // namespace

namespace time_text {
void setDateTimeSource(std::function<QDateTime()> source)
{
    // Frames are stamped below this floor: they read the same replaced time of day.
    if (source)
        platform::setLocalTimeOfDaySource([source] { return source().time().msecsSinceStartOfDay(); });
    else
        platform::setLocalTimeOfDaySource({});
    // The lambda above holds its own copy, so moving the source away here does not empty it.
    dateTimeSource() = std::move(source);
}

QDateTime now()
{
    return dateTimeSource() ? dateTimeSource()() : QDateTime::currentDateTime();
}

void setSleepSliceHook(std::function<void()> hook)
{
    sleepSliceHook() = std::move(hook);
}
} // namespace time_text

int32_t Mill_Time()
{
    // Turns negative once the clock passes 2^31 ms, about 24.8 days; compare two values by their
    // unsigned difference, not by size.
    return static_cast<int32_t>(platform::timeGetTime());
}

int32_t Local_Mill_Time()
{
    return time_text::now().time().msecsSinceStartOfDay();
}

namespace {
// Display_Mill_Time's steps; text holds what is built so far and step the step reached.
QString millTimeText(int32_t ms, bool compact, QString &text, int &step)
{
    step = 2;
    const bool negative = ms < 0;
    // 64 bits, so the most negative value has an absolute value too.
    int64_t value = std::llabs(static_cast<int64_t>(ms));

    // Rounds on the whole-number parts: 125 ms is 12 rest 5, and 12 is even, so it stays 12; 135
    // ms is 13 rest 5 and becomes 14.
    int64_t hundredths = value / 10;
    const int64_t rest = value % 10;
    if (rest > 5 || (rest == 5 && (hundredths % 2) != 0))
        ++hundredths;
    // Taken after rounding, so 86,399,996 ms, which rounds up to a full day, shows as 00:00,00 and
    // not as hour 24.
    value = (hundredths * 10) % 86'400'000;

    const int64_t hours = value / 3'600'000;
    value %= 3'600'000;
    const int64_t minutes = value / 60'000;
    value %= 60'000;
    const int64_t seconds = value / 1'000;
    const int64_t hs = (value % 1'000) / 10;

    step = 6;
    // Hours appear only when there are some, and without padding: 3,723,450 ms gives "1:02:03,45".
    if (hours > 0)
        text = QString::number(hours) + QLatin1Char(':');
    text += twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds) + QLatin1Char(',') + twoDigits(hs);

    step = 7;
    if (!compact)
        return (negative ? QStringLiteral("-") : QStringLiteral(" ")) + text;
    // For 5,230 ms "00:05,23" shrinks to "5,23". The stop at four characters keeps one digit
    // before the comma, so 0 gives "0,00".
    while (text.size() > 4 && (text.front() == QLatin1Char('0') || text.front() == QLatin1Char(':')))
        text.remove(0, 1);
    return negative ? QStringLiteral("-") + text : text;
}
} // namespace

QString Display_Mill_Time(int32_t ms, bool compact)
{
    QString text;
    int step = 1;
    try {
        return millTimeText(ms, compact, text, step);
    } catch (const std::exception &) {
        // Told with the step reached; the text built so far is the result.
        if (globals::g_Compiled)
            platform::dialogs().messageBox(QStringLiteral("Display_Mill_Time error ") + QString::number(step),
                                           platform::vbOKOnly);
        return text;
    }
}

QString Uptime_Text()
{
    const uint32_t ticks = platform::timeGetTime();
    const uint32_t days = ticks / 86'400'000u;
    // The remainder is less than one day, so it fits the signed parameter. The plain form's
    // leading blank separates it from the days, as in "2 d 3:04:05,00".
    const QString time = Display_Mill_Time(static_cast<int32_t>(ticks % 86'400'000u), false);
    return days > 0 ? QString::number(days) + QStringLiteral(" d") + time : time;
}

QString Now_Text()
{
    return time_text::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Date_Text()
{
    return time_text::now().toString(QStringLiteral("yyyy-MM-dd"));
}

QString Time_Text()
{
    return time_text::now().toString(QStringLiteral("HH:mm:ss"));
}

QString General_Date_Time(const QDateTime &when)
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // Some regional short formats have no seconds: "h:mm AP" becomes "h:mm:ss AP". A format
    // without "mm" is used unchanged.
    if (!timeFormat.contains(QLatin1String("ss"))) {
        const int at = timeFormat.indexOf(QLatin1String("mm"));
        if (at >= 0)
            timeFormat.insert(at + 2, QLatin1String(":ss"));
    }
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormat);
}

QString General_Now_Text()
{
    return General_Date_Time(time_text::now());
}

int32_t Round_To_Step(int32_t value, int16_t step)
{
    if (step == 0)
        throw KxvError(11, QStringLiteral("Division by zero"));
    // Step 10 turns 25 into 20 and 35 into 40, since 2.5 and 3.5 both go to the even neighbour.
    // The product is formed in 64 bits so that the range check below sees the true value.
    const int64_t result = static_cast<int64_t>(roundHalfEven(static_cast<double>(value) / step)) * step;
    if (result > INT32_MAX || result < INT32_MIN)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    return static_cast<int32_t>(result);
}

void Do_Sleep(int32_t ms, bool letEvents)
{
    // A wait of zero or less returns without running any events, even with letEvents.
    if (ms <= 0)
        return;
    try {
        const uint32_t start = platform::timeGetTime();
        const uint32_t wanted = static_cast<uint32_t>(ms);
        for (;;) {
            // Unsigned difference: correct across the clock's sign change and wrap.
            if (platform::timeGetTime() - start >= wanted)
                return;
            // With letEvents, handlers run inside this call, so the caller's windows and data may
            // have changed when it returns. A slow handler also lengthens the wait, because the
            // clock is read again only after it.
            if (letEvents) {
                QCoreApplication::processEvents();
                QThread::msleep(3);
            } else {
                QThread::msleep(10);
            }
            if (sleepSliceHook())
                sleepSliceHook()();
        }
    } catch (...) {
        platform::dialogs().messageBox(QStringLiteral("Do_Sleep error"), platform::vbOKOnly, globals::g_App_Title);
    }
}

void Flush_DV_events()
{
    int step = 1;
    try {
        for (int i = 0; i < 10; ++i) {
            // The step in the error message tells whether the sleep (1) or the event handling (2)
            // threw.
            step = 1;
            QThread::msleep(100);
            step = 2;
            QCoreApplication::processEvents();
        }
    } catch (const std::exception &) {
        platform::dialogs().messageBox(QStringLiteral("Flush_DV_events error ") + QString::number(step), platform::vbOKOnly);
    }
}

int16_t Random_Int(int16_t n)
{
    static bool seeded = false;
    if (!seeded) {
        generator().seed(platform::timeGetTime());
        seeded = true;
    }
    // Cutting off the fraction gives 0 to n - 1 before the 1 is added: for n = 6 a draw of 0 gives
    // 1 and a draw of 0.999 gives 6.
    return static_cast<int16_t>(static_cast<int32_t>(n * nextUnit()) + 1);
}

int16_t Random_Between(int16_t lo, int16_t hi)
{
    static bool seeded = false;
    if (!seeded) {
        generator().seed(platform::timeGetTime());
        seeded = true;
    }
    // Needs 32 bits: the full range from -32768 to 32767 has 65536 values. For 3 to 5 the span is
    // 3, and a draw of 0.99 adds 2, giving 5.
    const int32_t span = static_cast<int32_t>(hi) - lo + 1;
    return static_cast<int16_t>(lo + static_cast<int32_t>(span * nextUnit()));
}
