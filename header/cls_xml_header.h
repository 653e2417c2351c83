/*
 * Declares the in-memory form of a recording header and the typed access to its fields. A caller
 * loads a text through XML_string(text) or builds a new header with Create_Header(), reads and
 * writes single values, and finally asks for the text. Values live in the document, so a write
 * shows in XML_string(), which serialises afresh, but not in XML_len() until the next
 * serialisation. Getter and setter mostly share a name and differ in their argument count, so a
 * call with a forgotten argument can compile as the other one.
 */
#pragma once
#include "header/new_header_values.h"
#include "platform/xml_dom.h"

#include <QString>
#include <cstdint>
#include <functional>

// Values of one graph object of the golf block.
struct GraphObjectValues {
    // Numbers start at zero and filled at false, so a caller that sets only some fields passes
    // defined values for the rest.
    int16_t type = 0;
    int16_t layer = 0;
    int32_t color = 0;
    int16_t lineType = 0;
    int16_t lineWidth = 0;
    bool filled = false;
    // Four coordinate pairs are carried whatever the type; each number is signed 16-bit, so -32768
    // to 32767.
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

// The XML header of one recording (root KXV_header): builds a new header,
// loads a header text, serialises it, and reads and writes single values.
//
// Accessors follow one convention: a getter is the member without a value
// argument, the setter the same name with the value last. Each runs one XPath
// query built from fixed names and 16-bit numbers only. A missing element
// throws KxvError 91, a number text that does not convert 13 (type mismatch)
// or 6 (overflow), unless the accessor has a fallback. Accessors never create
// elements and never serialise.
class Cls_XML_header {
public:
    // Event name, Heat ID and heat comment keep at most this many characters: typed
    // texts must leave the header room in its fixed area, even when escaped.
    static constexpr int kMaxTypedText = 255;

    // Starts with an empty document and the strivela flag on; Has_XML() is false at this point,
    // since nothing has been loaded.
    Cls_XML_header();
    ~Cls_XML_header();
    // The slots refer into this object's own document, so copied slots would lead back to the
    // source object's elements. Declaring these also removes the implicit move, so pass the object
    // by reference or pointer.
    Cls_XML_header(const Cls_XML_header &) = delete;
    Cls_XML_header &operator=(const Cls_XML_header &) = delete;

    // ---- document object
    bool Has_XML() const { return m_Has_XML; }
    // The four kind setters only store a flag: they leave the document alone and do not clear each
    // other. Strivela is on from the start, so Golfing(true) by itself leaves both set; call
    // Strivela(false) as well when only golf is meant.
    void Golfing(bool value) { m_Golfing = value; }
    void Strivela(bool value) { m_Strivela = value; }
    void Kennorax(bool value) { m_Kennorax = value; }
    void rgb(bool value) { m_rgb = value; }

    // Not const, because each call renews the cached text that XML_len() measures.
    QString XML_string();                  // serialises and returns the text
    // A parse failure does not throw: test Has_XML() afterwards and take the reason from
    // parseError(). In a development run the same failure is also shown as a message.
    void XML_string(const QString &text);  // loads a header text
    // Counts UTF-16 units, not bytes: a letter such as é counts 1 here but takes 2 bytes in UTF-8.
    // For a limit in bytes, measure the encoded text instead.
    int32_t Len_XML();                     // length of XML_string() (serialises again)
    // Only as fresh as the last serialisation: after a setter, call DOM_serialize() or
    // XML_string() first. Before any serialisation it returns 0.
    int16_t XML_len() const;               // length of the last serialisation; 6 above 32767
    void Create_Header();
    // Refreshes the cached text from the document. An exception while producing the XML is
    // reported and leaves the cache empty.
    void DOM_serialize();
    // Serialises straight to the caller without touching the cached text, and lets an exception
    // through instead of reporting it.
    QString Get_DOM_string() const;
    // Writes the document to `path` (empty: xmldump.xml in the data folder) and tells the operator.
    void Dump_XML_to_File(const QString &path);

    // Writing knows only two letters, reading accepts a third: a stored Y reads as true and
    // becomes t once written back through this pair.
    static QString Bool_to_XML_string(bool value); // "t" / "f"
    static bool XML_string_to_Bool(const QString &text); // exactly "t" or "Y"

