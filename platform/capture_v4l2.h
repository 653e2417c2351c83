#pragma once
// Capture devices through V4L2 (UVC HDMI capture sticks and cards). Only 1920x1080
// formats are offered; MJPEG is decoded here, every other pixel format is converted to
// BGR by libv4l2. A device thread reads frames and queues them for the UI thread.

#include "platform/capture_source.h"

#include <atomic>
#include <thread>
#include <vector>

namespace platform {

struct V4l2DeviceInfo {
    QString path; // "/dev/video0"
    QString card; // the device's own name
};

// Video capture devices present, in the order of their device numbers.
QList<V4l2DeviceInfo> listV4l2Devices(const QString& devDir = QStringLiteral("/dev"));

// ---- the device-independent parts, kept as plain functions so they are checked alone

// One pixel format as the driver lists it, with what it offers at 1920x1080.
struct V4l2FormatOffer {
    uint32_t fourcc = 0;
    bool emulated = false;     // made up by libv4l2 from another format
    bool has1080 = false;      // 1920x1080 is among its frame sizes
    std::vector<double> rates; // discrete frame rates at 1920x1080; empty when none are listed
};

// The formats offered: one per native pixel format and rate at 1920x1080 (25 frames/s
// when the device lists no rate); emulated formats are left out.
QList<CaptureFormat> v4l2FormatsFor1080(const std::vector<V4l2FormatOffer>& offers);

// The format taken when none was chosen: the fastest of those that reach 24 frames/s,
// uncompressed before MJPEG at equal rate; when none does, the fastest. 0 for an empty list.
int v4l2DefaultFormat(const QList<CaptureFormat>& formats);

// Whether the device's answer to a format request is usable; an empty text when it is,
// else why not. A converted request must come back as BGR24, an MJPEG one as MJPEG/JPEG.
QString v4l2FormatRefusal(uint32_t width, uint32_t height, uint32_t fourcc, bool mjpeg);

// Puts one frame as read from the device into BGR rows of dstStride bytes, top row first.
// False (dst then undefined) when the bytes are not one whole width x height frame.
bool v4l2FrameToBgr(const uint8_t* raw, size_t length, bool mjpeg, uint32_t bytesPerLine, int width, int height,
                    uint8_t* dst, int dstStride);

// Keeps frames evenly so that at most `limit` of every `sourceFps` pass (0 = no limit).
class FrameRateThinner {
public:
    FrameRateThinner(double sourceFps, int limit) : m_source(sourceFps), m_limit(limit) {}
    bool keep();

private:
    double m_source;
    int m_limit;
    double m_credit = 0.0;
};

class V4l2Source : public CaptureSource {
    Q_OBJECT
public:
    explicit V4l2Source(V4l2DeviceInfo device, QObject* parent = nullptr);
    ~V4l2Source() override;

    QString friendlyName() const override { return m_device.card; }
    QString description() const override { return m_device.path; }
    QList<CaptureFormat> formats() const override { return m_formats; }
    bool setFormat(int index) override;
    int formatIndex() const override { return m_formatIndex; }

    bool run() override;
    void stop() override;
    bool isRunning() const override { return m_fd >= 0 && !m_failed; }

private:
    void enumerateFormats();
    void readLoop(CaptureFormat format, uint32_t bytesPerLine, uint32_t sizeImage, bool mjpeg, int fpsLimit);
    void closeDevice();

    V4l2DeviceInfo m_device;
    QList<CaptureFormat> m_formats;
    int m_formatIndex = 0;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failed{false}; // the device thread gave up (device gone)
    std::thread m_thread;
};

} // namespace platform
