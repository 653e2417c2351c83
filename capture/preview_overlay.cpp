/*
 * Keeps the drawn overlay together with a snapshot of the inputs it was drawn from, so a frame
 * with unchanged inputs costs one comparison instead of a redraw. A redraw paints the keyed image,
 * derives the transparent image from it and then stores the snapshot. Laying over a frame uses
 * only the transparent image, so a changed model shows once update has run.
 */
#include "capture/preview_overlay.h"

void PreviewOverlay::reset(QSize size)
{
    m_overlay = New_Overlay(size);
    m_transparent = Transparent_Overlay(m_overlay);
    m_drawn = false;
}

PreviewOverlay::Inputs PreviewOverlay::inputsOf(const LaneModel &model, const LaneDrawOptions &options,
                                                bool topDelimiterShown, QSize size)
{
    // Whatever the drawing calls in update read has to be copied here; a value left out could
    // change without causing a redraw.
    Inputs in;
    in.size = size;
    in.options = model.options;
    in.lanesInUse = model.lanesInUse;
    for (int k = 1; k <= model.lanes.Count(); ++k) {
        const Cls_lane &lane = model.lanes.Item(k);
        in.lanes.push_back({lane.Lane_number(), lane.X(), lane.Y(), lane.time()});
    }
    in.settingsGoalLine = model.settingsGoalLine;
    in.recordingGoalLine = model.recordingGoalLine;
    in.topDelimiter = model.topDelimiter;
    in.topDelimiterShown = topDelimiterShown;
    in.marathonMode = options.marathonMode;
    in.lanesShown = options.lanesShown;
    in.goalLineShown = options.goalLineShown;
    in.goalLineInverted = options.goalLineInverted;
    in.laneLineLength = options.laneLineLength;
    in.displayMode = options.displayMode;
    return in;
}

bool PreviewOverlay::update(const LaneModel &model, const LaneDrawOptions &options, bool topDelimiterShown, QSize size)
{
    Inputs in = inputsOf(model, options, topDelimiterShown, size);
    // After reset the old snapshot may still match while the image is blank, so m_drawn has to be
    // checked too.
    if (m_drawn && in == m_drawnFrom && m_overlay.size() == size)
        return false;
    if (m_overlay.size() != size)
        m_overlay = New_Overlay(size);
    Clear_Graphics(m_overlay);
    if (model.options.showLanes)
        Draw_lanes(m_overlay, model, options, model.options.flipLanes);
    if (model.options.showGoalline)
        Draw_Goal_line(m_overlay, model, options);
    if (topDelimiterShown)
        Draw_Top_Delimiter(m_overlay, model.topDelimiter.y);
    // Comes after the last drawing step, because layOver sees only what this conversion captured.
    m_transparent = Transparent_Overlay(m_overlay);
    m_drawnFrom = std::move(in);
    m_drawn = true;
    return true;
}

void PreviewOverlay::layOver(QImage &picture, QSize shown)
{
    m_layer.compose(picture, shown, m_transparent);
}
