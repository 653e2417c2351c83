// Every kind of recording behind the video file object: the members that mean something for
// one kind only answer for the others without running that kind's code.
#include "common/kxv_error.h"
#include "header/cls_xml_header.h"
#include "tests/support/test_support.h"
#include "tests/videofile/legacy_file_test.h"
#include "videofile/cls_videofile_handler.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace legacy_fixtures;
using strivela::test::readAll;
using Kind = videofile::RecordingKind;

namespace {

class RecordingKinds : public PalDvFileTest {
protected:
    void SetUp() override
    {
        PalDvFileTest::SetUp();
        avi = wrapInAvi(dir.path(), pal);
        ASSERT_FALSE(avi.isEmpty()) << "ffmpeg could not make the AVI fixture";
    }
    // An AVI file carrying the program's own "KXXM" header chunk.
    QString aviWithXml(const QString &name)
    {
        const QString path = put(name, avi);
        cls_VideoFile_handler f;
        EXPECT_TRUE(f.Open_File(path));
        EXPECT_TRUE(f.Append_XML_header());
        f.Close_File();
        return path;
    }
    // One of each older kind, 3 PAL frames of stream 1.
    struct Older {
        QString name;
        Kind kind;
    };
    std::vector<Older> olderRecordings()
    {
        std::vector<Older> all = {
            {put(QStringLiteral("plain.dv"), pal), Kind::PlainDv},
            {put(QStringLiteral("one.kx1"), makeKxv1(palFrames, 1, 3)), Kind::Kxv1},
            {put(QStringLiteral("two.kx2"), makeKxv1(palFrames, 2, 3)), Kind::Kxv1},
            {put(QStringLiteral("two.sdv"), makeSdv(palFrames, 2, 3, 1, false)), Kind::Sdv},
            {put(QStringLiteral("film.avi"), avi), Kind::AviDv},
            {aviWithXml(QStringLiteral("own.avi")), Kind::AviDv},
        };
        // The project's own conversion of a plain DV file.
        cls_VideoFile_handler f;
        EXPECT_TRUE(f.Open_File(put(QStringLiteral("converted.dv"), pal)));
        EXPECT_TRUE(f.Convert_TO_KX2());
        all.push_back({dir.file(QStringLiteral("converted.kx2")), Kind::Kxv1});
        return all;
    }

    QByteArray avi;
};

} // namespace

TEST_F(RecordingKinds, PropertiesFrameRateAndPlayTimeOfEveryOlderKind)
{
    for (const Older &o : olderRecordings()) {
        SCOPED_TRACE(o.name.toStdString());
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(o.name));
        EXPECT_TRUE(f.Is_Kind(o.kind));
        EXPECT_FALSE(f.Has_Frame_Times());
        QString text;
        EXPECT_NO_THROW(text = f.KX3_Properties());
        EXPECT_TRUE(text.startsWith(QStringLiteral("File name : ") + o.name)) << text.toStdString();
        int16_t fps = 0;
        EXPECT_NO_THROW(fps = f.Measured_fps());
        EXPECT_EQ(fps, 25);
        // One stored frame plays for one frame time: 3 frames of 25 per second take 120 ms.
        EXPECT_EQ(f.num_Frames() * f.mill_per_Frame(), 120);
    }
    EXPECT_TRUE(dialogs.questions().empty());
}

TEST_F(RecordingKinds, NtscFramesPlayInRealTime)
{
    const QByteArray ntsc = makeDv(dir.path(), 30, 3);
    ASSERT_EQ(ntsc.size(), 3 * 120000);
    for (const QString &name : {put(QStringLiteral("ntsc.dv"), ntsc), put(QStringLiteral("ntsc.avi"), wrapInAvi(dir.path(), ntsc))}) {
        SCOPED_TRACE(name.toStdString());
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(name));
        EXPECT_EQ(f.Measured_fps(), 30);
        EXPECT_NEAR(f.num_Frames() * f.mill_per_Frame(), 100, 5); // 3 frames at 29.97 per second
    }
}

TEST_F(RecordingKinds, UpperCaseSuffixesOpenAsTheirKind)
{
    const QString kx3 = dir.file(QStringLiteral("HEAT.KX3"));
    {
        cls_VideoFile_handler w;
        w.setFile_name(kx3);
        w.setCropped_X(64);
        w.setCropped_Y(48);
        w.Create_File();
        w.Create_KX3_header();
    }
    struct Case {
        QString name;
        Kind kind;
    };
    const Case cases[] = {
        {put(QStringLiteral("PLAIN.DV"), pal), Kind::PlainDv},
        {put(QStringLiteral("FILM.AVI"), avi), Kind::AviDv},
        {put(QStringLiteral("ONE.KX1"), makeKxv1(palFrames, 1, 3)), Kind::Kxv1},
        {put(QStringLiteral("ONE.SDV"), makeSdv(palFrames, 1, 3, 1, false)), Kind::Sdv},
        {kx3, Kind::Kx3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(c.name));
        EXPECT_TRUE(f.File_open());
        EXPECT_TRUE(f.Is_Kind(c.kind));
        if (c.kind != Kind::Kx3) {
            EXPECT_EQ(f.num_Frames(), 3);
            ASSERT_TRUE(f.Read_Frame(2));
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f.Frame_address()), 144000), palFrames[1]);
        } else {
            EXPECT_EQ(f.Width(), 64);
        }
    }
    EXPECT_TRUE(dialogs.questions().empty());
}

