// The real executable on a capture folder that fills up during a segment, with a crop larger than
// the camera's picture, and with an event name that begins with "../": one report or message each,
// the frames written before kept, and no recording hidden or outside the capture folder.
#include "common/globals.h"
#include "platform/ini_file.h"
#include "tests/app_integration/program_folders.h"
#include "tests/app_integration/program_runner.h"
#include "tests/support/test_support.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/kx3_format.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using namespace strivela::test;

class ProgramCaptureFaultsTest : public ProgramFoldersTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramFoldersTest::SetUp());
        ASSERT_TRUE(saveSyntheticCamera());
        ASSERT_TRUE(readRecordingsApart());
    }
    void TearDown() override
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_capture});
        ProgramFoldersTest::TearDown();
    }
    bool writeSetting(const char *section, const char *key, const QString &value) const
    {
        return platform::IniFile::write(QDir(m_data).filePath(globals::kIniFileName), section, key, value);
    }
    // Runs the program through the steps, answering OK to every question (the last is the exit).
    void run(const QStringList &steps, int answers = 1)
    {
        ProgramRunner program(m_data);
        ProgramRunOptions options;
        for (int i = 0; i < answers; ++i)
            options.answers << QStringLiteral("OK");
        options.steps = steps.join(';');
        ASSERT_TRUE(program.start(options));
        ASSERT_TRUE(program.waitForEnd(kRunTimeoutMs)) << program.errors().toStdString();
        m_log = program.dialogLog();
        EXPECT_EQ(program.exitCode(), 0) << program.errors().toStdString();
        EXPECT_FALSE(program.errors().contains("operator step not found")) << program.errors().toStdString();
    }
    QStringList reports() const
    {
        QStringList out;
        for (const QString &line : m_log.split('\n'))
            if (line.startsWith(QStringLiteral("report\t")))
                out << line;
        return out;
    }
    QStringList capturedFiles() const
    {
        return QDir(m_capture).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QString m_log;
    bool m_mounted = false;
};

} // namespace

TEST_F(ProgramCaptureFaultsTest, ACaptureFolderThatFillsUpEndsTheSegmentWithOneReport)
{
    // A file system of 1 MB: a few dozen frames at most.
    if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=1m", "tmpfs", m_capture}) != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here";
    m_mounted = true;
    ASSERT_NO_FATAL_FAILURE(run({"Go!", "Video Capture", "Text_Heat_ID_0=7", kWaitForRate, "New file", "Start",
                                 "hold:Capture=4000", "Cmd_continue", "Exit"}));

    // One report, where the write failed; the exit question after it.
    const QStringList told = reports();
    ASSERT_EQ(told.size(), 1) << m_log.toStdString();
    EXPECT_TRUE(told.first().contains("No space left on device")) << m_log.toStdString();
    EXPECT_TRUE(told.first().contains("Append_Compressed_RGB_Frame of Class Module cls_VideoFile_handler"))
        << m_log.toStdString();
    EXPECT_TRUE(m_log.endsWith(kExitQuestion)) << m_log.toStdString();

    // Every frame written before is in the recording, and its header counts each of them.
    const QStringList files = capturedFiles();
    ASSERT_EQ(files.size(), 1) << files.join('|').toStdString();
    const QString path = QDir(m_capture).filePath(files.first());
    cls_VideoFile_handler file;
    file.setFile_name(path);
    file.Open_RGB_File();
    ASSERT_TRUE(file.File_open());
    const int16_t frames = file.Num_Header_RGB_frames();
    EXPECT_GT(frames, 2);
    EXPECT_EQ(frames, file.Num_Calculated_RGB_frames());
    EXPECT_EQ(QFileInfo(path).size(), kx3::kHeaderBlockSize + int64_t(frames) * file.Read_RGB_Sample_size());
    file.Close_File();
}

TEST_F(ProgramCaptureFaultsTest, ACropLargerThanTheCameraPictureIsRefusedAtNewFile)
{
    // Taller than 1080: a crop for a turned camera, shown turned.
    ASSERT_TRUE(writeSetting("settings", "customcrop", QStringLiteral("3000*3000")));
    ASSERT_TRUE(writeSetting("settings", "cropsizeindex", QStringLiteral("7")));
    ASSERT_NO_FATAL_FAILURE(run({"Go!", "Video Capture", "Text_Heat_ID_0=7", kWaitForRate, "New file", "Exit"}, 2));

    EXPECT_EQ(m_log, message("The crop 3000*3000 is larger than the camera's picture 1080*1920!\\r\\n"
                             "Choose a smaller crop in the settings (Video Cropping).") +
                         kExitQuestion);
    EXPECT_TRUE(capturedFiles().isEmpty()) << capturedFiles().join('|').toStdString();
}

TEST_F(ProgramCaptureFaultsTest, AnEventNameBeginningWithDotsGivesAVisibleRecordingInTheCaptureFolder)
{
    ASSERT_TRUE(writeSetting("Canoe", "event_name", QStringLiteral("../../x")));
    ASSERT_NO_FATAL_FAILURE(run({"Go!", "Video Capture", "Text_Heat_ID_0=7", kWaitForRate, "New file", "Exit"}));

    EXPECT_EQ(m_log, kExitQuestion);
    const QStringList files = capturedFiles();
    ASSERT_EQ(files.size(), 1) << files.join('|').toStdString();
    EXPECT_FALSE(files.first().startsWith('.')) << files.first().toStdString();
    EXPECT_TRUE(files.first().contains("xHeat7 ")) << files.first().toStdString();
    // Nothing went up out of the capture folder.
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.kx3"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(m_data).entryList({"*.kx3"}, QDir::Files).isEmpty());
}
