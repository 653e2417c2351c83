// Accessors of the blocks this program never builds but reads from headers
// that carry them: stream headers, traces, the golf and dog-race blocks.
#include "header/cls_xml_header.h"

#include "common/error_trap.h"
#include "header/header_paths.h"

#include "common/conversions.h"
#include "common/kxv_error.h"


using header_paths::byName;
using header_paths::inRecord;

namespace {

// Runs a read and swaps a KxvError for the given fallback; exceptions of other types pass through.
// The read comes in as a callable so that it runs inside the try. A plain value argument would be
// evaluated, and would throw, before this function was entered.
template <typename T, typename F>
T orFallback(T fallback, F &&read) {
    try {
        return read();
    } catch (const KxvError &) {
        return fallback;
    }
}

// These four helpers fix the record name and leave the number and element to the caller, so the
// accessors below cannot mix up record types. stream(2, "sel_start"), for example, asks for
// sel_start in stream_header number 2.
QString stream(int16_t s, const char *element) { return inRecord("stream_header", s, element); }
QString trace(int16_t c, const char *element) { return inRecord("trace", c, element); }
QString box(int16_t b, const char *element) { return inRecord("box", b, element); }
QString graph(int16_t g, const char *element) { return inRecord("graph_object", g, element); }

// The selection side: exactly "t", "b", "l" or "r"; anything else gives no query.
QString sidePath(int16_t s, const QString &side) {
    // The comparison is case-sensitive and takes the whole string, so "T" or "top" matches none of
    // the four sides.
    if (side == QLatin1String("t"))
        return stream(s, "selrect_top");
    if (side == QLatin1String("b"))
        return stream(s, "selrect_bottom");
    if (side == QLatin1String("l"))
        return stream(s, "selrect_left");
    if (side == QLatin1String("r"))
        return stream(s, "selrect_right");
    // The empty path is handed on to read16 or write16 by Selection_Rectangle; an unknown side is
    // not rejected here.
    return {};
}

// The filled flag: "f" is false, otherwise a Boolean word or a number.
bool filledFlag(const QString &text) {
    // Compared before trimming and with case, so just the exact text "f" ends here. " f" or "F"
    // goes on to the tests below.
    if (text == QLatin1String("f"))
        return false;
    // The trimmed copy serves the two word tests, which ignore case: " TRUE " counts as true.
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // What is neither "f" nor a Boolean word is converted as a number, and every value other than
    // zero means filled: "-1" and "1" give true, "0" gives false. The conversion receives the
    // untrimmed text.
    return cDouble(text) != 0.0;
}

} // namespace

