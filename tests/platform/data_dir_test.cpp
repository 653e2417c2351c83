/*
 * Checks how the program picks its data folder and reads its command line. A folder set as
 * override wins over the STRIVELA_DATA_DIR variable, which wins over the standard folder; the
 * command line option works by setting that override. Override and variable belong to the whole
 * process, so tests that touch them hold a guard that clears both.
 */
#include "platform/data_dir.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

using strivela::test::TempDataDir;

namespace {

// Moves QStandardPaths to its test locations, so the user's real folder is left alone. The
// destructor also runs when an ASSERT leaves the test early, so no setting reaches the next test.
struct DataDirGuard {
    DataDirGuard() { QStandardPaths::setTestModeEnabled(true); }
    ~DataDirGuard()
    {
        platform::setDataDirOverride({});
        qunsetenv("STRIVELA_DATA_DIR");
        QStandardPaths::setTestModeEnabled(false);
    }
};

} // namespace

TEST(DataDir, OverrideBeatsEnvironmentBeatsStandardFolder)
{
    DataDirGuard guard;
    TempDataDir tmp;
    // A value inherited from the surroundings would win over the standard folder looked at first.
    qunsetenv("STRIVELA_DATA_DIR");
    QString error;
    const QString standard = platform::dataDir(&error);
    EXPECT_FALSE(standard.isEmpty()) << error.toStdString();
    EXPECT_TRUE(QDir(standard).exists());

    const QString fromEnv = tmp.file("env/data");
    qputenv("STRIVELA_DATA_DIR", fromEnv.toLocal8Bit());
    EXPECT_EQ(platform::dataDir(), fromEnv);
    EXPECT_TRUE(QDir(fromEnv).exists()); // created when missing

    const QString fromOption = tmp.file("option");
    platform::setDataDirOverride(fromOption);
    EXPECT_EQ(platform::dataDir(), fromOption);
    // An empty override counts as none, so the variable decides again.
    platform::setDataDirOverride({});
    EXPECT_EQ(platform::dataDir(), fromEnv);
}

TEST(DataDir, ArgumentForms)
{
    // No value in dir means the option is absent, which is no error. An empty string means it was
    // given without a usable folder, and then an error is set; a following word such as "--other"
    // is not taken as the folder.
    struct Case {
        QStringList args;
        std::optional<QString> dir;
        bool error;
    };
    const Case cases[] = {
        {{"strivela", "--data-dir", "/srv/finish"}, QString("/srv/finish"), false},
        {{"strivela", "heat.kx3", "--data-dir=/srv/x y"}, QString("/srv/x y"), false},
        {{"strivela", "heat.kx3"}, std::nullopt, false},
        {{"strivela", "--data-dir"}, QString(""), true},
        {{"strivela", "--data-dir", "--other"}, QString(""), true},
        {{"strivela", "--data-dir="}, QString(""), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        EXPECT_EQ(platform::dataDirArgument(c.args, &error), c.dir);
        EXPECT_EQ(!error.isEmpty(), c.error);
    }
}

TEST(DataDir, ArgumentSetsTheOverride)
{
    DataDirGuard guard;
    TempDataDir tmp;
    ASSERT_TRUE(platform::applyDataDirArgument({"strivela", "--data-dir", tmp.file("cli")}));
    EXPECT_EQ(platform::dataDir(), tmp.file("cli"));
    QString error;
    EXPECT_FALSE(platform::applyDataDirArgument({"strivela", "--data-dir"}, &error));
    EXPECT_EQ(platform::dataDirOverride(), tmp.file("cli")); // unchanged
}

TEST(DataDir, RelativeFolderBecomesAbsolute)
{
    DataDirGuard guard;
    TempDataDir tmp;
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    platform::setDataDirOverride("rel/data");
    const QString dir = platform::dataDir();
    // The working folder belongs to the whole process, so it is put back before anything is
    // checked.
    QDir::setCurrent(old);
    // The canonical path is used because the temporary folder may be reached through a link, which
    // the current path shows resolved.
    EXPECT_EQ(dir, QDir(tmp.path()).canonicalPath() + "/rel/data");
}

TEST(DataDir, FolderThatCannotBeMadeGivesEmptyPathAndError)
{
    DataDirGuard guard;
    TempDataDir tmp;
    QFile blocker(tmp.file("plainfile"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file blocks both cases: a folder cannot take its name, nor be made beneath it.
    for (const QString &dir : {tmp.file("plainfile"), tmp.file("plainfile/sub")}) {
        SCOPED_TRACE(dir.toStdString());
        platform::setDataDirOverride(dir);
        QString error;
        EXPECT_EQ(platform::dataDir(&error), QString());
        EXPECT_TRUE(error.contains(dir)) << error.toStdString();
    }
}

TEST(DataDir, FirstPlainArgumentIsTheRecording)
{
    // The value after "--data-dir" is not mistaken for the recording, while "--reverse" takes no
    // value, so the word after it counts. Quotes stay in the result.
    struct Case {
        QStringList arguments;
        QString recording;
    };
    const Case cases[] = {
        {{"strivela"}, ""},
        {{"strivela", "/r/heat.kx3"}, "/r/heat.kx3"},
        {{"strivela", "--data-dir", "/d", "/r/heat.kx3"}, "/r/heat.kx3"},
        {{"strivela", "--data-dir=/d", "/r/heat.kx3"}, "/r/heat.kx3"},
        {{"strivela", "--data-dir", "/d"}, ""},
        {{"strivela", "--reverse", "\"/r/a b.kx3\""}, "\"/r/a b.kx3\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::firstPlainArgument(c.arguments), c.recording) << c.arguments.join(' ').toStdString();
}
