// Mouse placement on the live preview as plain logic: grabbing, dragging, the edges,
// locks and modes, the top delimiter point and the resets.
#include "lanes/lane_collection.h"
#include "capture/live_preview_placement.h"

#include <gtest/gtest.h>

namespace {

// Feeds mouse presses, moves and releases straight into the placement logic, without a window, and
// reads the result from the lane model. The model is shared by reference: the placement object
// changes it and the tests look at marker positions, the goal line and the selected handle there.
// The context carries what a real window would know, such as picture size, scale, locks and mode,
// and is passed anew with each press and move. Most tests use drag() for a whole gesture, while
// those that need the state in between call the steps themselves.
class Placement : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sixteen lanes all start at (0, 0), so they lie on top of each other until the reset
        // below spreads them.
        for (int i = 0; i < 16; ++i)
            m_model.lanes.Add(0, 0, int16_t(i + 1));
        Reset_Lane_Positions(m_model); // marker k at (20k + 10, 20k + 10)
        m_model.settingsGoalLine = {220, 50, 220, 450};
        m_context.pictureWidth = 440;
        m_context.pictureHeight = 500;
    }
    // Press, move through the points, release; returns what the press did.
    LivePreviewPlacement::Down drag(Qt::MouseButton button, QPointF from, std::initializer_list<QPointF> path)
    {
        const auto down = m_placement.mouseDown(button, from, m_context);
        // mouseMove stands left of the "||" so that it runs for each point; the other way round,
        // moves after the first change would be skipped. The flag is never cleared here, so it
        // adds up over several drags in one test.
        for (QPointF p : path)
            m_changed = m_placement.mouseMove(button, p, m_context) || m_changed;
        m_placement.mouseUp();
        return down;
    }
    QPoint marker(int k) const { return {m_model.lanes.Item(k).X(), m_model.lanes.Item(k).Y()}; }

    LaneModel m_model;
    LivePreviewPlacement m_placement{m_model};
    PlacementContext m_context;
    bool m_changed = false;
};

TEST_F(Placement, MarkerMovesByTheMouseTravelAtAnyScale)
{
    // The press is 2 pixels off the centre of marker 2 at (50, 50). The travel of (100, 50) is
    // added to the marker, giving (150, 100); a marker that jumped to the mouse would end at (152,
    // 98).
    EXPECT_EQ(drag(Qt::LeftButton, {52, 48}, {{152, 98}}), LivePreviewPlacement::Down::LaneGrabbed);
    EXPECT_EQ(marker(2), QPoint(150, 100));
    EXPECT_TRUE(m_changed);

    m_context.scale = 0.5f; // preview point (35, 35) is picture point (70, 70): marker 3
    // Travel is divided by the scale too: (25, 10) on the preview is (50, 20) in the picture, so
    // marker 3 goes from (70, 70) to (120, 90).
    drag(Qt::LeftButton, {35, 35}, {{60, 45}});
    EXPECT_EQ(marker(3), QPoint(120, 90));
    // Releasing the button clears both the dragged lane and the model's current lane to -1.
    EXPECT_EQ(m_placement.draggedLane(), -1);
    EXPECT_EQ(m_model.currentLane, -1);
}

TEST_F(Placement, MoveOnOrBeyondThePictureEdgeIsIgnoredAndLaterMovesApply)
{
    // Presses here hit the marker's exact centre, so mouse and marker coordinates are the same and
    // the limits can be read directly. A move to x = 0 already counts as the edge.
    drag(Qt::LeftButton, {30, 30}, {{0, 30}});
    EXPECT_EQ(marker(1), QPoint(30, 30));
    // With a width of 440, both -40 and 440 are ignored, yet the drag stays alive and the next
    // point inside applies in full, measured from the press.
    drag(Qt::LeftButton, {30, 30}, {{-40, 30}, {440, 30}, {100, 60}});
    EXPECT_EQ(marker(1), QPoint(100, 60));
    // The lower limit is just as exact: 500 equals the picture height and is ignored, while 499 is
    // the last row a marker can reach.
    drag(Qt::LeftButton, {100, 60}, {{100, 500}, {100, 499}});
    EXPECT_EQ(marker(1), QPoint(100, 499));
}

TEST_F(Placement, HiddenMarkersFlagKeepsTheMarkerButMarksTheChange)
{
    m_context.lanesShown = false;
    drag(Qt::LeftButton, {30, 30}, {{90, 90}});
    EXPECT_EQ(marker(1), QPoint(30, 30));
    EXPECT_TRUE(m_changed);
}

TEST_F(Placement, LockedLanesGrabNothingAndSelectNoHandle)
{
    m_context.lanesLocked = true;
    // With a marker and a goal line end under the same point, the lock must stop both, not pass
    // the press on from the marker to the handle.
    m_model.settingsGoalLine = {30, 30, 220, 450}; // a handle under marker 1 as well
    EXPECT_EQ(m_placement.mouseDown(Qt::LeftButton, {30, 30}, m_context), LivePreviewPlacement::Down::LaneLocked);
    EXPECT_EQ(m_model.selectedHandle, 0);
    // A move after the refused press checks that no drag was started behind the returned value.
    m_placement.mouseMove(Qt::LeftButton, {90, 90}, m_context);
    m_placement.mouseUp();
    EXPECT_EQ(marker(1), QPoint(30, 30));
    EXPECT_EQ(m_model.settingsGoalLine, (GoalLine{30, 30, 220, 450}));
    EXPECT_EQ(m_model.selectedHandle, 0);
}

