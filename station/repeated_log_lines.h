#pragma once
// Event-log lines that can come in a flood (a start tower reconnecting in a loop): the first line
// of a kind is written at once; the ones after it are only counted, and once a minute the last of
// them is written with the count. A kind that stays quiet for a minute is forgotten, so its next
// line is written at once again.
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

namespace station {

class RepeatedLogLines {
public:
    static constexpr int32_t kPeriodMs = 60000;
    using Writer = std::function<void(const QString &)>;

    explicit RepeatedLogLines(Writer write) : m_write(std::move(write)) {}

    // One line of the given kind (for example the event and the peer's address) at the tick now.
    void add(const QString &kind, const QString &line, uint32_t now);
    // Writes the count of every kind whose minute is over.
    void flushDue(uint32_t now);
    // Writes every count held, minute over or not (the link is switched off or goes).
    void flushAll();

    // "<line> (repeated <n> times)": the last line held back, with how many were held back
    // (the line alone when it is the only one).
    static QString countedLine(const QString &last, int count);

private:
    struct Held {
        uint32_t since = 0; // start of the kind's current minute
        int count = 0;      // lines held back in it
        QString last;
    };
    Writer m_write;
    std::map<QString, Held> m_held;
};

} // namespace station
