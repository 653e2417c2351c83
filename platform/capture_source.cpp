/*
 * Passes captured frames from a producer thread to one sink on the UI thread, and keeps one
 * selected source behind a stable front object. A producer takes a buffer with acquire(), fills it
 * and commits it; commit() posts a drain to the context object's thread, where the sink is called
 * and the buffer goes back to the free list. The mutex guards the free list, the ready queue, the
 * sequence and the pool generation. CaptureLibrary remembers sink and rate limit itself, so both
 * survive a change of source.
 */
#include "platform/capture_source.h"

#include "platform/clock.h"
#include "platform/time_of_day.h"

#include <QMetaObject>
#include <QRegularExpression>

#include <cmath>
#include <iterator>

namespace platform {

QString CaptureFormat::text() const
{
    QString rate;
    // The tolerance lets a computed rate count as whole: 50.0 gives "1920*1080/50", 59.94 gives
    // "1920*1080/59.9", and interlaced 25 gives "1920*1080/25i".
    if (std::abs(fps - std::round(fps)) < 1e-6)
        rate = QString::number(qRound64(fps));
    else
        rate = QString::number(fps, 'f', 1);
    return QStringLiteral("%1*%2/%3%4").arg(width).arg(height).arg(rate, interlaced ? QStringLiteral("i") : QString());
}

// ---------------------------------------------------------------------------------------------
FrameQueue::FrameQueue(QObject* uiContext) : m_context(uiContext) {}

FrameQueue::~FrameQueue() = default;

void FrameQueue::prepare(int64_t bytesPerFrame, int slotCount)
{
    std::lock_guard lock(m_mutex);
    m_ready.clear();
    m_free.clear();
    // Every slot goes back on the free list below, so a drain still holding a frame must not
    // return its buffer as well. The changed number tells it so.
    ++m_generation;
    if (bytesPerFrame != m_bytesPerFrame || int(m_storage.size()) != slotCount) {
        if (m_delivering) // the sink still reads a frame of the old pool
            std::move(m_storage.begin(), m_storage.end(), std::back_inserter(m_retired));
        m_storage.clear();
        for (int i = 0; i < slotCount; ++i)
            m_storage.push_back(std::make_unique<uint8_t[]>(size_t(bytesPerFrame)));
        m_bytesPerFrame = bytesPerFrame;
    }
    for (auto& slot : m_storage)
        m_free.push_back(slot.get());
    m_sequence = 0;
}

// Returns nullptr at once when the pool is exhausted rather than waiting, so a slow sink never
// blocks the producer.
uint8_t* FrameQueue::acquire()
{
    std::lock_guard lock(m_mutex);
    if (m_free.empty())
        return nullptr;
    uint8_t* buffer = m_free.back();
    m_free.pop_back();
    return buffer;
}

void FrameQueue::release(uint8_t* buffer)
{
    std::lock_guard lock(m_mutex);
    m_free.push_back(buffer);
}

FrameStamp FrameStamp::now()
{
    return {timeGetTime(), localTimeOfDayMs()};
}

void FrameQueue::commit(uint8_t* buffer, int64_t byteSize, int width, int height, int stride, FrameStamp stamp)
{
    {
        std::lock_guard lock(m_mutex);
        // The sequence number is taken under the same lock as the queue insertion, so numbers
        // always rise in delivery order.
        Ready r{buffer, CaptureFrame{buffer, byteSize, width, height, stride, ++m_sequence, stamp}, m_generation};
        m_ready.push_back(r);
    }
    postDrain();
}

void FrameQueue::countDrop()
{
    // The total is captured by value, so each notice reports the count at its own drop even if
    // more follow before it runs.
    const uint64_t total = ++m_dropped;
    if (!m_context)
        return;
    QMetaObject::invokeMethod(
        m_context,
        [this, total] {
            if (m_dropNotify)
                m_dropNotify(total);
        },
        Qt::QueuedConnection);
}

void FrameQueue::postDrain()
{
    // The flag merges wake-ups: three commits before the event loop turns post one drain, which
    // delivers all three. Without a context nothing is posted and frames wait for a direct drain()
    // call.
    if (!m_context || m_drainPosted.exchange(true))
        return;
    QMetaObject::invokeMethod(m_context, [this] { drain(); }, Qt::QueuedConnection);
}

int FrameQueue::drain()
{
    // Cleared before the queue is read. If it were cleared after the loop, a frame committed just
    // after the last empty check would post nothing and stay queued.
    m_drainPosted = false;
    if (m_delivering)
        return 0; // the drain already running below us delivers it, in order
    m_delivering = true;
    int count = 0;
    for (;;) {
        Ready next{};
        {
            // The lock covers only the removal, so the producer can acquire and commit while the
            // sink works on the frame.
            std::lock_guard lock(m_mutex);
            if (m_ready.empty())
                break;
            next = m_ready.front();
            m_ready.pop_front();
        }
        ++m_delivered;
        ++count;
        // Without a sink the frame still counts as delivered and its buffer is recycled, so the
        // pool does not run dry.
        if (m_sink)
            m_sink->onRgbFrame(next.frame);
        std::lock_guard lock(m_mutex);
        if (next.generation == m_generation) // not when the pool was prepared afresh meanwhile
            m_free.push_back(next.buffer);
    }
    m_delivering = false;
    m_retired.clear();
    return count;
}

void FrameQueue::discardQueued()
{
    std::lock_guard lock(m_mutex);
    // A frame now in the sink's hands has already left this queue; drain() returns that buffer
    // itself.
    for (const Ready& r : m_ready)
        m_free.push_back(r.buffer);
    m_ready.clear();
}

void FrameQueue::resetCounts()
{
    m_dropped = 0;
    m_delivered = 0;
}

// ---------------------------------------------------------------------------------------------
CaptureSource::CaptureSource(QObject* parent) : QObject(parent), m_queue(this)
{
    m_queue.setDropNotify([this](uint64_t total) { emit framesDropped(total); });
}

CaptureSource::~CaptureSource() = default;

CaptureFormat CaptureSource::currentFormat() const
{
    const QList<CaptureFormat> all = formats();
    const int i = formatIndex();
    // An index outside the list yields a default format, whose isValid() is false.
    if (i < 0 || i >= all.size())
        return {};
    return all[i];
}

// ---------------------------------------------------------------------------------------------
namespace {

CaptureProvider* g_provider = nullptr;

} // namespace

CaptureProvider& captureProvider()
{
    static SystemCaptureProvider system;
    return g_provider ? *g_provider : system;
}

void setCaptureProvider(CaptureProvider* provider)
{
    g_provider = provider;
}

int captureSourceNumber(const QString& id)
{
    // Two digits at most, so the conversion cannot overflow. The range check then rejects
    // "video:0" and "video:11", while "video:07" gives 7.
    static const QRegularExpression re(QStringLiteral("^video:([0-9]{1,2})$"));
    const QRegularExpressionMatch m = re.match(id);
    if (!m.hasMatch())
        return 0;
    const int n = m.captured(1).toInt();
    return (n >= 1 && n <= kMaxCaptureSources) ? n : 0;
}

// ---------------------------------------------------------------------------------------------
CaptureLibrary::CaptureLibrary(QObject* parent) : QObject(parent) {}

CaptureLibrary::~CaptureLibrary()
{
    if (m_source)
        m_source->stop();
}

bool CaptureLibrary::selectSource(const QString& id)
{
    const int n = captureSourceNumber(id);
    // A malformed name returns before the current source is touched; only a well-formed one
    // reaches the overload that closes it.
    if (n == 0) {
        m_lastError = QStringLiteral("Not a source name: %1").arg(id);
        return false;
    }
    return selectSource(n);
}

bool CaptureLibrary::selectSource(int number)
{
    // The old source is closed before the new one is opened, so choosing the same number again
    // reopens it, and a failed open leaves nothing selected.
    if (m_source) {
        m_source->stop();
        m_source.reset();
        m_number = 0;
    }
    std::unique_ptr<CaptureSource> src = captureProvider().open(number);
    if (!src) {
        m_lastError = QStringLiteral("No source video:%1").arg(number);
        return false;
    }
    m_source = std::move(src);
    m_number = number;
    m_source->setSink(m_sink);
    if (m_fpsLimit > 0)
        m_source->setFpsLimit(m_fpsLimit);
    // The handlers read m_sink when the signal fires, so a sink registered or removed later needs
    // no new connection.
    connect(m_source.get(), &CaptureSource::framesDropped, this, [this](quint64 total) {
        if (m_sink)
            m_sink->onFramesDropped(total);
    });
    connect(m_source.get(), &CaptureSource::sourceFailed, this, [this](const QString& why) {
        m_lastError = why;
        if (m_sink)
            m_sink->onSourceFailed(why);
    });
    m_lastError.clear();
    return true;
}

QString CaptureLibrary::sourceFriendlyName() const
{
    return m_source ? m_source->friendlyName() : QString();
}

QString CaptureLibrary::sourceDescription() const
{
    return m_source ? m_source->description() : QString();
}

QList<CaptureFormat> CaptureLibrary::formats() const
{
    return m_source ? m_source->formats() : QList<CaptureFormat>{};
}

bool CaptureLibrary::setFormat(int index)
{
    if (!m_source) {
        m_lastError = QStringLiteral("No source selected");
        return false;
    }
    if (!m_source->setFormat(index)) {
        m_lastError = m_source->lastError();
        return false;
    }
    return true;
}

int CaptureLibrary::formatIndex() const
{
    return m_source ? m_source->formatIndex() : -1;
}

CaptureFormat CaptureLibrary::runningFormat() const
{
    return m_source ? m_source->currentFormat() : CaptureFormat{};
}

void CaptureLibrary::setFpsLimit(int fps)
{
    // Kept here even without a source, so that selectSource() can apply it to the next one.
    m_fpsLimit = fps;
    if (m_source)
        m_source->setFpsLimit(fps);
}

uint32_t CaptureLibrary::advise(CaptureFrameSink* sink)
{
    m_sink = sink;
    if (m_source)
        m_source->setSink(sink);
    static uint32_t nextCookie = 0;
    // Zero means no registration, so the counter skips it when it wraps.
    if (++nextCookie == 0)
        ++nextCookie;
    m_cookie = nextCookie;
    return m_cookie;
}

void CaptureLibrary::unadvise(uint32_t cookie)
{
    // A stale cookie is ignored: after two advise() calls returning 1 and 2, unadvise(1) leaves
    // the second sink in place.
    if (cookie == 0 || cookie != m_cookie)
        return;
    m_cookie = 0;
    m_sink = nullptr;
    if (m_source)
        m_source->setSink(nullptr);
}

bool CaptureLibrary::run()
{
    if (!m_source) {
        m_lastError = QStringLiteral("No source selected");
        return false;
    }
    const bool ok = m_source->run();
    // Copied on success too, so the text reflects the source's latest state and not an earlier
    // failure here.
    m_lastError = m_source->lastError();
    return ok;
}

void CaptureLibrary::stop()
{
    if (m_source)
        m_source->stop();
}

bool CaptureLibrary::isRunning() const
{
    return m_source && m_source->isRunning();
}

uint64_t CaptureLibrary::droppedFrames() const
{
    return m_source ? m_source->droppedFrames() : 0;
}

} // namespace platform
