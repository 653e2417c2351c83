#include "platform/capture_source.h"
#include "platform/capture_synthetic.h"
#include "platform/capture_v4l2.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace platform;

namespace {

// Remembers the first byte (a frame tag) of every frame it is handed, and can let events
// through while it handles one, as the capture station's painting does.
class RecordingSink : public CaptureFrameSink {
public:
    void onRgbFrame(const CaptureFrame& frame) override
    {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        tags.push_back(frame.pixels[0]);
        sequences.push_back(frame.sequence);
        if (letEventsThrough)
            QCoreApplication::processEvents();
        --depth;
    }
    std::vector<int> tags;
    std::vector<uint64_t> sequences;
    bool letEventsThrough = false;
    int depth = 0;
    int maxDepth = 0;
};

void produce(FrameQueue& q, uint8_t tag)
{
    uint8_t* b = q.acquire();
    if (!b) {
        q.countDrop();
        return;
    }
    std::memset(b, tag, size_t(q.bytesPerFrame()));
    q.commit(b, q.bytesPerFrame(), 4, 1, 12);
}

} // namespace

TEST(FrameQueue, DeliversInArrivalOrderWithoutNestingWhenTheSinkLetsEventsThrough)
{
    QObject context;
    FrameQueue q(&context);
    q.prepare(12, 4);
    RecordingSink sink;
    sink.letEventsThrough = true;
    q.setSink(&sink);
    // Frames queued from another thread while the UI thread is busy elsewhere.
    std::thread producer([&] {
        for (int i = 1; i <= 3; ++i)
            produce(q, uint8_t(i));
    });
    producer.join();
    QCoreApplication::processEvents();
    // A frame that arrives while the sink runs waits for its turn.
    produce(q, 4);
    q.drain();
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.tags, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(sink.sequences, (std::vector<uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(sink.maxDepth, 1);
    EXPECT_EQ(q.dropped(), 0u);
    EXPECT_EQ(q.delivered(), 4u);
}

TEST(FrameQueue, FramesWithoutAFreeBufferAreCountedAndReported)
{
    QObject context;
    FrameQueue q(&context);
    q.prepare(12, 2);
    RecordingSink sink;
    q.setSink(&sink);
    std::vector<uint64_t> notified;
    q.setDropNotify([&](uint64_t total) { notified.push_back(total); });
    for (int i = 1; i <= 5; ++i) // the sink gets no turn: only two buffers
        produce(q, uint8_t(i));
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.tags, (std::vector<int>{1, 2}));
    EXPECT_EQ(q.dropped(), 3u);
    EXPECT_EQ(notified, (std::vector<uint64_t>{1, 2, 3}));
    // After the drain the buffers are free again.
    produce(q, 9);
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.tags.back(), 9);
}

// The sink restarts the source from inside a frame (the capture station does so when its
// window becomes active while events run): the frame being handled must not come back into
// the new pool twice, nor be freed while it is read.
TEST(FrameQueue, PreparingAgainInsideTheSinkKeepsThePoolSound)
{
    struct RestartingSink : CaptureFrameSink {
        FrameQueue* q = nullptr;
        int64_t newSize = 0;
        std::vector<int> firstBytes, lastBytes;
        void onRgbFrame(const CaptureFrame& frame) override
        {
            firstBytes.push_back(frame.pixels[0]);
            if (firstBytes.size() == 1)
                q->prepare(newSize, 2);
            lastBytes.push_back(frame.pixels[frame.byteSize - 1]); // still readable
        }
    };
    for (const int64_t newSize : {int64_t(12), int64_t(24)}) {
        QObject context;
        FrameQueue q(&context);
        q.prepare(12, 2);
        RestartingSink sink;
        sink.q = &q;
        sink.newSize = newSize;
        q.setSink(&sink);
        produce(q, 7);
        q.drain();
        EXPECT_EQ(sink.firstBytes, std::vector<int>{7});
        EXPECT_EQ(sink.lastBytes, std::vector<int>{7});
        // Two buffers, each once.
        uint8_t* a = q.acquire();
        uint8_t* b = q.acquire();
        EXPECT_NE(a, nullptr);
        EXPECT_NE(b, nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(q.acquire(), nullptr) << newSize;
        EXPECT_EQ(q.bytesPerFrame(), newSize);
        QCoreApplication::processEvents();
    }
}

TEST(FrameQueue, DiscardReturnsQueuedBuffers)
{
    QObject context;
    FrameQueue q(&context);
    q.prepare(12, 2);
    produce(q, 1);
    produce(q, 2);
    EXPECT_EQ(q.acquire(), nullptr);
    q.discardQueued();
    EXPECT_NE(q.acquire(), nullptr);
}

TEST(CaptureSources, NamesAreVideoOneToTen)
{
    const std::pair<const char*, int> cases[] = {{"video:1", 1}, {"video:10", 10}, {"video:0", 0}, {"video:11", 0},
                                                 {"Video:1", 0}, {"video:", 0},   {"video:1 ", 0}, {"audio:1", 0}};
    for (const auto& [text, n] : cases)
        EXPECT_EQ(captureSourceNumber(QString::fromLatin1(text)), n) << text;
}

TEST(CaptureSources, NoDeviceFolderListsNothing)
{
    QTemporaryDir empty;
    EXPECT_TRUE(listV4l2Devices(empty.path()).isEmpty());
    EXPECT_TRUE(listV4l2Devices(QStringLiteral("/no/such/folder")).isEmpty());
    // A file named like a device that is no device is skipped.
    QFile fake(empty.filePath(QStringLiteral("video0")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.close();
    EXPECT_TRUE(listV4l2Devices(empty.path()).isEmpty());
}

TEST(CaptureSources, SyntheticCameraIsTheDefaultWithoutDevices)
{
    qputenv("STRIVELA_CAPTURE", "synthetic");
    SystemCaptureProvider provider;
    const QList<CaptureSourceInfo> sources = provider.list();
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources[0].id(), QStringLiteral("video:1"));
    EXPECT_EQ(sources[0].friendlyName, SyntheticCamera::kFriendlyName);

    CaptureLibrary lib;
    EXPECT_FALSE(lib.selectSource(QStringLiteral("video:2")));
    EXPECT_FALSE(lib.hasSource());
    EXPECT_FALSE(lib.run());
    ASSERT_TRUE(lib.selectSource(QStringLiteral("video:1")));
    EXPECT_EQ(lib.sourceFriendlyName(), SyntheticCamera::kFriendlyName);
    QStringList texts;
    for (const CaptureFormat& f : lib.formats())
        texts << f.text();
    EXPECT_EQ(texts, (QStringList{"1920*1080/25i", "1920*1080/50", "1920*1080/60"}));
    EXPECT_FALSE(lib.setFormat(3));
    ASSERT_TRUE(lib.setFormat(2));
    EXPECT_EQ(lib.runningFormat().fps, 60.0);
    EXPECT_EQ(lib.runningFormat().frameBytes(), 1920 * 1080 * 3);
    qunsetenv("STRIVELA_CAPTURE");
}
