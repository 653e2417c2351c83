/*
 * Answers from the replacement source when one is set, else from the system's local clock.
 */
#include "platform/time_of_day.h"

#include <QTime>

#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
std::function<int32_t()> g_source; // guarded by g_mutex
} // namespace

int32_t localTimeOfDayMs()
{
    {
        std::lock_guard lock(g_mutex);
        // Runs with the lock held, so a source must not call either function of this module.
        if (g_source)
            return g_source();
    }
    return QTime::currentTime().msecsSinceStartOfDay();
}

void setLocalTimeOfDaySource(std::function<int32_t()> source)
{
    std::lock_guard lock(g_mutex);
    g_source = std::move(source);
}

} // namespace platform
