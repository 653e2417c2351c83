// DV frames in AVI files: opened by the general open routine, read through the
// index, header records, and the program's own chunks appended and found again.
#include "common/globals.h"
#include "common/kxv_error.h"
#include "header/cls_xml_header.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "tests/videofile/legacy_file_test.h"
#include "videofile/cls_videofile_handler.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

using namespace legacy_fixtures;
using strivela::test::readAll;

namespace {

// Does no range check: four bytes must exist at the given offset, so a failed indexOf (-1) must
// not be passed in.
int32_t le32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<qint32>(b.constData() + at); }
// Copies the bytes, so the result stays valid when the handler later reuses or frees its buffer.
QByteArray bytesAt(const uint8_t *p, int n) { return QByteArray(reinterpret_cast<const char *>(p), n); }

// Gives a test a three-frame PAL DV stream and the same stream wrapped in an AVI file, both held
// in memory. Tests write changed copies of the AVI bytes to disk, so the fixture itself stays
// intact for comparison.
class LegacyAvi : public LegacyFileTest {
protected:
    void SetUp() override
    {
        // Must run first: the base class installs the scripted dialogs and sets the data folder.
        LegacyFileTest::SetUp();
        plain = makeDv(dir.path(), 25, 3);
        // makeDv returns an empty array when ffmpeg fails. The fatal assertion then stops the
        // setup, and the test body is not run on missing data.
        ASSERT_EQ(plain.size(), 3 * 144000) << "ffmpeg could not make the DV fixture";
        avi = wrapInAvi(dir.path(), plain);
        ASSERT_FALSE(avi.isEmpty()) << "ffmpeg could not make the AVI fixture";
    }
    // Byte offset of idx1 entry k (from 1) of the fixture.
    qsizetype indexEntry(int k) const { return avi.lastIndexOf("idx1") + 8 + 16 * (k - 1); }

    // The raw frames without a container, the reference for what Read_Frame must deliver: frame n
    // starts at 144000 * (n - 1).
    QByteArray plain;
    QByteArray avi;
};

} // namespace

TEST_F(LegacyAvi, BothLineSystemsOpenAndReadEachFrame)
{
    // Frame size, height and the NTSC flag must follow from the file, since Open_File is given
    // nothing but the path.
    struct Case {
        int fps;
        int frameBytes;
        int16_t height;
        bool ntsc;
    };
    for (const Case c : {Case{25, 144000, 576, false}, Case{30, 120000, 480, true}}) {
        SCOPED_TRACE(c.fps);
        // The PAL stream from the setup is reused; for 30 a new one is made, which makeDv produces
        // with 480 lines at 30000/1001 frames per second.
        const QByteArray dv = c.fps == 25 ? plain : makeDv(dir.path(), c.fps, 3);
        ASSERT_EQ(dv.size(), 3 * c.frameBytes);
        const QString path = put(QStringLiteral("film%1.avi").arg(c.fps), wrapInAvi(dir.path(), dv));
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        EXPECT_EQ(f.num_Frames(), 3);
        EXPECT_EQ(f.Num_fields(), 6);
        EXPECT_EQ(f.Width(), 720);
        EXPECT_EQ(f.Height(), c.height);
        EXPECT_EQ(f.NTSC(), c.ntsc);
        EXPECT_TRUE(f.is_DV());
        const std::vector<QByteArray> frames = splitFrames(dv, c.frameBytes);
        for (int n = 1; n <= 3; ++n) {
            ASSERT_TRUE(f.Read_Frame(n)) << n;
            EXPECT_EQ(f.Frame_size(), c.frameBytes);
            EXPECT_EQ(bytesAt(f.Frame_address(), c.frameBytes), frames[size_t(n - 1)]) << n;
            // The added 1 makes the integer division round to the nearest percent here: frame 2
            // gives 201 / 3 = 67, where 200 / 3 would give 66.
            EXPECT_EQ(f.Percentage(), (n * 100 + 1) / 3) << n; // 33, 67, 100
        }
        // Beyond the last frame reads the last, as for the other formats.
        ASSERT_TRUE(f.Read_Frame(99));
        EXPECT_EQ(bytesAt(f.Frame_address(), c.frameBytes), frames[2]);
        EXPECT_TRUE(f.Prepare_Field(3));
        f.Close_File();
        EXPECT_FALSE(f.is_DV()); // nothing of the AVI file stays after closing
    }
    EXPECT_TRUE(dialogs.questions().empty());
}

