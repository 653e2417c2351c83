// Play keeps real time also when the capture clock changes sign or wraps while a clip plays, and
// ends quietly when the recording is closed under it.
#include "replay_window_fixture.h"

#include "common/error_handler.h"
#include "platform/clock.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

namespace {

class PlayAcrossTheClockWrap : public ReplayWindowTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override
    {
        ReplayWindowTest::SetUp();
        platform::setClock(&m_clock);
    }
    void TearDown() override
    {
        platform::setClock(nullptr);
        ReplayWindowTest::TearDown();
    }
    platform::ManualClock m_clock{0};
};

} // namespace

TEST_P(PlayAcrossTheClockWrap, FourSecondClipPlaysInFourSeconds)
{
    kx3synth::Options o;
    o.width = 32;
    o.height = 16;
    o.bufferSize = 800;
    o.quality = 50;
    o.frames = 100; // 25 frames a second
    const QString path = record(QStringLiteral("wrap.kx3"), o);
    Frm_kanot_2 &w = window();
    w.Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // The clip starts two seconds before the clock's turn.
    m_clock.set(GetParam() - 2000u);
    const uint32_t start = m_clock.nowMs();
    w.Cmd_play().click();
    EXPECT_NEAR(platform::elapsedMs(start, m_clock.nowMs()), 4000, 200);
    w.Close_File();
}

// The sign change of the 32-bit reading and its wrap to 0.
INSTANTIATE_TEST_SUITE_P(Turns, PlayAcrossTheClockWrap, ::testing::Values(0x80000000u, 0u));

TEST_F(ReplayWindowTest, ClosingTheRecordingWhilePlayingEndsThePlayQuietly)
{
    platform::ManualClock clock{0};
    platform::setClock(&clock);
    QStringList reports;
    error_handler::setReportSink([&](const QString &text, int number, const QString &location) {
        reports << QStringLiteral("%1 %2 at %3").arg(number).arg(text, location);
    });
    kx3synth::Options o;
    o.width = 32;
    o.height = 16;
    o.bufferSize = 800;
    o.quality = 50;
    o.frames = 100;
    Frm_kanot_2 &w = window();
    w.Handle_Open_File(record(QStringLiteral("closed_while_playing.kx3"), o));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // The operator's "Close File" arrives while the first frames play.
    QTimer::singleShot(0, &w, [&w] { w.findChild<QAction *>(QStringLiteral("item_close"))->trigger(); });
    w.Cmd_play().click();
    error_handler::setReportSink({});
    platform::setClock(nullptr);
    EXPECT_FALSE(obj_KX3_Player().File_open());
    EXPECT_TRUE(reports.isEmpty()) << reports.size() << " reports, first: " << reports.value(0).toStdString();
    EXPECT_TRUE(w.Cmd_play().isEnabled());
}
