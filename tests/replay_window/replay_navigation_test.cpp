/*
 * Checks the small functions that do the arithmetic and wording behind the replay window,
 * comparing their results with literal numbers and texts. Slider positions become frames and
 * waits, picture sizes become box sizes, and values become label texts. The last three tests deal
 * with a recording named on the command line and with the list of recent recordings. Where real
 * files are needed, the test makes them in a temporary folder of its own, so no test depends on
 * another or on their order.
 */
#include "replay/replay_navigation.h"

#include "tests/support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace replay;

TEST(ReplayNavigation, SliderRangeFollowsFrameRateAndCounts)
{
    // The field "previous" is the maximum the slider had before; it comes back as the result when
    // there is too little to build a range from.
    struct Case {
        int32_t fps, fields, frames, previous;
        bool fieldMode;
        int32_t maximum;
    };
    // The previous maximum differs from the counts wherever it must be ignored: 7 frames with 99
    // before must give 7, so a stale value would show.
    const Case cases[] = {
        {25, 10, 5, 1, true, 10},           // interlaced: two fields per frame
        {40, 10, 5, 1, true, 10},           // 40 frames per second is still field mode
        {41, 5, 5, 1, false, 5},            // above 40: frames
        {50, 7, 7, 99, false, 7},
        {25, 1, 1, 33, true, 33},           // a single field keeps the old maximum
        {25, 40000, 20000, 1, true, 40000}, // more than 16383 interlaced frames
        {0, 0, 0, 1, true, 1},
    };
    for (const Case &c : cases) {
        const SliderRange r = sliderRangeFor(c.fps, c.fields, c.frames, c.previous);
        EXPECT_EQ(r.fieldMode, c.fieldMode) << c.fps;
        EXPECT_EQ(r.maximum, c.maximum) << c.fps << " " << c.frames;
        EXPECT_EQ(r.minimum, 1);
    }
}

TEST(ReplayNavigation, FieldsFramesAndPlaybackPositions)
{
    // Two fields make a frame, so fields 1 and 2 both give frame 1 and field 7 gives (7 + 1) / 2 =
    // 4.
    EXPECT_EQ(frameOfField(1), 1);
    EXPECT_EQ(frameOfField(2), 1);
    EXPECT_EQ(frameOfField(7), 4);
    EXPECT_EQ(frameOfField(65534), 32767);
    // "Play from Current": ties go to the even frame.
    EXPECT_EQ(playStartFrame(5, true), 2);
    // 7 / 2 = 3.5 rounds up to 4, while 5 / 2 = 2.5 above went down to 2. Without field mode the
    // position already is the frame.
    EXPECT_EQ(playStartFrame(7, true), 4);
    EXPECT_EQ(playStartFrame(5, false), 5);
    // In field mode the slider ends on the second field of the played frame: 2 * 100 = 200.
    EXPECT_EQ(positionAfterPlayedFrame(100, true), 200);
    EXPECT_EQ(positionAfterPlayedFrame(100, false), 100);
    // Pace kept against the run's start: a late frame shortens the next wait.
    EXPECT_EQ(playbackWait(1, 40, 10), 30);
    // Frame 3 is due at 3 * 40 = 120 ms; at 130 ms the result is -10, so lateness comes back as a
    // negative wait and is not cut to 0.
    EXPECT_EQ(playbackWait(3, 40, 130), -10);
    EXPECT_EQ(frameNumberText(7), QStringLiteral("0007"));
    EXPECT_EQ(frameNumberText(123), QStringLiteral("0123"));
    // Four digits is a minimum width: longer numbers are not shortened.
    EXPECT_EQ(frameNumberText(12345), QStringLiteral("12345"));
}

TEST(ReplayNavigation, KeysThatStopPlayback)
{
    // The two sets interleave: 39 and 65 stop playback but 44 between them does not, so a plain
    // range comparison would not do.
    for (int vk : {1, 2, 27, 65, 32, 39})
        EXPECT_TRUE(stopsPlayback(vk)) << vk;
    for (int vk : {0, 115, 44, 116, 17, 102})
        EXPECT_FALSE(stopsPlayback(vk)) << vk;
}