    // Builders: each leaves its record in its slot (see the slot getters).
    void Build_Stream_Header(int16_t stream);
    void Create_Traces_Record();
    void Create_Trace(int16_t trace);
    void Create_Grade_Record();
    void Build_Graph_Object(int16_t object);
    void Build_Heat_Data(int16_t heat);
    void Build_Lane_Result(int16_t lane);
    // Null after a header text is loaded, even if that text contains traces, because loading
    // clears the slots; test isNull() before use.
    platform::xml::Node tracesRecord() const { return m_Traces; }

    const platform::xml::Document &document() const { return m_Document; }
    // The text as it was handed in, untouched by later setters; use XML_string() for the current
    // state.
    const QString &loadedText() const { return m_Loaded_Text; }
    const platform::xml::ParseError &parseError() const { return m_Document.parseError(); }

    // ---- file_data block
    QString Update_Time() const;
    void Update_Time(const QString &value);
    void Update_Program(const QString &value);
    int16_t Streams_no() const;
    // An int argument narrows to 16 bits before the body runs and without an error: 40000 arrives
    // as -25536. Check the range before calling any setter that takes int16_t.
    void Streams_no(int16_t value);
    QString Creation_date() const;
    void Creation_date(const QString &value);
    QString Last_Capture_time() const;
    void Last_Capture_time(const QString &value);
    int16_t G_Frames_no() const;
    void Frames_no(int16_t value);
    int16_t Segments_no() const;
    void Segments_no(int16_t value);
    QString Timing_Bias() const;
    void Timing_Bias(const QString &value);
    QString Comp_Name() const;
    QString Comp_CaptureInfo() const;
    void Comp_CaptureInfo(const QString &value);
    QString Comp_CPUInfo() const;
    QString Comp_CPUbitness() const;
    QString Comp_OSbitness() const;
    QString OS_version() const;
    QString Phidget_serial() const;
    void Phidget_serial(const QString &value);
    QString Capture_sample_size() const;
    void Capture_sample_size(const QString &value);
    QString Capture_property() const;
    void Capture_property(const QString &value);
    QString Actual_sample() const;
    void Selected_crop(const QString &value);
    QString Capture_source() const;
    void Capture_source(const QString &value);
    QString prog_id() const;
    QString Exe_Name() const;
    QString Prog_Major() const;
    QString Prog_Minor() const;
    QString Prog_Revision() const;
    QString Computer_Uptime() const;
    QString Program_Uptime() const;
    QString Hdr_spare1() const;
    void Hdr_spare1(const QString &value);
    QString File_comment1() const;
    void File_comment1(const QString &value);
    QString comment(int16_t number) const;
    void comment(int16_t number, const QString &value);
    QString Subject_name() const;
    void Subject_name(const QString &value);
    QString SpecApp() const;
    void SpecApp(const QString &value);
    void Insert_Specapp();

    // ---- RGB_data block
    int16_t RGB_X() const;
    void RGB_X(int16_t value);
    int16_t RGB_Y() const;
    void RGB_Y(int16_t value);
    int32_t RGB_Image_size() const;
    // 32-bit because picture sizes soon outgrow 16 bits: 640 x 480 with 3 bytes a pixel is 921600.
    void RGB_Image_size(int32_t value);
    int32_t RGB_Compressed_max_Size() const;
    void RGB_Compressed_max_Size(int32_t value);
    int32_t RGB_Compressed_min_Size() const;
    void RGB_Compressed_min_Size(int32_t value);
    int32_t RGB_Compressed_buffer_Size() const;
    void RGB_Compressed_buffer_Size(int32_t value);
    QString RGB_Max_Seen_size() const;
    void RGB_Max_Seen_size(const QString &value);
    QString RGB_Comp_Threshold() const;
    void RGB_Comp_Threshold(const QString &value);
    int16_t JPG_Reduced_Qual_num() const;
    void JPG_Reduced_Qual_num(int16_t value);
    int32_t RGB_Sample_Size() const;
    // Carries an L_ prefix, unlike the getter RGB_Sample_Size(); a call such as
    // RGB_Sample_Size(value) does not compile.
    void L_RGB_Sample_Size(int32_t value);
    QString RGB_fourcc() const;
    void RGB_fourcc(const QString &value);
    QString RGB_JPEG_codec() const;
    void RGB_JPEG_codec(const QString &value);
    QString RGB_JPEG_Quality() const;
    void RGB_JPEG_Quality(const QString &value);
    QString RGB_fps() const;
    void RGB_fps(const QString &value);
    bool RGB_interlaced() const;
    void RGB_interlaced(bool value);
    bool RGB_preview_on() const;
    void RGB_preview_on(bool value);
    bool RGB_Rotated() const;
    void RGB_Rotated(bool value);

