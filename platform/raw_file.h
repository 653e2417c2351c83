#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

// A file (a recording, the event log) opened for raw byte access at explicit 64-bit offsets (0-based);
// every read or write is one system call at its offset.
class RawFile {
public:
    RawFile() = default;
    ~RawFile() { close(); }
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly };
    // Opens; false with errno kept in lastError() on failure.
    bool open(const QString &path, Mode mode);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The open descriptor (-1 when closed), for a sync on another thread (it duplicates it).
    int descriptor() const { return m_fd; }

    // Whole count or false (a short read is a failure).
    bool readAt(int64_t offset, void *data, int64_t count);
    bool writeAt(int64_t offset, const void *data, int64_t count);
    int64_t size() const;
    int lastError() const { return m_errno; }
    QString lastErrorText() const;

    // Offset where the next sequential write goes.
    int64_t position() const { return m_pos; }
    void seek(int64_t offset) { m_pos = offset; }
    bool write(const void *data, int64_t count);
    // Writes the pieces one after the other at the position in one system call
    // (more only when the system writes less than asked).
    struct Piece {
        const void *data;
        int64_t count;
    };
    bool writePieces(std::initializer_list<Piece> pieces);
    // Cuts the file to length bytes (a record written in part is taken back).
    bool truncate(int64_t length);

    // Test seam: a path for which it answers true cannot be opened for writing (EROFS, as on a file
    // system mounted read-only); tests run as root, whom file modes do not stop. Empty: none.
    static void setWriteRefusal(std::function<bool(const QString &path)> refuse);
    // Test seam: the file system is full at the byte offset it answers for a path (a negative answer:
    // no limit). A write reaching past it writes up to it and fails with ENOSPC. Empty: none.
    static void setSpaceLimit(std::function<int64_t(const QString &path)> limit);

private:
    // The count a write at offset may write before the file system is full (the seam); count when not full.
    int64_t roomFor(int64_t offset, int64_t count) const;
    int m_fd = -1;
    QString m_path;
    int64_t m_pos = 0;
    int m_errno = 0;
};
