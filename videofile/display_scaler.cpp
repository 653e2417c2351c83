#include "videofile/display_scaler.h"

#include "platform/image_lib.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define STRIVELA_DISPLAY_VECTOR 1
#endif

namespace videofile {

int32_t fieldSourceLine(int32_t top, int32_t height, int32_t fieldLine)
{
    if (fieldLine < 0)
        return top;
    int32_t line = (top & ~1) + fieldLine;
    if (line >= height)
        line = height - 1 - ((height - 1 - fieldLine) & 1); // the field's last line
    return std::max(line, 0); // a one-line picture has no second field: its line stands in
}

namespace {
// Nearest source index for each of n target positions over a source of m (pixel centres).
int32_t nearest(int32_t i, int32_t n, int32_t m)
{
    return std::min<int32_t>(m - 1, int32_t((int64_t(2 * i + 1) * m) / (int64_t(2) * n)));
}

bool isCanvas32(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

size_t strideOf(const DisplaySource &s) { return size_t(platform::image_lib::bytesPerRow(s.width)); }

const uint8_t *endOf(const DisplaySource &s) { return s.bits + strideOf(s) * size_t(s.height); }

#ifdef STRIVELA_DISPLAY_VECTOR
// 16 bytes from p; near the bitmap's end only what it holds (the rest zero).
__attribute__((target("ssse3"))) inline __m128i load16(const uint8_t *p, const uint8_t *end)
{
    if (end - p >= 16)
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    alignas(16) uint8_t tail[16] = {};
    std::memcpy(tail, p, size_t(end - p));
    return _mm_load_si128(reinterpret_cast<const __m128i *>(tail));
}

// Four source pixels picked by the group's shuffle, as four opaque canvas pixels.
__attribute__((target("ssse3"))) inline __m128i fourPixels(const uint8_t *p, const uint8_t *end, __m128i mask)
{
    return _mm_or_si128(_mm_shuffle_epi8(load16(p, end), mask), _mm_set1_epi32(int32_t(0xFF000000u)));
}
#endif
} // namespace

bool DisplayScaler::paint(const DisplaySource &s, QImage &canvas)
{
    if (!s.bits || s.width <= 0 || s.height <= 0 || canvas.isNull() || !isCanvas32(canvas.format()))
        return false;
    const int32_t w = canvas.width(), h = canvas.height();
    const size_t stride = strideOf(s);
    const int32_t shownWidth = s.turned ? s.height : s.width;
    const int32_t shownHeight = s.turned ? s.width : s.height;
    // Byte offset of the bitmap row holding picture line `top` (bottom row first).
    const auto rowOf = [&](int32_t top) { return size_t(s.height - 1 - fieldSourceLine(top, s.height, s.fieldLine)) * stride; };
    m_rowPart.resize(size_t(h));
    m_colPart.resize(size_t(w));
    for (int32_t v = 0; v < h; ++v) {
        const int32_t y = nearest(v, h, shownHeight);
        // Turned clockwise: shown line y is the picture's column y.
        m_rowPart[size_t(v)] = s.turned ? size_t(y) * 3 : rowOf(y);
    }
    for (int32_t u = 0; u < w; ++u) {
        const int32_t x = nearest(u, w, shownWidth);
        // Turned clockwise: shown column x is the picture's line (height - 1 - x).
        m_colPart[size_t(u)] = s.turned ? rowOf(s.height - 1 - x) : size_t(x) * 3;
    }
#ifdef STRIVELA_DISPLAY_VECTOR
    if (m_way != Way::Plain && platform::image_lib::detail::hasSsse3()) {
        if (s.turned)
            paintTurnedVector(s, canvas);
        else if (s.fieldLine < 0 && w == s.width && h == s.height)
            paintSameSizeVector(s, canvas);
        else
            paintUprightVector(s, canvas);
        return true;
    }
#endif
    paintPlain(s, canvas, {0, h, 0, w});
    return true;
}

void DisplayScaler::paintPlain(const DisplaySource &s, QImage &canvas, Area a) const
{
    uint8_t *out = canvas.bits();
    const size_t outStride = size_t(canvas.bytesPerLine());
    // Tiles keep a turned picture's column reads in cache.
    const int32_t tileRows = s.turned ? 16 : a.v1 - a.v0;
    const int32_t tileCols = s.turned ? 64 : a.u1 - a.u0;
    const size_t *rows = m_rowPart.data();
    const size_t *cols = m_colPart.data();
    // Blue, green, red read as one little-endian word is already the canvas's 0xAARRGGBB; only
    // the bitmap's very last pixel has no fourth byte behind it.
    const uint8_t *lastWordSafe = endOf(s) - 4;
    for (int32_t v0 = a.v0; v0 < a.v1; v0 += std::max(tileRows, 1)) {
        const int32_t v1 = std::min(a.v1, v0 + tileRows);
        for (int32_t u0 = a.u0; u0 < a.u1; u0 += std::max(tileCols, 1)) {
            const int32_t u1 = std::min(a.u1, u0 + tileCols);
            for (int32_t v = v0; v < v1; ++v) {
                const uint8_t *in = s.bits + rows[v];
                auto *line = reinterpret_cast<uint32_t *>(out + size_t(v) * outStride);
                for (int32_t u = u0; u < u1; ++u) {
                    const uint8_t *p = in + cols[u];
                    uint32_t word;
                    if (p <= lastWordSafe)
                        std::memcpy(&word, p, 4);
                    else
                        word = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
                    line[u] = 0xFF000000u | (word & 0x00FFFFFFu);
                }
            }
        }
    }
}

void DisplayScaler::makeGroupMasks(const std::vector<size_t> &parts, int32_t count)
{
    const size_t groups = size_t(count / 4);
    m_groupMask.resize(groups);
    m_groupFits.resize(groups);
    for (size_t g = 0; g < groups; ++g) {
        const size_t base = parts[4 * g];
        std::array<uint8_t, 16> &mask = m_groupMask[g];
        bool fits = true;
        for (size_t k = 0; k < 4; ++k) {
            const size_t offset = parts[4 * g + k] - base; // the parts grow along a group
            fits = fits && parts[4 * g + k] >= base && offset + 2 < 16;
            for (size_t c = 0; c < 3; ++c)
                mask[4 * k + c] = fits ? uint8_t(offset + c) : 0x80;
            mask[4 * k + 3] = 0x80; // the alpha byte, set afterwards
        }
        m_groupFits[g] = fits;
    }
}

bool DisplayScaler::makePairMasks(const std::vector<size_t> &parts, int32_t count)
{
    const size_t groups = size_t(count / 4);
    m_pairMask.resize(groups);
    for (size_t g = 0; g < groups; ++g) {
        std::array<uint8_t, 32> &mask = m_pairMask[g];
        mask.fill(0x80);
        for (size_t k = 0; k < 4; ++k) {
            const size_t base = parts[4 * g + (k & 2)]; // pixels 0 and 1 from the first read, 2 and 3 from the second
            if (parts[4 * g + k] < base || parts[4 * g + k] - base + 2 >= 16)
                return false;
            for (size_t c = 0; c < 3; ++c)
                mask[(k & 2 ? 16 : 0) + 4 * k + c] = uint8_t(parts[4 * g + k] - base + c);
        }
    }
    return true;
}

#ifdef STRIVELA_DISPLAY_VECTOR
namespace {
// What the vector paths read and write.
struct VectorJob {
    const DisplaySource &source;
    const uint8_t *end;
    uint8_t *out;
    size_t outStride;
    const size_t *rows;
    const size_t *cols;
    const std::array<uint8_t, 16> *masks;
};

__attribute__((target("ssse3"))) inline __m128i groupMask(const VectorJob &j, size_t g)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(j.masks[g].data()));
}

// Two groups' four pixels, each group read at its own place, as eight opaque canvas pixels.
__attribute__((target("avx2"))) inline __m256i eightPixels(const uint8_t *low, const uint8_t *high, const uint8_t *end,
                                                           __m256i mask, __m256i alpha)
{
    const __m256i bytes = _mm256_set_m128i(load16(high, end), load16(low, end));
    return _mm256_or_si256(_mm256_shuffle_epi8(bytes, mask), alpha);
}

// Canvas row v, columns u0 to u1 - 1 (whole groups of four).
__attribute__((target("ssse3"))) void uprightRowSsse3(const VectorJob &j, int32_t v, int32_t u0, int32_t u1)
{
    const uint8_t *in = j.source.bits + j.rows[v];
    uint8_t *line = j.out + size_t(v) * j.outStride;
    for (int32_t u = u0; u < u1; u += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(line + size_t(u) * 4),
                         fourPixels(in + j.cols[u], j.end, groupMask(j, size_t(u / 4))));
}

// Eight canvas pixels a step: two groups' reads in one register, one shuffle.
__attribute__((target("avx2"))) void uprightRowAvx2(const VectorJob &j, int32_t v, int32_t u1)
{
    const uint8_t *in = j.source.bits + j.rows[v];
    uint8_t *line = j.out + size_t(v) * j.outStride;
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    const int32_t u8 = u1 & ~7;
    for (int32_t u = 0; u < u8; u += 8) {
        const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(j.masks[size_t(u / 4)].data()));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(line + size_t(u) * 4),
                            eightPixels(in + j.cols[u], in + j.cols[u + 4], j.end, mask, alpha));
    }
    uprightRowSsse3(j, v, u8, u1);
}

