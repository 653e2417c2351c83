// Older-format painting: field painters, overlay bitmaps, panned and blitted frames.
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "platform/dialogs.h"
#include "platform/read_only_medium.h"
#include "tests/support/test_support.h"
#include "tests/videofile/legacy_fixtures.h"
#include "videofile/cls_videofile_handler.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace legacy_fixtures;

namespace {

// Expected colour, 0 to 255 per channel. It is compared with a tolerance, because DV stores
// compressed luma and chroma and a plain colour does not come back exactly.
struct Rgb {
    int r, g, b;
};
// ffmpeg's colour name "green" is the half-bright (0, 128, 0), not (0, 255, 0), so kGreen must
// hold 128 for the fixtures to match.
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 128, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

// Each channel may be off by up to 39. That absorbs the DV rounding and still separates the
// colours used here: green and black differ by 128 in one channel, red and the half-and-half blend
// by 127.
bool near(QColor c, Rgb e)
{
    return std::abs(c.red() - e.r) < 40 && std::abs(c.green() - e.g) < 40 && std::abs(c.blue() - e.b) < 40;
}
// The bitmap's pixel value holds red in the lowest byte, then green, then blue, so 0x0000FF is
// red. The value 0xFFFFFFFF is turned down before unpacking, since it would otherwise pass as
// white.
bool near(const cDIBSection &d, int x, int y, Rgb e)
{
    const uint32_t p = d.pixel(x, y);
    return p != 0xFFFFFFFFu && near(QColor(int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)), e);
}

// Each test starts with an open one-stream KXV1 file of three plain frames: fields 1 and 2 are
// red, 3 and 4 green, 5 and 6 blue. The colour seen in the box or in a bitmap therefore tells
// which frame was used.
class LegacyPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        // The sink is global and writes into this fixture's reports as "number location", the form
        // the tests compare with. It captures this, so TearDown has to take it out before the
        // fixture is destroyed.
        error_handler::setReportSink([this](const QString &, int number, const QString &location) {
            reports << QString::number(number) + QLatin1Char(' ') + location;
        });
        globals::g_Data_Folder = dir.path();
        std::vector<QByteArray> frames;
        for (const char *c : {"red", "green", "blue"}) {
            frames.push_back(makeColourDvFrame(dir.path(), 25, QString::fromLatin1(c)));
            // A 625-line DV frame is 12 sequences of 150 blocks of 80 bytes, 144000 bytes in all.
            // A wrong size ends the setup here, before a bad file is built from it.
            ASSERT_EQ(frames.back().size(), 144000) << "ffmpeg could not make the DV fixture";
        }
        path = dir.file(QStringLiteral("colours.kx1"));
        ASSERT_TRUE(writeFile(path, makeKxv1(frames, 1, 3)));
        ASSERT_TRUE(f.Open_File(path));
        box.resize(360, 288);
        // The box is half the 720 by 576 picture in both directions. A new QImage has undefined
        // pixels, so it is filled with black; tests later read black as "nothing painted here".
        box.image() = QImage(360, 288, QImage::Format_RGB32);
        box.image().fill(Qt::black);
    }
    void TearDown() override
    {
        // Both hooks point into the fixture and would dangle once its members are gone.
        error_handler::setReportSink(nullptr);
        platform::setDialogs(nullptr);
    }
    QColor centre() const { return box.image().pixelColor(180, 144); }

    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
    QStringList reports; // errors handed to the error handler
    QString path;
    // Declared after dir, dialogs and reports, so the handler is destroyed before them.
    cls_VideoFile_handler f;
    PictureBox box;
};

} // namespace

