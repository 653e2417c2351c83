#pragma once
#include "videofile/cdibsection.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace videofile {

// Decodes the JPEGs of the frames likely shown next, each on a thread of its own, while the
// current one is painted. A picture is handed over only for the very same JPEG bytes, so a
// changed or other file never shows it; nothing is ever waited for except the frame asked for.
class FrameDecodeAhead {
public:
    static constexpr int kSlots = 2; // frames decoded ahead at once

    FrameDecodeAhead() = default;
    ~FrameDecodeAhead();
    FrameDecodeAhead(const FrameDecodeAhead &) = delete;
    FrameDecodeAhead &operator=(const FrameDecodeAhead &) = delete;

    // Whether `frame` is being decoded or waits decoded.
    bool holds(int32_t frame);
    // Room (at least `capacity` bytes) for the bytes of `frame` in a slot that is idle and holds
    // none of the frames in `keep`; null when there is none.
    uint8_t *room(int32_t frame, int32_t capacity, const std::array<int32_t, kSlots> &keep);
    // Decodes the `length` bytes at `offset` in the room room() gave last.
    void start(int32_t offset, int32_t length);
    // The picture of `frame` decoded whole from exactly these bytes, swapped into `bitmap`
    // (waiting while that decode runs): true. Otherwise false and `bitmap` untouched.
    bool take(int32_t frame, const uint8_t *jpeg, int32_t length, cDIBSection &bitmap);

    // The frame worth decoding ahead after `shown`: the one before it when stepping backwards.
    int32_t nextAfter(int32_t shown);

private:
    struct Slot {
        std::thread worker;
        bool busy = false;  // the worker owns the room and the picture
        bool ready = false; // the picture holds `frame` decoded from the room's bytes
        bool whole = false;
        int32_t frame = 0;
        int32_t offset = 0;
        int32_t length = 0;
        std::vector<uint8_t> room;
        cDIBSection picture;
    };
    void run(Slot &slot);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    std::array<Slot, kSlots> m_slots;
    Slot *m_filling = nullptr; // the slot room() gave last
    int32_t m_lastShown = 0;
};

} // namespace videofile