// ---- stream headers
bool Cls_XML_header::Stream_Active(int16_t s) const { return readLetterBool(stream(s, "b_stream_active")); }
void Cls_XML_header::Stream_Active(int16_t s, bool v) { writeLetterBool(stream(s, "b_stream_active"), v); }
bool Cls_XML_header::Stream_rotated(int16_t s) const { return readLetterBool(stream(s, "b_stream_rotated")); }
void Cls_XML_header::Stream_rotated(int16_t s, bool v) { writeLetterBool(stream(s, "b_stream_rotated"), v); }
// Hands out camera_pos as raw text. Stream_CameraPos below reads and writes the same element as a
// number, so a change through one is seen by the other.
QString Cls_XML_header::Camera_pos(int16_t s) const { return readText(stream(s, "camera_pos")); }
void Cls_XML_header::Camera_pos(int16_t s, const QString &v) { writeText(stream(s, "camera_pos"), v); }
int16_t Cls_XML_header::Stream_CameraPos(int16_t s) const {
    // The stored text may be more than a bare number, so it is read as text first and valPrefix
    // takes the number from it, instead of read16 being used on the element.
    const double value = valPrefix(readText(stream(s, "camera_pos")));
    const int32_t rounded = roundHalfEven(value);
    // The range is tested on the rounded 32-bit value before it is narrowed: 32767.4 rounds to
    // 32767 and passes, 32768 throws. Without the test the cast would quietly change the number;
    // 40000 would come out as -25536.
    if (rounded < -32768 || rounded > 32767)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    return int16_t(rounded);
}
void Cls_XML_header::Stream_CameraPos(int16_t s, int16_t v) { write16(stream(s, "camera_pos"), v); }
QString Cls_XML_header::Camera_ID(int16_t s) const {
    // Stream numbers outside 1 to 3 give an empty string without a query. The limit belongs to
    // this read; the setter below builds its path from whatever number it gets.
    if (s < 1 || s > 3)
        return {};
    return readText(stream(s, "camera_ID"));
}
void Cls_XML_header::Camera_ID(int16_t s, const QString &v) { writeText(stream(s, "camera_ID"), v); }
int16_t Cls_XML_header::Offset_fields(int16_t s) const { return read16(stream(s, "offset_fields")); }
void Cls_XML_header::Offset_fields(int16_t s, int16_t v) { write16(stream(s, "offset_fields"), v); }
// A failed read gives 0, the same as a stored 0, and Selection_end behaves alike. A caller that
// sees 0 for both ends cannot tell an empty selection from missing elements. The setters have no
// fallback and let their errors through.
int32_t Cls_XML_header::Selection_start(int16_t s) const {
    return orFallback<int32_t>(0, [&] { return read32(stream(s, "sel_start")); });
}
void Cls_XML_header::Selection_start(int16_t s, int32_t v) { write32(stream(s, "sel_start"), v); }
int32_t Cls_XML_header::Selection_end(int16_t s) const {
    return orFallback<int32_t>(0, [&] { return read32(stream(s, "sel_end")); });
}
void Cls_XML_header::Selection_end(int16_t s, int32_t v) { write32(stream(s, "sel_end"), v); }
// One accessor serves all four edges. The side letter selects the element, so side "l" of stream 2
// reads selrect_left of that stream's record. Pass one of the four lower-case letters that
// sidePath knows.
int16_t Cls_XML_header::Selection_Rectangle(int16_t s, const QString &side) const { return read16(sidePath(s, side)); }
void Cls_XML_header::Selection_Rectangle(int16_t s, const QString &side, int16_t v) { write16(sidePath(s, side), v); }
// A second name for the setter above. It passes its arguments on unchanged, so a change of
// behaviour belongs in Selection_Rectangle.
void Cls_XML_header::Let_Selection_rectangle(int16_t s, const QString &side, int16_t v) { Selection_Rectangle(s, side, v); }
QString Cls_XML_header::Model_FileName(int16_t s) const { return readText(stream(s, "model_filename")); }
void Cls_XML_header::Model_FileName(int16_t s, const QString &v) { writeText(stream(s, "model_filename"), v); }
int16_t Cls_XML_header::model_X_offset(int16_t s) const { return read16(stream(s, "model_x_offset")); }
void Cls_XML_header::model_X_offset(int16_t s, int16_t v) { write16(stream(s, "model_x_offset"), v); }
int16_t Cls_XML_header::model_Y_offset(int16_t s) const { return read16(stream(s, "model_y_offset")); }
void Cls_XML_header::model_Y_offset(int16_t s, int16_t v) { write16(stream(s, "model_y_offset"), v); }
int16_t Cls_XML_header::model_size_factor(int16_t s) const { return read16(stream(s, "model_size_factor")); }
void Cls_XML_header::model_size_factor(int16_t s, int16_t v) { write16(stream(s, "model_size_factor"), v); }
// Takes no stream number: this is a single element found by name, separate from the four selrect
// values of each stream.
QString Cls_XML_header::Selection_Box() const { return readText(byName("selection_box")); }
void Cls_XML_header::Selection_Box(const QString &v) { writeText(byName("selection_box"), v); }

