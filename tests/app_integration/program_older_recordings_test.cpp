// Older recordings named on the real executable's command line: one without a header has no
// results and refuses every command that would write one, and a damaged header is reported once
// for one change.
#include "tests/app_integration/program_runner.h"
#include "tests/support/test_support.h"
#include "tests/videofile/legacy_fixtures.h"
#include "videofile/cls_videofile_handler.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// One DV frame of 25 frames a second takes this many bytes, so the three-frame fixture must be
// 432000 bytes long; another size means that it was not made.
constexpr int kPalFrameBytes = 144000;

// Counts the log lines whose first field is "report". The leading line break keeps the word inside
// a message from counting but also misses a report on the very first line, so that one is added
// apart: "report\ta\nreport\tb" gives 1 + 1 = 2.
int reportsIn(const QString &log) { return int(log.count(QStringLiteral("\nreport\t"))) + (log.startsWith("report\t") ? 1 : 0); }

// The three kinds of recording without a header: plain DV, DV in AVI, one-stream SDV.
std::vector<std::pair<QString, QByteArray>> headerlessKinds(const QString &folder)
{
    const QByteArray dv = legacy_fixtures::makeDv(folder, 25, 3);
    // The empty list is the sign of failure. Callers assert on it, because a loop over no kinds
    // would pass without having run the program at all.
    if (dv.size() != 3 * kPalFrameBytes)
        return {};
    // The three are built from the same DV bytes, so a difference in outcome between them comes
    // from the container and not from the pictures.
    return {
        {QStringLiteral("plain.dv"), dv},
        {QStringLiteral("film.avi"), legacy_fixtures::wrapInAvi(folder, dv)},
        {QStringLiteral("one.sdv"), legacy_fixtures::makeSdv(legacy_fixtures::splitFrames(dv, kPalFrameBytes), 1, 3, 1, false)},
    };
}

} // namespace

TEST(ProgramRun, OlderRecordingsWithoutAHeaderOpenWithNoResultsAndNoReport)
{
    strivela::test::TempDataDir dir;
    const auto kinds = headerlessKinds(dir.path());
    ASSERT_FALSE(kinds.empty()) << "ffmpeg could not make the DV fixture";
    for (const auto &[name, bytes] : kinds) {
        const QString path = dir.file(name);
        ASSERT_TRUE(legacy_fixtures::writeFile(path, bytes)) << name.toStdString();
        // A data folder for each kind, such as "data-plain.dv", makes every run a first start: the
        // first answer, Yes, goes to the question about creating the settings file.
        strivela::test::ProgramRunner run(dir.file(QStringLiteral("data-") + name));
        strivela::test::ProgramRunOptions options;
        // Neither export of the empty results window has anything to write.
        options.answers = {"Yes", "OK", "OK", "OK"};
        // The export is asked for twice, the second time after another format is picked. Each try
        // uses up one OK, and the last OK of the four answers confirms the exit.
        options.steps = "Go!;Cmd_export;Opt_exp_format_2;Cmd_export;Exit";
        options.manualCamera = true;
        options.recording = QFile::encodeName(path);
        ASSERT_TRUE(run.start(options)) << name.toStdString();
        ASSERT_TRUE(run.waitForEnd(60000)) << name.toStdString() << run.errors().toStdString();
        const QString log = run.dialogLog();
        EXPECT_EQ(run.exitCode(), 0) << name.toStdString();
        // A step that found no control did nothing, which would look just like a command that
        // wrote nothing. This check tells the two apart.
        EXPECT_FALSE(run.errors().contains("operator step not found")) << name.toStdString() << run.errors().toStdString();
        EXPECT_FALSE(log.contains("UNEXPECTED")) << name.toStdString() << log.toStdString();
        EXPECT_EQ(reportsIn(log), 0) << name.toStdString() << log.toStdString();
        EXPECT_EQ(log.count("\tNothing to export!\tOK\n"), 2) << name.toStdString() << log.toStdString();
    }
}

