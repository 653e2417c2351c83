/*
 * Pushes made-up frames of 64 by 48 pixels through a camera and checks what comes out: the centred
 * crop, its quarter turn, its JPEG and the live picture. start() sets turn and crop and runs the
 * camera; source().push() then handles a frame before it returns, so results can be read on the
 * next line. Expected values come from frames whose pixels encode their position, or from
 * jpegSize(), which compresses the same crop separately. Refused frames are followed through the
 * unannounced count, the dialogs and the event log.
 */
#include "capture/capture_hooks.h"
#include "common/picture_box.h"
#include "common/error_handler.h"
#include "capture/capture_rules.h"
#include "platform/image_lib.h"
#include "tests/capture/camera_test_support.h"
#include "tests/capture/heard_frames.h"
#include "videofile/jpeg_codec.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

// Each pixel says where it is: blue = x, green = y, red = 77.
QByteArray coordinateFrame()
{
    QByteArray f(kW * kH * 3, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Rows are packed, 64 * 3 = 192 bytes apart, and both coordinates stay below 128, so
            // each fits in one char.
            char* p = f.data() + (y * kW + x) * 3;
            p[0] = char(x);
            p[1] = char(y);
            p[2] = char(77);
        }
    return f;
}

// Noise compresses badly and so gives long JPEGs. The same seed gives the same frame, which lets a
// test rebuild it to work out an expected size.
QByteArray noiseFrame(unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray f(kW * kH * 3, 0);
    for (char& c : f)
        c = char(rng() & 0xFF);
    return f;
}

// The value pixel() returns for a coordinateFrame() pixel, with blue in the high byte and red in
// the low one: frame pixel (22, 18) gives 0x16124D.
uint32_t coded(int x, int y)
{
    return uint32_t(x) << 16 | uint32_t(y) << 8 | 77u;
}

class CropCompress : public CameraTest {
protected:
    // Setting the crop also clears a locked threshold and the sizes seen so far, so a test that
    // wants a threshold must set it after start().
    void start(int16_t cropW, int16_t cropH, bool turned = false)
    {
        globals::g_Rotated_Camera = turned;
        camera->setCapture_Rotate_RGB(turned);
        camera->set_HDMI_Crop(cropW, cropH);
        camera->setDo_CROP(true);
        camera->Capture_Run();
    }
    // Works out how long the camera's JPEG of a frame should be at quality q, by cutting the same
    // centred crop and encoding it with the same library. A 40 x 30 crop starts at (32 - 20, 24 -
    // 15) = (12, 9). The crop must fit inside the frame, as the copy below does not check it.
    int jpegSize(const QByteArray& frame, int16_t cropW, int16_t cropH, int16_t q)
    {
        EXPECT_EQ(frame.size(), kW * kH * 3);
        // EXPECT_EQ lets the function run on, so a frame of another size has to leave here before
        // the copy reads past its end.
        if (frame.size() != kW * kH * 3)
            return -1;
        // Copied out of the QByteArray: reading through its pointer lets the compiler suspect
        // the shared empty array behind it.
        const std::vector<uint8_t> pixels(frame.begin(), frame.end());
        cDIBSection dib;
        dib.Create(cropW, cropH);
        const int x0 = kW / 2 - cropW / 2, y0 = kH / 2 - cropH / 2;
        // The bitmap is stored bottom-up: the crop's top row goes to row cropH - 1. Copying row by
        // row leaves any row padding alone.
        for (int r = 0; r < cropH; ++r)
            memcpy(dib.row(cropH - 1 - r), pixels.data() + ((y0 + r) * kW + x0) * 3, size_t(cropW) * 3);
        std::vector<uint8_t> out(size_t(cropW) * cropH * 3);
        // Goes in as the room in the buffer and comes back as the length of the JPEG.
        int32_t size = int32_t(out.size());
        mIntelJPEGLibrary::Encode_DIB_to_JPG(dib, out.data(), size, q);
        return size;
    }
};

} // namespace

