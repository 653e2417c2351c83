#pragma once
#include <QDateTime>
// The replay window's plain rules: slider range and positions, picture sizes, the texts of
// its labels, the command-line recording and the "Open Newest File" list. No widgets here.
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace replay {

// A slider position shows a field (field mode) or a frame. Positions are 32-bit, so
// interlaced recordings of more than 16383 frames still reach every field.
struct SliderRange {
    int32_t minimum = 1;
    int32_t maximum = 1;
    bool fieldMode = true;
};

// Field mode when the measured frame rate is 40 or less. In field mode the maximum is
// twice the frame count when the recording has more than one field (else previousMaximum
// stays); in frame mode it is the frame count.
SliderRange sliderRangeFor(int32_t measuredFps, int32_t numFields, int32_t numFrames, int32_t previousMaximum);

// The frame a field belongs to: fields 1 and 2 are frame 1.
int32_t frameOfField(int32_t field);
// "Play from Current": the first frame played for a slider position (ties to even).
int32_t playStartFrame(int32_t sliderPosition, bool fieldMode);
// The slider position after frame f was played.
int32_t positionAfterPlayedFrame(int32_t frame, bool fieldMode);
// Milliseconds to wait before the next frame of a paced playback (may be 0 or less).
int32_t playbackWait(int32_t framesPlayed, int32_t millPerFrame, int32_t elapsedMs);
// A key (virtual-key number) held during playback that stops it.
bool stopsPlayback(int vk);

// "0007", "0123", "12345".
QString frameNumberText(int32_t position);

// Picture size of a recording: width and height exchanged when it was recorded turned.
struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PictureSize &) const = default;
};
PictureSize pictureSizeOf(int32_t width, int32_t height, bool rotated);

// The picture box for a picture: it fits (height at most maxHeight): the picture plus 4 pixels
// each way at scale 1; otherwise maxHeight high, scaled down. maxHeight 0: not yet known.
struct BoxLayout {
    int32_t width = 0;
    int32_t height = 0;
    double scale = 1.0;
    bool operator==(const BoxLayout &) const = default;
};
BoxLayout pictureBoxFor(const PictureSize &picture, int32_t maxHeight);
// The resize rule: scale = available height / picture height when that is smaller, else 1;
// the box is the picture times the scale, and as wide again times the X-stretch (0 counts as 1).
BoxLayout resizedBoxFor(const PictureSize &picture, int32_t availableHeight, double xStretch);
// The "X-Stretch" menu's items, top down: each caption with the factor it sets.
struct XStretchItem {
    QString caption;
    double factor;
};
const std::vector<XStretchItem> &xStretchItems();
// Picture-box point to recording pixel: X divided by scale and stretch, Y by scale (ties to even).
struct PixelPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PixelPoint &) const = default;
};
PixelPoint toRecordingPixel(double x, double y, double scale, double xStretch);
// The "NN%" written on the picture after a resize.
QString scaleText(double scale);

// Magnifier size in picture-box pixels.
struct MagnifierSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const MagnifierSize &) const = default;
};
MagnifierSize magnifierSize(int32_t boxWidth, int32_t boxHeight, bool marathonMode);

// "Refresh_picture" in magnifier mode: an unscaled strip of the field 0.2 of the box wide, as high
// as the magnifier (a height that does not follow the pointer).
struct StripSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const StripSize &) const = default;
};
StripSize refreshStripSize(int32_t boxWidth, int32_t boxHeight, bool marathonMode);

// "Check_Timing": playback stops when the elapsed-time text after a step does not compare greater,
// character by character, than the text before it.
bool timeTextNotIncreasing(const QString &before, const QString &after);

// The turning arm of "Draw_waiting_arm": from the point on the ellipse at the angle to the centre,
// the centre being half the box's size (whole-number halves).
struct ArmLine {
    QPoint from;
    QPoint to;
};
ArmLine waitingArm(QSize box, double angle);

// Label texts.
QString frameSizeText(const PictureSize &picture, bool rotated);       // "1080*440R"
QString fileSizeText(int32_t segments, int64_t bytes);                 // "1/1.2 MB"
QString startTimeText(int32_t startLocalMs);                           // " 10:05:03"
QString fieldLabelText(bool fieldMode);                                // "Video field" / "Video frame"
QString replayCaption(bool fileOpen, const QString &fileName, const QString &eventName);
// The print footer's version: "1.2.3.EXE cd: 2020-01-08 09:39" built (the program file's date),
// "1.2.3 IDE" in a development run.
QString buildVersionText(const QString &version, bool built, const QDateTime &programFileDate);

// The recording named on the command line: surrounding double quotes are removed only when
// both are there; blanks around are dropped. Empty when nothing is named.
QString commandLineRecording(const QString &argument);
// Why the named path cannot be opened as a recording (a folder, a pipe, a device); empty for a
// plain file and for a path that does not exist.
QString commandLineProblem(const QString &name);

// "Open Newest File": the .kx3 recordings of a folder larger than minBytes, newest first, each as
// its modification time "yyyy-mm-dd hh:nn:ss" followed by the file name. Empty for a missing
// folder or one without such recordings.
QStringList youngestRecordings(const QString &folder, int64_t minBytes = 1048576);
// The file names of the four entries: the first four, "" for the rest.
QStringList newestEntryFiles(const QStringList &youngest);
// The captions of the four entries: their file names; entry 0 is "[no files]" when the list is empty.
QStringList newestEntryCaptions(const QStringList &youngest);

} // namespace replay
