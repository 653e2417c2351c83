// One copy per data folder, and whole-program runs of the executable.
#include "app/single_instance.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Outcome of one run. dialogLog holds the whole log text, one line per question with its fields
// separated by tabs and the answer last.
struct ProgramResult {
    int exitCode = -1;
    QString dialogLog;
};

// Runs the executable as a separate process and waits up to 30 seconds for its end. The answers
// and the log lie beside the data folder, not in it, so they don't mix with what the program
// itself leaves there.
ProgramResult runProgram(const QString &dataDir, const QStringList &answers)
{
    const QString script = QFileInfo(dataDir).absolutePath() + "/answers.txt";
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(answers.join('\n').toUtf8() + "\n");
    file.close();
    const QString log = QFileInfo(dataDir).absolutePath() + "/dialogs.log";
    // A log left by an earlier run would otherwise be read back as the result of this one.
    QFile::remove(log);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("STRIVELA_DIALOG_SCRIPT", script);
    env.insert("STRIVELA_DIALOG_LOG", log);
    // Drops a folder inherited from the surrounding environment, so that the command-line argument
    // alone names it.
    env.remove("STRIVELA_DATA_DIR");
    p.setProcessEnvironment(env);
    p.start(STRIVELA_EXE, {"--data-dir", dataDir});
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(strivela::test::readAll(log))};
}
} // namespace

TEST(SingleInstance, SecondHolderOfTheSameFolderIsRefusedUntilTheFirstLetsGo)
{
    strivela::test::TempDataDir dir;
    SingleInstance first(dir.path());
    SingleInstance second(dir.path());
    EXPECT_TRUE(first.tryTake());
    EXPECT_FALSE(second.tryTake());
    // Both objects exist from the start; it is the release, not the end of the first object's
    // life, that lets the second one in.
    first.release();
    EXPECT_TRUE(second.tryTake());
}

TEST(ProgramRun, SecondCopyIsRefusedBeforeTouchingAnything)
{
    strivela::test::TempDataDir dir;
    const QString data = dir.file("data");
    ASSERT_TRUE(QDir().mkpath(data));
    // The test process holds the lock itself, so the refusal is seen across two processes.
    SingleInstance running(data);
    ASSERT_TRUE(running.tryTake());
    const ProgramResult run = runProgram(data, {"OK"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.dialogLog, "msgbox\tStrivela HDMI\tAn instance of this program already running...\tOK\n");
    EXPECT_FALSE(QFile::exists(data + "/Strivela_HDMI.ini"));
    EXPECT_FALSE(QFile::exists(data + "/Strivela_eventlog.txt"));
}

TEST(ProgramRun, DeclinedFirstStartLeavesNoSettingsFileAndFreesTheLock)
{
    strivela::test::TempDataDir dir;
    const QString data = dir.file("data");
    const ProgramResult run = runProgram(data, {"No"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.dialogLog,
              "msgbox\tStrivela HDMI\t.INI file not found! Create one? (No exits program)\tNo\n");
    EXPECT_FALSE(QFile::exists(data + "/Strivela_HDMI.ini"));
    EXPECT_FALSE(QFile::exists(data + "/Strivela_eventlog.txt"));
    // Taking the lock here shows that the ended process no longer holds it.
    SingleInstance next(data);
    EXPECT_TRUE(next.tryTake());
}
