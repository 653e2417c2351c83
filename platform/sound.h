#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

// The format of a RIFF WAVE image; nullopt when the bytes are not a PCM WAVE with a data chunk inside them.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qsizetype dataOffset = 0;
    qsizetype dataSize = 0;
};
std::optional<WavInfo> wavInfo(const QByteArray &wav);

// Where short sounds go. The default plays through the ALSA player "aplay" when it and a sound card are
// present and STRIVELA_SOUND is not "off"; otherwise it stays silent. No system default sound is ever played.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // The bytes are a checked WAVE image. wait: return only when the sound has finished.
    virtual void play(const QByteArray &wav, bool wait) = 0;
};

// Plays a WAVE image from memory, at once (wait false) or to its end (wait true).
// False, with *error, when the bytes are no WAVE image; silence is no error.
bool playSound(const QByteArray &wav, bool wait, QString *error = nullptr);

// The caller keeps ownership; nullptr restores the default.
void setSoundOutput(SoundOutput *output);
SoundOutput &soundOutput();

} // namespace platform
