// The device-independent parts of the V4L2 source: format list and choice, the check of
// the device's answer, frame conversion and rate thinning, fed with made-up inputs.
#include "platform/capture_v4l2.h"
#include "platform/jpeg_lib.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using namespace platform;

namespace {

CaptureFormat fmt(const char* pixel, double fps)
{
    CaptureFormat f;
    f.width = 1920;
    f.height = 1080;
    f.fps = fps;
    f.pixelFormat = QString::fromLatin1(pixel);
    return f;
}

} // namespace

TEST(V4l2Formats, OnlyNativeFormatsAt1080OneEntryPerRate)
{
    const std::vector<V4l2FormatOffer> offers = {
        {V4L2_PIX_FMT_YUYV, false, true, {5.0}},
        {V4L2_PIX_FMT_MJPEG, false, true, {60.0, 50.0, 30.0}},
        {V4L2_PIX_FMT_BGR24, true, true, {60.0}},   // made up by libv4l2: left out
        {V4L2_PIX_FMT_NV12, false, false, {60.0}},  // no 1920x1080
        {V4L2_PIX_FMT_UYVY, false, true, {}},       // lists no rate: 25
        {V4L2_PIX_FMT_YUYV, false, true, {0.0}},    // a broken rate is skipped
    };
    QStringList texts;
    for (const CaptureFormat& f : v4l2FormatsFor1080(offers))
        texts << f.pixelFormat + QLatin1Char(' ') + f.text() + QLatin1Char(' ') + QString::number(f.minInterval100ns);
    EXPECT_EQ(texts, (QStringList{"YUYV 1920*1080/5 2000000", "MJPG 1920*1080/60 166667", "MJPG 1920*1080/50 200000",
                                  "MJPG 1920*1080/30 333333", "UYVY 1920*1080/25 400000"}));
    EXPECT_TRUE(v4l2FormatsFor1080({}).isEmpty());
}

TEST(V4l2Formats, DefaultIsTheFastestUsableUncompressedFirst)
{
    struct Case {
        QList<CaptureFormat> formats;
        int expected;
    };
    const Case cases[] = {
        {{fmt("YUYV", 5), fmt("MJPG", 30), fmt("MJPG", 60)}, 2},  // 1080p at speed only as MJPEG
        {{fmt("MJPG", 50), fmt("YUYV", 50), fmt("YUYV", 25)}, 1}, // uncompressed at equal rate
        {{fmt("MJPG", 60), fmt("YUYV", 30)}, 1},                  // uncompressed when it reaches 24
        {{fmt("YUYV", 5), fmt("YUYV", 10)}, 1},                   // none reaches 24: the fastest
        {{fmt("MJPG", 10), fmt("YUYV", 10)}, 1},
        {{fmt("YUYV", 23.976), fmt("MJPG", 5)}, 0},
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(v4l2DefaultFormat(c.formats), c.expected) << c.formats.size();
}

TEST(V4l2Formats, DeviceAnswerIsChecked)
{
    EXPECT_EQ(v4l2FormatRefusal(1920, 1080, V4L2_PIX_FMT_BGR24, false), QString());
    EXPECT_EQ(v4l2FormatRefusal(1920, 1080, V4L2_PIX_FMT_MJPEG, true), QString());
    EXPECT_EQ(v4l2FormatRefusal(1920, 1080, V4L2_PIX_FMT_JPEG, true), QString());
    // libv4l2 could not convert: the frames would be YUYV, two bytes a pixel.
    EXPECT_EQ(v4l2FormatRefusal(1920, 1080, V4L2_PIX_FMT_YUYV, false),
              QStringLiteral("The device gives pixel format YUYV instead of BGR3"));
    EXPECT_FALSE(v4l2FormatRefusal(1920, 1080, V4L2_PIX_FMT_BGR24, true).isEmpty());
    EXPECT_EQ(v4l2FormatRefusal(1280, 720, V4L2_PIX_FMT_BGR24, false),
              QStringLiteral("The device gives 1280x720 instead of 1920x1080"));
}

TEST(V4l2Frames, UncompressedRowsAreCopiedWithoutTheDevicePadding)
{
    constexpr int w = 4, h = 3, devicePitch = 16, ourStride = 12;
    std::vector<uint8_t> raw(devicePitch * h);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint8_t(i);
    std::vector<uint8_t> out(ourStride * h, 0xEE);
    ASSERT_TRUE(v4l2FrameToBgr(raw.data(), raw.size(), false, devicePitch, w, h, out.data(), ourStride));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x)
            ASSERT_EQ(out[y * ourStride + x], raw[y * devicePitch + x]) << x << "," << y;
    // The last row may come without its padding; one byte less is not a whole frame.
    const size_t whole = devicePitch * (h - 1) + w * 3;
    EXPECT_TRUE(v4l2FrameToBgr(raw.data(), whole, false, devicePitch, w, h, out.data(), ourStride));
    EXPECT_FALSE(v4l2FrameToBgr(raw.data(), whole - 1, false, devicePitch, w, h, out.data(), ourStride));
    // Rows narrower than the picture, or a target too narrow, are refused.
    EXPECT_FALSE(v4l2FrameToBgr(raw.data(), raw.size(), false, 8, w, h, out.data(), ourStride));
    EXPECT_FALSE(v4l2FrameToBgr(raw.data(), raw.size(), false, devicePitch, w, h, out.data(), 8));
    EXPECT_FALSE(v4l2FrameToBgr(nullptr, raw.size(), false, devicePitch, w, h, out.data(), ourStride));
}

