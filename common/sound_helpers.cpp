#include "common/sound_helpers.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "platform/sound.h"

void PlaySOUND(const QByteArray &sound, bool wait)
{
    // Data that cannot be played gives silence, never a default sound and no report.
    platform::playSound(sound, wait);
}

void PlayPOP(bool wait)
{
    try {
        PlaySOUND(globals::g_Pop_Sound, wait);
    } catch (const std::exception &e) {
        KXV_Error_Handler(QString::fromLocal8Bit(e.what()), 0, 1, QStringLiteral("PlayPOP of Module Module_Strivela"));
    }
}
