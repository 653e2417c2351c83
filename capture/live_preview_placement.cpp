/*
 * Turns mouse points on the scaled preview into new places for lane markers and goal-line ends in
 * picture pixels, and works out the resets and the preview scale. A press tests for hits through
 * the lane model and remembers the press point and where the grabbed item stood. Each move starts
 * again from those remembered values, so rounding errors do not add up. A release clears the grab,
 * so calls must come as press, moves, release.
 */
#include "capture/live_preview_placement.h"

#include "common/conversions.h"

namespace {

// The edges themselves are refused: for a width of 1920, x may run from 1 to 1919.
bool strictlyInside(int32_t x, int32_t y, const PlacementContext& context)
{
    return x > 0 && x < context.pictureWidth && y > 0 && y < context.pictureHeight;
}

} // namespace

QPointF LivePreviewPlacement::toPicture(QPointF previewPoint, float scale)
{
    // A scale of zero or less counts as 1, which avoids a division by zero. At scale 0.5, preview
    // point 300 becomes picture point 600.
    const float s = scale > 0 ? scale : 1.0f;
    return {float(previewPoint.x()) / s, float(previewPoint.y()) / s};
}

LivePreviewPlacement::Down LivePreviewPlacement::mouseDown(Qt::MouseButton button, QPointF previewPoint,
                                                           const PlacementContext& context)
{
    const QPointF p = toPicture(previewPoint, context.scale);
    m_downExact = p;
    m_downX = roundHalfEven(float(p.x()));
    m_downY = roundHalfEven(float(p.y()));

    // Tested before the markers, so F1 with the box checked never grabs a lane under the mouse.
    if (context.f1Down && context.topDelimiterBox)
        return Down::TopDelimiter;

    if (!context.marathonMode) {
        m_model.Check_within_lanes(float(p.x()), float(p.y()));
        if (button == Qt::LeftButton && m_model.currentLane >= 0) {
            if (context.lanesLocked)
                return Down::LaneLocked;
            // currentLaneIndex is the marker's 1-based place in the collection, while currentLane
            // is a lane number that may be 0, hence -1 for no lane.
            const Cls_lane& marker = m_model.lanes.Item(m_model.currentLaneIndex);
            m_dragStartX = float(marker.X());
            m_dragStartY = float(marker.Y());
            m_draggedLane = marker.Lane_number();
            return Down::LaneGrabbed;
        }
    }

    m_goalLineAtDown = m_model.settingsGoalLine;
    if (context.showGoalline)
        m_model.Check_Within_Selection_Boxes(float(p.x()), float(p.y()));
    return Down::Plain;
}

bool LivePreviewPlacement::mouseMove(Qt::MouseButtons held, QPointF previewPoint, const PlacementContext& context)
{
    if (held == Qt::NoButton)
        return false;
    const QPointF p = toPicture(previewPoint, context.scale);
    // Travel is the press point minus the current point, so subtracting it moves the item with the
    // mouse: pressed at 100 and now at 130 gives -30, and a marker from 50 goes to 80.
    const float travelX = float(m_downX) - float(p.x());
    const float travelY = float(m_downY) - float(p.y());

    if (m_draggedLane >= 0 && m_model.currentLane >= 0) {
        const int32_t x = roundHalfEven(m_dragStartX - travelX);
        const int32_t y = roundHalfEven(m_dragStartY - travelY);
        // A refused position leaves the marker at its last accepted place.
        if (strictlyInside(x, y, context) && context.lanesShown) {
            if (Cls_lane* marker = m_model.lanes.find(m_model.currentLaneIndex)) {
                marker->Lane_pos_X(x);
                marker->Lane_pos_Y(y);
            }
        }
        return true;
    }

    if (m_model.selectedHandle == 0 && m_model.currentLane < 0)
        return false;
    if (context.displayMode != LaneModel::Display_Mode_Camera || !context.showGoalline)
        return false;

    GoalLine& line = m_model.settingsGoalLine;
    if (m_model.selectedHandle == 1 || m_model.selectedHandle == 2) {
        const bool first = m_model.selectedHandle == 1;
        const float startX = float(first ? m_goalLineAtDown.x1 : m_goalLineAtDown.x2);
        const float startY = float(first ? m_goalLineAtDown.y1 : m_goalLineAtDown.y2);
        const int32_t x = roundHalfEven(startX - travelX);
        const int32_t y = roundHalfEven(startY - travelY);
        if (strictlyInside(x, y, context)) {
            (first ? line.x1 : line.x2) = x;
            (first ? line.y1 : line.y2) = y;
        }
    }
    return true;
}

void LivePreviewPlacement::mouseUp()
{
    m_draggedLane = -1;
    m_model.currentLaneIndex = 0;
    m_model.Reset_Hits();
}

void Reset_Lane_Positions(LaneModel& model)
{
    for (int k = 1; k <= model.lanes.Count(); ++k) {
        model.lanes.Item(k).Lane_pos_X(20 * k + 10);
        model.lanes.Item(k).Lane_pos_Y(20 * k + 10);
    }
}

void Reset_Goal_Line(LaneModel& model, int pictureWidth, int pictureHeight)
{
    GoalLine& line = model.settingsGoalLine;
    // For 1920 x 1080 the line stands at x = 960 and runs from y = 108 to y = 972.
    line.x1 = line.x2 = roundHalfEven(pictureWidth / 2.0);
    line.y1 = roundHalfEven(0.1 * pictureHeight);
    line.y2 = roundHalfEven(0.9 * pictureHeight);
}

void Renumber_Lanes(LaneModel& model, bool laneZero)
{
    model.lanes.Renumber(laneZero ? 0 : 1);
}

// The picture is only ever shrunk, never enlarged: height 1080 in a room of 540 gives 0.5, and a
// room of 1080 or more gives 1.
float Preview_Scale(int innerHeight, int pictureHeight)
{
    if (pictureHeight <= 0 || pictureHeight <= innerHeight)
        return 1.0f;
    return float(innerHeight) / float(pictureHeight);
}
