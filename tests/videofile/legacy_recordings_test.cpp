/*
 * Opens, reads, writes and converts older recordings (plain DV, KXV1, SDV and DV in AVI) and
 * checks counts, times and pictures. Most tests put bytes into a file in the temporary folder and
 * open it with a handler; the three 625-line frames in palFrames, joined in pal, are the usual
 * content. Stored frames are compared byte for byte, while decoded pictures only have to come
 * close to ffmpeg's decode, since decoders round differently. Tests that write a file close the
 * handler first and then look at the bytes or open the file again.
 */
#include "common/globals.h"
#include "header/cls_xml_header.h"
#include "legacy/avi_chunks.h"
#include "legacy/avi_info.h"
#include "legacy/dv_timecode.h"
#include "legacy/legacy_formats.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "tests/videofile/legacy_file_test.h"
#include "videofile/cls_videofile_handler.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace legacy_fixtures;

namespace {

using LegacyRecordings = PalDvFileTest;

// Mean absolute difference between our picture and ffmpeg's own RGB of the same frame.
double differenceToFfmpeg(const QString &dvPath, int frameIndex, const cDIBSection &bitmap)
{
    // frameIndex counts from 0 while the handler counts frames from 1, so index 2 belongs to frame
    // 3. ffmpeg writes that frame to its standard output as bare blue, green, red bytes, the order
    // the bitmap uses.
    QProcess p;
    // The comma inside eq() is escaped because ffmpeg would otherwise take it as the start of the
    // next filter.
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"), dvPath,
             QStringLiteral("-vf"), QStringLiteral("select=eq(n\\,%1)").arg(frameIndex), QStringLiteral("-frames:v"),
             QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
             QStringLiteral("bgr24"), QStringLiteral("-")});
    p.waitForFinished(60000);
    const QByteArray raw = p.readAllStandardOutput();
    const int w = bitmap.Width(), h = bitmap.Height();
    // A failed or timed-out run, or a picture of another size, gives a huge difference, so the
    // caller's limit fails and no byte past the output is read.
    if (raw.size() != w * h * 3)
        return 1e9;
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        // The bitmap keeps its rows bottom-up and ffmpeg writes them top-down: with 576 rows,
        // ffmpeg's row 0 is compared with row 575.
        const uint8_t *ours = bitmap.row(h - 1 - y);
        const auto *theirs = reinterpret_cast<const uint8_t *>(raw.constData()) + size_t(y) * size_t(w) * 3;
        for (int i = 0; i < w * 3; ++i)
            sum += std::abs(int(ours[i]) - int(theirs[i]));
    }
    return sum / (double(w) * h * 3);
}

// Finds the frame bytes that an AVI index entry points to. It holds a reference to the file bytes,
// which must outlive it.
struct IndexEntryCheck {
    const QByteArray &file;
    int32_t movieOffset;
    bool relative;
    QByteArray frame(const avi_chunks::IndexEntry &e) const
    {
        // Index offsets count either from the movie list or from the start of the file. With the
        // list at 2000, a relative 4 and an absolute 2004 both mean the chunk at 2004, whose data
        // starts at 2012, after 4 bytes of name and 4 of length.
        const int64_t chunkAt = (relative ? movieOffset : 0) + int64_t(e.dwChunkOffset);
        return file.mid(chunkAt + 8, e.dwChunkLength);
    }
};

} // namespace

