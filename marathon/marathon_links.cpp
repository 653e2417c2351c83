/*
 * Holds the single MarathonLinks object, created on the first call to links().
 */
#include "marathon/marathon_links.h"

namespace marathon {

MarathonLinks &links()
{
    static MarathonLinks l;
    return l;
}

} // namespace marathon
