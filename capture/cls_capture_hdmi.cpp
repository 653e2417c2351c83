/*
 * Takes raw RGB frames from the capture library and turns each into a stamped, centre-cropped,
 * JPEG-compressed value for one listener. onRgbFrame drives the path: it updates the stamps and
 * rates, checks the frame, then Crop_RGB_picture fills the crop bitmap and Compress_RGB encodes
 * it, and Last_Frame passes both on by shared pointer. Because holders share those buffers, they
 * are replaced rather than overwritten while somebody still holds them. set_HDMI_Crop has to come
 * before cropped frames can succeed, since it sizes the JPEG buffer, and Capture_Run clears the
 * counters of the previous run. A frame that fails a step is counted and logged instead of
 * reaching the listener.
 */
#include "capture/cls_capture_hdmi.h"

#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "capture/capture_fault.h"
#include "capture/capture_globals.h"
#include "capture/capture_rules.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/image_lib.h"
#include "videofile/jpeg_codec.h"

#include <QCoreApplication>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace {
const QString kCropLocation = QStringLiteral("Crop_RGB_picture of Class Module cls_Capture_HDMI");
// Longest gap between two frames that last_Capture_delta reports as it is; longer ones read as 0.
constexpr int32_t kMaxDeltaMs = 10000;
constexpr int kDivisionByZero = 11;
constexpr int32_t kFailureLogIntervalMs = 1000;

// The buffer to write the next frame into: the same one while no frame value holds it, else a
// fresh one, so a frame handed on never changes under its holder.
template <class T>
T& writable(std::shared_ptr<T>& buffer)
{
    // A replacement is default-made and therefore empty, so a caller that needs a size must set it
    // afterwards, as set_HDMI_Crop does.
    if (!buffer || buffer.use_count() > 1)
        buffer = std::make_shared<T>();
    return *buffer;
}

// Like writable(), but a replaced bitmap gets the old one's size. The pixels are not carried over,
// because the crop overwrites its rows anyway.
cDIBSection& writableBitmap(std::shared_ptr<cDIBSection>& bitmap)
{
    if (bitmap && bitmap.use_count() > 1) {
        // Size and validity are read first: the next assignment drops this reference to the old
        // bitmap.
        const int32_t w = bitmap->Width(), h = bitmap->Height();
        const bool valid = bitmap->isValid();
        bitmap = std::make_shared<cDIBSection>();
        if (valid)
            bitmap->Create(w, h);
    }
    // By now the bitmap is either unshared or null, so this returns it or makes an empty one.
    return writable(bitmap);
}

// Keeps the vector's size when replacing it, because that size is the capacity offered to the
// encoder and returned by JPG_Capacity(). The old bytes are not copied.
std::vector<uint8_t>& writableJpeg(std::shared_ptr<std::vector<uint8_t>>& jpeg)
{
    if (jpeg && jpeg.use_count() > 1) {
        const size_t size = jpeg->size();
        jpeg = std::make_shared<std::vector<uint8_t>>(size);
    }
    return writable(jpeg);
}
} // namespace

cls_Capture_HDMI::cls_Capture_HDMI(std::unique_ptr<platform::CaptureLibrary> library, QObject* parent)
    : QObject(parent)
    , m_library(library ? std::move(library) : std::make_unique<platform::CaptureLibrary>())
    , m_crop(std::make_shared<cDIBSection>())
    , m_rotated(std::make_shared<cDIBSection>())
    , m_jpeg(std::make_shared<std::vector<uint8_t>>())
{
    Trace_Line(QStringLiteral("*Cls_Capture_HDMI Initialize "));
    // A cookie of 0 stands for "not connected" throughout the class; Advise and UnAdvise test it.
    m_cookie = m_library->advise(this);
}

void cls_Capture_HDMI::onFramesDropped(uint64_t total)
{
    Write_Event_Log(QStringLiteral("Capture: frames dropped, handling fell behind; dropped this run = %1").arg(total));
    if (m_listener)
        m_listener->framesDropped(total);
}

// Records the reason and leaves m_is_Running alone, so a later Stop_Capture still keeps the rates
// and stops the library.
void cls_Capture_HDMI::onSourceFailed(const QString& why)
{
    m_LastError = why;
    Write_Event_Log(QStringLiteral("Capture: the source stopped delivering frames: ") + why);
}

