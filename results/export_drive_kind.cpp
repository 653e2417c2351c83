/*
 * Describes the storage a folder lies on: driveKindOfFolder gathers the facts from the system and
 * driveKindText decides the text from them.
 */
#include "results/export_drive_kind.h"

#include "platform/drive_type.h"

#include <QStorageInfo>

QString driveKindText(const QByteArray &fileSystemType, const QString &device, std::optional<bool> removable)
{
    // Tested first because a share name such as //server/share would fail the /dev/ test below and
    // give an empty text.
    if (platform::driveTypeCode(fileSystemType, device, removable) == platform::DRIVE_REMOTE)
        return device;
    if (!device.startsWith(QLatin1String("/dev/")))
        return {};
    // An unknown flag counts as Local.
    return removable.value_or(false) ? QStringLiteral("Removable") : QStringLiteral("Local");
}

QString driveKindOfFolder(const QString &folder)
{
    const QStorageInfo storage(folder);
    if (folder.isEmpty() || !storage.isValid() || !storage.isReady())
        return {};
    const QString device = QString::fromLocal8Bit(storage.device());
    return driveKindText(storage.fileSystemType(), device, platform::removableFlag(device));
}
