/*
 * Lists the video nodes that can capture and runs one of them at 1920x1080, turning what it reads
 * into BGR frames. Construction asks the device for its native formats and picks a default; run()
 * then opens it again, negotiates the format, sizes the queue and starts a thread. That thread
 * polls, reads, thins, converts and commits into m_queue, and shares only the queue, the
 * descriptor and two atomic flags with the caller's side. The descriptor must outlive the thread,
 * so each teardown goes through closeDevice(), which joins before it closes.
 */
#include "platform/capture_v4l2.h"

#include "platform/jpeg_lib.h"

#include <QDir>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The one frame size this source enumerates, requests and accepts. kSlots is the buffer count
// given to the queue; when no buffer is free, the device thread drops the frame and does not wait.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSlots = 4;

// Goes through libv4l2 so that its format conversion applies. A call interrupted by a signal is
// repeated; every other failure comes back as -1 with errno intact, which is also how the
// enumeration loops find their end.
int xioctl(int fd, unsigned long request, void* arg)
{
    int r;
    do {
        r = v4l2_ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

// The code holds its first character in the lowest byte: 0x47504A4D gives "MJPG". Trimming removes
// the padding of short codes, so "Y16 " becomes "Y16".
QString fourcc(uint32_t f)
{
    const char c[4] = {char(f & 0xFF), char((f >> 8) & 0xFF), char((f >> 16) & 0xFF), char((f >> 24) & 0xFF)};
    return QString::fromLatin1(c, 4).trimmed();
}

// Reads errno, so call it straight after the failed call; a v4l2_close in between could replace
// the reason.
QString errnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool offers1080(int fd, uint32_t pixelFormat)
{
    v4l2_frmsizeenum fs{};
    fs.pixel_format = pixelFormat;
    for (fs.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &fs) == 0; ++fs.index) {
        // Drivers list either single sizes or one range; stepwise and continuous ranges fill the
        // same min and max fields.
        if (fs.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            if (fs.discrete.width == kWidth && fs.discrete.height == kHeight)
                return true;
        } else if (kWidth >= int(fs.stepwise.min_width) && kWidth <= int(fs.stepwise.max_width)
                   && kHeight >= int(fs.stepwise.min_height) && kHeight <= int(fs.stepwise.max_height)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Keeps the order of the offers, and the position in the result is the index that setFormat()
// takes. A format with three rates becomes three entries.
QList<CaptureFormat> v4l2FormatsFor1080(const std::vector<V4l2FormatOffer>& offers)
{
    QList<CaptureFormat> result;
    for (const V4l2FormatOffer& o : offers) {
        if (o.emulated || !o.has1080)
            continue;
        CaptureFormat f;
        f.width = kWidth;
        f.height = kHeight;
        f.pixelFormat = fourcc(o.fourcc);
        const std::vector<double> rates = o.rates.empty() ? std::vector<double>{25.0} : o.rates;
        for (double fps : rates) {
            // Written as a negation so that NaN is refused along with zero and negative rates,
            // before the division below.
            if (!(fps > 0.0))
                continue;
            f.fps = fps;
            // The interval is in units of 100 ns: 25 frames/s gives 400000, and 60000/1001 gives
            // 166833 after rounding. run() passes it on to the driver.
            f.minInterval100ns = f.maxInterval100ns = std::llround(1e7 / fps);
            result.append(f);
        }
    }
    return result;
}

// A linear search for the best entry. Only a strictly better entry replaces the current one, so
// equals resolve to the earliest in the list.
int v4l2DefaultFormat(const QList<CaptureFormat>& formats)
{
    auto compressed = [](const CaptureFormat& f) {
        return f.pixelFormat == QLatin1String("MJPG") || f.pixelFormat == QLatin1String("JPEG");
    };
    // Reaching 24 frames/s counts first, so MJPG at 30 beats YUYV at 5. Between two that reach it,
    // uncompressed wins even when slower: YUYV at 30 beats MJPG at 60. After that the higher rate
    // decides. The small tolerance keeps rounding in the rates from deciding.
    auto better = [&](const CaptureFormat& a, const CaptureFormat& b) { // a before b
        const bool aFast = a.fps >= 24.0 - 1e-6, bFast = b.fps >= 24.0 - 1e-6;
        if (aFast != bFast)
            return aFast;
        if (aFast && compressed(a) != compressed(b))
            return !compressed(a);
        if (std::abs(a.fps - b.fps) > 1e-6)
            return a.fps > b.fps;
        return !compressed(a) && compressed(b);
    };
    int best = 0;
    for (int i = 1; i < formats.size(); ++i)
        if (better(formats[i], formats[best]))
            best = i;
    return best;
}

// Needed because a driver may answer a format request with success and still put in a size or
// pixel format of its own.
QString v4l2FormatRefusal(uint32_t width, uint32_t height, uint32_t pixelFormat, bool mjpeg)
{
    if (width != uint32_t(kWidth) || height != uint32_t(kHeight))
        return QStringLiteral("The device gives %1x%2 instead of 1920x1080").arg(width).arg(height);
    const bool ok = mjpeg ? (pixelFormat == V4L2_PIX_FMT_MJPEG || pixelFormat == V4L2_PIX_FMT_JPEG)
                          : pixelFormat == V4L2_PIX_FMT_BGR24;
    if (!ok)
        return QStringLiteral("The device gives pixel format %1 instead of %2")
            .arg(fourcc(pixelFormat), mjpeg ? QStringLiteral("MJPG") : QStringLiteral("BGR3"));
    return {};
}

bool v4l2FrameToBgr(const uint8_t* raw, size_t length, bool mjpeg, uint32_t bytesPerLine, int width, int height,
                    uint8_t* dst, int dstStride)
{
    // A destination row must hold three bytes per pixel, 5760 for a width of 1920; a wider stride
    // leaves its padding untouched in the uncompressed copy.
    if (!raw || !dst || width <= 0 || height <= 0 || dstStride < width * 3)
        return false;
    const size_t rowBytes = size_t(width) * 3;
    if (mjpeg) {
        // A JPEG of another size would be scaled or leave rows of an older frame behind.
        JpegLib& lib = jpegLib(); // one per thread: the device thread has its own
        JpegLib::Params p;
        if (length == 0 || lib.init() != 0 || lib.readParams(raw, length, p) != 0 || p.width != width || p.height != height)
            return false;
        return lib.readImage(raw, length, dst, width, height, dstStride, false) == 0;
    }
    // The last row may come without its padding. With 5888 bytes per line at 1920x1080 the least
    // length is 5888 * 1079 + 5760 = 6358912 bytes.
    if (bytesPerLine < rowBytes || length < size_t(bytesPerLine) * size_t(height - 1) + rowBytes)
        return false; // a short read: not a whole frame
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + size_t(y) * size_t(dstStride), raw + size_t(y) * bytesPerLine, rowBytes);
    return true;
}

// Each frame earns m_limit credit and a kept frame costs m_source. At 60 frames/s with limit 25
// the credit runs 25, 50, 75: the third frame is kept and 15 carries over, so the fifth is next at
// 65. Carrying the rest over is what keeps the long-run rate exact.
bool FrameRateThinner::keep()
{
    if (m_limit <= 0 || !(m_source > m_limit))
        return true;
    m_credit += m_limit;
    if (m_credit < m_source)
        return false;
    m_credit -= m_source;
    return true;
}

QList<V4l2DeviceInfo> listV4l2Devices(const QString& devDir)
{
    QDir dir(devDir);
    // Device nodes are neither regular files nor folders, so QDir lists them only with the System
    // filter.
    QStringList names = dir.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files | QDir::Readable);
    // Sorts by the number after "video": as plain text, video10 would come before video2.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.mid(5).toInt() < b.mid(5).toInt();
    });
    QList<V4l2DeviceInfo> result;
    for (const QString& name : names) {
        const QByteArray path = dir.filePath(name).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK);
        if (fd < 0)
            continue;
        v4l2_capability cap{};
        if (::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
            // The capabilities field describes the whole device, device_caps just this node.
            // Without the distinction a metadata node of the same camera would be listed as a
            // capture device.
            const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & (V4L2_CAP_STREAMING | V4L2_CAP_READWRITE)))
                result.append({QString::fromLocal8Bit(path),
                               QString::fromUtf8(reinterpret_cast<const char*>(cap.card)).trimmed()});
        }
        ::close(fd);
    }
    return result;
}