cls_Capture_HDMI::~cls_Capture_HDMI()
{
    Trace_Items(QStringLiteral("*cls_Capture_HDMI Class_Terminate begin, index = "), QStringLiteral("0"),
                QStringLiteral(" ID_string = "), m_ID_string);
    // Stopping comes before unadvise, and both while m_library still exists: members are destroyed
    // after this body.
    Stop_Capture();
    Trace_Line(QStringLiteral("*cls_Capture,oCapture Unadvise"));
    // The cookie is already 0 if UnAdvise was called earlier, so the sink is not taken off twice.
    if (m_cookie != 0) {
        m_library->unadvise(m_cookie);
        m_cookie = 0;
    }
}

QString cls_Capture_HDMI::Current_FriendlyName() const
{
    return capture_globals::g_Current_FriendlyName;
}

QString cls_Capture_HDMI::Current_PropertyString() const
{
    return capture_globals::g_Current_PropertyString;
}

void cls_Capture_HDMI::setPost_linear(bool on)
{
    m_Post_linear = on;
    Trace_Line(QStringLiteral("Post_linear ") + boolText(on));
}

void cls_Capture_HDMI::setMaxFrames(int32_t frames)
{
    m_MaxFrames = frames;
    Trace_Items(QStringLiteral("*cls_Capture MaxFrames, index = "), QStringLiteral("0"), QStringLiteral(" ID_string = "),
                m_ID_string, QStringLiteral(" Maxframes = "), frames);
}

// ---------------------------------------------------------------------------------------------
void cls_Capture_HDMI::Advise()
{
    // Repeated calls do not register the object twice, which lets Capture_Run call this at each
    // start.
    if (m_cookie == 0)
        m_cookie = m_library->advise(this);
    m_LastError = m_library->lastError();
}

void cls_Capture_HDMI::UnAdvise()
{
    Trace_Items(QStringLiteral("*cls_Capture UnAdvise begin, index = "), QStringLiteral("0"),
                QStringLiteral(" ID_string = "), m_ID_string);
    if (m_cookie != 0) {
        Trace_Line(QStringLiteral("*cls_Capture_HDMI UnAdvise"));
        m_library->unadvise(m_cookie);
        m_cookie = 0;
    }
}

// Starts a new run: counters and stamps are cleared first, then the sink is connected, a source
// chosen, its format read and the library started. The reset has to precede run(), or the first
// frames would be counted into the old run.
void cls_Capture_HDMI::Capture_Run()
{
    Trace_Line(QStringLiteral("Capture_run begin Post-hit_frames = 0Max_frames = ") + QString::number(m_MaxFrames));
    QCoreApplication::processEvents();
    m_arm = 0;
    m_HDMI_events = 0;
    m_blockCounter = 0;
    m_is_Running = true;
    m_runningRate = 0;
    // The rate stamps belong to one run: a rate never mixes two runs.
    m_stamp21.reset();
    m_stamp31.reset();
    m_stamp131.reset();
    m_unannounced = 0;
    m_failuresSinceLog = 0;
    m_errorReportedThisRun = false;
    Advise();
    if (!m_library->hasSource())
        m_library->selectSource(1); // the first device, or the synthetic camera when none is found
    // Has to follow the choice of source, as both the header and sourceKey() read the running
    // format.
    Get_VideoHeader();
    // Rates kept from before the stop hold only for the same source, format and rate limit.
    m_runKey = sourceKey();
    // For example, a rate limit changed from 60 to 30 gives another key, so the rates kept at 60
    // are dropped.
    if (m_kept && m_kept->source != m_runKey)
        m_kept.reset();
    m_LastError = m_library->lastError();
    if (!m_library->run()) {
        m_LastError = m_library->lastError();
        platform::dialogs().messageBox(QStringLiteral("*Capture_run error at line 5\r\nDescription = Capture could not start\r\n Last_error: ")
                                           + m_LastError,
                                       platform::vbOKOnly);
    }
    m_LastError = m_library->lastError();
    Trace_Line(QStringLiteral("*Capture_Run end "));
}

