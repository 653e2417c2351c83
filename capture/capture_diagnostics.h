#pragma once
// The figures of the two capture diagnostics windows, without the windows: the JPEG statistics
// the camera shows after each compression, the frame counts of the performance window, and the
// frame-rate range of the selected format.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace capture_diagnostics {

// The camera's compression counts since its last reset, as the statistics need them.
struct CompressionCounts {
    int32_t largest = 0;
    int32_t smallest = 999999;
    int32_t number = 0;
    double sizeTotal = 0;
    std::optional<uint32_t> stamp21; // capture clock at frame 21 of this camera run
};

struct JpegStatistics {
    int32_t largest = 0;
    int32_t smallest = 999999;
    int32_t average = 0;
    int32_t number = 0;
    int32_t fps = 0;
};

// n compressions of `sizeTotal` bytes; fps over the frames after the 21st of this camera run
// (0 while the 21st frame has not come, or no time has passed since it).
JpegStatistics jpegStatistics(int32_t largest, int32_t smallest, int32_t n, double sizeTotal, uint32_t now,
                              std::optional<uint32_t> stamp21);
JpegStatistics jpegStatistics(const CompressionCounts &counts, uint32_t now);

// Frames received against the frames one every 40 ms calls for since the last reset.
class FrameCounter {
public:
    static constexpr int32_t kFrameMs = 40;
    void Reset_Counters(uint32_t now);
    void frameReceived() { ++m_Frames_Received; }
    int32_t received() const { return m_Frames_Received; }
    int32_t calculated(uint32_t now) const;
    // Negative: frames missing; positive: more frames than the time calls for.
    int32_t lost(uint32_t now) const { return m_Frames_Received - calculated(now); }

private:
    uint32_t m_Start_Mill = 0;
    int32_t m_Frames_Received = 0;
};

// 10,000,000 divided by an interval in 100 ns units, to one decimal (ties to even); nullopt
// when the interval is no number or not above 0.
std::optional<double> rateFromInterval(const QString &interval);
// A rate as the system writes numbers: whole numbers without decimals, else one decimal with the
// locale's decimal mark.
QString rateText(double rate);

} // namespace capture_diagnostics