TEST_F(LegacyRecordings, PlainDvBothSystemsOpenAndDecode)
{
    const QByteArray ntsc = makeDv(dir.path(), 30, 3);
    // A 525-line DV frame has 10 sequences where the 625-line one has 12, so it takes 120000 bytes
    // instead of 144000.
    ASSERT_EQ(ntsc.size(), 3 * 120000);
    struct Case {
        QString name;
        QByteArray bytes;
        int frames, height, frameSize, msFrame, msField;
        bool ntsc;
    };
    // Times are whole milliseconds: 1000 / 30 is cut to 33 and half of that to 16. The clip length
    // is built from the cut value, so three such frames last 99 ms and not 100.
    const Case cases[] = {{QStringLiteral("pal.dv"), pal, 3, 576, 144000, 40, 20, false},
                          {QStringLiteral("ntsc.dv"), ntsc, 3, 480, 120000, 33, 16, true}};
    for (const Case &c : cases) {
        const QString path = put(c.name, c.bytes);
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path)) << c.name.toStdString();
        EXPECT_EQ(f.num_Frames(), c.frames);
        EXPECT_EQ(f.Num_fields(), 2 * c.frames);
        EXPECT_EQ(f.Width(), 720);
        EXPECT_EQ(f.Height(), c.height);
        EXPECT_EQ(f.Frame_size(), c.frameSize);
        EXPECT_EQ(f.Field_time(), c.msField);
        EXPECT_EQ(f.Clip_length(), c.msFrame * c.frames);
        EXPECT_EQ(f.NTSC(), c.ntsc);
        // Field 5 is the first field of frame 3.
        ASSERT_TRUE(f.Prepare_Field(5)) << c.name.toStdString();
        EXPECT_EQ(f.KX3_Displayed_Frame(), 3);
        EXPECT_EQ(f.Field_Bitmap().Height(), c.height);
        EXPECT_LT(differenceToFfmpeg(path, 2, f.Frame_Bitmap()), 4.0) << c.name.toStdString();
        // The field rate is held by the time code module and not by the handler, so it is read
        // there once the header has been parsed.
        f.Parse_DV_header();
        EXPECT_EQ(DV_Timecode_module::DV_Field_Rate(), c.ntsc ? 60 : 50);
    }
    EXPECT_TRUE(dialogs.questions().empty());
}

TEST_F(LegacyRecordings, PlainDvWithLeadingZerosAndPartialFrame)
{
    // The handler has to find where the first frame starts. After 120 zero bytes, frame 2 begins
    // at 120 + 144000 = 144120, so a missed offset would spoil the byte comparison below.
    QByteArray bytes(120, '\0');
    bytes += pal;
    bytes += palFrames[0].left(70000); // a cut last frame is not offered
    const QString path = put(QStringLiteral("lead.dv"), bytes);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    EXPECT_EQ(f.DV_Offset(), 120);
    EXPECT_EQ(f.num_Frames(), 3);
    ASSERT_TRUE(f.Read_Frame(2));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f.Frame_address()), 144000), palFrames[1]);
    // Frame numbers outside the file read the nearest frame.
    ASSERT_TRUE(f.Read_Frame(0));
    EXPECT_EQ(f.Legacy_Frame_in_store(), 1);
    ASSERT_TRUE(f.Read_Frame(-7));
    EXPECT_EQ(f.Legacy_Frame_in_store(), 1);
    ASSERT_TRUE(f.Read_Frame(99));
    EXPECT_EQ(f.Legacy_Frame_in_store(), 3);
}

TEST_F(LegacyRecordings, Kxv1WrittenAppendedClosedAndReopened)
{
    const QString path = dir.file(QStringLiteral("new.kx1"));
    {
        cls_VideoFile_handler f;
        // The order matters: the name is needed to create the file, and the header has to be in
        // place before frames are appended behind it.
        f.setFile_name(path);
        f.Create_File();
        f.Initiate_KXV_File();
        EXPECT_TRUE(f.File_Initiated());
        // The header has a fixed size: its end mark of 6 bytes starts at 99999, so the first frame
        // starts at 100005, even while the file has no frames.
        EXPECT_EQ(QFileInfo(path).size(), 100005);
        f.header().Streams_no(1);
        for (const QByteArray &frame : palFrames)
            f.Append_DV_frame(reinterpret_cast<const uint8_t *>(frame.constData()));
        EXPECT_EQ(f.DV_frames_appended(), 3);
        f.Close_File();
    }
    // The handler's block has ended, so the file is closed and its header is in its final form.
    const QByteArray bytes = strivela::test::readAll(path);
    ASSERT_EQ(bytes.size(), 100005 + 3 * 144000);
    EXPECT_EQ(bytes.left(4), QByteArray("KXV1"));
    EXPECT_EQ(bytes.mid(99999, 6), QByteArray("hdrend"));
    EXPECT_EQ(bytes.mid(100005, 144000), palFrames[0]);
    // The header's numbers are little-endian: the position of the first frame at byte 4 and the
    // length of the XML text at byte 12. The text itself starts at byte 20.
    const int32_t xmlLength = qFromLittleEndian<qint32>(bytes.constData() + 12);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 4), 100005);
    // The length field covers the whole rewritten text, which ends before its zero padding.
    EXPECT_EQ(bytes.indexOf('\0', 20), 20 + xmlLength);

    cls_VideoFile_handler g;
    ASSERT_TRUE(g.Open_File(path));
    EXPECT_EQ(g.num_Frames(), 3);
    EXPECT_EQ(g.Num_Video_streams(), 1);
    EXPECT_EQ(g.num_Calculated_frames(), 3);
    // Field 6 is the second field of frame 3, which is index 2 for ffmpeg.
    ASSERT_TRUE(g.Prepare_Field(6));
    EXPECT_LT(differenceToFfmpeg(put(QStringLiteral("ref.dv"), pal), 2, g.Frame_Bitmap()), 4.0);
    // More frames later; a close without appending changes nothing.
    g.Append_DV_frame(reinterpret_cast<const uint8_t *>(palFrames[1].constData()));
    g.Close_File();
    ASSERT_TRUE(g.Open_File(path));
    EXPECT_EQ(g.num_Frames(), 4);
    // Here a file is opened and closed without appending, which must leave the count at four.
    g.Close_File();
    ASSERT_TRUE(g.Open_File(path));
    EXPECT_EQ(g.num_Frames(), 4);
}

