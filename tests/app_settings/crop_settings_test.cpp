/*
 * Checks how crop texts and crop indexes are parsed, and when a crop is turned for capture.
 */
#include "app/crop_settings.h"

#include <gtest/gtest.h>

TEST(CropSettings, CropTextsAndTheirMeaning)
{
    EXPECT_EQ(crop_settings::parseCropText("440*1080"), (SizeWH{440, 1080}));
    EXPECT_EQ(crop_settings::parseCropText("32767*1"), (SizeWH{32767, 1}));
    // further parts are ignored
    EXPECT_EQ(crop_settings::parseCropText("440*1080*3"), (SizeWH{440, 1080}));
    EXPECT_EQ(crop_settings::parseCropText("500*1200*x*y"), (SizeWH{500, 1200}));
    // Both of the first two parts must be plain whole numbers from 1 to 32767, so 0 and 32768
    // fail, as does a space inside a number.
    for (const char *bad : {"", "440", "440*", "*1080", "440*x*3", "440 1080*3", "-4*5", "4,5*6", "32768*10", "0*10", "4 4*5"})
        EXPECT_FALSE(crop_settings::parseCropText(bad).has_value()) << bad;

    const auto upright = crop_settings::applyCrop({440, 1080});
    EXPECT_FALSE(upright.rotated);
    EXPECT_EQ(upright.captureCrop, (SizeWH{440, 1080}));
    // 600 by 1600 is captured turned, as 1600 by 600, while imageSize keeps the upright 600 by
    // 1600.
    const auto turned = crop_settings::applyCrop({600, 1600});
    EXPECT_TRUE(turned.rotated);
    EXPECT_EQ(turned.captureCrop, (SizeWH{1600, 600}));
    EXPECT_EQ(turned.imageSize, (SizeWH{600, 1600}));

    EXPECT_EQ(crop_settings::parseCropIndex("0"), 0);
    EXPECT_EQ(crop_settings::parseCropIndex(" 7 "), 7);
    for (const char *bad : {"8", "-1", "2.5", "x", ""})
        EXPECT_FALSE(crop_settings::parseCropIndex(bad).has_value()) << bad;
}
