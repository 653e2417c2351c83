// The display step paints from the frame in one pass; the field and turned bitmaps that others
// read are still the frame's field and its turn.
#include "common/globals.h"
#include "common/picture_box.h"
#include "platform/dialogs.h"
#include "platform/image_lib.h"
#include "tests/support/noise_picture.h"
#include "tests/support/test_support.h"
#include "tests/videofile/display_pictures.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/display_scaler.h"
#include "videofile/jpeg_codec.h"

#include <gtest/gtest.h>

namespace {
class DisplayStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path();
    }
    void TearDown() override { platform::setDialogs(nullptr); }
    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
};

using display_pictures::expectedPicture;

TEST_F(DisplayStepTest, BoxAndBitmapsShowTheFieldAndItsTurn)
{
    struct Case {
        bool turned;
        int position; // field, or frame when fieldMode is false
        bool fieldMode;
    };
    for (const Case c : {Case{false, 3, true}, Case{false, 4, true}, Case{true, 3, true}, Case{true, 4, true},
                         Case{true, 2, false}, Case{false, 2, false}}) {
        kx3synth::Options o;
        o.width = 48;
        o.height = 30;
        o.frames = 3;
        o.rotated = c.turned;
        o.quality = 100;
        o.picture = [&o](int n) { return strivela::test::noisePicture(o.width, o.height, n); };
        const QString path = dir.file(QStringLiteral("step_%1_%2_%3.kx3").arg(c.turned).arg(c.position).arg(c.fieldMode));
        ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
        cls_VideoFile_handler f;
        f.setFile_name(path);
        f.Open_RGB_File();
        ASSERT_TRUE(f.File_open());
        PictureBox box;
        const QSize shown = c.turned ? QSize(o.height, o.width) : QSize(o.width, o.height);
        box.resize(shown);
        box.image() = QImage(shown, QImage::Format_RGB32);
        if (c.fieldMode)
            f.Draw_RGB_Field(c.position, box);
        else
            f.Draw_RGB_frame(int16_t(c.position), box);
        const QImage want = expectedPicture(f.Frame_Bitmap(), c.fieldMode ? f.KX3_Displayed_Field() : 99, c.turned);
        const QString what = QStringLiteral("turned %1 position %2 field mode %3").arg(c.turned).arg(c.position).arg(c.fieldMode);
        EXPECT_EQ(box.image(), want.convertToFormat(QImage::Format_RGB32)) << what.toStdString();
        if (c.fieldMode) {
            EXPECT_EQ(f.Displayed_Field_Bitmap().toImage(), want) << what.toStdString();
        }
        if (c.turned) {
            EXPECT_EQ(f.Rotated_Bitmap().toImage(), want) << what.toStdString();
        }
    }
}