TEST_F(LegacyAvi, HeaderRecordsAsRead)
{
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(put(QStringLiteral("film.avi"), avi)));
    ASSERT_TRUE(f.AVI_Headers().valid);
    // The RIFF header and the header list's own header take 12 bytes each, so the avih chunk
    // starts at 24, its length is at 28 and its data at 32.
    EXPECT_EQ(bytesAt(f.AVI_Chunk_addr(), 8), QByteArray("avih") + avi.mid(28, 4));
    EXPECT_EQ(bytesAt(f.AVIINFO_addr(), 56), avi.mid(32, 56));
    // The first field of the main header is the time per frame in microseconds: 1000000 / 25 =
    // 40000.
    EXPECT_EQ(qFromLittleEndian<qint32>(f.AVIINFO_addr()), 40000);
    int32_t length = 0;
    const uint8_t *address = nullptr;
    // Length and address come back through the two reference arguments, which the strf call below
    // reuses; the strh values must be checked before that.
    f.get_AVI_strh(length, address);
    // A chunk is a 4-byte name, a 4-byte length and then the data, hence + 4 for the length and +
    // 8 for the contents.
    const qsizetype strh = avi.indexOf("strh");
    ASSERT_EQ(length, le32(avi, strh + 4));
    EXPECT_EQ(bytesAt(address, length), avi.mid(strh + 8, length));
    // The stream header opens with the stream type vids and the handler code dvsd.
    EXPECT_EQ(bytesAt(address, 8), QByteArray("vidsdvsd"));
    f.get_AVI_strf(length, address);
    const qsizetype strf = avi.indexOf("strf");
    ASSERT_EQ(length, le32(avi, strf + 4));
    EXPECT_EQ(bytesAt(address, length), avi.mid(strf + 8, length));
}

TEST_F(LegacyAvi, ForceFramerateRewritesOnlyTheFrameTime)
{
    struct Case {
        int32_t fps;
        int32_t microseconds;
    };
    // The time is rounded, not cut off: 1000000 / 29 = 34482.76 becomes 34483, and 1000000 / 30 =
    // 33333.3 becomes 33333.
    for (const Case c : {Case{25, 40000}, Case{30, 33333}, Case{29, 34483}}) {
        SCOPED_TRACE(c.fps);
        const QString path = put(QStringLiteral("rate.avi"), avi);
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        f.Force_Framerate(c.fps);
        f.Close_File();
        QByteArray expected = avi;
        // Offset 32 is the time per frame in the avih data. With these four bytes as the only
        // change to the expected copy, the comparison also proves that the rest of the file was
        // left alone.
        qToLittleEndian<qint32>(c.microseconds, expected.data() + 32);
        EXPECT_EQ(readAll(path), expected);
    }
    const QString path = put(QStringLiteral("zero.avi"), avi);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    // Caught by hand instead of with EXPECT_THROW because the error number has to be checked too.
    try {
        f.Force_Framerate(0);
        ADD_FAILURE() << "a rate of 0 must raise";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), 11);
    }
    f.Close_File();
    // The error must come before anything is written: the file is still identical to the fixture.
    EXPECT_EQ(readAll(path), avi);
}

TEST_F(LegacyAvi, AppendedChunksAreFoundAgainAndTheFileStillPlays)
{
    const QString path = put(QStringLiteral("own.avi"), avi);
    const qsizetype before = avi.size();
    // The RIFF size leaves out its own 8-byte header. The appends rely on this match, and a file
    // without it is refused in the next test.
    ASSERT_EQ(le32(avi, 4), before - 8);
    {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        EXPECT_FALSE(f.Has_DV_Header());
        ASSERT_TRUE(f.Append_XML_header());
        EXPECT_EQ(f.AVI_Chunk_Positions().xml, before);
        ASSERT_TRUE(f.Append_DV_header());
        f.Parse_Chunks();
        // The XML chunk takes 8 bytes of chunk header plus 30000 of text, so the DV header chunk
        // starts 30008 bytes after the old end.
        EXPECT_EQ(f.AVI_Chunk_Positions().dvHeader, before + 30008);
        EXPECT_TRUE(f.Has_DV_Header());
        f.Close_File();
    }
    const QByteArray after = readAll(path);
    ASSERT_EQ(after.size(), before + 30008 + 8 + 21974);
    EXPECT_EQ(after.left(4), QByteArray("RIFF"));
    // The RIFF size must grow with the appended chunks, or they would lie outside the RIFF list.
    EXPECT_EQ(le32(after, 4), after.size() - 8);
    EXPECT_EQ(after.mid(8, before - 8), avi.mid(8)); // nothing of the movie changed
    EXPECT_EQ(after.mid(before, 4), QByteArray("KXXM"));
    EXPECT_EQ(le32(after, before + 4), 30000);
    EXPECT_TRUE(after.mid(before + 8, 30000).contains("<KXV_header"));
    // The last of the 30000 bytes is a space: shorter XML text is padded with blanks, not with
    // zero bytes.
    EXPECT_EQ(after.at(before + 8 + 29999), ' ');
    // The bytes d6 55 00 00 are the chunk length in little-endian order: 0x55D6 = 21974, the
    // number used in the file size above.
    EXPECT_EQ(after.mid(before + 30008, 12), QByteArray("VXHD") + QByteArray::fromHex("d6550000") + "VXDV");

    // A second handler knows nothing of the appends, so what it reports must come from the file.
    cls_VideoFile_handler g;
    ASSERT_TRUE(g.Open_File(path));
    EXPECT_TRUE(g.Has_DV_Header());
    EXPECT_TRUE(g.Has_XML_header());
    EXPECT_EQ(g.num_Frames(), 3);
    ASSERT_TRUE(g.Read_Frame(2));
    EXPECT_EQ(bytesAt(g.Frame_address(), 144000), plain.mid(144000, 144000));
    EXPECT_TRUE(dialogs.questions().empty());
}

