/*
 * Turns the event counts and clock ticks of the shown picture into its elapsed and delta times.
 * inputFromRecording() gathers the raw values, Calculate_Timings() works out both the frame-count
 * and the clock time, and elapsedTimeOf() chooses one by the timing method and applies the field
 * offset and delay. Update_Frame_Time() runs the last two, keeps the results and returns the
 * captions. The timing method is shared by the whole program and mirrored in the ini file.
 */
#include "replay/elapsed_time.h"

#include "common/conversions.h"
#include "common/ini_access.h"
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "platform/clock.h"
#include "videofile/cls_videofile_handler.h"

#include <cmath>
#include <limits>

namespace judging {

namespace {
// Callers compute in 64 bits and narrow here, so a result outside 32 bits throws instead of
// wrapping.
int32_t checked32(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    return int32_t(value);
}

void writeTiming(const QString &iniPath, const char *value)
{
    Write_INI(QStringLiteral("settings"), QStringLiteral("timing"), QString::fromLatin1(value), iniPath);
}
} // namespace

void Set_Timing_Framecount(const QString &iniPath)
{
    g_Timing_Method = TimingMethod::FrameCount;
    writeTiming(iniPath, "framecount");
}

void Set_Timing_Frametimestamp(const QString &iniPath)
{
    g_Timing_Method = TimingMethod::FrameTimestamp;
    writeTiming(iniPath, "frametimestamp");
}

// Because of the write-back, a missing entry becomes "frametimestamp" and a misspelt one
// "framecount".
void Apply_Timing_Setting(const QString &iniPath)
{
    const QString text =
        Read_INI(QStringLiteral("settings"), QStringLiteral("timing"), iniPath, QStringLiteral("frametimestamp"));
    if (text == QLatin1String("frametimestamp"))
        Set_Timing_Frametimestamp(iniPath);
    else
        Set_Timing_Framecount(iniPath);
}

int16_t millPerFrameEvent(int16_t measuredFps)
{
    return measuredFps < 30 ? 40 : 20;
}

// 100 is 2.5 steps and gives 80; 140 is 3.5 steps and gives 160.
int32_t roundTo40(int32_t value)
{
    // Exact in double: |value| < 2^31.
    return checked32(int64_t(40) * roundHalfEven(double(value) / 40.0));
}

FrameTimings Calculate_Timings(const FrameTimingInput &in, int16_t millPerEvent)
{
    FrameTimings t;
    t.millPerEvent = millPerEvent;
    t.elapsedEvents = checked32(int64_t(in.frameEvents) - in.startEvents);
    t.frameCountTime = checked32(int64_t(t.elapsedEvents) * millPerEvent);
    // The capture clock is a wrapping 32-bit tick: take the difference across its sign change.
    t.clockDifference = platform::elapsedMs(uint32_t(in.startClock), uint32_t(in.frameClock));
    // A clock difference of 1013 gives 1000 here and a rounding of -13.
    t.timestampTime = roundTo40(t.clockDifference);
    t.rounding = t.timestampTime - t.clockDifference;
    t.frameTimeOfDay = in.frameTimeOfDay;
    return t;
}

// With a clock time of 1000, a second field and a delay of 200, the result is 1020 - 200 = 820; in
// marathon mode it is 1020.
int32_t elapsedTimeOf(const FrameTimings &t, TimingMethod method, int16_t fieldToShow, bool marathon,
                      double videoDelay)
{
    int64_t elapsed = method == TimingMethod::FrameCount ? t.frameCountTime : t.timestampTime;
    if (fieldToShow == 2)
        elapsed += 20;
    if (marathon)
        return checked32(elapsed);
    return roundHalfEven(double(elapsed) - videoDelay);
}

QString deltaTimeText(int32_t delta)
{
    return delta < 0 ? QStringLiteral("---") : Display_Mill_Time(delta, false);
}

FrameTimingInput ElapsedTimeState::inputFromRecording(cls_VideoFile_handler &file)
{
    FrameTimingInput in;
    in.measuredFps = file.Measured_fps();
    // Both start values are those of heat 1, whatever heat is being judged.
    in.startEvents = file.Start_HDMI_events(1);
    in.frameEvents = file.Capture_HDMI_events();
    in.startClock = file.Start_PC_Mill_time(1);
    in.frameClock = file.KX3_Capture_mill();
    in.frameTimeOfDay = file.KX3_Capture_local();
    in.fieldToShow = file.Field_To_Show();
    return in;
}

ElapsedTimeState::Captions ElapsedTimeState::Update_Frame_Time(const FrameTimingInput &in, bool marathon)
{
    // Cleared first, so an exception in a later step leaves the state marked as not valid.
    m_valid = false;
    m_millPerEvent = millPerFrameEvent(in.measuredFps);
    m_last = Calculate_Timings(in, m_millPerEvent);
    // Moves only the time of day; elapsedTimeOf() adds its own 20 ms to the elapsed time.
    if (in.fieldToShow == 2)
        m_last.frameTimeOfDay = checked32(int64_t(m_last.frameTimeOfDay) + 20);

    Captions captions;
    int32_t elapsed = 0;
    // Marathon mode shows the time of day, yet the time since the start is still computed, as the
    // delta below needs it.
    if (marathon) {
        elapsed = elapsedTimeOf(m_last, g_Timing_Method, in.fieldToShow, true, 0);
        captions.elapsed = Display_Mill_Time(m_last.frameTimeOfDay, false);
        if (marathonFieldShown)
            marathonFieldShown(captions.elapsed, m_last.frameTimeOfDay);
    } else {
        const double delay = cDouble(videoDelayText ? videoDelayText() : QStringLiteral("200"));
        elapsed = elapsedTimeOf(m_last, g_Timing_Method, in.fieldToShow, false, delay);
        captions.elapsed = Display_Mill_Time(elapsed, false);
    }
    // Stored only after the delay text has been converted, so a bad text leaves the previous
    // elapsed time in place.
    m_elapsed = elapsed;
    captions.delta = deltaTimeText(checked32(int64_t(m_elapsed) - m_deltaReference));
    m_valid = true;
    return captions;
}

} // namespace judging
