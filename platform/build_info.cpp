#include "platform/build_info.h"

namespace platform {

QString programVersion()
{
    return QStringLiteral("6.1.33");
}

} // namespace platform