TEST(ReplayNavigation, PictureBoxSizes)
{
    EXPECT_EQ(pictureSizeOf(440, 1080, true), (PictureSize{1080, 440}));
    EXPECT_EQ(pictureSizeOf(440, 1080, false), (PictureSize{440, 1080}));

    // 1080 is higher than the limit of 1000, so both sides shrink by 1000 / 1080: 440 becomes
    // 407.4, cut to 407. A picture that fits gets 4 pixels added to each side instead, and a limit
    // of 0 means no limit.
    const BoxLayout shrunk = pictureBoxFor(PictureSize{440, 1080}, 1000);
    EXPECT_EQ(shrunk.height, 1000);
    EXPECT_DOUBLE_EQ(shrunk.scale, 1000.0 / 1080.0);
    EXPECT_EQ(shrunk.width, 407);
    EXPECT_EQ(pictureBoxFor(PictureSize{1280, 720}, 1000), (BoxLayout{1284, 724, 1.0}));
    EXPECT_EQ(pictureBoxFor(PictureSize{1280, 720}, 0), (BoxLayout{1284, 724, 1.0}));

    // The last argument stretches the width alone: factor 2 makes 400 into 800 and leaves 300. A
    // factor of 0 counts as 1, so the box cannot collapse.
    EXPECT_EQ(resizedBoxFor(PictureSize{400, 300}, 600, 1.0), (BoxLayout{400, 300, 1.0}));
    EXPECT_EQ(resizedBoxFor(PictureSize{400, 300}, 600, 2.0), (BoxLayout{800, 300, 1.0}));
    EXPECT_EQ(resizedBoxFor(PictureSize{400, 300}, 600, 0.0), (BoxLayout{400, 300, 1.0}));
    // Shrinking and stretching combine: 500 / 1000 gives scale 0.5, and the width is 400 * 0.5 *
    // 1.5 = 300.
    const BoxLayout down = resizedBoxFor(PictureSize{400, 1000}, 500, 1.5);
    EXPECT_DOUBLE_EQ(down.scale, 0.5);
    EXPECT_EQ(down.height, 500);
    EXPECT_EQ(down.width, 300);

    // Each item's caption says its factor: 1 divided by the factor.
    ASSERT_EQ(xStretchItems().size(), 3u);
    for (const XStretchItem &item : xStretchItems())
        EXPECT_EQ(item.caption, QStringLiteral("1/") + QString::number(item.factor)) << item.caption.toStdString();
    EXPECT_DOUBLE_EQ(xStretchItems()[1].factor, 1.5);

    // The way back from box to recording divides x by scale and stretch, 200 / 0.5 / 2 = 200, and
    // y by the scale alone, 100 / 0.5 = 200.
    EXPECT_EQ(toRecordingPixel(200, 100, 0.5, 2.0), (PixelPoint{200, 200}));
    EXPECT_EQ(toRecordingPixel(5, 5, 1.0, 2.0), (PixelPoint{2, 5})); // 2.5 rounds to even
    // The fraction of a percent is dropped: 67.5 is shown as 67.
    EXPECT_EQ(scaleText(0.675), QStringLiteral("67%"));
    EXPECT_EQ(scaleText(1.0), QStringLiteral("100%"));
}

TEST(ReplayNavigation, MagnifierSize)
{
    EXPECT_EQ(magnifierSize(1000, 700, false), (MagnifierSize{500, 350}));
    // 501 / 2 is cut to 250, and the height follows that width (0.7 * 250 = 175) rather than being
    // half of 700.
    EXPECT_EQ(magnifierSize(501, 700, false), (MagnifierSize{250, 175}));
    EXPECT_EQ(magnifierSize(800, 600, true), (MagnifierSize{450, 300}));
}

TEST(ReplayNavigation, LabelTexts)
{
    EXPECT_EQ(frameSizeText(PictureSize{1080, 440}, true), QStringLiteral("1080*440R"));
    EXPECT_EQ(frameSizeText(PictureSize{320, 880}, false), QStringLiteral("320*880"));
    // A megabyte is 1048576 bytes here: 20971520 / 1048576 = 20.0.
    EXPECT_EQ(fileSizeText(3, 20971520), QStringLiteral("3/20.0 MB"));
    EXPECT_EQ(fileSizeText(1, 1153434), QStringLiteral("1/1.1 MB"));
    EXPECT_EQ(startTimeText(36303250), QStringLiteral(" 10:05:03"));
    // The text is nine characters long, so a one-digit hour leaves room for the comma that a
    // two-digit hour pushes out.
    EXPECT_EQ(startTimeText(32703250), QStringLiteral(" 9:05:03,"));
    EXPECT_EQ(startTimeText(6526120), QStringLiteral(" 1:48:46,"));
    EXPECT_EQ(fieldLabelText(true), QStringLiteral("Video field"));
    EXPECT_EQ(fieldLabelText(false), QStringLiteral("Video frame"));
    // "N/A" as the event gives the general title. With a recording open, its name without the
    // folder wins over the event.
    EXPECT_EQ(replayCaption(false, {}, QStringLiteral("N/A")), QStringLiteral("Strivela Video Replay Regatta timing"));
    EXPECT_EQ(replayCaption(false, {}, QStringLiteral("NOEVENT")), QStringLiteral("Strivela Video Replay NOEVENT"));
    EXPECT_EQ(replayCaption(true, QStringLiteral("/data/heats/Cup Heat 7.kx3"), QStringLiteral("NOEVENT")),
              QStringLiteral("Strivela Video Replay Cup Heat 7.kx3"));
}