// Joins source number, name, format text and rate limit into one string; two runs may share kept
// rates when these strings are equal.
QString cls_Capture_HDMI::sourceKey() const
{
    return QString::number(m_library->sourceNumber()) + QLatin1Char('|') + m_library->sourceFriendlyName() +
           QLatin1Char('|') + m_library->runningFormat().text() + QLatin1Char('|') +
           QString::number(m_library->fpsLimit());
}

void cls_Capture_HDMI::Stop_Capture()
{
    // Both rate methods fall back to m_kept, so a run stopped before it measured anything saves
    // the same kept rates again. They are filed under the key taken at the start of the run, not
    // under the source's present state.
    if (m_is_Running) {
        // Back on the same source, the next run is not left without a rate until it has measured one.
        if (Running_Fps() > 0 || Measured_fps() > 0)
            m_kept = KeptRates{m_runKey, Running_Fps(), Measured_fps()};
        Trace_Items(QStringLiteral(" *cls_capture Stop, object =  "), QStringLiteral("0"), QStringLiteral(" source = "),
                    QStringLiteral("0"));
        m_library->stop();
        m_is_Running = false;
    } else {
        Trace_Items(QStringLiteral(" *cls_capture m_is_Running = False  ID = "), m_ID_string);
    }
}

// Stops the library but leaves m_is_Running, the counters and the stamps as they are, so the run
// goes on after UnPause_Capture and does not start anew.
void cls_Capture_HDMI::Pause_Capture()
{
    Trace_Items(QStringLiteral("*Pause_Capture, index = "), QStringLiteral("0"));
    if (m_is_Running) {
        m_library->stop();
        m_paused = true;
    }
}

void cls_Capture_HDMI::UnPause_Capture()
{
    // Does nothing unless Pause_Capture stopped a running camera, so it cannot start one that was
    // idle.
    if (m_paused) {
        m_library->run();
        m_paused = false;
    }
}

// ---------------------------------------------------------------------------------------------
int32_t cls_Capture_HDMI::last_Capture_delta() const
{
    // A delta of 40 is returned as 40, one of 12000 or a negative one (the clock went back) as 0.
    return (m_delta >= 0 && m_delta <= kMaxDeltaMs) ? m_delta : 0;
}

int16_t cls_Capture_HDMI::Running_Fps() const
{
    // No block of this run has given an accepted rate yet, so the kept rate stands in, or 0
    // without one.
    if (m_runningRate <= 0)
        return m_kept ? m_kept->running : int16_t(0);
    return int16_t(roundHalfEven(m_runningRate));
}

float cls_Capture_HDMI::Measured_fps() const
{
    // Both stamps are needed, so a run has no figure of its own before its 131st frame.
    if (!m_stamp31 || !m_stamp131)
        return m_kept ? m_kept->measured : 0.0f;
    // From frame 31 to frame 131 are 100 frame intervals: a span of 2000 ms means 50 frames a
    // second.
    const int32_t span = platform::elapsedMs(*m_stamp31, *m_stamp131);
    // Thrown and caught in the same method: a zero span goes through the usual error handler and
    // the caller gets 0 instead of an exception.
    try {
        if (span == 0) // frames 31 and 131 stamped alike: no rate to divide out
            throw KxvError(kDivisionByZero, QStringLiteral("Division by zero"));
        return capture_rules::rateOver100Frames(span);
    } catch (const KxvError& e) {
        KXV_Error_Handler(e, 1, QStringLiteral("Measured_fps of Class Module cls_Capture_HDMI"));
        return 0.0f;
    }
}

int32_t cls_Capture_HDMI::HDMI_10_mill() const
{
    if (!m_stamp21 || !m_stamp31)
        return 0;
    // Ten frame intervals in milliseconds: a result of 400 means 40 ms from frame to frame.
    return platform::elapsedMs(*m_stamp21, *m_stamp31);
}

QString cls_Capture_HDMI::HDMI_Sample_Dimensions() const
{
    return QString::number(m_header.width) + QLatin1Char('*') + QString::number(m_header.height);
}

// On false the header keeps its former size, and frameFits then refuses frames of any other size.
bool cls_Capture_HDMI::Get_VideoHeader()
{
    const platform::CaptureFormat f = m_library->runningFormat();
    if (!f.isValid())
        return false; // keep what was read before: no crop runs on a width or height of 0
    m_header = {f.width, f.height, f.stride(), true};
    return true;
}

