// The blocks that only headers of the family's other program kinds carry:
// stream headers, the golf block, the dog-race block and trace records.
#include "header/cls_xml_header.h"

#include "common/globals.h"

namespace {

struct Field {
    const char *name;
    const char *text;
};

} // namespace

// Leaves the new record in m_Stream_Header, replacing the previous one. Nothing is returned, so
// Create_Header has to append the member straight after the call.
void Cls_XML_header::Build_Stream_Header(int16_t stream) {
    try {
        m_Stream_Header = m_Document.createElement(QStringLiteral("stream_header"));
        Node record = m_Stream_Header;
        record.setAttribute(QStringLiteral("id"), QString::number(stream));
        record.appendChild(lineBreak());
        static const Field fields[] = {
            {"b_stream_active", "f"}, {"b_stream_rotated", "f"}, {"stream_type", "xxx"},
            {"offset_fields", "000"}, {"sel_start", "000"},       {"sel_end", "000"},
            {"camera_pos", "xxxxx"},  {"b_model_active", "f"},   {"model_filename", "xxx"},
            {"model_speed", "999"},   {"selrect_top", "000"},     {"selrect_bottom", "000"},
            {"selrect_left", "000"},  {"selrect_right", "000"},   {"model_file", "000"},
            {"b_model_flipped", "f"}, {"model_x_offset", "000"},  {"model_y_offset", "000"},
            {"model_size_factor", "000"}, {"camera_ID", "000"},   {"stream_spare1", "000"},
            {"stream_spare2", "000"}, {"stream_spare3", "000"},   {"stream_spare4", "000"},
            {"stream_spare5", "000"},
        };
        for (const Field &f : fields)
            addElement(record, QString::fromLatin1(f.name), QString::fromLatin1(f.text));
    } catch (const std::exception &e) {
        // This handler sits inside the one in Create_Header. In a compiled run the exception is
        // reported here and not rethrown, and Create_Header goes on with whatever m_Stream_Header
        // holds.
        if (!globals::g_Compiled)
            throw;
        reportTrapped(e, QStringLiteral("Build_Stream_Header of Class Module Cls_XML_header"));
    }
}

// Fills m_Grade_Record for buildGolfBlock to append. Unlike the stream and trace records it has no
// id and no break after the opening tag.
void Cls_XML_header::Create_Grade_Record() {
    try {
        m_Grade_Record = m_Document.createElement(QStringLiteral("grade_record"));
        Node record = m_Grade_Record;
        addElement(record, QStringLiteral("b_grade_active"), QStringLiteral("f"));
        // Without a break here, slice_grade follows on the same line. The text is one blank, not
        // an empty string.
        addElement(record, QStringLiteral("graded_at"), QStringLiteral(" "), false);
        static const Field fields[] = {
            {"slice_grade", "99"}, {"direction_grade", "99"}, {"top_grade", "99"},
            {"toe_grade", "99"},   {"club_used", "xx"},       {"grade_comment", "xxx"},
        };
        for (const Field &f : fields)
            addElement(record, QString::fromLatin1(f.name), QString::fromLatin1(f.text));
    } catch (const std::exception &e) {
        if (!globals::g_Compiled)
            throw;
        reportTrapped(e, QStringLiteral("Create_Grade_Record of Class Module Cls_XML_header"));
    }
}

// Leaves the object in m_Graph_Object. It has no handler of its own, so a throw goes up through
// buildGolfBlock to Create_Header.
void Cls_XML_header::Build_Graph_Object(int16_t object) {
    m_Graph_Object = m_Document.createElement(QStringLiteral("graph_object"));
    Node record = m_Graph_Object;
    record.setAttribute(QStringLiteral("id"), QString::number(object));
    record.appendChild(lineBreak());
    static const Field fields[] = {
        {"obj_type", "000"}, {"layer", "0"},     {"filled", "f"},   {"color", "00000"}, {"linetype", "0"},
        {"linewidth", "0"},  {"x1", "000"},      {"y1", "000"},     {"x2", "000"},      {"y2", "000"},
        {"x3", "000"},       {"y3", "000"},      {"x4", "000"},     {"y4", "000"},      {"x5", "000"},
        {"y5", "000"},       {"x6", "000"},      {"y6", "000"},     {"spare1", "000"},  {"spare2", "000"},
    };
    for (const Field &f : fields)
        addElement(record, QString::fromLatin1(f.name), QString::fromLatin1(f.text));
}

