/*
 * Keeps one program-wide set of callbacks, created at first use; a reset assigns empty members to
 * that same object, so references to it stay valid.
 */
#include "station/station_links.h"

namespace station {

StationLinks &links()
{
    static StationLinks l;
    return l;
}

void resetLinks()
{
    links() = StationLinks{};
}

} // namespace station
