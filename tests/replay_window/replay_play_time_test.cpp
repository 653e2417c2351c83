// Play keeps real time: a 20-second clip of every kind of recording plays in 20 seconds (within
// 5 %), measured on a clock that moves only while the window waits between frames.
#include "replay_window_fixture.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "common/replay_globals.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "replay/frm_kanot_2.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "tests/videofile/legacy_fixtures.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/program_video_file.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace legacy_fixtures;

namespace {

// One kind of recording to play. The maker gets the scratch folder, the PAL frames one by one and
// the NTSC stream in one piece, and uses what its kind needs.
struct Clip {
    const char *name;
    const char *suffix;
    std::function<QByteArray(const QString &folder, const std::vector<QByteArray> &pal, const QByteArray &ntsc)> bytes;
};

// makeRecording answers with an empty text on success. On failure this returns no bytes, which the
// test catches before it opens anything.
QByteArray kx3Clip(const QString &folder, bool interlaced)
{
    kx3synth::Options o;
    o.width = 32;
    o.height = 16;
    o.bufferSize = 800;
    o.quality = 50;
    o.interlaced = interlaced;
    // 25 frames a second interlaced, 50 progressive: 20 seconds either way.
    o.fps = interlaced ? 25 : 50;
    o.stepMs = interlaced ? 40 : 20;
    // 500 frames of 40 ms or 1000 frames of 20 ms: 20000 ms in both cases.
    o.frames = 20 * o.fps;
    const QString path = QDir(folder).filePath(QStringLiteral("clip.kx3"));
    // Both kx3 kinds write to this same name, so the file of the earlier one is removed first.
    QFile::remove(path);
    return kx3synth::makeRecording(path, o).isEmpty() ? strivela::test::readAll(path) : QByteArray();
}

QByteArray join(const std::vector<QByteArray> &frames)
{
    QByteArray all;
    for (const QByteArray &f : frames)
        all += f;
    return all;
}

const Clip kClips[] = {
    {"kx3_interlaced", "kx3", [](const QString &d, const auto &, const auto &) { return kx3Clip(d, true); }},
    {"kx3_progressive", "kx3", [](const QString &d, const auto &, const auto &) { return kx3Clip(d, false); }},
    {"kx1", "kx1", [](const QString &, const auto &pal, const auto &) { return makeKxv1(pal, 1, int(pal.size())); }},
    {"kx2", "kx2", [](const QString &, const auto &pal, const auto &) { return makeKxv1(pal, 1, int(pal.size())); }},
    {"sdv", "sdv",
     [](const QString &, const auto &pal, const auto &) { return makeSdv(pal, 1, int(pal.size()), 0, false); }},
    {"dv_pal", "dv", [](const QString &, const auto &pal, const auto &) { return join(pal); }},
    {"dv_ntsc", "dv", [](const QString &, const auto &, const auto &ntsc) { return ntsc; }},
    {"avi", "avi", [](const QString &d, const auto &pal, const auto &) { return wrapInAvi(d, join(pal)); }},
};

} // namespace

// The parameter is an index into kClips.
class PlayTime : public ReplayWindowTest, public ::testing::WithParamInterface<int> {
protected:
    static void SetUpTestSuite()
    {
        // The base class comes first because the clips are made in the folder s_data points to.
        ReplayWindowTest::SetUpTestSuite();
        // 25 * 20 = 500 PAL frames of 144000 bytes; below, 30 * 20 = 600 NTSC frames. They are
        // made once and shared by the kinds.
        s_pal = splitFrames(makeDv(s_data->path(), 25, 500), 144000);
        s_ntsc = makeDv(s_data->path(), 30, 600);
    }
    static void TearDownTestSuite()
    {
        // Static members outlive the suite, and each of the two holds 72 million bytes.
        s_pal.clear();
        s_ntsc.clear();
        ReplayWindowTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        ReplayWindowTest::SetUp();
        platform::setClock(&m_clock);
        // Errors while playing are the sweep's concern; here they are only shown with a wrong time.
        error_handler::setReportSink([this](const QString &text, int number, const QString &location) {
            m_reports << QStringLiteral("%1 %2 at %3").arg(number).arg(text, location);
        });
    }
    void TearDown() override
    {
        // The sink and the clock refer to members of this fixture, so both are taken away before
        // it is destroyed.
        error_handler::setReportSink({});
        platform::setClock(nullptr);
        ReplayWindowTest::TearDown();
    }

    static inline std::vector<QByteArray> s_pal;
    static inline QByteArray s_ntsc;
    platform::ManualClock m_clock{7000000};
    QStringList m_reports;
};

TEST_P(PlayTime, TwentySecondClipPlaysInTwentySeconds)
{
    const Clip &clip = kClips[GetParam()];
    // The sizes are checked here, so a fixture that could not be made fails with its cause and not
    // as a wrong play time.
    ASSERT_EQ(s_pal.size(), 500u) << "ffmpeg could not make the DV fixture";
    ASSERT_EQ(s_ntsc.size(), 600 * 120000) << "ffmpeg could not make the DV fixture";
    const QByteArray bytes = clip.bytes(s_data->path(), s_pal, s_ntsc);
    ASSERT_FALSE(bytes.isEmpty());
    const QString path = s_data->file(QStringLiteral("play_%1.%2").arg(QLatin1String(clip.name), QLatin1String(clip.suffix)));
    ASSERT_TRUE(writeFile(path, bytes));
    Frm_kanot_2 &w = window();
    w.Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    const uint32_t start = m_clock.nowMs();
    // The click returns when playing has ended, so the two clock readings around it enclose the
    // whole run.
    w.Cmd_play().click();
    const int32_t played = platform::elapsedMs(start, m_clock.nowMs());
    // 1000 ms either way is the 5 % allowed. Reports collected on the way are printed with a wrong
    // time but do not fail the test themselves.
    EXPECT_NEAR(played, 20000, 1000) << "milliseconds on the clock while playing; reports: "
                                     << m_reports.join(QLatin1Char('|')).toStdString();
    w.Close_File();
    QFile::remove(path);
}

// The range excludes its end, so it covers exactly the rows of kClips and a new row is picked up.
// Row names become test names, which allow letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PlayTime, ::testing::Range(0, int(std::size(kClips))),
                         [](const auto &info) { return std::string(kClips[info.param].name); });
