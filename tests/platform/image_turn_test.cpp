#include "platform/image_lib.h"
#include "tests/support/plain_turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace platform::image_lib;

namespace {

using Turn = void (*)(const uint8_t *, uint8_t *, int32_t, int32_t, int32_t, int32_t);

} // namespace

TEST(ImageTurn, EveryTurnEqualsThePlainTurnWideAndTall)
{
    // Wide and tall pictures, odd sizes, sizes just around the groups of 4 columns and 16 rows,
    // and the camera's crop sizes one pixel off.
    const std::pair<int, int> sizes[] = {{1, 1},    {2, 3},    {3, 2},     {4, 16},    {16, 4},    {5, 17},
                                         {17, 5},   {15, 15},  {19, 33},   {33, 19},   {63, 47},   {47, 63},
                                         {441, 1079}, {1079, 441}, {440, 1080}, {1080, 440}};
    std::vector<std::pair<const char *, Turn>> turns = {{"Rotate90_Rows", Rotate90_Rows},
                                                        {"tiled", detail::rotate90Tiled}};
    if (detail::hasSsse3())
        turns.emplace_back("ssse3", detail::rotate90Ssse3);
    std::mt19937 random(11);
    for (const auto &[w, h] : sizes) {
        // Exact-size buffers, so a read or write past the end shows under the sanitizers; the
        // destination's row padding must stay as it was.
        std::vector<uint8_t> src(size_t(bytesPerRow(w)) * size_t(h));
        for (uint8_t &b : src)
            b = uint8_t(random());
        std::vector<uint8_t> expected(size_t(bytesPerRow(h)) * size_t(w), 0xA5);
        strivela::test::plainTurn(src.data(), expected.data(), w, h);
        std::vector<uint8_t> turned(expected.size(), 0xA5);
        Rotate90(src.data(), turned.data(), w, h, 0);
        EXPECT_EQ(turned, expected) << "Rotate90 " << w << "x" << h;
        // Whole, and band by band in bands of 16 rows and of 7 rows (one band written over a
        // destination that holds the bands before it).
        for (const auto &[name, turn] : turns)
            for (const int band : {h, 16, 7}) {
                std::fill(turned.begin(), turned.end(), 0xA5);
                for (int y = 0; y < h; y += band)
                    turn(src.data(), turned.data(), w, h, y, std::min(y + band, h));
                EXPECT_EQ(turned, expected) << name << " in bands of " << band << " " << w << "x" << h;
            }
    }
}