// How far ahead along each source line the turned way asks for its next reads (the band's many
// lines are more than the processor follows on its own), and every how many canvas rows: four
// groups move 48 bytes along the lines at the picture's own size, less than a cache line.
constexpr size_t kTurnedReadAhead = 256;
constexpr int32_t kTurnedReadAheadRows = 16;

// A hint only: never faults, also past the bitmap's end.
inline void readAheadOf(const uint8_t *p)
{
    _mm_prefetch(reinterpret_cast<const char *>(reinterpret_cast<uintptr_t>(p) + kTurnedReadAhead), _MM_HINT_T0);
}

// 16 canvas bytes, streamed (on 16-byte bounds) or through the caches.
template <bool Streamed>
__attribute__((target("ssse3"))) inline void put16(uint8_t *at, __m128i value)
{
    if constexpr (Streamed)
        _mm_stream_si128(reinterpret_cast<__m128i *>(at), value);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at), value);
}

// Canvas rows v to v + 3 (one group), columns u0 to u1 - 1: four source lines (four canvas
// columns) each give the group's four pixels in one read, and a 4 x 4 transpose makes them
// canvas rows. Streamed: written past the caches (a band's rows fill whole lines in turn).
template <bool Streamed>
__attribute__((target("ssse3"))) void turnedGroupSsse3(const VectorJob &j, int32_t v, int32_t u0, int32_t u1)
{
    const __m128i mask = groupMask(j, size_t(v / 4));
    const uint8_t *at = j.source.bits + j.rows[v];
    const bool readAhead = v % kTurnedReadAheadRows == 0;
    for (int32_t u = u0; u < u1; u += 4) {
        if (readAhead) {
            readAheadOf(at + j.cols[u]);
            readAheadOf(at + j.cols[u + 1]);
            readAheadOf(at + j.cols[u + 2]);
            readAheadOf(at + j.cols[u + 3]);
        }
        // A field shows each of its lines twice: a column like the one before is not read again.
        const __m128i c0 = fourPixels(at + j.cols[u], j.end, mask);
        const __m128i c1 = j.cols[u + 1] == j.cols[u] ? c0 : fourPixels(at + j.cols[u + 1], j.end, mask);
        const __m128i c2 = j.cols[u + 2] == j.cols[u + 1] ? c1 : fourPixels(at + j.cols[u + 2], j.end, mask);
        const __m128i c3 = j.cols[u + 3] == j.cols[u + 2] ? c2 : fourPixels(at + j.cols[u + 3], j.end, mask);
        const __m128i t0 = _mm_unpacklo_epi32(c0, c1), t1 = _mm_unpackhi_epi32(c0, c1);
        const __m128i t2 = _mm_unpacklo_epi32(c2, c3), t3 = _mm_unpackhi_epi32(c2, c3);
        uint8_t *o = j.out + size_t(v) * j.outStride + size_t(u) * 4;
        put16<Streamed>(o, _mm_unpacklo_epi64(t0, t2));
        put16<Streamed>(o + j.outStride, _mm_unpackhi_epi64(t0, t2));
        put16<Streamed>(o + 2 * j.outStride, _mm_unpacklo_epi64(t1, t3));
        put16<Streamed>(o + 3 * j.outStride, _mm_unpackhi_epi64(t1, t3));
    }
}

