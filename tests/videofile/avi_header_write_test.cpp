// Header writes into a DV-in-AVI file's "KXXM" chunk: in place, inside its area, the movie untouched.
#include "common/error_handler.h"
#include "header/cls_xml_header.h"
#include "tests/videofile/legacy_file_test.h"
#include "videofile/cls_videofile_handler.h"

#include <gtest/gtest.h>

using namespace legacy_fixtures;
using strivela::test::readAll;

namespace {

// Gives each test a four-frame movie that already carries the program's chunk, and gathers error
// reports in a list the tests can check.
class AviHeaderWrite : public LegacyFileTest {
protected:
    void SetUp() override
    {
        LegacyFileTest::SetUp();
        error_handler::setReportSink([this](const QString &d, int n, const QString &l) {
            reports << l + QStringLiteral(": ") + QString::number(n) + QStringLiteral(" ") + d;
        });
        const QByteArray dv = makeDv(dir.path(), 25, 4);
        // Each frame of this DV stream takes 144000 bytes, so four give 576000; any other length
        // means the fixture was not made as needed.
        ASSERT_EQ(dv.size(), 4 * 144000) << "ffmpeg could not make the DV fixture";
        path = put(QStringLiteral("race.avi"), wrapInAvi(dir.path(), dv));
        // Shows that the wrapped movie decodes before any header is written, so a lower count
        // later points to the header write.
        ASSERT_EQ(framesFfmpegDecodes(path), 4);
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        ASSERT_TRUE(f.Append_XML_header()); // the program's own chunk
        f.Close_File();
        ASSERT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        error_handler::setReportSink({});
        LegacyFileTest::TearDown();
    }
    QString path;
    QStringList reports;
};

} // namespace

TEST_F(AviHeaderWrite, SetEventHeatStartAndLanesVisibleAreStoredInTheChunk)
{
    // The file must have this same length after the writes, since the chunk is rewritten in its
    // place.
    const qint64 length = readAll(path).size();
    // Kept outside the block because the first object is gone by the time the stored value is
    // compared.
    int32_t startLocal = 0;
    {
        cls_VideoFile_handler f; // as the replay window's Specials and Debug commands use it
        ASSERT_TRUE(f.Open_File(path));
        ASSERT_TRUE(f.Has_XML_header());
        f.setEvent_name(QStringLiteral("Sprint Final A"));
        f.Set_Multi_Start(1); // "Set Heat start": the start values of heat 1, written at once
        startLocal = f.Start_local_Mill_Time(1);
        f.setLanes_Visible(false);
        // Comes after the last setter, so the changed lanes flag is part of what is written.
        f.Write_XML_Header();
        f.Close_File();
    }
    EXPECT_GT(startLocal, 0);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(readAll(path).size(), length);
    // A second object has to find the values on disk; nothing in the first one's memory can make
    // these checks pass.
    cls_VideoFile_handler g;
    ASSERT_TRUE(g.Open_File(path));
    EXPECT_EQ(g.Event_name(), QStringLiteral("Sprint Final A"));
    EXPECT_EQ(g.Start_local_Mill_Time(1), startLocal);
    EXPECT_FALSE(g.Lanes_Visible());
    g.Close_File();
    EXPECT_EQ(framesFfmpegDecodes(path), 4);
}

TEST_F(AviHeaderWrite, TextThatWouldNotFitItsAreaIsRefusedWithAMessage)
{
    const QByteArray before = readAll(path);
    {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        // The answer has to be scripted before the write, which raises the message.
        dialogs.answerMessage(platform::vbOK);
        f.header().comment(1, QString(30000, QLatin1Char('x')));
        f.Write_XML_Header();
        f.Close_File();
    }
    EXPECT_EQ(messages(), QStringList{QStringLiteral("The recording header is too long for this file and was not written!")});
    // The refusal reaches the user as a message only and is not also logged as an error.
    EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();
    // Compares every byte, so a partly written header would be noticed even at an unchanged
    // length.
    EXPECT_EQ(readAll(path), before);
}
