/*
 * Checks how judging turns a shown picture field into stored results, ranked places and refusals.
 * A test calls show(n) to choose the field, whose elapsed time is (n - 1) * 40 - 200, and
 * Attach_Time then gives that time to a lane. Answers to dialogs are queued before the call that
 * asks, so their order has to follow the order of the questions. Effects are read in memory
 * through lastRows and the place lookups, and in the recording through reopened().
 */
#include "common/error_handler.h"
#include "header/cls_xml_header.h"
#include "judging_fixture.h"

#include "replay/place_helpers.h"

#include <functional>

using namespace judging;
using namespace judging_test;

// The second argument of Attach_Time is 0 for the time of the shown field, or a result code; the
// third is the plus flag, which adds 10 to the time. This heat mixes a tie, a plus time and two
// codes to cover the sorting between them.
TEST_F(JudgingFixture, AttachedResultsAreStoredAndSortedIntoPlaces)
{
    show(20);
    EXPECT_EQ(elapsedCaption, QStringLiteral(" 00:00,56")); // 19 * 40 - 200
    EXPECT_EQ(judging->Attach_Time(3, 0, false), AttachOutcome::Attached);
    // Lanes 3 and 1 share frame 20 and so the time 560. The later click puts lane 1 second despite
    // its lower number; tied lanes still get separate places.
    clock.advance(300);
    EXPECT_EQ(judging->Attach_Time(1, 0, false), AttachOutcome::Attached); // same field, later click
    show(25);
    EXPECT_EQ(judging->Attach_Time(5, 0, true), AttachOutcome::Attached);
    EXPECT_EQ(judging->Attach_Time(2, kDisqualified, false), AttachOutcome::Attached);
    EXPECT_EQ(judging->Attach_Time(4, kDidNotStart, false), AttachOutcome::Attached);
    EXPECT_TRUE(dialogs.questions().empty());

    const ResultRows &rows = judging->lastRows();
    ASSERT_EQ(rows.rows.size(), 5u);
    // Place, lane, time, difference. Lane 5 has 24 * 40 - 200 + 10 = 770, which is 210 behind 560,
    // hence +0,21. Codes sort behind real times, DSQ before DNS, and show no difference.
    const char *expected[][4] = {{"1", "3", " 00:00,56", "+0,00"},
                                 {"2", "1", " 00:00,56", "+0,00"},
                                 {"3", "5", " 00:00,77", "+0,21"},
                                 {"4", "2", "DSQ", ""},
                                 {"5", "4", "DNS", ""}};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(rows.rows[i], (ResultRow{expected[i][0], expected[i][1], expected[i][2], expected[i][3]})) << i;
    EXPECT_EQ(rows.heatId, QStringLiteral("7"));
    EXPECT_EQ(Lane_To_Place(5), 3);
    EXPECT_EQ(Go_to_Goal_field(3), 25);
    // A disqualified lane has a row numbered 4 but no place: the lookup gives 0, so row numbers
    // and places must not be mixed up.
    EXPECT_EQ(Lane_To_Place(2), 0);

    // What the recording holds once opened again.
    auto stored = reopened();
    EXPECT_EQ(stored->Heat_time(1, 3), elapsedOfFrame(20));
    EXPECT_EQ(stored->Heat_time(1, 5), elapsedOfFrame(25) + 10);
    EXPECT_EQ(stored->Heat_time(1, 2), kDisqualified);
    // A code keeps no goal field, although frame 25 was on show when it was attached.
    EXPECT_EQ(stored->Heat_Goalfield(1, 2), 0);
    EXPECT_EQ(stored->Heat_time(1, 4), kDidNotStart);
    EXPECT_EQ(stored->Heat_Goalfield(1, 3), 20);
    EXPECT_LT(stored->Heat_Clicktime(1, 3), stored->Heat_Clicktime(1, 1));
    // kNoResult is not 0: as an argument 0 attaches a time while kNoResult clears the lane. A
    // stored 0, as the refusal tests expect, therefore means that nothing was written for the
    // lane.
    EXPECT_EQ(stored->Heat_time(1, 6), kNoResult); // lanes without result are written as such
}

