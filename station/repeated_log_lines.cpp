/*
 * Thins out floods of log lines through one m_held entry per kind. There is no timer here: a held
 * count is written only during a later call to add, flushDue or flushAll.
 */
#include "station/repeated_log_lines.h"

#include "platform/clock.h"

namespace station {

QString RepeatedLogLines::countedLine(const QString &last, int count)
{
    if (count == 1)
        return last;
    return last + QStringLiteral(" (repeated ") + QString::number(count) + QStringLiteral(" times)");
}

void RepeatedLogLines::add(const QString &kind, const QString &line, uint32_t now)
{
    // Comes first, so that an expired count is written before this line and a kind gone quiet is
    // forgotten before the lookup.
    flushDue(now);
    auto it = m_held.find(kind);
    if (it == m_held.end()) {
        m_held.emplace(kind, Held{now, 0, {}});
        m_write(line);
        return;
    }
    ++it->second.count;
    it->second.last = line;
}

void RepeatedLogLines::flushDue(uint32_t now)
{
    for (auto it = m_held.begin(); it != m_held.end();) {
        Held &held = it->second;
        if (platform::elapsedMs(held.since, now) < kPeriodMs) {
            ++it;
            continue;
        }
        if (held.count == 0) { // a quiet minute: the next line of this kind is a first again
            it = m_held.erase(it);
            continue;
        }
        m_write(countedLine(held.last, held.count));
        // The entry stays with a new minute, so the next line is counted, not written at once.
        held = Held{now, 0, {}};
        ++it;
    }
}

void RepeatedLogLines::flushAll()
{
    for (const auto &[kind, held] : m_held)
        if (held.count > 0)
            m_write(countedLine(held.last, held.count));
    m_held.clear();
}

} // namespace station
