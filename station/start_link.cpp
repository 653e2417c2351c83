/*
 * Runs a TCP server for one client at a time, turns the bytes it sends into calls on the station,
 * and sends text back. Qt signals bring in connections, closes, errors and arrivals; an arrival is
 * read in pieces, gathered into one set of commands and then carried out. m_listenRequested holds
 * the wish to listen, apart from m_state, which is what the operator sees: after a close or error
 * the one-shot timer opens the server again only while that wish stands. The station reaches the
 * link through hooks, so installLinks has to run before those work.
 */
#include "station/start_link.h"

#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/text_helpers.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "station/capture_station.h"
#include "station/station_links.h"
#include "station/station_trap.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace station {

namespace {
// While the link acts on an arrival (a message box may let events run), Qt keeps no more than
// this of a peer's unread bytes and TCP holds the rest back. Between arrivals Qt takes everything
// the system has received in one read, so a flood is scanned in one pass; the system's receive
// buffer bounds that read.
constexpr qint64 kReadBufferWhileActing = 64 * 1024;

// A client on IPv4 reaches a dual-stack listener as ::ffff:a.b.c.d.
QHostAddress plainAddress(const QHostAddress &address)
{
    bool v4 = false;
    const quint32 a = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(a) : address;
}

QString peerText(const QTcpSocket &socket)
{
    return plainAddress(socket.peerAddress()).toString() + QLatin1Char(':') + QString::number(socket.peerPort());
}

// The peer without its port, which changes with every connection.
QString peerAddressText(const QTcpSocket &socket) { return plainAddress(socket.peerAddress()).toString(); }

// How often the counts of repeated event-log lines are looked at.
constexpr int kLogFlushMs = 5000;
} // namespace

quint16 StartLink::configuredPort()
{
    // ok is false when the variable is unset or not a number. A value such as 70000 also falls
    // back to 6002, while 0 is let through and makes the system choose a free port.
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("STRIVELA_START_LINK_PORT", &ok);
    return ok && port >= 0 && port <= 65535 ? quint16(port) : kPort;
}

StartLink::StartLink(CaptureStation &station, quint16 port)
    : m_station(station), m_port(port), m_connectionLog([](const QString &line) { Write_Event_Log(line); })
{
    m_server = new QTcpServer(this);
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, [this] { Winsock1_ConnectionRequest(); });
    m_relisten = new QTimer(this);
    // Single shot: each close or error arms one new attempt, and a failed attempt arms the next
    // through Winsock1_Error.
    m_relisten->setSingleShot(true);
    m_relisten->setInterval(kRelistenMs);
    connect(m_relisten, &QTimer::timeout, this, [this] {
        if (m_listenRequested)
            Start_Winsock_Listen();
    });
    m_logFlush = new QTimer(this);
    m_logFlush->setInterval(kLogFlushMs);
    // Runs for the whole life of the link, listening or not, so that held-back counts get looked
    // at even when no further line arrives to trigger it.
    connect(m_logFlush, &QTimer::timeout, this, [this] { m_connectionLog.flushDue(platform::timeGetTime()); });
    m_logFlush->start();
}

StartLink::~StartLink()
{
    // The hooks capture this object, so they must be emptied before it goes; a link that never
    // installed them leaves the hooks alone.
    if (m_linksInstalled) {
        StationLinks &l = links();
        l.startLinkConnected = nullptr;
        l.sendStartLink = nullptr;
        l.startLinkActive = nullptr;
        l.startLinkStateText = nullptr;
        l.logSentToStart = nullptr;
    }
    dropClient();
    // The flush timer will not fire again, so counts still held back are written here.
    m_connectionLog.flushAll();
}

void StartLink::installLinks()
{
    StationLinks &l = links();
    l.startLinkConnected = [this] { return connected(); };
    l.sendStartLink = [this](const QString &text) { Winsock_Send(text); };
    l.startLinkActive = [this] { return m_active; };
    l.startLinkStateText = [this] { return stateText(); };
    l.logSentToStart = [this](const QString &line) { logSent(line); };
    m_linksInstalled = true;
}

