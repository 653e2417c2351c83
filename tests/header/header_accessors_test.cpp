/*
 * Checks what the getters and setters of Cls_XML_header do with complete, damaged and missing
 * elements. Most tests build a header with Create_Header, and some serialise it with XML_string(),
 * change the text and load it into another object with XML_string(text). The difference between a
 * built and a loaded header matters, because several getters answer only from loaded text.
 * Failures are compared as KxvError numbers: 6 for overflow, 13 for text that is not a number, 91
 * for a missing node.
 */
#include "header_test_support.h"

#include <functional>

namespace {

// A fresh canoe header, with `edit` applied to its text before it is loaded.
struct Case {
    const char *what;
    std::function<QString(QString)> edit; // change the serialised new header
    std::function<QString(Cls_XML_header &)> read;
    QString expected; // the value read, or "error N"
};

// Replaces the content of the first `element`, which must be written without attributes. The text
// goes in unescaped, so it has to be valid XML content already. If the element occurs neither as a
// pair nor as an empty tag, the XML comes back unchanged.
QString withText(const QString &xml, const QString &element, const QString &text) {
    const QString open = "<" + element + ">";
    const QString close = "</" + element + ">";
    const qsizetype start = xml.indexOf(open);
    if (start < 0) {
        // An empty element may be written as one tag.
        QString out = xml;
        return out.replace("<" + element + "/>", open + text + close);
    }
    const qsizetype end = xml.indexOf(close, start);
    return xml.left(start + open.size()) + text + xml.mid(end);
}

// Cuts from the opening tag to the end of the closing tag, with everything nested between them, so
// dropping RGB_data also drops the fields inside it. White space around the element stays.
QString without(const QString &xml, const QString &element) {
    const QString open = "<" + element + ">";
    const QString close = "</" + element + ">";
    const qsizetype start = xml.indexOf(open);
    if (start < 0)
        return QString(xml).remove("<" + element + "/>");
    return xml.left(start) + xml.mid(xml.indexOf(close, start) + close.size());
}

QString keep(QString xml) { return xml; }

// The branches must be `if constexpr`: QString::number does not accept a QString, and a bool would
// come out as 1 or 0 instead of a word.
template <typename T>
QString show(T v) {
    if constexpr (std::is_same_v<T, bool>)
        return v ? "true" : "false";
    else if constexpr (std::is_same_v<T, QString>)
        return v;
    else
        return QString::number(v);
}

// Wraps getters of different result types into one function type, so that they fit in the same
// table. The getter is captured by value because the wrapper outlives the expression that creates
// it.
template <typename F>
std::function<QString(Cls_XML_header &)> reading(F f) {
    return [f](Cls_XML_header &h) { return show(f(h)); };
}

// Captures the two pointers, not the characters, so the arguments must outlive the returned
// function. The string literals in the table do.
auto set(const char *element, const char *text) {
    return [=](QString xml) { return withText(xml, element, text); };
}
auto drop(const char *element) {
    return [=](QString xml) { return without(xml, element); };
}

} // namespace