TEST_F(JudgingFixture, FirstRealTimeBecomesTheDeltaReference)
{
    show(10);
    // Lane 2 gets 160 + 10 = 170, while the reference stays at the plain 160 of frame 10.
    judging->Attach_Time(2, 0, true); // plus does not move the reference
    EXPECT_EQ(judging->elapsed().deltaReference(), elapsedOfFrame(10));
    show(15);
    // Frame 15 lies at 14 * 40 - 200 = 360, which is 200 after the reference.
    EXPECT_EQ(deltaCaption, QStringLiteral(" 00:00,20"));
    judging->Attach_Time(3, 0, false); // a second real time leaves it
    EXPECT_EQ(judging->elapsed().deltaReference(), elapsedOfFrame(10));
    dialogs.addAnswer(QStringLiteral("OK"));
    // Lane 3 loses its time to the code, leaving lane 2 as the one real time. The reference then
    // becomes 360 from the field on show, not the time lane 2 holds.
    judging->Attach_Time(3, kDidNotFinish, false); // one real time again: set to the shown field
    EXPECT_EQ(judging->elapsed().deltaReference(), elapsedOfFrame(15));
}

TEST_F(JudgingFixture, OverrideIsAskedOverTimesAndCodes)
{
    show(12);
    judging->Attach_Time(4, 0, false);
    const QByteArray before = strivela::test::readAll(path);
    dialogs.addAnswer(QStringLiteral("Cancel"));
    show(14);
    EXPECT_EQ(judging->Attach_Time(4, 0, false), AttachOutcome::Cancelled);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].text, QStringLiteral("Override existing result?"));
    // Comparing the whole file catches a write to any part of it, not just to lane 4.
    EXPECT_EQ(strivela::test::readAll(path), before);
    EXPECT_EQ(lane_all_heats_array(1, 4).time, elapsedOfFrame(12));

    dialogs.addAnswer(QStringLiteral("OK"));
    EXPECT_EQ(judging->Attach_Time(4, kDisqualified, false), AttachOutcome::Attached);
    dialogs.addAnswer(QStringLiteral("OK"));
    EXPECT_EQ(judging->Attach_Time(4, kNoResult, false), AttachOutcome::Attached); // "Clear this lane"
    EXPECT_EQ(dialogs.questions().size(), 3u);
    // A cleared lane drops out of the rows altogether, unlike a lane with a code, which keeps its
    // row.
    EXPECT_TRUE(judging->lastRows().rows.empty());
    // No question over a lane without result.
    EXPECT_EQ(judging->Attach_Time(4, 0, false), AttachOutcome::Attached);
    EXPECT_EQ(dialogs.questions().size(), 3u);
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty());
}

TEST_F(JudgingFixture, NegativeTimeRanksFirst)
{
    show(10);
    judging->Attach_Time(1, 0, false);
    show(2); // before start plus delay
    judging->Attach_Time(2, 0, false);
    // This table counts places from 1, whereas lastRows().rows starts at 0; both lines below look
    // at the winner. Frame 2 gives 1 * 40 - 200 = -160, and the minus sign takes the position of
    // the leading blank.
    EXPECT_EQ(lane_active_heat_array[1].lane, 2);
    EXPECT_EQ(lane_active_heat_array[1].time, -160);
    EXPECT_EQ(judging->lastRows().rows[0].time, QStringLiteral("-00:00,16"));
}

TEST_F(JudgingFixture, NoRecordingOpenIsRefusedAndWritesNothing)
{
    const QString gone = dir.file(QStringLiteral("gone.kx3"));
    cls_VideoFile_handler closed;
    closed.setFile_name(gone);
    Judging j(closed, lanes);
    // One OK for each of the four refused calls below.
    for (int i = 0; i < 4; ++i)
        dialogs.addAnswer(QStringLiteral("OK"));
    EXPECT_EQ(j.Attach_Time(1, 0, false), AttachOutcome::NoRecording);
    EXPECT_FALSE(j.Set_Top_Delimiter(100));
    j.item_set_lanenums();
    j.item_heat_start();
    ASSERT_EQ(dialogs.questions().size(), 4u);
    for (const auto &q : dialogs.questions())
        EXPECT_EQ(q.text, kNoFileOpen);
    EXPECT_FALSE(QFile::exists(gone));
}

