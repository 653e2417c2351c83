#pragma once
// Small look-ups around the judging tables: the place of a lane, the finish picture of a
// place, clearing a heat's results, clock components and heat numbers from file names.
#include <QString>
#include <cstdint>
#include <functional>

class Lane_collection;
class cls_VideoFile_handler;

namespace judging {

// "h", "m", "s", "t" (hundredths, truncated) of ms modulo one day (sign kept); 0 for any other unit.
int16_t Time_Component(const QString &unit, int32_t ms);

// The text between the last "Heat" (else the last "heat") of the file's name (a full path may be
// given; its folders are not searched) and the next "_"; empty when either is missing.
QString Heat_number_from_Filename(const QString &path);

// The place (1 to 16) of the first record holding the lane, in the active table;
// 0 when none, or when that record holds a code or no result.
int16_t Lane_To_Place(int16_t lane);
// The goal field stored for a place; 0 for a place outside 1 to 16.
int32_t Go_to_Goal_field(int place);
// The first of records 1..markerCount holding the lane; 0 when none.
int16_t Find_Place(int16_t lane, int markerCount);

// The single lane result of a marker with this time: "Place: 2 Time :  00:41,20" in blue for a
// real time, the code's long text in red, empty for any other value.
struct LaneResultText {
    QString text;
    bool red = false;
};
LaneResultText laneResultText(int32_t time, int16_t place);

// Every marker's time becomes 0.
void Clear_Lane_Objects(Lane_collection &lanes);
// Clear_Lane_Objects, then time, click time and goal field of heat 1's records become 0.
void Clear_Result_Table(Lane_collection &lanes);
// Heat 1 of the table into the recording's header, then the header into the file.
// Refused (false, nothing written) when no recording is open.
bool Update_File_from_Array(cls_VideoFile_handler &file);

} // namespace judging