TEST_F(CropCompress, CropIsTakenFromTheCentreOfTheFrame)
{
    start(20, 12);
    HeardFrames announced(*camera);
    source().push(coordinateFrame());
    ASSERT_EQ(announced.count(), 1);
    const cDIBSection& crop = camera->Crop_Bitmap();
    const int x0 = 22, y0 = 18; // 32 - 10, 24 - 6
    // Four corners and an inner point: a crop that is shifted, mirrored or upside down misses at
    // least one of them.
    for (const auto& [x, y] : {std::pair{0, 0}, {19, 0}, {0, 11}, {19, 11}, {7, 5}})
        EXPECT_EQ(crop.pixel(x, y), coded(x0 + x, y0 + y)) << x << "," << y;
    EXPECT_GT(camera->Last_JPG_Compressed_Size(), 0);
    // The buffer holds a JPEG of the crop.
    cDIBSection back;
    ASSERT_TRUE(mIntelJPEGLibrary::Decode_JPG_to_DIB(back, camera->Last_JPG_addr(), camera->Last_JPG_Compressed_Size()));
    EXPECT_EQ(back.Width(), 20);
    EXPECT_EQ(back.Height(), 12);
}

TEST_F(CropCompress, TurnedCameraTurnsTheCropClockwise)
{
    // This size can be turned because both bitmaps take 720 bytes: 12 rows of 60, and 20 rows of
    // 36.
    start(20, 12, true);
    source().push(coordinateFrame());
    const cDIBSection& crop = camera->Crop_Bitmap();
    const cDIBSection& turned = camera->Rotated_Bitmap();
    ASSERT_EQ(turned.Width(), 12);
    ASSERT_EQ(turned.Height(), 20);
    // Top left of the picture goes to the top right, bottom left to the top left.
    EXPECT_EQ(turned.pixel(11, 0), crop.pixel(0, 0));
    // Crop pixel (x, y) lands at (11 - y, x), so (0, 11) lands at (0, 0) and (19, 11) at (0, 19).
    EXPECT_EQ(turned.pixel(0, 0), crop.pixel(0, 11));
    EXPECT_EQ(turned.pixel(0, 19), crop.pixel(19, 11));
    EXPECT_EQ(turned.pixel(11, 19), crop.pixel(19, 0));
    // The JPEG keeps the crop unturned.
    cDIBSection back;
    ASSERT_TRUE(mIntelJPEGLibrary::Decode_JPG_to_DIB(back, camera->Last_JPG_addr(), camera->Last_JPG_Compressed_Size()));
    EXPECT_EQ(back.Width(), 20);
}

TEST_F(CropCompress, AnnouncedFrameIsOneValueThatOutlivesTheNextFrame)
{
    // Fixed here so that jpegSize() at 80 can predict the first frame's length below.
    globals::g_Initial_Quality = 80;
    for (const bool turned : {false, true}) {
        start(20, 12, turned);
        auto heard = std::make_unique<HeardFrames>(*camera);
        // Set again in each round, so both rounds stamp their frames 300000 and 300020.
        clock.set(300000);
        source().push(coordinateFrame());
        clock.advance(20);
        source().push(QByteArray(kW * kH * 3, char(200))); // small enough a JPEG for the 20 x 12 buffer
        // The frames are moved out before the listener goes, so the checks below rest on the held
        // values alone.
        const std::vector<CapturedFrame> held = std::move(heard->frames);
        heard.reset();
        ASSERT_EQ(held.size(), 2u) << turned;

        // The latest value says what the camera's properties say.
        const CapturedFrame& last = held[1];
        EXPECT_EQ(int32_t(last.captureMill), camera->last_Capture_mill());
        EXPECT_EQ(last.captureLocal, camera->last_Capture_local());
        EXPECT_EQ(last.captureDelta, 20);
        EXPECT_EQ(last.events, camera->HDMI_events());
        EXPECT_EQ(last.quality, camera->Last_used_JPG_quality());
        ASSERT_EQ(int32_t(last.jpeg().size()), camera->Last_JPG_Compressed_Size());
        EXPECT_TRUE(std::equal(last.jpeg().begin(), last.jpeg().end(), camera->Last_JPG_addr()));
        EXPECT_EQ(last.turned, turned);
        ASSERT_TRUE(last.picture);
        EXPECT_EQ(last.picture->pixel(7, 5), 0xC8C8C8u);

        // The first frame, held while the second was made, still shows and encodes the first.
        const CapturedFrame& first = held[0];
        EXPECT_EQ(first.events, last.events - 1);
        EXPECT_EQ(first.captureMill, 300000u);
        EXPECT_EQ(int32_t(first.jpeg().size()), jpegSize(coordinateFrame(), 20, 12, 80));
        ASSERT_TRUE(first.picture);
        EXPECT_EQ(first.picture->pixel(7, 5), coded(22 + 7, 18 + 5));
        cDIBSection back;
        ASSERT_TRUE(mIntelJPEGLibrary::Decode_JPG_to_DIB(back, first.jpeg().data(), int32_t(first.jpeg().size())));
        EXPECT_EQ(back.Width(), 20);
        if (turned) { // the latest crop, turned when asked for
            EXPECT_EQ(camera->Rotated_Bitmap().pixel(11, 0), last.picture->pixel(0, 0));
        }
        camera->Stop_Capture();
    }
}

