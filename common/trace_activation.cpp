/*
 * Renews the remembered viewer state first, so that a viewer switched on since the last look
 * receives the two lines that follow: the activation time, then the version and system details.
 */
#include "common/trace_activation.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "common/time_text.h"
#include "common/trace.h"

void Activate_Trace()
{
    trace::searchViewerAgain();
    Trace_Items(QStringLiteral("Trace activated at ") + General_Now_Text());
    Trace_Items(globals::g_Version + QLatin1Char(',') + globals::BUILD_STAMP + QLatin1Char(',') + FileDate() +
                globals::g_OS_Version + QStringLiteral(" CPU = ") + globals::g_CPU_Bitness +
                QStringLiteral(" OS = ") + globals::g_OS_Bitness + globals::g_Phidget_Serial + QLatin1Char(',') +
                globals::g_Phidget_Library_Version);
}
