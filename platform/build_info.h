#pragma once
#include <QString>

namespace platform {

// True when the program runs as built; false in a development run,
// where errors stop loudly and the hidden menus are shown.
constexpr bool isCompiled()
{
#ifdef STRIVELA_DEV_BUILD
    return false;
#else
    return true;
#endif
}

// Program version "major.minor.revision".
QString programVersion();

} // namespace platform