// ---- traces
QString Cls_XML_header::Trace_Name(int16_t c) const { return textOr(trace(c, "trace_name"), QString()); }
void Cls_XML_header::Trace_Name(int16_t c, const QString &v) { writeText(trace(c, "trace_name"), v); }
QString Cls_XML_header::Trace_Color(int16_t c) const { return textOr(trace(c, "trace_color"), QString()); }
// Colour and thickness are stored through writeQuietly, name and Bezier through the ordinary
// writers.
void Cls_XML_header::Trace_Color(int16_t c, const QString &v) { writeQuietly(trace(c, "trace_color"), v); }
bool Cls_XML_header::Trace_Bezier(int16_t c) const {
    return orFallback(false, [&] { return readWordBool(trace(c, "trace_bezier")); });
}
void Cls_XML_header::Trace_Bezier(int16_t c, bool v) { writeWordBool(trace(c, "trace_bezier"), v); }
// The template type is spelled out because a bare 0 would make the fallback, and with it the
// return type, an int.
int16_t Cls_XML_header::Trace_Thickness(int16_t c) const {
    return orFallback<int16_t>(0, [&] { return read16(trace(c, "trace_thickness")); });
}
// writeQuietly takes text, so the number is turned into decimal digits here instead of going
// through write16.
void Cls_XML_header::Trace_Thickness(int16_t c, int16_t v) { writeQuietly(trace(c, "trace_thickness"), QString::number(v)); }

// ---- golf block
QString Cls_XML_header::Player_name() const { return textOr(byName("player_name"), QString()); }
void Cls_XML_header::Player_name(const QString &v) { writeText(byName("player_name"), v); }
QString Cls_XML_header::Player_Comment() const { return readText(byName("player_comment")); }
void Cls_XML_header::Player_Comment(const QString &v) { writeText(byName("player_comment"), v); }
QString Cls_XML_header::Venue() const { return readText(byName("venue_name")); }
void Cls_XML_header::Venue(const QString &v) { writeText(byName("venue_name"), v); }
QString Cls_XML_header::Graded_at() const { return readText(byName("graded_at")); }
void Cls_XML_header::Graded_at(const QString &v) { writeText(byName("graded_at"), v); }
bool Cls_XML_header::Graded_active() const { return readWordBool(byName("b_grade_active")); }
void Cls_XML_header::Graded_active(bool v) { writeWordBool(byName("b_grade_active"), v); }
QString Cls_XML_header::Grade_slice() const { return textOr(byName("slice_grade"), QString()); }
void Cls_XML_header::Grade_slice(const QString &v) { writeText(byName("slice_grade"), v); }
QString Cls_XML_header::Grade_direction() const { return textOr(byName("direction_grade"), QString()); }
void Cls_XML_header::Grade_direction(const QString &v) { writeText(byName("direction_grade"), v); }
QString Cls_XML_header::Grade_top() const { return readText(byName("top_grade")); }
void Cls_XML_header::Grade_top(const QString &v) { writeText(byName("top_grade"), v); }
QString Cls_XML_header::Grade_toe() const { return readText(byName("toe_grade")); }
void Cls_XML_header::Grade_toe(const QString &v) { writeText(byName("toe_grade"), v); }
QString Cls_XML_header::Grade_club() const { return readText(byName("club_used")); }
void Cls_XML_header::Grade_club(const QString &v) { writeText(byName("club_used"), v); }
QString Cls_XML_header::Grade_comment() const { return readText(byName("grade_comment")); }
void Cls_XML_header::Grade_comment(const QString &v) { writeText(byName("grade_comment"), v); }
// Two layers lead to 0: without XML data no query is made at all, and with it a KxvError from the
// read is replaced. Together with a stored 0 that makes three cases the caller cannot tell apart.
// The setter has neither layer.
int16_t Cls_XML_header::Impact_field() const {
    if (!m_Has_XML)
        return 0;
    // The path names the golf block, so an impact_field element under another parent is not picked
    // up.
    return orFallback<int16_t>(0, [&] { return read16(QStringLiteral("//golf/impact_field")); });
}
void Cls_XML_header::Impact_field(int16_t v) { write16(QStringLiteral("//golf/impact_field"), v); }
// Follows the same rule as Impact_field: 0 without XML data and 0 after a failed read. Keep the
// two in step.
int16_t Cls_XML_header::Top_field() const {
    if (!m_Has_XML)
        return 0;
    return orFallback<int16_t>(0, [&] { return read16(QStringLiteral("//golf/top_field")); });
}
void Cls_XML_header::Top_field(int16_t v) { write16(QStringLiteral("//golf/top_field"), v); }
// Differs from the field getters above in that a file without XML data also raises a message
// before the empty string is returned. The message comes with every such call, so avoid calling
// this repeatedly for the same file.
QString Cls_XML_header::Must_print() const {
    if (!m_Has_XML) {
        showMessage(QStringLiteral("File has no XML data!"));
        return {};
    }
    return textOr(QStringLiteral("//golf/must_print"), QString());
}
void Cls_XML_header::Must_print(const QString &v) { writeQuietly(QStringLiteral("//golf/must_print"), v); }
bool Cls_XML_header::Has_weight_data() const { return readWordBool(byName("b_has_weightdata")); }
void Cls_XML_header::Has_weight_data(bool v) { writeWordBool(byName("b_has_weightdata"), v); }
// The trimmed fields have neither the m_Has_XML test nor a fallback, unlike Impact_field and
// Top_field. Callers have to be ready for the read to fail.
int16_t Cls_XML_header::trimmed_Start_Field() const { return read16(QStringLiteral("//golf/trimmed_start_field")); }
void Cls_XML_header::trimmed_Start_Field(int16_t v) { write16(QStringLiteral("//golf/trimmed_start_field"), v); }
int16_t Cls_XML_header::trimmed_End_Field() const { return read16(QStringLiteral("//golf/trimmed_end_field")); }
void Cls_XML_header::trimmed_End_Field(int16_t v) { write16(QStringLiteral("//golf/trimmed_end_field"), v); }
QString Cls_XML_header::anp_filename() const { return readText(byName("anp_file_name")); }
void Cls_XML_header::anp_filename(const QString &v) { writeText(byName("anp_file_name"), v); }
// The line count is stored apart from the lines. Writing an anp_line does not update it, so the
// caller sets both and keeps them consistent.
int16_t Cls_XML_header::anp_numlines() const { return read16(byName("anp_file_lines")); }
void Cls_XML_header::anp_numlines(int16_t v) { write16(byName("anp_file_lines"), v); }
QString Cls_XML_header::anp_line(int16_t line) const {
    return readText(QStringLiteral("//anp_line[@id='%1']").arg(line));
}
void Cls_XML_header::anp_line(int16_t line, const QString &v) {
    writeText(QStringLiteral("//anp_line[@id='%1']").arg(line), v);
}

