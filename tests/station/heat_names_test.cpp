/*
 * Checks the pure helpers behind a heat recording: building its file name, storing a started heat
 * as one line of text and reading it back, deriving a panel's state from its fields, and writing
 * its size text. The tests need no running station. Most of them walk a table of cases, so a new
 * rule is usually one more row. One test changes the process-wide default locale and must put it
 * back, because size texts elsewhere depend on it.
 */
#include "station/active_heats.h"
#include "station/heat_file_name.h"
#include "station/heat_panel_state.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace station;

TEST(HeatFileName, BuildsNameAndReplacesOnlyInTheFileName)
{
    // Month, day and the later 13:05:09 case have single digits, so the expected names also show
    // the zero padding: January 8th gives 2020_01_08.
    const QDateTime when(QDate(2020, 1, 8), QTime(10, 11, 12));
    struct Case {
        const char *folder, *event, *id, *expected;
    } cases[] = {
        {"/cap", "REGATTA", "5", "/cap/REGATTAHeat5 2020_01_08 10_11_12.kx3"},
        // A folder with "-" stays findable.
        {"/data/race-2020", "EV", "12", "/data/race-2020/EVHeat12 2020_01_08 10_11_12.kx3"},
        // "," and "-" of the Heat ID become "_"; a separator in it cannot move the recording elsewhere.
        {"/cap", "", "A,1-2", "/cap/HeatA_1_2 2020_01_08 10_11_12.kx3"},
        {"/cap", "X", "../up", "/cap/XHeat.._up 2020_01_08 10_11_12.kx3"},
        {"/cap", "A/B\\C", "1", "/cap/A_B_CHeat1 2020_01_08 10_11_12.kx3"},
        // An event name beginning with dots gives no hidden recording, and none outside the folder.
        {"/cap", "../../x", "1", "/cap/___.._xHeat1 2020_01_08 10_11_12.kx3"},
        {"/cap", ".hidden", "2", "/cap/_hiddenHeat2 2020_01_08 10_11_12.kx3"},
        {"/cap", "..", "3", "/cap/__Heat3 2020_01_08 10_11_12.kx3"},
        // Dots inside the name stay.
        {"/cap", "A.B.", "4", "/cap/A.B.Heat4 2020_01_08 10_11_12.kx3"},
        // A folder that ends in a separator gets no second one.
        {"/cap/", "EV", "3", "/cap/EVHeat3 2020_01_08 10_11_12.kx3"},
    };
    // The Heat ID printed on failure is not unique in the table ("1" and "3" occur twice), so look
    // at the expected path to find the row.
    for (const Case &c : cases)
        EXPECT_EQ(Heat_File_Name(c.folder, c.event, c.id, when), QString::fromUtf8(c.expected)) << c.id;
    // The afternoon on the 24-hour clock.
    EXPECT_EQ(Heat_File_Name(QStringLiteral("/cap"), QStringLiteral("EV"), QStringLiteral("3"),
                             QDateTime(QDate(2021, 12, 31), QTime(13, 5, 9))),
              QStringLiteral("/cap/EVHeat3 2021_12_31 13_05_09.kx3"));
}

TEST(ActiveHeats, StartedValueRoundTripsAndOddValuesAreNotStarted)
{
    // 36672000 is the number of milliseconds from midnight to 10:11:12. The size comes last in the
    // value, after the Heat ID, and this order is what lets an ID contain commas.
    const QString v = active_heats::startedValue(QStringLiteral("/cap/EVHeat5 x.kx3"), 36672000, QStringLiteral("5"), 61440);
    EXPECT_EQ(v, QStringLiteral("/cap/EVHeat5 x.kx3,started,36672000,5,61440"));
    // The first ",started," ends the path, the number after it is the start time, and the last
    // comma begins the size. What lies between is the Heat ID: in
    // ",started,100,A,B,started,9,2000" that leaves "A,B,started,9". A time that is not a number,
    // an empty size or a missing field makes the whole value not started.
    struct Case {
        QString value;
        bool started;
        QString path, heatId;
        int32_t ms, size;
    } cases[] = {
        {v, true, QStringLiteral("/cap/EVHeat5 x.kx3"), QStringLiteral("5"), 36672000, 61440},
        // A Heat ID holding "," (even ",started,") keeps its fields apart.
        {QStringLiteral("/c/a.kx3,started,100,A,B,started,9,2000"), true, QStringLiteral("/c/a.kx3"),
         QStringLiteral("A,B,started,9"), 100, 2000},
        // A folder holding "," is part of the path.
        {QStringLiteral("/c,d/a.kx3,started,100,7,2000"), true, QStringLiteral("/c,d/a.kx3"), QStringLiteral("7"), 100, 2000},
        {QStringLiteral("/started/EVHeat1 x.kx3 finished"), false, {}, {}, 0, 0},
        {active_heats::abortedValue(QStringLiteral("/c/a.kx3")), false, {}, {}, 0, 0},
        {QStringLiteral("N/A"), false, {}, {}, 0, 0},
        {QStringLiteral("/c/a.kx3,started,abc,5,100"), false, {}, {}, 0, 0},
        {QStringLiteral("/c/a.kx3,started,100,5,"), false, {}, {}, 0, 0},
        {QStringLiteral("/c/a.kx3,started,100"), false, {}, {}, 0, 0},
    };
    for (const Case &c : cases) {
        const auto parsed = active_heats::parseStarted(c.value);
        // This has to be an ASSERT: the lines below dereference the optional, which would be
        // undefined if a started row had failed to parse.
        ASSERT_EQ(parsed.has_value(), c.started) << c.value.toStdString();
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->path, c.path);
        EXPECT_EQ(parsed->heatId, c.heatId);
        EXPECT_EQ(parsed->startLocalMs, c.ms);
        EXPECT_EQ(parsed->bufferSize, c.size);
    }
}

