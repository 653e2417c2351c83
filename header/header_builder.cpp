// Building a new header: the element tree, its placeholder texts and the
// CR LF text nodes between elements, exactly as readers of the format expect.
#include "header/cls_xml_header.h"

#include "common/globals.h"
#include "header/header_hooks.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct Field {
    const char *name;
    const char *text;
};

} // namespace

// Makes a new node on each call. Appending a node that already has a parent moves it, so one
// shared break could stand in only one place.
Cls_XML_header::Node Cls_XML_header::lineBreak() {
    return m_Document.createTextNode(kCrLf);
}

// Creates the element in m_Document, sets its text and appends it at the end of parent. The
// returned node is the attached one, so callers can still set attributes on it or move it by
// appending it again. The line break is a sibling after the element, not part of it, and does not
// move with it.
Cls_XML_header::Node Cls_XML_header::addElement(Node parent, const QString &name, const QString &text,
                                               bool breakAfter) {
    Node element = m_Document.createElement(name);
    element.setText(text);
    element = parent.appendChild(element);
    if (breakAfter)
        parent.appendChild(lineBreak());
    return element;
}

// Rebuilds the whole document: declaration, comment, then a root filled block by block. The root
// stays detached until its blocks are in place, so a throw on the way leaves the document without
// a root. For golf, strivela and kennorax a flag in values decides whether the block is built, and
// a member such as m_Golfing whether it is attached.
void Cls_XML_header::Create_Header() {
    try {
        const auto &source = headerHooks().newHeaderValues;
        // An installed hook takes precedence over the program's own values. Reading them before
        // anything is cleared means that a throwing source leaves the old document as it was.
        const NewHeaderValues values = source ? source() : currentNewHeaderValues();
        resetSlots();
        m_Document.clear();
        m_Declaration = m_Document.appendChild(
            m_Document.createProcessingInstruction(QStringLiteral("xml"),
                                                   QStringLiteral("version=\"1.0\" encoding=\"iso-8859-1\"")));
        Node root = m_Document.createElement(QStringLiteral("KXV_header"));
        m_Document.appendChild(m_Document.createComment(QStringLiteral("XML file containing KXV KX3 header")));
        root.appendChild(lineBreak());

        Node fileData = root.appendChild(m_Document.createElement(QStringLiteral("file_data")));
        buildFileData(fileData, values);
        // Build_Stream_Header hands its result over in m_Stream_Header and replaces it on the next
        // call, so each record must be appended before the next is built. No line break is put
        // between the two records.
        if (values.golfBlock)
            for (int16_t stream = 1; stream <= 2; ++stream) {
                Build_Stream_Header(stream);
                fileData.appendChild(m_Stream_Header);
            }

        // Built in every case but attached only if m_rgb is set.
        const Node rgbData = buildRgbData();
        if (m_rgb) {
            root.appendChild(rgbData);
            root.appendChild(lineBreak());
        }
        if (values.golfBlock) {
            const Node golf = buildGolfBlock();
            if (m_Golfing) {
                root.appendChild(golf);
                root.appendChild(lineBreak());
            }
        }
        if (values.strivelaBlock) {
            Node strivela = buildStrivelaBlock(values);
            // Heat 1 is the single heat of a new header and agrees with the num_heats text "1" in
            // the block. It goes in after the block's own fields.
            Build_Heat_Data(1);
            strivela.appendChild(m_Heat_Record);
            strivela.appendChild(lineBreak());
            // This break is added even when m_Strivela is not set; the root then gains a break but
            // no block.
            root.appendChild(lineBreak());
            if (m_Strivela) {
                root.appendChild(strivela);
                root.appendChild(lineBreak());
            }
        }
        if (values.kennoraxBlock) {
            const Node kennorax = buildKennoraxBlock();
            if (m_Kennorax) {
                root.appendChild(kennorax);
                root.appendChild(lineBreak());
            }
        }
        m_Document.appendChild(root);
        DOM_serialize();
    } catch (const std::exception &e) {
        // Uncompiled runs pass the exception on to the caller; compiled runs report it and do not
        // rethrow.
        if (!globals::g_Compiled)
            throw;
        reportTrapped(e, QStringLiteral("Create_Header of Class Module Cls_XML_header"));
    }
}