void StartLink::setAllowedPeers(const QString &list)
{
    m_allowed.clear();
    m_allowAll = true;
    for (const QString &entry : list.split(QRegularExpression(QStringLiteral("[,; ]+")), Qt::SkipEmptyParts)) {
        // Cleared by the first entry, readable or not. A list holding only unreadable entries
        // therefore refuses every peer, whereas one of blanks and separators alone has no entries
        // and admits any peer.
        m_allowAll = false;
        const QString text = entry.contains(QLatin1Char('/')) ? entry : entry + QStringLiteral("/") +
                             (entry.contains(QLatin1Char(':')) ? QStringLiteral("128") : QStringLiteral("32"));
        const auto subnet = QHostAddress::parseSubnet(text);
        if (subnet.first.isNull())
            logRepeating(QStringLiteral("setting ") + entry,
                         QStringLiteral("Start link: allowed peer not understood: ") + entry);
        else
            m_allowed.push_back(subnet);
    }
}

bool StartLink::peerAllowed(const QHostAddress &address) const
{
    if (m_allowAll)
        return true;
    const QHostAddress plain = plainAddress(address);
    for (const auto &subnet : m_allowed)
        if (plain.isInSubnet(subnet))
            return true;
    return false;
}

void StartLink::setState(int16_t state)
{
    // The callback runs even if the value is unchanged, and it runs after the assignment, so a
    // listener that asks for the state gets the new one.
    m_state = state;
    if (onStatusChanged)
        onStatusChanged();
}

bool StartLink::connected() const
{
    // m_socket alone is not enough: a socket on its way to closing is still held here but can no
    // longer take text.
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

QString StartLink::stateText() const
{
    return Winsock_State_Text(m_state);
}

quint16 StartLink::port() const
{
    // With m_port 0 the real port is known only while the server listens; otherwise the configured
    // number is returned.
    return m_server->isListening() ? m_server->serverPort() : m_port;
}

QString StartLink::LocalIP() const
{
    // With several network adapters the first IPv4 address in Qt's order wins; with none besides
    // loopback the result is 127.0.0.1.
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return QHostAddress(QHostAddress::LocalHost).toString();
}

// ---------------------------------------------------------------- on, off, listen

void StartLink::item_tcp_Click()
{
    trappedStep(QStringLiteral("item_tcp_Click of Sub Form_capture_multi_file"), [&] {
        if (m_active) {
            // Changed before the stop, because Stop_Winsock_listen reports a status change and its
            // listener may ask active().
            m_active = false;
            Stop_Winsock_listen();
            m_fromStartCreated = false; // the boxes keep their last text
            // Pending counts go out first, so they stand before the "switched off" line in the
            // event log.
            m_connectionLog.flushAll();
            Write_Event_Log(QStringLiteral("Start link switched off"));
        } else {
            m_active = true;
            m_From_Start_Log.Set_Lines(kLogLines);
            m_To_Start_Log.Set_Lines(kLogLines);
            m_fromStartCreated = true;
            Start_Winsock_Listen();
        }
        if (onStatusChanged)
            onStatusChanged();
    });
}

void StartLink::Start_Winsock_Listen()
{
    trappedStep(QStringLiteral("Start_Winsock_Listen of Sub Form_capture_multi_file"), [&] {
        // Set before the attempt: if listen fails, Winsock1_Error arms the timer only when this is
        // true.
        m_listenRequested = true;
        m_relisten->stop();
        // A second request while listening changes nothing, and the allowed peers are not read
        // again either. They are read afresh on each real start of listening, so a changed setting
        // counts from the next one.
        if (m_server->isListening())
            return;
        setAllowedPeers(Read_INI(QStringLiteral("Settings"), QStringLiteral("tcp_allowed_peers"), globals::g_INI_Path,
                                 QStringLiteral(" ")));
        if (!m_server->listen(QHostAddress::Any, m_port)) {
            Winsock1_Error(int(m_server->serverError()), m_server->errorString());
            return;
        }
        // Listening works again, so the next failure may show its message box.
        m_errorShown = false;
        logRepeating(QStringLiteral("listening"),
                     QStringLiteral("Start link listening on port ") + QString::number(m_server->serverPort()) +
                         (m_allowAll ? QStringLiteral(", any peer") : QStringLiteral(", allowed peers only")));
        setState(sckListening);
    });
}

void StartLink::Stop_Winsock_listen()
{
    trappedStep(QStringLiteral("Stop_Winsock_listen of Sub Form_capture_multi_file"), [&] {
        // The wish is withdrawn first, so nothing that follows can arm the timer again.
        m_listenRequested = false;
        m_relisten->stop();
        dropClient();
        m_server->close();
        setState(sckClosed);
    });
}

void StartLink::dropClient()
{
    if (!m_socket)
        return;
    QTcpSocket *s = m_socket;
    // The order matters: m_socket is emptied and the signals to this object are cut before abort,
    // which would otherwise report the disconnect and lead into Winsock1_Close, with its relisten.
    // deleteLater is needed because this can run inside a signal of the same socket.
    m_socket = nullptr;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    // The carried tail belongs to the old client; kept, it could join with the first bytes of the
    // next one into a command neither of them sent.
    m_receiver.clear();
}

void StartLink::logRepeating(const QString &kind, const QString &line)
{
    m_connectionLog.add(kind, line, platform::timeGetTime());
}

void StartLink::relistenLater()
{
    if (m_listenRequested)
        m_relisten->start();
}

// ---------------------------------------------------------------- socket events

void StartLink::Winsock1_ConnectionRequest()
{
    trappedStep(QStringLiteral("Winsock1_ConnectionRequest of Sub Form_capture_multi_file"), [&] {
        // One signal may stand for several waiting connections, so the queue is emptied; if more
        // than one is allowed, the last one stays.
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            const QString peer = peerText(*client);
            // Checked before the current client is touched, so a refused peer cannot push it out
            // or change the state.
            if (!peerAllowed(client->peerAddress())) {
                // The kind has the address without the port, so a peer that returns from port
                // after port counts as one repeating event, while the line itself shows the full
                // address.
                logRepeating(QStringLiteral("refused ") + peerAddressText(*client),
                             QStringLiteral("Start link: connection from ") + peer + QStringLiteral(" refused"));
                client->abort();
                client->deleteLater();
                continue;
            }
            if (m_socket)
                logRepeating(QStringLiteral("replaced ") + peerAddressText(*m_socket),
                             QStringLiteral("Start link: ") + peerText(*m_socket) + QStringLiteral(" replaced"));
            dropClient();
            m_socket = client;
            // 0 means no limit in Qt; Winsock1_DataArrival sets a limit only while it acts.
            client->setReadBufferSize(0);
            connect(client, &QTcpSocket::readyRead, this, [this] { Winsock1_DataArrival(); });
            connect(client, &QTcpSocket::connected, this, [this] { Winsock1_Connect(); });
            // The captured pointer is compared with m_socket so that a signal from a socket
            // already replaced does not close its successor.
            connect(client, &QTcpSocket::disconnected, this, [this, client] {
                if (client == m_socket)
                    Winsock1_Close();
            });
            connect(client, &QTcpSocket::errorOccurred, this, [this, client](QAbstractSocket::SocketError e) {
                // A peer that simply closes raises this error as well as disconnected; it is left
                // to Winsock1_Close, so an ordinary close shows no message box.
                if (client == m_socket && e != QAbstractSocket::RemoteHostClosedError)
                    Winsock1_Error(int(e), client->errorString());
            });
            logRepeating(QStringLiteral("connected ") + peerAddressText(*client),
                         QStringLiteral("Start link: connected from ") + peer);
            m_errorShown = false;
            setState(sckConnected);
        }
    });
}

