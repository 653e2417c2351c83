// The real executable with a damaged recording named on the command line: one JPEG with a damaged
// table, and a header without its frame count. Each is told once; every other frame is shown, and
// the start-up picture still shows. The file tools take the frames found in the file.
#include "common/globals.h"
#include "platform/argument_paths.h"
#include "tests/app_integration/program_runner.h"
#include "tests/support/header_damage.h"
#include "tests/support/jpeg_damage.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Opens synthetic recordings with one deliberate fault each in the real program and checks what
// the operator is told. Each test makes a whole 20-frame recording and damages a picture, the
// header or the file's length. Most then go through a shared helper that walks the play slider and
// returns exit code, dialog log and error output, while the properties test scripts its own steps.
// The logs are searched for the expected message, and for reports and dialogs that must not
// appear.
struct ProgramOutcome {
    int exitCode = -1;
    QString dialogLog;
    QString errors;
};

// The program opens the recording, the operator steps to its last frame, back to its first and on
// to its fourth, and exits.
ProgramOutcome openInProgram(const strivela::test::TempDataDir &dir, const QString &recording, const QStringList &answers)
{
    strivela::test::ProgramRunner run(dir.file("data"));
    strivela::test::ProgramRunOptions options;
    options.answers = answers;
    // End goes to the last frame, Home back to the first, and three times Right from there reaches
    // the fourth, so the walk passes good frames on both sides of a fault.
    options.steps = "Go!;key:Slider_play=End;key:Slider_play=Home;key:Slider_play=Right;key:Slider_play=Right;"
                    "key:Slider_play=Right;Exit";
    options.manualCamera = true;
    options.recording = QFile::encodeName(recording);
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // a result cannot do. A failed start therefore still reaches the return below.
    EXPECT_TRUE(run.start(options));
    EXPECT_TRUE(run.waitForEnd(60000)) << run.errors().toStdString();
    return {run.exitCode(), run.dialogLog(), run.errors()};
}

int count(const QString &text, const QString &part) { return int(text.count(part)); }

} // namespace

TEST(ProgramDamagedRecording, AJpegWithADamagedTableIsToldOnceAndTheOtherFramesShow)
{
    strivela::test::TempDataDir dir;
    const QString path = dir.file("damaged.kx3");
    kx3synth::Options options;
    options.frames = 20;
    // Called for the picture of each frame: number 1 gets a damaged Huffman table, the others are
    // passed on unchanged.
    options.jpeg = [&](int n) {
        const QByteArray jpeg = kx3synth::jpegOf(kx3synth::framePicture(options, n), options.quality);
        return n == 1 ? strivela::test::damageJpegTable(jpeg, strivela::test::JpegTable::Huffman) : jpeg;
    };
    ASSERT_EQ(kx3synth::makeRecording(path, options), QString());

    const ProgramOutcome run = openInProgram(dir, path, {"Yes", "OK", "OK", "OK", "OK"});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("operator step not found")) << run.errors.toStdString();
    // Frame 1, shown on opening and again at Home, is the only one that cannot be decoded.
    EXPECT_GE(count(run.dialogLog, "\tFailed to read JPG\t"), 1) << run.dialogLog.toStdString();
    // One message for each showing of frame 1 is the most allowed; a third would mean that another
    // frame failed or that the message repeats.
    EXPECT_LE(count(run.dialogLog, "\tFailed to read JPG\t"), 2) << run.dialogLog.toStdString();
    EXPECT_FALSE(run.dialogLog.contains("report\t")) << run.dialogLog.toStdString();
    EXPECT_FALSE(run.dialogLog.contains("Start picture cannot be decoded")) << run.dialogLog.toStdString();
    EXPECT_FALSE(run.dialogLog.contains("UNEXPECTED")) << run.dialogLog.toStdString();
}

