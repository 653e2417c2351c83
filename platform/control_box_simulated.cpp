/*
 * Simulates a control box in memory and lets another program drive it with text lines over a local
 * socket. The socket handler passes each complete line to execute(), which parses it before
 * touching any state and returns one reply. Commands change the same members the ControlBox
 * methods read, and changes reach the program through the notify calls, as long as the box is
 * attached. Stored inputs and outputs survive a detach. makeControlBox chooses between this box
 * and the GPIO one from the settings.
 */
#include "platform/control_box.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace platform {

QString controlBoxLibraryVersion()
{
    // The start-up's check looks for these two texts.
    return QStringLiteral("Phidget COM Library 2.1.8 - Phidget21 - Version 2.1.8 (Strivela control box layer)");
}

namespace {
bool validIndex(int index) { return index >= 0 && index < ControlBox::kInputs; }

// Accepts a whole word from 0 to max. With max 7, "7" passes while "8", "-1", "7x" and an empty
// word give nullopt.
std::optional<int> smallNumber(const QByteArray &word, int max)
{
    bool ok = false;
    const int n = word.toInt(&ok);
    if (!ok || n < 0 || n > max)
        return std::nullopt;
    return n;
}
} // namespace

// Touches no box, so a refused line leaves everything as it was. Exactly one side of the result is
// filled: the command on success, the error text otherwise.
BoxCommandResult parseBoxCommand(const QByteArray &raw)
{
    QByteArray line = raw;
    // Line feed first, then carriage return: the ending "\r\n" comes off in this order and does
    // not count towards kMaxLine.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > SimulatedControlBox::kMaxLine)
        return {std::nullopt, QStringLiteral("line too long")};
    const QByteArray trimmed = line.trimmed();
    // A blank, not a tab, ends the command word, so "state\t1" is one unknown word.
    const qsizetype blank = trimmed.indexOf(' ');
    const QByteArray word = (blank < 0 ? trimmed : trimmed.left(blank)).toLower();
    const QByteArray rest = blank < 0 ? QByteArray() : trimmed.mid(blank + 1).trimmed();
    // Runs of blanks collapse, so "input  3   1" gives two arguments. Splitting an empty rest
    // still gives one empty element: a lone "serial" therefore enters its branch and gets the
    // usage text when toInt fails.
    const QList<QByteArray> args = rest.simplified().split(' ');
    BoxCommand c;
    if (word == "attach" && rest.isEmpty())
        c.kind = BoxCommand::Kind::Attach;
    else if (word == "detach" && rest.isEmpty())
        c.kind = BoxCommand::Kind::Detach;
    else if (word == "state" && rest.isEmpty())
        c.kind = BoxCommand::Kind::State;
    else if (word == "input" && args.size() == 2) {
        const auto index = smallNumber(args[0], ControlBox::kInputs - 1);
        const auto state = smallNumber(args[1], 1);
        if (!index || !state)
            return {std::nullopt, QStringLiteral("usage: input <0-7> <0|1>")};
        c.kind = BoxCommand::Kind::Input;
        c.index = *index;
        c.state = *state == 1;
    } else if (word == "serial" && args.size() == 1) {
        bool ok = false;
        c.number = args[0].toInt(&ok);
        if (!ok)
            return {std::nullopt, QStringLiteral("usage: serial <number>")};
        c.kind = BoxCommand::Kind::Serial;
    } else if ((word == "type" || word == "version") && !rest.isEmpty()) {
        c.kind = word == "type" ? BoxCommand::Kind::Type : BoxCommand::Kind::Version;
        // Taken from rest, not from args, so that blanks inside the text are kept as sent.
        c.text = QString::fromLatin1(rest);
    } else {
        return {std::nullopt, QStringLiteral("unknown command")};
    }
    return {c, {}};
}

SimulatedControlBox::SimulatedControlBox(QObject *parent)
    : ControlBox(parent), m_type(QStringLiteral("PhidgetInterfaceKit 8/8/8")), m_version(controlBoxLibraryVersion())
{
}

SimulatedControlBox::~SimulatedControlBox() = default;

// With attach at open switched off, the box stays detached until attach() is called, for instance
// by a command. The box is the timer's context object, so destroying it cancels a pending attach.
void SimulatedControlBox::open()
{
    if (!m_attachAtOpen)
        return;
    // As the real box: the attach comes as an event after the open.
    QTimer::singleShot(0, this, [this] { attach(); });
}

bool SimulatedControlBox::inputState(int index) const
{
    // A detached box reads as off on each input although m_inputs keeps its values. The index test
    // must precede at(), which throws outside the array.
    return m_attached && validIndex(index) && m_inputs.at(size_t(index));
}

bool SimulatedControlBox::outputState(int index) const
{
    // Unlike the inputs, the last written output can still be read while detached.
    return validIndex(index) && m_outputs.at(size_t(index));
}