V4l2Source::V4l2Source(V4l2DeviceInfo device, QObject* parent) : CaptureSource(parent), m_device(std::move(device))
{
    enumerateFormats();
    m_formatIndex = v4l2DefaultFormat(m_formats);
}

// The thread uses this object's members, so it has to be joined before they are destroyed.
V4l2Source::~V4l2Source()
{
    stop();
}

// Uses a descriptor of its own and closes it again, so a source that is merely constructed does
// not hold the device. If the open fails, m_formats stays empty and run() has no valid format to
// start.
void V4l2Source::enumerateFormats()
{
    const int fd = v4l2_open(m_device.path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        setLastError(errnoText("open"));
        return;
    }
    std::vector<V4l2FormatOffer> offers;
    v4l2_fmtdesc desc{};
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (desc.index = 0; xioctl(fd, VIDIOC_ENUM_FMT, &desc) == 0; ++desc.index) {
        V4l2FormatOffer offer;
        offer.fourcc = desc.pixelformat;
        offer.emulated = (desc.flags & V4L2_FMT_FLAG_EMULATED) != 0;
        // Emulated formats are dropped later anyway, so their sizes and rates are not queried.
        offer.has1080 = !offer.emulated && offers1080(fd, desc.pixelformat);
        if (offer.has1080) {
            v4l2_frmivalenum iv{};
            iv.pixel_format = desc.pixelformat;
            iv.width = kWidth;
            iv.height = kHeight;
            for (iv.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &iv) == 0; ++iv.index) {
                if (iv.type != V4L2_FRMIVAL_TYPE_DISCRETE)
                    break; // a range: the device keeps its own rate
                // The driver gives the time per frame, so the rate is its inverse: 1001/30000 s
                // becomes about 29.97 frames/s. A zero in either part would give no usable rate.
                if (iv.discrete.numerator != 0 && iv.discrete.denominator != 0)
                    offer.rates.push_back(double(iv.discrete.denominator) / iv.discrete.numerator);
            }
        }
        offers.push_back(std::move(offer));
    }
    v4l2_close(fd);
    m_formats = v4l2FormatsFor1080(offers);
}

