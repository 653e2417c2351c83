#pragma once
// File names on the command line as the system gives them: bytes. A name whose bytes are no valid
// text in the system's encoding (byte 0xFF in a UTF-8 system) cannot be held as text; it is
// reached through a link of a private folder whose name is the text the system shows for it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// The program's arguments as the application keeps them, each file name made a path the program
// can open.
QStringList programArguments();

// The same over given lists: raw, the command line's bytes (program name first); kept, what the
// application kept of it as text (its own options removed). Arguments are matched in order.
QStringList argumentsAsPaths(const QList<QByteArray> &raw, const QStringList &kept);

// The path to open for a file name given as bytes: the decoded name when it names the same bytes
// again, else a link to the file (kept for the run); the decoded name when no such file exists.
QString pathOfNativeName(const QByteArray &native);

// The bytes of the file a path names: for such a link the file's own name, else the encoded path.
QByteArray nativePath(const QString &path);

} // namespace platform
