/*
 * Moves lane markers, goal line, top delimiter and preview options between the INI file and one
 * LaneModel, and records which marker or goal-line handle a point hits. Load_Lane_Settings runs
 * the position loads in order, while Load_options is a separate call. A goal line, delimiter or
 * lane count that cannot be parsed is logged and the earlier value stays; an unreadable marker
 * gets a fixed position instead. The Save functions write the members as they stand, and
 * laneModel() hands out the shared instance.
 */
#include "lanes/lane_model.h"

#include "common/conversions.h"
#include "common/error_trap.h"
#include "common/event_log.h"
#include "common/ini_access.h"
#include "common/kxv_error.h"

#include <QStringList>

namespace {

const QString Canoe = QStringLiteral("Canoe");
const QString Settings = QStringLiteral("settings");

QString trueFalse(bool value)
{
    return boolText(value);
}

// Clears the flag on every way out, so a failed load never leaves it set.
class FlagGuard {
public:
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    // Clears the flag instead of restoring its earlier value, so two guards on one flag must not
    // be nested.
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
};

} // namespace

void LaneModel::Load_Lane_Settings(const QString &iniPath, bool marathonMode)
{
    Load_Lanes(iniPath);
    // The markers carry the numbers of the chosen first lane (Lane 1 unless Lane 0 is chosen),
    // whoever loads the settings: the live preview shows them as they are.
    const bool laneZero = textIsTrue(Read_INI(Canoe, QStringLiteral("Lane_Zero"), iniPath, QStringLiteral("false")));
    // This has to follow Load_Lanes, which rebuilds the markers with numbers counted from 0.
    lanes.Renumber(laneZero ? 0 : 1);
    Load_Goalline(iniPath, marathonMode);
    Load_Top_Delimiter(iniPath);
    // Text that could not be parsed does not prevent this, since those cases are logged and passed
    // over.
    settingsLoaded = true;
}

void LaneModel::Load_Lanes(const QString &iniPath)
{
    Run_Trapped("Load_Lanes of Module Module_Strivela", [&] {
        // Without this a second load would find the collection full, and Add would refuse the new
        // markers.
        lanes.Clear();
        const QString text = Read_INI(Canoe, QStringLiteral("Lanes"), iniPath, QStringLiteral("None"));
        Write_Event_Log(QStringLiteral("Load_Lanes_from_ini: ") + text);

        // With no saved positions, 16 markers are laid out as a staircase from (0, 0) to (225,
        // 300). The return also skips Lane_num, so settingsLaneCount stays as it was.
        if (text == QLatin1String("None")) {
            for (int i = 0; i < Lane_collection::Max_Markers; ++i)
                lanes.Add(15 * i, 20 * i, static_cast<int16_t>(i));
            return;
        }

        const LanesTextParse parsed = Parse_Lanes_Text(text);
        // The parser always returns 16 positions, so 16 markers exist afterwards even if the text
        // held fewer.
        for (int i = 0; i < parsed.positions.size(); ++i)
            lanes.Add(parsed.positions[i].x(), parsed.positions[i].y(), static_cast<int16_t>(i));
        for (int group : parsed.badGroups)
            Write_Event_Log(QStringLiteral("Load_Lanes_from_ini: group %1 is not a position, marker %1 set to 20,30")
                                .arg(group));

        const QString count = Read_INI(Canoe, QStringLiteral("Lane_num"), iniPath, QStringLiteral("5"));
        try {
            // Assigned after the conversion has succeeded, so a rejected text leaves the earlier
            // count in place. A missing entry reads as 5.
            settingsLaneCount = cInt16(count);
        } catch (const KxvError &) {
            Write_Event_Log(QStringLiteral("Load_Lanes_from_ini: Lane_num ") + count
                            + QStringLiteral(" is not a lane count, kept ") + QString::number(settingsLaneCount));
        }
    });
}

void LaneModel::Load_Goalline(const QString &iniPath, bool marathonMode)
{
    Run_Trapped("Load_Goalline of Module Module_Strivela", [&] {
        const QString text = Read_INI(Canoe, Goalline_Key(marathonMode), iniPath, QStringLiteral("None"));
        Write_Event_Log(QStringLiteral("Load_Goalline_from_ini: ") + text);
        // No saved line for this mode leaves settingsGoalLine untouched, including one loaded
        // earlier for the other mode.
        if (text == QLatin1String("None"))
            return;
        if (const auto line = Parse_Goalline_Text(text))
            settingsGoalLine = *line;
        else
            Write_Event_Log(QStringLiteral("Load_Goalline_from_ini: not a goal line, kept ")
                            + Goalline_Text(settingsGoalLine));
    });
}

void LaneModel::Load_Top_Delimiter(const QString &iniPath)
{
    const QString text = Read_INI(Settings, QStringLiteral("topdelim"), iniPath, QStringLiteral("N/A"));
    // The point is replaced as a whole or not at all.
    if (const auto delimiter = Parse_Top_Delimiter_Text(text))
        topDelimiter = *delimiter;
    else
        Write_Event_Log(QStringLiteral("Load_Top_Delimiter: topdelim ") + text + QStringLiteral(" is not a point, kept ")
                        + QString::number(topDelimiter.x) + QLatin1Char(',') + QString::number(topDelimiter.y));
}

