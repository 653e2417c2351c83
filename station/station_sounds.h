#pragma once
// The capture window's two short sounds, made once as PCM WAVE images in memory: the ring the
// start can ask for over the start link, and the fail sound of the Debug menu.
#include <QByteArray>

namespace station {

// A bell: 16-bit stereo, 16000 samples per second, 35732 bytes.
QByteArray ringSoundWave();
// A falling tone: 16-bit mono, 48000 samples per second, 66656 bytes.
QByteArray failSoundWave();

// A sound the program carries as a resource of type "CUSTOM" ("RINGTONE", "FAIL": the two waves
// above as files); empty when there is none of that name.
QByteArray Load_Custom_Sound(const QString &name);

} // namespace station
