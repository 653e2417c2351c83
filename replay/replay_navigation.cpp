/*
 * Turns plain numbers and strings into what the replay window shows: slider ranges and positions,
 * box and magnifier sizes, label texts and the list of newest recordings. The functions keep no
 * state between calls apart from one constant table, so the caller passes in what is needed, such
 * as the slider's earlier maximum. Slider positions and frames convert through the field rules,
 * and a box's scale and stretch lead back to recording pixels. The list functions share a format:
 * youngestRecordings writes a 19-character time before the file name, and newestEntryFiles cuts it
 * off again.
 */
#include "replay/replay_navigation.h"

#include "common/conversions.h"
#include "common/time_text.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace replay {

SliderRange sliderRangeFor(int32_t measuredFps, int32_t numFields, int32_t numFrames, int32_t previousMaximum)
{
    SliderRange range;
    range.fieldMode = measuredFps <= 40;
    range.maximum = previousMaximum;
    if (range.fieldMode) {
        // numFields is just tested; the maximum is counted from numFrames. 500 frames at 25 per
        // second give 1 to 1000, at 50 per second 1 to 500.
        if (numFields > range.minimum)
            range.maximum = 2 * numFrames;
    } else {
        range.maximum = numFrames;
    }
    // An empty recording in frame mode would give 0, so the range is lifted to the single position
    // 1.
    if (range.maximum < range.minimum)
        range.maximum = range.minimum;
    return range;
}

// Field 3 gives 1.5 + 0.5, so frame 2; field 4 gives 2.5, floored to 2 as well.
int32_t frameOfField(int32_t field) { return int32_t(std::floor(double(field) / 2.0 + 0.5)); }

// The tie rule differs from frameOfField: position 5 gives 2.5 and starts at frame 2, while
// frameOfField(5) is 3.
int32_t playStartFrame(int32_t sliderPosition, bool fieldMode)
{
    return fieldMode ? roundHalfEven(double(sliderPosition) / 2.0) : sliderPosition;
}

// Lands on the frame's second field: frame 7 gives position 14, which frameOfField turns back into
// 7.
int32_t positionAfterPlayedFrame(int32_t frame, bool fieldMode) { return fieldMode ? 2 * frame : frame; }

int32_t playbackWait(int32_t framesPlayed, int32_t millPerFrame, int32_t elapsedMs)
{
    // Measured against the whole run, so one slow frame is caught up later: 10 frames of 40 ms
    // after 430 ms give -30. The product is formed in 64 bits so that it cannot overflow.
    return int32_t(int64_t(framesPlayed) * millPerFrame - elapsedMs);
}

bool stopsPlayback(int vk)
{
    // F4, Print Screen, F5, Ctrl and keypad 6 may be held while playing.
    return vk > 0 && vk != 115 && vk != 44 && vk != 116 && vk != 17 && vk != 102;
}

QString frameNumberText(int32_t position) { return QStringLiteral("%1").arg(position, 4, 10, QLatin1Char('0')); }

PictureSize pictureSizeOf(int32_t width, int32_t height, bool rotated)
{
    return rotated ? PictureSize{height, width} : PictureSize{width, height};
}

BoxLayout pictureBoxFor(const PictureSize &picture, int32_t maxHeight)
{
    BoxLayout box;
    if (maxHeight > 0 && picture.height > maxHeight) {
        box.height = maxHeight;
        box.scale = double(maxHeight) / double(picture.height);
        // The same scale keeps the proportions: 1200 by 1000 with maxHeight 500 becomes 600 by
        // 500.
        box.width = roundHalfEven(picture.width * box.scale);
    } else {
        box.width = picture.width + 4;
        box.height = picture.height + 4;
        box.scale = 1.0;
    }
    return box;
}

BoxLayout resizedBoxFor(const PictureSize &picture, int32_t availableHeight, double xStretch)
{
    BoxLayout box;
    if (xStretch == 0)
        xStretch = 1;
    // For 800 by 600 with 300 available and a stretch of 1.5, the scale is 0.5 and the box 600 by
    // 300. Testing the height first keeps an empty picture from dividing by zero.
    box.scale = (picture.height > 0 && availableHeight < picture.height) ? double(availableHeight) / picture.height : 1.0;
    box.height = roundHalfEven(picture.height * box.scale);
    box.width = roundHalfEven(picture.width * box.scale * xStretch);
    return box;
}

const std::vector<XStretchItem> &xStretchItems()
{
    static const std::vector<XStretchItem> items{
        {QStringLiteral("1/1"), 1.0}, {QStringLiteral("1/1.5"), 1.5}, {QStringLiteral("1/2"), 2.0}};
    return items;
}

PixelPoint toRecordingPixel(double x, double y, double scale, double xStretch)
{
    if (scale <= 0)
        scale = 1;
    if (xStretch == 0)
        xStretch = 1;
    // Undoes resizedBoxFor: at scale 0.5 and stretch 1.5, box point 300, 100 is pixel 400, 200.
    // The result is not limited to the picture.
    return PixelPoint{roundHalfEven(x / scale / xStretch), roundHalfEven(y / scale)};
}

