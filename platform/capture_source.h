#pragma once
// The capture interface: sources "video:1".."video:10", their formats, run/stop, and
// every frame handed to one sink on the user-interface thread, in arrival order.

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// One format a source offers. Frames always reach the sink as 24-bit BGR, top row
// first, rows padded to a multiple of 4 bytes, whatever the device sends.
struct CaptureFormat {
    int width = 0;
    int height = 0;
    double fps = 0.0;          // nominal frames per second
    bool interlaced = false;
    QString pixelFormat;       // what the device sends, e.g. "BGR3", "MJPG", "YUYV"
    int64_t minInterval100ns = 0;
    int64_t maxInterval100ns = 0;

    bool isValid() const { return width > 0 && height > 0; }
    int stride() const { return (width * 3 + 3) & ~3; }
    int64_t frameBytes() const { return int64_t(stride()) * height; }
    // "1920*1080/50" (rate with one decimal when not whole, "i" for interlaced).
    QString text() const;
};

// When a frame arrived from the device: the capture clock and the local time of day.
struct FrameStamp {
    uint32_t captureMill = 0; // timeGetTime()
    int32_t captureLocal = 0; // ms since local midnight
    // Both clocks read now.
    static FrameStamp now();
};

// One delivered frame. The pixels are valid only during the sink call.
struct CaptureFrame {
    const uint8_t* pixels = nullptr;
    int64_t byteSize = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    uint64_t sequence = 0; // counted by the source from its run start, first frame 1
    FrameStamp stamp;      // taken where the frame arrived, not where it is handled
};

class CaptureFrameSink {
public:
    virtual ~CaptureFrameSink() = default;
    virtual void onRgbFrame(const CaptureFrame& frame) = 0;
    // A frame was dropped because the sink fell behind; total since the source was run.
    virtual void onFramesDropped(uint64_t /*total*/) {}
    // The selected source stopped delivering for good; why, for the log.
    virtual void onSourceFailed(const QString& /*why*/) {}
};

// Fixed pool of frame buffers between a producer (device thread or timer) and the UI
// thread. The producer fills a free buffer and commits it; the UI thread hands the
// committed buffers to the sink one at a time, oldest first. A frame that arrives while
// the sink is busy waits in the queue; when no buffer is free the frame is dropped and
// counted. Delivery never nests: a drain started while the sink runs (the sink letting
// events through) returns at once, and the running drain picks the frame up.
class FrameQueue {
public:
    explicit FrameQueue(QObject* uiContext);
    ~FrameQueue();

    // UI thread, while stopped: buffers of bytesPerFrame each.
    void prepare(int64_t bytesPerFrame, int slotCount);
    void setSink(CaptureFrameSink* sink) { m_sink = sink; }

    // Producer side (any thread). acquire() gives a free buffer or nullptr (then call
    // countDrop()); commit() queues it for delivery, stamped with its arrival.
    uint8_t* acquire();
    void commit(uint8_t* buffer, int64_t byteSize, int width, int height, int stride, FrameStamp stamp);
    // Stamped now: for sources whose frame arrives as it is committed.
    void commit(uint8_t* buffer, int64_t byteSize, int width, int height, int stride)
    {
        commit(buffer, byteSize, width, height, stride, FrameStamp::now());
    }
    void release(uint8_t* buffer); // give an acquired buffer back unused
    void countDrop();

    // UI thread: delivers every queued frame. Returns the number delivered.
    int drain();
    // UI thread: forgets queued frames (at stop) and returns them to the pool.
    void discardQueued();

    uint64_t dropped() const { return m_dropped.load(); }
    uint64_t delivered() const { return m_delivered; }
    void resetCounts();
    int64_t bytesPerFrame() const { return m_bytesPerFrame; }

private:
    struct Ready {
        uint8_t* buffer;
        CaptureFrame frame;
        uint64_t generation; // of the pool the buffer came from
    };
    void postDrain();

    QObject* m_context;
    CaptureFrameSink* m_sink = nullptr;
    std::vector<std::unique_ptr<uint8_t[]>> m_storage;
    // A pool replaced while a frame of it is being delivered lives until the delivery ends,
    // and its buffers never return to the new pool.
    std::vector<std::unique_ptr<uint8_t[]>> m_retired;
    uint64_t m_generation = 0; // guarded by m_mutex
    int64_t m_bytesPerFrame = 0;
    std::mutex m_mutex;
    std::vector<uint8_t*> m_free;
    std::deque<Ready> m_ready;
    std::atomic<bool> m_drainPosted{false};
    std::atomic<uint64_t> m_dropped{0};
    uint64_t m_sequence = 0; // guarded by m_mutex
    uint64_t m_delivered = 0;
    bool m_delivering = false;
    std::function<void(uint64_t)> m_dropNotify;

public:
    // Called on the UI thread after drops, with the total so far.
    void setDropNotify(std::function<void(uint64_t)> notify) { m_dropNotify = std::move(notify); }
};