TEST_F(CropCompress, TurnedPictureMadeBandByBandEqualsTheWholeTurn)
{
    // 36 rows: two whole bands of 16 and a part band of 4.
    start(40, 36, true);
    source().push(coordinateFrame());
    const cDIBSection& crop = camera->Crop_Bitmap();
    const cDIBSection& turned = camera->Rotated_Bitmap();
    // Both are 4320 bytes, 36 rows of 120 and 40 rows of 108. Neither row length needs padding, so
    // the whole buffers can be compared byte for byte.
    ASSERT_EQ(turned.SizeImage(), crop.SizeImage());
    std::vector<uint8_t> whole(size_t(crop.SizeImage()), 0);
    platform::image_lib::Rotate90(crop.DIBSectionBitsPtr(), whole.data(), 40, 36, 0);
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), turned.DIBSectionBitsPtr()));
    EXPECT_EQ(turned.pixel(35, 0), coded(12, 6)); // the crop's top left (frame 12, 6) at the top right
}

TEST_F(CropCompress, TurnedCropWithUnequalPaddedSizesIsRefused)
{
    bool stopped = false;
    installCaptureHooks({.stopAllCaptures = [&] { stopped = true; }});
    // A row of 18 pixels is 54 bytes, padded to 56, which makes 672 bytes against 648 for the
    // turned bitmap.
    start(18, 12, true); // 56 x 12 bytes against 36 x 18
    HeardFrames announced(*camera);
    // The answer has to be queued before the push, because the message is asked while push() runs.
    dialogs.answerMessage(platform::vbOK);
    source().push(coordinateFrame());
    EXPECT_EQ(announced.count(), 0);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(globals::g_Fault_Flag);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].text, QStringLiteral("OnRGBEvent Rotate90 size mismatch!"));

    // Every later frame of the same crop fails alike: refused and counted, told no more.
    for (int i = 0; i < 3; ++i)
        source().push(coordinateFrame());
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(camera->Unannounced_Frames(), 4);
    EXPECT_EQ(dialogs.questions().size(), 1u);
    // A crop set again is told again.
    dialogs.answerMessage(platform::vbOK);
    // The size is the same as before; it is the call itself that lets the message appear again.
    camera->set_HDMI_Crop(18, 12);
    source().push(coordinateFrame());
    EXPECT_EQ(dialogs.questions().size(), 2u);
}

