// Exit, confirmed, ends the real executable whatever windows are open, and the next start on the
// same data folder is not refused.
#include "app/single_instance.h"
#include "common/globals.h"
#include "tests/app_integration/program_runner.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using strivela::test::ProgramRunner;
using strivela::test::ProgramRunOptions;

constexpr int kRunTimeoutMs = 120000;

} // namespace

TEST(ProgramExit, ConfirmedExitEndsTheProgramWithThePerformanceWindowOpen)
{
    strivela::test::TempDataDir dir;
    const QString data = dir.file("data");
    const QString capture = dir.file("capture");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(capture));
    ASSERT_TRUE(strivela::test::writeSyntheticCameraSettings(data, capture));

    ProgramRunner run(data);
    ProgramRunOptions options;
    options.answers = {"msgbox:OK"};
    // The camera runs a few seconds, so its rate is known and the window opens.
    options.steps = "Go!;Video Capture;wait:5000;HDMI Performance;Exit";
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << "still running after Exit\n" << run.dialogLog().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
    EXPECT_EQ(run.dialogLog(), "msgbox\tStrivela Exit\tExiting Strivela_HDMI, are you sure?\tOK\n");
    const QString log = QString::fromLatin1(strivela::test::readAll(run.dataFile(globals::kEventLogFileName)));
    EXPECT_TRUE(log.contains("---------- Strivela Exit, Program Uptime = ")) << log.toStdString();

    // The lock went with the program: the next start is not refused.
    ProgramRunner again(data);
    ASSERT_TRUE(again.start({{"msgbox:OK"}, "Exit", true, {}, {}}));
    ASSERT_TRUE(again.waitForEnd(kRunTimeoutMs)) << again.dialogLog().toStdString();
    EXPECT_EQ(again.exitCode(), 0) << again.errors().toStdString();
    EXPECT_FALSE(again.dialogLog().contains(SingleInstance::kRefusedText)) << again.dialogLog().toStdString();
}