TEST(ReplayNavigation, CommandLineRecordingLosesQuotesOnlyWhenPresent)
{
    // Blanks around a quoted name go too. A single quote character is both first and last, so
    // comparing the two ends is not enough to recognise a pair.
    const std::pair<const char *, const char *> cases[] = {
        {"\"/tmp/a b/Heat 1.kx3\"", "/tmp/a b/Heat 1.kx3"},
        {"/tmp/Heat1.kx3", "/tmp/Heat1.kx3"}, // unquoted: every character kept
        {"  \"/tmp/x.kx3\"  ", "/tmp/x.kx3"},
        {"\"/tmp/open.kx3", "\"/tmp/open.kx3"}, // one quote only: not removed
        {"\"", "\""},
        {"\"\"", ""},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(commandLineRecording(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ReplayNavigation, CommandLineFolderOrPipeIsNamedAsSuch)
{
    QTemporaryDir dir;
    // The folder and the pipe carry the recording suffix, so the name alone cannot tell them from
    // a recording.
    const QString folder = dir.filePath(QStringLiteral("Heat1.kx3"));
    const QString pipe = dir.filePath(QStringLiteral("pipe.kx3"));
    const QString plain = dir.filePath(QStringLiteral("plain.kx3"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Opening a pipe for reading can block until a writer comes, so its kind has to be found
    // without opening it.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A missing file and an empty name give no problem text here.
    const std::pair<QString, QString> cases[] = {
        {folder, QStringLiteral("This is a folder, not a recording: ") + folder},
        {pipe, QStringLiteral("This is not a recording file (a pipe or a device): ") + pipe},
        {plain, QString()},
        {dir.filePath(QStringLiteral("missing.kx3")), QString()},
        {QString(), QString()},
    };
    for (const auto &[name, problem] : cases)
        EXPECT_EQ(commandLineProblem(name), problem) << name.toStdString();
}

namespace {
// An ASSERT that fails in this helper leaves the helper, not the test that called it.
void makeFile(const QString &path, qint64 size, const QDateTime &modified)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
    // The time is set last because changing the size would stamp the file with the present time.
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}
} // namespace

TEST(ReplayNavigation, NewestRecordingsAreKx3NewestFirst)
{
    strivela::test::TempDataDir dir;
    const QDateTime base(QDate(2024, 5, 1), QTime(10, 0, 0));
    makeFile(dir.file(QStringLiteral("old.kx3")), 2000000, base);
    makeFile(dir.file(QStringLiteral("new.kx3")), 2000000, base.addSecs(3600));
    makeFile(dir.file(QStringLiteral("mid.KX3")), 2000000, base.addSecs(60));
    // This file and the next are newer than the three expected ones, so either would head the list
    // if its filter failed.
    makeFile(dir.file(QStringLiteral("older.kx2")), 2000000, base.addSecs(7200)); // not this product's
    makeFile(dir.file(QStringLiteral("empty.kx3")), 1048576, base.addSecs(9000)); // not larger than 1 MB

    const QStringList list = youngestRecordings(dir.path());
    ASSERT_EQ(list.size(), 3);
    // Each entry is the time followed directly by the name, without a separator.
    EXPECT_EQ(list[0], QStringLiteral("2024-05-01 11:00:00new.kx3"));
    EXPECT_EQ(list[1], QStringLiteral("2024-05-01 10:01:00mid.KX3"));
    EXPECT_EQ(list[2], QStringLiteral("2024-05-01 10:00:00old.kx3"));

    const QStringList captions = newestEntryCaptions(list);
    // There are four captions whatever the number of files; unused places are empty, and an empty
    // list puts its notice in the first.
    EXPECT_EQ(captions, (QStringList{"new.kx3", "mid.KX3", "old.kx3", ""}));
    EXPECT_EQ(newestEntryCaptions(youngestRecordings(dir.file(QStringLiteral("missing")))),
              (QStringList{"[no files]", "", "", ""}));
    // An empty folder name must not be taken for the current folder.
    EXPECT_TRUE(youngestRecordings(QString()).isEmpty());
}