// Refused while running, because the device thread works on a copy of the format taken at start;
// the index takes effect at the next run().
bool V4l2Source::setFormat(int index)
{
    if (index < 0 || index >= m_formats.size() || isRunning()) {
        setLastError(QStringLiteral("Format %1 cannot be chosen").arg(index));
        return false;
    }
    m_formatIndex = index;
    return true;
}

bool V4l2Source::run()
{
    if (isRunning())
        return true;
    // A failed thread has returned but is still joinable, and assigning a new std::thread over it
    // would end the program.
    closeDevice(); // after a device failure: start afresh
    const CaptureFormat want = currentFormat();
    if (!want.isValid()) {
        setLastError(QStringLiteral("The device offers no 1920x1080 format"));
        return false;
    }
    const int fd = v4l2_open(m_device.path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        setLastError(errnoText("open"));
        return false;
    }
    const bool mjpeg = want.pixelFormat == QLatin1String("MJPG") || want.pixelFormat == QLatin1String("JPEG");
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = kWidth;
    fmt.fmt.pix.height = kHeight;
    // An uncompressed choice is not requested by its native code: BGR24 is asked for and libv4l2
    // converts, so the thread only has to copy rows.
    fmt.fmt.pix.pixelformat = mjpeg ? V4L2_PIX_FMT_MJPEG : V4L2_PIX_FMT_BGR24;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(fd, VIDIOC_S_FMT, &fmt) != 0) {
        setLastError(errnoText("VIDIOC_S_FMT"));
        v4l2_close(fd);
        return false;
    }
    const QString refusal = v4l2FormatRefusal(fmt.fmt.pix.width, fmt.fmt.pix.height, fmt.fmt.pix.pixelformat, mjpeg);
    if (!refusal.isEmpty()) {
        setLastError(refusal);
        v4l2_close(fd);
        return false;
    }
    if (want.minInterval100ns > 0) {
        v4l2_streamparm parm{};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        parm.parm.capture.timeperframe.numerator = uint32_t(want.minInterval100ns);
        parm.parm.capture.timeperframe.denominator = 10000000;
        xioctl(fd, VIDIOC_S_PARM, &parm); // a device that keeps its own rate is fine
    }
    // Some room is guaranteed even if the driver reports too little: at least 5760 bytes per row
    // and 6220800 per uncompressed frame, or 1 MiB for an MJPEG frame, whose length varies.
    const uint32_t bytesPerLine = mjpeg ? 0 : std::max<uint32_t>(fmt.fmt.pix.bytesperline, kWidth * 3);
    const uint32_t sizeImage = std::max<uint32_t>(fmt.fmt.pix.sizeimage, mjpeg ? 1u << 20 : bytesPerLine * kHeight);
    // The queue is prepared and the flags are cleared while no device thread exists; the thread
    // uses all of them from its first pass on.
    m_queue.prepare(want.frameBytes(), kSlots);
    m_queue.resetCounts();
    m_fd = fd;
    m_stop = false;
    m_failed = false;
    // Everything the loop needs is passed by value, the rate limit included, so a later change of
    // limit does not reach a running thread.
    m_thread = std::thread(&V4l2Source::readLoop, this, want, bytesPerLine, sizeImage, mjpeg, fpsLimit());
    setLastError({});
    return true;
}

