// The real executable, offscreen, with scripted answers and operator steps.
#include "common/globals.h"
#include "platform/argument_paths.h"
#include "platform/ini_file.h"
#include "tests/app_integration/program_runner.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Holds copies of what the run left, so they can be examined after the runner itself is gone.
struct ProgramResult {
    int exitCode = -1;
    QString dialogLog;
    QString errors;
};

// Runs a session with the manual camera and no recording. The checks are EXPECT because ASSERT
// cannot be used in a function that returns a value; after a failed start the caller still gets a
// result, and the test is already marked as failed.
ProgramResult runProgram(const QString &dataDir, const QStringList &answers, const QString &steps)
{
    strivela::test::ProgramRunner run(dataDir);
    // The values go by position, so they depend on the order of the fields in ProgramRunOptions.
    EXPECT_TRUE(run.start({answers, steps, true, {}, {}}));
    EXPECT_TRUE(run.waitForEnd(60000));
    return {run.exitCode(), run.dialogLog(), run.errors()};
}

} // namespace

TEST(ProgramRun, FirstStartGoVideoCaptureAndExit)
{
    strivela::test::TempDataDir dir;
    const QString data = dir.file("data");
    // The answers are used in the order of the questions: Yes for the settings file, OK for the
    // replay window's message, OK for the exit.
    const ProgramResult run = runProgram(data, {"Yes", "OK", "OK"}, "Go!;Video Capture;View last Finished heat;Exit");
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("operator step not found")) << run.errors.toStdString();
    // The questions of the run; nothing unexpected.
    EXPECT_TRUE(run.dialogLog.startsWith("msgbox\tStrivela HDMI\t.INI file not found! Create one? (No exits program)\tYes\n"))
        << run.dialogLog.toStdString();
    EXPECT_TRUE(run.dialogLog.contains("Strivela Exit\tExiting Strivela_HDMI, are you sure?\tOK\n"))
        << run.dialogLog.toStdString();
    // No heat was captured: the replay window says so.
    EXPECT_TRUE(run.dialogLog.contains("No last file known!\tOK\n")) << run.dialogLog.toStdString();
    EXPECT_FALSE(run.dialogLog.contains("unexpected")) << run.dialogLog.toStdString();
    EXPECT_TRUE(QFile::exists(data + "/" + globals::kIniFileName));
    const QString log = QString::fromLatin1(strivela::test::readAll(data + "/" + globals::kEventLogFileName));
    // The uptime lines are matched only up to their values, which differ from run to run.
    for (const char *line : {"Init. files = 0 Started heats = 0 Captured segments = 0",
                             "---------- Strivela Exit, Computer Uptime = ", "---------- Strivela Exit, Program Uptime = "})
        EXPECT_TRUE(log.contains(line)) << log.toStdString();
    // The windows stored their positions on the way out.
    const QString ini = QString::fromLatin1(strivela::test::readAll(data + "/" + globals::kIniFileName));
    EXPECT_TRUE(ini.contains("Form_HDMI_marathon_Startup=")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Frm_kanot_2=")) << ini.toStdString();
}

TEST(ProgramRun, AnUnusableCustomCropIsToldOnceAStart)
{
    // The start-up loads the settings twice (initialisation, start-up window), Close on the settings
    // window a third time: the event log tells of the saved value once.
    for (const char *custom : {"0*0", "-5*7", "99999999*1", "junk"}) {
        // Names the saved value in any failure message, since all four pass through the same
        // checks.
        SCOPED_TRACE(custom);
        strivela::test::TempDataDir dir;
        const QString data = dir.file("data");
        // The folder and its settings file exist before the start, so the question about creating
        // one does not come up and the exit's OK is the only answer needed.
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(platform::IniFile::write(QDir(data).filePath(globals::kIniFileName), "settings", "customcrop",
                                             QString::fromLatin1(custom)));
        const ProgramResult run = runProgram(data, {"OK"}, "Command_Change_Params;Command_close;Go!;Exit");
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains("operator step not found")) << run.errors.toStdString();
        const QString log = QString::fromLatin1(strivela::test::readAll(data + "/" + globals::kEventLogFileName));
        const QString told = QStringLiteral("Setting customcrop = \"%1\" is no crop size; 440*1080 used").arg(custom);
        // Finding the line would not be enough, as three loads that each told of it would pass
        // too; the count must be exactly 1.
        EXPECT_EQ(log.count(told), 1) << log.toStdString();
    }
}

TEST(ProgramRun, ARecordingNamedByBytesThatAreNoTextOpensAndIsJudged)
{
    strivela::test::TempDataDir dir;
    const QString data = dir.file("data");
    // The recording is made under a plain text name first, because the maker takes its path as
    // text; the bytes come in with the rename.
    const QString made = dir.file("Heat 9 made.kx3");
    kx3synth::Options options;
    options.frames = 20;
    ASSERT_EQ(kx3synth::makeRecording(made, options), QString());
    // The byte 0xff never occurs in UTF-8. The literal is split after it because a hex escape
    // takes all the hex digits that follow and would swallow the 9.
    const QByteArray native = QFile::encodeName(dir.path()) + "/Heat\xff" "9.kx3";
    // The system call takes the name as raw bytes, without a passage through text that could
    // change the odd one.
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), native.constData()), 0);

    strivela::test::ProgramRunner run(data);
    strivela::test::ProgramRunOptions runOptions;
    runOptions.answers = {"Yes", "OK"};
    // The slider goes to the last frame before key 5 attaches that frame's time to lane 5.
    runOptions.steps = "Go!;key:Slider_play=End;key:Slider_play=5;Exit";
    runOptions.manualCamera = true;
    runOptions.recording = native;
    ASSERT_TRUE(run.start(runOptions));
    ASSERT_TRUE(run.waitForEnd(60000)) << run.errors().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    EXPECT_FALSE(run.dialogLog().contains("unexpected")) << run.dialogLog().toStdString();

    // The time attached to lane 5 was stored in the recording itself.
    cls_VideoFile_handler file;
    // The handler wants a path as text, so the raw name is converted first, and it must be set
    // before the file is opened.
    file.setFile_name(platform::pathOfNativeName(native));
    file.Open_RGB_File();
    ASSERT_TRUE(file.File_open());
    EXPECT_GT(file.Heat_result(1, 5), 0);
    file.Close_File();
    // The temporary folder's own removal goes by text names and cannot reach this one.
    EXPECT_EQ(::unlink(native.constData()), 0);
}
