#include "videofile/frame_decode_ahead.h"

#include "videofile/jpeg_codec.h"

#include <cstring>

namespace videofile {

FrameDecodeAhead::~FrameDecodeAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

uint8_t *FrameDecodeAhead::room(int32_t capacity)
{
    const std::lock_guard lock(m_mutex);
    if (m_busy || capacity <= 0)
        return nullptr;
    m_ready = false;
    if (m_room.size() < size_t(capacity))
        m_room.resize(size_t(capacity));
    return m_room.data();
}

void FrameDecodeAhead::start(int32_t frame, int32_t offset, int32_t length)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_busy || offset < 0 || length <= 0 || size_t(offset) + size_t(length) > m_room.size())
            return;
        m_frame = frame;
        m_offset = offset;
        m_length = length;
        m_ready = false;
        m_busy = true;
        if (!m_worker.joinable())
            m_worker = std::thread([this] { run(); });
    }
    m_changed.notify_all();
}

void FrameDecodeAhead::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_stop; });
        if (m_stop)
            return;
        lock.unlock();
        // Quiet: a failure here is met again, and reported, by the decode of the frame when shown.
        const bool whole =
            mIntelJPEGLibrary::Decode_JPG_to_DIB(m_picture, m_room.data() + m_offset, m_length, true);
        lock.lock();
        m_whole = whole;
        m_ready = true;
        m_busy = false;
        m_changed.notify_all();
    }
}

bool FrameDecodeAhead::take(int32_t frame, const uint8_t *jpeg, int32_t length, cDIBSection &bitmap)
{
    std::unique_lock lock(m_mutex);
    if (!(m_busy || m_ready) || m_frame != frame || m_length != length)
        return false;
    m_changed.wait(lock, [this] { return !m_busy; });
    const bool same = m_ready && m_whole && std::memcmp(m_room.data() + m_offset, jpeg, size_t(length)) == 0;
    m_ready = false;
    if (same)
        bitmap.swapPixels(m_picture);
    return same;
}

int32_t FrameDecodeAhead::nextAfter(int32_t shown)
{
    const int32_t next = shown < m_lastShown ? shown - 1 : shown + 1;
    m_lastShown = shown;
    return next;
}

} // namespace videofile
