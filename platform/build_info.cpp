/*
 * Supplies the version and title as fixed texts compiled into the program.
 */
#include "platform/build_info.h"
#include "platform/app_title.h"

namespace platform {

QString programVersion()
{
    return QStringLiteral("6.1.33");
}

QString applicationTitle()
{
    return QStringLiteral("Strivela HDMI");
}

} // namespace platform
