#pragma once
// The diagnostic text of "Display sample data": the times and counts of the sample just read
// and of the elapsed-time calculation made for it, drawn over the replay picture.
#include "replay/elapsed_time.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

class cls_VideoFile_handler;

namespace replay {

struct SampleDataValues {
    QString creationDate;
    int32_t lastCapture = 0;
    int16_t quality = 0;
    int16_t fps = 0;
    bool fieldMode = true;
    int32_t jpegSize = 0;
    int32_t startEvents = 0;
    int32_t startLocal = 0;
    int32_t startClock = 0;
    int32_t captureLocal = 0;
    int32_t frameClock = 0;
    int32_t captureEvents = 0;
    int32_t captureDelta = 0;
    int16_t displayedFrame = 0;
    int16_t displayedField = 0; // 1, 2, or 99 for a whole frame
    int32_t checksum = 0;
    judging::FrameTimings timings;
};

// The values of the sample the video file object read last; header values that cannot be read count as 0.
SampleDataValues sampleDataOf(cls_VideoFile_handler &file, bool fieldMode);
// The text's lines, in the order they are shown.
QStringList sampleDataLines(const SampleDataValues &values);
// Font size: 16 from 700 rows on, else 12; 10 whenever narrower than 400.
int sampleDataFontSize(QSize inner);
// Yellow text on a blue box at the top left, 1% of the height down.
void Draw_Sample_Data(QImage &picture, const QStringList &lines);

} // namespace replay
