/*
 * Wraps the TurboJPEG calls for decoding and encoding whole images in memory, with one decoder and
 * one encoder handle per object. init() must have made the handles before a read or write; a call
 * that finds its handle missing returns kErrNotReady. When the library reports a failure, its text
 * is saved first and the handle is then made again, so the next call starts fresh. jpegLib() gives
 * each thread its own object, which keeps handles, scratch buffer and error text from being
 * shared.
 */
#include "platform/jpeg_lib.h"

#include <turbojpeg.h>

#include <cstring>

namespace platform {

namespace {
constexpr int kErrNotReady = 1;
constexpr int kErrBadArgument = 2;
constexpr int kErrLibrary = 3;
constexpr int kErrTooSmall = 4;
// The worst-case size and the encoding itself must use the same subsampling, or the buffer bound
// would not hold.
constexpr int kSubsampling = TJSAMP_420;
} // namespace

JpegLib::~JpegLib() { free(); }

// Makes only the handles that are missing, so it can also restore one whose remaking failed.
int JpegLib::init()
{
    if (!m_decoder)
        m_decoder = tjInitDecompress();
    if (!m_encoder)
        m_encoder = tjInitCompress();
    if (!m_decoder || !m_encoder) {
        m_error = QString::fromUtf8(tjGetErrorStr2(nullptr));
        return kErrNotReady;
    }
    return 0;
}

// The pointers and the size are reset, so a second call, or the destructor after it, releases
// nothing twice and init() can start again.
void JpegLib::free()
{
    if (m_decoder)
        tjDestroy(m_decoder);
    if (m_encoder)
        tjDestroy(m_encoder);
    if (m_scratch)
        tjFree(m_scratch);
    m_decoder = m_encoder = nullptr;
    m_scratch = nullptr;
    m_scratchSize = 0;
}

// A failed call can leave the library's handle in a state that refuses every later call:
// the handle is made again, so a failure concerns that call only.
void JpegLib::remakeDecoder()
{
    if (m_decoder)
        tjDestroy(m_decoder);
    m_decoder = tjInitDecompress();
}

void JpegLib::remakeEncoder()
{
    if (m_encoder)
        tjDestroy(m_encoder);
    m_encoder = tjInitCompress();
}

int JpegLib::readParams(const uint8_t *jpeg, size_t length, Params &out)
{
    if (!m_decoder)
        return kErrNotReady;
    // The upper limit keeps the length within an unsigned long of 32 bits, which some platforms
    // have.
    if (!jpeg || length == 0 || length > 0x7fffffff)
        return kErrBadArgument;
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(m_decoder, jpeg, static_cast<unsigned long>(length), &w, &h, &subsamp, &colorspace) != 0) {
        // The text belongs to the handle, so it must be copied before remakeDecoder destroys it.
        m_error = QString::fromUtf8(tjGetErrorStr2(m_decoder));
        remakeDecoder();
        return kErrLibrary;
    }
    out.width = w;
    out.height = h;
    out.channels = (colorspace == TJCS_GRAY) ? 1 : 3;
    return 0;
}

// Keeps the candidate with the smallest area. For 1920 x 1080 and a minimum of 800 x 450, the
// factor 1/2 gives 960 x 540 and fits, while 3/8 gives 720 x 405 and is passed over. Areas are
// multiplied in 64 bits so that large images do not overflow.
void JpegLib::reducedSize(int width, int height, int minWidth, int minHeight, int &outWidth, int &outHeight)
{
    outWidth = width;
    outHeight = height;
    int count = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num <= 0 || f.denom <= 0 || f.num >= f.denom)
            continue; // only reductions
        const int w = TJSCALED(width, f), h = TJSCALED(height, f);
        if (w >= minWidth && h >= minHeight && int64_t(w) * h < int64_t(outWidth) * outHeight) {
            outWidth = w;
            outHeight = h;
        }
    }
}

int JpegLib::readImage(const uint8_t *jpeg, size_t length, uint8_t *pixels, int width, int height, int pitch,
                       bool bottomUp)
{
    if (!m_decoder)
        return kErrNotReady;
    if (!jpeg || !pixels || length == 0 || length > 0x7fffffff || width <= 0 || height <= 0 || pitch < width * 3)
        return kErrBadArgument;
    const int flags = bottomUp ? TJFLAG_BOTTOMUP : 0;
    if (tjDecompress2(m_decoder, jpeg, static_cast<unsigned long>(length), pixels, width, pitch, height, TJPF_BGR,
                      flags) != 0) {
        // Warnings (a slightly damaged stream) still give a whole picture.
        if (tjGetErrorCode(m_decoder) != TJERR_WARNING) {
            m_error = QString::fromUtf8(tjGetErrorStr2(m_decoder));
            remakeDecoder();
            return kErrLibrary;
        }
    }
    return 0;
}

int JpegLib::writeImage(const uint8_t *pixels, int width, int height, int pitch, bool bottomUp, int quality,
                        uint8_t *out, size_t capacity, size_t &written)
{
    if (!m_encoder)
        return kErrNotReady;
    if (!pixels || !out || width <= 0 || height <= 0 || pitch < width * 3 || quality < 0 || quality > 100)
        return kErrBadArgument;
    // NOREALLOC keeps the library from replacing target with a buffer of its own, which requires
    // target to hold the worst-case size.
    const int flags = TJFLAG_NOREALLOC | (bottomUp ? TJFLAG_BOTTOMUP : 0);
    const unsigned long worst = tjBufSize(width, height, kSubsampling);
    // The library writes up to its worst-case size without a limit of ours,
    // so a smaller caller buffer gets the JPEG through a scratch buffer.
    uint8_t *target = out;
    if (capacity < worst) {
        // The scratch buffer only grows and is kept for later calls. Its old contents are not
        // needed, so it is freed before the larger one is allocated; if that fails, the size drops
        // to 0 to match the null pointer.
        if (m_scratchSize < worst) {
            if (m_scratch)
                tjFree(m_scratch);
            m_scratch = tjAlloc(static_cast<int>(worst));
            m_scratchSize = m_scratch ? worst : 0;
            if (!m_scratch)
                return kErrLibrary;
        }
        target = m_scratch;
    }
    unsigned long size = worst;
    // The library accepts qualities from 1 to 100, so 0 is raised to 1.
    if (tjCompress2(m_encoder, pixels, width, pitch, height, TJPF_BGR, &target, &size, kSubsampling,
                    quality < 1 ? 1 : quality, flags) != 0) {
        m_error = QString::fromUtf8(tjGetErrorStr2(m_encoder));
        remakeEncoder();
        return kErrLibrary;
    }
    if (target != out) {
        // Only the real size decides: 40,000 bytes fit a capacity of 50,000 even when the worst
        // case is far above it. On failure, out and written stay untouched.
        if (size > capacity) {
            m_error = QStringLiteral("JPEG does not fit the buffer");
            return kErrTooSmall;
        }
        std::memcpy(out, target, size);
    }
    written = size;
    return 0;
}

JpegLib &jpegLib()
{
    thread_local JpegLib lib;
    lib.init(); // a failure shows again in the caller's own init() or call
    return lib;
}

} // namespace platform