TEST(ProgramDamagedRecording, AHeaderWithoutItsFrameCountOpensWithTheFramesOfTheFile)
{
    strivela::test::TempDataDir dir;
    const QString path = dir.file("nocount.kx3");
    kx3synth::Options options;
    options.frames = 20;
    ASSERT_EQ(kx3synth::makeRecording(path, options), QString());
    // Renaming the element hides the count from a reader while the frame records stay as they
    // were, so the 20 in the expected message has to come from the records themselves.
    ASSERT_NO_FATAL_FAILURE(strivela::test::renameHeaderElement(path, "num_frames"));

    const ProgramOutcome run = openInProgram(dir, path, {"Yes", "OK", "OK", "OK"});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("operator step not found")) << run.errors.toStdString();
    // Exactly one message is expected although the walk changes the frame several times: the
    // damage is told for the file, not for every frame shown.
    EXPECT_EQ(count(run.dialogLog, "is damaged; the 20 frames found in the file are shown.\t"), 1)
        << run.dialogLog.toStdString();
    EXPECT_FALSE(run.dialogLog.contains("report\t")) << run.dialogLog.toStdString();
    EXPECT_FALSE(run.dialogLog.contains("Failed to read JPG")) << run.dialogLog.toStdString();
    EXPECT_FALSE(run.dialogLog.contains("UNEXPECTED")) << run.dialogLog.toStdString();
}

TEST(ProgramDamagedRecording, AHeaderWithoutItsFrameCountShowsItsPropertiesAndTiming)
{
    strivela::test::TempDataDir dir;
    const QString path = dir.file("nocount.kx3");
    kx3synth::Options recording;
    recording.frames = 20;
    ASSERT_EQ(kx3synth::makeRecording(path, recording), QString());
    ASSERT_NO_FATAL_FAILURE(strivela::test::renameHeaderElement(path, "num_frames"));

    strivela::test::ProgramRunner run(dir.file("data"));
    strivela::test::ProgramRunOptions options;
    options.answers = {"Yes", "OK", "OK"};
    // Each window's own button closes it: a window that is not shown leaves its step unfound.
    options.steps = "Go!;item_file_properties;Command_OK;item_timing_analyze;Command_HIde_Form;Exit";
    options.manualCamera = true;
    options.recording = QFile::encodeName(path);
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(run.waitForEnd(60000)) << run.errors().toStdString();
    const QString log = run.dialogLog();
    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    // This check proves that both windows opened, since their closing buttons are steps of the
    // script.
    EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
    EXPECT_FALSE(log.contains("report\t")) << log.toStdString();
    EXPECT_FALSE(log.contains("UNEXPECTED")) << log.toStdString();
}

TEST(ProgramDamagedRecording, ACopyCutInsideItsRecordsIsToldOnceAndItsWholeFramesShow)
{
    strivela::test::TempDataDir dir;
    const QString path = dir.file("cut.kx3");
    kx3synth::Options options;
    options.frames = 20;
    ASSERT_EQ(kx3synth::makeRecording(path, options), QString());
    // The copy stopped half-way through record 13.
    const int record = options.bufferSize + 58;
    // Keeps the 32016 bytes before the first record, 12 whole records and half of the next. With a
    // buffer size of 1000, for example, a record has 1058 bytes and the cut falls at 32016 + 12696
    // + 529 = 45241. The header still counts 20 frames, so the two numbers disagree.
    const QByteArray cut = strivela::test::readAll(path).left(32016 + 12 * record + record / 2);
    {
        QFile f(path);
        // Truncate drops the old contents, so no bytes of the whole recording remain behind the
        // shorter copy. The enclosing block closes the file before the program opens it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(cut), cut.size());
    }

    const ProgramOutcome run = openInProgram(dir, path, {"Yes", "OK", "OK", "OK"});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("operator step not found")) << run.errors.toStdString();
    const QString text = QStringLiteral("The header of ") + path +
                         QStringLiteral(" counts 20 frames, but the file holds only 12 whole frames; the 12 frames are shown.");
    // The tab in front and the answer behind pin the whole message field, so a longer or
    // differently worded message would not count.
    EXPECT_EQ(count(run.dialogLog, QStringLiteral("\t") + text + QStringLiteral("\tOK\n")), 1) << run.dialogLog.toStdString();
    EXPECT_FALSE(run.dialogLog.contains("report\t")) << run.dialogLog.toStdString();
    EXPECT_FALSE(run.dialogLog.contains("Failed to read JPG")) << run.dialogLog.toStdString();
    EXPECT_FALSE(run.dialogLog.contains("UNEXPECTED")) << run.dialogLog.toStdString();
    const QString events = QString::fromLatin1(strivela::test::readAll(dir.file("data/" + globals::kEventLogFileName)));
    // The same text must also stand once in the event log, which is read from the data folder
    // given to the runner.
    EXPECT_EQ(count(events, text), 1) << events.toStdString();
    // Opening wrote nothing into the file.
    EXPECT_EQ(strivela::test::readAll(path), cut);
}
