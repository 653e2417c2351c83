// Accessors of the strivela block: lanes, goal line, event, heat and lane records.
#include "header/cls_xml_header.h"
#include "header/header_paths.h"

#include "common/conversions.h"
#include "common/kxv_error.h"

using header_paths::byName;
using header_paths::inHeat;
using header_paths::inLane;

namespace {
// The lane count goes up to 16 and the callers number lanes from 1, while the
// stored names run lane_x_0 to lane_y_15; lane 16 is the one position the
// stored names lack.
constexpr int16_t kExtraLane = 16;
} // namespace

// Each getter and setter pair here is tied together only by the element name in its string. The
// compiler cannot notice a mismatch, so a rename has to change both sides, and the width (read16
// with write16) has to match as well.
int16_t Cls_XML_header::Start_lane() const { return read16(byName("start_lane")); }
void Cls_XML_header::Start_lane(int16_t v) { write16(byName("start_lane"), v); }
int16_t Cls_XML_header::Num_Lanes() const { return read16(byName("num_lanes")); }
void Cls_XML_header::Num_Lanes(int16_t v) { write16(byName("num_lanes"), v); }

// The one lane flag with a default: when the read throws a KxvError the lanes count as visible.
// The flipped, locked and reversed flags below have no such catch, so their errors reach the
// caller.
bool Cls_XML_header::Lanes_Visible() const {
    try {
        return readWordBool(byName("b_lanes_visible"));
    } catch (const KxvError &) {
        return true;
    }
}
void Cls_XML_header::Lanes_Visible(bool v) { writeWordBool(byName("b_lanes_visible"), v); }
bool Cls_XML_header::Lanes_flipped() const { return readWordBool(byName("b_lanes_flipped")); }
void Cls_XML_header::Lanes_flipped(bool v) { writeWordBool(byName("b_lanes_flipped"), v); }
bool Cls_XML_header::Lanes_locked() const { return readWordBool(byName("b_lanes_locked")); }
void Cls_XML_header::Lanes_locked(bool v) { writeWordBool(byName("b_lanes_locked"), v); }
bool Cls_XML_header::Lanes_reversed() const { return readWordBool(byName("b_lanes_reversed")); }
void Cls_XML_header::Lanes_reversed(bool v) { writeWordBool(byName("b_lanes_reversed"), v); }

// Stores the position of one lane as an x and a y element. For lanes other than 16 it goes
// straight to the two writes at the end. For lane 16 it first makes sure that the elements exist,
// then fills them through the same writes.
void Cls_XML_header::Lane_pos(int16_t lane, int32_t x, int32_t y) {
    const QString xPath = header_paths::numbered("lane_x_", lane);
    const QString yPath = header_paths::numbered("lane_y_", lane);
    if (lane == kExtraLane && m_Document.selectSingleNode(xPath).isNull()) {
        // A 16-lane heat keeps its last lane: add the pair behind lane 15, as the builder lays lanes out.
        Node block = requireNode(QStringLiteral("//strivela"));
        // The new pair goes behind lane_y_15. insertAfter needs a reference node that is a child
        // of the block, so an anchor found under a different parent is dropped and the pair is
        // appended at the end of the block instead.
        Node anchor = m_Document.selectSingleNode(QStringLiteral("//strivela/lane_y_15"));
        if (!anchor.isNull() && anchor.parent() != block)
            anchor = Node();
        // The text node after lane_y_15 is normally its line break. Moving the anchor past it puts
        // lane_x_16 on a line of its own instead of directly behind the closing tag of lane_y_15.
        if (!anchor.isNull() && anchor.nextSibling().type() == platform::xml::NodeType::Text)
            anchor = anchor.nextSibling();
        // Each name is looked up again, because the outer test only looked at lane_x_16. If
        // lane_y_16 is already there, just the x element is added and no second y element appears.
        for (const char *name : {"lane_x_16", "lane_y_16"}) {
            if (!m_Document.selectSingleNode(QStringLiteral("//") + QLatin1String(name)).isNull())
                continue;
            Node element = m_Document.createElement(QLatin1String(name));
            // This text does not last: write32 replaces it with the real coordinate once the loop
            // is done.
            element.setText(QStringLiteral("000"));
            if (anchor.isNull()) {
                block.appendChild(element);
                block.appendChild(lineBreak());
            } else {
                // The anchor moves on to the line break just inserted, so the next pass lands
                // behind it. The order becomes lane_y_15, lane_x_16, lane_y_16, each followed by
                // its break. With a fixed anchor the y element would end up in front of the x
                // element.
                element = block.insertAfter(element, anchor);
                anchor = block.insertAfter(lineBreak(), element);
            }
        }
    }
    write32(xPath, x);
    write32(yPath, y);
}

