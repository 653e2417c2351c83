// The "Share name" box: the kind of drive the export folder lies on.
#include <QDir>
#include <gtest/gtest.h>

#include "results/export_drive_kind.h"

TEST(ExportDriveKind, BlockDevicesNetworkSharesAndOtherKinds)
{
    struct Case {
        QByteArray type;
        QString device;
        std::optional<bool> removable;
        QString shown;
    };
    const Case cases[] = {
        {"ext4", "/dev/sda1", false, "Local"},
        {"vfat", "/dev/sdb1", true, "Removable"},
        {"ext4", "/dev/nvme0n1p2", std::nullopt, "Local"},
        {"cifs", "//office/results", std::nullopt, "//office/results"},
        {"nfs4", "server:/export", std::nullopt, "server:/export"},
        // Neither a drive nor a share: the box keeps what it showed.
        {"tmpfs", "tmpfs", std::nullopt, ""},
        {"overlay", "overlay", std::nullopt, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(driveKindText(c.type, c.device, c.removable), c.shown) << c.device.toStdString();
}

TEST(ExportDriveKind, AFolderOnNoDriveShowsNothing)
{
    EXPECT_EQ(driveKindOfFolder(QString()), QString());
    EXPECT_EQ(driveKindOfFolder(QDir::temp().filePath(QStringLiteral("no/such/folder/at/all"))), QString());
}