    // ---- tests of the loaded text
    bool is_Strivela() const;
    bool is_Golf() const;
    bool is_Equestrian() const;
    QString Marathon_mode() const;

    // ---- strivela block
    int16_t Start_lane() const;
    void Start_lane(int16_t value);
    int16_t Num_Lanes() const;
    void Num_Lanes(int16_t value);
    bool Lanes_Visible() const;
    void Lanes_Visible(bool value);
    bool Lanes_flipped() const;
    void Lanes_flipped(bool value);
    bool Lanes_locked() const;
    void Lanes_locked(bool value);
    bool Lanes_reversed() const;
    void Lanes_reversed(bool value);
    void Lane_pos(int16_t lane, int32_t x, int32_t y);
    int32_t Lane_pos_X(int16_t lane) const;
    int32_t Lane_pos_Y(int16_t lane) const;
    // Heat comes before lane and both are int16_t, so swapped arguments compile and name a
    // different heat and lane. The same order holds for Heat_result(), Heat_Click_time() and
    // Heat_Goal_Field().
    void Lane_result(int16_t heat, int16_t lane, int32_t time, int32_t clickTime, int32_t goalField);
    // Hands the ends back in 16 bits although Set_Goalline() takes 32; coordinates must stay
    // within -32768 to 32767 to come back unchanged.
    void Get_Goalline(int16_t &x1, int16_t &y1, int16_t &x2, int16_t &y2) const;
    void Set_Goalline(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    bool Show_goalline() const;
    void Show_goalline(bool value);
    QString Event_name() const;
    void Event_name(const QString &value);
    int16_t heats_num() const;
    void heats_num(int16_t value);
    QString Strivela_Marathon_Class_Name(int16_t cls) const;
    void Strivela_Marathon_Class_Name(int16_t cls, const QString &value);
    QString Strivela_Marathon_Class_Start(int16_t cls) const;
    void Strivela_Marathon_Class_Start(int16_t cls, const QString &value);

    QString Heat_ID(int16_t heat) const;
    void Heat_ID(int16_t heat, const QString &value);
    QString Heat_comment(int16_t heat) const;
    void Heat_comment(int16_t heat, const QString &value);
    int32_t Start_local_mill(int16_t heat) const;
    void Start_local_mill(int16_t heat, int32_t value);
    int32_t Start_PC_mill(int16_t heat) const;
    void Start_PC_mill(int16_t heat, int32_t value);
    int32_t Start_HDMI_events(int16_t heat) const;
    void Start_HDMI_events(int16_t heat, int32_t value);
    int32_t Heat_Correction_mill(int16_t heat) const;
    void Heat_Correction_mill(int16_t heat, int32_t value);
    int32_t Heat_result(int16_t heat, int16_t lane) const;
    // The value is the third argument: Heat_result(2, 5400) is the getter for lane 5400 and not a
    // write.
    void Heat_result(int16_t heat, int16_t lane, int32_t value);
    int32_t Heat_Click_time(int16_t heat, int16_t lane) const;
    void Heat_Click_time(int16_t heat, int16_t lane, int32_t value);
    int32_t Heat_Goal_Field(int16_t heat, int16_t lane) const;
    void Heat_Goal_Field(int16_t heat, int16_t lane, int32_t value);

    // ---- stream headers, selection box, traces
    bool Stream_Active(int16_t stream) const;
    void Stream_Active(int16_t stream, bool value);
    bool Stream_rotated(int16_t stream) const;
    void Stream_rotated(int16_t stream, bool value);
    QString Camera_pos(int16_t stream) const;
    void Camera_pos(int16_t stream, const QString &value);
    // A number, in contrast to Camera_pos(), which passes text; the two are separate accessors.
    int16_t Stream_CameraPos(int16_t stream) const;
    void Stream_CameraPos(int16_t stream, int16_t value);
    QString Camera_ID(int16_t stream) const;
    void Camera_ID(int16_t stream, const QString &value);
    int16_t Offset_fields(int16_t stream) const;
    void Offset_fields(int16_t stream, int16_t value);
    int32_t Selection_start(int16_t stream) const;
    void Selection_start(int16_t stream, int32_t value);
    int32_t Selection_end(int16_t stream) const;
    void Selection_end(int16_t stream, int32_t value);
    int16_t Selection_Rectangle(int16_t stream, const QString &side) const;
    void Selection_Rectangle(int16_t stream, const QString &side, int16_t value);
    void Let_Selection_rectangle(int16_t stream, const QString &side, int16_t value);
    QString Model_FileName(int16_t stream) const;
    void Model_FileName(int16_t stream, const QString &value);
    int16_t model_X_offset(int16_t stream) const;
    void model_X_offset(int16_t stream, int16_t value);
    int16_t model_Y_offset(int16_t stream) const;
    void model_Y_offset(int16_t stream, int16_t value);
    int16_t model_size_factor(int16_t stream) const;
    void model_size_factor(int16_t stream, int16_t value);
    QString Selection_Box() const;
    void Selection_Box(const QString &value);
    QString Trace_Name(int16_t channel) const;
    void Trace_Name(int16_t channel, const QString &value);
    QString Trace_Color(int16_t channel) const;
    void Trace_Color(int16_t channel, const QString &value);
    bool Trace_Bezier(int16_t channel) const;
    void Trace_Bezier(int16_t channel, bool value);
    int16_t Trace_Thickness(int16_t channel) const;
    void Trace_Thickness(int16_t channel, int16_t value);

    // ---- golf block
    QString Player_name() const;
    void Player_name(const QString &value);
    QString Player_Comment() const;
    void Player_Comment(const QString &value);
    QString Venue() const;
    void Venue(const QString &value);
    QString Graded_at() const;
    void Graded_at(const QString &value);
    bool Graded_active() const;
    void Graded_active(bool value);
    QString Grade_slice() const;
    void Grade_slice(const QString &value);
    QString Grade_direction() const;
    void Grade_direction(const QString &value);
    QString Grade_top() const;
    void Grade_top(const QString &value);
    QString Grade_toe() const;
    void Grade_toe(const QString &value);
    QString Grade_club() const;
    void Grade_club(const QString &value);
    QString Grade_comment() const;
    void Grade_comment(const QString &value);
    int16_t Impact_field() const;
    void Impact_field(int16_t value);
    int16_t Top_field() const;
    void Top_field(int16_t value);
    QString Must_print() const;
    void Must_print(const QString &value);
    bool Has_weight_data() const;
    void Has_weight_data(bool value);
    int16_t trimmed_Start_Field() const;
    void trimmed_Start_Field(int16_t value);
    int16_t trimmed_End_Field() const;
    void trimmed_End_Field(int16_t value);
    QString anp_filename() const;
    void anp_filename(const QString &value);
    int16_t anp_numlines() const;
    void anp_numlines(int16_t value);
    QString anp_line(int16_t line) const;
    void anp_line(int16_t line, const QString &value);
    void Graph_object(int16_t object, const GraphObjectValues &values);
    void get_Graph_object(int16_t object, GraphObjectValues &values) const;

    // ---- dog-race block
    QString Kenn_event() const;
    void Kenn_event(const QString &value);
    QString Kenn_Heat_ID() const;
    void Kenn_Heat_ID(const QString &value);
    QString Kenn_Heat_Name() const;
    void Kenn_Heat_Name(const QString &value);
    QString Kenn_Heat_Length() const;
    void Kenn_Heat_Length(const QString &value);
    QString Kenn_Goal_Finish() const;
    void Kenn_Goal_Finish(const QString &value);
    QString Kenn_Goal_Split() const;
    void Kenn_Goal_Split(const QString &value);
    QString Kenn_start_DateTime() const;
    void Kenn_start_DateTime(const QString &value);
    int32_t Kenn_heat_start_Local_mill() const;
    void Kenn_heat_start_Local_mill(int32_t value);
    int32_t Kenn_start_HDMI_events() const;
    void Kenn_start_HDMI_events(int32_t value);
    QString Kenn_heat_start_PC_mill() const;
    void Kenn_heat_start_PC_mill(const QString &value);
    QString Goal_Compensation() const;
    void Goal_Compensation(const QString &value);
    QString Split_Compensation() const;
    void Split_Compensation(const QString &value);
    QString Kenn_box_delay() const;
    void Kenn_box_delay(const QString &value);
    // This setter and the next two have no getter in the class.
    void Kenn_split_firewire_ID(const QString &value);
    void Kenn_goal_firewire_ID(const QString &value);
    void Kenn_ph_serial(const QString &value);
    QString Kenn_Dog_name(int16_t box) const;
    void Kenn_Dog_name(int16_t box, const QString &value);
    int32_t Kenn_Heat_time(int16_t box, bool split) const;
    // The flag stands before the time: Kenn_Heat_time(3, 5400) picks the getter, with 5400
    // converted to true, and writes nothing.
    void Kenn_Heat_time(int16_t box, bool split, int32_t value);
    int32_t Kenn_Heat_Click_Time(int16_t box) const;
    void Kenn_Heat_Click_Time(int16_t box, int32_t value);
    int16_t Kenn_heat_frame(int16_t box) const;
    void Kenn_heat_frame(int16_t box, int16_t value);
    int16_t Kenn_split_frame(int16_t box) const;
    void Kenn_split_frame(int16_t box, int16_t value);
    bool Kenn_dead_heat(int16_t box) const;
    void Kenn_dead_heat(int16_t box, bool value);

private:
    using Node = platform::xml::Node;

    // One element found by a query; a missing one throws KxvError 91.
    Node requireNode(const QString &xpath) const;
    // Returns an empty string for an element that is present but empty, so empty and missing stay
    // distinguishable: only the latter throws.
    QString readText(const QString &xpath) const;
    void writeText(const QString &xpath, const QString &value);
    int16_t read16(const QString &xpath) const;
    int32_t read32(const QString &xpath) const;
    // QString::number gives plain base-ten digits without group separators, whatever the locale,
    // so -1200 is stored as -1200 on every system.
    void write16(const QString &xpath, int16_t value) { writeText(xpath, QString::number(value)); }
    void write32(const QString &xpath, int32_t value) { writeText(xpath, QString::number(value)); }
    // Booleans are handled in two spellings, words and letters. Keep each field with one pair:
    // readLetterBool() takes the word True as false, because it knows only t and Y.
    bool readWordBool(const QString &xpath) const;
    void writeWordBool(const QString &xpath, bool value);
    bool readLetterBool(const QString &xpath) const;
    void writeLetterBool(const QString &xpath, bool value);
    // The text, or `fallback` for any error of the access.
    QString textOr(const QString &xpath, const QString &fallback) const;
    // Writes the text; any error skips the write quietly.
    void writeQuietly(const QString &xpath, const QString &value);

    // Builder helpers.
    Node lineBreak();
    Node addElement(Node parent, const QString &name, const QString &text, bool breakAfter = true);
    void buildFileData(Node root, const NewHeaderValues &values);
    Node buildRgbData();
    Node buildGolfBlock();
    Node buildStrivelaBlock(const NewHeaderValues &values);
    Node buildKennoraxBlock();
    void buildBox(Node block, int16_t box);
    void resetSlots();
    void showMessage(const QString &text) const;
    // The location is a fixed text naming the procedure, so change it along with the name when a
    // trapped method is renamed.
    void reportTrapped(const std::exception &e, const QString &location) const;

    // The holder of the field values: requireNode() searches here, and the two strings below are
    // not consulted when a value is read.
    platform::xml::Document m_Document;
    QString m_Serialised_Text;
    QString m_Loaded_Text;
    // One slot for each kind of record, holding the latest one built. Nodes are handles: changing
    // one changes the document, as writeText() does by setting the text on a temporary.
    Node m_Traces, m_Trace, m_Stream_Header, m_Grade_Record, m_Lane_Record, m_Heat_Record, m_Graph_Object;
    Node m_Declaration;
    // Loading a text does not adjust these flags; they keep what the setters or the defaults gave
    // them, whatever kind of header was loaded.
    bool m_Golfing = false;
    bool m_Strivela = true;
    bool m_Kennorax = false;
    bool m_rgb = false;
    // Takes the parse result of each load, so a failed parse after a good one turns it back to
    // false.
    bool m_Has_XML = false;
};