// Canvas row v, columns 0 to u1 - 1 (whole groups of four), each group from two reads.
__attribute__((target("ssse3"))) void uprightRowPairs(const VectorJob &j, const std::array<uint8_t, 32> *pairMasks,
                                                      int32_t v, int32_t u1)
{
    const uint8_t *in = j.source.bits + j.rows[v];
    uint8_t *line = j.out + size_t(v) * j.outStride;
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    for (int32_t u = 0; u < u1; u += 4) {
        const uint8_t *mask = pairMasks[size_t(u / 4)].data();
        const __m128i first = _mm_shuffle_epi8(load16(in + j.cols[u], j.end),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i *>(mask)));
        const __m128i second = _mm_shuffle_epi8(load16(in + j.cols[u + 2], j.end),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(mask + 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(line + size_t(u) * 4),
                         _mm_or_si128(_mm_or_si128(first, second), alpha));
    }
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// One picture line at its own size: sixteen pixels from three 16-byte reads, each group of
// four put in place by one shuffle; the canvas lines are written past the caches (nothing
// reads them back before the screen does), which saves reading them in first.
__attribute__((target("ssse3"))) void sameSizeRowSsse3(const uint8_t *in, uint8_t *out, int32_t width)
{
    const __m128i mask = _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    const bool aligned = (reinterpret_cast<uintptr_t>(out) & 15) == 0;
    int32_t u = 0;
    for (; u + 16 <= width; u += 16, in += 48, out += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 32));
        const __m128i p0 = _mm_or_si128(_mm_shuffle_epi8(a, mask), alpha);
        const __m128i p1 = _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), mask), alpha);
        const __m128i p2 = _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), mask), alpha);
        const __m128i p3 = _mm_or_si128(_mm_shuffle_epi8(_mm_srli_si128(c, 4), mask), alpha);
        auto *o = reinterpret_cast<__m128i *>(out);
        if (aligned) {
            _mm_stream_si128(o, p0);
            _mm_stream_si128(o + 1, p1);
            _mm_stream_si128(o + 2, p2);
            _mm_stream_si128(o + 3, p3);
        } else {
            _mm_storeu_si128(o, p0);
            _mm_storeu_si128(o + 1, p1);
            _mm_storeu_si128(o + 2, p2);
            _mm_storeu_si128(o + 3, p3);
        }
    }
    for (; u < width; ++u, in += 3, out += 4) {
        const uint32_t word = 0xFF000000u | uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16);
        std::memcpy(out, &word, 4);
    }
}
} // namespace

