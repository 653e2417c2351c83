#pragma once
// The file timing analysis: a histogram of the intervals between captured frames and the spread
// between the two ways of timing a frame, read from every sample record of a recording.
#include "replay/elapsed_time.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

class PictureBox;
class cls_VideoFile_handler;

namespace timing {

// Capture deltas in ms: bins 1 to 100 count deltas of that many ms, a delta above 100 counts
// in bin 100. Bin 0 counts deltas below 1 ms (the capture station stores 0 for a delta it could
// not measure; a damaged record may hold a negative one): they are counted, never dropped.
struct DeltaHistogram {
    std::array<int32_t, 101> bins{};
    void add(int32_t delta);
    // The fullest bin's count; 0 when all are empty.
    int32_t largest() const;
};

// High, low and last timing difference; high and low start at 0.
struct DifferenceSpread {
    int32_t high = 0;
    int32_t low = 0;
    int32_t last = 0;
    void add(int32_t difference);
};

// The clock difference (not rounded) minus the frame-count time of one frame, in 64 bits and
// held to 32: a heat never started (clock start 0) gives huge values, never an overflow.
// The capture clock may wrap between the start and the frame.
int32_t timingDifference(const judging::FrameTimingInput &input);

// "Timing differences (High/low/last) = 3/-2/1"
QString timingDifferenceText(const DifferenceSpread &spread);

struct FileTimingReport {
    DeltaHistogram histogram;
    DifferenceSpread spread;
    int32_t unreadRecords = 0; // records whose read failed: neither counted nor timed
    QString fileName;          // Label_filename
    QString cpuInfo;           // Label_CPU_info
    QString fileInfo;          // Label_File_info
    QString captureInfo;       // Label_Capture_iNFO
    QString bitness;           // Label_bitness
    QString printData;         // Label_printdata
    QString timingDiff;        // Label_timing_diff
};

// Reads every sample record of the open recording without decoding its picture. frameSizeText is
// the replay window's frame-size caption.
FileTimingReport analyzeRecording(cls_VideoFile_handler &file, const QString &frameSizeText, const QDateTime &now);

// The histogram drawing over what the picture already shows: base box and line, one blue bar per
// bin at x = 4 i (bin 0 at the left edge), dashed red 20/40/80 ms marks, the largest count.
void drawTimingHistogram(PictureBox &box, const DeltaHistogram &histogram);

} // namespace timing