// An accepted socket is already connected; the link never connects out.
void StartLink::Winsock1_Connect()
{
    // Stores the same state again, which has the sole effect of calling onStatusChanged.
    trappedStep(QStringLiteral("Winsock1_Connect of Sub Form_capture_multi_file"), [&] { setState(m_state); });
}

void StartLink::Winsock1_Close()
{
    trappedStep(QStringLiteral("Winsock1_Close of Sub Form_capture_multi_file"), [&] {
        Trace_Line(QStringLiteral("Winsock1_Close"));
        logRepeating(QStringLiteral("closed"), QStringLiteral("Start link: client closed the connection"));
        dropClient();
        // The server is closed along with the client, so no connection is taken until the timer
        // fires 2 seconds later.
        m_server->close();
        setState(sckClosed);
        relistenLater();
    });
}

void StartLink::Winsock1_Error(int number, const QString &description)
{
    // Serves both a failed listen and a broken socket; number is the Qt error value of whichever
    // failed. In either case client and server are closed, and the relisten starts from nothing.
    trappedStep(QStringLiteral("Winsock1_Error of Sub Form_capture_multi_file"), [&] {
        dropClient();
        m_server->close();
        logRepeating(QStringLiteral("error ") + QString::number(number),
                     QStringLiteral("Start link: WinSock error ") + QString::number(number) + QLatin1Char(' ') +
                         description);
        setState(sckError);
        // Timer first: the message box below lets events run, and the link must come back meanwhile.
        relistenLater();
        if (!m_errorShown) {
            // Set before the box opens, since another failure may arrive while it is up and would
            // open a second one.
            m_errorShown = true;
            platform::dialogs().messageBox(QStringLiteral("WinSock error") + QString::number(number) + description,
                                           platform::vbOKOnly);
        }
        if (onStatusChanged)
            onStatusChanged();
    });
}