// A mark set in the field stays on the picture when the field is painted again.
TEST_F(DisplayStepTest, MarksInTheFieldArePainted)
{
    kx3synth::Options o;
    o.width = 40;
    o.height = 20;
    o.frames = 2;
    const QString path = dir.file(QStringLiteral("marks.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    PictureBox box;
    box.resize(40, 20);
    box.image() = QImage(40, 20, QImage::Format_RGB32);
    f.Draw_RGB_Field(1, box);
    f.Let_Field_Pixel(5, 7, 0x0000FFFFu);
    f.Draw_Current_Field(box);
    EXPECT_EQ(box.image().pixel(5, 7) & 0xFFFFFFu, 0xFFFF00u); // 0x00BBGGRR red and green: yellow
}
} // namespace

namespace {
// Opening reads the last record without decoding it: showing that frame first still decodes it,
// and so does showing a frame after the timing analysis read every record undecoded.
TEST_F(DisplayStepTest, AFrameReadWithoutDecodingIsDecodedWhenShown)
{
    kx3synth::Options o;
    o.width = 48;
    o.height = 30;
    o.frames = 3;
    o.quality = 100;
    o.picture = [&o](int n) { return strivela::test::noisePicture(o.width, o.height, n); };
    const QString path = dir.file(QStringLiteral("undecoded.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    const auto decoded = [&o](int n) {
        const QByteArray jpeg = kx3synth::jpegOf(o.picture(n), o.quality);
        cDIBSection picture;
        EXPECT_TRUE(mIntelJPEGLibrary::Decode_JPG_to_DIB(picture, reinterpret_cast<const uint8_t *>(jpeg.constData()),
                                                         int32_t(jpeg.size())));
        return picture.toImage().convertToFormat(QImage::Format_RGB32);
    };
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    PictureBox box;
    box.resize(o.width, o.height);
    box.image() = QImage(o.width, o.height, QImage::Format_RGB32);
    f.Draw_RGB_frame(3, box);
    EXPECT_EQ(box.image(), decoded(3));
    f.Draw_RGB_frame(2, box);
    f.Read_RGB_sample(2, false);
    f.Read_RGB_sample(1, false); // as the timing analysis reads them
    f.Draw_RGB_frame(1, box);
    EXPECT_EQ(box.image(), decoded(1));
    EXPECT_EQ(f.Frame_Bitmap().toImage().convertToFormat(QImage::Format_RGB32), decoded(1));
}
} // namespace

namespace {
// What the JPEG library gives for the frame's JPEG at width x height (a reduced decode),
// stretched over a canvas of the given size.
QImage libraryDecode(const QByteArray &jpeg, int width, int height, bool turned, QSize canvas)
{
    cDIBSection picture;
    EXPECT_TRUE(mIntelJPEGLibrary::Decode_JPG_to_DIB_AtLeast(picture, reinterpret_cast<const uint8_t *>(jpeg.constData()),
                                                             int32_t(jpeg.size()), width, height));
    EXPECT_EQ(picture.Width(), width);
    EXPECT_EQ(picture.Height(), height);
    QImage shown(canvas, QImage::Format_RGB32);
    videofile::DisplayScaler(videofile::DisplayScaler::Way::Plain)
        .paint({picture.DIBSectionBitsPtr(), picture.Width(), picture.Height(), -1, turned}, shown);
    return shown;
}

// A progressive frame shown whole at half its size or less is shown from the library's reduced
// decode; everything that reads the frame bitmap afterwards still gets the whole picture, of
// the frame shown, also when other records were read since. An interlaced frame is decoded
// whole: a reduced decode would blend its two fields.
TEST_F(DisplayStepTest, AFrameShownAtHalfSizeOrLessIsDecodedReduced)
{
    for (const bool turned : {false, true})
        for (const bool interlaced : {false, true}) {
            kx3synth::Options o;
            o.width = 96;
            o.height = 64;
            o.frames = 3;
            o.quality = 100;
            o.interlaced = interlaced;
            o.rotated = turned;
            o.picture = [&o](int n) { return strivela::test::noisePicture(o.width, o.height, n); };
            const QString path = dir.file(QStringLiteral("reduced_%1_%2.kx3").arg(turned).arg(interlaced));
            ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
            const QString what = QStringLiteral("turned %1 interlaced %2").arg(turned).arg(interlaced);
            cls_VideoFile_handler f;
            f.setFile_name(path);
            f.Open_RGB_File();
            ASSERT_TRUE(f.File_open());
            PictureBox box;
            const QSize shown = turned ? QSize(30, 40) : QSize(40, 30); // the picture at 0.42 and 0.47
            box.resize(shown);
            box.image() = QImage(shown, QImage::Format_RGB32);
            f.Draw_RGB_frame(2, box);
            const QByteArray jpeg = kx3synth::jpegOf(o.picture(2), o.quality);
            cDIBSection whole;
            ASSERT_TRUE(mIntelJPEGLibrary::Decode_JPG_to_DIB(whole, reinterpret_cast<const uint8_t *>(jpeg.constData()),
                                                             int32_t(jpeg.size())));
            QImage fromWhole(shown, QImage::Format_RGB32);
            videofile::DisplayScaler(videofile::DisplayScaler::Way::Plain)
                .paint({whole.DIBSectionBitsPtr(), 96, 64, -1, turned}, fromWhole);
            EXPECT_EQ(box.image(), interlaced ? fromWhole : libraryDecode(jpeg, 48, 32, turned, shown)) << what.toStdString();
            EXPECT_NE(fromWhole, libraryDecode(jpeg, 48, 32, turned, shown)); // the two ways do differ

            f.Read_RGB_sample(3, false); // as the timing analysis reads them
            f.Read_RGB_sample(1, false);
            EXPECT_EQ(f.Frame_Bitmap().toImage(), whole.toImage()) << what.toStdString();
            if (turned) {
                EXPECT_EQ(f.Rotated_Bitmap().toImage(), expectedPicture(whole, 99, true)) << what.toStdString();
            }
            f.Draw_Current_RGB_frame(box); // painted again from the whole picture now
            EXPECT_EQ(box.image(), fromWhole) << what.toStdString();
        }
}
} // namespace

namespace {
// The shown picture read pixel by pixel through Shown_Picture.
QImage shownImage(const videofile::ShownPicture &shown)
{
    QImage img(shown.width(), shown.height(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const uint32_t c = shown.pixel(x, y);
            img.setPixel(x, y, qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        }
    return img;
}

// A recording of noise pictures, opened.
void openNoiseRecording(cls_VideoFile_handler &f, const QString &path, kx3synth::Options o)
{
    o.quality = 100;
    o.picture = [o](int n) { return strivela::test::noisePicture(o.width, o.height, n); };
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    f.setFile_name(path);
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
}

// Read in place, the shown picture is the one painted: the field's lines of the frame, the whole
// frame in frame view, each turned when the recording is; odd heights end on the field's last line.
TEST_F(DisplayStepTest, ShownPictureIsReadInPlaceAsItIsPainted)
{
    struct Case {
        bool turned;
        int height;
        int position; // field, or frame when fieldMode is false
        bool fieldMode;
    };
    for (const Case c : {Case{false, 30, 3, true}, Case{false, 31, 4, true}, Case{false, 31, 3, true},
                         Case{true, 31, 4, true}, Case{true, 30, 3, true}, Case{false, 31, 2, false},
                         Case{true, 31, 2, false}}) {
        kx3synth::Options o;
        o.width = 48;
        o.height = c.height;
        o.frames = 3;
        o.rotated = c.turned;
        const QString what = QStringLiteral("turned %1 height %2 position %3 field mode %4")
                                 .arg(c.turned).arg(c.height).arg(c.position).arg(c.fieldMode);
        cls_VideoFile_handler f;
        openNoiseRecording(f, dir.file(what + QStringLiteral(".kx3")), o);
        PictureBox box;
        box.image() = QImage(c.turned ? QSize(o.height, o.width) : QSize(o.width, o.height), QImage::Format_RGB32);
        if (c.fieldMode)
            f.Draw_RGB_Field(c.position, box);
        else
            f.Draw_RGB_frame(int16_t(c.position), box);
        const QImage want = expectedPicture(f.Frame_Bitmap(), c.fieldMode ? f.KX3_Displayed_Field() : 99, c.turned);
        EXPECT_EQ(shownImage(f.Shown_Picture()), want.convertToFormat(QImage::Format_RGB32)) << what.toStdString();
        EXPECT_EQ(f.Displayed_Field_Bitmap().toImage(), want) << what.toStdString();
        EXPECT_EQ(f.Shown_Picture().pixel(-1, 0), 0xFFFFFFFFu);
        EXPECT_EQ(f.Shown_Picture().pixel(0, want.height()), 0xFFFFFFFFu);
    }
}

// Another recording's picture is never read as the one just opened, also at the same size.
TEST_F(DisplayStepTest, NothingIsShownOfARecordingBeforeItsFirstPicture)
{
    kx3synth::Options o;
    o.width = 32;
    o.height = 16;
    o.frames = 2;
    o.quality = 100;
    o.picture = [](int) {
        QImage img(32, 16, QImage::Format_RGB888);
        img.fill(Qt::yellow);
        return img;
    };
    const QString first = dir.file(QStringLiteral("first.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(first, o), QString());
    o.picture = {};
    const QString second = dir.file(QStringLiteral("second.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(second, o), QString());
    cls_VideoFile_handler f;
    f.setFile_name(first);
    f.Open_RGB_File();
    PictureBox box;
    box.image() = QImage(32, 16, QImage::Format_RGB32);
    f.Draw_RGB_Field(2, box);
    EXPECT_NE(f.Get_Field_Pixel(3, 3), 0xFFFFFFFFu);
    f.Close_File();
    EXPECT_FALSE(f.Shown_Picture().isValid());
    f.setFile_name(second);
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    EXPECT_FALSE(f.Shown_Picture().isValid());
    EXPECT_EQ(f.Get_Field_Pixel(3, 3), 0xFFFFFFFFu);
    EXPECT_FALSE(f.Displayed_Field_Bitmap().isValid());
    f.Draw_RGB_frame(1, box);
    EXPECT_EQ(shownImage(f.Shown_Picture()), expectedPicture(f.Frame_Bitmap(), 99, false).convertToFormat(QImage::Format_RGB32));
}

// A mark is painted where it was set, in frame view on the frame itself, and on a turned field.
TEST_F(DisplayStepTest, MarksInTheShownPictureArePaintedWhereTheyWereSet)
{
    for (const bool turned : {false, true})
        for (const bool fieldMode : {false, true}) {
            kx3synth::Options o;
            o.width = 40;
            o.height = 20;
            o.frames = 2;
            o.rotated = turned;
            const QString what = QStringLiteral("turned %1 field mode %2").arg(turned).arg(fieldMode);
            cls_VideoFile_handler f;
            openNoiseRecording(f, dir.file(QStringLiteral("mark ") + what + QStringLiteral(".kx3")), o);
            PictureBox box;
            box.image() = QImage(turned ? QSize(20, 40) : QSize(40, 20), QImage::Format_RGB32);
            if (fieldMode)
                f.Draw_RGB_Field(2, box);
            else
                f.Draw_RGB_frame(1, box);
            const QImage before = box.image().copy();
            f.Let_Field_Pixel(5, 7, 0x0000FFFFu);
            EXPECT_EQ(f.Get_Field_Pixel(5, 7), 0x0000FFFFu) << what.toStdString();
            f.Draw_Current_Picture(box);
            EXPECT_EQ(box.image().pixel(5, 7) & 0xFFFFFFu, 0xFFFF00u) << what.toStdString();
            // Everything else is still the picture.
            QImage expected = before;
            expected.setPixel(5, 7, qRgb(255, 255, 0));
            EXPECT_EQ(box.image(), expected) << what.toStdString();
        }
}
} // namespace
