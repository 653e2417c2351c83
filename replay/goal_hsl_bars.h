#pragma once
// The colour bars along the goal line on the replay picture: per point of the line its hue,
// saturation and lightness as horizontal bars at the right edge, in the trigger colours, and
// the last statistics as vertical lines.
#include "replay/auto_detect.h"

#include <QImage>
#include <functional>

// scale: picture pixels per recording pixel (rows of the line are recording rows).
void Draw_Goal_HSL(QImage &picture, double scale, const Class_line &line,
                   const videofile::ShownPicture &shown, const TriggerLevels &levels,
                   const GoalHslStats &stats);