void DisplayScaler::paintSameSizeVector(const DisplaySource &s, QImage &canvas)
{
    const int32_t w = canvas.width(), h = canvas.height();
    uint8_t *out = canvas.bits();
    const size_t outStride = size_t(canvas.bytesPerLine());
    for (int32_t v = 0; v < h; ++v)
        sameSizeRowSsse3(s.bits + m_rowPart[size_t(v)], out + size_t(v) * outStride, w);
    _mm_sfence();
}

// Along each canvas row, four (or eight) canvas pixels from one 16-byte read per four.
void DisplayScaler::paintUprightVector(const DisplaySource &s, QImage &canvas)
{
    const int32_t w = canvas.width(), h = canvas.height();
    const int32_t w4 = w & ~3;
    makeGroupMasks(m_colPart, w);
    // Shrunk further than one read per four pixels reaches: two reads, or pixel by pixel.
    const bool pairs = std::find(m_groupFits.begin(), m_groupFits.end(), 0) != m_groupFits.end();
    if (pairs && !makePairMasks(m_colPart, w)) {
        paintPlain(s, canvas, {0, h, 0, w});
        return;
    }
    const VectorJob job{s, endOf(s), canvas.bits(), size_t(canvas.bytesPerLine()), m_rowPart.data(), m_colPart.data(),
                        m_groupMask.data()};
    const bool wide = m_way == Way::Widest && hasAvx2();
    for (int32_t v = 0; v < h; ++v) {
        if (v > 0 && m_rowPart[size_t(v)] == m_rowPart[size_t(v - 1)]) {
            // A field shows each of its lines twice: the row above, copied.
            std::memcpy(job.out + size_t(v) * job.outStride, job.out + size_t(v - 1) * job.outStride, size_t(w4) * 4);
            continue;
        }
        if (pairs)
            uprightRowPairs(job, m_pairMask.data(), v, w4);
        else if (wide)
            uprightRowAvx2(job, v, w4);
        else
            uprightRowSsse3(job, v, 0, w4);
    }
    if (w4 < w)
        paintPlain(s, canvas, {0, h, w4, w});
}

