// Older recordings that cannot be shown are refused with one message each; a DV AVI whose index
// is of no use is read from its movie list.
#include "common/error_handler.h"
#include "tests/videofile/legacy_file_test.h"
#include "videofile/cls_videofile_handler.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace legacy_fixtures;

namespace {

// Collects in reports whatever reaches the error handler while a test runs. Each test ends by
// checking that the list is empty, so a refusal or fallback has to arrive as a dialog message and
// not as a program error.
class LegacyRefusals : public PalDvFileTest {
protected:
    void SetUp() override
    {
        PalDvFileTest::SetUp();
        error_handler::setReportSink([this](const QString &text, int number, const QString &location) {
            reports << QStringLiteral("%1 %2 at %3").arg(number).arg(text, location);
        });
    }
    void TearDown() override
    {
        // The sink captured this fixture's address, so it is taken out before the fixture goes; a
        // report arriving later would write into a destroyed object.
        error_handler::setReportSink({});
        PalDvFileTest::TearDown();
    }
    QStringList reports;
};

} // namespace

TEST_F(LegacyRefusals, Kxv1WithoutStreamsOrReadableHeaderIsRefusedWithAMessage)
{
    QByteArray unparsed = makeKxv1(palFrames, 1, 3);
    unparsed[unparsed.indexOf("<num_streams>")] = '#'; // its closing tag then closes nothing
    const struct {
        const char *name;
        QByteArray bytes;
        QString told;
    } cases[] = {
        {"none.kx1", makeKxv1(palFrames, 0, 3), QStringLiteral("Corrupt file, (Invalid stream count)")},
        {"negative.kx2", makeKxv1(palFrames, -1, 3), QStringLiteral("Corrupt file, (Invalid stream count)")},
        {"unparsed.kx1", unparsed, QStringLiteral("Corrupt file, (Invalid XML header)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The message list keeps growing through the whole loop, so its length is noted before
        // each file and only what follows is compared. This also catches a second message for the
        // same file.
        const qsizetype before = messages().size();
        dialogs.answerMessage(platform::vbOK);
        cls_VideoFile_handler f;
        EXPECT_FALSE(f.Open_File(put(QString::fromLatin1(c.name), c.bytes)));
        EXPECT_FALSE(f.File_open());
        EXPECT_EQ(messages().mid(before), QStringList{c.told});
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('|')).toStdString();
}

TEST_F(LegacyRefusals, AviIndexPointingOutsideTheFileFallsBackToTheMovieList)
{
    const QByteArray avi = wrapInAvi(dir.path(), pal);
    ASSERT_FALSE(avi.isEmpty()) << "ffmpeg could not make the AVI fixture";
    // The index follows the movie data, so the search runs from the end; the same four letters
    // inside picture data would otherwise be taken for it. The chunk's length stands 4 bytes on,
    // and each entry takes 16 bytes.
    const qsizetype idx1 = avi.lastIndexOf("idx1");
    const int entries = qFromLittleEndian<qint32>(avi.constData() + idx1 + 4) / 16;
    struct Case {
        const char *name;
        int32_t offset; // every video entry's offset
    };
    for (const Case c : {Case{"beyond.avi", 0x7FFFFFF0}, Case{"before.avi", -100000}}) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = avi;
        int moved = 0;
        for (int k = 0; k < entries; ++k) {
            // Entries start after the 8 bytes of chunk name and length, and the offset lies 8
            // bytes into an entry: for k = 1 the entry is at idx1 + 24 and its offset at idx1 +
            // 32.
            char *entry = bytes.data() + idx1 + 8 + 16 * k;
            // Three letters are compared so that both "00db" and "00dc" count as video; sound
            // entries keep their offsets.
            if (QByteArray(entry, 3) == "00d") {
                qToLittleEndian<qint32>(c.offset, entry + 8);
                ++moved;
            }
        }
        // One entry per frame must have been changed, or the index would still hold a usable
        // offset and the fallback would not be put to the test.
        ASSERT_EQ(moved, 3);
        const qsizetype before = messages().size();
        dialogs.answerMessage(platform::vbOK);
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(put(QString::fromLatin1(c.name), bytes)));
        EXPECT_EQ(f.num_Frames(), 3);
        for (int n = 1; n <= 3; ++n) {
            ASSERT_TRUE(f.Read_Frame(n)) << n;
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f.Frame_address()), 144000), palFrames[size_t(n - 1)])
                << n;
        }
        EXPECT_EQ(messages().mid(before),
                  QStringList{QStringLiteral("The AVI file has no usable index; the 3 whole frames of its movie list are shown.")});
        f.Close_File();
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('|')).toStdString();
}