TEST(ProgramRun, CommandsThatWriteTheHeaderRefuseARecordingWithoutOne)
{
    strivela::test::TempDataDir dir;
    const auto kinds = headerlessKinds(dir.path());
    ASSERT_FALSE(kinds.empty()) << "ffmpeg could not make the DV fixture";
    for (const auto &[name, bytes] : kinds) {
        const QString path = dir.file(name);
        ASSERT_TRUE(legacy_fixtures::writeFile(path, bytes)) << name.toStdString();
        const QString data = dir.file(QStringLiteral("data-") + name);
        strivela::test::ProgramRunner run(data);
        strivela::test::ProgramRunOptions options;
        // Seven answers: Yes for the settings file, one OK for each of the five refusals and one
        // for the exit. The click into the seconds box asks nothing.
        options.answers = {"Yes", "OK", "OK", "OK", "OK", "OK", "OK"};
        // "Clear all results"; the start correction's seconds box, then each arrow held; a lane
        // key; "Dump_XML_header".
        options.steps = "Go!;item_clear_all_results;click:Lbl_hms_correction_2;hold:Cmd_time_0=300;"
                        "hold:Cmd_time_1=300;key:Slider_play=3;item_dump_xml_header;Exit";
        options.manualCamera = true;
        options.recording = QFile::encodeName(path);
        ASSERT_TRUE(run.start(options)) << name.toStdString();
        ASSERT_TRUE(run.waitForEnd(60000)) << name.toStdString() << run.errors().toStdString();
        const QString log = run.dialogLog();
        EXPECT_EQ(run.exitCode(), 0) << name.toStdString();
        EXPECT_FALSE(run.errors().contains("operator step not found")) << name.toStdString() << run.errors().toStdString();
        EXPECT_FALSE(log.contains("UNEXPECTED")) << name.toStdString() << log.toStdString();
        EXPECT_EQ(reportsIn(log), 0) << name.toStdString() << log.toStdString();
        // One message for each command, and no other question.
        EXPECT_EQ(log.count("\tThis recording has no header!\tOK\n"), 5) << name.toStdString() << log.toStdString();
        // The refusal has to come before the confirmation: an operator must not be asked to agree
        // to clearing results that the recording cannot hold.
        EXPECT_FALSE(log.contains("This will clear all stored results")) << name.toStdString() << log.toStdString();
        EXPECT_FALSE(log.contains("XML header dumped to")) << name.toStdString() << log.toStdString();
        // The absent message alone would not prove that no dump was made, so the data folder is
        // looked at too.
        EXPECT_FALSE(QFile::exists(QDir(data).filePath(QStringLiteral("xmldump.xml")))) << name.toStdString();
        // Compares the whole recording byte for byte, since a refusal on screen does not show that
        // nothing was appended or altered on disk.
        EXPECT_EQ(strivela::test::readAll(path), bytes) << name.toStdString() << ": the recording changed";
    }
}