TEST(V4l2Frames, MjpegIsDecodedOnlyWhenItIsOneWholePictureOfTheSize)
{
    constexpr int w = 32, h = 16, stride = w * 3;
    std::vector<uint8_t> picture(stride * h);
    for (int y = 0; y < h; ++y) // top half blue, bottom half red (BGR)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &picture[y * stride + x * 3];
            p[0] = y < h / 2 ? 200 : 10;
            p[2] = y < h / 2 ? 10 : 200;
        }
    std::vector<uint8_t> jpeg(64 * 1024);
    size_t length = 0;
    JpegLib encoder;
    ASSERT_EQ(encoder.init(), 0);
    ASSERT_EQ(encoder.writeImage(picture.data(), w, h, stride, false, 95, jpeg.data(), jpeg.size(), length), 0);

    std::vector<uint8_t> out(stride * h, 0);
    bool decodedOnAnotherThread = false; // as the device thread decodes
    std::thread([&] {
        decodedOnAnotherThread = v4l2FrameToBgr(jpeg.data(), length, true, 0, w, h, out.data(), stride);
    }).join();
    ASSERT_TRUE(decodedOnAnotherThread);
    EXPECT_NEAR(out[(2 * w + 5) * 3 + 0], 200, 12);        // top row stays on top
    EXPECT_NEAR(out[((h - 2) * w + 5) * 3 + 2], 200, 12);  // bottom stays at the bottom

    // Another size, a cut-off or a garbled stream, and nothing: not a frame.
    EXPECT_FALSE(v4l2FrameToBgr(jpeg.data(), length, true, 0, w / 2, h, out.data(), stride));
    EXPECT_FALSE(v4l2FrameToBgr(jpeg.data(), 20, true, 0, w, h, out.data(), stride));
    std::vector<uint8_t> garbage(length, 0x5A);
    EXPECT_FALSE(v4l2FrameToBgr(garbage.data(), garbage.size(), true, 0, w, h, out.data(), stride));
    EXPECT_FALSE(v4l2FrameToBgr(jpeg.data(), 0, true, 0, w, h, out.data(), stride));
}

TEST(V4l2Frames, RateLimitKeepsFramesEvenly)
{
    struct Case {
        double sourceFps;
        int limit;
        int frames;
        int kept;
    };
    const Case cases[] = {{50, 25, 100, 50}, {60, 25, 600, 250}, {29.97, 25, 3000, 2502},
                          {25, 25, 100, 100}, {50, 0, 100, 100},   {20, 25, 100, 100}};
    for (const Case& c : cases) {
        FrameRateThinner thinner(c.sourceFps, c.limit);
        int kept = 0, run = 0, longestGap = 0;
        for (int i = 0; i < c.frames; ++i) {
            if (thinner.keep()) {
                ++kept;
                run = 0;
            } else {
                longestGap = std::max(longestGap, ++run);
            }
        }
        EXPECT_EQ(kept, c.kept) << c.sourceFps << " / " << c.limit;
        EXPECT_LE(longestGap, 2) << c.sourceFps << " / " << c.limit; // never a burst of skips
    }
}
