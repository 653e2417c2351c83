#include "platform/capture_synthetic.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class CopySink : public CaptureFrameSink {
public:
    void onRgbFrame(const CaptureFrame& f) override
    {
        frames.push_back(QByteArray(reinterpret_cast<const char*>(f.pixels), int(f.byteSize)));
        widths.push_back(f.width);
        strides.push_back(f.stride);
    }
    std::vector<QByteArray> frames;
    std::vector<int> widths, strides;
};

uint32_t pixel(const QByteArray& frame, int x, int y)
{
    const auto* p = reinterpret_cast<const uint8_t*>(frame.constData()) + size_t(y) * 1920 * 3 + size_t(x) * 3;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

} // namespace

TEST(SyntheticCamera, SteppedFramesAreWholeAndTheSameInEveryRun)
{
    QByteArray first[2];
    for (QByteArray& result : first) {
        SyntheticCamera cam;
        cam.setManualStepping(true);
        CopySink sink;
        cam.setSink(&sink);
        ASSERT_TRUE(cam.run());
        EXPECT_EQ(cam.step(3), 3);
        ASSERT_EQ(sink.frames.size(), 3u);
        EXPECT_EQ(sink.frames[0].size(), 6220800);
        EXPECT_EQ(sink.widths[0], 1920);
        EXPECT_EQ(sink.strides[0], 5760);
        EXPECT_NE(sink.frames[0], sink.frames[1]); // the scene moves and the counter counts
        result = QCryptographicHash::hash(sink.frames[2], QCryptographicHash::Sha1);
    }
    EXPECT_EQ(first[0], first[1]);
}

TEST(SyntheticCamera, FrameCounterAndBoatsChangeBetweenFrames)
{
    // The counter's last digit sits at the top centre; its middle segment is lit for 2
    // and dark for 1 (seven segments: "1" has no middle bar).
    std::vector<uint8_t> a(6220800), b(6220800);
    SyntheticCamera::renderFrame(1, SyntheticCamera::Rate::Progressive50, 50, a.data(), 5760);
    SyntheticCamera::renderFrame(2, SyntheticCamera::Rate::Progressive50, 50, b.data(), 5760);
    const QByteArray fa(reinterpret_cast<char*>(a.data()), int(a.size()));
    const QByteArray fb(reinterpret_cast<char*>(b.data()), int(b.size()));
    const int lastDigitX = SyntheticCamera::kGoalLineX - 150 + 5 * (36 + 12);
    const int middleY = 24 + 32;
    EXPECT_EQ(pixel(fa, lastDigitX + 18, middleY), 0u);         // "1": middle dark
    EXPECT_EQ(pixel(fb, lastDigitX + 18, middleY), 0xFFFFFFu);  // "2": middle lit
    // Boats move left to right, every lane at its own speed, and cross the goal line.
    for (int lane = 0; lane < SyntheticCamera::kLanes; ++lane) {
        const double x1 = SyntheticCamera::bowX(lane, 1, 50, false);
        const double x2 = SyntheticCamera::bowX(lane, 51, 50, false);
        EXPECT_GT(x2, x1);
        EXPECT_LT(SyntheticCamera::bowX(lane, 1, 50, false), SyntheticCamera::kGoalLineX);
        EXPECT_GT(SyntheticCamera::bowX(lane, 250, 50, false), SyntheticCamera::kGoalLineX);
    }
    // An interlaced frame's second field is 20 ms later.
    EXPECT_NEAR(SyntheticCamera::bowX(0, 1, 25, true) - SyntheticCamera::bowX(0, 1, 25, false),
                SyntheticCamera::bowX(0, 2, 50, false) - SyntheticCamera::bowX(0, 1, 50, false), 1e-9);
}

TEST(SyntheticCamera, RunsOnItsOwnAtTheChosenRate)
{
    SyntheticCamera cam;
    cam.setManualStepping(false);
    cam.setRate(SyntheticCamera::Rate::Progressive50);
    CopySink sink;
    cam.setSink(&sink);
    ASSERT_TRUE(cam.run());
    EXPECT_FALSE(cam.setFormat(0)); // not while running
    QElapsedTimer t;
    t.start();
    // Frames come without stepping; a loaded machine only makes them late, so wait for a few.
    while (sink.frames.size() < 10 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    cam.stop();
    const qint64 ms = t.elapsed();
    const double expected = double(ms) * 50.0 / 1000.0;
    // Paced by the clock: never more than due, and nothing lost.
    EXPECT_GE(sink.frames.size(), 10u);
    EXPECT_LE(double(sink.frames.size()), expected + 2);
    EXPECT_EQ(cam.droppedFrames(), 0u);
    EXPECT_EQ(cam.deliveredFrames(), cam.framesProduced());
}

TEST(SyntheticCamera, RateLimitLowersTheProducedRate)
{
    SyntheticCamera cam;
    cam.setRate(SyntheticCamera::Rate::Progressive60);
    EXPECT_EQ(cam.producedFps(), 60.0);
    cam.setFpsLimit(25);
    EXPECT_EQ(cam.producedFps(), 25.0);
    cam.setRate(SyntheticCamera::Rate::Interlaced25);
    cam.setFpsLimit(50);
    EXPECT_EQ(cam.producedFps(), 25.0);
}
