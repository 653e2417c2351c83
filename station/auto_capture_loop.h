#pragma once
// The automatic capture loop of the Debug menu: F recordings on heat panel A, each started and
// captured in S segments of 3 to 10 seconds with 3 to 10 seconds between them, then finished.
// Every wait lets pending events run, so frames keep arriving and the operator can still act.
#include <QString>

#include <cstdint>
#include <functional>

namespace station {

class CaptureStation;

struct LoopCounts {
    int16_t files = 0;
    int16_t segments = 0;
};

// "F,S" as two 16-bit whole numbers; throws KxvError (13 type mismatch, 6 overflow) otherwise.
LoopCounts parseLoopReply(const QString &reply);

class AutoCaptureLoop {
public:
    struct Hooks {
        std::function<void(const QString &)> setHeatIdBox; // panel A's Heat ID box
        std::function<void(const QString &)> setCaption;   // the window caption
        std::function<void(int32_t ms)> wait;              // a wait letting events run
        std::function<int16_t(int16_t lo, int16_t hi)> randomBetween;
    };
    AutoCaptureLoop(CaptureStation &station, Hooks hooks);
    void run(LoopCounts counts);

private:
    CaptureStation &m_station;
    Hooks m_hooks;
};

} // namespace station