// Writes the fourteen values of one graph object one by one. There is no rollback, so if a write
// throws, the record holds new values up to that point and old ones after it.
void Cls_XML_header::Graph_object(int16_t n, const GraphObjectValues &g) {
    write16(graph(n, "obj_type"), g.type);
    write16(graph(n, "layer"), g.layer);
    writeWordBool(graph(n, "filled"), g.filled);
    write32(graph(n, "color"), g.color);
    write16(graph(n, "linetype"), g.lineType);
    write16(graph(n, "linewidth"), g.lineWidth);
    // The two arrays run in parallel: entry i of coords is stored under entry i of names, so index
    // 2 puts g.x2 into "x2". A change in the order or number of one has to be made in the other
    // and in the loop bound.
    const int16_t coords[] = {g.x1, g.y1, g.x2, g.y2, g.x3, g.y3, g.x4, g.y4};
    const char *names[] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
    for (int i = 0; i < 8; ++i)
        write16(graph(n, names[i]), coords[i]);
}

// Fills the caller's structure directly, in the same order as the writer. If a read throws, g is
// left with some fields new and some old, so do not use it after an exception.
void Cls_XML_header::get_Graph_object(int16_t n, GraphObjectValues &g) const {
    g.type = read16(graph(n, "obj_type"));
    g.layer = read16(graph(n, "layer"));
    // Read as text and interpreted by filledFlag, because the stored flag may be "f", a word or a
    // number. Graph_object itself writes the word form, which filledFlag has to keep accepting.
    g.filled = filledFlag(readText(graph(n, "filled")));
    g.color = read32(graph(n, "color"));
    g.lineType = read16(graph(n, "linetype"));
    g.lineWidth = read16(graph(n, "linewidth"));
    // Holds the addresses of the members, so that the loop below stores into g itself. The order
    // must match names, just as in the writer.
    int16_t *coords[] = {&g.x1, &g.y1, &g.x2, &g.y2, &g.x3, &g.y3, &g.x4, &g.y4};
    const char *names[] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
    for (int i = 0; i < 8; ++i)
        *coords[i] = read16(graph(n, names[i]));
}