TEST_F(LegacyPaint, DeinterlaceDoublesTheRowsOfTheFieldToShow)
{
    // Bitmaps of seven rows show the edge cases: an odd height, a first row without a partner
    // above it, and a last row that is a copy for field 2 but not for field 1.
    for (int field : {1, 2}) {
        SCOPED_TRACE(field);
        f.Draw_field_3(field, box, false, 1, false); // sets the field to show
        cDIBSection source, target;
        ASSERT_TRUE(source.Create(4, 7));
        ASSERT_TRUE(target.Create(4, 7));
        // The first byte of a row serves as its mark, 10 to 16, so the target shows which source
        // row each of its rows came from.
        for (int r = 0; r < 7; ++r)
            source.row(r)[0] = uint8_t(10 + r);
        // The fill leaves bytes of 0 or 255, neither of which is a row mark, so a row that
        // Deinterlace_DIBS did not write would be noticed.
        target.Fill_with_RGB(0x0000FF);
        ASSERT_TRUE(f.Deinterlace_DIBS(target, source));
        // Field 1 copies rows 2, 4 over 3, 5; field 2 rows 1, 3, 5 over 2, 4, 6 (rows in memory order).
        const int first = field == 1 ? 2 : 1;
        // A doubled row takes the mark of the row before it, the others keep their own. Field 1
        // should give 10, 11, 12, 12, 14, 14, 16 and field 2 should give 10, 11, 11, 13, 13, 15,
        // 15.
        for (int r = 0; r < 7; ++r) {
            const bool doubled = r - 1 >= first && (r - 1 - first) % 2 == 0 && r - 1 <= 7 - 2;
            EXPECT_EQ(target.row(r)[0], uint8_t(10 + (doubled ? r - 1 : r))) << r;
        }
    }
    // Source and target must have the same height: 6 rows against 7 is refused and reported.
    // Comparing the whole list also proves that the two good passes reported nothing.
    cDIBSection wrong, target;
    ASSERT_TRUE(wrong.Create(4, 6));
    ASSERT_TRUE(target.Create(4, 7));
    EXPECT_FALSE(f.Deinterlace_DIBS(target, wrong));
    EXPECT_EQ(reports, QStringList{QStringLiteral("9 Deinterlace_DIBS of Class Module cls_AVI_handler")});
}

TEST_F(LegacyPaint, FieldPaintersDecodeEachFrameOnceAndRepaintWithoutReading)
{
    struct Step {
        int field;
        bool rotate;
        bool reads;   // goes to the file
        bool decodes; // decodes the frame again
        Rgb shown;
    };
    // The steps build on each other, so their order matters. Field 2 lies in frame 1, which is
    // already decoded, so it costs a read but no decode; asking for it again costs neither.
    // Turning field 3 reads once more but uses the decoded frame 2. Field 0 repaints what was
    // shown last, here blue.
    const Step steps[] = {
        {1, false, true, true, kRed},    {2, false, true, false, kRed},  {2, false, false, false, kRed},
        {3, false, true, true, kGreen},  {3, true, true, false, kGreen}, {6, false, true, true, kBlue},
        {0, false, false, false, kBlue},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.field);
        // The counters run on from step to step, so only the change across one call says what that
        // call did.
        const int64_t reads = f.File_reads(), decodes = f.Decodes();
        f.Draw_field_3(s.field, box, false, 1, s.rotate);
        EXPECT_EQ(f.File_reads() > reads, s.reads);
        EXPECT_EQ(f.Decodes() > decodes, s.decodes);
        EXPECT_TRUE(near(centre(), s.shown));
    }
    // Times count from 0 in fields of 20 ms, so field 6 starts at 100 ms. The repaint with field 0
    // has not moved the time.
    EXPECT_EQ(f.Effective_time(), (6 - 1) * 20);
    EXPECT_EQ(f.Decoded_frame(1), 3);
    // Field 5 belongs to frame 3, which is already decoded, so without this call the next draw
    // would have no reason to decode again.
    f.Force_Reread_Frame();
    const int64_t decodes = f.Decodes();
    f.Draw_field_3(5, box, false, 1, false);
    EXPECT_GT(f.Decodes(), decodes);
    // A stream outside 1 to 3 is reported, nothing painted.
    f.Draw_field_3(1, box, false, 4, false);
    EXPECT_EQ(reports, QStringList{QStringLiteral("9 Draw_field_3 of Class Module cls_AVI_handler")});
    EXPECT_TRUE(near(centre(), kBlue));
}

TEST_F(LegacyPaint, LineDoublingLeavesTheTopRowAndSwapsFieldsWhenReversed)
{
    f.Draw_Field(1, box, false, 1);
    // This reference is taken once and read again after the later draws, so the checks below see
    // the bitmap as each draw leaves it.
    const cDIBSection &out = f.Field_Output();
    ASSERT_EQ(out.Height(), 576);
    EXPECT_TRUE(near(out, 100, 0, kBlack)); // row 0 belongs to no field
    EXPECT_TRUE(near(out, 100, 1, kRed));
    // Field 1 fills rows 1, 3 and so on to 575 and copies each to the row below. Row 575 is the
    // last one and has no row below it.
    EXPECT_TRUE(near(out, 100, 575, kRed));
    EXPECT_TRUE(near(centre(), kRed));
    // Field 3 reversed is frame 2's field 2: rows 2, 4 ... and the rows below them; row 1 keeps field 1.
    f.Draw_Field(3, box, true, 1);
    EXPECT_TRUE(near(out, 100, 1, kRed));
    EXPECT_TRUE(near(out, 100, 2, kGreen));
    EXPECT_TRUE(near(out, 100, 3, kGreen));
    // The same field again repaints without reading.
    const int64_t reads = f.File_reads();
    f.Draw_Field(3, box, true, 1);
    EXPECT_EQ(f.File_reads(), reads);
    EXPECT_TRUE(near(box.image().pixelColor(100, 100), kGreen));
}

