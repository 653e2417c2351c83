#pragma once
// Short sounds played from memory. The data must stay unchanged while it plays:
// the program's sound buffers live for the whole run.
#include <QByteArray>

// Plays a complete WAVE image; returns at once unless wait. No default sound when
// the data cannot be played.
void PlaySOUND(const QByteArray &sound, bool wait);
// The pop heard at a heat start (g_Pop_Sound).
void PlayPOP(bool wait);
