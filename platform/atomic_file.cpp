#include "platform/atomic_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// When this run began writing files: a temp older than that was left by an earlier run.
const QDateTime &firstWriteOfRun()
{
    static const QDateTime first = QDateTime::currentDateTimeUtc();
    return first;
}

} // namespace

void removeStaleSaveTemps(const QString &path, const QDateTime &olderThan)
{
    // A save killed between writing its temp ("name.XXXXXX") and renaming it leaves the temp.
    const QFileInfo target(path);
    static const QRegularExpression tail(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QString prefix = target.fileName();
    const QDir dir = target.absoluteDir();
    for (const QFileInfo &f : dir.entryInfoList({prefix + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden)) {
        if (!f.fileName().startsWith(prefix) || !tail.match(f.fileName().mid(prefix.size())).hasMatch())
            continue;
        if (f.isSymLink() || f.lastModified().toUTC() >= olderThan)
            continue; // a save of this run may still be writing it
        QFile::remove(f.absoluteFilePath());
    }
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    removeStaleSaveTemps(path, firstWriteOfRun());
    QSaveFile file(path);
    // Never fall back to writing over the old file in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Unbuffered: a short write (disk full, file size limit) shows in the
    // count here; a buffered QSaveFile would drop it and commit a cut file.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error) {
            *error = file.error() == QFileDevice::NoError ? QStringLiteral("The file could not be written whole (disk full?)")
                                                          : file.errorString();
        }
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
