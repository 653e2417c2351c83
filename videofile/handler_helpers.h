#pragma once
#include "common/kxv_error.h"

#include <QString>
#include <cerrno>
#include <cstdint>

// Small helpers shared by the files of the video file object.
namespace videofile::detail {

// A 32-bit value as 16 bits; error 6 outside the range.
inline int16_t toInt16(int64_t v)
{
    if (v < -32768 || v > 32767)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    return int16_t(v);
}

// The value a header read gives, or the fallback when the header lacks it or it is out of range.
template <typename T, typename F>
T readOr(F &&f, T fallback)
{
    try {
        return f();
    } catch (const KxvError &) {
        return fallback;
    }
}

// Open errors as the error numbers of the file-access family.
inline int accessErrorNumber(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return 70; // permission denied
    case ENOENT: return 53;
    default: return 75; // path/file access error
    }
}

} // namespace videofile::detail