TEST_F(LegacyRecordings, Kxv1TwoStreamsInterleaved)
{
    const QByteArray more = makeDv(dir.path(), 25, 6);
    const std::vector<QByteArray> six = splitFrames(more, 144000);
    ASSERT_EQ(six.size(), 6u);
    const QString path = put(QStringLiteral("two.kx2"), makeKxv1(six, 2, 3));
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    EXPECT_EQ(f.num_Frames(), 3);
    EXPECT_EQ(f.Num_Video_streams(), 2);
    // Frames alternate between the streams, so frame n of stream s is at (n - 1) * 2 + s - 1:
    // frame 3 of stream 2 is six[5] and frame 2 of stream 1 is six[2].
    ASSERT_TRUE(f.Read_Frame(3, 2));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f.Frame_address()), 144000), six[5]);
    ASSERT_TRUE(f.Read_Frame(2, 1));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f.Frame_address()), 144000), six[2]);
    // A stream number outside the file is refused, whereas a frame number outside it is moved to
    // the nearest frame.
    EXPECT_FALSE(f.Read_Frame(1, 3)); // no third stream
    const QString text = f.Property_String();
    // The text gives the frames per stream times the number of streams, not the total of six.
    EXPECT_TRUE(text.contains(QStringLiteral("Num frames = 3*2\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Num streams = 2\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Stream 2 offset =  ")));
}

TEST_F(LegacyRecordings, SdvGroupsBaseFrameAndSynch)
{
    const QString path = put(QStringLiteral("rec.sdv"), makeSdv(palFrames, 1, 3, 100, true));
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    EXPECT_EQ(f.num_Frames(), 3);
    EXPECT_TRUE(f.Has_Model());
    EXPECT_EQ(f.video_codec(), QStringLiteral("CDVC"));
    // Field 3 is the first field of frame 2, hence palFrames[1].
    ASSERT_TRUE(f.Prepare_Field(3));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f.Frame_address()), 144000), palFrames[1]);
    // Base frame 100: time 0 is field 100.
    EXPECT_EQ(f.Synch_time(0), 100);
    // The percentage is taken of the six fields in the file: half is field 3 and the whole is
    // field 6.
    EXPECT_EQ(f.Synch_percentage(50), 3);
    EXPECT_EQ(f.Synch_percentage(100), 6);
    f.setVideo_Offset(-10);
    EXPECT_EQ(f.Synch_model(5), 1);
    // The offset stays set in the handler, so it goes back to 0 before the next position is tried.
    f.setVideo_Offset(0);
    EXPECT_EQ(f.Synch_model(50), 3);
    // Only the head lines for an .sdv file.
    EXPECT_EQ(f.Property_String().count(QStringLiteral("\r\n")), 2);
}

TEST_F(LegacyRecordings, SynchTimeRounding)
{
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(put(QStringLiteral("s.dv"), pal)));
    // Fields last 20 ms and count from 1, so the exact value is time / 20 + 1, and a half goes to
    // the even neighbour: 30 ms is 2.5 and 50 ms is 3.5.
    EXPECT_EQ(f.Synch_time(0), 1);
    EXPECT_EQ(f.Synch_time(30), 2); // 2.5 to the even 2
    EXPECT_EQ(f.Synch_time(50), 4); // 3.5 to 4
    const QString text = f.Property_String();
    EXPECT_TRUE(text.contains(QStringLiteral("Num frames = 3\r\nDimensions w*h = 720 * 576\r\nNTSC: False\r\n")));
}

