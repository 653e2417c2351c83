#pragma once
// Capture devices through V4L2 (UVC HDMI capture sticks and cards). Only 1920x1080
// formats are offered; MJPEG is decoded here, every other pixel format is converted to
// BGR by libv4l2. A device thread reads frames and queues them for the UI thread.

#include "platform/capture_source.h"

#include <atomic>
#include <thread>

namespace platform {

struct V4l2DeviceInfo {
    QString path; // "/dev/video0"
    QString card; // the device's own name
};

// Video capture devices present, in the order of their device numbers.
QList<V4l2DeviceInfo> listV4l2Devices(const QString& devDir = QStringLiteral("/dev"));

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
    bool isRunning() const override { return m_fd >= 0; }

private:
    void enumerateFormats();
    void readLoop(CaptureFormat format, uint32_t bytesPerLine, uint32_t sizeImage, bool mjpeg, int fpsLimit);

    V4l2DeviceInfo m_device;
    QList<CaptureFormat> m_formats;
    int m_formatIndex = 0;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace platform