void StartLink::Winsock1_DataArrival()
{
    // A copy of the pointer, because acting may replace or drop m_socket. The limit is then lifted
    // on the socket it was set on, and the QPointer turns null if that one has been deleted.
    const QPointer<QTcpSocket> socket = m_socket;
    if (!socket)
        return;
    socket->setReadBufferSize(kReadBufferWhileActing);
    trappedStep(QStringLiteral("Winsock1_DataArrival of Sub Form_capture_multi_file"), [this] { actOnArrival(); });
    if (socket)
        socket->setReadBufferSize(0);
}

void StartLink::actOnArrival()
{
    StartLinkCommands all;
    bool first = true;
    qint64 total = 0;
    // 150000 waiting bytes come as 65536, 65536 and 18928. The flags are joined over all three, so
    // a command sent many times is carried out once, and only the first piece supplies the log
    // text.
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const QByteArray chunk = m_socket->read(kReadChunk);
        total += chunk.size();
        StartLinkCommands c = m_receiver.receive(chunk);
        all.start |= c.start;
        all.abort |= c.abort;
        all.ping |= c.ping;
        all.ring |= c.ring;
        if (first) {
            all.logText = c.logText;
            all.logCut = c.logCut;
            first = false;
        } else {
            all.logCut = true;
        }
    }
    // Nothing was read, so there is no empty log line and no status call.
    if (first)
        return;
    if (all.logCut)
        Trace_Items("*Winsock1_DataArrival, bytes = ", total);

    // The order is fixed: start, abort, ping, log, status, ring.
    const int16_t heat = m_station.activeStartHeat();
    // heat was read once beforehand, so a start and an abort in the same arrival go to the same
    // heat number even if the start changes the active one.
    if (all.start)
        m_station.Handle_Start_Event(heat, true);
    if (all.abort)
        m_station.Handle_Abort(heat, true); // the link's own abort: no question
    if (all.ping)
        Handle_Ping();
    // False when listening was begun by Start_Winsock_Listen alone: the commands above still act,
    // but the arrival is not logged.
    if (m_fromStartCreated) {
        m_From_Start_Log.Add_Line(all.logCut ? all.logText + QStringLiteral(" ...") : all.logText);
        if (onFromStartChanged)
            onFromStartChanged();
    }
    if (onStatusChanged)
        onStatusChanged();
    if (all.ring)
        m_station.Do_Ring();
}

// ---------------------------------------------------------------- sending

void StartLink::Winsock_Send(const QString &text)
{
    trappedStep(QStringLiteral("Winsock_Send of Sub Form_capture_multi_file"), [&] {
        // Text for an absent client is dropped, not kept for the next one.
        if (!connected())
            return;
        m_socket->write(platform::toCp1252(text + QLatin1Char('%')));
    });
}

void StartLink::Handle_Ping()
{
    // The reply does not pass through logSent, so this method adds no line to the "To Start" log.
    if (connected())
        Winsock_Send(Ping_Reply_Text(Time_Text()));
}

void StartLink::logSent(const QString &line)
{
    // Nothing is kept before the link was first switched on (the log has no lines then).
    m_To_Start_Log.Add_Line(QString(line).remove(QLatin1Char('%')));
    if (onToStartChanged)
        onToStartChanged();
}

bool StartLink::Command_send_Click(const QString &text)
{
    // The result says only whether a client was connected at this moment, not that the text
    // reached it.
    if (!connected())
        return false;
    trappedStep(QStringLiteral("Command_send_Click of Sub Form_capture_multi_file"), [&] {
        const QString line = Time_Text() + QLatin1Char(' ') + text;
        Winsock_Send(line + QLatin1Char('%'));
        logSent(line);
    });
    return true;
}

} // namespace station