// The small addend makes up for binary fractions: 0.29 * 100 comes out just below 29 and would be
// floored to 28.
QString scaleText(double scale) { return QString::number(int(std::floor(scale * 100.0 + 1e-9))) + QLatin1Char('%'); }

// One side is half the box and the other follows from it: in marathon mode a box 600 high gives
// 450 by 300, otherwise a box 800 wide gives 400 by 280.
MagnifierSize magnifierSize(int32_t boxWidth, int32_t boxHeight, bool marathonMode)
{
    if (marathonMode) {
        const int32_t h = roundHalfEven(boxHeight / 2.0);
        return MagnifierSize{roundHalfEven(1.5 * h), h};
    }
    const int32_t w = roundHalfEven(boxWidth / 2.0);
    return MagnifierSize{w, roundHalfEven(0.7 * w)};
}

StripSize refreshStripSize(int32_t boxWidth, int32_t boxHeight, bool marathonMode)
{
    return StripSize{roundHalfEven(0.2 * boxWidth), magnifierSize(boxWidth, boxHeight, marathonMode).height};
}

bool timeTextNotIncreasing(const QString &before, const QString &after)
{
    // Both texts need the same width and layout, since "9" compares greater than "10".
    return QString::compare(before, after, Qt::CaseSensitive) >= 0;
}

ArmLine waitingArm(QSize box, double angle)
{
    const int32_t cx = roundHalfEven(double(box.width())) / 2;
    const int32_t cy = roundHalfEven(double(box.height())) / 2;
    // Y grows downwards, so a rising angle turns the arm clockwise; angle 0 points to the right
    // edge.
    const QPoint from(roundHalfEven(cx + cx * std::cos(angle)), roundHalfEven(cy + cy * std::sin(angle)));
    return ArmLine{from, QPoint(cx, cy)};
}

QString frameSizeText(const PictureSize &picture, bool rotated)
{
    return QString::number(picture.width) + QLatin1Char('*') + QString::number(picture.height) +
           (rotated ? QStringLiteral("R") : QString());
}

QString fileSizeText(int32_t segments, int64_t bytes)
{
    // Rounded to tenths before formatting, ties to even: 1310720 bytes are 12.5 tenths and show as
    // 1.2.
    const double tenths = double(roundHalfEven(double(bytes) / 1048576.0 * 10.0));
    return QString::number(segments) + QLatin1Char('/') + QLocale().toString(tenths / 10.0, 'f', 1) +
           QStringLiteral(" MB");
}

QString startTimeText(int32_t startLocalMs)
{
    // The first nine characters: before ten o'clock they end in the comma of the hundredths.
    return Display_Mill_Time(startLocalMs, false).left(9);
}

QString buildVersionText(const QString &version, bool built, const QDateTime &programFileDate)
{
    if (!built)
        return version + QStringLiteral(" IDE");
    return version + QStringLiteral(".EXE cd: ") + programFileDate.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QString fieldLabelText(bool fieldMode)
{
    return fieldMode ? QStringLiteral("Video field") : QStringLiteral("Video frame");
}

QString replayCaption(bool fileOpen, const QString &fileName, const QString &eventName)
{
    QString tail;
    if (fileOpen)
        tail = QFileInfo(fileName).fileName();
    else if (eventName == QLatin1String("N/A"))
        tail = QStringLiteral("Regatta timing");
    else
        tail = eventName;
    return QStringLiteral("Strivela Video Replay ") + tail;
}

QString commandLineRecording(const QString &argument)
{
    QString name = argument.trimmed();
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2).trimmed();
    return name;
}

QString commandLineProblem(const QString &name)
{
    const QFileInfo info(name);
    if (name.isEmpty() || !info.exists())
        return {};
    if (info.isDir())
        return QStringLiteral("This is a folder, not a recording: ") + name;
    if (!info.isFile())
        return QStringLiteral("This is not a recording file (a pipe or a device): ") + name;
    return {};
}

QStringList youngestRecordings(const QString &folder, int64_t minBytes)
{
    QStringList list;
    if (folder.isEmpty())
        return list;
    const QDir dir(folder);
    if (!dir.exists())
        return list;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo &info : files) {
        if (info.suffix().compare(QLatin1String("kx3"), Qt::CaseInsensitive) != 0 || info.size() <= minBytes)
            continue;
        list << info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + info.fileName();
    }
    // The fixed-width time makes text order equal time order; recordings of the same second are
    // ordered by name, descending.
    std::sort(list.begin(), list.end(), std::greater<QString>());
    return list;
}

QStringList newestEntryFiles(const QStringList &youngest)
{
    QStringList files{QString(), QString(), QString(), QString()};
    for (int k = 0; k < std::min<qsizetype>(youngest.size(), 4); ++k)
        files[k] = youngest[k].mid(19);
    return files;
}

QStringList newestEntryCaptions(const QStringList &youngest)
{
    QStringList captions = newestEntryFiles(youngest);
    // The matching file name stays empty, so a click on this entry opens nothing.
    if (youngest.isEmpty())
        captions[0] = QStringLiteral("[no files]");
    return captions;
}

} // namespace replay
