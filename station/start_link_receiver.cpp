#include "station/start_link_receiver.h"

#include "platform/cp1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace station {

namespace {
constexpr std::array<QByteArrayView, 3> kKeywords = {"Strivela Start", "Strivela Abort", "Strivela Ping"};
constexpr qsizetype kLongest = 14;

// End of the last occurrence of word in text, or -1; whether it occurs at all.
qsizetype lastEnd(const QByteArray &text, QByteArrayView word)
{
    const qsizetype at = text.lastIndexOf(word);
    return at < 0 ? -1 : at + word.size();
}
} // namespace

StartLinkCommands StartLinkReceiver::receive(QByteArrayView bytes)
{
    QByteArray text;
    text.reserve(m_tail.size() + bytes.size());
    text += m_tail;
    // Whole runs between the terminators are copied at once: a flood is scanned at memory speed.
    const char *from = bytes.data();
    const char *const end = from + bytes.size();
    while (from < end) {
        const char *cut = static_cast<const char *>(std::memchr(from, '%', size_t(end - from)));
        if (!cut)
            cut = end;
        text.append(from, cut - from);
        from = cut + 1;
    }

    StartLinkCommands out;
    qsizetype consumed = 0;
    bool *flags[] = {&out.start, &out.abort, &out.ping};
    for (size_t i = 0; i < kKeywords.size(); ++i) {
        const qsizetype end = lastEnd(text, kKeywords[i]);
        *flags[i] = end >= 0;
        consumed = std::max(consumed, end);
    }
    const qsizetype ring = text.lastIndexOf(kRing);
    out.ring = ring >= 0;
    consumed = std::max(consumed, ring + 1);

    // Only the newly arrived part is logged; the carried tail was logged with its own arrival.
    QByteArray fresh = text.mid(m_tail.size(), kMaxLogChars + 1);
    out.logCut = fresh.size() > kMaxLogChars;
    if (out.logCut)
        fresh.truncate(kMaxLogChars);
    out.logText = platform::fromCp1252(fresh);

    const qsizetype keep = std::min<qsizetype>(kLongest - 1, text.size() - consumed);
    m_tail = text.right(keep);
    return out;
}

QString Ping_Reply_Text(const QString &time)
{
    return time + QStringLiteral(" Ping ACK");
}

} // namespace station