TEST_F(Placement, GoalLineEndsMoveOnlyInCameraModeWithTheLineShown)
{
    struct Case {
        const char* name;
        bool marathon;
        bool showGoalline;
        int displayMode;
        Qt::MouseButton button;
        QPointF from;
        GoalLine expected;
        bool markerUnder = false; // marker 1 lies under the pressed end
    };
    const Case cases[] = {
        {"end 1", false, true, 1, Qt::LeftButton, {224, 54}, {260, 30, 220, 450}},
        {"end 2", false, true, 1, Qt::LeftButton, {218, 452}, {220, 50, 260, 430}},
        {"marathon", true, true, 1, Qt::LeftButton, {224, 54}, {260, 30, 220, 450}, true},
        {"right button on a marker selects the end under it", false, true, 1, Qt::RightButton, {224, 54},
         {260, 30, 220, 450}, true},
        {"line hidden", false, false, 1, Qt::LeftButton, {224, 54}, {220, 50, 220, 450}},
        {"replay display mode", false, true, 10, Qt::LeftButton, {224, 54}, {220, 50, 220, 450}},
    };
    // Line and marker are set again in each round, because a case that succeeds leaves the goal
    // line moved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_model.settingsGoalLine = {220, 50, 220, 450};
        const QPoint markerAt = c.markerUnder ? QPoint(224, 54) : QPoint(30, 30);
        m_model.lanes.Item(1).Lane_pos_X(markerAt.x());
        m_model.lanes.Item(1).Lane_pos_Y(markerAt.y());
        m_context.marathonMode = c.marathon;
        m_context.showGoalline = c.showGoalline;
        m_context.displayMode = c.displayMode;
        // The travel is (40, -20) for each case. End 1 goes from (220, 50) to (260, 30) although
        // the press was at (224, 54), and end 2 from (220, 450) to (260, 430), so the offset of
        // the press is kept.
        const auto down = drag(c.button, c.from, {c.from + QPointF(40, -20)});
        EXPECT_EQ(m_model.settingsGoalLine, c.expected);
        // In marathon mode and with the right button the press does not grab a marker, even one
        // lying exactly under it, so the goal line end below gets the drag.
        if (c.button == Qt::RightButton || c.marathon) {
            EXPECT_EQ(down, LivePreviewPlacement::Down::Plain);
        }
        EXPECT_EQ(marker(1), markerAt); // the marker never moved
    }
}

TEST_F(Placement, TopDelimiterOnlyWithF1AndTheBoxChecked)
{
    m_context.scale = 0.5f;
    m_context.f1Down = true;
    m_context.topDelimiterBox = true;
    EXPECT_EQ(m_placement.mouseDown(Qt::LeftButton, {100, 50}, m_context), LivePreviewPlacement::Down::TopDelimiter);
    // The remembered point is in picture coordinates: (100, 50) divided by the scale of 0.5.
    EXPECT_EQ(m_placement.lastDownPoint(), QPointF(200, 100));

    m_context.topDelimiterBox = false; // a plain mouse-down: marker 1 at (30,30) is grabbed
    EXPECT_EQ(m_placement.mouseDown(Qt::LeftButton, {15, 15}, m_context), LivePreviewPlacement::Down::LaneGrabbed);
}

TEST_F(Placement, ResetsPutMarkersOnTheDiagonalAndTheGoalLineInPictureCoordinates)
{
    // Marker 16 is moved off the diagonal first, so the reset has something to put right.
    m_model.lanes.Item(16).Lane_pos_X(5);
    Reset_Lane_Positions(m_model);
    EXPECT_EQ(marker(1), QPoint(30, 30));
    EXPECT_EQ(marker(16), QPoint(330, 330));
    const QString text = Lanes_Text(m_model.lanes);
    // Sixteen lanes with eight digits each make 128 characters. The last eight are marker 16's x
    // and y, 330 and 330, padded to four digits.
    EXPECT_EQ(text.size(), 128);
    EXPECT_TRUE(text.endsWith(QStringLiteral("03300330")));

    // The line stands at half the width and runs from one tenth to nine tenths of the height: 440
    // by 1080 gives x = 220, y from 108 to 972.
    Reset_Goal_Line(m_model, 440, 1080);
    EXPECT_EQ(m_model.settingsGoalLine, (GoalLine{220, 108, 220, 972}));
    Reset_Goal_Line(m_model, 1920, 1085); // 108.5 and 976.5: halves go to the even number
    EXPECT_EQ(m_model.settingsGoalLine, (GoalLine{960, 108, 960, 976}));
}

TEST(PreviewScale, APictureTallerThanTheRoomIsShrunkToIt)
{
    // The first argument is the room and the second the picture height. Their quotient is capped
    // at 1, so 977 over 500 does not enlarge the picture.
    EXPECT_EQ(Preview_Scale(977, 977), 1.0f);
    EXPECT_EQ(Preview_Scale(977, 500), 1.0f);
    EXPECT_FLOAT_EQ(Preview_Scale(977, 978), 977.0f / 978.0f);
    EXPECT_FLOAT_EQ(Preview_Scale(540, 1080), 0.5f);
}

} // namespace
