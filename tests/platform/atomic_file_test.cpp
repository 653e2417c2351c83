// Whole-file saves: the temps a killed save leaves beside its target go with the next save.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/atomic_file.h"

namespace {

void writeAged(const QString &path, const QByteArray &bytes, qint64 ageSeconds)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

TEST(AtomicFile, NextSaveRemovesTheTempsAKilledSaveLeft)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("marathon.xml"));
    // A save killed between writing its temp and the rename: a whole file under the temp's name.
    writeAged(dir.filePath(QStringLiteral("marathon.xml.aB3xQ9")), "<old/>", 3600);
    writeAged(dir.filePath(QStringLiteral("marathon.xml.ZZZZZZ")), "<old/>", 3600);
    // Not temps of this target: kept.
    writeAged(dir.filePath(QStringLiteral("marathon.xml.bak")), "keep", 3600);
    writeAged(dir.filePath(QStringLiteral("marathon.xml.aB3-Q9")), "keep", 3600);
    writeAged(dir.filePath(QStringLiteral("marathon.xml.aB3xQ9x")), "keep", 3600);
    writeAged(dir.filePath(QStringLiteral("other.xml.aB3xQ9")), "keep", 3600);

    ASSERT_TRUE(writeFileAtomically(target, "<new/>"));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList{"marathon.xml", "marathon.xml.aB3-Q9", "marathon.xml.aB3xQ9x", "marathon.xml.bak",
                                 "other.xml.aB3xQ9"}));
}

TEST(AtomicFile, ATempNewerThanTheLimitMayStillBeWrittenAndIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("heat.xml"));
    writeAged(dir.filePath(QStringLiteral("heat.xml.Abc123")), "old", 600);
    writeAged(dir.filePath(QStringLiteral("heat.xml.Def456")), "busy", 0);
    removeStaleSaveTemps(target, QDateTime::currentDateTimeUtc().addSecs(-60));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList{"heat.xml.Def456"});
}

} // namespace