TEST_F(LegacyPaint, OverlayBitmapsTakeTheFramesAskedFor)
{
    f.Store_OL_Source();
    EXPECT_EQ(f.Overlay_First_Frame().ID_string(), QStringLiteral("obj_DIB_OL_first_frame"));
    EXPECT_EQ(f.Overlay_Target().Width(), 720);
    EXPECT_EQ(f.Overlay_Target().Height(), 576);
    struct Step {
        int frame;
        QString which;
        Rgb source, target;
    };
    // The bitmaps keep their content between steps, so a step changes just the one it names. Frame
    // 0 is read as frame 1. An unknown name still reads its frame, which is why frame 3 is in
    // store afterwards, but it changes neither bitmap.
    const Step steps[] = {
        {2, QStringLiteral("target"), kBlack, kGreen},
        {0, QStringLiteral("source"), kRed, kGreen},
        {3, QStringLiteral("elsewhere"), kRed, kGreen},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.which.toStdString());
        f.Store_frame(s.frame, s.which);
        EXPECT_EQ(f.Legacy_Frame_in_store(), s.frame == 0 ? 1 : s.frame);
        EXPECT_TRUE(near(f.Overlay_Source(), 360, 288, s.source));
        EXPECT_TRUE(near(f.Overlay_Target(), 360, 288, s.target));
    }
    // This blue target is also what the box must show after the second Reset_Overlay below.
    f.Restore_target(3);
    EXPECT_TRUE(near(f.Overlay_Target(), 10, 10, kBlue));
    f.Read_ff();
    EXPECT_TRUE(near(f.Overlay_First_Frame(), 10, 10, kRed));
    // Mode 0 leaves the box alone; mode 4 takes the frame read last into the first-frame bitmap.
    f.Reset_Overlay(box);
    // Nothing has painted the box since SetUp, so black means that it was not touched.
    EXPECT_TRUE(near(centre(), kBlack));
    f.setOverlay(4);
    f.Read_Frame(2);
    f.Reset_Overlay(box);
    EXPECT_TRUE(near(f.Overlay_First_Frame(), 10, 10, kGreen));
    EXPECT_TRUE(near(centre(), kBlue)); // the overlay target is what the box shows
    // A DV file stores the line-doubled field of the decoded frame.
    f.Draw_field_3(3, box, false, 1, false);
    f.Store_OL_Source();
    EXPECT_TRUE(near(f.Overlay_First_Frame(), 10, 10, kGreen));
}

TEST_F(LegacyPaint, PannedBlittedAndFilledPictures)
{
    // One picture pixel per box pixel: panned 700 to the right, box column 30 lies past the picture.
    f.Draw_Panned_frame(1, box, 700, 0);
    EXPECT_TRUE(near(box.image().pixelColor(10, 10), kRed));
    EXPECT_TRUE(near(box.image().pixelColor(30, 10), kBlack));
    ASSERT_TRUE(f.Read_Frame(3));
    QImage image(36, 29, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&image);
        f.Blit_Frame(p, 36, 29);
    }
    // The last column and row are blue, so the frame was stretched over the whole 36 by 29 area.
    EXPECT_TRUE(near(image.pixelColor(35, 28), kBlue));
    // This corner was red after the panned draw, so black now comes from Fill_PBox.
    f.Fill_PBox(box);
    EXPECT_TRUE(near(box.image().pixelColor(10, 10), kBlack));
}

