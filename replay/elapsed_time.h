#pragma once
// How long after the heat's start the displayed picture was taken, by one of two timing
// methods, and the texts the replay window shows for it.
#include <QString>
#include <cstdint>
#include <functional>

class cls_VideoFile_handler;

namespace judging {

enum class TimingMethod { FrameTimestamp, FrameCount };

// The program-wide timing method, set at start-up and by the replay window's menu.
inline TimingMethod g_Timing_Method = TimingMethod::FrameTimestamp;

// Writes the method under [settings] timing ("framecount" / "frametimestamp") and makes it current.
void Set_Timing_Framecount(const QString &iniPath);
void Set_Timing_Frametimestamp(const QString &iniPath);
// Start-up: exactly "frametimestamp" selects time stamps, any other text frame counting;
// either way the value is written back.
void Apply_Timing_Setting(const QString &iniPath);

// What one displayed picture gives the calculation.
struct FrameTimingInput {
    int16_t measuredFps = 25;   // the recording's measured frame rate
    int32_t startEvents = 0;    // frames received at the heat start (heat 1)
    int32_t frameEvents = 0;    // frames received when the displayed frame arrived
    int32_t startClock = 0;     // capture-clock tick of the heat start (heat 1)
    int32_t frameClock = 0;     // capture-clock tick of the displayed frame
    int32_t frameTimeOfDay = 0; // ms since midnight of the displayed frame
    int16_t fieldToShow = 99;   // 1, 2, or 99 for a whole frame
};

// The raw values of one calculation.
struct FrameTimings {
    int16_t millPerEvent = 20;  // 40 below 30 frames per second
    int32_t elapsedEvents = 0;
    int32_t frameCountTime = 0;
    int32_t clockDifference = 0;
    int32_t timestampTime = 0;  // the clock difference to the nearest 40 ms, ties to even
    int32_t rounding = 0;       // timestampTime - clockDifference
    int32_t frameTimeOfDay = 0; // + 20 on a second field
};

// 20 ms per frame event, 40 when the measured rate is below 30.
int16_t millPerFrameEvent(int16_t measuredFps);
// value rounded to the nearest multiple of 40, a tie going to the even multiple.
int32_t roundTo40(int32_t value);
// The raw values; throws KxvError 6 when the frame-count time leaves 32 bits.
FrameTimings Calculate_Timings(const FrameTimingInput &input, int16_t millPerEvent);

// The elapsed time by the method, + 20 ms on a second field, less the video delay (sprint only,
// rounded half to even). In marathon mode no delay is taken off.
int32_t elapsedTimeOf(const FrameTimings &timings, TimingMethod method, int16_t fieldToShow, bool marathon,
                      double videoDelay);

// The delta-time caption: "---" below 0, else the plain time text.
QString deltaTimeText(int32_t delta);

// The replay window's elapsed and delta times: the values of the last calculation, the
// displayed elapsed time and the delta reference.
class ElapsedTimeState {
public:
    // Where the video delay text comes from (the settings window's box); "200" until set.
    std::function<QString()> videoDelayText;
    // Marathon mode: each field's time-of-day caption and time of day, for the set-time window.
    std::function<void(const QString &caption, int32_t timeOfDay)> marathonFieldShown;

    // Inputs of the displayed picture, from the open recording.
    static FrameTimingInput inputFromRecording(cls_VideoFile_handler &file);

    // Computes the displayed picture's times. Returns the two captions
    // (elapsed, delta); throws KxvError (13 for a delay that is no number, 6 for overflow)
    // leaving the state as it was before the failing step.
    struct Captions {
        QString elapsed;
        QString delta;
    };
    Captions Update_Frame_Time(const FrameTimingInput &input, bool marathon);

    int32_t elapsedTime() const { return m_elapsed; }
    // False from a failed calculation until the next good one: elapsedTime() is then an older field's.
    bool valid() const { return m_valid; }
    void invalidate() { m_valid = false; }
    int32_t deltaReference() const { return m_deltaReference; }
    void setDeltaReference(int32_t ms) { m_deltaReference = ms; }
    const FrameTimings &lastTimings() const { return m_last; }
    int32_t Get_Elapsed_HDMI_events_mill() const { return m_last.frameCountTime; }
    int32_t Get_Elapsed_Rounded_mill() const { return m_last.timestampTime; }
    int16_t millPerEvent() const { return m_millPerEvent; }

private:
    FrameTimings m_last;
    int16_t m_millPerEvent = 20;
    int32_t m_elapsed = 0;
    bool m_valid = true;
    int32_t m_deltaReference = 0;
};

} // namespace judging
