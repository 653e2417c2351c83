/*
 * Turns command-line arguments into paths that Qt can open, even when the bytes of a name do not
 * survive decoding to text and back. programArguments pairs Qt's argument list with the raw bytes
 * from /proc/self/cmdline, and pathOfNativeName makes a symbolic link for an existing file whose
 * name cannot be held as text. One shared table keeps the links, and nativePath uses it to get
 * from a link back to the real name.
 */
#include "platform/argument_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct ArgumentLinks {
    std::unique_ptr<QTemporaryDir> folder; // removed with its links when the program ends
    QHash<QString, QByteArray> targets;    // link path -> the file's bytes
};

ArgumentLinks &links()
{
    static ArgumentLinks state;
    return state;
}

// A relative symbolic link is resolved from the link's own folder, not the working folder, so the
// target must be absolute.
QByteArray absoluteNative(const QByteArray &native)
{
    if (native.startsWith('/'))
        return native;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd))
        return native;
    return QByteArray(cwd) + '/' + native;
}

QList<QByteArray> commandLineBytes()
{
    QFile cmdline(QStringLiteral("/proc/self/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    QByteArray all = cmdline.readAll();
    // The last argument ends with a zero byte too; without this cut, split would add an empty
    // argument.
    if (all.endsWith('\0'))
        all.chop(1);
    return all.split('\0');
}

} // namespace

QString pathOfNativeName(const QByteArray &native)
{
    const QString decoded = QFile::decodeName(native);
    if (QFile::encodeName(decoded) == native)
        return decoded;
    // stat takes the raw bytes, so the check works where Qt's text paths cannot reach the file.
    // Arguments that name no file end here.
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return decoded;
    ArgumentLinks &state = links();
    const QByteArray target = absoluteNative(native);
    // A file asked for again gets the link it already has.
    for (auto it = state.targets.cbegin(); it != state.targets.cend(); ++it)
        if (it.value() == target)
            return it.key();
    if (!state.folder) {
        state.folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("strivela-args-XXXXXX")));
        if (!state.folder->isValid()) {
            state.folder.reset();
            return decoded;
        }
    }
    // One folder per link keeps two names that show alike apart.
    const QString folder = state.folder->filePath(QString::number(state.targets.size() + 1));
    if (!QDir().mkpath(folder))
        return decoded;
    const QString link = QDir(folder).filePath(QFileInfo(decoded).fileName());
    if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return decoded;
    state.targets.insert(link, target);
    return link;
}

QByteArray nativePath(const QString &path)
{
    const ArgumentLinks &state = links();
    const auto it = state.targets.constFind(path);
    return it != state.targets.cend() ? it.value() : QFile::encodeName(path);
}

QStringList argumentsAsPaths(const QList<QByteArray> &raw, const QStringList &kept)
{
    QStringList out;
    // Start of the search in raw. With raw "prog -style x a.mp4" and kept "prog a.mp4", the second
    // search begins at index 1, passes over the two removed words and matches index 3. An argument
    // without a match leaves next alone and is passed on as it is.
    qsizetype next = 0;
    for (const QString &argument : kept) {
        QString path = argument;
        for (qsizetype j = next; j < raw.size(); ++j) {
            if (QFile::decodeName(raw[j]) == argument) {
                // The program's name stays as it is; only what follows may name a file.
                if (!out.isEmpty())
                    path = pathOfNativeName(raw[j]);
                next = j + 1;
                break;
            }
        }
        out << path;
    }
    return out;
}

QStringList programArguments()
{
    const QStringList kept = QCoreApplication::arguments();
    return argumentsAsPaths(commandLineBytes(), kept);
}

} // namespace platform