void Cls_XML_header::buildFileData(Node fileData, const NewHeaderValues &v) {
    fileData.appendChild(lineBreak());
    const QString unknownCapture = QStringLiteral("Unknown capture info!");
    const QString zeros = QStringLiteral("0000");
    // The order here is the order of the elements in file_data. Values from v sit among fixed
    // placeholders, so the table is rebuilt on each call and cannot be static like the others.
    const std::pair<const char *, QString> fields[] = {
        {"my_filename", v.currentFileName},
        {"update_program", QStringLiteral("program name")},
        {"creation_date", v.creationDate},
        {"update_date", QStringLiteral("not updated")},
        {"last_capture_time", zeros},
        {"last_append_time", QString()},
        {"num_streams", QStringLiteral("1")},
        {"frame_header_size", QStringLiteral("000")},
        {"num_frames", QStringLiteral("000")},
        {"num_segments", QStringLiteral("000")},
        {"timing_bias", QStringLiteral("000")},
        {"b_rotated", QStringLiteral("f")},
        {"comp_name", v.computerName},
        {"comp_captureinfo", unknownCapture},
        {"capture_sample_size", unknownCapture},
        {"comp_cpuinfo", v.cpuInfo},
        {"comp_cpubitness", v.cpuBitness},
        {"comp_physram", v.physMemory},
        {"comp_osbitness", v.osBitness},
        {"capture_property", v.captureProperty},
        {"selected_crop", QString()},
        {"capture_source", QString()},
        {"actual_sample", v.actualSample},
        {"comp_manufacturer_model", v.manufacturerModel},
        {"phidget_serial", v.phidgetSerial},
        {"prog_id", v.programId},
        {"exe_name", v.exeName},
        {"prog_version", v.progVersion},
        {"prog_major", v.progMajor},
        {"prog_minor", v.progMinor},
        {"prog_revision", v.progRevision},
        {"compile_date", v.compileDate},
        {"computer_uptime", v.computerUptime},
        {"program_uptime", v.programUptime},
        {"exe_filedate", v.exeFileDate},
        {"os_version", v.osVersion},
        {"subject_name", zeros},
        {"file_comment1", zeros},
        {"file_comment2", zeros},
        {"file_comment3", zeros},
        {"file_comment4", zeros},
        {"file_comment5", zeros},
        {"specapp1", QString()},
        {"specapp2", QString()},
        {"hdr_spare1", zeros},
        {"hdr_spare2", zeros},
        {"hdr_spare3", zeros},
        {"hdr_spare4", zeros},
        {"hdr_spare5", zeros},
    };
    for (const auto &[name, text] : fields)
        addElement(fileData, QString::fromLatin1(name), text);
}

Cls_XML_header::Node Cls_XML_header::buildRgbData() {
    Node rgb = m_Document.createElement(QStringLiteral("RGB_data"));
    rgb.appendChild(lineBreak());
    static const Field fields[] = {
        {"RGB_X", "000"},
        {"RGB_Y", "000"},
        {"RGB_image_size", "0000000"},
        {"RGB_max_seen_size", "0000000"},
        {"RGB_comp_threshold", "0000000"},
        {"RGB_compressed_max_size", "0000000"},
        {"RGB_compressed_buffer_size", "0000000"},
        {"RGB_compressed_min_size", "99999999"},
        {"RGB_sample_size", "0000000"},
        {"RGB_interlaced", "Y"},
        {"RGB_rotated", "Y"},
        {"RGB_preview_on", "Y"},
        {"RGB_fourcc", "none"},
        {"RGB_JPEG_Codec", "none"},
        {"RGB_fps", "000"},
        {"RGB_JPEG_Quality", "0000"},
        {"RGB_JPEG_Quality_num_reduced", "0000"},
    };
    // qstrcmp gives 0 for RGB_Y alone, so that element gets no break and RGB_image_size follows on
    // the same line.
    for (const Field &f : fields)
        addElement(rgb, QString::fromLatin1(f.name), QString::fromLatin1(f.text), qstrcmp(f.name, "RGB_Y") != 0);
    rgb.appendChild(lineBreak());
    return rgb;
}

