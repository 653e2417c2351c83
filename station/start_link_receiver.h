#pragma once
// What arrives over the start link, read for its commands. The peer sends no framing: every "%"
// is removed and the keywords are looked for anywhere in the text, case-sensitive. A keyword split
// across two arrivals is still found, because the unmatched end of an arrival (shorter than the
// longest keyword) is carried to the next one; text that matched is consumed, so nothing acts twice.
// What is kept between arrivals and what goes to the log is bounded, whatever the peer sends.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace station {

struct StartLinkCommands {
    bool start = false; // "Strivela Start"
    bool abort = false; // "Strivela Abort"
    bool ping = false;  // "Strivela Ping"
    bool ring = false;  // "¤" (byte 0xA4)
    QString logText;    // the arrival without its "%", at most kMaxLogChars characters
    bool logCut = false; // the arrival was longer than the log keeps
};

class StartLinkReceiver {
public:
    static constexpr int kMaxLogChars = 256;
    static constexpr char kRing = char(0xA4);

    // One arrival (any length; bytes in Windows-1252).
    StartLinkCommands receive(QByteArrayView bytes);
    // The carried tail (tests, and a check that it stays small).
    const QByteArray &tail() const { return m_tail; }
    void clear() { m_tail.clear(); }

private:
    QByteArray m_tail;
};

// The texts the station sends, without the closing "%".
QString Ping_Reply_Text(const QString &time);

} // namespace station