// ---------------------------------------------------------------------------------------------
void cls_Capture_HDMI::onRgbFrame(const platform::CaptureFrame& frame)
{
    // Stamped where the frame arrived from the device, not now: handling may run late.
    const uint32_t now = frame.stamp.captureMill;
    m_last_Capture_mill = now;
    m_last_Capture_local = frame.stamp.captureLocal;
    // Must be worked out before m_previousStamp is replaced on the next line, or it would be 0 for
    // each frame.
    m_delta = platform::elapsedMs(m_previousStamp, now);
    m_previousStamp = now;
    // Counted before any check, so refused frames also take part in the event count, the stamps
    // and the rates.
    ++m_HDMI_events;

    // Rates the stream in blocks of 50 frames. If the block's end carries the same stamp as its
    // start (d is 0), neither branch resets the counter, and the test with >= tries again at the
    // next frame.
    if (++m_blockCounter >= 50) {
        const uint32_t t = now;
        const int32_t d = platform::elapsedMs(m_blockEnd, t);
        if (d > 0) {
            // A rate that is not accepted leaves the previous one standing, but a new block begins
            // all the same.
            const int32_t r = capture_rules::blockRate(d);
            if (capture_rules::blockRateAccepted(r))
                m_runningRate = float(r);
            m_blockEnd = t;
            m_blockCounter = 0;
        } else if (d < 0) {
            // The block end lies more than 24.8 days back (or the clock jumped): start afresh.
            m_blockEnd = t;
            m_blockCounter = 0;
        }
    }
    // The count was raised above, so the first frame of a run is 1. The stamps are 10 and 100
    // intervals apart, as HDMI_10_mill and Measured_fps expect.
    if (m_HDMI_events == 21)
        m_stamp21 = now;
    else if (m_HDMI_events == 31)
        m_stamp31 = now;
    else if (m_HDMI_events == 131)
        m_stamp131 = now;

    // Steps through 1 to 100 and then back to 1, one step a frame; Draw_Running_Arm_2 turns it
    // into an angle.
    m_arm += 1.0f;
    if (m_arm > 100.0f)
        m_arm = 1.0f;

    // A frame of another size may mean that the source changed its format, so the header is read
    // again before the frame is judged. If they still differ, frameFits refuses it.
    if (!m_header.read || frame.width != m_header.width || frame.height != m_header.height)
        Get_VideoHeader();

    // With cropping off, the frame's pixels are not looked at: the listener is still called, with
    // the crop and JPEG buffers as they stand.
    if (m_Do_CROP) {
        if (!frameFits(frame)) {
            frameNotAnnounced(QStringLiteral("frame %1x%2, %3 bytes does not match the format %4 or the crop %5*%6")
                                  .arg(frame.width)
                                  .arg(frame.height)
                                  .arg(frame.byteSize)
                                  .arg(HDMI_Sample_Dimensions())
                                  .arg(m_cropWidth)
                                  .arg(m_cropHeight));
            return;
        }
        // Crop_RGB_picture counts and logs its own failures, so nothing is reported here a second
        // time.
        if (!Crop_RGB_picture(frame.pixels, frame.byteSize, frame.width, frame.height, frame.stride, m_cropWidth,
                              m_cropHeight))
            return;
        // Rotate90 into the rotated bitmap waits until the turned bitmap is asked for
        // (Rotated_Bitmap); the live picture is turned as it is painted.
        if (globals::g_Rotated_Camera && !checkTurnSizes())
            return;
    }
    // The call is direct, so the time the listener takes is spent inside this frame call.
    if (m_listener)
        m_listener->HDMIreceived(Last_Frame());
}

capture_diagnostics::CompressionCounts cls_Capture_HDMI::Compression_Counts() const
{
    // Filled by position: the order has to match CompressionCounts.
    return {m_Max_Seen_Direct_Compressed_size, m_minSeen, m_Direct_Compressed_Num, m_sizeTotal, m_stamp21};
}