Cls_XML_header::Node Cls_XML_header::buildStrivelaBlock(const NewHeaderValues &v) {
    Node block = m_Document.createElement(QStringLiteral("strivela"));
    block.appendChild(lineBreak());
    const QString triple = QStringLiteral("000");
    addElement(block, QStringLiteral("is-Strivela"), QStringLiteral("y"));
    addElement(block, QStringLiteral("marathon_mode"), v.marathonMode ? QStringLiteral("y") : QStringLiteral("n"));
    for (const char *goal : {"goal_x_1", "goal_y_1", "goal_x_2", "goal_y_2"})
        addElement(block, QString::fromLatin1(goal), triple);
    // Lanes run from 0 to 15, which gives sixteen pairs from lane_x_0, lane_y_0 to lane_x_15,
    // lane_y_15. Build_Heat_Data uses the same range for its lane records, so the two bounds must
    // change together.
    for (int lane = 0; lane <= 15; ++lane) {
        addElement(block, QStringLiteral("lane_x_%1").arg(lane), triple);
        addElement(block, QStringLiteral("lane_y_%1").arg(lane), triple);
    }
    static const Field tail[] = {
        {"event_name", "nnn"},       {"b_lanes_visible", "t"}, {"b_lanes_flipped", "f"},
        {"b_lanes_locked", "f"},     {"b_lanes_reversed", "f"}, {"num_lanes", "0"},
        {"b_show_goalline", "f"},    {"num_heats", "1"},        {"start_lane", "1"},
    };
    for (const Field &f : tail)
        addElement(block, QString::fromLatin1(f.name), QString::fromLatin1(f.text));
    return block;
}

// Leaves the record in m_Heat_Record for the caller to append. The local record and the member
// refer to the same node, so what is added through one is there in the other. m_Lane_Record is
// overwritten as well and ends up at lane 15.
void Cls_XML_header::Build_Heat_Data(int16_t heat) {
    m_Heat_Record = m_Document.createElement(QStringLiteral("heat_record"));
    Node record = m_Heat_Record;
    // header_paths::inHeat finds a heat by this attribute: heat 1 matches //heat_record[@id='1'].
    record.setAttribute(QStringLiteral("id"), QString::number(heat));
    record.appendChild(lineBreak());
    static const Field fields[] = {
        {"heat_ID", ""},          {"heat_comment", ""},          {"start_local_mill", "000"},
        {"start_pc_mill", "000"}, {"start_hdmi_events", "000000"}, {"heat_correction_mill", "000"},
    };
    for (const Field &f : fields)
        addElement(record, QString::fromLatin1(f.name), QString::fromLatin1(f.text));
    // A second heat_comment beside the empty one from the table. It is added before the lanes so
    // that its break remains as an empty line between heat_correction_mill and lane 0 once the
    // element itself moves to the end.
    const Node secondComment = addElement(record, QStringLiteral("heat_comment"), QStringLiteral("nnn"));
    for (int16_t lane = 0; lane <= 15; ++lane) {
        Build_Lane_Result(lane);
        record.appendChild(m_Lane_Record);
        record.appendChild(lineBreak());
    }
    // Appending it again moves it to the end; its line break stays behind.
    record.appendChild(secondComment);
    record.appendChild(lineBreak());
}

void Cls_XML_header::Build_Lane_Result(int16_t lane) {
    m_Lane_Record = m_Document.createElement(QStringLiteral("lane_record"));
    Node record = m_Lane_Record;
    record.setAttribute(QStringLiteral("id"), QString::number(lane));
    record.appendChild(lineBreak());
    addElement(record, QStringLiteral("heat_time_mill"), QStringLiteral("000"), false);
    addElement(record, QStringLiteral("click_time_mill"), QStringLiteral("000"), false);
    record.appendChild(lineBreak());
    const Node goalField = addElement(record, QStringLiteral("goal_field"), QStringLiteral("000"));
    // Appending goal_field again leaves its first break in place: the children then end with
    // break, break, goal_field, break, so an empty line precedes it. Dropping this step would
    // change the layout.
    record.appendChild(goalField);
    record.appendChild(lineBreak());
}
