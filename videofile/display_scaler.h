#pragma once
#include <QImage>

#include <array>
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
    // Widest: eight pixels at a time along upright rows where the processor has AVX2, else four
    // where it has SSSE3; FourAtATime: never eight; Plain: pixel by pixel (what the others
    // must equal).
    enum class Way { Widest, FourAtATime, Plain };
    explicit DisplayScaler(Way way = Way::Widest) : m_way(way) {}

    // False (canvas untouched) for a canvas that is not 32-bit or a source without pixels.
    bool paint(const DisplaySource &source, QImage &canvas);

private:
    struct Area {
        int32_t v0, v1, u0, u1; // canvas rows v0..v1-1, columns u0..u1-1
    };
    void paintPlain(const DisplaySource &source, QImage &canvas, Area area) const;
    void paintUprightVector(const DisplaySource &source, QImage &canvas);
    // The picture at its own size, upright and whole: a straight pass along each line.
    void paintSameSizeVector(const DisplaySource &source, QImage &canvas);
    void paintTurnedVector(const DisplaySource &source, QImage &canvas);
    // For each group of four canvas pixels: the byte shuffle that takes their four source pixels
    // out of 16 bytes read from the group's first one, or an empty mask where they lie further
    // apart than 16 bytes hold.
    void makeGroupMasks(const std::vector<size_t> &parts, int32_t count);
    // For pictures shrunk further: per group, two reads (at its first and its third pixel), each
    // giving two of the four pixels; false where even these lie too far apart.
    bool makePairMasks(const std::vector<size_t> &parts, int32_t count);

    Way m_way;
    std::vector<size_t> m_rowPart; // per canvas row
    std::vector<size_t> m_colPart; // per canvas column
    std::vector<std::array<uint8_t, 16>> m_groupMask;
    std::vector<uint8_t> m_groupFits;
    std::vector<std::array<uint8_t, 32>> m_pairMask; // the shuffle for the first read, then the second
};

// The picture line (from the top) that line `top` of a field shows.
int32_t fieldSourceLine(int32_t top, int32_t height, int32_t fieldLine);

} // namespace videofile
