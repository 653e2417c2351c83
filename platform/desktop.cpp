/*
 * Hands folders and mail links to the desktop's own programs and controls the session's screen
 * saver over D-Bus. The opening functions check their argument before passing it to
 * QDesktopServices. The screen-saver functions share one static state that separates what the
 * program asked for from what the service accepted, and the service is looked up anew for each
 * request, so it may come and go while the program runs.
 */
#include "platform/desktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <memory>

namespace platform {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// inhibited is the program's wish, active the service's consent. The cookie is the service's
// ticket for ending the inhibition and has a meaning only while active is true.
struct ScreenSaverState {
    bool inhibited = false;
    uint cookie = 0;
    bool active = false;
};

ScreenSaverState &state()
{
    static ScreenSaverState s;
    return s;
}

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// The session's screen-saver service, or nullptr when there is no session bus or no such service.
std::unique_ptr<QDBusInterface> screenSaverService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService))
        return nullptr;
    auto iface = std::make_unique<QDBusInterface>(kService, kPath, kService, bus);
    if (!iface->isValid())
        return nullptr;
    // Milliseconds. The calls below that wait for a reply run in the caller's thread, so a hanging
    // service holds it up for about two seconds at most.
    iface->setTimeout(2000);
    return iface;
}

} // namespace

bool openFolder(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir()) {
        setError(error, QStringLiteral("The folder %1 does not exist").arg(path));
        return false;
    }
    // Made absolute because a file URL needs a full path.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) {
        setError(error, QStringLiteral("No program could open the folder %1").arg(path));
        return false;
    }
    return true;
}

QUrl mailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    // Encoding keeps each text inside its field: "A&B" as subject becomes "A%26B", so the "&"
    // cannot start another field. The "@" of the address stays readable.
    QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "@");
    encoded += "?Subject=" + QUrl::toPercentEncoding(subject);
    encoded += "&Body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

bool openMailto(const QUrl &url, QString *error)
{
    if (!url.isValid() || url.scheme().compare(QStringLiteral("mailto"), Qt::CaseInsensitive) != 0) {
        setError(error, QStringLiteral("Not a mail link: %1").arg(url.toString()));
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        setError(error, QStringLiteral("No mail program could open the link"));
        return false;
    }
    return true;
}

void setScreenSaverInhibited(bool inhibited, const QString &reason)
{
    ScreenSaverState &s = state();
    if (s.inhibited == inhibited)
        return;
    // Recorded before the service is looked up, so the wish holds without one. A failed attempt is
    // not repeated by calling again with true: it takes a false in between.
    s.inhibited = inhibited;
    auto service = screenSaverService();
    if (inhibited) {
        if (!service)
            return;
        const QDBusReply<uint> reply =
            service->call(QStringLiteral("Inhibit"), QStringLiteral("Strivela"), reason);
        s.active = reply.isValid();
        s.cookie = s.active ? reply.value() : 0;
    } else {
        // Without an accepted inhibition there is no cookie to give back. The state is cleared
        // even when the service has gone.
        if (service && s.active)
            service->call(QStringLiteral("UnInhibit"), s.cookie);
        s.active = false;
        s.cookie = 0;
    }
}

bool screenSaverInhibited()
{
    return state().inhibited;
}

bool screenSaverInhibitActive()
{
    return state().active;
}

void pokeScreenSaver()
{
    // Sent without waiting for a reply, since this is called periodically and a lost call does
    // little harm.
    if (auto service = screenSaverService())
        service->call(QDBus::NoBlock, QStringLiteral("SimulateUserActivity"));
}

} // namespace platform
