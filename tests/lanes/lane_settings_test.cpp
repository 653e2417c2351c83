// Loading and saving the lane and goal-line model through the settings file.
#include "lane_test_support.h"
#include "lanes/lane_model.h"

#include <QFile>
#include <algorithm>

namespace {

QVector<QPoint> positions(const LaneModel &model)
{
    // Lists the markers in collection order, so comparing two results also compares the order;
    // lane numbers are not part of it.
    QVector<QPoint> result;
    for (int k = 1; k <= model.lanes.Count(); ++k)
        result << QPoint(model.lanes.Item(k).X(), model.lanes.Item(k).Y());
    return result;
}

QVector<QPoint> filled(QVector<QPoint> front, QPoint rest)
{
    // Repeats the rest point until there are 16 entries, the size a loaded collection has.
    while (front.size() < 16)
        front << rest;
    return front;
}

using LaneSettings = LaneSettingsFixture;

TEST_F(LaneSettings, NoLanesKeyGivesDiagonalMarkersAndKeepsLaneCount)
{
    setCanoe(QStringLiteral("Lane_num"), QStringLiteral("9")); // not read without positions
    LaneModel model;
    model.settingsLaneCount = 7;
    model.Load_Lanes(m_ini);

    ASSERT_EQ(model.lanes.Count(), 16);
    // Each marker is 15 right of and 20 below the one before: the first at (0, 0), the sixteenth
    // at (225, 300). Load_Lanes numbers them from 0.
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(model.lanes.Item(k).X(), 15 * (k - 1));
        EXPECT_EQ(model.lanes.Item(k).Y(), 20 * (k - 1));
        EXPECT_EQ(model.lanes.Item(k).Lane_number(), k - 1);
    }
    EXPECT_EQ(model.settingsLaneCount, 7);
    EXPECT_TRUE(eventTexts().contains(QStringLiteral("Load_Lanes_from_ini: None")));
}

TEST_F(LaneSettings, LoadedSettingsNumberTheMarkersFromTheChosenFirstLane)
{
    struct Case {
        const char *laneZero; // nullptr: never chosen
        int first;
    } cases[] = {{nullptr, 1}, {"False", 1}, {"True", 0}};
    // All cases write to the same settings file and nothing is removed in between, so the case
    // without the key has to come first.
    for (const Case &c : cases) {
        if (c.laneZero)
            setCanoe(QStringLiteral("Lane_Zero"), QString::fromLatin1(c.laneZero));
        LaneModel model;
        model.Load_Lane_Settings(m_ini, false);
        ASSERT_EQ(model.lanes.Count(), 16);
        // Load_Lane_Settings numbers from 1 unless Lane_Zero is True, unlike Load_Lanes alone,
        // which starts at 0.
        for (int k = 1; k <= 16; ++k)
            EXPECT_EQ(model.lanes.Item(k).Lane_number(), c.first + k - 1) << (c.laneZero ? c.laneZero : "none");
    }
}

