// The golf block and the dog-race block of the header: forwarders to the header object.
// This program never builds these blocks, so most of them meet a missing element (error 91)
// that goes to the caller, as for every other header value.
#include "videofile/cls_videofile_handler.h"

#include "common/error_trap.h"

#include "common/error_handler.h"
#include "common/kxv_error.h"
#include "header/cls_xml_header.h"
#include "videofile/handler_helpers.h"
#include "videofile/kx3_format.h"

namespace {
// Passes header values between callers and the header object, in pairs of getter and setter. A
// plain setter changes the header object and leaves the writing to the caller, while the player
// name, player comment, impact and top field methods also call Write_XML_Header at once. A few
// getters catch the error of a missing element and give 0, because their callers get a usable
// number that way. The goal compensation has a second source, the extra-data block of the DV frame
// last read.
constexpr int32_t kGoalCompensationAt = 172; // in the DV extra-data block

// Spaces around the number are accepted: " 42 " gives 42. Empty text, "12a" and numbers beyond 32
// bits give 0, so a result of 0 does not tell a stored zero from unusable text.
int32_t numberOr0(const QString &text)
{
    bool ok = false;
    const int32_t v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}
} // namespace

// The header object uses one name for both directions: without an argument it reads, with one it
// sets. The pairs that follow work the same way.
QString cls_VideoFile_handler::Venue() { return header().Venue(); }
// Changes the header object and does not write the file; a later header write has to carry the
// value there.
void cls_VideoFile_handler::setVenue(const QString &text) { header().Venue(text); }

QString cls_VideoFile_handler::Must_print() { return header().Must_print(); }
void cls_VideoFile_handler::setMust_print(const QString &text) { header().Must_print(text); }

QString cls_VideoFile_handler::Selection_Box() { return header().Selection_Box(); }
void cls_VideoFile_handler::setSelection_Box(const QString &text) { header().Selection_Box(text); }

QString cls_VideoFile_handler::Graded_at() { return header().Graded_at(); }
void cls_VideoFile_handler::setGraded_at(const QString &text) { header().Graded_at(text); }

QString cls_VideoFile_handler::Grade_slice() { return header().Grade_slice(); }
void cls_VideoFile_handler::setGrade_slice(const QString &text) { header().Grade_slice(text); }

QString cls_VideoFile_handler::Grade_direction() { return header().Grade_direction(); }
void cls_VideoFile_handler::setGrade_direction(const QString &text) { header().Grade_direction(text); }

QString cls_VideoFile_handler::Grade_top() { return header().Grade_top(); }
void cls_VideoFile_handler::setGrade_top(const QString &text) { header().Grade_top(text); }

QString cls_VideoFile_handler::Grade_toe() { return header().Grade_toe(); }
void cls_VideoFile_handler::setGrade_toe(const QString &text) { header().Grade_toe(text); }

QString cls_VideoFile_handler::Grade_club() { return header().Grade_club(); }
void cls_VideoFile_handler::setGrade_club(const QString &text) { header().Grade_club(text); }

QString cls_VideoFile_handler::Grade_comment() { return header().Grade_comment(); }
void cls_VideoFile_handler::setGrade_comment(const QString &text) { header().Grade_comment(text); }

QString cls_VideoFile_handler::anp_filename() { return header().anp_filename(); }
void cls_VideoFile_handler::setanp_filename(const QString &text) { header().anp_filename(text); }

QString cls_VideoFile_handler::Kenn_event() { return header().Kenn_event(); }
void cls_VideoFile_handler::setKenn_event(const QString &text) { header().Kenn_event(text); }

QString cls_VideoFile_handler::Kenn_Heat_ID() { return header().Kenn_Heat_ID(); }
void cls_VideoFile_handler::setKenn_Heat_ID(const QString &text) { header().Kenn_Heat_ID(text); }