TEST_F(CropCompress, UnlockedFramesUseTheInitialQualityAndTrackSizes)
{
    // With 0 the camera falls back to 80 and writes that to the global, while the last used
    // quality still reads 0 for unlocked frames.
    globals::g_Initial_Quality = 0;
    start(40, 30);
    for (unsigned seed : {1u, 2u, 3u})
        source().push(noiseFrame(seed));
    // The smooth frame goes last, so its length is both the latest and the smallest.
    source().push(coordinateFrame());
    EXPECT_EQ(globals::g_Initial_Quality, 80);
    EXPECT_EQ(camera->Last_used_JPG_quality(), 0);
    EXPECT_EQ(camera->JPG_Compression_Threshold(), 0);
    EXPECT_EQ(camera->Direct_Compressed_Num(), 4);
    const int smooth = jpegSize(coordinateFrame(), 40, 30, 80);
    EXPECT_EQ(camera->Last_JPG_Compressed_Size(), smooth);
    EXPECT_EQ(camera->Min_Seen_Compressed_Size(), smooth);
    const int largest = std::max({jpegSize(noiseFrame(1), 40, 30, 80), jpegSize(noiseFrame(2), 40, 30, 80),
                                  jpegSize(noiseFrame(3), 40, 30, 80)});
    EXPECT_EQ(camera->Max_Seen_Compressed_Size(), largest);

    camera->Lock_Max_Direct_Compressed_size();
    EXPECT_EQ(camera->JPG_Compression_Threshold(), capture_rules::thresholdFromLargest(largest));
    // Locked: the largest seen stays; a second heat start fixes the same threshold.
    const int threshold = camera->JPG_Compression_Threshold();
    source().push(noiseFrame(9));
    camera->Lock_Max_Direct_Compressed_size();
    EXPECT_EQ(camera->JPG_Compression_Threshold(), threshold);
    EXPECT_EQ(camera->Max_Seen_Compressed_Size(), largest);
    // Setting the crop again unlocks.
    camera->set_HDMI_Crop(40, 30);
    // The starting values are 0 for the largest and 999999 for the smallest, so the first JPEG
    // after this replaces both.
    EXPECT_EQ(camera->JPG_Compression_Threshold(), 0);
    EXPECT_EQ(camera->Max_Seen_Compressed_Size(), 0);
    EXPECT_EQ(camera->Min_Seen_Compressed_Size(), 999999);
}

TEST_F(CropCompress, LockedThresholdLowersTheQualityStepByStep)
{
    globals::g_Initial_Quality = 80;
    start(40, 30);
    const QByteArray f = noiseFrame(5);
    const int at80 = jpegSize(f, 40, 30, 80);
    const int at64 = jpegSize(f, 40, 30, 64);
    // Without this gap the frame would already fit at 80 and no step would be taken.
    ASSERT_LT(at64, at80);
    HeardFrames announced(*camera);
    // A JPEG exactly as long as the threshold is accepted: the one at 80 is too long, one step
    // leads to 64, and there the length equals the limit.
    camera->setJPG_Compression_Threshold(at64);
    source().push(f);
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(camera->Last_used_JPG_quality(), 64);
    EXPECT_EQ(camera->Reduced_Quality_Num(), 1);
    EXPECT_EQ(camera->Last_JPG_Compressed_Size(), at64);
}

TEST_F(CropCompress, JpegStillTooLongAtTheLowestQualityIsNotAnnounced)
{
    start(40, 30);
    // No JPEG fits in one byte, so the quality is lowered until it can go no further: 16 steps,
    // ending at 2.
    camera->setJPG_Compression_Threshold(1);
    HeardFrames announced(*camera);
    source().push(noiseFrame(7));
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(camera->Last_used_JPG_quality(), 2);
    EXPECT_EQ(camera->Reduced_Quality_Num(), 16);
    EXPECT_EQ(camera->Unannounced_Frames(), 1);
    EXPECT_TRUE(eventLog().contains(QStringLiteral("not recorded: JPEG compression failed")));
}

TEST_F(CropCompress, HeatStartBeforeAnyJpegFallsBackToTheCapacity)
{
    start(40, 30);
    // With no JPEG seen, the largest size is 0 and can't give a threshold, so the buffer capacity
    // of 40 * 30 * 3 = 3600 bytes takes its place. This is logged without a fault or a dialog, and
    // the capture goes on.
    camera->Lock_Max_Direct_Compressed_size();
    EXPECT_EQ(camera->JPG_Compression_Threshold(), 40 * 30 * 3);
    EXPECT_FALSE(globals::g_Fault_Flag);
    EXPECT_TRUE(dialogs.questions().empty());
    EXPECT_TRUE(camera->is_Running());
    EXPECT_TRUE(eventLog().contains(QStringLiteral("threshold set to the JPEG capacity 3600")));
    EXPECT_TRUE(eventLog().contains(
        QStringLiteral("Program error! m_Max_Seen_Direct_Compressed_size = 0, Please notify developer!")));
}

