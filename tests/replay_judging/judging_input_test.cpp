/*
 * Checks the decisions behind the judge's keys and clicks as plain functions, without a window or
 * a recording. A key code becomes a number and then, with the modifiers, an action; a click with
 * its key and marker state becomes a set of actions.
 */
#include "replay/judging_input.h"

#include <gtest/gtest.h>

using namespace judging;

TEST(JudgingInput, KeysToNumbers)
{
    // Three ranges count as numbers: 48 to 57 give 0 to 9, 96 to 105 give 0 to 9 again, and 121 to
    // 123 give 10 to 12.
    const std::pair<int, int> keys[] = {{48, 0}, {57, 9}, {96, 0}, {99, 3}, {105, 9}, {121, 10}, {122, 11}, {123, 12}};
    for (auto [vk, n] : keys) {
        ASSERT_TRUE(numberOfKey(vk).has_value()) << vk;
        EXPECT_EQ(*numberOfKey(vk), n) << vk;
    }
    // Includes the codes directly outside each range, such as 47 and 58, where an off-by-one would
    // show.
    for (int vk : {187, 189, 47, 58, 95, 106, 120, 124, 70, 112})
        EXPECT_FALSE(numberOfKey(vk).has_value()) << vk;
}

TEST(JudgingInput, ModifiersOfANumberKey)
{
    // Code 51 is the number 3. The first flag is Alt, the second Ctrl, and the number means a lane
    // except with Ctrl alone, where it means a place.
    EXPECT_EQ(interpretSliderKey(51, false, false), (KeyDecision{KeyAction::Attach, 3}));
    EXPECT_EQ(interpretSliderKey(51, true, false), (KeyDecision{KeyAction::ShowLaneFinish, 3}));
    EXPECT_EQ(interpretSliderKey(51, false, true), (KeyDecision{KeyAction::ShowPlaceFinish, 3}));
    EXPECT_EQ(interpretSliderKey(51, true, true), (KeyDecision{KeyAction::ShowLaneFinish, 3})); // Alt wins
    EXPECT_EQ(interpretSliderKey(187, false, false), KeyDecision{});
}

TEST(JudgingInput, ClicksOnThePicture)
{
    struct Case {
        const char *name;
        ClickState state;
        ClickDecision decision;
    };
    const auto L = Qt::LeftButton, R = Qt::RightButton;
    // The state reads button, F1, F, locked, on a marker; the decision reads set delimiter, drag,
    // attach, jump, open menu. F1 beats everything else, and F has an effect only once the lanes
    // are locked.
    const Case cases[] = {
        {"F1 sets the delimiter and nothing else", {L, true, true, true, true}, {true, false, false, false, false}},
        {"unlocked: left on a marker drags", {L, false, true, false, true}, {false, true, false, false, false}},
        {"unlocked: F attaches nothing", {R, false, true, false, true}, {}},
        {"locked: F + left attaches and jumps", {L, false, true, true, true}, {false, false, true, true, false}},
        {"locked: F + right attaches and opens the menu", {R, false, true, true, true},
         {false, false, true, false, true}},
        {"locked: plain left jumps", {L, false, false, true, true}, {false, false, false, true, false}},
        {"locked: right off every marker does nothing", {R, false, false, true, false}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(interpretPictureClick(c.state), c.decision) << c.name;
}
