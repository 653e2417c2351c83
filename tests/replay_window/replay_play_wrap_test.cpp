// Play keeps real time also when the capture clock changes sign or wraps while a clip plays.
#include "replay_window_fixture.h"

#include "platform/clock.h"

#include <QPushButton>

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
