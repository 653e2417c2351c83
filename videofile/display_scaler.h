#pragma once
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace videofile {

// A picture as the display takes it from a 24-bit bitmap (blue, green, red;
// rows padded to 4 bytes; bottom row first).
struct DisplaySource {
    const uint8_t *bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // -1: the bitmap as it is. 0 or 1: one field of an interlaced frame at full
    // height, the line within each pair of picture lines (from the top) it takes.
    int32_t fieldLine = -1;
    bool turned = false; // shown a quarter turn clockwise
};

// Paints a source over a whole canvas in one pass: the field's lines, the turn
// and the scaling (nearest pixel) at once, straight into the canvas. Its tables
// are kept, so a step of the same sizes allocates nothing.
class DisplayScaler {
public:
    // False (canvas untouched) for a canvas that is not 32-bit or a source without pixels.
    bool paint(const DisplaySource &source, QImage &canvas);

private:
    std::vector<size_t> m_rowPart; // per canvas row
    std::vector<size_t> m_colPart; // per canvas column
};

// The picture line (from the top) that line `top` of a field shows.
int32_t fieldSourceLine(int32_t top, int32_t height, int32_t fieldLine);

} // namespace videofile
