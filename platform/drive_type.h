#pragma once
// The drive a file lies on, as the system's drive-type query answers it: on Linux the mount
// point of the path's file system stands for the drive root, and the kind of that file system
// and its device give the drive-type code.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The drive-type codes.
enum DriveTypeCode : int {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};

struct Drive {
    QString root;  // the mount point; empty when the path lies on no ready file system
    int type = DRIVE_NO_ROOT_DIR;
};

// The code of a file system of this type on this device (removable: its disk's flag, nullopt when unknown).
int driveTypeCode(const QByteArray &fileSystemType, const QString &device, std::optional<bool> removable);

// The removable flag of a block device's disk (/dev/sdb1: that of sdb); nullopt when unknown.
std::optional<bool> removableFlag(const QString &device);

// The drive of a file or folder.
Drive driveOfPath(const QString &path);

} // namespace platform
