/*
 * Finds the mount point of a path and derives a drive-type code from its file system and device.
 * driveOfPath does the lookup, removableFlag reads the disk's flag from sysfs, and driveTypeCode,
 * which touches no files, combines the results.
 */
#include "platform/drive_type.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStorageInfo>

namespace platform {

int driveTypeCode(const QByteArray &fileSystemType, const QString &device, std::optional<bool> removable)
{
    static const QList<QByteArray> network{"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs"};
    static const QList<QByteArray> optical{"iso9660", "udf"};
    static const QList<QByteArray> memory{"tmpfs", "ramfs"};
    // The file system type is tested before the device: a network share or tmpfs has no /dev/ name
    // and would otherwise end as unknown.
    if (network.contains(fileSystemType))
        return DRIVE_REMOTE;
    if (optical.contains(fileSystemType))
        return DRIVE_CDROM;
    if (memory.contains(fileSystemType))
        return DRIVE_RAMDISK;
    if (!device.startsWith(QLatin1String("/dev/")))
        return DRIVE_UNKNOWN; // overlay, fuse and the like: no disk of their own
    return removable.value_or(false) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

std::optional<bool> removableFlag(const QString &device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return std::nullopt;
    const QString name = QFileInfo(device).fileName();
    // A partition has no flag of its own; its sysfs entry links into the disk's directory, so for
    // sdb1 the second path reads sdb's flag.
    for (const QString &path : {QStringLiteral("/sys/class/block/%1/removable").arg(name),
                                QStringLiteral("/sys/class/block/%1/../removable").arg(name)}) {
        QFile flag(path);
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return std::nullopt;
}

Drive driveOfPath(const QString &path)
{
    Drive drive;
    if (path.isEmpty())
        return drive;
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return drive;
    drive.root = storage.rootPath();
    const QString device = QString::fromLocal8Bit(storage.device());
    drive.type = driveTypeCode(storage.fileSystemType(), device, removableFlag(device));
    return drive;
}

} // namespace platform
