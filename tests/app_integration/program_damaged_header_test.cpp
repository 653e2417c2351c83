// The real executable with recordings damaged on disk between the operator's steps: a header
// without its start at Start and at Abort, and without its last capture time at the release of
// Capture. Each is reported, the program stays up, and the next heat is captured whole.
#include "common/globals.h"
#include "platform/capture_synthetic.h"
#include "platform/ini_file.h"
#include "tests/app_integration/program_folders.h"
#include "tests/app_integration/program_runner.h"
#include "tests/support/header_damage.h"
#include "tests/support/test_support.h"
#include "videofile/cls_videofile_handler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace strivela::test;

class ProgramDamagedHeaderTest : public ProgramFoldersTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramFoldersTest::SetUp());
        ASSERT_TRUE(saveSyntheticCamera());
        ASSERT_TRUE(readRecordingsApart());
    }

    QString dataText(const QString &name) const
    {
        return QString::fromLatin1(strivela::test::readAll(QDir(m_data).filePath(name)));
    }
    void touch(const QString &name) const
    {
        QFile f(QDir(m_data).filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
};

} // namespace

TEST_F(ProgramDamagedHeaderTest, ADamagedHeaderAtStartAbortAndCaptureReleaseKeepsTheProgramUp)
{
    // After each failing step the operator saves the report in the log and continues.
    const QString report = "Cmd_save_log;Cmd_continue";
    ProgramRunner run(m_data);
    ProgramRunOptions options;
    // Heats 31 and 32 finish without a frame, which Finish tells.
    options.answers = {"OK", "OK", "OK", "OK", "OK", "OK", "OK"};
    options.steps = QStringList{
        "Go!", "Video Capture", "Text_Heat_ID_0=31", kWaitForRate, "New file", "mark:made-31", "waitfor:damaged-31",
        "Start", report, "Finish",
        "wait:2500", "Text_Heat_ID_0=32", "New file", "Start", "mark:started-32", "waitfor:damaged-32",
        "Abort", report, "Finish",
        "wait:2500", "Text_Heat_ID_0=33", "New file", "Start", "mark:started-33", "waitfor:damaged-33",
        "hold:Capture=2000", report, "Finish",
        "wait:2500", "Text_Heat_ID_0=34", "New file", "Start", "hold:Capture=2000", "Finish", "Exit"}.join(';');
    ASSERT_TRUE(run.start(options));

    const auto story = [&] {
        return ("questions:\n" + run.dialogLog() + "stderr:\n" + run.errors()).toStdString();
    };
    const auto waitFor = [&](const std::function<bool()> &condition) {
        return QTest::qWaitFor([&] { return condition() || !run.running(); }, kRunTimeoutMs) && condition();
    };
    const auto marked = [&](const QString &name) { return QFileInfo::exists(QDir(m_data).filePath(name)); };
    const struct {
        const char *mark, *id, *element, *damaged;
    } damages[] = {{"made-31", "31", "start_local_mill", "damaged-31"},
                   {"started-32", "32", "start_local_mill", "damaged-32"},
                   {"started-33", "33", "last_capture_time", "damaged-33"}};
    for (const auto &d : damages) {
        ASSERT_TRUE(waitFor([&] { return marked(d.mark); })) << d.mark << "\n" << story();
        const QString recording = recordingOf(d.id);
        ASSERT_FALSE(recording.isEmpty()) << d.id << "\n" << story();
        ASSERT_NO_FATAL_FAILURE(strivela::test::renameHeaderElement(recording, d.element));
        touch(d.damaged);
    }

    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << story();
    EXPECT_EQ(run.exitCode(), 0) << story();
    EXPECT_FALSE(run.errors().contains("operator step not found")) << story();
    EXPECT_TRUE(run.dialogLog().contains("Aborting heat 32 , are you sure?\tOK")) << story();

    // Each failure was reported where it happened.
    const QString errors = dataText(globals::kErrorLogFileName);
    for (const char *location : {"Handle_Start_Event of Form Frm_capture_multi_file",
                                  "Handle_Abort of Form Form_capture_multi_file",
                                  "Handle_Capture_End of Form Frm_capture_multi_file"})
        EXPECT_TRUE(errors.contains(location)) << location << "\n" << errors.toStdString();

    // The heat after them is captured whole: every frame in the file is counted in its header.
    cls_VideoFile_handler file;
    file.setFile_name(recordingOf("34"));
    file.Open_RGB_File();
    ASSERT_TRUE(file.File_open()) << story();
    EXPECT_GT(file.Start_PC_Mill_time(1), 0);
    EXPECT_GT(file.Num_Header_RGB_frames(), 10);
    EXPECT_EQ(file.Num_Header_RGB_frames(), file.Num_Calculated_RGB_frames());
    file.Close_File();
}
