#pragma once
// The live preview's overlay (lanes, goal line, top delimiter) drawn again only when what it
// shows or its size changes, and laid over each painted frame from a layer that copies only
// the pixels it draws.
#include "lanes/lane_drawing.h"
#include "lanes/lane_model.h"
#include "lanes/overlay_layer.h"

#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

class PreviewOverlay {
public:
    // A blank overlay of that size; the next update draws it.
    void reset(QSize size);
    // Draws the overlay of the model when it, the options, the top delimiter's box or the size
    // changed since it was last drawn; true when it drew.
    bool update(const LaneModel &model, const LaneDrawOptions &options, bool topDelimiterShown, QSize size);
    // Lays the overlay over the top-left `shown` area of the picture, stretched without smoothing.
    void layOver(QImage &picture, QSize shown);

    // The overlay as drawn: the key colour where it is transparent.
    const QImage &image() const { return m_overlay; }

private:
    // Everything the drawing reads.
    struct Inputs {
        QSize size;
        PreviewOptions options;
        int16_t lanesInUse = 0;
        std::vector<std::array<int32_t, 4>> lanes; // number, x, y, time of each marker
        GoalLine settingsGoalLine, recordingGoalLine;
        TopDelimiter topDelimiter;
        bool topDelimiterShown = false;
        bool marathonMode = false, lanesShown = false, goalLineShown = false, goalLineInverted = false;
        int laneLineLength = 0, displayMode = 0;
        bool operator==(const Inputs &) const = default;
    };
    static Inputs inputsOf(const LaneModel &model, const LaneDrawOptions &options, bool topDelimiterShown, QSize size);

    QImage m_overlay;
    QImage m_transparent; // the same with the key colour made transparent, for the layer
    OverlayLayer m_layer;
    Inputs m_drawnFrom;
    bool m_drawn = false;
};
