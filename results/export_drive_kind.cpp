#include "results/export_drive_kind.h"

#include <QFile>
#include <QList>
#include <QStorageInfo>

namespace {
// A partition's removable flag is its disk's.
std::optional<bool> removableFlag(const QString &device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return std::nullopt;
    const QString name = device.mid(5);
    for (const QString &path : {QStringLiteral("/sys/class/block/%1/removable").arg(name),
                                QStringLiteral("/sys/class/block/%1/../removable").arg(name)}) {
        QFile flag(path);
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return std::nullopt;
}
} // namespace

QString driveKindText(const QByteArray &fileSystemType, const QString &device, std::optional<bool> removable)
{
    static const QList<QByteArray> network{"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p"};
    if (network.contains(fileSystemType))
        return device;
    if (!device.startsWith(QLatin1String("/dev/")))
        return {};
    return removable.value_or(false) ? QStringLiteral("Removable") : QStringLiteral("Local");
}

QString driveKindOfFolder(const QString &folder)
{
    const QStorageInfo storage(folder);
    if (folder.isEmpty() || !storage.isValid() || !storage.isReady())
        return {};
    const QString device = QString::fromLocal8Bit(storage.device());
    return driveKindText(storage.fileSystemType(), device, removableFlag(device));
}
