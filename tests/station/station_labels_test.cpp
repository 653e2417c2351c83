// The station-wide labels, the hidden menus and the two sounds, without a window.
#include "platform/sound.h"
#include "station/station_labels.h"
#include "station/station_sounds.h"

#include <gtest/gtest.h>

using namespace station;

// Pins the colour limit from both sides: 27 is still blue and 28 is already red. Rates below 1 are
// not covered here.
TEST(RunningFpsLabel, ShowsPositiveRatesBlueUpTo27AndRedAbove)
{
    struct Case {
        int16_t fps;
        QString text;
        FpsColour colour;
    };
    const Case cases[] = {{1, QStringLiteral("1 f/s"), FpsColour::Blue},
                          {25, QStringLiteral("25 f/s"), FpsColour::Blue},
                          {27, QStringLiteral("27 f/s"), FpsColour::Blue},
                          {28, QStringLiteral("28 f/s"), FpsColour::Red},
                          {50, QStringLiteral("50 f/s"), FpsColour::Red}};
    for (const Case &c : cases) {
        // A new label for each case, so visibility, text and colour must come from this one call
        // and cannot be left over from the case before.
        RunningFpsLabel label;
        showRunningFps(label, c.fps);
        EXPECT_TRUE(label.visible) << c.fps;
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.colour, c.colour) << c.fps;
    }
}

TEST(RunningFpsLabel, ZeroLeavesTheLabelAsItWasAndStopEmptiesIt)
{
    RunningFpsLabel label;
    // A rate of 0 is ignored rather than shown as "0 f/s", so a label that was never set stays
    // hidden.
    showRunningFps(label, 0);
    EXPECT_FALSE(label.visible);
    EXPECT_EQ(label.text, QStringLiteral("50 f/s")); // the design text
    EXPECT_EQ(label.colour, FpsColour::Design);

    showRunningFps(label, 25);
    // After a real rate, 0 keeps the last one: 25 followed by 0 still reads "25 f/s" in blue.
    showRunningFps(label, 0);
    EXPECT_TRUE(label.visible);
    EXPECT_EQ(label.text, QStringLiteral("25 f/s"));
    EXPECT_EQ(label.colour, FpsColour::Blue);

    clearRunningFps(label);
    EXPECT_FALSE(label.visible);
    EXPECT_TRUE(label.text.isEmpty());
    showRunningFps(label, 30); // the next measured rate shows it again
    EXPECT_TRUE(label.visible);
    EXPECT_EQ(label.colour, FpsColour::Red);
}

TEST(PcTimeText, HoursAndMinutesWithLeadingZeros)
{
    // Seconds are cut off, not rounded: 9:05:59 gives "09:05".
    EXPECT_EQ(pcTimeText(QDateTime(QDate(2020, 1, 8), QTime(9, 5, 59))), QStringLiteral("09:05"));
    EXPECT_EQ(pcTimeText(QDateTime(QDate(2020, 1, 8), QTime(23, 59, 0))), QStringLiteral("23:59"));
    EXPECT_EQ(pcTimeText(QDateTime(QDate(2020, 1, 8), QTime(0, 0, 0))), QStringLiteral("00:00"));
}

TEST(HiddenMenus, BuiltProgramHidesBothAndAltOnFormSwitchesBoth)
{
    HiddenMenus m = HiddenMenus::atLoad(true);
    EXPECT_FALSE(m.debugVisible);
    EXPECT_FALSE(m.specialsVisible);
    // With false, opening the form menu changes neither flag; only true flips them.
    m.formMenuOpened(false);
    EXPECT_FALSE(m.debugVisible);
    EXPECT_FALSE(m.specialsVisible);
    m.formMenuOpened(true);
    EXPECT_TRUE(m.debugVisible);
    EXPECT_TRUE(m.specialsVisible);
    m.formMenuOpened(true); // twice: hidden again
    EXPECT_FALSE(m.debugVisible);
    EXPECT_FALSE(m.specialsVisible);
}

TEST(HiddenMenus, AltOnDebugSwitchesDebugAloneAndFormSwitchesEachItsOwnWay)
{
    HiddenMenus m = HiddenMenus::atLoad(true);
    m.formMenuOpened(true);
    // The same rule holds for the Debug menu: false leaves its flag alone, and true flips it
    // without touching Specials.
    m.debugMenuOpened(false);
    EXPECT_TRUE(m.debugVisible);
    m.debugMenuOpened(true);
    EXPECT_FALSE(m.debugVisible);
    EXPECT_TRUE(m.specialsVisible);
    m.formMenuOpened(true); // each one flips: Debug shown, Specials hidden
    EXPECT_TRUE(m.debugVisible);
    EXPECT_FALSE(m.specialsVisible);

    const HiddenMenus dev = HiddenMenus::atLoad(false);
    EXPECT_TRUE(dev.debugVisible);
}

TEST(StationSounds, RingAndFailAreWholePcmWavesOfTheirFormats)
{
    struct Case {
        QByteArray wav;
        int channels, rate;
        qsizetype bytes;
    };
    // The byte counts are for the whole wave, header included. Loading by name must give the same
    // sizes and formats as the two direct functions.
    const Case cases[] = {{ringSoundWave(), 2, 16000, 35732},
                          {failSoundWave(), 1, 48000, 66656},
                          {Load_Custom_Sound(QStringLiteral("RINGTONE")), 2, 16000, 35732},
                          {Load_Custom_Sound(QStringLiteral("FAIL")), 1, 48000, 66656}};
    for (const Case &c : cases) {
        ASSERT_EQ(c.wav.size(), c.bytes);
        const auto info = platform::wavInfo(c.wav);
        // Asserted, not expected, because the lines below dereference the optional.
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->channels, c.channels);
        EXPECT_EQ(info->sampleRate, c.rate);
        EXPECT_EQ(info->bitsPerSample, 16);
        // The sample data must end exactly at the last byte, so nothing is cut off and no further
        // chunk follows it.
        EXPECT_EQ(info->dataOffset + info->dataSize, c.bytes);
        // Audible: some sample well away from silence.
        const QByteArray data = c.wav.mid(info->dataOffset, info->dataSize);
        int loud = 0;
        // Joins two bytes, low one first, into a signed 16-bit sample: 0x88, 0x13 is 0x1388 =
        // 5000, which would just miss the limit below. Widening to int before abs keeps -32768 in
        // range.
        for (qsizetype i = 0; i + 1 < data.size(); i += 2)
            loud = std::max(loud, std::abs(int(int16_t(uint8_t(data[i]) | (uint8_t(data[i + 1]) << 8)))));
        EXPECT_GT(loud, 5000);
    }
}