// Returns the golf element detached, and the caller decides whether it joins the root. Building it
// also replaces m_Grade_Record and m_Graph_Object, so these change even if the block is then left
// out.
Cls_XML_header::Node Cls_XML_header::buildGolfBlock() {
    Node golf = m_Document.createElement(QStringLiteral("golf"));
    golf.appendChild(lineBreak());
    addElement(golf, QStringLiteral("player_name"), QStringLiteral("xxx"));
    addElement(golf, QStringLiteral("venue_name"), QStringLiteral("xxx"));
    addElement(golf, QStringLiteral("player_comment"), QStringLiteral("xxx"));
    Create_Grade_Record();
    golf.appendChild(m_Grade_Record);
    golf.appendChild(lineBreak());
    static const Field fields[] = {
        {"impact_field", "000"},        {"must_print", ""},              {"top_field", "000"},
        {"b_has_weightdata", "f"},      {"trimmed_start_field", "000"}, {"trimmed_end_field", "000"},
        {"selection_box", ""},
    };
    for (const Field &f : fields)
        addElement(golf, QString::fromLatin1(f.name), QString::fromLatin1(f.text));
    // Together with the break already behind selection_box these make three in a row, which gives
    // two empty lines before animated_file.
    golf.appendChild(lineBreak());
    golf.appendChild(lineBreak());

    // Attached first and filled afterwards, which works because appendChild returns the node that
    // is in the tree.
    Node animated = golf.appendChild(m_Document.createElement(QStringLiteral("animated_file")));
    addElement(animated, QStringLiteral("anp_file_name"), QStringLiteral("000"), false);
    addElement(animated, QStringLiteral("anp_file_lines"), QStringLiteral("000"), false);
    // Adds 150 empty anp_line elements with ids 1 to 150, all on one line. The id is set on the
    // node that addElement returns, which is already attached.
    for (int16_t line = 1; line <= 150; ++line)
        addElement(animated, QStringLiteral("anp_line"), QString(), false)
            .setAttribute(QStringLiteral("id"), QString::number(line));

    Node graphs = golf.appendChild(m_Document.createElement(QStringLiteral("graph_objects")));
    // Each pass must append m_Graph_Object before the next call replaces it. Ids run from 1 to 25,
    // and no break stands between the objects, only inside them.
    for (int16_t object = 1; object <= 25; ++object) {
        Build_Graph_Object(object);
        graphs.appendChild(m_Graph_Object);
    }
    return golf;
}

// Returns the block detached, with no break after its opening tag. Several placeholders are words
// and not digits, for instance kenn_start_local_mill, whose text is its own name, so a reader
// cannot count on a number there in a new header.
Cls_XML_header::Node Cls_XML_header::buildKennoraxBlock() {
    Node block = m_Document.createElement(QStringLiteral("kennorax"));
    static const Field fields[] = {
        {"kenn_event", "Kenn event name"},
        {"kenn_heat_ID", "Kenn heat ID"},
        {"kenn_heat_name", "Kenn heat name"},
        {"kenn_heat_length", "000"},
        {"kenn_goal_finish", "Kenn goal finish"},
        {"kenn_goal_split", "Kenn goal split"},
        {"kenn_start_datetime", "kenn start date time"},
        {"kenn_start_local_mill", "kenn_start_local_mill"},
        {"kenn_start_HDMI_events", "kenn_start_HDMI_events"},
        {"kenn_start_PC_mill", "kenn_start_PC_mill"},
        {"kenn_goal_time_offset", "0000"},
        {"kenn_split_time_offset", "0000"},
        {"kenn_box_delay", "0000"},
        {"kenn_split_firewire_ID", "000"},
        {"kenn_goal_firewire_ID", "000"},
        {"kenn_ph_serial", "000"},
    };
    for (const Field &f : fields)
        addElement(block, QString::fromLatin1(f.name), QString::fromLatin1(f.text));
    // The boxes follow the fields, with ids 1 to 8. buildBox appends to block itself, so there is
    // nothing to attach here.
    for (int16_t box = 1; box <= 8; ++box)
        buildBox(block, box);
    return block;
}

