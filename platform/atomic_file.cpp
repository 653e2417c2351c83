#include "platform/atomic_file.h"

#include <QSaveFile>

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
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