TEST(HeaderAccessors, FallbacksConversionsAndErrors) {
    FixedHeaderValues values;
    Cls_XML_header builder;
    builder.rgb(true);
    builder.Create_Header();
    // Serialised once and then only copied by the edits, so no case sees the changes of another.
    const QString fresh = builder.XML_string();

    // Each row shows whether a getter falls back or fails. A missing num_frames is error 91, while
    // an empty one is error 13; 40000 exceeds the 16-bit limit of 32767 and is error 6; " 12.5 "
    // rounds to the even 12. Last_Capture_time falls back to the creation date when its element is
    // missing, and fails only when that is gone too. RGB_Rotated answers the opposite way to
    // RGB_interlaced: the placeholder Y reads true and "True" reads false. Heat 1 accepts lanes 0
    // to 15.
    const Case cases[] = {
        {"placeholder 000 reads 0", keep, reading([](auto &h) { return h.G_Frames_no(); }), "0"},
        {"frames beyond 16 bits", set("num_frames", "40000"), reading([](auto &h) { return h.G_Frames_no(); }), "error 6"},
        {"frames not a number", set("num_frames", "abc"), reading([](auto &h) { return h.G_Frames_no(); }), "error 13"},
        {"frames empty", set("num_frames", ""), reading([](auto &h) { return h.G_Frames_no(); }), "error 13"},
        {"frames with blanks and a half", set("num_frames", " 12.5 "), reading([](auto &h) { return h.G_Frames_no(); }), "12"},
        {"frames missing", drop("num_frames"), reading([](auto &h) { return h.G_Frames_no(); }), "error 91"},
        {"min size eight nines", keep, reading([](auto &h) { return h.RGB_Compressed_min_Size(); }), "99999999"},
        {"last capture placeholder", keep, reading([](auto &h) { return h.Last_Capture_time(); }), "0000"},
        {"last capture empty", set("last_capture_time", ""), reading([](auto &h) { return h.Last_Capture_time(); }), "0"},
        {"last capture missing", drop("last_capture_time"), reading([](auto &h) { return h.Last_Capture_time(); }), "20-01-08 09:39:12"},
        {"last capture and creation missing", [](QString x) { return without(without(x, "last_capture_time"), "creation_date"); },
         reading([](auto &h) { return h.Last_Capture_time(); }), "error 91"},
        {"computer name missing", drop("comp_name"), reading([](auto &h) { return h.Comp_Name(); }), "Unknown computer name"},
        {"capture info missing", drop("comp_captureinfo"), reading([](auto &h) { return h.Comp_CaptureInfo(); }), "Unknown Capture Info!"},
        {"cpu info missing", drop("comp_cpuinfo"), reading([](auto &h) { return h.Comp_CPUInfo(); }), "Not known!"},
        {"serial missing", drop("phidget_serial"), reading([](auto &h) { return h.Phidget_serial(); }), "Not known!"},
        {"specapp empty", keep, reading([](auto &h) { return h.SpecApp(); }), "None"},
        {"specapp missing", drop("specapp1"), reading([](auto &h) { return h.SpecApp(); }), "None"},
        {"comment 0", keep, reading([](auto &h) { return h.comment(0); }), ""},
        {"comment 1", keep, reading([](auto &h) { return h.comment(1); }), "0000"},
        {"interlaced placeholder Y", keep, reading([](auto &h) { return h.RGB_interlaced(); }), "false"},
        {"interlaced lower-case true", set("RGB_interlaced", "true"), reading([](auto &h) { return h.RGB_interlaced(); }), "false"},
        {"interlaced True", set("RGB_interlaced", "True"), reading([](auto &h) { return h.RGB_interlaced(); }), "true"},
        {"rotated placeholder Y", keep, reading([](auto &h) { return h.RGB_Rotated(); }), "true"},
        {"rotated True", set("RGB_rotated", "True"), reading([](auto &h) { return h.RGB_Rotated(); }), "false"},
        {"codec without RGB_data", drop("RGB_data"), reading([](auto &h) { return h.RGB_JPEG_codec(); }), "unknown"},
        {"quality without RGB_data", drop("RGB_data"), reading([](auto &h) { return h.RGB_JPEG_Quality(); }), "0000"},
        {"width without RGB_data", drop("RGB_data"), reading([](auto &h) { return h.RGB_X(); }), "error 91"},
        {"marathon mode missing", drop("marathon_mode"), reading([](auto &h) { return h.Marathon_mode(); }), "n"},
        {"lanes visible placeholder t", keep, reading([](auto &h) { return h.Lanes_Visible(); }), "false"},
        {"lanes visible missing", drop("b_lanes_visible"), reading([](auto &h) { return h.Lanes_Visible(); }), "true"},
        {"lanes flipped missing", drop("b_lanes_flipped"), reading([](auto &h) { return h.Lanes_flipped(); }), "error 91"},
        {"event name placeholder", keep, reading([](auto &h) { return h.Event_name(); }), "nnn"},
        {"heat 1 lane 15", keep, reading([](auto &h) { return h.Heat_result(1, 15); }), "0"},
        {"heat 1 lane 16", keep, reading([](auto &h) { return h.Heat_result(1, 16); }), "error 91"},
        {"heat 2", keep, reading([](auto &h) { return h.Heat_result(2, 0); }), "error 91"},
        {"negative lane", keep, reading([](auto &h) { return h.Heat_Goal_Field(1, -1); }), "error 91"},
        {"hdmi events of heat 2", keep, reading([](auto &h) { return h.Start_HDMI_events(2); }), "0"},
        {"hdmi events placeholder", keep, reading([](auto &h) { return h.Start_HDMI_events(1); }), "0"},
        {"heat comment is the first one", keep, reading([](auto &h) { return h.Heat_comment(1); }), ""},
        {"marathon class", keep, reading([](auto &h) { return h.Strivela_Marathon_Class_Name(1); }), "error 91"},
        {"goal line y1 overflow", set("goal_y_1", "40000"),
         reading([](auto &h) { int16_t a = 7, b = 7, c = 7, d = 7; try { h.Get_Goalline(a, b, c, d); } catch (const KxvError &e) {
             // All outputs start at 7, so "0,7,7" proves that the first was assigned before
             // goal_y_1 failed with 40000, and that the second and third were left alone.
             return QString("%1,%2,%3 error %4").arg(a).arg(b).arg(c).arg(e.number()); } return QString("no error"); }),
         "0,7,7 error 6"},
        {"stream record missing", keep, reading([](auto &h) { return h.Stream_Active(1); }), "error 91"},
        {"selection start missing", keep, reading([](auto &h) { return h.Selection_start(1); }), "0"},
        {"trace name missing", keep, reading([](auto &h) { return h.Trace_Name(1); }), ""},
        {"trace bezier missing", keep, reading([](auto &h) { return h.Trace_Bezier(1); }), "false"},
        {"player name missing", keep, reading([](auto &h) { return h.Player_name(); }), ""},
        {"venue missing", keep, reading([](auto &h) { return h.Venue(); }), "error 91"},
        {"impact field missing", keep, reading([](auto &h) { return h.Impact_field(); }), "0"},
        {"goal compensation missing", keep, reading([](auto &h) { return h.Goal_Compensation(); }), "0"},
        {"box delay missing", keep, reading([](auto &h) { return h.Kenn_box_delay(); }), "0"},
        {"dog-race heat length missing", keep, reading([](auto &h) { return h.Kenn_Heat_Length(); }), ""},
        {"dead heat missing", keep, reading([](auto &h) { return h.Kenn_dead_heat(1); }), "false"},
        {"dog-race event missing", keep, reading([](auto &h) { return h.Kenn_event(); }), "error 91"},
    };
    for (const Case &c : cases) {
        Cls_XML_header header;
        header.XML_string(c.edit(fresh));
        // Stops the test when an edit has produced text that does not load; otherwise the getter's
        // result would be blamed for a broken table row.
        ASSERT_TRUE(header.Has_XML()) << c.what;
        QString got;
        try {
            // A getter's failure is turned into text in the same form as the expected column, so
            // fallbacks and errors share one comparison.
            got = c.read(header);
        } catch (const KxvError &e) {
            got = QStringLiteral("error %1").arg(e.number());
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(HeaderAccessors, WritesReadBackAndFailedWritesChangeNothing) {
    FixedHeaderValues values;
    Cls_XML_header h;
    h.rgb(true);
    h.Create_Header();
    h.Heat_result(1, 15, 999999999);
    EXPECT_EQ(h.Heat_result(1, 15), 999999999);
    h.Heat_Correction_mill(1, -120);
    EXPECT_EQ(h.Heat_Correction_mill(1), -120);
    h.Heat_comment(1, "note");
    // XPath positions start at 1, so this is the second heat_comment. It must keep its
    // placeholder, as the setter and getter for heat 1 work on the first one.
    EXPECT_EQ(h.document().selectSingleNode("//heat_record/heat_comment[2]").text(), "nnn");
    h.Event_name("Regatta <&> 2020");
    EXPECT_EQ(h.Event_name(), "Regatta <&> 2020");
    // The setter stores 40000 without a range check. Only reading it back as a 16-bit number
    // raises error 6, as the table in the previous test shows, so the node text is compared here.
    h.Set_Goalline(1, 40000, 3, 4);
    EXPECT_EQ(h.document().selectSingleNode("//goal_y_1").text(), "40000");
    h.Lanes_Visible(true);
    EXPECT_EQ(h.document().selectSingleNode("//b_lanes_visible").text(), "True");
    // Setters do not share one spelling for booleans: this one writes "f", whereas Lanes_Visible
    // writes "True". The raw text is compared because the reading side has its own rules for each
    // field.
    h.RGB_Rotated(false);
    EXPECT_EQ(h.document().selectSingleNode("//RGB_rotated").text(), "f");
    h.Frames_no(32767);
    EXPECT_EQ(h.G_Frames_no(), 32767);

    // Covers two kinds of write without a target: some raise ObjectNotSet, others return quietly
    // with code 0. Neither kind may alter the document, which the comparison with this snapshot
    // proves.
    const QString before = h.XML_string();
    EXPECT_EQ(errorOf([&] { h.comment(6, "x"); }), kxv_err::ObjectNotSet);
    EXPECT_EQ(errorOf([&] { h.Stream_rotated(1, true); }), kxv_err::ObjectNotSet);
    EXPECT_EQ(errorOf([&] { h.Kenn_Goal_Finish("x"); }), 0);
    EXPECT_EQ(errorOf([&] { h.Trace_Thickness(1, 3); }), 0);
    EXPECT_EQ(errorOf([&] { h.Must_print("x"); }), 0);
    EXPECT_EQ(h.XML_string(), before);

    // XML_len measures the last serialisation only.
    const int16_t len = h.XML_len();
    h.Event_name("A much longer event name than before");
    EXPECT_EQ(h.XML_len(), len);
    // Len_XML follows the current document. The old name takes at most 26 characters once its
    // three special characters are escaped, the new one 36, so the length must grow.
    EXPECT_GT(h.Len_XML(), len);
}

TEST(HeaderAccessors, InsertSpecappAppendsToFileData) {
    FixedHeaderValues values;
    Cls_XML_header h;
    h.rgb(true);
    h.Create_Header();
    // Reloads the header without specapp1, so that the insertion below has to create the element
    // instead of finding it.
    h.XML_string(without(h.XML_string(), "specapp1"));
    h.Insert_Specapp();
    const auto fileData = h.document().selectSingleNode("//file_data");
    // The insertion adds the element and then a line break, so the break is the last child and
    // specapp1 the one before it. These node checks carry the test, since SpecApp() returns "None"
    // for a missing element as well.
    EXPECT_EQ(fileData.lastChild().text(), "\r\n");
    EXPECT_EQ(fileData.lastChild().previousSibling().name(), "specapp1");
    EXPECT_EQ(h.SpecApp(), "None");
}

TEST(HeaderAccessors, SixteenLaneHeatKeepsItsLastLane) {
    FixedHeaderValues values;
    Cls_XML_header h;
    h.rgb(true);
    h.Create_Header();
    // The lane count has to be raised first: it decides which lane numbers are accepted, and lane
    // 17 below is refused because of it.
    h.Num_Lanes(16);
    // Never stored yet: reads like every other lane's placeholder.
    EXPECT_EQ(h.Lane_pos_X(16), 0);
    // X and Y get different multiples of the lane number, so a swapped pair or a neighbouring lane
    // shows up: lane 16 must hold 160 and 320, lane 15 an X of 150.
    for (int16_t lane = 1; lane <= 16; ++lane)
        h.Lane_pos(lane, lane * 10, lane * 20);
    EXPECT_EQ(h.Lane_pos_X(16), 160);
    EXPECT_EQ(h.Lane_pos_Y(16), 320);
    EXPECT_EQ(h.Lane_pos_X(15), 150);
    // The new pair sits right behind lane 15 and survives a round trip.
    const auto y15 = h.document().selectSingleNode("//strivela/lane_y_15");
    // Two steps are needed because one other node lies between the two elements.
    EXPECT_EQ(y15.nextSibling().nextSibling().name(), "lane_x_16");
    Cls_XML_header again;
    again.XML_string(h.XML_string());
    EXPECT_EQ(again.Lane_pos_Y(16), 320);
    // Exactly one element shows that storing lane 16 created it once and that loading did not add
    // another.
    EXPECT_EQ(again.document().selectNodes("//lane_x_16").size(), 1u);
    // Lanes beyond the lane count still fail.
    EXPECT_EQ(errorOf([&] { h.Lane_pos(17, 1, 1); }), kxv_err::ObjectNotSet);
    EXPECT_EQ(errorOf([&] { h.Lane_pos_X(17); }), kxv_err::ObjectNotSet);
}

TEST(HeaderAccessors, OptionalBlocksOnAGolfAndDogRaceHeader) {
    FixedHeaderValues values(true, true);
    Cls_XML_header h;
    h.Golfing(true);
    h.Kennorax(true);
    h.Create_Header();
    EXPECT_EQ(h.Camera_pos(1), "xxxxx");
    EXPECT_EQ(h.Stream_CameraPos(1), 0);
    // Camera_pos stores any text, and Stream_CameraPos converts it on reading. Halves go to the
    // even neighbour, so 12.5 gives 12 and 13.5 gives 14, while 70000 is beyond 16 bits and fails
    // only when read.
    const std::pair<const char *, QString> camera[] = {{"12.5", "12"}, {"13.5", "14"}, {"70000", "error 6"}};
    for (const auto &[text, expected] : camera) {
        h.Camera_pos(1, text);
        QString got;
        try {
            got = QString::number(h.Stream_CameraPos(1));
        } catch (const KxvError &e) {
            got = QString("error %1").arg(e.number());
        }
        EXPECT_EQ(got, expected) << text;
    }
    // The field name is case-sensitive: "T" finds no node, "t" reads the placeholder as 0.
    EXPECT_EQ(errorOf([&] { h.Selection_Rectangle(1, "T"); }), kxv_err::ObjectNotSet);
    EXPECT_EQ(h.Selection_Rectangle(1, "t"), 0);
    EXPECT_EQ(h.Camera_ID(1), "000");
    // Index 4 gives empty text where index 3 raises an error, so callers cannot treat all absent
    // cameras alike.
    EXPECT_EQ(h.Camera_ID(4), "");
    EXPECT_EQ(errorOf([&] { h.Camera_ID(3); }), kxv_err::ObjectNotSet);
    h.Stream_Active(1, true);
    EXPECT_TRUE(h.Stream_Active(1));

    // Golf fields are gated by a loaded header.
    h.Impact_field(5);
    // The write above did reach the document, but this header was built and not loaded, so the
    // getter returns 0. The copy loaded from its text returns 5.
    EXPECT_EQ(h.Impact_field(), 0);
    EXPECT_EQ(h.Must_print(), "");
    // Two gated getters were called, yet exactly one message is expected in total.
    EXPECT_EQ(values.messages, QStringList{"File has no XML data!"});
    Cls_XML_header loaded;
    loaded.XML_string(h.XML_string());
    EXPECT_EQ(loaded.Impact_field(), 5);
    EXPECT_TRUE(loaded.is_Golf());

    GraphObjectValues g;
    h.get_Graph_object(1, g);
    EXPECT_FALSE(g.filled);
    g.filled = true;
    g.color = 0x00FF00;
    g.x4 = -3;
    h.Graph_object(1, g);
    // Read into a fresh object, so that values left in g cannot make the comparison pass. The
    // negative x4 also shows that the sign survives being stored as text.
    GraphObjectValues back;
    h.get_Graph_object(1, back);
    EXPECT_TRUE(back.filled);
    EXPECT_EQ(back.color, 0x00FF00);
    EXPECT_EQ(back.x4, -3);
    EXPECT_EQ(h.anp_line(150), "");
    // Index 150 is the last one with a node.
    EXPECT_EQ(errorOf([&] { h.anp_line(151); }), kxv_err::ObjectNotSet);

    // This getter converts to a number and raises a type mismatch on a new header, while its PC
    // counterpart below hands out the placeholder text as it stands.
    EXPECT_EQ(errorOf([&] { h.Kenn_heat_start_Local_mill(); }), kxv_err::TypeMismatch);
    EXPECT_EQ(h.Kenn_heat_start_PC_mill(), "kenn_start_PC_mill");
    EXPECT_EQ(h.Goal_Compensation(), "0000");
    // Text that only begins with a number is not cut down to 12; it reads as "0". The placeholder
    // "0000" above came back with its zeros intact.
    h.Goal_Compensation("12abc");
    EXPECT_EQ(h.Goal_Compensation(), "0");
    h.Kenn_Heat_time(3, true, 777);
    EXPECT_EQ(h.Kenn_Heat_time(3, true), 777);
    // The flag selects a separate field, so 777 stored under true leaves the false one at 0.
    EXPECT_EQ(h.Kenn_Heat_time(3, false), 0);
    h.Kenn_dead_heat(2, true);
    EXPECT_TRUE(h.Kenn_dead_heat(2));
    EXPECT_EQ(errorOf([&] { h.Kenn_Dog_name(9); }), kxv_err::ObjectNotSet);
}

TEST(HeaderAccessors, KindTestsReadOnlyTheLoadedText) {
    // The kind is found by searching the whole text, not by looking for an element: the word in an
    // XML comment is enough. Case matters, as "strivela" and "Strivela" count but "STRIVELA" does
    // not, and "golf" counts but "Golf" does not. is_Equestrian is expected to agree with
    // is_Strivela in every row.
    const struct {
        const char *text;
        bool strivela;
        bool golf;
    } cases[] = {
        {"<root><strivela/></root>", true, false},
        {"<root><!-- made by Strivela --><a/></root>", true, false},
        {"<root a=\"STRIVELA\"><golf>1</golf></root>", false, true},
        {"<root><Golf/></root>", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Cls_XML_header h;
        h.XML_string(QString::fromLatin1(c.text));
        EXPECT_EQ(h.is_Strivela(), c.strivela);
        EXPECT_EQ(h.is_Equestrian(), c.strivela);
        EXPECT_EQ(h.is_Golf(), c.golf);
    }
    // A header only built has loaded nothing.
    FixedHeaderValues values;
    Cls_XML_header built;
    built.rgb(true);
    built.Create_Header();
    // The built document does contain a strivela block, but these tests look at the loaded text,
    // which is still empty of it.
    EXPECT_FALSE(built.is_Strivela());
    EXPECT_FALSE(built.is_Golf());
}

TEST(HeaderAccessors, SetsOnHeadersMissingTheirElement) {
    Cls_XML_header h;
    h.XML_string("<root><file_data><x>1</x></file_data><other><event_name>Old</event_name></other></root>");
    const QString before = h.XML_string();
    // With no phidget_serial to write to, the setter neither raises an error nor creates the
    // element.
    EXPECT_EQ(errorOf([&] { h.Phidget_serial("123"); }), 0);
    EXPECT_EQ(h.XML_string(), before);
    // The set finds any event_name, the get only the one of the strivela block.
    h.Event_name("New");
    EXPECT_EQ(h.document().selectSingleNode("//other/event_name").text(), "New");
    // The new name sits under "other", outside any strivela block, so the getter falls back to
    // "Unknown" even though the write succeeded.
    EXPECT_EQ(h.Event_name(), "Unknown");
    EXPECT_EQ(errorOf([&] { h.Lane_pos(16, 1, 2); }), kxv_err::ObjectNotSet);
    // The refused write must not leave a half-made lane pair behind.
    EXPECT_EQ(h.document().selectSingleNode("//lane_x_16").isNull(), true);
}