// Shares the buffers and copies no pixels. While the returned value lives, the next frame is
// written to fresh buffers. jpegBuffer has the full capacity; the JPEG itself is its first
// jpegSize bytes.
CapturedFrame cls_Capture_HDMI::Last_Frame() const
{
    CapturedFrame f;
    f.captureMill = m_last_Capture_mill;
    f.captureLocal = m_last_Capture_local;
    f.captureDelta = last_Capture_delta();
    f.events = m_HDMI_events;
    f.quality = m_Last_used_JPG_quality;
    f.jpegSize = m_Last_JPG_Compressed_Size;
    f.jpegBuffer = m_jpeg;
    f.picture = m_crop;
    f.turned = globals::g_Rotated_Camera;
    return f;
}

bool cls_Capture_HDMI::frameFits(const platform::CaptureFrame& frame) const
{
    // Until a format has been read there is nothing to compare with, so the frame is refused.
    if (!m_header.read || !frame.pixels || frame.width != m_header.width || frame.height != m_header.height)
        return false;
    // Three bytes a pixel: 1920*1080 needs a stride of at least 5760 and, at that stride, 6220800
    // bytes. The product is taken in 64 bits so that it cannot overflow.
    if (frame.stride < frame.width * 3 || frame.byteSize < int64_t(frame.stride) * frame.height)
        return false;
    // The crop sides are 0 until set_HDMI_Crop has been called, which refuses frames until then.
    return m_cropWidth > 0 && m_cropHeight > 0 && m_cropWidth <= frame.width && m_cropHeight <= frame.height;
}

// Counts each refused frame but limits the log to about one line a second. With bad frames 20 ms
// apart, one line stands for some 50 of them, and its counts account for those not logged.
void cls_Capture_HDMI::frameNotAnnounced(const QString& why)
{
    ++m_unannounced;
    ++m_failuresSinceLog;
    const uint32_t now = platform::timeGetTime();
    // The first refused frame of a run is logged at once, however recent the last line of an
    // earlier run is.
    if (m_unannounced == 1 || platform::elapsedMs(m_lastFailureLog, now) >= kFailureLogIntervalMs) {
        Write_Event_Log(QStringLiteral("Capture: frame %1 not recorded: %2 (%3 frame(s) since the last line, %4 this run)")
                            .arg(m_HDMI_events)
                            .arg(why)
                            .arg(m_failuresSinceLog)
                            .arg(m_unannounced));
        m_lastFailureLog = now;
        m_failuresSinceLog = 0;
    }
}

// ---------------------------------------------------------------------------------------------
void cls_Capture_HDMI::set_HDMI_Crop(int16_t width, int16_t height)
{
    Trace_Line(QStringLiteral("*HDMI_Crop X,Y = ") + QString::number(width) + QLatin1Char(',') + QString::number(height));
    // A refused size leaves the former crop, its buffers and its counters in force.
    if (width <= 0 || height <= 0) {
        Write_Event_Log(QStringLiteral("set_HDMI_Crop: crop %1*%2 refused").arg(width).arg(height));
        return;
    }
    m_cropWidth = width;
    m_cropHeight = height;
    writable(m_crop).Create(width, height);
    // The sides are swapped for the quarter turn. setCapture_Rotate_RGB must have been called
    // before this, or m_rotated is not sized and checkTurnSizes refuses the frames of a turned
    // camera.
    if (m_Capture_Rotate_RGB)
        writable(m_rotated).Create(height, width);
    // Room for as many bytes as the uncompressed pixels: 1280*720 gives 2764800.
    writable(m_jpeg).assign(size_t(width) * size_t(height) * 3u, 0);
    m_turnMismatchTold = false;
    // Sizes seen with the old crop say nothing about the new one; this also unlocks the threshold.
    Reset_Compression_Counters();
}

// Sets the threshold to 0, which puts Compress_RGB back to one pass per frame while it gathers the
// largest and smallest sizes.
void cls_Capture_HDMI::Reset_Compression_Counters()
{
    m_Direct_Compressed_Num = 0;
    m_Reduced_Quality_Num = 0;
    m_Max_Seen_Direct_Compressed_size = 0;
    m_sizeTotal = 0;
    m_threshold = 0;
    // A high start value, so that the first length below it becomes the minimum.
    m_minSeen = 999999;
}