TEST_F(LaneSettings, LanesTextsAlwaysGiveSixteenMarkers)
{
    struct Case {
        const char *text;
        QVector<QPoint> expected;
        int badEvents;
    };
    // Stands in for a coordinate or a whole position that the text does not supply: x = 20, y =
    // 30.
    const QPoint missing(20, 30);
    // The text is read in groups of eight characters, four for X and four for Y, so "00100020" is
    // (10, 20). In "00300030004" the second group has just "004", which gives X = 4 and the
    // default Y = 30.
    const Case cases[] = {
        {"00300030", filled({{30, 30}}, missing), 0},
        {"001000200030004000500060", filled({{10, 20}, {30, 40}, {50, 60}}, missing), 0},
        {"0030003", filled({{30, 3}}, missing), 0},                 // cut inside Y: read as far as it goes
        {"00300030004", filled({{30, 30}, {4, 30}}, missing), 0},    // cut inside X: Y missing
        {"0030abcd00400040", filled({missing, {40, 40}}, missing), 1}, // bad group keeps its place
        {"xxxxxxxxyyyyyyyy00500050", filled({missing, missing, {50, 50}}, missing), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        setCanoe(QStringLiteral("Lanes"), QLatin1String(c.text));
        setCanoe(QStringLiteral("Lane_num"), QStringLiteral("6"));
        // Drops the events of earlier cases, so the count below belongs to this load alone.
        QFile::remove(event_log::path());
        LaneModel model;
        model.Load_Lanes(m_ini);
        EXPECT_EQ(positions(model), c.expected);
        // Numbering goes by place, so a bad group does not shift the lane numbers after it.
        EXPECT_EQ(model.lanes.Item(16).Lane_number(), 15);
        EXPECT_EQ(model.settingsLaneCount, 6); // read even after a bad group
        const QStringList events = eventTexts();
        const auto bad = std::count_if(events.begin(), events.end(),
                                       [](const QString &e) { return e.contains(QLatin1String("is not a position")); });
        EXPECT_EQ(bad, c.badEvents);
    }
}

TEST_F(LaneSettings, LaneCountDefaultsToFiveAndBadCountKeepsOld)
{
    setCanoe(QStringLiteral("Lanes"), QStringLiteral("00300030"));
    LaneModel model;
    model.Load_Lanes(m_ini);
    EXPECT_EQ(model.settingsLaneCount, 5);

    // No number at all, a number that is too large, and a number followed by a letter: none is
    // read in part, so "4x" does not become 4.
    for (const char *bad : {"abc", "99999", "4x"}) {
        SCOPED_TRACE(bad);
        setCanoe(QStringLiteral("Lane_num"), QLatin1String(bad));
        // Set again for every case, so that a value kept can be told from the default of 5.
        model.settingsLaneCount = 8;
        model.Load_Lanes(m_ini);
        EXPECT_EQ(model.settingsLaneCount, 8);
        EXPECT_EQ(model.lanes.Count(), 16);
    }
}

TEST_F(LaneSettings, GoalLineIsReplacedOnlyByAWholeValidText)
{
    const GoalLine old{640, 108, 640, 972};
    struct Case {
        const char *text; // nullptr: key missing
        GoalLine expected;
        bool logsBadValue;
    };
    // At least four whole numbers are needed; a fifth part is ignored. A missing key and "None"
    // count as no line saved and log no bad value, while a short text, a letter, an empty part or
    // a number too large for an int is reported and changes nothing.
    const Case cases[] = {
        {"050,008,050,090", {50, 8, 50, 90}, false},
        {"1,2,3,4,5", {1, 2, 3, 4}, false},
        {nullptr, old, false},
        {"None", old, false},
        {"050,008", old, true},
        {"050,008,abc,090", old, true}, // the first two parts must not leak in
        {"050,008,050,", old, true},
        {"1,2,3,99999999999", old, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        if (c.text)
            setCanoe(QStringLiteral("Goalline_spri"), QLatin1String(c.text));
        else
            Delete_INI_Key(QStringLiteral("Canoe"), QStringLiteral("Goalline_spri"), m_ini);
        QFile::remove(event_log::path());
        LaneModel model;
        model.settingsGoalLine = old;
        model.Load_Goalline(m_ini, false);
        EXPECT_EQ(model.settingsGoalLine, c.expected);
        const QStringList events = eventTexts();
        // Stops the test here when nothing was logged, because first() must not be called on an
        // empty list.
        ASSERT_FALSE(events.isEmpty());
        EXPECT_TRUE(events.first().startsWith(QLatin1String("Load_Goalline_from_ini: ")));
        // One event is logged for the text read and a second one only when it was refused.
        EXPECT_EQ(events.size(), c.logsBadValue ? 2 : 1);
        if (c.logsBadValue) {
            EXPECT_EQ(events.last(), QStringLiteral("Load_Goalline_from_ini: not a goal line, kept 640,108,640,972"));
        }
    }
}

TEST_F(LaneSettings, EachOperatingModeReadsItsOwnGoalLine)
{
    setCanoe(QStringLiteral("Goalline_spri"), QStringLiteral("050,008,050,090"));
    LaneModel model;
    model.settingsGoalLine = {1, 1, 2, 2};
    // The flag picks the key, Goalline_mara for true and Goalline_spri for false. With just the
    // second one saved, the old line stays and the other mode's line is not borrowed.
    model.Load_Goalline(m_ini, true);
    EXPECT_EQ(model.settingsGoalLine, (GoalLine{1, 1, 2, 2}));

    setCanoe(QStringLiteral("Goalline_mara"), QStringLiteral("100,200,300,400"));
    model.Load_Goalline(m_ini, true);
    EXPECT_EQ(model.settingsGoalLine, (GoalLine{100, 200, 300, 400}));
    model.Load_Goalline(m_ini, false);
    EXPECT_EQ(model.settingsGoalLine, (GoalLine{50, 8, 50, 90}));
}

TEST_F(LaneSettings, TopDelimiterTexts)
{
    const TopDelimiter old{5, 6};
    struct Case {
        const char *text;
        TopDelimiter expected;
    };
    // Halves round to the even neighbour: 412.5 gives 412 and 57.5 gives 58, but 413.5 gives 414
    // and 56.5 gives 56. "N/A" resets both values to 0, while a text with one unusable part leaves
    // both as they were.
    const Case cases[] = {
        {"N/A", {0, 0}},         {"412,57", {412, 57}}, {"412.5,57.5", {412, 58}},
        {"413.5,56.5", {414, 56}}, {"abc", old},        {"412", old},
        {"412,x", old},          {"40000,5", old},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        set(QStringLiteral("settings"), QStringLiteral("topdelim"), QLatin1String(c.text));
        LaneModel model;
        model.topDelimiter = old;
        model.Load_Top_Delimiter(m_ini);
        EXPECT_EQ(model.topDelimiter, c.expected);
    }
}

TEST_F(LaneSettings, OptionsReadOnlyExactTrue)
{
    LaneModel model;
    // The settings hold none of these keys yet, so this load shows the defaults. The fields stand
    // in the order ShowLanes, FlipLanes, ShowGoalline, Rotate, Lane_Zero.
    model.Load_options(m_ini);
    EXPECT_EQ(model.options, (PreviewOptions{true, false, true, true, false}));
    // The flag must be down again after loading, since Save_Options writes nothing while it is
    // set.
    EXPECT_FALSE(model.optionsLoading);
    EXPECT_TRUE(eventTexts().contains(QStringLiteral("Load_Options_from_ini TrueFalseTrueTrueFalse")));

    setCanoe(QStringLiteral("ShowLanes"), QStringLiteral("true"));
    setCanoe(QStringLiteral("FlipLanes"), QStringLiteral("True"));
    setCanoe(QStringLiteral("Lane_Zero"), QStringLiteral("true"));
    model.Load_options(m_ini);
    // Lower-case "true" counts as False: it turns ShowLanes off although its default is on.
    EXPECT_EQ(model.options, (PreviewOptions{false, true, true, true, false}));
    setCanoe(QStringLiteral("Lane_Zero"), QStringLiteral("True"));
    model.Load_options(m_ini);
    EXPECT_TRUE(model.options.laneZero);
}

TEST_F(LaneSettings, SavedModelLoadsBackUnchanged)
{
    LaneModel saved;
    for (int i = 0; i < 16; ++i)
        saved.lanes.Add(100 + 7 * i, 1000 + 61 * i, static_cast<int16_t>(i));
    saved.settingsLaneCount = 6;
    saved.settingsGoalLine = {50, 8, 1919, 1079};
    saved.options = {false, true, false, true, true};
    // Each part has its own save call. Save_Options leaves Lane_Zero out, so that needs
    // Save_Lane_Zero to reach the file.
    saved.Save_Lanes(m_ini);
    saved.Save_Lane_Num(m_ini);
    saved.Save_GoalLine(m_ini, false);
    saved.Save_Options(m_ini);
    saved.Save_Lane_Zero(m_ini);
    saved.Save_Top_Delimiter(m_ini, 412.5f, 57.25f);

    // 16 markers of 8 digits make 128. The first two, (100, 1000) and (107, 1061), are written as
    // 01001000 and 01071061.
    EXPECT_EQ(canoe(QStringLiteral("Lanes")).size(), 128);
    EXPECT_TRUE(canoe(QStringLiteral("Lanes")).startsWith(QLatin1String("0100100001071061")));
    // Goal-line numbers are padded to three digits, but longer ones such as 1919 are written in
    // full.
    EXPECT_EQ(canoe(QStringLiteral("Goalline_spri")), QStringLiteral("050,008,1919,1079"));
    EXPECT_EQ(canoe(QStringLiteral("Lane_num")), QStringLiteral("6"));
    EXPECT_EQ(Read_INI(QStringLiteral("settings"), QStringLiteral("topdelim"), m_ini), QStringLiteral("412.5,57.25"));
    // The file keeps the fractions while the model takes the rounded values, the same ones a later
    // load gets from that text.
    EXPECT_EQ(saved.topDelimiter, (TopDelimiter{412, 57}));
    const QStringList events = eventTexts();
    EXPECT_TRUE(events.contains(
        QStringLiteral("Save_Options : ShowLanes False FlipLanes True ShowGoalline False Rotate True")));
    EXPECT_TRUE(events.contains(QStringLiteral("Save_Goalline: 050,008,1919,1079")));
    EXPECT_TRUE(events.contains(QStringLiteral("Lane_Zero True")));

    LaneModel loaded;
    loaded.Load_Lane_Settings(m_ini, false);
    loaded.Load_options(m_ini);
    EXPECT_EQ(positions(loaded), positions(saved));
    EXPECT_EQ(loaded.settingsLaneCount, 6);
    EXPECT_EQ(loaded.settingsGoalLine, saved.settingsGoalLine);
    EXPECT_EQ(loaded.topDelimiter, saved.topDelimiter);
    EXPECT_EQ(loaded.options, saved.options);
}

TEST_F(LaneSettings, NothingSavedWhileEmptyOrLoadingOptions)
{
    LaneModel model;
    // Saving an empty collection writes no key, so positions saved earlier would not be wiped; the
    // key reads back as "N/A".
    model.Save_Lanes(m_ini);
    EXPECT_EQ(canoe(QStringLiteral("Lanes")), QStringLiteral("N/A"));
    model.optionsLoading = true;
    model.Save_Options(m_ini);
    EXPECT_EQ(canoe(QStringLiteral("ShowLanes")), QStringLiteral("N/A"));
}

TEST_F(LaneSettings, PositionsBeyondFourDigitsDoNotShiftLaterMarkers)
{
    LaneModel saved;
    // Values are limited to 0 to 9999: -5 is written as 0000 and 12345 as 9999. A fifth digit or a
    // minus sign would move the start of every later group of eight.
    saved.lanes.Add(-5, 12345, 0);
    saved.lanes.Add(40, 50, 1);
    saved.Save_Lanes(m_ini);
    EXPECT_EQ(canoe(QStringLiteral("Lanes")), QStringLiteral("0000999900400050"));
}

} // namespace