// Bands of 128 canvas columns walked down the canvas: whole cache lines written, the band's
// 128 source lines read front to back (wider bands measured faster than 16 or 64: fewer
// passes down the canvas).
void DisplayScaler::paintTurnedVector(const DisplaySource &s, QImage &canvas)
{
    const int32_t w = canvas.width(), h = canvas.height();
    const int32_t w4 = w & ~3, h4 = h & ~3;
    makeGroupMasks(m_rowPart, h);
    const VectorJob job{s, endOf(s), canvas.bits(), size_t(canvas.bytesPerLine()), m_rowPart.data(), m_colPart.data(),
                        m_groupMask.data()};
    // (Eight at a time measured no faster here: the reads, not the shuffles, set the pace.)
    constexpr int32_t band = 128;
    // Canvas lines on 16-byte bounds take streamed writes, which save reading the canvas in first.
    const bool streamed = (reinterpret_cast<uintptr_t>(job.out) & 15) == 0 && (job.outStride & 15) == 0;
    for (int32_t u0 = 0; u0 < w4; u0 += band) {
        const int32_t u1 = std::min(u0 + band, w4);
        for (int32_t v = 0; v < h4; v += 4) {
            if (!m_groupFits[size_t(v / 4)])
                paintPlain(s, canvas, {v, v + 4, u0, u1});
            else if (streamed)
                turnedGroupSsse3<true>(job, v, u0, u1);
            else
                turnedGroupSsse3<false>(job, v, u0, u1);
        }
    }
    _mm_sfence();
    if (h4 < h)
        paintPlain(s, canvas, {h4, h, 0, w});
    if (w4 < w)
        paintPlain(s, canvas, {0, h4, w4, w});
}
#else
void DisplayScaler::paintSameSizeVector(const DisplaySource &s, QImage &canvas)
{
    paintPlain(s, canvas, {0, canvas.height(), 0, canvas.width()});
}

void DisplayScaler::paintUprightVector(const DisplaySource &s, QImage &canvas)
{
    paintPlain(s, canvas, {0, canvas.height(), 0, canvas.width()});
}

void DisplayScaler::paintTurnedVector(const DisplaySource &s, QImage &canvas)
{
    paintPlain(s, canvas, {0, canvas.height(), 0, canvas.width()});
}
#endif

} // namespace videofile
