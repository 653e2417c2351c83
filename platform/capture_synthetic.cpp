#include "platform/capture_synthetic.h"

#include "platform/clock.h"
#include "platform/time_of_day.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

const QString SyntheticCamera::kFriendlyName = QStringLiteral("Strivela synthetic camera");

namespace {

constexpr int kW = SyntheticCamera::kWidth;
constexpr int kH = SyntheticCamera::kHeight;
constexpr int kStride = kW * 3;
constexpr int kBankRows = 180;
constexpr int kLaneTop = 200;
constexpr int kLaneHeight = 95;
constexpr double kCycleSeconds = 10.0;
constexpr int kSlots = 8;

struct Bgr {
    uint8_t b, g, r;
};

// Deterministic per-pixel noise, so the water has texture a JPEG must work for.
inline uint32_t hash2(uint32_t x, uint32_t y)
{
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

inline uint8_t clampByte(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

void fillRect(uint8_t* dst, int stride, int x0, int y0, int w, int h, Bgr c)
{
    const int xa = std::max(0, x0), xb = std::min(kW, x0 + w);
    const int ya = std::max(0, y0), yb = std::min(kH, y0 + h);
    for (int y = ya; y < yb; ++y) {
        uint8_t* p = dst + size_t(y) * stride + size_t(xa) * 3;
        for (int x = xa; x < xb; ++x, p += 3) {
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
}

// The still part of the scene: far bank, water with lane buoys, the goal line.
const std::vector<uint8_t>& background()
{
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> img(size_t(kStride) * kH);
        uint8_t* d = img.data();
        for (int y = 0; y < kH; ++y) {
            uint8_t* row = d + size_t(y) * kStride;
            for (int x = 0; x < kW; ++x) {
                const int n = int(hash2(uint32_t(x), uint32_t(y)) & 31) - 16;
                Bgr c;
                if (y < kBankRows) { // trees and grass on the far bank
                    const int shade = (y * 60) / kBankRows;
                    c = {clampByte(40 + n), clampByte(90 + shade + n), clampByte(50 + n / 2)};
                } else { // water, waves running across
                    const int wave = int(12.0 * std::sin(y * 0.21 + std::sin(x * 0.013) * 2.0));
                    c = {clampByte(160 + wave + n), clampByte(115 + wave / 2 + n), clampByte(45 + n / 2)};
                }
                row[x * 3] = c.b;
                row[x * 3 + 1] = c.g;
                row[x * 3 + 2] = c.r;
            }
        }
        // Buoy lines between the lanes.
        for (int lane = 0; lane <= SyntheticCamera::kLanes; ++lane) {
            const int y = kLaneTop + lane * kLaneHeight;
            for (int x = 8; x < kW; x += 48)
                fillRect(d, kStride, x, y - 2, 8, 5, Bgr{40, 220, 250});
        }
        // The goal line, red over the bank, white over the water.
        fillRect(d, kStride, SyntheticCamera::kGoalLineX - 1, 0, 3, kBankRows, Bgr{20, 20, 230});
        fillRect(d, kStride, SyntheticCamera::kGoalLineX, kBankRows, 1, kH - kBankRows, Bgr{235, 235, 235});
        return img;
    }();
    return image;
}

constexpr Bgr kBoatColours[SyntheticCamera::kLanes] = {
    {30, 30, 200}, {200, 60, 30}, {30, 180, 230}, {40, 160, 40}, {160, 40, 160},
    {230, 230, 230}, {20, 120, 240}, {120, 120, 20}, {60, 60, 60},
};

double laneSpeed(int lane) // pixels per second; every lane a little different
{
    return 330.0 + 9.0 * ((lane * 5) % SyntheticCamera::kLanes);
}

// Seven-segment digits: segments a b c d e f g per digit.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void drawDigit(uint8_t* dst, int stride, int x, int y, int digit, int w, int h, int t, Bgr c)
{
    const uint8_t s = kSegments[digit];
    const int half = h / 2;
    if (s & 0x01) fillRect(dst, stride, x, y, w, t, c);                      // a
    if (s & 0x02) fillRect(dst, stride, x + w - t, y, t, half, c);           // b
    if (s & 0x04) fillRect(dst, stride, x + w - t, y + half, t, h - half, c); // c
    if (s & 0x08) fillRect(dst, stride, x, y + h - t, w, t, c);              // d
    if (s & 0x10) fillRect(dst, stride, x, y + half, t, h - half, c);        // e
    if (s & 0x20) fillRect(dst, stride, x, y, t, half, c);                   // f
    if (s & 0x40) fillRect(dst, stride, x, y + half - t / 2, w, t, c);       // g
}

void drawNumber(uint8_t* dst, int stride, int x, int y, uint64_t value, int digits, int w, int h, int t)
{
    const int gap = w / 3;
    fillRect(dst, stride, x - gap, y - gap, digits * (w + gap) + gap, h + 2 * gap, Bgr{0, 0, 0});
    for (int i = digits - 1; i >= 0; --i) {
        drawDigit(dst, stride, x + i * (w + gap), y, int(value % 10), w, h, t, Bgr{255, 255, 255});
        value /= 10;
    }
}

void drawBoat(uint8_t* dst, int stride, int lane, double front0, double front1, bool interlaced)
{
    const Bgr hull = kBoatColours[lane];
    const Bgr paddler{30, 30, 30};
    const int cy = kLaneTop + lane * kLaneHeight + kLaneHeight / 2;
    const int halfT = 10;
    const int len = SyntheticCamera::kBoatLength;
    for (int y = cy - 34; y <= cy + halfT; ++y) {
        if (y < 0 || y >= kH)
            continue;
        const int front = int(std::floor((interlaced && (y & 1)) ? front1 : front0));
        const int dy = y - cy;
        if (dy >= -halfT) { // hull: pointed at both ends
            const double k = 1.0 - double(dy * dy) / double(halfT * halfT + 1);
            const int halfLen = int(len / 2 * std::sqrt(std::max(0.0, k)));
            const int mid = front - len / 2;
            fillRect(dst, stride, mid - halfLen, y, 2 * halfLen, 1, hull);
            // Bow number plate, lane number in black on white.
            if (dy >= -halfT + 2 && dy <= halfT - 2)
                fillRect(dst, stride, front - 70, y, 24, 1, Bgr{250, 250, 250});
        } else { // two paddlers above the hull
            for (int p = 1; p <= 2; ++p) {
                const int px = front - (len * p) / 3;
                fillRect(dst, stride, px - 7, y, 14, 1, paddler);
            }
        }
    }
    // The lane number on the plate (both fields alike: small and only for reading).
    const int plateX = int(std::floor(front0)) - 66;
    drawDigit(dst, stride, plateX, cy - 7, (lane + 1) % 10, 16, 14, 3, Bgr{0, 0, 0});
}

} // namespace

SyntheticCamera::SyntheticCamera(QObject* parent) : CaptureSource(parent)
{
    m_manual = qEnvironmentVariableIntValue("STRIVELA_SYNTHETIC_MANUAL") == 1;
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SyntheticCamera::onTick);
}

SyntheticCamera::~SyntheticCamera()
{
    stop();
}

QString SyntheticCamera::description() const
{
    return QStringLiteral("Synthetic test camera");
}

QList<CaptureFormat> SyntheticCamera::formats() const
{
    auto make = [](double fps, bool interlaced) {
        CaptureFormat f;
        f.width = kW;
        f.height = kH;
        f.fps = fps;
        f.interlaced = interlaced;
        f.pixelFormat = QStringLiteral("BGR3");
        f.minInterval100ns = f.maxInterval100ns = int64_t(std::llround(1e7 / fps));
        return f;
    };
    return {make(25.0, true), make(50.0, false), make(60.0, false)};
}

bool SyntheticCamera::setFormat(int index)
{
    if (index < 0 || index > 2) {
        setLastError(QStringLiteral("No format %1").arg(index));
        return false;
    }
    if (m_running) {
        setLastError(QStringLiteral("Format cannot change while running"));
        return false;
    }
    m_rate = Rate(index);
    return true;
}

double SyntheticCamera::producedFps() const
{
    const double fps = currentFormat().fps;
    return (m_fpsLimit > 0 && m_fpsLimit < fps) ? double(m_fpsLimit) : fps;
}

bool SyntheticCamera::run()
{
    if (m_running)
        return true;
    m_queue.prepare(currentFormat().frameBytes(), kSlots);
    m_queue.resetCounts();
    background(); // build the still scene now, not inside the first frame
    m_produced = 0;
    m_running = true;
    m_startTick = timeGetTime();
    m_startLocal = localTimeOfDayMs();
    if (!m_manual) {
        m_timer.start(std::max(1, int(500.0 / producedFps())));
        onTick(); // the first frame at once
    }
    setLastError({});
    return true;
}

void SyntheticCamera::stop()
{
    if (!m_running)
        return;
    m_timer.stop();
    m_running = false;
    m_queue.discardQueued();
}

void SyntheticCamera::onTick()
{
    if (!m_running)
        return;
    const int32_t elapsed = elapsedMs(m_startTick, timeGetTime());
    const uint64_t due = uint64_t(std::max<int32_t>(0, elapsed)) * uint64_t(std::llround(producedFps() * 1000.0)) / 1000000u + 1;
    while (m_running && m_produced < due) {
        produceOne();
        m_queue.drain(); // returns at once when called inside the sink; the queue keeps order
    }
}

bool SyntheticCamera::produceOne()
{
    if (m_queue.bytesPerFrame() == 0)
        m_queue.prepare(currentFormat().frameBytes(), kSlots);
    ++m_produced;
    uint8_t* buffer = m_queue.acquire();
    if (!buffer) {
        m_queue.countDrop();
        return false;
    }
    const CaptureFormat f = currentFormat();
    renderFrame(m_produced, m_rate, producedFps(), buffer, f.stride());
    m_queue.commit(buffer, f.frameBytes(), f.width, f.height, f.stride(), stampOf(m_produced));
    return true;
}

FrameStamp SyntheticCamera::stampOf(uint64_t number) const
{
    FrameStamp stamp = FrameStamp::now();
    if (m_manual || !m_running)
        return stamp; // a stepped frame arrives when it is stepped
    // The camera's own clock: frame n is due (n - 1) frame intervals after the run start, however
    // late the timer that produces it runs. The time of day follows the same clock, so a thread
    // held up between two clock reads cannot move one stamp against the other.
    const uint32_t due = m_startTick + uint32_t(std::llround(double(number - 1) * 1000.0 / producedFps()));
    if (elapsedMs(due, stamp.captureMill) > 0)
        stamp.captureMill = due;
    constexpr int64_t kDayMs = 86'400'000;
    const int64_t local = int64_t(m_startLocal) + elapsedMs(m_startTick, stamp.captureMill);
    stamp.captureLocal = int32_t((local % kDayMs + kDayMs) % kDayMs);
    return stamp;
}

int SyntheticCamera::step(int n)
{
    int produced = 0;
    for (int i = 0; i < n; ++i) {
        if (produceOne())
            ++produced;
        m_queue.drain();
    }
    return produced;
}

double SyntheticCamera::bowX(int lane, uint64_t number, double fps, bool secondField)
{
    double t = double(number - 1) / fps + (secondField ? 0.020 : 0.0);
    t = std::fmod(t, kCycleSeconds);
    return -60.0 + laneSpeed(lane) * t;
}

void SyntheticCamera::renderFrame(uint64_t number, Rate rate, double fps, uint8_t* dst, int stride)
{
    const std::vector<uint8_t>& bg = background();
    if (stride == kStride) {
        std::memcpy(dst, bg.data(), bg.size());
    } else {
        for (int y = 0; y < kH; ++y)
            std::memcpy(dst + size_t(y) * stride, bg.data() + size_t(y) * kStride, kStride);
    }
    const bool interlaced = rate == Rate::Interlaced25;
    for (int lane = 0; lane < kLanes; ++lane)
        drawBoat(dst, stride, lane, bowX(lane, number, fps, false), bowX(lane, number, fps, true), interlaced);
    // The frame number: top centre, and again where a turned camera's crop still shows it.
    drawNumber(dst, stride, kGoalLineX - 150, 24, number % 1000000, 6, 36, 64, 7);
    drawNumber(dst, stride, 440, 330, number % 1000000, 6, 36, 64, 7);
}

} // namespace platform