TEST_F(CropCompress, BadFramesAreCountedNotAnnounced)
{
    start(20, 12);
    HeardFrames announced(*camera);
    const QByteArray whole = coordinateFrame();
    source().push(whole.left(whole.size() - 1));               // one byte short
    // The stride stays 192, so the byte count is still the right 9216 and only the width of 60
    // gives the frame away.
    source().push(whole, kW - 4, kH, kW * 3);                  // another width than the format
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(camera->Unannounced_Frames(), 2);
    EXPECT_EQ(camera->HDMI_events(), 2); // still counted as received
    EXPECT_TRUE(eventLog().contains(QStringLiteral("does not match the format 64*48")));
    source().push(whole);
    EXPECT_EQ(announced.count(), 1);

    // A crop larger than the frame never reads outside it.
    camera->set_HDMI_Crop(80, 12);
    source().push(whole);
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(camera->Unannounced_Frames(), 3);
}

TEST_F(CropCompress, FailedCompressionIsReportedOnceAndNotAnnounced)
{
    start(2, 2); // a 12-byte buffer: no JPEG fits
    HeardFrames announced(*camera);
    source().push(coordinateFrame());
    source().push(coordinateFrame());
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(camera->Unannounced_Frames(), 2);
    // A failed compression leaves the length at 0, not at the buffer size it was given.
    EXPECT_EQ(camera->Last_JPG_Compressed_Size(), 0);
}

TEST_F(CropCompress, FormatIsReadAgainAtEveryRun)
{
    start(20, 12);
    source().push(coordinateFrame());
    EXPECT_EQ(camera->HDMI_Sample_Dimensions(), QStringLiteral("64*48"));
    camera->Stop_Capture();
    // Changed on the source and not on the provider, which keeps 64 by 48: the new size shows only
    // if the next run asks this same source again.
    source().setFormatForTest(makeFormat(32, 24));
    camera->Capture_Run();
    EXPECT_EQ(camera->HDMI_Sample_Dimensions(), QStringLiteral("32*24"));
}

TEST_F(CropCompress, LivePictureIsPaintedIntoThePictureBox)
{
    start(20, 12);
    source().push(coordinateFrame());
    PictureBox box;
    box.resize(40, 24);
    box.clear();
    camera->Draw_Cropped_DIB(box);
    // Red is 77 in the whole frame, so this holds however the stretch mixes neighbouring pixels.
    const QRgb centre = box.image().pixel(20, 12);
    EXPECT_EQ(qRed(centre), 77); // the crop's red, stretched over the box
    camera->Draw_Running_Arm_2(box, 255);
}

// A turned camera's live picture is turned as it is painted: the turned bitmap, stretched over
// the box (pixel for pixel at its own size).
TEST_F(CropCompress, TurnedLivePictureIsTheTurnedBitmapPainted)
{
    start(20, 12, true);
    source().push(coordinateFrame());
    const QImage turned = camera->Rotated_Bitmap().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(turned.size(), QSize(12, 20));
    // The turned bitmap's own size, 2.5 times that size, and half of it.
    for (const QSize size : {QSize(12, 20), QSize(30, 50), QSize(6, 10)}) {
        PictureBox box;
        box.resize(size);
        box.clear();
        camera->Draw_Cropped_DIB(box);
        // Each box pixel shows the turned pixel under its centre.
        QImage want(size, QImage::Format_RGB32);
        // Integer division picks the source pixel: at width 30, column 2 takes 5 * 12 / 60 = 1; at
        // width 6, column 0 takes 1 * 12 / 12 = 1.
        for (int v = 0; v < size.height(); ++v)
            for (int u = 0; u < size.width(); ++u)
                want.setPixel(u, v, turned.pixel((2 * u + 1) * turned.width() / (2 * size.width()),
                                                 (2 * v + 1) * turned.height() / (2 * size.height())));
        EXPECT_EQ(box.image().copy(QRect(QPoint(0, 0), size)), want) << size.width() << "x" << size.height();
    }
}