// One capture source (a device, or the synthetic camera).
class CaptureSource : public QObject {
    Q_OBJECT
public:
    explicit CaptureSource(QObject* parent = nullptr);
    ~CaptureSource() override;

    virtual QString friendlyName() const = 0;
    virtual QString description() const { return friendlyName(); }
    virtual QList<CaptureFormat> formats() const = 0;
    // Index into formats(); false when out of range or refused.
    virtual bool setFormat(int index) = 0;
    virtual int formatIndex() const = 0;
    // The format frames will have: read again at each selection and run.
    CaptureFormat currentFormat() const;
    // Upper limit of delivered frames per second; 0 = none.
    virtual void setFpsLimit(int fps) { m_fpsLimit = fps; }
    int fpsLimit() const { return m_fpsLimit; }

    virtual bool run() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    QString lastError() const { return m_lastError; }

    void setSink(CaptureFrameSink* sink) { m_queue.setSink(sink); }
    uint64_t droppedFrames() const { return m_queue.dropped(); }
    uint64_t deliveredFrames() const { return m_queue.delivered(); }
    FrameQueue& queue() { return m_queue; }

signals:
    void framesDropped(quint64 total);
    // The source stopped delivering for good (a device unplugged); why, for the log.
    void sourceFailed(const QString& why);

protected:
    void setLastError(const QString& text) { m_lastError = text; }

    FrameQueue m_queue;
    int m_fpsLimit = 0;
    QString m_lastError;
};

struct CaptureSourceInfo {
    int number = 0;        // 1..10, "video:N"
    QString friendlyName;
    QString description;
    QString id() const { return QStringLiteral("video:%1").arg(number); }
};

// Where sources come from: the devices present, or a test's own sources.
class CaptureProvider {
public:
    virtual ~CaptureProvider() = default;
    virtual QList<CaptureSourceInfo> list() = 0;
    // Source N (1..10); nullptr when there is none.
    virtual std::unique_ptr<CaptureSource> open(int number) = 0;
};

// V4L2 devices first, then the synthetic camera (so it is "video:1" when no device is
// found). STRIVELA_CAPTURE=synthetic lists the synthetic camera alone.
class SystemCaptureProvider : public CaptureProvider {
public:
    QList<CaptureSourceInfo> list() override;
    std::unique_ptr<CaptureSource> open(int number) override;
};

CaptureProvider& captureProvider();
void setCaptureProvider(CaptureProvider* provider); // nullptr = the system provider

constexpr int kMaxCaptureSources = 10;

// Parses "video:N" (N 1..10); 0 when the text is not such a name.
int captureSourceNumber(const QString& id);

// The capture library object: holds one selected source and its sink, which also hears of
// dropped frames and a failed source.
class CaptureLibrary : public QObject {
    Q_OBJECT
public:
    explicit CaptureLibrary(QObject* parent = nullptr);
    ~CaptureLibrary() override;

    // Selects "video:N"; false (and nothing selected) when there is no source N.
    bool selectSource(const QString& id);
    bool selectSource(int number);
    bool hasSource() const { return m_source != nullptr; }
    int sourceNumber() const { return m_number; }
    CaptureSource* source() const { return m_source.get(); }

    QString sourceFriendlyName() const;
    QString sourceDescription() const;
    QList<CaptureFormat> formats() const;
    bool setFormat(int index);
    int formatIndex() const;
    CaptureFormat runningFormat() const; // invalid when no source
    void setFpsLimit(int fps);
    int fpsLimit() const { return m_fpsLimit; }

    // Registers the one sink; returns a non-zero cookie.
    uint32_t advise(CaptureFrameSink* sink);
    void unadvise(uint32_t cookie);

    bool run();
    void stop();
    bool isRunning() const;
    QString lastError() const { return m_lastError; }
    uint64_t droppedFrames() const;

private:
    std::unique_ptr<CaptureSource> m_source;
    int m_number = 0;
    CaptureFrameSink* m_sink = nullptr;
    uint32_t m_cookie = 0;
    int m_fpsLimit = 0;
    QString m_lastError;
};

} // namespace platform
