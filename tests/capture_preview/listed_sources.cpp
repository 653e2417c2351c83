/*
 * Builds sources from the test's entries: numbers start at 1, a null entry opens nothing, and an
 * empty name opens a hand-stepped synthetic camera.
 */
#include "tests/capture_preview/listed_sources.h"

#include "platform/capture_synthetic.h"

bool ListedSource::setFormat(int index)
{
    if (index < 0 || index >= m_formats.size()) {
        setLastError(QStringLiteral("no format %1").arg(index));
        return false;
    }
    m_index = index;
    return true;
}

QList<platform::CaptureSourceInfo> ListedProvider::list()
{
    QList<platform::CaptureSourceInfo> result;
    // Stops at the first null entry, so entries behind it are not listed, though open() still
    // reaches them by number.
    for (int i = 0; i < entries.size() && entries[i]; ++i)
        result.append({i + 1, entries[i]->name, {}});
    return result;
}

std::unique_ptr<platform::CaptureSource> ListedProvider::open(int number)
{
    if (number < 1 || number > entries.size() || !entries[number - 1])
        return nullptr;
    const ListedEntry& entry = *entries[number - 1];
    if (entry.name.isEmpty()) {
        auto camera = std::make_unique<platform::SyntheticCamera>();
        camera->setManualStepping(true);
        return camera;
    }
    return std::make_unique<ListedSource>(entry.name, entry.formats);
}

platform::CaptureFormat formatOf(int width, int height, int64_t frameTime100ns)
{
    platform::CaptureFormat f;
    f.width = width;
    f.height = height;
    // A second holds 1e7 units of 100 ns: a frame time of 400000 gives 25 fps.
    f.fps = 1e7 / double(frameTime100ns);
    f.minInterval100ns = f.maxInterval100ns = frameTime100ns;
    return f;
}

ListedEntry synthetic()
{
    // The name stays empty, which is what open() tests for.
    return {};
}
