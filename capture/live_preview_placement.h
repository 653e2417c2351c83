#pragma once
// Placing lane markers, goal-line ends and the top delimiter on the live preview with the
// mouse, and the two resets. Plain logic over the lane model: the window turns its mouse
// events into these calls. Positions are picture pixels; the preview shows the picture
// multiplied by its scale.
#include "lanes/lane_model.h"

#include <QPointF>
#include <Qt>
#include <cstdint>

// What a mouse event on the preview needs to know besides the model.
struct PlacementContext {
    float scale = 1.0f;          // preview pixels per picture pixel (1 or less)
    int pictureWidth = 0;        // W
    int pictureHeight = 0;       // H
    bool marathonMode = false;   // no marker can be grabbed
    bool lanesLocked = false;    // the open recording's lanes are locked
    bool f1Down = false;         // F1 held at the mouse-down
    bool topDelimiterBox = false; // "Top delimiter" checked
    bool lanesShown = true;      // the lane-markers-shown flag: a dragged marker moves only then
    bool showGoalline = true;    // the show-goal-line option
    int displayMode = LaneModel::Display_Mode_Camera;
};

class LivePreviewPlacement {
public:
    enum class Down {
        Plain,        // nothing grabbed (a goal-line handle may be selected)
        TopDelimiter, // F1 + mouse-down with the box checked: write topDelimiterPoint()
        LaneGrabbed,  // a marker will follow the mouse
        LaneLocked,   // a marker was hit but the lanes are locked: nothing happens
    };

    explicit LivePreviewPlacement(LaneModel& model) : m_model(model) {}

    // A preview point as a picture point.
    static QPointF toPicture(QPointF previewPoint, float scale);

    Down mouseDown(Qt::MouseButton button, QPointF previewPoint, const PlacementContext& context);
    // The unrounded picture point of the last mouse-down.
    QPointF lastDownPoint() const { return m_downExact; }
    // With a button held: moves the grabbed item by the mouse's travel since the mouse-down
    // (a position on or outside the picture's edge is ignored). True when the move marks the
    // settings as changed.
    bool mouseMove(Qt::MouseButtons held, QPointF previewPoint, const PlacementContext& context);
    void mouseUp();

    int16_t draggedLane() const { return m_draggedLane; }
    QPoint downPoint() const { return {m_downX, m_downY}; }

private:
    LaneModel& m_model;
    int32_t m_downX = 0, m_downY = 0; // mouse-down point, rounded half to even
    QPointF m_downExact;
    int16_t m_draggedLane = -1;
    float m_dragStartX = 0, m_dragStartY = 0;
    GoalLine m_goalLineAtDown;
};

// Marker k (collection order) to (20k + 10, 20k + 10).
void Reset_Lane_Positions(LaneModel& model);
// The goal line down the middle of the picture from 10 % to 90 % of its height, in picture
// pixels whatever the display scale.
void Reset_Goal_Line(LaneModel& model, int pictureWidth, int pictureHeight);
// Lane numbers 0.. or 1.. in collection order.
void Renumber_Lanes(LaneModel& model, bool laneZero);
// Preview scale for a picture of height H shown in a room of the given inner height.
float Preview_Scale(int innerHeight, int pictureHeight);
