#include "videofile/display_scaler.h"

#include <algorithm>
#include <cstring>

namespace videofile {

int32_t fieldSourceLine(int32_t top, int32_t height, int32_t fieldLine)
{
    if (fieldLine < 0)
        return top;
    int32_t line = (top & ~1) + fieldLine;
    if (line >= height)
        line = height - 1 - ((height - 1 - fieldLine) & 1); // the field's last line
    return line;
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
} // namespace

bool DisplayScaler::paint(const DisplaySource &s, QImage &canvas)
{
    if (!s.bits || s.width <= 0 || s.height <= 0 || canvas.isNull() || !isCanvas32(canvas.format()))
        return false;
    const int32_t w = canvas.width(), h = canvas.height();
    const size_t stride = size_t((s.width * 3 + 3) & ~3);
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
    uint8_t *out = canvas.bits();
    const size_t outStride = size_t(canvas.bytesPerLine());
    // Tiles keep a turned picture's column reads in cache.
    const int32_t tileRows = s.turned ? 16 : h;
    const int32_t tileCols = s.turned ? 64 : w;
    const size_t *rows = m_rowPart.data();
    const size_t *cols = m_colPart.data();
    // Blue, green, red read as one little-endian word is already the canvas's 0xAARRGGBB; only
    // the bitmap's very last pixel has no fourth byte behind it.
    const uint8_t *lastWordSafe = s.bits + stride * size_t(s.height) - 4;
    for (int32_t v0 = 0; v0 < h; v0 += tileRows) {
        const int32_t v1 = std::min(h, v0 + tileRows);
        for (int32_t u0 = 0; u0 < w; u0 += tileCols) {
            const int32_t u1 = std::min(w, u0 + tileCols);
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
    return true;
}

} // namespace videofile