QString cls_VideoFile_handler::Kenn_Heat_Name() { return header().Kenn_Heat_Name(); }
void cls_VideoFile_handler::setKenn_Heat_Name(const QString &text) { header().Kenn_Heat_Name(text); }

QString cls_VideoFile_handler::Kenn_Heat_Length() { return header().Kenn_Heat_Length(); }
void cls_VideoFile_handler::setKenn_Heat_Length(const QString &text) { header().Kenn_Heat_Length(text); }

QString cls_VideoFile_handler::Kenn_start_DateTime() { return header().Kenn_start_DateTime(); }
void cls_VideoFile_handler::setKenn_start_DateTime(const QString &text) { header().Kenn_start_DateTime(text); }

QString cls_VideoFile_handler::Kenn_Goal_Finish() { return header().Kenn_Goal_Finish(); }
void cls_VideoFile_handler::setKenn_Goal_Finish(const QString &text) { header().Kenn_Goal_Finish(text); }

QString cls_VideoFile_handler::Kenn_Goal_Split() { return header().Kenn_Goal_Split(); }
void cls_VideoFile_handler::setKenn_Goal_Split(const QString &text) { header().Kenn_Goal_Split(text); }

QString cls_VideoFile_handler::Kenn_box_delay() { return header().Kenn_box_delay(); }
void cls_VideoFile_handler::setKenn_box_delay(const QString &text) { header().Kenn_box_delay(text); }

// ---------------------------------------------------------------- golf block

QString cls_VideoFile_handler::Player_name() { return header().Player_name(); }

void cls_VideoFile_handler::setPlayer_name(const QString &name)
{
    header().Player_name(name);
    // Unlike the plain setters, the new name is handed to the header write at once. If the setter
    // above throws, this line is not reached.
    Write_XML_Header();
}

QString cls_VideoFile_handler::anp_line(int16_t line) { return header().anp_line(line); }
void cls_VideoFile_handler::setanp_line(int16_t line, const QString &text) { header().anp_line(line, text); }
QString cls_VideoFile_handler::Player_Comment() { return header().Player_Comment(); }

// The first argument is not used: the comment goes to the one header of this recording.
void cls_VideoFile_handler::Update_Player_Comment(const QString &, const QString &comment)
{
    header().Player_Comment(comment);
    Write_XML_Header();
}

bool cls_VideoFile_handler::Graded_active() { return header().Graded_active(); }
void cls_VideoFile_handler::setGraded_active(bool on) { header().Graded_active(on); }
bool cls_VideoFile_handler::Has_weight_data() { return header().Has_weight_data(); }
// The header keeps the trimmed range as 16-bit field numbers under slightly different names.
int16_t cls_VideoFile_handler::Trimmed_start() { return header().trimmed_Start_Field(); }
void cls_VideoFile_handler::setTrimmed_start(int16_t field) { header().trimmed_Start_Field(field); }
int16_t cls_VideoFile_handler::Trimmed_end() { return header().trimmed_End_Field(); }
void cls_VideoFile_handler::setTrimmed_end(int16_t field) { header().trimmed_End_Field(field); }
// The line count is a header value of its own: setting a line through setanp_line does not touch
// it here.
int16_t cls_VideoFile_handler::anp_file_lines() { return header().anp_numlines(); }
void cls_VideoFile_handler::setanp_file_lines(int16_t n) { header().anp_numlines(n); }
int16_t cls_VideoFile_handler::Impact_field() { return header().Impact_field(); }
int16_t cls_VideoFile_handler::Top_field() { return header().Top_field(); }

void cls_VideoFile_handler::Set_Specific_Impact_Field(int32_t field)
{
    using Kind = videofile::RecordingKind;
    // The kind of recording decides which number is stored. For field 120, Kxv1 and Kx3 store 120,
    // narrowed by toInt16 to the header's 16 bits. AviDv ignores the argument and stores the frame
    // last read, for example 60.
    if (Is_Kind(Kind::Kxv1) || Is_Kind(Kind::Kx3))
        header().Impact_field(videofile::detail::toInt16(field));
    else if (Is_Kind(Kind::AviDv))
        header().Impact_field(m_Last_Read_Frame);
    // Runs for other kinds as well, where the impact field has not been changed.
    Write_XML_Header();
}

