// Older DV recordings: asynchronous appends, the SDV header rewrite, reading a
// recording into memory, and the XML text helpers.
#include "common/error_handler.h"
#include "common/globals.h"
#include "header/cls_xml_header.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "tests/videofile/legacy_fixtures.h"
#include "videofile/cls_videofile_handler.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

using namespace legacy_fixtures;
using strivela::test::readAll;

namespace {

// Lends the array's own memory: the pointer holds as long as the array lives and is not changed.
const uint8_t *bytes(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }
QByteArray frameBytes(const cls_VideoFile_handler &f) { return QByteArray(reinterpret_cast<const char *>(f.Frame_address()), 144000); }

// Changes bytes in place. ReadWrite keeps the existing contents, where WriteOnly alone would empty
// the file. The file is closed on return, so the new bytes can be read by others from then on.
bool overwrite(const QString &path, qint64 at, const QByteArray &with)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(at) && file.write(with) == with.size();
}

// Holds three PAL DV frames and collects the locations of reported errors, so a test can check
// that a failure was reported, or that none was.
class LegacyDvWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        error_handler::setReportSink([this](const QString &, int, const QString &location) { reports << location; });
        globals::g_Data_Folder = dir.path();
        frames = splitFrames(makeDv(dir.path(), 25, 3), 144000);
        ASSERT_EQ(frames.size(), 3u) << "ffmpeg could not make the DV fixture";
    }
    void TearDown() override
    {
        // The sink captures this fixture and the dialogs are its member, so both must be unhooked
        // before it is destroyed.
        error_handler::setReportSink(nullptr);
        platform::setDialogs(nullptr);
    }

    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
    QStringList reports;
    std::vector<QByteArray> frames;
};

} // namespace

TEST_F(LegacyDvWrite, AsynchronousAppendsAreWrittenCountedAndOpenAgain)
{
    const QString path = dir.file(QStringLiteral("async.kx1"));
    {
        cls_VideoFile_handler f;
        f.setFile_name(path);
        f.Create_File();
        f.Initiate_KXV_File();
        f.header().Streams_no(1);
        for (const QByteArray &frame : frames)
            f.Append_DV_frame_asynch(bytes(frame));
        // Counts a frame whose write may still be running; the next test shows a failed one being
        // taken off again.
        EXPECT_EQ(f.DV_frames_appended(), 3);
        // A synchronous append after them goes behind them, not over them.
        f.Append_DV_frame(bytes(frames[0]));
        f.Close_File();
    }
    const QByteArray file = readAll(path);
    // The data starts at 100005, so four frames give 100005 + 576000 = 676005 bytes. A frame
    // written over another would leave the file shorter.
    ASSERT_EQ(file.size(), 100005 + 4 * 144000);
    cls_VideoFile_handler g;
    ASSERT_TRUE(g.Open_File(path));
    EXPECT_EQ(g.num_Frames(), 4);
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(g.Read_Frame(n));
        // The index wraps round: frame 4 gives 3 % 3 = 0, the first picture, which was appended
        // synchronously.
        EXPECT_EQ(frameBytes(g), frames[size_t(n - 1) % 3]) << n;
    }
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(LegacyDvWrite, AnAsynchronousAppendThatFailsIsReportedAndNotCounted)
{
    struct Case {
        const char *name;
        bool exists;
    };
    for (const Case c : {Case{"missing.kx1", false}, Case{"headerless.kx1", true}}) {
        SCOPED_TRACE(c.name);
        // Starts each case empty, so anything reported while the previous handler was being
        // destroyed is not counted here.
        reports.clear();
        const QString path = dir.file(QString::fromLatin1(c.name));
        if (c.exists) {
            ASSERT_TRUE(writeFile(path, QByteArray(500, 'x')));
        }
        cls_VideoFile_handler f;
        f.setFile_name(path);
        f.Append_DV_frame_asynch(bytes(frames[0]));
        f.Append_DV_frame_asynch(bytes(frames[1])); // waits for the first
        EXPECT_EQ(f.DV_frames_appended(), 1);       // only the one still under way
        EXPECT_EQ(reports, QStringList{QStringLiteral("append_dv_frame of cls_avi_handler")});
        // The failed append neither creates the missing file (-1 stands for that) nor lengthens
        // the one of 500 bytes.
        EXPECT_EQ(QFileInfo::exists(path) ? readAll(path).size() : -1, c.exists ? 500 : -1);
    }
}

