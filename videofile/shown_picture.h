#pragma once
// The picture the display shows, read in place from the bitmap it is painted from: every line
// of it, or the lines of one field each shown twice; turned a quarter clockwise or not. Nothing
// is copied, so a reader of a few pixels pays for no de-interlacing or turning.
#include "videofile/cdibsection.h"

#include <cstdint>

namespace videofile {

class ShownPicture {
public:
    ShownPicture() = default;
    // fieldLine 0: the field of the even picture lines (from the top), 1: of the odd ones,
    // -1: every line as it is.
    ShownPicture(const cDIBSection &bitmap, int32_t fieldLine, bool rotated)
        : m_bitmap(bitmap.isValid() ? &bitmap : nullptr), m_fieldLine(fieldLine), m_rotated(rotated)
    {
    }

    bool isValid() const { return m_bitmap != nullptr; }
    int32_t width() const { return !m_bitmap ? 0 : m_rotated ? m_bitmap->Height() : m_bitmap->Width(); }
    int32_t height() const { return !m_bitmap ? 0 : m_rotated ? m_bitmap->Width() : m_bitmap->Height(); }
    int32_t fieldLine() const { return m_fieldLine; }
    bool rotated() const { return m_rotated; }

    // Where (x, y) of the shown picture lies in the bitmap, y from the top; false outside.
    bool bitmapPoint(int32_t x, int32_t y, int32_t &bx, int32_t &by) const
    {
        if (!m_bitmap)
            return false;
        const int32_t w = m_bitmap->Width();
        const int32_t h = m_bitmap->Height();
        // Turned clockwise: the shown row y is the bitmap's column y, read from the bottom.
        bx = m_rotated ? y : x;
        by = m_rotated ? h - 1 - x : y;
        if (bx < 0 || by < 0 || bx >= w || by >= h)
            return false;
        if (m_fieldLine >= 0) {
            by = (by & ~1) + m_fieldLine;
            if (by >= h) // below the field's last line: that line
                by = h - 1 - ((h - 1 - m_fieldLine) & 1);
            if (by < 0)
                by = 0;
        }
        return true;
    }

    // The colour at (x, y), red in the low byte; 0xFFFFFFFF outside.
    uint32_t pixel(int32_t x, int32_t y) const
    {
        int32_t bx = 0, by = 0;
        if (!bitmapPoint(x, y, bx, by))
            return 0xFFFFFFFFu;
        const uint8_t *p = m_bitmap->row(m_bitmap->Height() - 1 - by) + 3 * size_t(bx);
        return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
    }

private:
    const cDIBSection *m_bitmap = nullptr;
    int32_t m_fieldLine = -1;
    bool m_rotated = false;
};

} // namespace videofile
