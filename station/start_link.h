#pragma once
// The TCP start link: the capture station listens on port 6002 for one client at the start of the
// course, which starts, aborts and pings, rings the finish, and hears back the active heat, every
// start and abort. The socket is shown to the operator with the socket control's state numbers
// (0 closed, 2 listening, 7 connected, 9 error) and two rolling logs of 10 lines.
// - A client may be replaced: a new connection from an allowed peer closes the current one, so a
//   start tower whose link died without a close can always come back.
// - A closed or failed connection is followed by listening again after 2 seconds.
// - When the allowed-peers setting is set, other peers are closed at once. Connections, accepted
//   or refused, go to the event log with their address; a kind that repeats (a tower reconnecting
//   in a loop) is written once at once and then once a minute with its count.
#include "station/class_rolling_text.h"
#include "station/repeated_log_lines.h"
#include "station/start_link_receiver.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace station {

class CaptureStation;

class StartLink : public QObject {
public:
    static constexpr quint16 kPort = 6002;
    static constexpr int kRelistenMs = 2000;
    static constexpr int16_t kLogLines = 10;
    // What has arrived is scanned in pieces of this size; only the receiver's short tail is carried.
    static constexpr qint64 kReadChunk = 64 * 1024;
    enum : int16_t { sckClosed = 0, sckListening = 2, sckConnected = 7, sckError = 9 };

    // kPort, or the port STRIVELA_START_LINK_PORT names (tests: 0 = any free port).
    static quint16 configuredPort();

    explicit StartLink(CaptureStation &station, quint16 port = configuredPort());
    ~StartLink() override;

    // Fills the station's start-link hooks with this link (and empties them again when it goes).
    void installLinks();
    // [Settings] tcp_allowed_peers: addresses or subnets ("192.168.1.20, 10.0.0.0/24"); empty = any peer.
    // Unreadable entries are named in the event log and match nothing.
    void setAllowedPeers(const QString &list);
    bool peerAllowed(const QHostAddress &address) const;

    // "Activate tcp": switches the link on (listening, fresh logs) or off (socket closed).
    void item_tcp_Click();
    bool active() const { return m_active; }
    void Start_Winsock_Listen();
    void Stop_Winsock_listen();
    // Sends the text and the terminator "%" while connected; nothing otherwise.
    void Winsock_Send(const QString &text);
    bool connected() const;
    int16_t State() const { return m_state; }
    QString stateText() const;
    QString LocalIP() const;
    quint16 port() const;
    // The operator's "Send": false (the window beeps) when no client is connected.
    bool Command_send_Click(const QString &text);
    void Handle_Ping();
    // A report sent to the start that the "To Start" log keeps (the active-heat report).
    void logSent(const QString &line);

    bool logsCreated() const { return m_fromStartCreated; }
    const Class_rolling_text &fromStartLog() const { return m_From_Start_Log; }
    const Class_rolling_text &toStartLog() const { return m_To_Start_Log; }

    // What the window listens to: the status label and the two log boxes need refreshing.
    std::function<void()> onStatusChanged;
    std::function<void()> onFromStartChanged;
    std::function<void()> onToStartChanged;

private:
    void Winsock1_ConnectionRequest();
    void Winsock1_DataArrival();
    void actOnArrival();
    void Winsock1_Connect();
    void Winsock1_Close();
    void Winsock1_Error(int number, const QString &description);
    void dropClient();
    void relistenLater();
    void setState(int16_t state);
    void handleArrival(QByteArrayView bytes);
    // An event-log line of the link that may repeat in a flood; kind names the event and the peer.
    void logRepeating(const QString &kind, const QString &line);

    CaptureStation &m_station;
    quint16 m_port;
    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_socket;
    QTimer *m_relisten = nullptr;
    QTimer *m_logFlush = nullptr;
    int16_t m_state = sckClosed;
    bool m_active = false;
    bool m_listenRequested = false;
    bool m_linksInstalled = false;
    bool m_errorShown = false; // one message per run of failures, not one every 2 seconds
    bool m_fromStartCreated = false;
    Class_rolling_text m_From_Start_Log;
    Class_rolling_text m_To_Start_Log;
    StartLinkReceiver m_receiver;
    RepeatedLogLines m_connectionLog;
    std::vector<std::pair<QHostAddress, int>> m_allowed; // subnet, prefix length
    bool m_allowAll = true;
};

} // namespace station