TEST_F(LegacyPaint, TextChunkRewriteIsRefusedWhereItCannotBeWritten)
{
    // No data stream in a KXV1 file: nothing to write, and no text buffer.
    EXPECT_FALSE(f.Rewrite_Text_Buffer(1));
    EXPECT_EQ(f.text_adress(), nullptr);
    f.setRead_only(true); // as a read-only file opens
    const QByteArray before = strivela::test::readAll(path);
    // The scripted answer must be in place before the call that asks. The count of one question
    // also proves that the first refusal, for want of a text stream, asked nothing.
    dialogs.answerMessage(platform::vbOK);
    EXPECT_FALSE(f.Rewrite_Text_Buffer(1));
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("AVI file is read only"));
    // A medium that cannot be written at all is told as such first.
    platform::setReadOnlyMediumCheck([&](const QString &file) { return file == path; });
    dialogs.answerMessage(platform::vbOK);
    EXPECT_FALSE(f.Rewrite_Text_Buffer(1));
    platform::setReadOnlyMediumCheck({});
    ASSERT_EQ(dialogs.questions().size(), 2u);
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("AVI file is on CD-ROM!"));
    // Closing comes before the comparison so that anything written on close would show up too.
    f.Close_File();
    EXPECT_EQ(strivela::test::readAll(path), before);
}