void LaneModel::Load_options(const QString &iniPath)
{
    Run_Trapped("Load_options of Module Module_Strivela", [&] {
        // While this flag is set Save_Options returns at once, so a save triggered during loading
        // cannot write a half-read state back.
        FlagGuard loading(optionsLoading);
        auto option = [&](const char *key, const char *def) {
            return textIsTrue(Read_INI(Canoe, QLatin1String(key), iniPath, QLatin1String(def)));
        };
        // The values are gathered in a local first; an exception halfway leaves options and
        // optionsLoaded as they were.
        PreviewOptions read;
        read.showLanes = option("ShowLanes", "True");
        read.flipLanes = option("FlipLanes", "False");
        read.showGoalline = option("ShowGoalline", "True");
        read.rotate = option("Rotate", "True");
        read.laneZero = option("Lane_Zero", "1");
        options = read;
        optionsLoaded = true;
        Write_Event_Log(QStringLiteral("Load_Options_from_ini ") + trueFalse(read.showLanes) + trueFalse(read.flipLanes)
                        + trueFalse(read.showGoalline) + trueFalse(read.rotate) + trueFalse(read.laneZero));
    });
}

void LaneModel::Save_Lanes(const QString &iniPath) const
{
    // An empty collection leaves the saved positions in the file alone instead of overwriting them
    // with nothing.
    if (lanes.isEmpty())
        return;
    // This covers the whole collection, not just the lanes in use, so unused markers keep their
    // places too.
    const QString text = Lanes_Text(lanes);
    Write_INI(Canoe, QStringLiteral("Lanes"), text, iniPath);
    Write_Event_Log(QStringLiteral("Save_Lanes: ") + text);
}

void LaneModel::Save_GoalLine(const QString &iniPath, bool marathonMode) const
{
    const QString text = Goalline_Text(settingsGoalLine);
    // The key depends on the mode, so pass the same marathonMode as when loading, or the other
    // mode's line is overwritten.
    Write_INI(Canoe, Goalline_Key(marathonMode), text, iniPath);
    Write_Event_Log(QStringLiteral("Save_Goalline: ") + text);
}

void LaneModel::Save_Options(const QString &iniPath) const
{
    if (optionsLoading)
        return;
    // The laneZero option is not written here; Save_Lane_Zero does that.
    Write_INI(Canoe, QStringLiteral("ShowLanes"), trueFalse(options.showLanes), iniPath);
    Write_INI(Canoe, QStringLiteral("FlipLanes"), trueFalse(options.flipLanes), iniPath);
    Write_INI(Canoe, QStringLiteral("ShowGoalline"), trueFalse(options.showGoalline), iniPath);
    Write_INI(Canoe, QStringLiteral("Rotate"), trueFalse(options.rotate), iniPath);
    Write_Event_Log(QStringLiteral("Save_Options : ShowLanes ") + trueFalse(options.showLanes)
                    + QStringLiteral(" FlipLanes ") + trueFalse(options.flipLanes) + QStringLiteral(" ShowGoalline ")
                    + trueFalse(options.showGoalline) + QStringLiteral(" Rotate ") + trueFalse(options.rotate));
}

void LaneModel::Save_Lane_Num(const QString &iniPath) const
{
    Write_INI(Canoe, QStringLiteral("Lane_num"), QString::number(settingsLaneCount), iniPath);
}

void LaneModel::Save_Lane_Zero(const QString &iniPath) const
{
    Write_INI(Canoe, QStringLiteral("Lane_Zero"), trueFalse(options.laneZero), iniPath);
    Write_Event_Log(QStringLiteral("Lane_Zero ") + trueFalse(options.laneZero));
}

void LaneModel::Save_Top_Delimiter(const QString &iniPath, float x, float y)
{
    Write_INI(Settings, QStringLiteral("topdelim"), Top_Delimiter_Text(x, y), iniPath);
    // Reading the text back makes topDelimiter equal to what a later load will give, whatever
    // precision the text form keeps.
    Load_Top_Delimiter(iniPath);
}

void LaneModel::Check_within_lanes(float x, float y)
{
    Run_Trapped("Check_within_lanes of Module Module_Strivela", [&] {
        // Lane number 0 is possible, so -1 stands for no hit. On a miss currentLaneIndex keeps its
        // old value; use it just when currentLane is not -1.
        currentLane = -1;
        for (int k = 1; k <= lanes.Count(); ++k) {
            const Cls_lane &marker = lanes.Item(k);
            // Where markers overlap, the lowest index wins. Markers beyond the lanes in use are
            // tested as well.
            if (marker.Within(x, y)) {
                currentLane = marker.Lane_number();
                currentLaneIndex = static_cast<int16_t>(k);
                return;
            }
        }
    });
}

void LaneModel::Check_Within_Selection_Boxes(float x, float y)
{
    Run_Trapped("Check_Within_Selection_Boxes of Module Module_Strivela", [&] {
        // Overwrites the earlier result on each call, with 0 for a miss. The settings goal line is
        // tested whatever the display mode.
        selectedHandle = Goalline_Handle_At(settingsGoalLine, x, y);
    });
}

void LaneModel::Reset_Hits()
{
    // Both go back to their no-hit values; currentLaneIndex is left alone, as after a miss.
    currentLane = -1;
    selectedHandle = 0;
}

LaneModel &laneModel()
{
    // Created at the first call, and each caller gets a reference to the same object, so a change
    // made through one is seen by the others.
    static LaneModel model;
    return model;
}
