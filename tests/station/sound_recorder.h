#pragma once
// Takes the place of the sound device and keeps what was played.
#include "platform/sound.h"

#include <QByteArray>
#include <vector>

class SoundRecorder : public platform::SoundOutput {
public:
    struct Played {
        QByteArray wav;
        bool wait = false;
    };
    SoundRecorder() { platform::setSoundOutput(this); }
    ~SoundRecorder() override { platform::setSoundOutput(nullptr); }
    void play(const QByteArray &wav, bool wait) override { played.push_back({wav, wait}); }

    std::vector<Played> played;
};
