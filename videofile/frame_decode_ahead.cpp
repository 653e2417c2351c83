/*
 * Decodes JPEG frames on worker threads before they are shown. A caller gets a buffer from room,
 * fills it, and passes it on with start; take later swaps the finished pixels into the caller's
 * bitmap. One mutex guards the slots' state and m_filling, and one condition variable signals both
 * new work and finished work.
 */
#include "videofile/frame_decode_ahead.h"

#include "videofile/jpeg_codec.h"

#include <algorithm>
#include <cstring>

namespace videofile {

FrameDecodeAhead::~FrameDecodeAhead()
{
    {
        // Set under the lock, so a worker between testing its condition and going to sleep cannot
        // miss the wake-up. The joins come after the lock is released, because workers need it to
        // wake and leave.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (Slot &slot : m_slots)
        if (slot.worker.joinable())
            slot.worker.join();
}

bool FrameDecodeAhead::holds(int32_t frame)
{
    const std::lock_guard lock(m_mutex);
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [frame](const Slot &s) { return (s.busy || s.ready) && s.frame == frame; });
}

uint8_t *FrameDecodeAhead::room(int32_t frame, int32_t capacity, const std::array<int32_t, kSlots> &keep)
{
    const std::lock_guard lock(m_mutex);
    m_filling = nullptr;
    if (capacity <= 0)
        return nullptr;
    for (Slot &slot : m_slots) {
        const bool kept = slot.ready && std::find(keep.begin(), keep.end(), slot.frame) != keep.end();
        if (slot.busy || kept)
            continue;
        slot.ready = false;
        slot.frame = frame;
        if (slot.room.size() < size_t(capacity))
            slot.room.resize(size_t(capacity));
        m_filling = &slot;
        return slot.room.data();
    }
    return nullptr;
}

void FrameDecodeAhead::start(int32_t offset, int32_t length)
{
    {
        const std::lock_guard lock(m_mutex);
        Slot *slot = m_filling;
        m_filling = nullptr;
        // The data must lie wholly inside the buffer: offset 200 with length 900 is refused in a
        // room of 1000 bytes.
        if (!slot || offset < 0 || length <= 0 || size_t(offset) + size_t(length) > slot->room.size())
            return;
        slot->offset = offset;
        slot->length = length;
        slot->busy = true;
        if (!slot->worker.joinable())
            slot->worker = std::thread([this, slot] { run(*slot); });
    }
    m_changed.notify_all();
}

void FrameDecodeAhead::run(Slot &slot)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return slot.busy || m_stop; });
        if (m_stop)
            return;
        // Decoding runs unlocked so other calls are not held up; busy keeps room from handing this
        // slot out meanwhile.
        lock.unlock();
        // Quiet: a failure here is met again, and reported, by the decode of the frame when shown.
        const bool whole =
            mIntelJPEGLibrary::Decode_JPG_to_DIB(slot.picture, slot.room.data() + slot.offset, slot.length, true);
        lock.lock();
        slot.whole = whole;
        slot.ready = true;
        slot.busy = false;
        m_changed.notify_all();
    }
}

bool FrameDecodeAhead::take(int32_t frame, const uint8_t *jpeg, int32_t length, cDIBSection &bitmap)
{
    std::unique_lock lock(m_mutex);
    for (Slot &slot : m_slots) {
        if (!(slot.busy || slot.ready) || slot.frame != frame || slot.length != length)
            continue;
        m_changed.wait(lock, [&] { return !slot.busy; });
        const bool same = slot.ready && slot.whole &&
                          std::memcmp(slot.room.data() + slot.offset, jpeg, size_t(length)) == 0;
        // Cleared even on a mismatch, so a result is offered once and its slot becomes free again.
        slot.ready = false;
        if (same) {
            bitmap.swapPixels(slot.picture);
            return true;
        }
    }
    return false;
}

int32_t FrameDecodeAhead::nextAfter(int32_t shown)
{
    // Follows the direction of stepping: after 10, showing 9 gives 8 and showing 11 gives 12. The
    // same frame again counts as forward.
    const int32_t next = shown < m_lastShown ? shown - 1 : shown + 1;
    m_lastShown = shown;
    return next;
}

} // namespace videofile
