#pragma once
// A capture source whose frames the test hands in, and a provider that offers it as "video:1".
#include "platform/capture_source.h"

#include <QByteArray>

class FakeCaptureSource : public platform::CaptureSource {
    Q_OBJECT
public:
    explicit FakeCaptureSource(platform::CaptureFormat format) : m_format(format) {}
    QString friendlyName() const override { return QStringLiteral("Fake camera"); }
    QList<platform::CaptureFormat> formats() const override { return {m_format}; }
    bool setFormat(int index) override { return index == 0; }
    int formatIndex() const override { return 0; }
    bool run() override;
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    void setFormatForTest(platform::CaptureFormat f) { m_format = f; }

    // Queues one frame (bytes copied, at most the format's frame size) and delivers it.
    void push(const QByteArray& pixels, int width, int height, int stride);
    void push(const QByteArray& pixels) { push(pixels, m_format.width, m_format.height, m_format.stride()); }

private:
    platform::CaptureFormat m_format;
    bool m_running = false;
};

class FakeProvider : public platform::CaptureProvider {
public:
    explicit FakeProvider(platform::CaptureFormat format) : m_format(format) {}
    QList<platform::CaptureSourceInfo> list() override { return {{1, QStringLiteral("Fake camera"), {}}}; }
    std::unique_ptr<platform::CaptureSource> open(int number) override;
    FakeCaptureSource* last = nullptr;

private:
    platform::CaptureFormat m_format;
};

platform::CaptureFormat makeFormat(int width, int height, double fps = 50.0);
