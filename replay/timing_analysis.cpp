/*
 * Measures how evenly a recording was captured and draws the result. analyzeRecording walks the
 * records in order, feeding each stored delta to the histogram and each clock-against-events
 * difference to the spread, then builds the report's texts. drawTimingHistogram later paints the
 * bins alone and needs no open file. Each record must be read before its values are asked for,
 * since the file object holds only the current one.
 */
#include "replay/timing_analysis.h"

#include "common/error_trap.h"

#include "common/conversions.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "platform/clock.h"
#include "videofile/cls_videofile_handler.h"

#include <QPainter>
#include <algorithm>
#include <limits>

namespace timing {

void DeltaHistogram::add(int32_t delta)
{
    // A delta of -5 lands in bin 0 and one of 250 in bin 100, so the index always stays inside the
    // array.
    bins[size_t(std::clamp(delta, 0, 100))] += 1;
}

int32_t DeltaHistogram::largest() const { return *std::max_element(bins.begin(), bins.end()); }

// As both limits start at 0, differences of 4 and 7 give high 7 and low 0, not low 4.
void DifferenceSpread::add(int32_t difference)
{
    last = difference;
    high = std::max(high, difference);
    low = std::min(low, difference);
}

int32_t timingDifference(const judging::FrameTimingInput &in)
{
    // The unsigned casts let the elapsed time be taken across a wrap of the clock.
    const int64_t clock = platform::elapsedMs(uint32_t(in.startClock), uint32_t(in.frameClock));
    const int64_t events = int64_t(in.frameEvents) - in.startEvents;
    // If an event lasts 40 ms, 50 events and a clock difference of 2005 ms give 2005 - 2000 = 5.
    const int64_t difference = clock - events * judging::millPerFrameEvent(in.measuredFps);
    return int32_t(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

QString timingDifferenceText(const DifferenceSpread &s)
{
    return QStringLiteral("Timing differences (High/low/last) = %1/%2/%3").arg(s.high).arg(s.low).arg(s.last);
}

FileTimingReport analyzeRecording(cls_VideoFile_handler &file, const QString &frameSizeText, const QDateTime &now)
{
    FileTimingReport r;
    // Records are addressed by a 16-bit number, so the count is capped at the largest one it can
    // hold.
    const int32_t frames = std::min<int32_t>(file.num_Frames(), 32767);
    for (int32_t n = 1; n <= frames; ++n) {
        file.Read_RGB_sample(int16_t(n), false);
        // The flag tells of the latest read, so it is tested before any value of the record is
        // used. A failed record is counted and the walk goes on.
        if (videofile::g_Read_Failure) {
            ++r.unreadRecords;
            continue;
        }
        // Kept when the read below throws, which puts the record in the last bin.
        int32_t delta = 100;
        try {
            delta = file.KX3_Capture_Delta();
        } catch (const std::exception &e) {
            Drop_Error(e, "a stored delta beyond 16 bits (a damaged record) counts as longer than any bin");
        }
        r.histogram.add(delta);
        r.spread.add(timingDifference(judging::ElapsedTimeState::inputFromRecording(file)));
    }
    r.timingDiff = timingDifferenceText(r.spread);
    r.fileName = file.File_name();
    r.cpuInfo = file.Computer_name() + QLatin1Char(' ') + file.Computer_CPUInfo();
    // The frames analysed, as the open counted them from the file's size: the header's count may be lost.
    r.fileInfo = QString::number(frames) + QStringLiteral(" frames, ") + frameSizeText +
                 QStringLiteral(" pixels");
    if (r.unreadRecords > 0)
        r.fileInfo += QStringLiteral(", %1 unreadable").arg(r.unreadRecords);
    r.captureInfo = file.Capture_Info();
    r.bitness = QStringLiteral("CPU: ") + file.CPU_bitness() + QStringLiteral(" OS:") + file.OS_bitness();
    r.printData = QStringLiteral("Report at: ") + General_Date_Time(now) +
                  QStringLiteral(" by ") + globals::g_Program_ID + QLatin1Char(' ') + globals::g_Version +
                  QLatin1Char('(') + globals::BUILD_STAMP + QLatin1Char(')');
    return r;
}

void drawTimingHistogram(PictureBox &box, const DeltaHistogram &histogram)
{
    box.setPixelScale();
    QImage &image = box.image();
    const int H = roundHalfEven(box.scaleHeight());
    const int W = roundHalfEven(box.scaleWidth());
    const int32_t largest = histogram.largest();
    {
        // The block ends the painter before the box prints its own text, so that two painters are
        // never active on one image.
        QPainter p(&image);
        p.fillRect(QRect(QPoint(0, H - 16), QPoint(W, H)), Qt::white);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(0, H - 18, W, H - 18);
        p.setPen(QPen(QColor(0, 0, 255), 4, Qt::SolidLine, Qt::FlatCap));
        for (size_t i = 0; i < histogram.bins.size(); ++i) {
            const int32_t k = histogram.bins[i];
            // Besides skipping empty bins, this keeps the division below from meeting a largest
            // count of 0: a bin above 0 makes the largest at least 1.
            if (k <= 0)
                continue;
            // The fullest bin takes the whole height less 20 rows. With H 420, a count of 5
            // against a largest of 10 gives a bar of 200.
            const int h = roundHalfEven(double(k) / largest * (H - 20));
            const int x = 4 * int(i);
            p.drawLine(x, H - 20, x, H - 20 - h);
        }
        p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DashLine));
        const int half = roundHalfEven(box.scaleHeight() / 2);
        for (int x : {80, 160, 320})
            p.drawLine(x, H, x, half);
    }
    // The box's font and colour are borrowed for the labels and put back at the end, so later
    // printing looks as before.
    const QFont keep = box.boxFont();
    const QColor keepColour = box.foreColor();
    QFont bold = keep;
    bold.setBold(true);
    box.setBoxFont(bold);
    box.setForeColor(QColor(255, 0, 0));
    // The labels follow the four pixels per bin used above: 20 ms stands at x = 80.
    for (const auto &[x, text] : {std::pair{80, "20"}, std::pair{160, "40"}, std::pair{320, "80"}}) {
        box.setCurrentPos(QPointF(x, 0.9 * H));
        box.printText(QString::fromLatin1(text));
    }
    box.setCurrentPos(QPointF(0, 0));
    box.printText(QString::number(largest));
    box.setBoxFont(keep);
    box.setForeColor(keepColour);
    box.update();
}

} // namespace timing