// A lane 16 without an element gives 0 and the document stays unchanged; the element is created in
// Lane_pos, not by reading. A missing element for another lane number gets no such treatment and
// goes to read32.
int32_t Cls_XML_header::Lane_pos_X(int16_t lane) const {
    const QString path = header_paths::numbered("lane_x_", lane);
    if (lane == kExtraLane && m_Document.selectSingleNode(path).isNull()) {
        // The returned node is not used. The call is there for its check, so that the answer 0 is
        // given for a header with a strivela block and not for one without it.
        requireNode(QStringLiteral("//strivela"));
        return 0; // never stored: reads like the placeholder of every other lane
    }
    return read32(path);
}

// Tests its own y element, independently of x, so a header holding just one of the pair still
// returns the stored half.
int32_t Cls_XML_header::Lane_pos_Y(int16_t lane) const {
    const QString path = header_paths::numbered("lane_y_", lane);
    if (lane == kExtraLane && m_Document.selectSingleNode(path).isNull()) {
        requireNode(QStringLiteral("//strivela"));
        return 0;
    }
    return read32(path);
}

// Stores the three values of one lane in one heat through the single setters. Nothing is rolled
// back: if a later write throws, the values written before it stay in the document.
void Cls_XML_header::Lane_result(int16_t heat, int16_t lane, int32_t time, int32_t clickTime, int32_t goalField) {
    Heat_result(heat, lane, time);
    Heat_Click_time(heat, lane, clickTime);
    Heat_Goal_Field(heat, lane, goalField);
}

// The outputs are filled one after the other, so a read that throws leaves the earlier ones
// already changed. They are 16 bits wide while Set_Goalline takes 32 bits; a coordinate has to lie
// within -32768 to 32767 to fit here.
void Cls_XML_header::Get_Goalline(int16_t &x1, int16_t &y1, int16_t &x2, int16_t &y2) const {
    x1 = read16(byName("goal_x_1"));
    y1 = read16(byName("goal_y_1"));
    x2 = read16(byName("goal_x_2"));
    y2 = read16(byName("goal_y_2"));
}

void Cls_XML_header::Set_Goalline(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    write32(byName("goal_x_1"), x1);
    write32(byName("goal_y_1"), y1);
    write32(byName("goal_x_2"), x2);
    write32(byName("goal_y_2"), y2);
}

bool Cls_XML_header::Show_goalline() const { return readWordBool(byName("b_show_goalline")); }
void Cls_XML_header::Show_goalline(bool v) { writeWordBool(byName("b_show_goalline"), v); }
// The read accepts an event_name directly below a strivela element and passes "Unknown" as the
// fallback.
QString Cls_XML_header::Event_name() const { return textOr(QStringLiteral("//strivela/event_name"), QStringLiteral("Unknown")); }
// left() cuts a longer name to kMaxTypedText characters without a message and leaves a shorter one
// as it is.
void Cls_XML_header::Event_name(const QString &v) { writeText(byName("event_name"), v.left(kMaxTypedText)); }
int16_t Cls_XML_header::heats_num() const { return read16(byName("num_heats")); }
void Cls_XML_header::heats_num(int16_t v) { write16(byName("num_heats"), v); }