TEST_F(JudgingFixture, ReadOnlyRecordingIsRefused)
{
    file->setRead_only(true);
    dialogs.addAnswer(QStringLiteral("OK"));
    show(5);
    EXPECT_EQ(judging->Attach_Time(1, 0, false), AttachOutcome::ReadOnly);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].text, QStringLiteral("File is read-only!"));
    EXPECT_EQ(reopened()->Heat_time(1, 1), 0);
    // Read-only is told first, also on a picture that failed to read.
    videofile::g_Read_Failure = true;
    dialogs.addAnswer(QStringLiteral("OK"));
    EXPECT_EQ(judging->Attach_Time(1, 0, false), AttachOutcome::ReadOnly);
    // The flag is global and would leak into later tests. It is reset before the ASSERT, which
    // leaves the test at once when it fails.
    videofile::g_Read_Failure = false;
    ASSERT_EQ(dialogs.questions().size(), 2u);
    EXPECT_EQ(dialogs.questions()[1].text, QStringLiteral("File is read-only!"));
}

TEST_F(JudgingFixture, SixteenthLaneOfAHeatNumberedFromOne)
{
    show(9);
    EXPECT_EQ(judging->Attach_Time(16, 0, false), AttachOutcome::Attached);
    show(11);
    EXPECT_EQ(judging->Attach_Time(15, 0, false), AttachOutcome::Attached);
    EXPECT_EQ(Lane_To_Place(16), 1);
    EXPECT_EQ(judging->lastRows().rows[0].lane, QStringLiteral("16"));
    // Repeats the lookup on reloaded data, so the order 16 (time 120) before 15 (time 200) cannot
    // come from what was left in memory.
    open(); // loaded again from the recording
    EXPECT_EQ(Lane_To_Place(16), 1);
    EXPECT_EQ(Lane_To_Place(15), 2);
    // The table has slots 0 to 15, so lane 16 is stored in slot 0.
    EXPECT_EQ(reopened()->Heat_time(1, 0), elapsedOfFrame(9));
}

// Slot 0 belongs to lane 16 here. If key 0 were let through as a slot number, it would overwrite
// that lane's result.
TEST_F(JudgingFixture, KeyZeroDoesNotReachLaneSixteenOfAHeatNumberedFromOne)
{
    show(9);
    dialogs.addAnswer(QStringLiteral("OK"));
    EXPECT_EQ(judging->Attach_Time(0, 0, false), AttachOutcome::NoSuchLane);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].text, kNoLaneZero);
    EXPECT_EQ(reopened()->Heat_time(1, 0), 0);
    EXPECT_EQ(Lane_To_Place(16), 0);
}

TEST_F(JudgingFixture, FieldWhoseTimeCouldNotBeCalculatedIsRefused)
{
    struct Case {
        const char *what;
        std::function<void(cls_VideoFile_handler &)> damage;
        QString delay;
    } cases[] = {
        {"video delay that is no number", [](cls_VideoFile_handler &) {}, QStringLiteral("2O0")},
        {"damaged frame rate", [](cls_VideoFile_handler &f) { f.header().RGB_fps(QStringLiteral("x25")); },
         QStringLiteral("200")},
    };
    int reports = 0;
    error_handler::setReportSink([&](const QString &, int, const QString &) { ++reports; });
    for (const Case &c : cases) {
        open();
        show(5); // a good field first: its time must not be taken for the next one
        // Both changes come after the good field and before show(25), so just the second
        // calculation fails. The delay "2O0" contains a letter O, not a zero.
        judging->elapsed().videoDelayText = [&] { return c.delay; };
        c.damage(*file);
        show(25);
        dialogs.addAnswer(QStringLiteral("OK"));
        const size_t asked = dialogs.questions().size();
        EXPECT_EQ(judging->Attach_Time(3, 0, false), AttachOutcome::NoFieldTime) << c.what;
        ASSERT_EQ(dialogs.questions().size(), asked + 1) << c.what;
        EXPECT_EQ(dialogs.questions().back().text, kNoFieldTime) << c.what;
        EXPECT_EQ(reopened()->Heat_time(1, 3), 0) << c.what;
    }
    // The sink refers to the local counter, so it must be gone before the test returns.
    error_handler::setReportSink({});
    EXPECT_GE(reports, 2); // each failed calculation was reported
}

