#pragma once
#include "videofile/cdibsection.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace videofile {

// Decodes the JPEG of the frame likely shown next on a thread of its own while the current one
// is painted. Its picture is handed over only for the very same JPEG bytes, so a changed or
// other file never shows it; nothing is ever waited for except the frame asked for.
class FrameDecodeAhead {
public:
    FrameDecodeAhead() = default;
    ~FrameDecodeAhead();
    FrameDecodeAhead(const FrameDecodeAhead &) = delete;
    FrameDecodeAhead &operator=(const FrameDecodeAhead &) = delete;

    // Room for the next job's bytes (at least `capacity`), or null while a decode is running.
    uint8_t *room(int32_t capacity);
    // Decodes the `length` bytes at `offset` in the room as frame `frame`.
    void start(int32_t frame, int32_t offset, int32_t length);
    // The picture of `frame` decoded whole from exactly these bytes, swapped into `bitmap`
    // (waiting while that decode runs): true. Otherwise false and `bitmap` untouched.
    bool take(int32_t frame, const uint8_t *jpeg, int32_t length, cDIBSection &bitmap);

    // The frame worth decoding ahead after `shown`: the one before it when stepping backwards.
    int32_t nextAfter(int32_t shown);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
    bool m_busy = false;  // the worker owns the room and the picture
    bool m_ready = false; // the picture holds m_frame decoded from the room's bytes
    bool m_whole = false;
    bool m_stop = false;
    int32_t m_frame = 0;
    int32_t m_offset = 0;
    int32_t m_length = 0;
    int32_t m_lastShown = 0;
    std::vector<uint8_t> m_room;
    cDIBSection m_picture;
};

} // namespace videofile