// Ends the gathering phase: from here on Compress_RGB lowers the quality of any frame that exceeds
// the threshold.
void cls_Capture_HDMI::Lock_Max_Direct_Compressed_size()
{
    if (m_Max_Seen_Direct_Compressed_size == 0) {
        // No frame compressed since the crop was set. Stopping capture here would lose the heat
        // being started, and a threshold of 0 would leave the recording no JPEG room: capture
        // goes on, the recording gets room for any JPEG the buffer can hold, and the fault is logged.
        m_threshold = JPG_Capacity();
        Write_Event_Log(QStringLiteral("Program error! m_Max_Seen_Direct_Compressed_size = 0, Please notify developer! "
                                       "Lock_Max_Direct_Compressed_size: no JPEG seen since the crop was set, "
                                       "threshold set to the JPEG capacity %1")
                            .arg(m_threshold));
    } else {
        // The largest size is not updated while locked, so locking again without a reset gives the
        // same threshold.
        m_threshold = capture_rules::thresholdFromLargest(m_Max_Seen_Direct_Compressed_size);
    }
    Trace_Line(QStringLiteral("**Lock_Max_Direct_Compressed_size, threshold =  ") + QString::number(m_threshold));
}

// Copies the centre of the frame into m_crop and compresses it. It is public and can be called
// without frameFits, so it checks sizes and bounds itself.
bool cls_Capture_HDMI::Crop_RGB_picture(const uint8_t* frame, int64_t byteSize, int32_t frameWidth,
                                        int32_t frameHeight, int32_t frameStride, int32_t cropWidth,
                                        int32_t cropHeight)
{
    // A centred 1280*720 crop of a 1920*1080 frame starts at x0 = 320, y0 = 180.
    const int32_t x0 = capture_rules::cropOffset(frameWidth, cropWidth);
    const int32_t y0 = capture_rules::cropOffset(frameHeight, cropHeight);
    if (!frame || cropWidth <= 0 || cropHeight <= 0 || x0 < 0 || y0 < 0 || x0 + cropWidth > frameWidth
        || y0 + cropHeight > frameHeight || frameStride < frameWidth * 3
        || byteSize < int64_t(frameStride) * frameHeight) {
        frameNotAnnounced(QStringLiteral("crop outside the frame"));
        return false;
    }
    // The picture of an earlier frame that is still held stays unchanged; this frame then goes
    // into a new bitmap.
    cDIBSection& crop = writableBitmap(m_crop);
    // Creates the bitmap when it has no memory yet or the caller asks for another size than last
    // time.
    if (crop.Width() != cropWidth || crop.Height() != cropHeight || !crop.isValid()) {
        if (!crop.Create(cropWidth, cropHeight)) {
            frameNotAnnounced(QStringLiteral("no memory for the crop"));
            return false;
        }
    }
    // Frame rows come top first; the bitmap keeps its bottom row first.
    const size_t rowBytes = size_t(cropWidth) * 3u;
    // With x0 = 320, y0 = 180 and a stride of 5760 the copy starts at byte 180*5760 + 320*3 =
    // 1037760.
    const uint8_t* src = frame + int64_t(y0) * frameStride + int64_t(x0) * 3;
    // The source advances by the whole frame row, although only the crop's part is copied. In a
    // crop 720 high, the first row goes to row 719 and the last to row 0.
    for (int32_t r = 0; r < cropHeight; ++r, src += frameStride)
        std::memcpy(crop.row(cropHeight - 1 - r), src, rowBytes);
    // A turned camera's live picture is turned as it is painted; the turned bitmap is made
    // when someone asks for it.
    m_turnPending = globals::g_Rotated_Camera;
    // Must follow the copy, since the encoder reads m_crop.
    if (!Compress_RGB()) {
        frameNotAnnounced(QStringLiteral("JPEG compression failed"));
        return false;
    }
    return true;
}

bool cls_Capture_HDMI::encodeOnce(int16_t quality, int32_t& length)
{
    std::vector<uint8_t>& jpeg = writableJpeg(m_jpeg);
    // Goes in as the buffer's capacity and comes back as the length of the JPEG.
    int32_t size = int32_t(jpeg.size());
    // Failure comes as a KxvError, which Compress_RGB catches; the return value is true whenever
    // this method returns.
    mIntelJPEGLibrary::Encode_DIB_to_JPG(*m_crop, jpeg.data(), size, quality);
    length = size;
    return true;
}