TEST_F(LegacyDvWrite, SdvHeaderRecordIsWrittenBackAsRead)
{
    const QByteArray sdv = makeSdv(frames, 1, 3, 2, false);
    const QString path = dir.file(QStringLiteral("heat.sdv"));
    ASSERT_TRUE(writeFile(path, sdv));
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    // Destroys the start of the file while the handler has it open. The rewrite can then succeed
    // only from the record kept since Open_File.
    ASSERT_TRUE(overwrite(path, 0, QByteArray(100, '\x55')));
    f.Rewrite_DV_header();
    f.Close_File();
    EXPECT_EQ(readAll(path), sdv);
    EXPECT_TRUE(dialogs.questions().empty());
    // Only an .sdv file has the record: a KXV1 file stays as it is.
    const QString kx = dir.file(QStringLiteral("heat.kx1"));
    const QByteArray kxBytes = makeKxv1(frames, 1, 3);
    ASSERT_TRUE(writeFile(kx, kxBytes));
    // The same handler is opened again, so the record of the .sdv file must not be carried over
    // into this one.
    ASSERT_TRUE(f.Open_File(kx));
    f.Rewrite_DV_header();
    f.Close_File();
    EXPECT_EQ(readAll(kx), kxBytes);
}

TEST_F(LegacyDvWrite, ARecordingReadIntoMemoryServesItsFramesFromThere)
{
    const QString path = dir.file(QStringLiteral("memory.kx1"));
    ASSERT_TRUE(writeFile(path, makeKxv1(frames, 1, 3)));
    QStringList events;
    cls_VideoFile_handler f;
    f.onStartPreread = [&] { events << QStringLiteral("start"); };
    f.onEndPreread = [&] { events << QStringLiteral("end"); };
    // Has to be set before Open_File, which does the reading and calls both events.
    f.setRead_to_Memory(true);
    ASSERT_TRUE(f.Open_File(path));
    EXPECT_TRUE(f.In_Memory());
    EXPECT_EQ(events, (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
    // The file changes under it: the frames come from memory.
    ASSERT_TRUE(overwrite(path, 100005 + 144000, frames[2]));
    ASSERT_TRUE(f.Read_Frame(2));
    EXPECT_EQ(frameBytes(f), frames[1]);
    // Without the memory setting the changed frame is seen, which proves that the overwrite
    // reached the disk.
    cls_VideoFile_handler g;
    ASSERT_TRUE(g.Open_File(path));
    EXPECT_FALSE(g.In_Memory());
    ASSERT_TRUE(g.Read_Frame(2));
    EXPECT_EQ(frameBytes(g), frames[2]);
}

TEST_F(LegacyDvWrite, XmlTextHelpers)
{
    const QString path = dir.file(QStringLiteral("text.kx1"));
    ASSERT_TRUE(writeFile(path, makeKxv1(frames, 1, 3)));
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    const QByteArray expected = platform::toCp1252(f.header().XML_string());
    // The array is built from a bare address and ends at the first zero byte, so the text must be
    // terminated there.
    EXPECT_EQ(QByteArray(f.XML_Header_addr()), expected);
    // From the end of the file there is no text to read: reported, the header object keeps its text.
    f.Position_at_End();
    f.Get_KX3_header();
    EXPECT_EQ(reports, QStringList{QStringLiteral("Get_KXV_header of Class Module cls_AVI_handler")});
    EXPECT_EQ(platform::toCp1252(f.header().XML_string()), expected);
}
