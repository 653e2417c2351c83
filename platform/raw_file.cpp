/*
 * Wraps one file descriptor with loops around pread, pwrite and pwritev that go on after
 * interrupted or short calls until the whole count is done. Calls with an explicit offset leave
 * m_pos alone; the sequential ones start at m_pos and move it only after full success, so a failed
 * write can be repeated, or cut off with truncate(), from the same place. Errors from the system
 * are kept in m_errno for the caller to ask about. Two process-wide hooks can refuse an open or
 * cap the space before the system is asked.
 */
#include "platform/raw_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {
std::function<bool(const QString &)> &writeRefusal()
{
    static std::function<bool(const QString &)> refuse;
    return refuse;
}
std::function<int64_t(const QString &)> &spaceLimit()
{
    static std::function<int64_t(const QString &)> limit;
    return limit;
}

// pwritev of at most room bytes of the pieces (all of them when left, their length, fits).
ssize_t writeVectorUpTo(int fd, const iovec *vec, int count, int64_t offset, int64_t left, int64_t room)
{
    if (room >= left)
        return ::pwritev(fd, vec, count, offset);
    // Only reached when the room is short: copies the leading pieces and cuts the last one that
    // fits. Pieces of 10 and 20 bytes with room 15 become 10 and 5. With no room nothing is used
    // and the result is 0, which the caller turns into ENOSPC.
    iovec trimmed[8];
    int used = 0;
    for (int64_t left = room; used < count && used < 8 && left > 0; ++used) {
        trimmed[used] = vec[used];
        trimmed[used].iov_len = size_t(std::min<int64_t>(left, int64_t(vec[used].iov_len)));
        left -= int64_t(trimmed[used].iov_len);
    }
    return used > 0 ? ::pwritev(fd, trimmed, used, offset) : 0;
}
} // namespace

void RawFile::setSpaceLimit(std::function<int64_t(const QString &path)> limit)
{
    spaceLimit() = std::move(limit);
}

int64_t RawFile::roomFor(int64_t offset, int64_t count) const
{
    if (!spaceLimit())
        return count;
    const int64_t limit = spaceLimit()(m_path);
    if (limit < 0)
        return count;
    // With a limit of 100, a write of 30 at offset 90 gets 10; at offset 120 the difference is
    // negative and becomes 0.
    return std::clamp<int64_t>(limit - offset, 0, count);
}

bool RawFile::truncate(int64_t length)
{
    if (m_fd < 0 || length < 0)
        return false;
    // m_pos does not move with the cut, so a caller that goes on writing in sequence has to seek()
    // if it lies past the new end.
    while (::ftruncate(m_fd, off_t(length)) != 0) {
        if (errno != EINTR) {
            m_errno = errno;
            return false;
        }
    }
    return true;
}

void RawFile::setWriteRefusal(std::function<bool(const QString &path)> refuse)
{
    writeRefusal() = std::move(refuse);
}

bool RawFile::open(const QString &path, Mode mode)
{
    // An object can be reopened: the old descriptor is released first, so a refused or failed open
    // leaves the object closed.
    close();
    if (mode != Mode::ReadOnly && writeRefusal() && writeRefusal()(path)) {
        m_errno = EROFS;
        m_pos = 0;
        return false;
    }
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::ReadWriteCreate: flags |= O_RDWR | O_CREAT; break;
    case Mode::ReadOnly: flags |= O_RDONLY; break;
    }
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking only while opening: a pipe opened for reading would wait for a writer.
    m_fd = ::open(native.constData(), flags | O_NONBLOCK, 0644);
    m_errno = m_fd < 0 ? errno : 0;
    m_pos = 0;
    m_path = path;
    if (m_fd >= 0) {
        // Only regular files are accepted, because pread and pwrite need a file with offsets. A
        // directory opened for reading gives EISDIR, a pipe or device ENODEV.
        struct stat st {};
        if (fstat(m_fd, &st) == 0 && !S_ISREG(st.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
            m_errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        } else {
            // Only the opening had to be non-blocking; reads and writes from here on use ordinary
            // blocking mode.
            fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        }
    }
    return m_fd >= 0;
}

void RawFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_pos = 0;
    m_path.clear();
}

bool RawFile::readAt(int64_t offset, void *data, int64_t count)
{
    if (m_fd < 0 || offset < 0 || count < 0)
        return false;
    auto *p = static_cast<char *>(data);
    while (count > 0) {
        const ssize_t n = ::pread(m_fd, p, size_t(count), offset);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes means the end of the file came before the count was reached; m_errno is then
        // 0, which tells a short read from a system error.
        if (n <= 0) {
            m_errno = n < 0 ? errno : 0;
            return false;
        }
        p += n;
        offset += n;
        count -= n;
    }
    return true;
}

bool RawFile::writeAt(int64_t offset, const void *data, int64_t count)
{
    if (m_fd < 0 || offset < 0 || count < 0)
        return false;
    const auto *p = static_cast<const char *>(data);
    while (count > 0) {
        const int64_t room = roomFor(offset, count);
        // With no room left the system is not asked at all, and the 0 falls into the ENOSPC branch
        // below. A partial room writes that part first, and the next round fails.
        const ssize_t n = room > 0 ? ::pwrite(m_fd, p, size_t(room), offset) : 0;
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_errno = n < 0 ? errno : ENOSPC;
            return false;
        }
        p += n;
        offset += n;
        count -= n;
    }
    return true;
}

bool RawFile::write(const void *data, int64_t count)
{
    if (!writeAt(m_pos, data, count))
        return false;
    m_pos += count;
    return true;
}

bool RawFile::writePieces(std::initializer_list<Piece> pieces)
{
    constexpr size_t kMaxPieces = 8;
    if (m_fd < 0 || pieces.size() > kMaxPieces)
        return false;
    iovec vec[kMaxPieces];
    int count = 0;
    int64_t left = 0;
    for (const Piece &p : pieces) {
        if (p.count < 0)
            return false;
        if (p.count == 0)
            continue;
        // iovec has no const form; pwritev only reads from the buffers.
        vec[count].iov_base = const_cast<void *>(p.data);
        vec[count].iov_len = size_t(p.count);
        left += p.count;
        ++count;
    }
    // Works on a local offset so that m_pos still marks the start if a later round fails.
    int64_t offset = m_pos;
    iovec *next = vec;
    while (left > 0) {
        const ssize_t n = writeVectorUpTo(m_fd, next, count, offset, left, roomFor(offset, left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_errno = n < 0 ? errno : ENOSPC;
            return false;
        }
        offset += n;
        left -= n;
        // Skip what was written; a piece written in part goes on from where it stopped.
        size_t done = size_t(n);
        // If pieces of 4 and 6 bytes got 7 written, the first is dropped, done falls to 3, and the
        // second goes on at its byte 3 with 3 left. The count test keeps next from being read past
        // the last piece.
        while (count > 0 && done >= next->iov_len) {
            done -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char *>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    m_pos = offset;
    return true;
}

int64_t RawFile::size() const
{
    if (m_fd < 0)
        return -1;
    struct stat st {};
    return fstat(m_fd, &st) == 0 ? int64_t(st.st_size) : -1;
}

QString RawFile::lastErrorText() const
{
    return QString::fromLocal8Bit(std::strerror(m_errno));
}
