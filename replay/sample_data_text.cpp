/*
 * Turns the sample last read into a block of diagnostic text and paints it onto a picture.
 * sampleDataOf collects the raw values and runs the elapsed-time calculation on them,
 * sampleDataLines formats that snapshot without touching the video file again, and
 * Draw_Sample_Data sizes a box to the lines and draws them. The snapshot must be taken while the
 * wanted sample is still the last one read.
 */
#include "replay/sample_data_text.h"

#include "common/conversions.h"
#include "common/time_text.h"
#include "common/error_trap.h"
#include "videofile/cls_videofile_handler.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <functional>

namespace replay {

namespace {
QString num(int64_t v) { return QString::number(v); }
// Differences arrive in 64 bits and are held to the 32-bit range before narrowing: 3000000000 is
// shown as the time of 2147483647 instead of wrapping to a negative one.
QString time(int64_t ms) { return Display_Mill_Time(int32_t(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX)), false); }

} // namespace

SampleDataValues sampleDataOf(cls_VideoFile_handler &file, bool fieldMode)
{
    SampleDataValues v;
    // Read_Or gives a fallback for a value that cannot be read, so a damaged header still yields
    // the remaining lines. The KX3 values are read without it, so an error there reaches the
    // caller.
    v.creationDate = Read_Or<QString>([&] { return file.Creation_date(); }, QString());
    v.lastCapture = Read_Or<int32_t>([&] { return cInt32(file.Last_Capture_time()); }, 0);
    v.quality = file.KX3_Compression_Quality();
    v.fps = Read_Or<int16_t>([&] { return file.Measured_fps(); }, 0);
    v.fieldMode = fieldMode;
    v.jpegSize = file.KX3_JPEG_Size();
    v.startEvents = Read_Or<int32_t>([&] { return file.Start_HDMI_events(1); }, 0);
    v.startLocal = Read_Or<int32_t>([&] { return file.Start_local_Mill_Time(1); }, 0);
    v.startClock = Read_Or<int32_t>([&] { return file.Start_PC_Mill_time(1); }, 0);
    v.captureLocal = file.KX3_Capture_local();
    v.frameClock = file.KX3_Capture_mill();
    v.captureEvents = file.Capture_HDMI_events();
    v.captureDelta = file.KX3_Capture_Delta();
    v.displayedFrame = file.KX3_Displayed_Frame();
    v.displayedField = file.KX3_Displayed_Field();
    v.checksum = file.RGB_Checksum();
    // The calculation gets the same values that are displayed, so the text and the timings cannot
    // disagree. This has to follow the reads above.
    judging::FrameTimingInput in;
    in.measuredFps = v.fps;
    in.startEvents = v.startEvents;
    in.frameEvents = v.captureEvents;
    in.startClock = v.startClock;
    in.frameClock = v.frameClock;
    in.frameTimeOfDay = v.captureLocal;
    in.fieldToShow = file.Field_To_Show();
    // The length of one frame event is derived from the measured rate. If the calculation fails,
    // the timings keep their default values and the other lines are still shown.
    v.timings = Read_Or<judging::FrameTimings>(
        [&] { return judging::Calculate_Timings(in, judging::millPerFrameEvent(in.measuredFps)); }, {});
    return v;
}

QStringList sampleDataLines(const SampleDataValues &v)
{
    const judging::FrameTimings &t = v.timings;
    // The second field lies 20 ms after the first. With start clock 1000, frame clock 5000 and
    // field 2, the "frm/field" line shows 4020 ms; field 1 or a whole frame (99) shows 4000 ms.
    const int64_t secondField = v.displayedField == 2 ? 20 : 0;
    // Where two 32-bit values are subtracted below, one is widened first, so the difference is
    // formed in 64 bits and cannot overflow.
    return {
        QStringLiteral("Creation date = ") + v.creationDate,
        QStringLiteral("Last capture = ") + time(v.lastCapture),
        QStringLiteral("Quality = ") + num(v.quality),
        QStringLiteral("fps = ") + num(v.fps) + (v.fieldMode ? QStringLiteral(" Interlaced") : QStringLiteral(" Progressive")),
        QStringLiteral("JPG size = ") + num(v.jpegSize),
        QStringLiteral("Start HDMI events = ") + num(v.startEvents),
        QStringLiteral("Start local = ") + time(v.startLocal),
        QStringLiteral("Start mill = ") + num(v.startClock) + QStringLiteral(" / ") + time(v.startClock),
        QStringLiteral("Capture local = ") + time(v.captureLocal),
        QStringLiteral("Capture mill = ") + num(v.frameClock) + QStringLiteral(" / ") + time(v.frameClock),
        QStringLiteral("Elpsd mill = ") + num(t.clockDifference) + QStringLiteral("  ") + time(t.clockDifference),
        QStringLiteral("Elpsd mill rounded = ") + num(t.timestampTime) + QStringLiteral(" / ") + time(t.timestampTime),
        QStringLiteral("Rounding mill = ") + num(t.rounding),
        QStringLiteral("Capture HDMI events = ") + num(v.captureEvents),
        QStringLiteral("Elapsed HDMI events = ") + num(int64_t(v.captureEvents) - v.startEvents),
        QStringLiteral("HDMI events mill = ") + num(t.frameCountTime) + QStringLiteral(" / ") + time(t.frameCountTime),
        QStringLiteral("HDMI events mill_d = ") + time(t.frameCountTime),
        QStringLiteral("HDMI events diff = ") + num(int64_t(t.clockDifference) - t.frameCountTime),
        QStringLiteral("Elpsd mill frm/field = ") + time(int64_t(v.frameClock) + secondField - v.startClock),
        QStringLiteral("Capture delta = ") + num(v.captureDelta),
        QStringLiteral("HD Frame  = ") + num(v.displayedFrame),
        QStringLiteral("HD Field  = ") + num(v.displayedField),
        QStringLiteral("RGB checksum =  ") + num(v.checksum),
    };
}

// Width is tested first and overrides the height: 380 x 720 gives 10, 400 x 700 gives 16 and 400 x
// 699 gives 12.
int sampleDataFontSize(QSize inner)
{
    if (inner.width() < 400)
        return 10;
    return inner.height() >= 700 ? 16 : 12;
}

void Draw_Sample_Data(QImage &picture, const QStringList &lines)
{
    // A painter cannot be opened on a null image, so there is nothing to draw on.
    if (picture.isNull())
        return;
    QFont font(QStringLiteral("Times"));
    font.setPointSize(sampleDataFontSize(picture.size()));
    const QFontMetrics metrics(font);
    int width = 0;
    // The widest line sets the width of the box; no lines leave both width and height at 0.
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.height();
    // A height of 720 gives 7.2, so the box starts at row 7.
    const int y0 = int(std::lround(picture.height() * 0.01));
    QPainter p(&picture);
    p.fillRect(QRect(0, y0, width, lineHeight * int(lines.size())), QColor(0, 0, 255));
    p.setFont(font);
    p.setPen(QColor(255, 255, 0));
    // drawText takes the baseline, not the top, so the ascent is added. With y0 7, line height 20
    // and ascent 16, the third line is drawn at 7 + 40 + 16 = 63.
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPoint(0, y0 + i * lineHeight + metrics.ascent()), lines[i]);
}

} // namespace replay
