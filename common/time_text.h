#pragma once
// The program's clocks, the texts times are turned into, and the waits that
// keep the windows alive.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

// The capture clock (milliseconds since the computer started, 32-bit, wraps).
int32_t Mill_Time();
// Milliseconds since local midnight, 0 to 86,399,999.
int32_t Local_Mill_Time();

// "[h:]mm:ss,hh" of a millisecond value rounded to the hundredth (a tie goes to
// the even hundredth), modulo one day. The plain form starts with a blank or
// "-"; the compact form drops leading "0" and ":" down to four characters.
QString Display_Mill_Time(int32_t ms, bool compact);

// The computer's uptime, plain form; whole days are shown in front ("2 d").
QString Uptime_Text();

QString Now_Text();  // "yyyy-mm-dd hh:nn:ss"
QString Date_Text(); // "YYYY-MM-DD"
QString Time_Text(); // "HH:MM:SS"

// A date and time in the regional general form (short date, time with seconds),
// as the event log and the reports write it.
QString General_Date_Time(const QDateTime &when);
QString General_Now_Text();

// value / step rounded to the nearest whole number (ties to even) times step.
// Throws KxvError 11 for step 0 and 6 when the result leaves 32 bits.
int32_t Round_To_Step(int32_t value, int16_t step);

// Waits ms milliseconds on the capture clock; with letEvents, pending events run
// between slices of 3 ms, otherwise the wait sleeps in slices of 10 ms.
// Clock differences are unsigned, so a wait across the clock's wrap ends on time.
void Do_Sleep(int32_t ms, bool letEvents);

// About one second: ten turns of 100 ms sleep and letting events run.
void Flush_DV_events();

int16_t Random_Int(int16_t n);                  // 1..n
int16_t Random_Between(int16_t lo, int16_t hi); // lo..hi inclusive

namespace time_text {
// Test seams: where "now" comes from, and a call made once per slice of Do_Sleep.
void setDateTimeSource(std::function<QDateTime()> source); // empty = the system clock
QDateTime now();
void setSleepSliceHook(std::function<void()> hook);
} // namespace time_text
