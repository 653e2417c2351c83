/*
 * Computes two sounds from formulas as complete WAVE images, and separately reads sounds by name
 * from the program's resources. Both generators hand makeWave a format, a total size and a
 * function of time; it writes the 44-byte header and then the samples. The loader does not use the
 * generators, and it registers the resources before its first read.
 */
#include "station/station_sounds.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

// The resource file's registration lives outside any namespace.
static bool registerSoundResources()
{
    Q_INIT_RESOURCE(station_sounds);
    return true;
}

namespace station {

namespace {

constexpr int kHeaderBytes = 44;

void put32(QByteArray &out, uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void put16(QByteArray &out, uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// A whole WAVE image of the given total size; sample(t) gives -1..1 at t seconds, the same on every channel.
QByteArray makeWave(int channels, int rate, int totalBytes, const std::function<double(double)> &sample)
{
    const int frameBytes = 2 * channels;
    // The length follows from the size: the ring has (35732 - 44) / 4 = 8922 frames, about 0.56 s
    // at 16000 per second.
    const int frames = (totalBytes - kHeaderBytes) / frameBytes;
    QByteArray out;
    out.reserve(totalBytes);
    out.append("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, the tag and this field itself: 35732 gives
    // 35724.
    put32(out, uint32_t(totalBytes - 8));
    out.append("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, uint16_t(channels));
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * frameBytes));
    put16(out, uint16_t(frameBytes));
    put16(out, 16);
    out.append("data", 4);
    put32(out, uint32_t(frames * frameBytes));
    for (int i = 0; i < frames; ++i) {
        // Clamping keeps the scaled value within -30000..30000, so the cast to int16_t below
        // cannot overflow.
        const double v = std::clamp(sample(double(i) / rate), -1.0, 1.0);
        for (int c = 0; c < channels; ++c)
            put16(out, uint16_t(int16_t(std::lround(v * 30000.0))));
    }
    return out;
}

constexpr double kTwoPi = 2.0 * std::numbers::pi;

} // namespace

QByteArray ringSoundWave()
{
    return makeWave(2, 16000, 35732, [](double t) {
        const double decay = std::exp(-5.0 * t);
        return decay * (0.6 * std::sin(kTwoPi * 880.0 * t) + 0.3 * std::sin(kTwoPi * 2210.0 * t));
    });
}

QByteArray failSoundWave()
{
    return makeWave(1, 48000, 66656, [](double t) {
        const double f = t < 0.3 ? 440.0 : 220.0;
        // Full level until 0.644 s, then a straight fall to nearly 0 at the last sample, which
        // avoids a click at the end. The 33306 frames last just under 0.694 s, so the factor stays
        // above 0.
        const double fade = std::min(1.0, (0.694 - t) * 20.0);
        return 0.7 * fade * (std::sin(kTwoPi * f * t) > 0 ? 1.0 : -1.0) * 0.5;
    });
}

QByteArray Load_Custom_Sound(const QString &name)
{
    // A function-local static runs the registration once, at the first call, and before the file
    // is opened.
    static const bool registered = registerSoundResources();
    (void)registered;
    // Only the folder is lower-cased; the name is used as given, so "FAIL" becomes
    // ":/custom/FAIL".
    QFile file(QStringLiteral(":/") + QStringLiteral("CUSTOM").toLower() + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace station
