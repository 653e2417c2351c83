/*
 * Fills the lane model from a recording's header when the header may be damaged. Each value is
 * read with its own fallback, so one bad entry does not stop the rest from loading.
 */
#include "replay/recording_lanes.h"

#include "common/error_trap.h"
#include "common/kxv_error.h"
#include "header/cls_xml_header.h"
#include "lanes/lane_model.h"

#include <algorithm>

namespace {
constexpr int32_t kDefaultX = 20;
constexpr int32_t kDefaultY = 30;

} // namespace

void Load_Lanes_from_File(LaneModel &model, const Cls_XML_header &header)
{
    const int16_t count = Read_Or([&] { return header.Num_Lanes(); }, int16_t(0));
    const int16_t startLane = Read_Or([&] { return header.Start_lane(); }, int16_t(1));
    const int n = std::clamp<int>(count, 0, Lane_collection::Max_Markers);
    model.lanes.Clear();
    for (int i = 1; i <= n; ++i) {
        int32_t x = kDefaultX;
        int32_t y = kDefaultY;
        try {
            x = header.Lane_pos_X(int16_t(i));
            y = header.Lane_pos_Y(int16_t(i));
        } catch (const std::exception &) {
            // Both are set again because x may already hold the header's value when reading y
            // fails; a marker never mixes the two sources.
            x = kDefaultX;
            y = kDefaultY;
        }
        // The first marker gets the start lane itself: start lane 0 with three markers gives lanes
        // 0, 1 and 2.
        model.lanes.Add(x, y, int16_t(startLane + i - 1));
    }
}

void Load_Recording_Goalline(LaneModel &model, const Cls_XML_header &header)
{
    model.recordingGoalLine = GoalLine{};
    try {
        int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        header.Get_Goalline(x1, y1, x2, y2);
        if (x1 > 0 && y1 > 0)
            model.recordingGoalLine = GoalLine{x1, y1, x2, y2};
    } catch (const std::exception &) {
        model.recordingGoalLine = GoalLine{};
    }
}
