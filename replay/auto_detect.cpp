/*
 * Searches the fields of a recording for pixels on the goal line that meet the trigger levels, and
 * can attach a time to the lane where they occur. Auto_Detect shows one field after another and
 * has Test_Auto_Lanes follow the line through one band of rows per lane. A band's hit flag
 * outlasts the field, so a scan leaves that lane out until the bands are set up again.
 * Calculate_Goal_HSL follows the same line over a single field to gather its colour statistics; it
 * sets up Obj_Line itself, whereas the scan uses the line as it stands.
 */
#include "replay/auto_detect.h"

#include "common/conversions.h"
#include "lanes/lane_model.h"

#include <algorithm>

void AutoDetection::Initialize_Obj_Line()
{
    const std::optional<GoalLine> line = ops.recordingGoalLine ? ops.recordingGoalLine() : std::nullopt;
    // A missing callback and a recording without a goal line end alike, in the default GoalLine.
    const GoalLine g = line.value_or(GoalLine{});
    Obj_Line.Start_Point(g.x1, g.y1);
    Obj_Line.End_Point(g.x2, g.y2);
    Obj_Line.Line_Length();
}

void AutoDetection::Setup_Lanes_Auto_Detect()
{
    const Lane_collection &lanes = m_model.lanes;
    m_Auto_Lane_Count = lanes.Count();
    m_Auto_Lanes.assign(size_t(m_Auto_Lane_Count), Auto_Lane{});
    // Each band runs from the marker above to the lane's own, and the first starts at the top
    // delimiter. With the delimiter at 40 and markers at 100, 150 and 200, the bands are 40 to
    // 100, 100 to 150 and 150 to 200; a shared row is tested for both lanes. Markers count from 1,
    // bands from 0.
    for (int i = m_Auto_Lane_Count; i >= 2; --i) {
        m_Auto_Lanes[size_t(i - 1)].y_end = lanes.Item(i).Y();
        m_Auto_Lanes[size_t(i - 1)].y_start = lanes.Item(i - 1).Y();
    }
    if (m_Auto_Lane_Count >= 1) {
        m_Auto_Lanes[0].y_end = lanes.Item(1).Y();
        m_Auto_Lanes[0].y_start = m_model.topDelimiter.y;
    }
}

void AutoDetection::Forget_Lanes()
{
    // A count of 0 makes the next Test_Auto_Lanes build the bands afresh from the current markers.
    m_Auto_Lane_Count = 0;
    m_Auto_Lanes.clear();
}

void AutoDetection::Test_Auto_Lanes(bool All_Lanes)
{
    if (m_Auto_Lane_Count == 0)
        Setup_Lanes_Auto_Detect();
    m_Auto_Hit = false;
    // Levels once per test: the labels cannot change while it runs.
    const TriggerLevels levels = ops.levels ? ops.levels() : TriggerLevels{};
    // A band left out of this test keeps the counts of the field that hit it, and showCounts goes
    // on showing them.
    for (Auto_Lane &band : m_Auto_Lanes)
        if (All_Lanes || !band.hit)
            band.left_hits = band.right_hits = band.trigger_hits = 0;
    // Read in place, once per test: the picture cannot change while it runs.
    const videofile::ShownPicture picture = shownPicture();
    bool lastTriggered = false;
    bool anyPixel = false;
    for (int i = 1; i <= m_Auto_Lane_Count; ++i) {
        Auto_Lane &band = m_Auto_Lanes[size_t(i - 1)];
        if (band.hit && !All_Lanes)
            continue;
        if (Obj_Line.hasRows()) {
            for (int32_t y = band.y_start; y <= band.y_end; ++y) {
                const int32_t x = Obj_Line.X_Coord_by_Y(y);
                lastTriggered = triggers(picture.pixel(x, y), levels);
                anyPixel = true;
                if (!lastTriggered)
                    continue;
                ++band.trigger_hits;
                // The neighbours are read only where the line's own pixel triggers, and their
                // counts do not decide a hit. Each assignment overwrites lastTriggered, so
                // showTrigger gets the result of the last pixel read.
                if ((lastTriggered = triggers(picture.pixel(x - 1, y), levels)))
                    ++band.left_hits;
                if ((lastTriggered = triggers(picture.pixel(x + 1, y), levels)))
                    ++band.right_hits;
            }
        }
        if (ops.showCounts)
            ops.showCounts(m_Auto_Lanes);
        // The three rows may lie anywhere in the band; they need not be adjacent.
        if (band.trigger_hits >= 3) {
            band.hit = true;
            if (!All_Lanes && ops.beepAndWait)
                ops.beepAndWait();
            m_Auto_Hit = true;
            // The band index is a marker position, while the attach needs the lane number that
            // marker carries. The marker may also be gone since the bands were built.
            const Cls_lane *marker = m_model.lanes.find(i);
            if (marker && ops.setTimesOnHit && ops.setTimesOnHit() && !m_Auto_Testing && ops.attachTime)
                ops.attachTime(marker->Lane_number());
        }
    }
    if (anyPixel && ops.showTrigger)
        ops.showTrigger(lastTriggered);
}