// The thread is joined first; otherwise it could commit another frame after the queue was emptied.
void V4l2Source::stop()
{
    closeDevice();
    m_queue.discardQueued();
}

// Flag, join, close, in this order: closing earlier would let the thread read from a closed or
// reused descriptor number. May be called repeatedly, also when nothing was started.
void V4l2Source::closeDevice()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        v4l2_close(m_fd);
    m_fd = -1;
}

// Device thread: reads, converts into a free queue buffer, commits. Touches no program state;
// a device that stops answering (unplugged) ends the thread and is reported on the UI thread.
void V4l2Source::readLoop(CaptureFormat format, uint32_t bytesPerLine, uint32_t sizeImage, bool mjpeg, int limit)
{
    constexpr int kMaxFailedReads = 100;
    std::vector<uint8_t> raw(sizeImage);
    const int stride = format.stride();
    FrameRateThinner thinner(format.fps, limit);
    int failedReads = 0;
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // The 200 ms timeout bounds how long a silent device can delay the check of m_stop, and so
        // the join in closeDevice().
        if (::poll(&p, 1, 200) <= 0)
            continue;
        const ssize_t n = v4l2_read(m_fd, raw.data(), raw.size());
        const FrameStamp arrived = FrameStamp::now(); // before the conversion's own time
        if (n <= 0) {
            const int err = errno;
            // A descriptor in an error state makes poll return at once. EAGAIN then counts as a
            // failed read, else the loop would spin without ever giving up.
            const bool troubled = (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
            if (n < 0 && (err == EINTR || (err == EAGAIN && !troubled)))
                continue;
            // A missing device ends the loop immediately. Other errors must come 100 times in a
            // row, which with the 10 ms pauses takes about a second; one good read starts the
            // count again.
            if (err == ENODEV || ++failedReads >= kMaxFailedReads) {
                const QString why = QStringLiteral("%1: reading stopped: %2")
                                        .arg(m_device.path, QString::fromLocal8Bit(std::strerror(err)));
                // Set before the report is queued, so isRunning() is already false when a handler
                // of sourceFailed runs and calls run() again.
                m_failed = true;
                QMetaObject::invokeMethod(
                    this,
                    [this, why] {
                        setLastError(why);
                        emit sourceFailed(why);
                    },
                    Qt::QueuedConnection);
                return;
            }
            ::usleep(10000); // no busy loop on a device in trouble
            continue;
        }
        failedReads = 0;
        // Thinning comes before conversion, so a skipped frame costs no decoding. It is not
        // counted as a drop.
        if (!thinner.keep())
            continue;
        uint8_t* slot = m_queue.acquire();
        if (!slot) {
            m_queue.countDrop();
            continue;
        }
        if (!v4l2FrameToBgr(raw.data(), size_t(n), mjpeg, bytesPerLine, format.width, format.height, slot, stride)) {
            // The buffer has to go back, or each damaged frame would take one of the few slots out
            // of use.
            m_queue.release(slot);
            m_queue.countDrop();
            continue;
        }
        m_queue.commit(slot, format.frameBytes(), format.width, format.height, stride, arrived);
    }
}

} // namespace platform