void SimulatedControlBox::setOutputState(int index, bool state)
{
    // A write to a detached box or a bad index is dropped and not counted. A write of the same
    // state again does count.
    if (!m_attached || !validIndex(index))
        return;
    m_outputs.at(size_t(index)) = state;
    ++m_outputWrites;
}

void SimulatedControlBox::attach()
{
    // A repeated attach sends no second notification.
    if (m_attached)
        return;
    // Set before the notification, so that code reacting to it already reads the stored inputs.
    m_attached = true;
    notifyAttach();
}

void SimulatedControlBox::detach()
{
    if (!m_attached)
        return;
    // Cleared first, so that inputs read as off by the time the notification goes out.
    m_attached = false;
    notifyDetach();
}

void SimulatedControlBox::setInput(int index, bool state)
{
    if (!validIndex(index))
        return;
    bool &input = m_inputs.at(size_t(index));
    if (input == state)
        return;
    // Stored even while detached, but silently: attach() itself sends no input change for it, so
    // the new state must then be read with inputState.
    input = state;
    if (m_attached)
        notifyInputChange(index, state);
}

QByteArray SimulatedControlBox::stateLine() const
{
    QByteArray in, out;
    // Index 0 comes first: with eight inputs and just input 2 on, the text is "00100000". The
    // stored inputs are shown even when the box is detached.
    for (int i = 0; i < kInputs; ++i) {
        in += m_inputs.at(size_t(i)) ? '1' : '0';
        out += m_outputs.at(size_t(i)) ? '1' : '0';
    }
    return "attached " + QByteArray(m_attached ? "1" : "0") + " inputs " + in + " outputs " + out + " serial " +
           QByteArray::number(m_serial);
}

// Returns the reply without a line end, which the socket handler adds. "ok" means the line was
// understood, not that something changed: attaching an attached box also gives "ok".
QByteArray SimulatedControlBox::execute(const QByteArray &line)
{
    const BoxCommandResult r = parseBoxCommand(line);
    if (!r.command)
        return "error " + r.error.toLatin1();
    const BoxCommand &c = *r.command;
    switch (c.kind) {
    case BoxCommand::Kind::Attach: attach(); break;
    case BoxCommand::Kind::Detach: detach(); break;
    case BoxCommand::Kind::Input: setInput(c.index, c.state); break;
    case BoxCommand::Kind::State: return stateLine();
    case BoxCommand::Kind::Serial: m_serial = c.number; break;
    case BoxCommand::Kind::Type: m_type = c.text; break;
    case BoxCommand::Kind::Version: m_version = c.text; break;
    }
    return "ok";
}

QString SimulatedControlBox::controlChannelPath() const
{
    return m_server ? m_server->fullServerName() : QString();
}

bool SimulatedControlBox::startControlChannel(const QString &folder, QString *error)
{
    // A second call keeps the running server and ignores the folder.
    if (m_server)
        return true;
    auto *server = new QLocalServer(this);
    // Must be set before listen(), which creates the socket with these access rights.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = QDir(folder).filePath(kSocketName);
    // One program per data folder holds the folder's lock, so a socket file left here is stale.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        // The text is read before the server is deleted. m_server stays null, so a later call can
        // try again.
        if (error)
            *error = server->errorString();
        delete server;
        return false;
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting clients, so the queue is emptied.
        while (QLocalSocket *client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                // A command may open a message box (a nested event loop) in which the client goes away.
                const QPointer<QLocalSocket> guard(client);
                // One readyRead may bring several lines, and no further signal is due for those
                // already buffered.
                while (guard && client->canReadLine()) {
                    // Room for kMaxLine characters plus "\r\n". A longer line comes back cut,
                    // without its line feed, and is refused below.
                    const QByteArray line = client->readLine(kMaxLine + 2);
                    if (!line.endsWith('\n')) { // longer than any command: not a client of ours
                        client->write("error line too long\n");
                        client->disconnectFromServer();
                        return;
                    }
                    const QByteArray reply = execute(line) + '\n';
                    // Written out at once: a client that half-closed after its line is dropped when
                    // its end of input is handled, and an unsent reply would go with it.
                    if (guard) {
                        client->write(reply);
                        client->flush();
                    }
                }
                // What remains has no line end yet. It may wait for the rest, but not grow past
                // the limit in the buffer.
                if (guard && client->bytesAvailable() > kMaxLine) {
                    client->write("error line too long\n");
                    client->disconnectFromServer();
                }
            });
        }
    });
    return true;
}

std::unique_ptr<ControlBox> makeControlBox(const QString &iniPath, const QString &dataFolder)
{
    if (gpioBoxChosen(iniPath))
        return std::make_unique<GpioControlBox>(gpioConfigFromSettings(iniPath));
    auto box = std::make_unique<SimulatedControlBox>();
    if (!dataFolder.isEmpty()) {
        QString error;
        // A failed channel costs just the remote commands: the box is still returned and works
        // through its methods.
        if (!box->startControlChannel(dataFolder, &error))
            qWarning("control box: no control channel in %s: %s", qPrintable(dataFolder), qPrintable(error));
    }
    return box;
}

} // namespace platform
