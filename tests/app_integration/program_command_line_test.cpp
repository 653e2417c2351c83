// A recording named on the command line that is not there is named to the operator, as the open
// command names it, and the program goes on.
#include "tests/app_integration/program_runner.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ProgramCommandLine, AMissingRecordingIsToldAndTheProgramGoesOn)
{
    strivela::test::TempDataDir dir;
    const QString missing = dir.file("Heat 4 2026_12_18.kx3");
    ASSERT_FALSE(QFile::exists(missing));

    strivela::test::ProgramRunner run(dir.file("data"));
    strivela::test::ProgramRunOptions options;
    options.answers = {"msgbox:Yes", "msgbox:OK", "msgbox:OK"};
    options.steps = "Go!;Exit";
    options.manualCamera = true;
    options.recording = QFile::encodeName(missing);
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(run.waitForEnd(60000)) << run.dialogLog().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    const QString log = run.dialogLog();
    EXPECT_TRUE(log.contains("msgbox\tStrivela HDMI\tFile does not exist!\\r\\n" + missing + "\tOK\n")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("msgbox\tStrivela Exit\tExiting Strivela_HDMI, are you sure?\tOK\n")) << log.toStdString();
    EXPECT_FALSE(log.contains("unexpected")) << log.toStdString();
}
