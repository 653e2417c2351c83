#pragma once
// A capture provider with sources the test lists: name and formats per "video:N", a null
// entry for a number the library refuses. A synthetic entry opens the real synthetic camera.
#include "platform/capture_source.h"

#include <QList>
#include <optional>

class ListedSource : public platform::CaptureSource {
    Q_OBJECT
public:
    ListedSource(QString name, QList<platform::CaptureFormat> formats)
        : m_name(std::move(name)), m_formats(std::move(formats)) {}
    QString friendlyName() const override { return m_name; }
    QList<platform::CaptureFormat> formats() const override { return m_formats; }
    bool setFormat(int index) override;
    int formatIndex() const override { return m_index; }
    bool run() override { return m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }

private:
    QString m_name;
    QList<platform::CaptureFormat> m_formats;
    int m_index = 0;
    bool m_running = false;
};

struct ListedEntry {
    QString name;                           // empty: the synthetic camera
    QList<platform::CaptureFormat> formats;
};

class ListedProvider : public platform::CaptureProvider {
public:
    // Entry i is "video:i+1"; nullopt = refused.
    QList<std::optional<ListedEntry>> entries;

    QList<platform::CaptureSourceInfo> list() override;
    std::unique_ptr<platform::CaptureSource> open(int number) override;
};

// A format by size and frame time in 100 ns units.
platform::CaptureFormat formatOf(int width, int height, int64_t frameTime100ns);
ListedEntry synthetic();