TEST(HeatPanelState, StatesCaptionsAndFileSizeText)
{
    // The same panel is filled step by step, so each state is tested on top of the fields of the
    // one before. A start time therefore has to outweigh fileInitiated, which is still true.
    HeatPanel h;
    EXPECT_EQ(heatState(h), HeatState::Empty);
    h.fileInitiated = true;
    h.fileLabel = QStringLiteral("/a.kx3");
    EXPECT_EQ(heatState(h), HeatState::Initiated);
    h.m_Start_Local_Mill = 5;
    // A local start time without a PC start time means Reloaded. As soon as both are set the state
    // is Started.
    EXPECT_EQ(heatState(h), HeatState::Reloaded);
    h.m_Start_PC_Mill = 7;
    EXPECT_EQ(heatState(h), HeatState::Started);
    // A fresh panel drops both start times and fileInitiated, so that the " finished" ending of
    // the label alone decides the next state.
    h = HeatPanel{};
    h.fileLabel = QStringLiteral("/a.kx3 finished");
    EXPECT_EQ(heatState(h), HeatState::Finished);
    EXPECT_EQ(h.recordingPath(), QStringLiteral("/a.kx3"));
    EXPECT_EQ(panelCaption(2), QStringLiteral("Heat C"));

    // Without a file label the text is "0 MB", whatever segment count and byte count are passed.
    EXPECT_EQ(fileSizeText({}, 3, 5000000), QStringLiteral("0 MB"));
    // 1572864 / 1048576 is 1.5. The expected text takes its decimal sign from the current default
    // locale, so this check holds on a machine of any region.
    EXPECT_EQ(fileSizeText(QStringLiteral("/a"), 1, 1572864), QStringLiteral("1/") + QLocale().toString(1.5, 'f', 1) + QStringLiteral("MB"));
    EXPECT_EQ(fileSizeText(QStringLiteral("/a"), 2, 2 * 1048576), QStringLiteral("2/2MB"));
    // 0.05 MB rounds to the even tenth (0.0 -> "0").
    EXPECT_EQ(fileSizeText(QStringLiteral("/a"), 0, 52429 - 1), QStringLiteral("0/0MB"));
}

TEST(FileSizeText, FollowsTheRegionsDecimalSignWithoutThousandsSeparator)
{
    struct Case {
        QLocale::Language language;
        QLocale::Country country;
        int64_t bytes;
        QString text;
    };
    // The two large sizes are there for the grouping: 1024 would become "1,024" in the United
    // States and 2345.5 would become "2.345,5" in Germany if the locale's thousands separator were
    // left on.
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, 1572864, QStringLiteral("4/1.5MB")},
        {QLocale::German, QLocale::Germany, 1572864, QStringLiteral("4/1,5MB")},
        {QLocale::English, QLocale::UnitedStates, int64_t(1024) * 1048576, QStringLiteral("4/1024MB")},
        {QLocale::German, QLocale::Germany, int64_t(2345) * 1048576 + 524288, QStringLiteral("4/2345,5MB")},
    };
    // A default-constructed QLocale is a copy of the current default, which makes it the value to
    // restore at the end.
    const QLocale saved;
    for (const Case &c : cases) {
        // fileSizeText takes no locale argument, so the default is the way to give it a region.
        QLocale::setDefault(QLocale(c.language, c.country));
        EXPECT_EQ(fileSizeText(QStringLiteral("/a"), 4, c.bytes), c.text);
    }
    QLocale::setDefault(saved);
}
