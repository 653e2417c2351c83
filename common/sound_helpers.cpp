#include "common/sound_helpers.h"

#include "common/error_trap.h"
#include "common/globals.h"
#include "platform/sound.h"

void PlaySOUND(const QByteArray &sound, bool wait)
{
    // Data that cannot be played gives silence, never a default sound and no report.
    platform::playSound(sound, wait);
}

void PlayPOP(bool wait)
{
    Run_Trapped("PlayPOP of Module Module_Strivela", [wait] { PlaySOUND(globals::g_Pop_Sound, wait); });
}