// Encodes m_crop in one of two ways: once at the initial quality while no threshold is set, or,
// with a threshold, again and again at lower quality until the JPEG fits.
bool cls_Capture_HDMI::Compress_RGB()
{
    int16_t q = globals::g_Initial_Quality;
    // A quality of 0 counts as not set; the default is written back to the global, so other
    // readers see 80 too.
    if (q == 0) {
        globals::g_Initial_Quality = 80;
        q = 80;
    }
    // True until set_HDMI_Crop has made the buffers; the encoder would otherwise have no room or
    // no picture.
    if (m_jpeg->empty() || !m_crop->isValid())
        return false;
    try {
        int32_t length = 0;
        bool fits = true;
        if (m_threshold <= 0) {
            encodeOnce(q, length);
            m_Last_JPG_Compressed_Size = length;
            m_Max_Seen_Direct_Compressed_size = std::max(m_Max_Seen_Direct_Compressed_size, length);
            m_minSeen = std::min(m_minSeen, length);
        } else {
            // With a threshold of 60000, a first JPEG of 72000 bytes is encoded again at the next
            // lower quality. The loop ends when the length fits or reducedQuality returns its
            // argument unchanged.
            for (;;) {
                encodeOnce(q, length);
                if (length <= m_threshold)
                    break;
                const int16_t lower = capture_rules::reducedQuality(q);
                if (lower == q) {
                    fits = false; // the lowest quality reachable is still too long
                    break;
                }
                // Counts steps, not frames: a frame lowered twice adds 2.
                ++m_Reduced_Quality_Num;
                q = lower;
            }
            m_Last_JPG_Compressed_Size = length;
            m_Last_used_JPG_quality = q;
        }
        // A frame that stayed too long is counted here as well, although the method then returns
        // false and the frame is not announced.
        ++m_Direct_Compressed_Num;
        m_sizeTotal += length;
        // The listener is asked first, so the counts are put together only when it wants them.
        if (m_listener && m_listener->watchesCompression())
            m_listener->compressed(Compression_Counts());
        return fits;
    } catch (const KxvError& e) {
        if (!m_errorReportedThisRun) { // one report per run; every failure is counted and logged
            m_errorReportedThisRun = true;
            KXV_Error_Handler(e, 2, kCropLocation);
        }
        return false;
    }
}

bool cls_Capture_HDMI::checkTurnSizes()
{
    // Compares the image sizes in bytes, because width and height are swapped between the two
    // bitmaps.
    if (!m_rotated->isValid() || m_crop->SizeImage() != m_rotated->SizeImage()) {
        frameNotAnnounced(QStringLiteral("the turned picture's size does not match the crop"));
        Stop_On_Capture_Fault();
        // Told once per crop: every frame of this crop fails alike, and a message per frame
        // would leave the operator no way to act.
        if (!m_turnMismatchTold) {
            // Set before the box opens, so a frame handled while it is open cannot open another.
            // set_HDMI_Crop clears it.
            m_turnMismatchTold = true;
            platform::dialogs().messageBox(QStringLiteral("OnRGBEvent Rotate90 size mismatch!"), platform::vbOKOnly);
        }
        return false;
    }
    return true;
}

// Does the turn that Crop_RGB_picture put off, at most once for each crop; further calls return
// the finished bitmap. The reference shows a later frame once that has been turned.
const cDIBSection& cls_Capture_HDMI::Rotated_Bitmap() const
{
    // If the sizes differ, m_rotated is returned as it stands, since turning into it could write
    // past its end.
    if (m_turnPending && m_rotated->isValid() && m_rotated->SizeImage() == m_crop->SizeImage()) {
        // Only the camera holds the turned bitmap, so it is written in place.
        platform::image_lib::Rotate90(m_crop->DIBSectionBitsPtr(), m_rotated->DIBSectionBitsPtr(), m_crop->Width(),
                                      m_crop->Height(), 0);
        m_turnPending = false;
    }
    return *m_rotated;
}

// ---------------------------------------------------------------------------------------------
void cls_Capture_HDMI::Draw_Cropped_DIB(PictureBox& box)
{
    Draw_Frame_Picture(box, *m_crop, globals::g_Rotated_Camera, m_liveScaler);
}