// Class records are addressed by record name, number and element. Name and start are plain text,
// and unlike the event name they are stored at full length.
QString Cls_XML_header::Strivela_Marathon_Class_Name(int16_t cls) const {
    return readText(header_paths::inRecord("marathonclass", cls, "class_name"));
}
void Cls_XML_header::Strivela_Marathon_Class_Name(int16_t cls, const QString &v) {
    writeText(header_paths::inRecord("marathonclass", cls, "class_name"), v);
}
QString Cls_XML_header::Strivela_Marathon_Class_Start(int16_t cls) const {
    return readText(header_paths::inRecord("marathonclass", cls, "class_start"));
}
void Cls_XML_header::Strivela_Marathon_Class_Start(int16_t cls, const QString &v) {
    writeText(header_paths::inRecord("marathonclass", cls, "class_start"), v);
}

QString Cls_XML_header::Heat_ID(int16_t h) const { return readText(inHeat(h, "heat_ID")); }
// Cut to kMaxTypedText like the event name, so the text read back can be shorter than the text
// passed in.
void Cls_XML_header::Heat_ID(int16_t h, const QString &v) { writeText(inHeat(h, "heat_ID"), v.left(kMaxTypedText)); }
QString Cls_XML_header::Heat_comment(int16_t h) const { return readText(inHeat(h, "heat_comment")); }
void Cls_XML_header::Heat_comment(int16_t h, const QString &v)
{
    writeText(inHeat(h, "heat_comment"), v.left(kMaxTypedText));
}
int32_t Cls_XML_header::Start_local_mill(int16_t h) const { return read32(inHeat(h, "start_local_mill")); }
void Cls_XML_header::Start_local_mill(int16_t h, int32_t v) { write32(inHeat(h, "start_local_mill"), v); }
int32_t Cls_XML_header::Start_PC_mill(int16_t h) const { return read32(inHeat(h, "start_pc_mill")); }
void Cls_XML_header::Start_PC_mill(int16_t h, int32_t v) { write32(inHeat(h, "start_pc_mill"), v); }
// A read that throws a KxvError gives 0, so a caller cannot tell a failed read from a stored 0.
// The setter has no catch and passes its errors on.
int32_t Cls_XML_header::Start_HDMI_events(int16_t h) const {
    try {
        return read32(inHeat(h, "start_hdmi_events"));
    } catch (const KxvError &) {
        return 0;
    }
}
void Cls_XML_header::Start_HDMI_events(int16_t h, int32_t v) { write32(inHeat(h, "start_hdmi_events"), v); }
int32_t Cls_XML_header::Heat_Correction_mill(int16_t h) const { return read32(inHeat(h, "heat_correction_mill")); }
void Cls_XML_header::Heat_Correction_mill(int16_t h, int32_t v) { write32(inHeat(h, "heat_correction_mill"), v); }

// From here on a value belongs to a heat and a lane together, and inLane builds the path from both
// numbers. These three setters are the ones Lane_result calls.
int32_t Cls_XML_header::Heat_result(int16_t h, int16_t l) const { return read32(inLane(h, l, "heat_time_mill")); }
void Cls_XML_header::Heat_result(int16_t h, int16_t l, int32_t v) { write32(inLane(h, l, "heat_time_mill"), v); }
int32_t Cls_XML_header::Heat_Click_time(int16_t h, int16_t l) const { return read32(inLane(h, l, "click_time_mill")); }
void Cls_XML_header::Heat_Click_time(int16_t h, int16_t l, int32_t v) { write32(inLane(h, l, "click_time_mill"), v); }
int32_t Cls_XML_header::Heat_Goal_Field(int16_t h, int16_t l) const { return read32(inLane(h, l, "goal_field")); }
void Cls_XML_header::Heat_Goal_Field(int16_t h, int16_t l, int32_t v) { write32(inLane(h, l, "goal_field"), v); }
