#pragma once
#include <QString>
#include <QUrl>

namespace platform {

// Shows a folder in the desktop's file manager (QDesktopServices; no shell).
// False, with *error, when the folder does not exist or nothing could open it.
bool openFolder(const QString &path, QString *error = nullptr);

// A mailto link with address, subject and body percent-encoded (a line break becomes %0D%0A),
// so no text can add header fields or escape the link.
QUrl mailtoUrl(const QString &address, const QString &subject, const QString &body);

// Opens a mailto link in the mail program (QDesktopServices; no shell). Any other scheme is refused.
bool openMailto(const QUrl &url, QString *error = nullptr);

// Keeps the screen saver and display blanking away while inhibited (a heat is replayed or captured).
// Uses the desktop's org.freedesktop.ScreenSaver service when there is one; otherwise it only records
// the state. Calls nest as a switch, not a count.
void setScreenSaverInhibited(bool inhibited, const QString &reason = QStringLiteral("Timing in progress"));
bool screenSaverInhibited();
// True when the desktop service accepted the inhibition.
bool screenSaverInhibitActive();

// Tells the screen saver the operator is active (the periodic keep-awake of the replay window).
void pokeScreenSaver();

} // namespace platform