void Draw_Frame_Picture(PictureBox& box, const cDIBSection& bitmap, bool turned, videofile::DisplayScaler& scaler)
{
    if (!bitmap.isValid())
        return;
    const QPointF topLeft = box.toPixels(QPointF(box.scaleLeft(), box.scaleTop()));
    const QPointF bottomRight = box.toPixels(QPointF(box.scaleLeft() + roundHalfEven(box.scaleWidth()),
                                                     box.scaleTop() + roundHalfEven(box.scaleHeight())));
    const QRect dest = QRectF(topLeft, bottomRight).toRect();
    QImage& image = box.image();
    // The direct path needs the whole destination inside the image; a clipped one would change the
    // scale of the stretch.
    const QRect area = dest.intersected(image.rect());
    const videofile::DisplaySource source{bitmap.DIBSectionBitsPtr(), bitmap.Width(), bitmap.Height(), -1, turned};
    // The view starts at the destination's first pixel, at four bytes a pixel: top 10, left 2 and
    // 2560 bytes a line give offset 25608.
    if (area == dest && !area.isEmpty()) {
        // The box's own pixels under the destination, painted in one pass: turn and stretch.
        QImage view(image.bits() + qsizetype(area.top()) * image.bytesPerLine() + qsizetype(area.left()) * 4,
                    area.width(), area.height(), image.bytesPerLine(), image.format());
        // The view shares the box's memory, so a successful paint needs no copy back. On false the
        // painter below does the work.
        if (scaler.paint(source, view)) {
            box.update();
            return;
        }
    }
    // A box of another pixel format or a destination past its edges: Qt's painter.
    cDIBSection turnedBitmap;
    // May point to turnedBitmap, which is declared outside the if so that it outlives the drawing.
    const cDIBSection* shown = &bitmap;
    if (turned && turnedBitmap.Create(bitmap.Height(), bitmap.Width())) {
        platform::image_lib::Rotate90(bitmap.DIBSectionBitsPtr(), turnedBitmap.DIBSectionBitsPtr(), bitmap.Width(),
                                      bitmap.Height(), 0);
        shown = &turnedBitmap;
    }
    // A read-only view over the rows, bottom row first: flipped while painting.
    const QImage rows(shown->DIBSectionBitsPtr(), shown->Width(), shown->Height(), shown->BytesPerScanLine(),
                      QImage::Format_BGR888);
    {
        // The inner block ends the painter before the box is told to update.
        QPainter painter(&image);
        // Without smoothing, stretched pixels keep their own colours.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Moves the origin to the lower edge, and the next line turns the y axis over. With top 10
        // and height 100, y = 0 lands at 110 and y = 100 at 10, so the bottom row, stored first,
        // is painted lowest.
        painter.translate(dest.left(), dest.top() + dest.height());
        painter.scale(1.0, -1.0);
        painter.drawImage(QRect(0, 0, dest.width(), dest.height()), rows, rows.rect());
    }
    box.update();
}

void cls_Capture_HDMI::Draw_Running_Arm_2(PictureBox& box, int32_t colour)
{
    try {
        box.clear();
        const double sw = box.scaleWidth();
        const double sh = box.scaleHeight();
        const int32_t cx = roundHalfEven(sw) / 2;
        const int32_t cy = roundHalfEven(sh) / 2;
        // An eighth of the box width, at most 4: a width of 16 gives 2. Tiny boxes round to 0,
        // which the drawing call raises to 1.
        const int32_t width = std::min<int32_t>(4, roundHalfEven(sw / 8.0));
        // One turn takes 100 frames and starts from the top: a counter of 25 gives an angle of
        // about 0, pointing right, and 100 points up again.
        const float a = m_arm / 100.0f * 2.0f * 3.14159f - 1.570795f;
        // Red is in the lowest byte and blue in the third, so 0x0000FF is pure red.
        const QColor c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        box.drawLine(QPointF(box.scaleLeft() + cx + cx * std::cos(a), box.scaleTop() + cy + cy * std::sin(a)),
                     QPointF(box.scaleLeft() + cx, box.scaleTop() + cy), c, std::max(1, width));
        box.update();
    } catch (const KxvError& e) {
        KXV_Error_Handler(e, 5, QStringLiteral("Draw_running_arm_2 of CLS_CAPTURE"));
    }
}
