// A recording whose header has lost its frame count, or holds no number there: its frames are
// counted from the file's size, and the damage is named once.
#include "common/error_handler.h"
#include "common/globals.h"
#include "platform/dialogs.h"
#include "tests/support/header_damage.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The header's frame count text replaced in place by one of the same length.
void replaceFrameCount(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Only the header block is read and later written back, so the frame records behind it are not
    // touched.
    QByteArray block = f.read(kx3::kHeaderBlockSize);
    // The search includes both tags, so the digit is found only as the text of this element and
    // not somewhere else in the header.
    const qsizetype at = block.indexOf("<num_frames>" + from + "</num_frames>");
    ASSERT_GE(at, 0);
    // 12 is the length of the opening tag. For "7" to "x", 13 bytes are replaced by 13, so the
    // block keeps its size; a longer text would run over the first record when written back.
    block.replace(at, 12 + from.size(), "<num_frames>" + to);
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(block), block.size());
}

} // namespace

TEST(HeaderFrameCount, MissingOrNoNumberCountsTheFramesFromTheFileAndTellsOnce)
{
    struct Case {
        const char *name;
        bool drop; // the element renamed away, else its text made no number
    };
    // Both kinds of damage must end the same way, so dialogs, reports and folder are made anew for
    // each case and the counts start from nothing.
    for (const Case c : {Case{"missing", true}, Case{"no number", false}}) {
        platform::ScriptedDialogs dialogs;
        platform::setDialogs(&dialogs);
        QStringList reports;
        error_handler::setReportSink([&](const QString &text, int number, const QString &location) {
            // Text and location go in with one call, so a percent sign inside the message is not
            // taken for another placeholder.
            reports << QStringLiteral("%1 %2 at %3").arg(number).arg(text, location);
        });
        strivela::test::TempDataDir dir;
        globals::g_Data_Folder = dir.path(); // the event log goes there
        const QString path = dir.file(QStringLiteral("heat.kx3"));
        kx3synth::Options options;
        options.width = 64;
        options.height = 48;
        // Seven frames give a one-digit count, which the single letter "x" can replace without
        // changing the length.
        options.frames = 7;
        ASSERT_EQ(kx3synth::makeRecording(path, options), QString()) << c.name;
        if (c.drop)
            ASSERT_NO_FATAL_FAILURE(strivela::test::renameHeaderElement(path, "num_frames"));
        else
            ASSERT_NO_FATAL_FAILURE(replaceFrameCount(path, "7", "x"));
        // One answer is prepared for two openings, because the message is expected at the first
        // one only.
        dialogs.answerMessage(platform::vbOK);
        for (int open = 0; open < 2; ++open) {
            // Each pass uses a new handler, so the knowledge that the damage was already told
            // cannot live in the handler object.
            cls_VideoFile_handler f;
            f.setFile_name(path);
            f.Open_RGB_File();
            ASSERT_TRUE(f.File_open()) << c.name;
            EXPECT_EQ(f.num_Frames(), 7) << c.name;
            EXPECT_TRUE(f.RGB_Numsamples_error()) << c.name;
            // Reading the last frame shows that the counted number leads to a real record and is
            // not just a plausible figure.
            f.Read_RGB_sample(7, true);
            EXPECT_TRUE(f.Sample_valid()) << c.name;
            f.Close_File();
        }
        // Named once, however often the recording is opened; no error report.
        QStringList texts;
        for (const auto &q : dialogs.questions())
            texts << q.text;
        EXPECT_EQ(texts, QStringList{QStringLiteral("The frame count in the header of ") + path +
                                     QStringLiteral(" is damaged; the 7 frames found in the file are shown.")})
            << c.name << ": " << texts.join(QLatin1Char('|')).toStdString();
        const QString log = QString::fromLatin1(strivela::test::readAll(dir.file(globals::kEventLogFileName)));
        EXPECT_EQ(log.count(QStringLiteral("is damaged; the 7 frames found in the file are shown.")), 1) << c.name;
        EXPECT_TRUE(reports.isEmpty()) << c.name << ": " << reports.join(QLatin1Char('|')).toStdString();
        // The sink refers to the local list and the dialogs are local too, so both are detached
        // before this pass ends.
        error_handler::setReportSink({});
        platform::setDialogs(nullptr);
    }
}

TEST(HeaderFrameCount, ARecordingCutInsideItsRecordsShowsItsWholeFramesAndTellsOnce)
{
    platform::ScriptedDialogs dialogs;
    platform::setDialogs(&dialogs);
    strivela::test::TempDataDir dir;
    globals::g_Data_Folder = dir.path(); // the event log goes there
    const QString path = dir.file(QStringLiteral("cut.kx3"));
    kx3synth::Options options;
    options.width = 64;
    options.height = 48;
    options.frames = 7;
    ASSERT_EQ(kx3synth::makeRecording(path, options), QString());
    const int64_t record = options.bufferSize + kx3::kRecordOverhead;
    // The cut keeps the header, four whole records and 100 bytes of the fifth. These bytes also
    // serve as the expected file content at the end.
    const QByteArray cut = strivela::test::readAll(path).left(kx3::kHeaderBlockSize + 4 * record + 100);
    ASSERT_TRUE(QFile::resize(path, cut.size()));
    dialogs.answerMessage(platform::vbOK);
    for (int open = 0; open < 2; ++open) {
        cls_VideoFile_handler f;
        f.setFile_name(path);
        f.Open_RGB_File();
        ASSERT_TRUE(f.File_open());
        EXPECT_EQ(f.num_Frames(), 4);
        // The header's own count stays available as 7 beside the 4 frames that can be shown; the
        // message is built from both numbers.
        EXPECT_EQ(f.Num_Header_RGB_frames(), 7);
        f.Read_RGB_sample(4, true);
        EXPECT_TRUE(f.Sample_valid());
        f.Close_File();
    }
    QStringList texts;
    for (const auto &q : dialogs.questions())
        texts << q.text;
    const QString text = QStringLiteral("The header of ") + path +
                         QStringLiteral(" counts 7 frames, but the file holds only 4 whole frames; the 4 frames are shown.");
    EXPECT_EQ(texts, QStringList{text}) << texts.join(QLatin1Char('|')).toStdString();
    const QString log = QString::fromLatin1(strivela::test::readAll(dir.file(globals::kEventLogFileName)));
    EXPECT_EQ(log.count(text), 1);
    // The header therefore still says 7 at the second opening, and the silence there does not come
    // from a repaired file.
    EXPECT_EQ(strivela::test::readAll(path), cut); // nothing written at open or close
    platform::setDialogs(nullptr);
}