TEST_F(LegacyRecordings, ConvertedFileIsACompleteKxv1)
{
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(put(QStringLiteral("conv.dv"), pal)));
    // The result is written beside the source under the same name with the suffix kx2. The first
    // handler is closed before a second one reads the new file.
    ASSERT_TRUE(f.Convert_TO_KX2());
    f.Close_File();
    cls_VideoFile_handler g;
    ASSERT_TRUE(g.Open_File(dir.file(QStringLiteral("conv.kx2"))));
    EXPECT_EQ(g.num_Frames(), 3);
    ASSERT_TRUE(g.Read_Frame(3));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(g.Frame_address()), 144000), palFrames[2]);
}

TEST_F(LegacyRecordings, DamagedFilesFailClearly)
{
    // 300000 bytes have room for two whole frames of 144000, with 12000 left over.
    QByteArray zeros(300000, '\0');
    QByteArray garbage(300000, '\0');
    // The bytes follow a fixed formula, so each run tests the same garbage. It starts with 13 and
    // 252, so it has no leading zeros to skip, and the unsigned arithmetic may wrap around without
    // harm.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((uint32_t(i) * 7919u + 13u) & 0xFFu);
    QByteArray kxBase = makeKxv1(palFrames, 1, 3);
    // Copies the good file and overwrites one little-endian number in the copy, so a case differs
    // from a valid file in a single header field.
    auto patched = [&](int at, int32_t value) {
        QByteArray b = kxBase;
        qToLittleEndian<qint32>(value, b.data() + at);
        return b;
    };
    QByteArray sdvBase = makeSdv(palFrames, 1, 3, 0, false);
    auto sdvPatched = [&](int at, int32_t value) {
        QByteArray b = sdvBase;
        qToLittleEndian<qint32>(value, b.data() + at);
        return b;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        bool opens;
        int frames;
    };
    // Impossible lengths, positions and stream counts make the open fail. Too many frames do not:
    // frames.sdv claims a million but offers the three it holds, and cut.kx1 has one whole frame
    // and 5 bytes of the next. Plain DV is counted by size, so even garbage opens with two frames.
    const Case cases[] = {
        {"zeros.dv", zeros, false, 0},
        {"garbage.dv", garbage, true, 2},
        {"xmllen.kx1", patched(12, 0x7FFFFFFF), false, 0},
        {"xmlneg.kx1", patched(12, -20), false, 0},
        {"offset.kx1", patched(4, 0x7FFFFFF0), false, 0},
        {"cut.kx1", kxBase.left(100005 + 144000 + 5), true, 1},
        {"streams.sdv", sdvPatched(28, 40000), false, 0},
        {"nostreams.sdv", sdvPatched(28, 0), false, 0},
        {"hdrlen.sdv", sdvPatched(4, 0x7FFFFFFF), false, 0},
        {"frames.sdv", sdvPatched(32, 1000000), true, 3},
        {"short.sdv", sdvBase.left(5000), false, 0},
    };
    for (const Case &c : cases) {
        const QString path = put(QString::fromLatin1(c.name), c.bytes);
        cls_VideoFile_handler f;
        EXPECT_EQ(f.Open_File(path), c.opens) << c.name;
        // A refused file must also report no frames, so the field loop below does not run for it.
        EXPECT_EQ(f.num_Frames(), c.frames) << c.name;
        for (int field = 1; field <= 2 * c.frames; ++field)
            f.Prepare_Field(field); // a damaged picture shows the corrupted-frame picture, never a crash
    }
    // Garbage bytes are no DV frame: the read is reported as failed.
    cls_VideoFile_handler g;
    // Uses the file the loop above has left in the folder. Opening succeeds because the size fits;
    // the content is found out only when a frame is decoded.
    ASSERT_TRUE(g.Open_File(dir.file(QStringLiteral("garbage.dv"))));
    EXPECT_FALSE(g.Prepare_Field(1));
}

