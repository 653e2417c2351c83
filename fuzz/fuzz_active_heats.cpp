// Parses arbitrary text as an active_heats entry of the settings file, as the reload after a
// crash does, directly and through the file: nothing may crash, and a started heat written
// back from what was read must read the same again.
#include "fuzz/fuzz_support.h"
#include "station/active_heats.h"

#include <cstdlib>

namespace {
void checkRoundTrip(const QString &value)
{
    const auto heat = station::active_heats::parseStarted(value);
    if (!heat)
        return;
    const auto again = station::active_heats::parseStarted(
        station::active_heats::startedValue(heat->path, heat->startLocalMs, heat->heatId, heat->bufferSize));
    if (!again || again->path != heat->path || again->startLocalMs != heat->startLocalMs ||
        again->heatId != heat->heatId || again->bufferSize != heat->bufferSize)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkRoundTrip(text);
    // Through the settings file: one entry line, read whole.
    const QByteArray file = "[active_heats]\r\nHeat0=" + QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    if (fuzz::writeInput(QStringLiteral("Strivela.ini"), reinterpret_cast<const uint8_t *>(file.constData()),
                         size_t(file.size()))
            .isEmpty())
        return 0;
    globals::g_INI_Path = fuzz::setUp().filePath(QStringLiteral("Strivela.ini"));
    checkRoundTrip(station::active_heats::read(0));
    (void)station::active_heats::anyStarted();
    return 0;
}