// Each box is appended four times in all; every repeated append moves it to
// the end and leaves its former line break in front of it.
void Cls_XML_header::buildBox(Node block, int16_t number) {
    Node box = m_Document.createElement(QStringLiteral("box"));
    box.setAttribute(QStringLiteral("id"), QString::number(number));
    static const Field first[] = {
        {"dog_name", "dog name"},           {"dog_weight", "dog weight"},
        {"dog_heat_time", "000000"},        {"dog_heat_click_time", "000000"},
        {"dog_heat_frame", "000000"},       {"dog_split_time", "000000"},
        {"dog_split_click_time", "000000"}, {"dog_split_frame", "000000"},
        {"dog_heat_rank", "00"},            {"dog_split_rank", "00"},
    };
    for (const Field &f : first)
        addElement(box, QString::fromLatin1(f.name), QString::fromLatin1(f.text));
    box = block.appendChild(box);
    block.appendChild(lineBreak());
    static const Field rest[] = {{"dog_dead_heat", "f"}, {"dog_heat_spare1", "00000"}, {"dog_heat_spare2", "00000"}};
    // After the first append the block ends with box, break. The pass for dog_dead_heat turns this
    // into break, box, break, and after dog_heat_spare2 it is break, break, break, box, break.
    // Each box thus has three breaks of its own in front and one behind, so moving these fields
    // into the first table would change the layout.
    for (const Field &f : rest) {
        addElement(box, QString::fromLatin1(f.name), QString::fromLatin1(f.text));
        box = block.appendChild(box);
        block.appendChild(lineBreak());
    }
}

// Builds the record in m_Traces and leaves it detached; Create_Header does not call this.
void Cls_XML_header::Create_Traces_Record() {
    try {
        m_Traces = m_Document.createElement(QStringLiteral("traces"));
        Node record = m_Traces;
        // This text and the loop bound below state the same count and must change together.
        addElement(record, QStringLiteral("num_traces"), QStringLiteral("10"));
        for (int16_t trace = 1; trace <= 10; ++trace) {
            // Create_Trace overwrites m_Trace, so the result is appended at once. After the loop
            // the member still refers to trace 10.
            Create_Trace(trace);
            record.appendChild(m_Trace);
            record.appendChild(lineBreak());
        }
    } catch (const std::exception &e) {
        if (!globals::g_Compiled)
            throw;
        reportTrapped(e, QStringLiteral("Create_Traces_Record of Class Module Cls_XML_header"));
    }
}

// Leaves one inactive trace with the given id in m_Trace. It has no handler, so a throw reaches
// the one in Create_Traces_Record when called from there.
void Cls_XML_header::Create_Trace(int16_t trace) {
    m_Trace = m_Document.createElement(QStringLiteral("trace"));
    Node record = m_Trace;
    record.setAttribute(QStringLiteral("id"), QString::number(trace));
    record.appendChild(lineBreak());
    static const Field fields[] = {
        {"trace_active", "f"}, {"trace_length", "000"},   {"trace_color", "0"},
        {"trace_bezier", "f"}, {"trace_thickness", "1"}, {"trace_name", "noname"},
    };
    for (const Field &f : fields)
        addElement(record, QString::fromLatin1(f.name), QString::fromLatin1(f.text));
}