void cls_VideoFile_handler::Set_This_Impact_Frame()
{
    using Kind = videofile::RecordingKind;
    // Takes the position from the object instead of an argument: Kxv1 uses the current field,
    // which Prepare_Field sets, and AviDv the frame last read. A frame must therefore have been
    // shown or read before this call.
    if (Is_Kind(Kind::Kxv1))
        header().Impact_field(videofile::detail::toInt16(m_Current_Field));
    else if (Is_Kind(Kind::AviDv))
        header().Impact_field(m_Last_Read_Frame);
    Write_XML_Header();
}

void cls_VideoFile_handler::Set_Specific_Top_Frame(int32_t field)
{
    using Kind = videofile::RecordingKind;
    // Here AviDv stores the field passed in, like the other two kinds, and not the frame last read
    // as with the impact field.
    if (Is_Kind(Kind::Kxv1) || Is_Kind(Kind::Kx3) || Is_Kind(Kind::AviDv))
        header().Top_field(videofile::detail::toInt16(field));
    Write_XML_Header();
}

void cls_VideoFile_handler::Save_Graph_object(int16_t n, const GraphObjectValues &values)
{
    // The number n and the values go on as they are; range checks are left to the header object.
    header().Graph_object(n, values);
}

void cls_VideoFile_handler::Load_Graph_object(int16_t n, GraphObjectValues &values)
{
    // The values come back through the reference, so the caller supplies the object to fill.
    header().get_Graph_object(n, values);
}

// ---------------------------------------------------------------- dog-race block

QString cls_VideoFile_handler::Kenn_Dog_name(int16_t box) { return header().Kenn_Dog_name(box); }
void cls_VideoFile_handler::setKenn_Dog_name(int16_t box, const QString &name) { header().Kenn_Dog_name(box, name); }

// The header's value wins if it is a number other than 0; otherwise a positive value from the DV
// frame is taken. Header "12" and frame 35 give "12", header "0" and frame 35 give "35", and a
// missing header value with frame 0 gives "0".
QString cls_VideoFile_handler::Kenn_Goal_compensation()
{
    QString text;
    try {
        // If this throws, text stays empty, fails the number test below and is treated like
        // unusable text.
        text = header().Goal_Compensation();
    } catch (const KxvError &e) {
        Drop_Error(e, "a header without the goal compensation reads as 0 below");
    }
    bool ok = false;
    const int32_t stored = text.trimmed().toInt(&ok);
    if (!ok)
        text = QStringLiteral("0");
    // Comes from the cache that Do_Read_DV_extra_data fills. A frame without the block leaves
    // zeros there, which read as 0 and do not count as a value.
    const int16_t fromFrame = kx3::getLe16(m_Legacy.extra.data() + kGoalCompensationAt);
    // A stored 0 counts as not set, so the frame may replace it. Zero and negative frame values
    // are passed over.
    if (fromFrame > 0 && (!ok || stored == 0))
        return QString::number(fromFrame);
    // Either the header's own text, with its spaces if it has them, or the "0" put in above.
    return text;
}

void cls_VideoFile_handler::setKenn_Goal_compensation(const QString &text) { header().Goal_Compensation(text); }

// Has no second source in the frame: a missing element and text that is not a number both give
// "0", without a report.
QString cls_VideoFile_handler::Kenn_Split_compensation()
{
    try {
        const QString text = header().Split_Compensation();
        bool ok = false;
        text.trimmed().toInt(&ok);
        // The conversion serves as a test; the text is returned as stored.
        return ok ? text : QStringLiteral("0");
    } catch (const KxvError &) {
        return QStringLiteral("0");
    }
}