// ---- dog-race block
QString Cls_XML_header::Kenn_event() const { return readText(byName("kenn_event")); }
void Cls_XML_header::Kenn_event(const QString &v) { writeText(byName("kenn_event"), v); }
QString Cls_XML_header::Kenn_Heat_ID() const { return readText(byName("kenn_heat_ID")); }
void Cls_XML_header::Kenn_Heat_ID(const QString &v) { writeText(byName("kenn_heat_ID"), v); }
QString Cls_XML_header::Kenn_Heat_Name() const { return readText(byName("kenn_heat_name")); }
void Cls_XML_header::Kenn_Heat_Name(const QString &v) { writeText(byName("kenn_heat_name"), v); }
QString Cls_XML_header::Kenn_Heat_Length() const { return textOr(byName("kenn_heat_length"), QString()); }
void Cls_XML_header::Kenn_Heat_Length(const QString &v) { writeText(byName("kenn_heat_length"), v); }
QString Cls_XML_header::Kenn_Goal_Finish() const { return readText(byName("kenn_goal_finish")); }
void Cls_XML_header::Kenn_Goal_Finish(const QString &v) { writeQuietly(byName("kenn_goal_finish"), v); }
QString Cls_XML_header::Kenn_Goal_Split() const { return readText(byName("kenn_goal_split")); }
void Cls_XML_header::Kenn_Goal_Split(const QString &v) { writeQuietly(byName("kenn_goal_split"), v); }
QString Cls_XML_header::Kenn_start_DateTime() const { return readText(byName("kenn_start_datetime")); }
void Cls_XML_header::Kenn_start_DateTime(const QString &v) { writeText(byName("kenn_start_datetime"), v); }
// The local start time is a 32-bit number, while its PC counterpart below is exchanged as text. A
// caller that works with both has to convert the second one.
int32_t Cls_XML_header::Kenn_heat_start_Local_mill() const { return read32(byName("kenn_start_local_mill")); }
void Cls_XML_header::Kenn_heat_start_Local_mill(int32_t v) { write32(byName("kenn_start_local_mill"), v); }
// No fallback here: in contrast to Start_HDMI_events of the heat records, a failed read is not
// turned into 0.
int32_t Cls_XML_header::Kenn_start_HDMI_events() const { return read32(byName("kenn_start_HDMI_events")); }
void Cls_XML_header::Kenn_start_HDMI_events(int32_t v) { write32(byName("kenn_start_HDMI_events"), v); }
QString Cls_XML_header::Kenn_heat_start_PC_mill() const { return readText(byName("kenn_start_PC_mill")); }
void Cls_XML_header::Kenn_heat_start_PC_mill(const QString &v) { writeText(byName("kenn_start_PC_mill"), v); }
// Text that fails isNumeric is replaced by "0", so a stored "abc" comes out as "0" while a numeric
// text is returned exactly as it was stored. Callers can convert the result without testing it
// first.
QString Cls_XML_header::Goal_Compensation() const {
    const QString text = textOr(byName("kenn_goal_time_offset"), QString());
    return isNumeric(text) ? text : QStringLiteral("0");
}
// Stores the text without a numeric test. A bad value is therefore accepted here and shows up as
// "0" when it is read back.
void Cls_XML_header::Goal_Compensation(const QString &v) { writeText(byName("kenn_goal_time_offset"), v); }
// The same rule as Goal_Compensation, applied to the offset of the split line.
QString Cls_XML_header::Split_Compensation() const {
    const QString text = textOr(byName("kenn_split_time_offset"), QString());
    return isNumeric(text) ? text : QStringLiteral("0");
}
void Cls_XML_header::Split_Compensation(const QString &v) { writeText(byName("kenn_split_time_offset"), v); }
// "0" is just the fallback of textOr. Unlike the two compensations there is no numeric test, so a
// stored text that is not a number reaches the caller as it is.
QString Cls_XML_header::Kenn_box_delay() const { return textOr(byName("kenn_box_delay"), QStringLiteral("0")); }
void Cls_XML_header::Kenn_box_delay(const QString &v) { writeQuietly(byName("kenn_box_delay"), v); }
void Cls_XML_header::Kenn_split_firewire_ID(const QString &v) { writeText(byName("kenn_split_firewire_ID"), v); }
void Cls_XML_header::Kenn_goal_firewire_ID(const QString &v) { writeText(byName("kenn_goal_firewire_ID"), v); }
void Cls_XML_header::Kenn_ph_serial(const QString &v) { writeText(byName("kenn_ph_serial"), v); }
QString Cls_XML_header::Kenn_Dog_name(int16_t b) const { return readText(box(b, "dog_name")); }
void Cls_XML_header::Kenn_Dog_name(int16_t b, const QString &v) { writeText(box(b, "dog_name"), v); }
// The flag selects between two elements of the same box: true reads dog_split_time, false
// dog_heat_time. The setter makes the same choice, and the two must stay alike, or a split time
// would be read back as a heat time.
int32_t Cls_XML_header::Kenn_Heat_time(int16_t b, bool split) const {
    return read32(box(b, split ? "dog_split_time" : "dog_heat_time"));
}
void Cls_XML_header::Kenn_Heat_time(int16_t b, bool split, int32_t v) {
    write32(box(b, split ? "dog_split_time" : "dog_heat_time"), v);
}
// A failed read gives 0, so 0 can mean either no click time or a stored zero. Kenn_Heat_time has
// no such fallback.
int32_t Cls_XML_header::Kenn_Heat_Click_Time(int16_t b) const {
    return orFallback<int32_t>(0, [&] { return read32(box(b, "dog_heat_click_time")); });
}
void Cls_XML_header::Kenn_Heat_Click_Time(int16_t b, int32_t v) { writeQuietly(box(b, "dog_heat_click_time"), QString::number(v)); }
// Frames have a method each for heat and split instead of the flag used for the times. These reads
// have no fallback either.
int16_t Cls_XML_header::Kenn_heat_frame(int16_t b) const { return read16(box(b, "dog_heat_frame")); }
void Cls_XML_header::Kenn_heat_frame(int16_t b, int16_t v) { write16(box(b, "dog_heat_frame"), v); }
int16_t Cls_XML_header::Kenn_split_frame(int16_t b) const { return read16(box(b, "dog_split_frame")); }
void Cls_XML_header::Kenn_split_frame(int16_t b, int16_t v) { write16(box(b, "dog_split_frame"), v); }
// Gives false when the read throws a KxvError, which fits the setter below: where the flag could
// not be stored, it reads as no dead heat.
bool Cls_XML_header::Kenn_dead_heat(int16_t b) const {
    return orFallback(false, [&] { return readWordBool(box(b, "dog_dead_heat")); });
}
void Cls_XML_header::Kenn_dead_heat(int16_t b, bool v) {
    try {
        // Without the catch, a header lacking this element would stop the caller in the middle of
        // storing a result. The error is dropped instead, so the caller gets no sign that a true
        // was not kept. Exceptions other than KxvError still pass through.
        writeWordBool(box(b, "dog_dead_heat"), v);
    } catch (const KxvError &e) {
        Drop_Error(e, "an older header without the dead-heat field keeps none");
    }
}