TEST_F(LegacyAvi, AppendsThatWouldDamageTheFileAreRefused)
{
    QByteArray shortRiff = avi;
    // The right value would be the file length minus 8, so this one is 992 bytes too small.
    qToLittleEndian<qint32>(int32_t(avi.size() - 1000), shortRiff.data() + 4);
    struct Case {
        const char *name;
        QByteArray bytes;
        bool readOnly;
        QString message;
    };
    const Case cases[] = {
        {"readonly.avi", avi, true, QStringLiteral("File is Read Only!")},
        {"riff.avi", shortRiff, false,
         QStringLiteral("The AVI file's RIFF size does not match its length: nothing was appended!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = put(QString::fromLatin1(c.name), c.bytes);
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        if (c.readOnly)
            f.setRead_only(true); // as a read-only file opens
        // The dialogs object collects questions over both cases, so the count before the call is
        // kept and exactly one more is expected.
        const size_t asked = dialogs.questions().size();
        dialogs.answerMessage(platform::vbOK);
        EXPECT_FALSE(f.Append_XML_header());
        f.Close_File();
        ASSERT_EQ(dialogs.questions().size(), asked + 1);
        EXPECT_EQ(dialogs.questions().back().text, c.message);
        EXPECT_EQ(readAll(path), c.bytes);
    }
}

TEST_F(LegacyAvi, DamagedFilesAreRefusedOrReadWithoutHarm)
{
    // Overwrites as many bytes as it is given and inserts nothing, so the offsets found in the
    // fixture stay valid in the patched copies.
    auto patched = [&](const QByteArray &from, qsizetype at, const QByteArray &bytes) {
        QByteArray b = from;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    auto le = [](int32_t v) {
        QByteArray b(4, '\0');
        qToLittleEndian<qint32>(v, b.data());
        return b;
    };
    auto patched32 = [&](qsizetype at, int32_t v) { return patched(avi, at, le(v)); };
    // Searched from the end because idx1 follows the movie data, where the same four bytes could
    // occur by chance.
    const qsizetype idx1 = avi.lastIndexOf("idx1");
    const qsizetype movie = avi.indexOf("movi");
    // Frame k's chunk header, as the fixture's index counts it from the movie list.
    auto chunkOf = [&](int k) { return movie + le32(avi, indexEntry(k) + 8); };
    // The fixture without idx1, with an OpenDML index in the header's padding: one entry per frame,
    // each pointing at a chunk's data.
    auto withOpenDml = [&](const std::vector<qsizetype> &chunks) {
        // The 24 bytes counted besides the entries are: 4 for entry size and index type, 4 for the
        // number of entries, 4 for the chunk name and 12 zero bytes for base offset and reserved
        // field. With a base of 0 the entries count from the start of the file. Three entries give
        // a length of 48.
        QByteArray ix = QByteArray("ix00") + le(int32_t(24 + 8 * chunks.size())) + QByteArray::fromHex("02000001") +
                        le(int32_t(chunks.size())) + "00dc" + QByteArray(12, '\0');
        for (const qsizetype c : chunks)
            ix += le(int32_t(c + 8)) + le(144000);
        // Cutting at idx1 leaves the new index as the one on offer. It is written over the
        // contents of the JUNK chunk, so the movie list does not move.
        return patched(avi.left(idx1), avi.indexOf("JUNK") + 8, ix);
    };
    // Index offsets count from the word movi, so subtracting its position makes this one point
    // 1000 bytes behind the end of the file.
    const qsizetype pastEnd = avi.size() + 1000 - movie;
    struct Case {
        const char *name;
        QByteArray bytes;
        bool opens;
        int frames;
        bool movieListRead; // the index could not be used: the movie list was read and that was said
    };
    // Patches at an entry's + 8 change the chunk offset, those at + 12 the length. In cut.avi the
    // last 1000 bytes of frame 3 are gone too, which leaves two whole frames. A length of 143999,
    // one byte short, is already enough to reject the index, while a wrong size of the idx1 chunk
    // itself is not.
    const Case cases[] = {
        {"riff.avi", patched(avi, 0, "RIFX"), false, 0, false},
        {"mjpg.avi", patched(avi, avi.indexOf("vidsdvsd") + 4, "MJPG"), false, 0, false},
        // Without an index the whole frames of the movie list are shown.
        {"noindex.avi", avi.left(idx1), true, 3, true},
        {"cut.avi", avi.left(idx1 - 1000), true, 2, true},
        {"movisize.avi", patched32(movie - 4, 0x7FFFFFF0), true, 3, true},
        {"hugeindex.avi", patched32(idx1 + 4, int32_t(0xFFFFFFF0)), true, 3, false},
        // An index that is wrong for one frame is not used for any.
        {"length.avi", patched32(indexEntry(2) + 12, 0x7FFFFFFF), true, 3, true},
        {"negative.avi", patched32(indexEntry(2) + 12, -8), true, 3, true},
        {"shortlength.avi", patched32(indexEntry(2) + 12, 143999), true, 3, true},
        {"offset.avi", patched32(indexEntry(3) + 8, 0x7FFFFFF0), true, 3, true},
        {"firstgone.avi", patched32(indexEntry(1) + 8, -100000), true, 3, true},
        {"latergone.avi", patched(patched32(indexEntry(2) + 8, int32_t(pastEnd)), indexEntry(3) + 8, le(int32_t(pastEnd))),
         true, 3, true},
        {"laterempty.avi", patched(patched32(indexEntry(2) + 12, 0), indexEntry(3) + 12, le(0)), true, 3, true},
        {"intodata.avi", patched32(indexEntry(2) + 8, le32(avi, indexEntry(2) + 8) + 1000), true, 3, true},
        // An OpenDML index is used when it names every frame, and only then.
        {"opendml.avi", withOpenDml({chunkOf(1), chunkOf(2), chunkOf(3)}), true, 3, false},
        {"opendmlinto.avi", withOpenDml({chunkOf(1), chunkOf(1) + 1000, chunkOf(3)}), true, 3, true},
    };
    const QString movieListRead =
        QStringLiteral("The AVI file has no usable index; the %1 whole frames of its movie list are shown.");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.answerMessage(platform::vbOK);
        dialogs.answerMessage(platform::vbOK);
        // Messages pile up over the cases, so the ones before this case are skipped when counting
        // below.
        const qsizetype asked = messages().size();
        cls_VideoFile_handler f;
        EXPECT_EQ(f.Open_File(put(QString::fromLatin1(c.name), c.bytes)), c.opens);
        EXPECT_EQ(f.num_Frames(), c.frames);
        EXPECT_EQ(messages().mid(asked).count(movieListRead.arg(c.frames)), c.movieListRead ? 1 : 0)
            << messages().mid(asked).join(QLatin1Char('|')).toStdString();
        // Every frame shown is the frame stored there.
        for (int n = 1; n <= c.frames; ++n) {
            // A failed read is recorded and the loop goes on, so one bad frame does not hide the
            // state of the others.
            if (!f.Read_Frame(n)) {
                ADD_FAILURE() << "frame " << n << " cannot be read";
                continue;
            }
            EXPECT_EQ(f.Frame_size(), 144000) << n;
            // Compared with the raw stream, not merely read: an index entry pointing into the
            // middle of a frame would still deliver 144000 bytes, but the wrong ones.
            EXPECT_EQ(bytesAt(f.Frame_address(), 144000), plain.mid(144000 * (n - 1), 144000)) << n;
            EXPECT_TRUE(f.Prepare_Field(2 * n)) << n;
        }
    }
}
