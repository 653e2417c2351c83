/*
 * Checks that a byte array is a PCM WAVE image and hands it to the current output. playSound()
 * validates with wavInfo() first, so an output receives only images that passed. The output is the
 * one set by the caller or, without one, a default chosen once: a child process running aplay, or
 * silence.
 */
#include "platform/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

namespace platform {

namespace {

uint32_t le32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<uint32_t>(b.constData() + at);
}

uint16_t le16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<uint16_t>(b.constData() + at);
}

class SilentOutput : public SoundOutput {
public:
    void play(const QByteArray &, bool) override {}
};

// Hands the image to aplay on its standard input; the process copies the bytes, so the caller's
// buffer need not outlive the sound.
class AplayOutput : public SoundOutput {
public:
    explicit AplayOutput(QString program) : m_program(std::move(program)) {}

    void play(const QByteArray &wav, bool wait) override
    {
        auto *process = new QProcess(QCoreApplication::instance());
        process->setProgram(m_program);
        process->setArguments({QStringLiteral("-q"), QStringLiteral("-")});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        // The process object frees itself, since play() keeps no pointer to it. A program that
        // fails to start never emits finished, so errorOccurred has to lead to deletion as well.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        QObject::connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
        process->start();
        process->write(wav);
        // The player reads standard input to its end, so the channel must be closed; QProcess
        // still delivers the bytes already queued.
        process->closeWriteChannel();
        // The wait is bounded at ten seconds; after that play() returns while the process goes on.
        if (wait)
            process->waitForFinished(10000);
    }

private:
    QString m_program;
};

bool soundCardPresent()
{
    return !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcm*")}, QDir::System).isEmpty();
}

SoundOutput &defaultOutput()
{
    // Decided on first use and kept for the life of the process, so later changes to the
    // environment variable or the sound devices have no effect.
    static std::unique_ptr<SoundOutput> output = [] () -> std::unique_ptr<SoundOutput> {
        const QString aplay = QStandardPaths::findExecutable(QStringLiteral("aplay"));
        if (qEnvironmentVariable("STRIVELA_SOUND") == QStringLiteral("off") || aplay.isEmpty()
            || !soundCardPresent())
            return std::make_unique<SilentOutput>();
        return std::make_unique<AplayOutput>(aplay);
    }();
    return *output;
}

SoundOutput *g_output = nullptr;

} // namespace

std::optional<WavInfo> wavInfo(const QByteArray &wav)
{
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return std::nullopt;
    WavInfo info;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const qsizetype size = le32(wav, at + 4);
        const qsizetype body = at + 8;
        // Compared by subtraction against the bytes really present, so the reads below and the
        // returned data range stay inside the array.
        if (size > wav.size() - body)
            return std::nullopt; // a chunk running past the end
        // A format chunk under 16 bytes is passed over like an unknown one, and haveFormat stays
        // false.
        if (id == "fmt " && size >= 16) {
            if (le16(wav, body) != 1)
                return std::nullopt; // only plain PCM
            info.channels = le16(wav, body + 2);
            info.sampleRate = int(le32(wav, body + 4));
            info.bitsPerSample = le16(wav, body + 14);
            haveFormat = info.channels > 0 && info.sampleRate > 0 && info.bitsPerSample > 0;
        } else if (id == "data") {
            // The format has to come before the data; in the other order the image is refused.
            if (!haveFormat)
                return std::nullopt;
            info.dataOffset = body;
            info.dataSize = size;
            return info;
        }
        // RIFF chunks start at even offsets: a chunk of 5 bytes is followed by one pad byte, so
        // the next begins 6 after body.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

bool playSound(const QByteArray &wav, bool wait, QString *error)
{
    if (!wavInfo(wav)) {
        if (error)
            *error = QStringLiteral("The sound is not a PCM WAVE image");
        return false;
    }
    soundOutput().play(wav, wait);
    return true;
}

void setSoundOutput(SoundOutput *output)
{
    g_output = output;
}

SoundOutput &soundOutput()
{
    // The default is built only when it is needed, so a replacement set beforehand avoids the
    // search for aplay.
    return g_output ? *g_output : defaultOutput();
}

} // namespace platform