void AutoDetection::Auto_Detect(bool Continue)
{
    // The run lets events through: a second start from the settings window would nest.
    if (m_running)
        return;
    m_running = true;
    int32_t first = 1;
    // After a halt at field 250 this resumes at 251 with the hit flags kept; a fresh start takes
    // field 1 and new bands.
    if (Continue)
        first = scanPosition + 1;
    else
        Setup_Lanes_Auto_Detect();
    g_Halt_On_Hit = ops.haltOnHit && ops.haltOnHit();
    const int32_t last = ops.numFields ? ops.numFields() : 0;
    for (int32_t position = first; position <= last; ++position) {
        scanPosition = position;
        if (ops.showField)
            ops.showField(position);
        if (ops.letEventsThrough)
            ops.letEventsThrough();
        // Asked after events were let through, since the operator's stop can only arrive there.
        if (ops.stopRequested && ops.stopRequested())
            break;
        Test_Auto_Lanes(false);
        if (g_Halt_On_Hit && m_Auto_Hit)
            break;
    }
    m_running = false;
}

void AutoDetection::Calculate_Goal_HSL()
{
    if (ops.redrawField)
        ops.redrawField();
    Initialize_Obj_Line();
    GoalHslStats stats;
    const videofile::ShownPicture picture = shownPicture();
    // Written into the model, so bands set up later start at row 10 as well.
    if (m_model.topDelimiter.y == 0)
        m_model.topDelimiter.y = 10;
    const Lane_collection &lanes = m_model.lanes;
    if (!lanes.isEmpty() && Obj_Line.hasRows())
        for (int32_t y = m_model.topDelimiter.y; y <= lanes.Item(lanes.Count()).Y(); ++y)
            stats.addRow(RGB_To_HSL(picture.pixel(Obj_Line.X_Coord_by_Y(y), y)));
    stats.finish();
    goalStats = stats;
    if (ops.showStats)
        ops.showStats(stats);
}

void GoalHslStats::addRow(const HslTriple &hsl)
{
    // Until finish() the Avg members hold plain sums.
    m_Goal_Avg_H += hsl.H;
    m_Goal_Avg_S += hsl.S;
    m_Goal_Avg_L += hsl.L;
    m_Goal_Max_H = std::max(m_Goal_Max_H, hsl.H);
    m_Goal_Max_S = std::max(m_Goal_Max_S, hsl.S);
    m_Goal_Max_L = std::max(m_Goal_Max_L, hsl.L);
    m_Goal_Min_H = std::min(m_Goal_Min_H, hsl.H);
    m_Goal_Min_S = std::min(m_Goal_Min_S, hsl.S);
    m_Goal_Min_L = std::min(m_Goal_Min_L, hsl.L);
    ++rows;
}

void GoalHslStats::finish()
{
    if (rows == 0)
        return;
    // Divides the sums in place, so it must run once, after the last row: a sum of 5 over 2 rows
    // is 2.5 and becomes 2.
    for (int32_t *sum : {&m_Goal_Avg_H, &m_Goal_Avg_S, &m_Goal_Avg_L})
        *sum = roundHalfEven(double(*sum) / double(rows));
}

AutoDetection &autoDetection()
{
    // One shared instance, so the scan position and bands are still there when a later call
    // continues the run.
    static AutoDetection detection(laneModel());
    return detection;
}