TEST_F(JudgingFixture, LaneOutsideTheTableIsReportedAndStoresNothing)
{
    int reports = 0;
    error_handler::setDevelopmentStop([&](const QString &) { ++reports; });
    show(5);
    EXPECT_EQ(judging->Attach_Time(17, 0, false), AttachOutcome::Failed);
    error_handler::setDevelopmentStop({});
    // 17 is the first number beyond the table. Going through all 16 slots also shows that it did
    // not wrap round to lane 1.
    for (int lane = 0; lane < 16; ++lane)
        EXPECT_EQ(reopened()->Heat_time(1, int16_t(lane)), 0);
}

// The half is dropped, 212.5 giving 212, and the message, the stored text and the number read back
// have to agree on that.
TEST_F(JudgingFixture, TopDelimiterIsStoredAsAWholeNumber)
{
    dialogs.addAnswer(QStringLiteral("OK"));
    EXPECT_TRUE(judging->Set_Top_Delimiter(212.5));
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].text, QStringLiteral("Top delimiter set at Y= 212"));
    auto stored = reopened();
    EXPECT_EQ(stored->Hdr_spare1(), QStringLiteral("212"));
    EXPECT_EQ(stored->RGB_Topdelim_Y(), 212);
}

TEST_F(JudgingFixture, SetLanenumsAcceptsZeroToSixteen)
{
    // Out of range or unreadable answers end with 16 lanes. The valid "16" comes after "0", so it
    // passes only if it is really stored and not left from an earlier case.
    const std::pair<const char *, int> answers[] = {{"17", 16}, {"-1", 16}, {"abc", 16}, {"4", 4}, {"0", 0},
                                                    {"16", 16}};
    for (auto [answer, expected] : answers) {
        dialogs.addAnswer(QStringLiteral("input:") + QString::fromLatin1(answer));
        // An expected 16 alone does not tell a refusal from the valid answer "16"; only a refusal
        // needs an extra OK for its message.
        const bool refused = expected == 16 && QByteArray(answer) != "16";
        if (refused)
            dialogs.addAnswer(QStringLiteral("OK"));
        judging->item_set_lanenums();
        EXPECT_EQ(reopened()->Lane_count(), expected) << answer;
    }
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty());
}

TEST_F(JudgingFixture, HeaderEditsOfTheMenus)
{
    dialogs.addAnswer(QStringLiteral("input:B2"));
    judging->item_set_heat_id();
    dialogs.addAnswer(QStringLiteral("input:Nationals"));
    judging->item_set_event_name();
    judging->itemLocalheatstart();
    judging->item_heat_start();
    // Reopened once after all the edits, so each must have reached the recording and survived the
    // ones after it.
    auto stored = reopened();
    EXPECT_EQ(stored->Heat_ID(1), QStringLiteral("B2"));
    EXPECT_EQ(stored->Event_name(), QStringLiteral("Nationals"));
    EXPECT_EQ(stored->Start_local_Mill_Time(1), 38793000);
    EXPECT_EQ(stored->Start_PC_Mill_time(1), 0);
    EXPECT_EQ(dialogs.questions()[0].text, QStringLiteral("Give Heat ID!"));
    EXPECT_EQ(dialogs.questions()[1].text, QStringLiteral("Event name?"));
}

// Clearing writes plain 0 into time, click time and goal field of all 16 slots, not the kNoResult
// that Attach_Time leaves in lanes without a result.
TEST_F(JudgingFixture, ClearAllResultsEmptiesTheStoredHeat)
{
    show(7);
    judging->Attach_Time(1, 0, false);
    judging->Attach_Time(2, kDidNotFinish, false);
    lanes.Add(10, 10, 1);
    judging->Clear_All_Results();
    auto stored = reopened();
    for (int lane = 0; lane < 16; ++lane) {
        EXPECT_EQ(stored->Heat_time(1, int16_t(lane)), 0);
        EXPECT_EQ(stored->Heat_Clicktime(1, int16_t(lane)), 0);
        EXPECT_EQ(stored->Heat_Goalfield(1, int16_t(lane)), 0);
    }
    EXPECT_TRUE(judging->lastRows().rows.empty());
    EXPECT_EQ(lanes.Item(1).time(), 0);
}