TEST_F(RecordingKinds, HeaderWriteOnAnAviStaysInsideItsXmlChunk)
{
    const QString path = aviWithXml(QStringLiteral("own.avi"));
    const QByteArray before = readAll(path);
    const qsizetype xmlAt = avi.size(); // the chunk was appended behind the movie
    ASSERT_EQ(before.mid(xmlAt, 4), QByteArray("KXXM"));
    {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        ASSERT_TRUE(f.Has_XML_header());
        f.setEvent_name(QStringLiteral("Final A"));
        f.setLanes_Visible(false);
        f.Write_XML_Header();
        f.Close_File();
    }
    const QByteArray after = readAll(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.left(xmlAt + 8), before.left(xmlAt + 8)); // RIFF header, hdrl and movie as they were
    EXPECT_EQ(after.mid(xmlAt + 8 + 30000), before.mid(xmlAt + 8 + 30000));
    cls_VideoFile_handler g;
    ASSERT_TRUE(g.Open_File(path));
    EXPECT_EQ(g.num_Frames(), 3);
    EXPECT_EQ(g.Event_name(), QStringLiteral("Final A"));
    EXPECT_FALSE(g.Lanes_Visible());
    EXPECT_TRUE(dialogs.questions().empty());

    // A text that does not fit its area with the 100 zero bytes is refused: nothing changes.
    g.setFile_comment1(QString(29950, QLatin1Char('x')));
    dialogs.answerMessage(platform::vbOK);
    g.Write_XML_Header();
    g.Close_File();
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions().back().text,
              QStringLiteral("The recording header is too long for this file and was not written!"));
    EXPECT_EQ(readAll(path), after);
}

TEST_F(RecordingKinds, FrameInStoreJunkAndRotatedGiveTheFilesValues)
{
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(put(QStringLiteral("film.avi"), avi)));
    EXPECT_EQ(f.Frame_in_store(), 0);
    ASSERT_TRUE(f.Read_Frame(2));
    EXPECT_EQ(f.Frame_in_store(), 2);
    // ffmpeg pads its AVI headers with "JUNK" chunks; the position is that of the last one's data.
    ASSERT_GT(avi.indexOf("JUNK"), 0);
    EXPECT_GT(f.JUNK_pos(), 0);
    EXPECT_EQ(avi.mid(f.JUNK_pos() - 8, 4), QByteArray("JUNK"));
    EXPECT_FALSE(f.rotated());

    // A two-stream KXV1 file: the frame of the stream read last.
    cls_VideoFile_handler k;
    ASSERT_TRUE(k.Open_File(put(QStringLiteral("two.kx2"), makeKxv1(palFrames, 2, 3))));
    EXPECT_FALSE(k.rotated());
    EXPECT_EQ(k.JUNK_pos(), 0);
    ASSERT_TRUE(k.Read_Frame(3, 2));
    EXPECT_EQ(k.Frame_in_store(), 3);
}

TEST_F(RecordingKinds, DamagedCountsAndIndexesStillShowTheGoodFrames)
{
    // A KXV1 header counting more frames than 16 bits hold.
    {
        cls_VideoFile_handler f;
        dialogs.answerMessage(platform::vbOK);
        ASSERT_TRUE(f.Open_File(put(QStringLiteral("many.kx1"), makeKxv1(palFrames, 1, 3, 40000))));
        EXPECT_EQ(f.num_Frames(), 3);
        ASSERT_TRUE(f.Read_Frame(3));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f.Frame_address()), 144000), palFrames[2]);
        ASSERT_EQ(dialogs.questions().size(), 1u);
        EXPECT_TRUE(dialogs.questions().back().text.contains(QStringLiteral("3 frames")));
    }
}

// The chunks, indexes and header records of an AVI file are the AVI recording's: the next
// recording opened on the same object, of another kind, finds none and writes no AVI chunk.
TEST_F(RecordingKinds, AviChunkMembersFindNothingInAnotherKind)
{
    const QString own = aviWithXml(QStringLiteral("own.avi"));
    const QString plain = put(QStringLiteral("after.dv"), pal);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(own));
    EXPECT_GT(f.AVI_Chunk_Positions().xml, 0);
    EXPECT_FALSE(f.AVI_Index().video.empty());
    EXPECT_TRUE(f.AVI_Headers().valid);
    f.Close_File();

    ASSERT_TRUE(f.Open_File(plain));
    ASSERT_TRUE(f.Is_Kind(Kind::PlainDv));
    f.Parse_Chunks();
    f.Read_Headers();
    EXPECT_EQ(f.AVI_Chunk_Positions().xml, 0);
    EXPECT_TRUE(f.AVI_Index().video.empty());
    EXPECT_FALSE(f.AVI_Headers().valid);
    EXPECT_TRUE(f.AVI_Info().VideoCodec().isEmpty());
    EXPECT_FALSE(f.Has_Text_Stream());
    EXPECT_FALSE(f.Get_AVI_indexes(plain));
    EXPECT_FALSE(f.Read_OpenDML_Index());
    EXPECT_THROW(f.Index_flag(1), KxvError);
    EXPECT_FALSE(f.Append_XML_header());
    EXPECT_FALSE(f.Append_DV_header());
    EXPECT_FALSE(f.Rewrite_AVI_Header());
    f.Close_File();
    EXPECT_EQ(readAll(plain), pal);
}