TEST(ProgramRun, AHeaderWithoutItsUpdateDateIsReportedOnceForOneChange)
{
    strivela::test::TempDataDir dir;
    const QByteArray dv = legacy_fixtures::makeDv(dir.path(), 25, 3);
    ASSERT_EQ(dv.size(), 3 * kPalFrameBytes) << "ffmpeg could not make the DV fixture";
    const QString path = dir.file(QStringLiteral("race.avi"));
    ASSERT_TRUE(legacy_fixtures::writeFile(path, legacy_fixtures::wrapInAvi(dir.path(), dv)));
    {
        // The program's own handler gives the fresh AVI a complete header first. The file is
        // closed before the bytes are edited below, so the edit works on the finished header.
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        ASSERT_TRUE(f.Append_XML_header());
        f.Close_File();
    }
    // The element renamed in place: the chunk keeps its length, its text lacks the update date.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Without this the replacement could match nothing, and the run would then be judged on an
    // undamaged header.
    ASSERT_TRUE(bytes.contains("<update_date>"));
    // Opening and closing tags are both renamed so that the XML stays well formed and only the
    // element is missing. Old and new opening tags are 13 bytes each, so no later offset in the
    // AVI moves.
    bytes.replace("<update_date>", "<update_datx>").replace("</update_date>", "</update_datx>");
    // Reading left the position at the end of the file; without going back, the write would append
    // a second copy instead of replacing the first.
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    strivela::test::ProgramRunner run(dir.file(QStringLiteral("data")));
    strivela::test::ProgramRunOptions options;
    // Yes creates the settings file, the text after "input:" is typed as the new event name, and
    // OK confirms the exit.
    options.answers = {"Yes", "input:K1 200m Final A", "OK"};
    options.steps = "Go!;item_set_event;Exit";
    options.manualCamera = true;
    options.recording = QFile::encodeName(path);
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(run.waitForEnd(60000)) << run.errors().toStdString();
    const QString log = run.dialogLog();
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
    EXPECT_FALSE(log.contains("UNEXPECTED")) << log.toStdString();
    // Setting the event is the one change of this run. An exact count catches both a silent
    // failure and the same damage being told twice.
    EXPECT_EQ(reportsIn(log), 1) << log.toStdString();
    // This is Visual Basic's wording for using an object reference that holds nothing, here
    // expected where the header's update date should have been.
    EXPECT_TRUE(log.contains("error description: 91, Object variable or With block variable not set")) << log.toStdString();
}

TEST(ProgramRun, AnAviIndexRightForTheFirstFrameOnlyIsNotUsedAndEveryFrameShows)
{
    strivela::test::TempDataDir dir;
    const QByteArray dv = legacy_fixtures::makeDv(dir.path(), 25, 3);
    ASSERT_EQ(dv.size(), 3 * kPalFrameBytes) << "ffmpeg could not make the DV fixture";
    // The wrapped file has a sound index to begin with, and only the entries patched below are
    // wrong.
    QByteArray avi = legacy_fixtures::wrapInAvi(dir.path(), dv);
    ASSERT_FALSE(avi.isEmpty()) << "ffmpeg could not make the AVI fixture";
    // The index's entries for frames 2 and 3 point past the file's end; the movie list holds them whole.
    const qsizetype entries = avi.lastIndexOf("idx1") + 8;
    // An index entry is 16 bytes, with the chunk's offset 8 bytes in, so the writes land at
    // entries + 24 and entries + 40. Frame 1's entry stays right, which means that a check of the
    // first entry alone would accept the index. An offset 1000 past the file size is out of range
    // whether it counts from the file's start or from the movie list.
    for (int k : {1, 2})
        qToLittleEndian<qint32>(int32_t(avi.size() + 1000), avi.data() + entries + 16 * k + 8);
    const QString path = dir.file(QStringLiteral("film.avi"));
    ASSERT_TRUE(legacy_fixtures::writeFile(path, avi));

    strivela::test::ProgramRunner run(dir.file(QStringLiteral("data")));
    strivela::test::ProgramRunOptions options;
    options.answers = {"Yes", "OK", "OK"};
    // End goes to a frame whose index entry is broken and Home back to the one whose entry is
    // right, so both kinds are asked for.
    options.steps = "Go!;key:Slider_play=End;key:Slider_play=Home;Exit";
    options.manualCamera = true;
    options.recording = QFile::encodeName(path);
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(run.waitForEnd(60000)) << run.errors().toStdString();
    const QString log = run.dialogLog();
    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
    EXPECT_FALSE(log.contains("UNEXPECTED")) << log.toStdString();
    EXPECT_EQ(reportsIn(log), 0) << log.toStdString();
    // The count of 1 also rules out the message coming back at each move of the slider.
    EXPECT_EQ(log.count(QStringLiteral("\tThe AVI file has no usable index; the 3 whole frames of its movie list are shown.\tOK\n")), 1)
        << log.toStdString();
    // The index is passed over but not repaired: viewing leaves the recording's bytes as they
    // were.
    EXPECT_EQ(strivela::test::readAll(path), avi);
}