TEST_F(LegacyPaint, OverlayModesCombineEachFrameWithTheStoredOne)
{
    // Frame 1 is red, frame 2 green: lighter gives orange, darker black, mode 1 keeps the
    // stored red and mode 4 blends half and half with the first frame.
    struct Case {
        int16_t mode;
        Rgb shown;
    };
    // With red (255, 0, 0) stored and green (0, 128, 0) drawn, the larger channels give (255, 128,
    // 0), the smaller ones (0, 0, 0), and half of each about (128, 64, 0).
    for (const Case c : {Case{1, kRed}, Case{2, {255, 128, 0}}, Case{3, kBlack}, Case{4, {128, 64, 0}}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(f.Open_File(path)); // the overlay bitmaps are made anew
        f.setOverlay(c.mode);
        f.setBlend_faktor(50);
        // Frame 1 has to be drawn first, as it becomes the stored picture the next frame is
        // combined with. On its own it shows red in each of the four modes.
        f.Draw_Frame(1, box, false, 1, nullptr, false);
        EXPECT_TRUE(near(centre(), kRed));
        f.Draw_Frame(2, box, false, 1, nullptr, false);
        EXPECT_TRUE(near(centre(), c.shown)) << centre().name().toStdString();
        // Frame times count from 0 in steps of 40 ms, so frame 2 starts at 40.
        EXPECT_EQ(f.Effective_time(), 40);
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('|')).toStdString();
}

TEST_F(LegacyPaint, FramePainterTurnsMirrorsAndPaintsIntoAPainterOfTheCaller)
{
    // Plain colours look the same mirrored or turned, so this test needs ffmpeg's test pattern.
    const QByteArray pattern = makeDv(dir.path(), 25, 1);
    ASSERT_EQ(pattern.size(), 144000);
    const QString patternPath = dir.file(QStringLiteral("pattern.dv"));
    ASSERT_TRUE(writeFile(patternPath, pattern));
    ASSERT_TRUE(f.Open_File(patternPath));
    // The box is cleared first so that no earlier picture can pass for this one, and copied so
    // that later draws leave the result alone.
    const auto drawn = [&](bool mirror, bool rotate) {
        box.image().fill(Qt::black);
        f.Draw_Frame(1, box, mirror, 1, nullptr, rotate);
        return box.image().copy();
    };
    const QImage plain = drawn(false, false);
    const QImage mirrored = drawn(true, false);
    const QImage turned = drawn(false, true);
    // Mean difference of two pictures of the box's size, per colour value.
    const auto difference = [](const QImage &a, const QImage &b) {
        double sum = 0;
        for (int y = 0; y < a.height(); y += 3)
            for (int x = 0; x < a.width(); x += 3) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
            }
        return sum / (3.0 * (a.width() / 3 + 1) * (a.height() / 3 + 1));
    };
    const QImage mirroredPlain = plain.mirrored(true, false);
    EXPECT_LT(difference(mirrored, mirroredPlain), 12);
    // Closeness alone would also pass if the pattern were nearly symmetrical. The result must
    // therefore be at least three times farther from the unmirrored picture than from the mirrored
    // one.
    EXPECT_GT(difference(mirrored, plain), 3 * difference(mirrored, mirroredPlain));
    // A quarter turn clockwise, stretched over the box.
    const QImage turnedPlain =
        plain.transformed(QTransform().rotate(90)).scaled(plain.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(difference(turned, turnedPlain), 12);
    EXPECT_GT(difference(turned, plain), 3 * difference(turned, turnedPlain));

    // Into a painter of the caller's at the picture's size; the box is left alone.
    ASSERT_TRUE(f.Open_File(path));
    QImage canvas(720, 576, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    box.image().fill(Qt::black);
    {
        QPainter painter(&canvas);
        f.Draw_Frame(3, box, false, 1, &painter, false);
    }
    // This point lies outside 360 by 288, so the frame was painted at its own size and not at that
    // of the box.
    EXPECT_TRUE(near(canvas.pixelColor(700, 560), kBlue));
    EXPECT_TRUE(near(centre(), kBlack));
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('|')).toStdString();
}

TEST_F(LegacyPaint, FramesHeldAsBitmapsPaintThemselvesAndAFrameBeyondThemIsReported)
{
    f.Read_In_Bitmaps();
    ASSERT_EQ(f.Frame_Collection().size(), 3u);
    f.Draw_Frame(2, box, false, 1, nullptr, false);
    EXPECT_TRUE(near(centre(), kGreen));
    // Unlike Read_Frame, which falls back to the nearest frame, drawing past the three held
    // bitmaps is an error.
    f.Draw_Frame(4, box, false, 1, nullptr, false);
    EXPECT_EQ(reports, QStringList{QStringLiteral("9 Draw_frame of Class Module cls_AVI_handler")});
}

TEST_F(LegacyPaint, FieldPaintersKeepTheFrameOfTheFieldAskedFor)
{
    // Field n lies in frame (n + 1) / 2, rounded down: field 5 gives frame 3 and field 4 gives
    // frame 2. The second draw goes backwards, so the number must follow the request and not just
    // grow.
    f.Draw_field_3(5, box, false, 1, false);
    EXPECT_EQ(f.eff_frameno(), 3);
    f.Draw_Field(4, box, false, 1);
    EXPECT_EQ(f.eff_frameno(), 2);
    EXPECT_EQ(f.num_Fields_Gross(), 6);
}

TEST_F(LegacyPaint, TwoStreamFrameSizedSideBySideDrawsTheWholeDvPicture)
{
    // Stream 1 ffmpeg's test pattern, stream 2 a plain colour.
    const std::vector<QByteArray> pattern{makeDv(dir.path(), 25, 1), makeColourDvFrame(dir.path(), 25, QStringLiteral("orange"))};
    ASSERT_EQ(pattern[0].size(), 144000) << "ffmpeg could not make the DV fixture";
    ASSERT_EQ(pattern[1].size(), 144000) << "ffmpeg could not make the DV fixture";
    // The selections are 360 and 400 wide, together 760, and 576 and 500 high, of which the larger
    // counts. This gives the 760 by 576 expected below.
    const QByteArray streams = streamHeader(1, true, 1, 0, 0, 360, 576) + streamHeader(2, true, 2, 0, 0, 400, 500);
    const QString twoPath = dir.file(QStringLiteral("two.kx1"));
    ASSERT_TRUE(writeFile(twoPath, makeKxv1(pattern, 2, 1, -1, streams)));
    ASSERT_TRUE(f.Open_File(twoPath));
    f.Set_Multi_Stream_Size();
    ASSERT_EQ(f.Width(), 760);
    ASSERT_EQ(f.Height(), 576);
    // Mean difference per colour value against ffmpeg's decode of the same frame, both over the box.
    const auto difference = [](const QImage &a, const QImage &b) {
        double sum = 0;
        int n = 0;
        // Every fourth pixel in both directions is compared, and n counts the samples taken, 90
        // times 72 for this box.
        for (int y = 1; y < a.height(); y += 4)
            for (int x = 1; x < a.width(); x += 4, ++n) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
            }
        return sum / (3.0 * n);
    };
    for (int stream : {1, 2}) {
        const QImage expected = decodeDvWithFfmpeg(dir.path(), pattern[size_t(stream - 1)]);
        ASSERT_FALSE(expected.isNull()) << "ffmpeg could not decode the DV fixture";
        // The whole 720 by 576 picture is scaled to the box. A draw cut to the stream's selection
        // or to the 760 width would not match it.
        const QImage scaled = expected.scaled(box.image().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        box.image().fill(Qt::black);
        f.Draw_Frame(1, box, false, int16_t(stream), nullptr, false);
        const QImage drawn = box.image().convertToFormat(QImage::Format_RGB888);
        EXPECT_LT(difference(drawn, scaled), 12) << "stream " << stream;
        // The other stream's picture is clearly farther away: this is the frame asked for.
        const QImage other = decodeDvWithFfmpeg(dir.path(), pattern[size_t(2 - stream)])
                                 .scaled(box.image().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_GT(difference(drawn, other), 2 * difference(drawn, scaled)) << "stream " << stream;
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('|')).toStdString();
}