TEST_F(LegacyRecordings, OverlongHeaderIsRefusedNotCut)
{
    const QString path = put(QStringLiteral("long.kx1"), makeKxv1(palFrames, 1, 3));
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    const QByteArray before = strivela::test::readAll(path);
    dialogs.answerMessage(platform::vbOK);
    // The text has to fit in front of the first frame at byte 100005, and a comment of 120000
    // characters alone is longer than that.
    f.setcomment(1, QString(120000, QLatin1Char('x')));
    f.Write_XML_Header();
    // The close is part of the test: it must not write the refused header either.
    f.Close_File();
    EXPECT_EQ(strivela::test::readAll(path), before);
    EXPECT_TRUE(messages().join(QLatin1Char('|')).contains(QStringLiteral("too long")));
    // A fresh handler shows that the file is still readable with its old header and frame count.
    cls_VideoFile_handler g;
    EXPECT_TRUE(g.Open_File(path));
    EXPECT_EQ(g.num_Frames(), 3);
}

TEST_F(LegacyRecordings, SuffixesInAnyCaseAreReadAsTheirKind)
{
    cls_VideoFile_handler f;
    EXPECT_TRUE(f.Open_File(put(QStringLiteral("upper.DV"), pal)));
    EXPECT_EQ(f.num_Frames(), 3);
    EXPECT_TRUE(dialogs.questions().empty());
    // An .avi in either case is read as an AVI file: DV bytes without the AVI headers are refused.
    for (const char *name : {"film.avi", "upper.AVI"}) {
        dialogs.answerMessage(platform::vbOK);
        EXPECT_FALSE(f.Open_File(put(QString::fromLatin1(name), pal))) << name;
        // The handler had upper.DV open before, so this also shows that a refused file does not
        // leave the earlier one open.
        EXPECT_FALSE(f.File_open());
    }
    // One message per refused file, both the same. QStringList(2, text) is a list holding the text
    // twice.
    EXPECT_EQ(messages(), QStringList(2, QStringLiteral("Corrupt file, (no AVI movie list)")));
}

TEST_F(LegacyRecordings, DvInAviHeadersAndIndex)
{
    const QByteArray avi = makeDv(dir.path(), 25, 3, QStringLiteral("avi"));
    ASSERT_FALSE(avi.isEmpty());
    const QString path = put(QStringLiteral("film.avi"), avi);
    clsAVIInfo info;
    ASSERT_TRUE(info.ReadFile(path));
    // Lower case is used because codec names in AVI files occur in both cases.
    EXPECT_EQ(info.VideoCodec().toLower(), QStringLiteral("dvsd"));
    EXPECT_EQ(info.Width(), 720);
    EXPECT_EQ(info.Height(), 576);
    EXPECT_EQ(info.FrameRate(), 25);
    EXPECT_EQ(info.NumFrames(), 3);
    ASSERT_GT(info.IndexOffset(), 0);
    // Gives the index reader the file from memory. A range that leaves the file is refused before
    // copying, as a failed read from disk would be.
    const auto read = [&](int64_t o, void *d, int64_t n) {
        if (o < 0 || o + n > avi.size())
            return false;
        std::memcpy(d, avi.constData() + o, size_t(n));
        return true;
    };
    avi_chunks::Index index;
    // Besides the entries, the call fills in index.relative, which tells from where the offsets
    // count. IndexEntryCheck needs it to find the frames.
    ASSERT_TRUE(avi_chunks::readIdx1(read, avi.size(), info.IndexOffset(), info.MovieOffset(), info.iavs(), index));
    ASSERT_EQ(index.video.size(), 3u);
    EXPECT_TRUE(index.verified);
    // Each indexed chunk is one whole DV frame that decodes to a 625-line picture.
    const IndexEntryCheck check{avi, info.MovieOffset(), index.relative};
    platform::DvDecoder decoder;
    for (size_t i = 0; i < 3; ++i) {
        const QByteArray frame = check.frame(index.video[i]);
        ASSERT_EQ(frame.size(), 144000) << i;
        int w = 0, h = 0;
        // probe has to recognise the bytes as DV and sets w and h itself. They start at 0 for each
        // frame, so the height cannot come from the frame before.
        EXPECT_TRUE(decoder.probe(reinterpret_cast<const uint8_t *>(frame.constData()), 144000, w, h)) << i;
        EXPECT_EQ(h, 576);
    }
}
