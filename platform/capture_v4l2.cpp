#include "platform/capture_v4l2.h"

#include "platform/jpeg_lib.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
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

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSlots = 4;

int xioctl(int fd, unsigned long request, void* arg)
{
    int r;
    do {
        r = v4l2_ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

QString fourcc(uint32_t f)
{
    const char c[4] = {char(f & 0xFF), char((f >> 8) & 0xFF), char((f >> 16) & 0xFF), char((f >> 24) & 0xFF)};
    return QString::fromLatin1(c, 4).trimmed();
}

QString errnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool offers1080(int fd, uint32_t pixelFormat)
{
    v4l2_frmsizeenum fs{};
    fs.pixel_format = pixelFormat;
    for (fs.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &fs) == 0; ++fs.index) {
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

QList<V4l2DeviceInfo> listV4l2Devices(const QString& devDir)
{
    QDir dir(devDir);
    QStringList names = dir.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files | QDir::Readable);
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
}

V4l2Source::~V4l2Source()
{
    stop();
}

// One format per native pixel format and frame interval at 1920x1080.
void V4l2Source::enumerateFormats()
{
    const int fd = v4l2_open(m_device.path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        setLastError(errnoText("open"));
        return;
    }
    v4l2_fmtdesc desc{};
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (desc.index = 0; xioctl(fd, VIDIOC_ENUM_FMT, &desc) == 0; ++desc.index) {
        if ((desc.flags & V4L2_FMT_FLAG_EMULATED) || !offers1080(fd, desc.pixelformat))
            continue;
        CaptureFormat f;
        f.width = kWidth;
        f.height = kHeight;
        f.pixelFormat = fourcc(desc.pixelformat);
        v4l2_frmivalenum iv{};
        iv.pixel_format = desc.pixelformat;
        iv.width = kWidth;
        iv.height = kHeight;
        bool any = false;
        for (iv.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &iv) == 0; ++iv.index) {
            if (iv.type != V4L2_FRMIVAL_TYPE_DISCRETE || iv.discrete.numerator == 0 || iv.discrete.denominator == 0)
                break;
            f.fps = double(iv.discrete.denominator) / iv.discrete.numerator;
            f.minInterval100ns = f.maxInterval100ns = int64_t(1e7 * iv.discrete.numerator / iv.discrete.denominator);
            m_formats.append(f);
            any = true;
        }
        if (!any) {
            f.fps = 25.0;
            f.minInterval100ns = f.maxInterval100ns = 400000;
            m_formats.append(f);
        }
    }
    v4l2_close(fd);
}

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
    const bool mjpeg = want.pixelFormat == QLatin1String("MJPG");
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = kWidth;
    fmt.fmt.pix.height = kHeight;
    fmt.fmt.pix.pixelformat = mjpeg ? V4L2_PIX_FMT_MJPEG : V4L2_PIX_FMT_BGR24;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(fd, VIDIOC_S_FMT, &fmt) != 0 || fmt.fmt.pix.width != uint32_t(kWidth)
        || fmt.fmt.pix.height != uint32_t(kHeight)) {
        setLastError(QStringLiteral("The device refused 1920x1080 %1").arg(want.pixelFormat));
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
    const uint32_t bytesPerLine = mjpeg ? 0 : std::max<uint32_t>(fmt.fmt.pix.bytesperline, kWidth * 3);
    const uint32_t sizeImage = std::max<uint32_t>(fmt.fmt.pix.sizeimage, mjpeg ? 1u << 20 : bytesPerLine * kHeight);
    m_queue.prepare(want.frameBytes(), kSlots);
    m_queue.resetCounts();
    m_fd = fd;
    m_stop = false;
    m_thread = std::thread(&V4l2Source::readLoop, this, want, bytesPerLine, sizeImage, mjpeg, fpsLimit());
    setLastError({});
    return true;
}

void V4l2Source::stop()
{
    if (!isRunning())
        return;
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    v4l2_close(m_fd);
    m_fd = -1;
    m_queue.discardQueued();
}

// Device thread: reads, converts into a free queue buffer, commits. Touches no program state.
void V4l2Source::readLoop(CaptureFormat format, uint32_t bytesPerLine, uint32_t sizeImage, bool mjpeg, int limit)
{
    std::vector<uint8_t> raw(sizeImage);
    const int stride = format.stride();
    int keep = 0; // even thinning to the rate limit
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 200);
        if (ready <= 0)
            continue;
        const ssize_t n = v4l2_read(m_fd, raw.data(), raw.size());
        if (n <= 0)
            continue;
        if (limit > 0 && format.fps > limit) {
            keep += limit;
            if (keep < format.fps)
                continue;
            keep -= int(format.fps);
        }
        uint8_t* slot = m_queue.acquire();
        if (!slot) {
            m_queue.countDrop();
            continue;
        }
        bool ok = true;
        if (mjpeg) {
            ok = jpegLib().readImage(raw.data(), size_t(n), slot, format.width, format.height, stride, false) == 0;
        } else if (size_t(n) >= size_t(bytesPerLine) * format.height) {
            for (int y = 0; y < format.height; ++y)
                std::memcpy(slot + size_t(y) * stride, raw.data() + size_t(y) * bytesPerLine, size_t(format.width) * 3);
        } else {
            ok = false; // a short read: not a whole frame
        }
        if (!ok) {
            m_queue.release(slot);
            m_queue.countDrop();
            continue;
        }
        m_queue.commit(slot, format.frameBytes(), format.width, format.height, stride);
    }
}

} // namespace platform
