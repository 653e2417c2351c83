/*
 * Checks the pixel routines on 24-bit bitmaps: turning, deinterlacing, mirroring and blending,
 * along with the cycle counter. Small pictures carry a number in the blue byte of each pixel, so
 * the expected result can be written down as a table; the turn is also compared with a plain
 * version on random bytes. The routines work on raw bit pointers and are told the size separately,
 * so each test must create the target with the right dimensions beforehand.
 */
#include "platform/image_lib.h"
#include "tests/support/plain_turn.h"
#include "videofile/cdibsection.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace platform::image_lib;

namespace {
// Pixel (x, y) from the top, given a colour code per pixel in its blue byte.
void put(cDIBSection &d, int x, int y, uint8_t v) { d.setPixel(x, y, uint32_t(v) << 16); }
// Blue is the third byte of a pixel value, bits 16 to 23, which is where put stores the number.
uint8_t get(const cDIBSection &d, int x, int y) { return uint8_t(d.pixel(x, y) >> 16); }
} // namespace

TEST(ImageLib, Rotate90TurnsClockwise)
{
    // 3 wide, 2 high:  1 2 3 / 4 5 6  ->  clockwise: 4 1 / 5 2 / 6 3
    cDIBSection src, dst;
    ASSERT_TRUE(src.Create(3, 2));
    // The target has the sides swapped, 2 wide and 3 high. Its first row is the left column of the
    // source read from the bottom up: 4, then 1.
    ASSERT_TRUE(dst.Create(2, 3));
    uint8_t v = 1;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            put(src, x, y, v++);
    Rotate90(src.DIBSectionBitsPtr(), dst.DIBSectionBitsPtr(), 3, 2, 0);
    const uint8_t expected[3][2] = {{4, 1}, {5, 2}, {6, 3}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(get(dst, x, y), expected[y][x]) << x << "," << y;
}

TEST(ImageLib, Rotate90EqualsThePlainTurnOnAnySize)
{
    // Odd sizes, sizes around the tile edge, rows with and without padding.
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 7}, {7, 1}, {4, 4}, {5, 3}, {31, 33}, {32, 32},
                                         {33, 65}, {64, 31}, {97, 45}, {440, 108}, {121, 440}};
    // A fixed seed gives the same bytes on every run, so a failing size can be repeated.
    std::mt19937 random(7);
    for (const auto &[w, h] : sizes) {
        // Exact-size buffers so a read or write past the end shows under the sanitizers.
        std::vector<uint8_t> src(size_t(bytesPerRow(w)) * size_t(h));
        for (uint8_t &b : src)
            b = uint8_t(random());
        // The turned picture is h wide and w high, hence the swapped sizes. Both targets start
        // with 0xA5, so bytes at the row ends that neither turn writes compare equal, and a stray
        // write there stands out.
        std::vector<uint8_t> expected(size_t(bytesPerRow(h)) * size_t(w), 0xA5);
        std::vector<uint8_t> turned(expected.size(), 0xA5);
        strivela::test::plainTurn(src.data(), expected.data(), w, h);
        Rotate90(src.data(), turned.data(), w, h, 0);
        EXPECT_EQ(turned, expected) << w << "x" << h;
    }
}

TEST(ImageLib, DeinterlaceTakesOneFieldAtFullHeight)
{
    struct Case { int16_t mode; int height; std::vector<uint8_t> lines; };
    // Lines from the top hold their own number; each output line comes from one field.
    const Case cases[] = {
        {2, 6, {0, 0, 2, 2, 4, 4}},
        {1, 6, {1, 1, 3, 3, 5, 5}},
        {2, 5, {0, 0, 2, 2, 4}},
        {1, 5, {1, 1, 3, 3, 3}},
    };
    for (const Case &c : cases) {
        cDIBSection src, dst;
        ASSERT_TRUE(src.Create(5, c.height));
        ASSERT_TRUE(dst.Create(5, c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < 5; ++x)
                put(src, x, y, uint8_t(y));
        deinterlaceFrame2(src.DIBSectionBitsPtr(), dst.DIBSectionBitsPtr(), 5, int16_t(c.height), c.mode);
        // The last of the five columns is checked, so a row copied too short would be noticed.
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(get(dst, 4, y), c.lines[size_t(y)]) << "mode " << c.mode << " h " << c.height << " y " << y;
    }
}

TEST(ImageLib, CycleCountAdvancesAndVersionIsSet)
{
    const uint64_t a = GetCycleCount();
    // volatile keeps the compiler from removing the loop, so some work really lies between the two
    // counter readings.
    volatile int spin = 0;
    for (int i = 0; i < 10000; ++i)
        spin = spin + i;
    EXPECT_GT(GetCycleCount(), a);
    EXPECT_FALSE(BlendVersion().isEmpty());
}

TEST(ImageLib, FlipMirrorsEachRowAndLBlendKeepsTheLighterOrDarker)
{
    // 3 wide, 2 high: 1 2 3 / 4 5 6 mirrored is 3 2 1 / 6 5 4.
    cDIBSection d;
    ASSERT_TRUE(d.Create(3, 2));
    uint8_t v = 1;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            put(d, x, y, v++);
    // The bitmap is mirrored in place; the order of the rows stays as it was.
    FlipImageRGB24(d.DIBSectionBitsPtr(), 3, 2);
    const uint8_t mirrored[2][3] = {{3, 2, 1}, {6, 5, 4}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(get(d, x, y), mirrored[y][x]) << x << "," << y;

    struct Case {
        int16_t mode;
        uint8_t expected; // of source 40 over target 90
    };
    // Mode 1 keeps the lighter value and mode 2 the darker. Modes 0 and 5 leave the target as it
    // is: 90 in the first round, 40 in the second.
    for (const Case c : {Case{1, 90}, Case{2, 40}, Case{0, 90}, Case{5, 90}}) {
        cDIBSection source, target;
        ASSERT_TRUE(source.Create(2, 2));
        ASSERT_TRUE(target.Create(2, 2));
        source.Fill_with_RGB(0x282828);
        target.Fill_with_RGB(0x5A5A5A);
        LBlend(source.DIBSectionBitsPtr(), target.DIBSectionBitsPtr(), 2, 2, c.mode);
        EXPECT_EQ(target.pixel(1, 1), uint32_t(c.expected) * 0x010101u) << c.mode;
        // The second round swaps the two values. Without it mode 1 could not be told from doing
        // nothing, since 90 is already the target's own value in the first round.
        target.Fill_with_RGB(0x282828);
        source.Fill_with_RGB(0x5A5A5A);
        LBlend(source.DIBSectionBitsPtr(), target.DIBSectionBitsPtr(), 2, 2, c.mode);
        EXPECT_EQ(target.pixel(0, 0), (c.mode == 1 ? 0x5Au : 0x28u) * 0x010101u) << c.mode;
    }
}
