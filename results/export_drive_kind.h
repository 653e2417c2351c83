#pragma once
// What the "Share name" box says about the drive of the export folder.
#include <QByteArray>
#include <QString>
#include <optional>

// "Removable" or "Local" for a block device (removable: its disk's flag, nullopt when unknown),
// the share name for a network file system, empty for any other kind (the box keeps its text).
QString driveKindText(const QByteArray &fileSystemType, const QString &device, std::optional<bool> removable);

// The same for the drive a folder lies on; empty when the folder is on no ready drive.
QString driveKindOfFolder(const QString &folder);