void cls_VideoFile_handler::setKenn_Split_compensation(const QString &text) { header().Split_Compensation(text); }
void cls_VideoFile_handler::setKenn_split_firewire_ID(const QString &id) { header().Kenn_split_firewire_ID(id); }
void cls_VideoFile_handler::setKenn_goal_firewire_ID(const QString &id) { header().Kenn_goal_firewire_ID(id); }
int32_t cls_VideoFile_handler::Kenn_heat_start_local() { return header().Kenn_heat_start_Local_mill(); }
void cls_VideoFile_handler::setKenn_heat_start_local(int32_t ms) { header().Kenn_heat_start_Local_mill(ms); }
int32_t cls_VideoFile_handler::Kenn_start_HDMI_events() { return header().Kenn_start_HDMI_events(); }
void cls_VideoFile_handler::setKenn_start_HDMI_events(int32_t count) { header().Kenn_start_HDMI_events(count); }

// The header keeps this time as text, unlike the local start time above, so it is converted here.
// A missing element is reported and gives 0, and unusable text gives 0 without a report.
int32_t cls_VideoFile_handler::Kenn_start_PC_mill()
{
    try {
        return numberOr0(header().Kenn_heat_start_PC_mill());
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, QStringLiteral("Kenn_start_PC_mill of Class Module cls_AVI_handler"));
        return 0;
    }
}

// Stored as plain decimal digits, the form numberOr0 reads back.
void cls_VideoFile_handler::setKenn_start_PC_mill(int32_t ms) { header().Kenn_heat_start_PC_mill(QString::number(ms)); }

// The box and the split flag together select the time. An error is reported and gives 0, so
// callers cannot tell a missing time from a stored 0 by the result.
int32_t cls_VideoFile_handler::Kenn_Heat_time(int16_t box, bool split)
{
    try {
        return header().Kenn_Heat_time(box, split);
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, QStringLiteral("Kenn_Heat_time of Class Module cls_AVI_handler"));
        return 0;
    }
}

void cls_VideoFile_handler::setKenn_Heat_time(int16_t box, bool split, int32_t ms)
{
    // Not caught, unlike in the getter: an error on setting goes to the caller, who would
    // otherwise take the time as stored.
    header().Kenn_Heat_time(box, split, ms);
}

int32_t cls_VideoFile_handler::Kenn_Heat_Click_Time(int16_t box) { return header().Kenn_Heat_Click_Time(box); }
void cls_VideoFile_handler::setKenn_Heat_Click_Time(int16_t box, int32_t ms) { header().Kenn_Heat_Click_Time(box, ms); }

// Reports an error and gives 0, as Kenn_Heat_time does.
int16_t cls_VideoFile_handler::Kenn_heat_frame(int16_t box)
{
    try {
        return header().Kenn_heat_frame(box);
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, QStringLiteral("Kenn_heat_frame of Class Module cls_AVI_handler"));
        return 0;
    }
}

void cls_VideoFile_handler::setKenn_heat_frame(int16_t box, int16_t frame) { header().Kenn_heat_frame(box, frame); }
// Unlike Kenn_heat_frame, this one lets an error through, so a caller that reads both must be
// ready for an exception here.
int16_t cls_VideoFile_handler::Kenn_split_frame(int16_t box) { return header().Kenn_split_frame(box); }
void cls_VideoFile_handler::setKenn_split_frame(int16_t box, int16_t frame) { header().Kenn_split_frame(box, frame); }
// An error goes to the caller here too and does not read as false.
bool cls_VideoFile_handler::Kenn_dead_heat(int16_t box) { return header().Kenn_dead_heat(box); }
void cls_VideoFile_handler::setKenn_dead_heat(int16_t box, bool on) { header().Kenn_dead_heat(box, on); }
