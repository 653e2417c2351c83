// Colour conversion, trigger test, trigger-level texts and the goal line's geometry.
#include "replay/class_line.h"
#include "replay/hsl_colour.h"

#include <gtest/gtest.h>

namespace {
constexpr uint32_t rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }
} // namespace

TEST(RgbToHsl, KnownColours)
{
    struct Case {
        uint32_t colour;
        HslTriple hsl;
    };
    const Case cases[] = {
        {rgb(255, 0, 0), {0, 100, 100}},
        {rgb(0, 255, 0), {120, 100, 100}},
        {rgb(0, 0, 255), {240, 100, 100}},
        {rgb(255, 255, 0), {60, 100, 100}},  // red and green both maximal: the red rule
        {rgb(128, 128, 128), {0, 0, 50}},    // grey: no hue, no saturation
        {rgb(0, 0, 0), {0, 0, 0}},
        {rgb(255, 0, 128), {330, 100, 100}}, // blue above green: + 360
        {rgb(100, 200, 50), {100, 75, 78}},
        {0xFFFFFFFFu, {0, 0, 100}},          // outside the field reads white
    };
    for (const Case &c : cases) {
        const HslTriple got = RGB_To_HSL(c.colour);
        EXPECT_EQ(got, c.hsl) << std::hex << c.colour << std::dec << " gave " << got.H << "," << got.S << ","
                              << got.L;
    }
}

TEST(TriggerTest, LevelsAreStrictAndLumMaxTakesNoPart)
{
    const TriggerLevels levels = levelsOf(TriggerLevelTexts{}); // 40, 88, lum 50, 123, sat 40
    struct Case {
        HslTriple hsl;
        bool h, s, l, tot;
    };
    const Case cases[] = {
        {{60, 80, 80}, true, true, true, true},
        {{40, 80, 80}, false, true, true, false}, // hue equal to the minimum
        {{88, 80, 80}, false, true, true, false}, // hue equal to the maximum
        {{60, 40, 80}, true, false, true, false}, // saturation equal to its minimum
        {{60, 80, 50}, true, true, false, false}, // lightness equal to its minimum
        {{60, 41, 51}, true, true, true, true},
    };
    for (const Case &c : cases) {
        const TriggerFlags f = Trigger_Test(c.hsl, levels);
        EXPECT_EQ(f.trig_H, c.h) << c.hsl.H;
        EXPECT_EQ(f.trig_S, c.s) << c.hsl.S;
        EXPECT_EQ(f.trig_L, c.l) << c.hsl.L;
        EXPECT_EQ(f.trig_Tot, c.tot);
    }
    // A level that is no number (a damaged settings text) never passes.
    TriggerLevelTexts damaged;
    damaged.hueMin = QStringLiteral("abc");
    EXPECT_FALSE(Trigger_Test({60, 80, 80}, levelsOf(damaged)).trig_Tot);
    EXPECT_FALSE(Trigger_Test({60, 80, 80}, levelsOf(damaged)).trig_H);
}

TEST(TriggerLevelTexts, StoredOrderAndPartialTexts)
{
    const TriggerLevelTexts defaults;
    EXPECT_EQ(Trigger_Levels_Text(defaults), QStringLiteral("40,88,50,123,40"));
    EXPECT_EQ(Parse_Trigger_Levels(QStringLiteral("N/A"), defaults), defaults);
    const TriggerLevelTexts two = Parse_Trigger_Levels(QStringLiteral("10,20"), defaults);
    EXPECT_EQ(two.hueMin, QStringLiteral("10"));
    EXPECT_EQ(two.hueMax, QStringLiteral("20"));
    EXPECT_EQ(two.lumMin, QStringLiteral("50"));
    EXPECT_EQ(two.satMin, QStringLiteral("40"));
    const TriggerLevelTexts all = Parse_Trigger_Levels(QStringLiteral("1,2,3,4,5"), defaults);
    EXPECT_EQ(Trigger_Levels_Text(all), QStringLiteral("1,2,3,4,5"));
    const TriggerLevels levels = levelsOf(all);
    EXPECT_EQ(*levels.hueMin, 1);
    EXPECT_EQ(*levels.hueMax, 2);
    EXPECT_EQ(*levels.lumMin, 3);
    EXPECT_EQ(*levels.lumMax, 4);
    EXPECT_EQ(*levels.satMin, 5);
}

TEST(ClassLine, PointsAlongAndRowCrossings)
{
    Class_line line;
    line.Start_Point(200, 100); // slanted, starting below the top of the picture
    line.End_Point(260, 900);
    EXPECT_EQ(line.Line_Length(), 802); // sqrt(60^2 + 800^2) = 802.2
    EXPECT_EQ(line.X_Coord_by_Y(100), 200);
    EXPECT_EQ(line.X_Coord_by_Y(900), 260);
    EXPECT_EQ(line.X_Coord_by_Y(500), 230);
    EXPECT_EQ(line.X_Coord_by_Y(99), 199); // rounding down, also below the start
    EXPECT_EQ(line.X_coord(0), 200);
    EXPECT_EQ(line.Y_coord(401), 500); // half way along
    EXPECT_EQ(line.X_coord(401), 230);
    EXPECT_TRUE(line.hasRows());

    Class_line flat; // both ends in one row: crosses no row, has no length problem
    flat.Start_Point(10, 50);
    flat.End_Point(300, 50);
    flat.Line_Length();
    EXPECT_FALSE(flat.hasRows());
    EXPECT_EQ(flat.X_Coord_by_Y(60), 10);
    Class_line point;
    point.Start_Point(5, 5);
    point.End_Point(5, 5);
    EXPECT_EQ(point.Line_Length(), 0);
    EXPECT_EQ(point.X_coord(1), 5);
    EXPECT_EQ(point.Y_coord(1), 5);
}
