/*
 * Builds a new header document and checks its exact tree: which elements exist, in what order, and
 * where CR LF text nodes stand between them. The NewHeader fixture switches RGB on and creates the
 * header before each of its tests, so those tests only query a finished tree. The plain tests make
 * their own Cls_XML_header because they need other flags or load text. Layout is compared through
 * childPattern, which flattens the children of a node to a list of strings. The round-trip tests
 * feed the text back in and check what survives, and what is left after text that does not parse.
 */
#include "header_test_support.h"

#include "common/globals.h"
#include "platform/xml_dom.h"

using platform::xml::Node;
using platform::xml::NodeType;

namespace {

// Child elements of a node, by name.
QStringList elementNames(const Node &node) {
    // Text nodes are skipped, so sizes and indexes taken from this list count elements alone and
    // do not move when line breaks are added.
    QStringList names;
    for (const Node &c : node.children())
        if (c.type() == NodeType::Element)
            names << c.name();
    return names;
}

// The children as a compact pattern: element names, "|" for a CR LF text node.
QStringList childPattern(const Node &node) {
    QStringList pattern;
    // Each text node gives its own entry: two CR LF nodes in a row give "|", "|", while one node
    // holding both breaks would give a "text:" entry and fail the comparison. Nodes that are
    // neither element nor text, such as comments, leave no trace in the pattern.
    for (const Node &c : node.children()) {
        if (c.type() == NodeType::Element)
            pattern << c.name();
        else if (c.type() == NodeType::Text)
            pattern << (c.text() == QLatin1String("\r\n") ? QStringLiteral("|") : QStringLiteral("text:") + c.text());
    }
    return pattern;
}

struct NewHeader : ::testing::Test {
    // Must stay declared before the header: members are constructed in this order and destroyed in
    // reverse, so the hooks are installed before the header exists and outlive it.
    FixedHeaderValues values;
    Cls_XML_header header;
    void SetUp() override {
        // The flag has to be set before Create_Header, which decides then whether RGB_data is
        // attached.
        header.rgb(true);
        header.Create_Header();
    }
    // Gives the first match in document order, or a null node when nothing matches.
    Node select(const QString &xpath) const { return header.document().selectSingleNode(xpath); }
};

} // namespace

TEST_F(NewHeader, DocumentLevelHasDeclarationCommentAndRoot) {
    const QString text = header.XML_string();
    // The whole start is compared as one string, so the declaration, the comment and the root tag
    // must each end in CR LF, and file_data must follow its break at once.
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                                               "<!--XML file containing KXV KX3 header-->\r\n<KXV_header>\r\n<file_data>")))
        << text.left(200).toStdString();
    // These places have no line break at all, so a formatter that breaks after every element would
    // fail here.
    EXPECT_TRUE(text.contains(QStringLiteral("</RGB_Y><RGB_image_size>")));
    EXPECT_TRUE(text.contains(QStringLiteral("</file_data><RGB_data>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<RGB_JPEG_Quality_num_reduced>0000</RGB_JPEG_Quality_num_reduced>\r\n\r\n</RGB_data>")));
    EXPECT_LT(text.size(), 32000);
    EXPECT_EQ(header.XML_len(), text.size());
    // A header that was created rather than loaded from text answers false, although its document
    // is complete.
    EXPECT_FALSE(header.Has_XML());
}

TEST_F(NewHeader, RootChildrenInOrder) {
    const Node root = header.document().documentElement();
    // The two breaks between RGB_data and strivela are separate text nodes.
    EXPECT_EQ(childPattern(root), (QStringList{"|", "file_data", "RGB_data", "|", "|", "strivela", "|"}));
}

TEST_F(NewHeader, FileDataHoldsItsFortyNineElements) {
    const QStringList names = elementNames(select("//file_data"));
    ASSERT_EQ(names.size(), 49);
    // Indexes count from 0, so names[19] is the twentieth element.
    EXPECT_EQ(names.first(), "my_filename");
    EXPECT_EQ(names[19], "capture_property");
    EXPECT_EQ(names[33], "program_uptime");
    EXPECT_EQ(names.last(), "hdr_spare5");
    // A line break first, then one after every element.
    const QStringList pattern = childPattern(select("//file_data"));
    EXPECT_EQ(pattern.size(), 1 + 2 * 49);
    // 50 breaks and 49 elements make up all 99 entries, which leaves no room for any other text
    // node.
    EXPECT_EQ(pattern.count("|"), 50);
    // The date and uptimes come from FixedHeaderValues and must arrive unchanged, including the
    // leading space of the uptimes.
    EXPECT_EQ(header.Creation_date(), "20-01-08 09:39:12");
    EXPECT_EQ(select("//compile_date").text(), "2020-01-08 09:39");
    EXPECT_EQ(header.Program_Uptime(), " 00:05,00");
    EXPECT_EQ(header.Computer_Uptime(), " 1:02:03,00");
    EXPECT_EQ(select("//selected_crop").text(), "");
    EXPECT_EQ(select("//update_date").text(), "not updated");
}

TEST_F(NewHeader, RgbDataLayout) {
    const QStringList pattern = childPattern(select("//RGB_data"));
    EXPECT_EQ(elementNames(select("//RGB_data")).size(), 17);
    // RGB_Y and RGB_image_size stand side by side without a break, the same gap the document-level
    // test finds in the text.
    EXPECT_EQ(pattern.mid(0, 5), (QStringList{"|", "RGB_X", "|", "RGB_Y", "RGB_image_size"}));
    EXPECT_EQ(pattern.mid(pattern.size() - 3), (QStringList{"RGB_JPEG_Quality_num_reduced", "|", "|"}));
    EXPECT_EQ(select("//RGB_compressed_min_size").text(), "99999999");
}

TEST_F(NewHeader, StrivelaBlockAndHeatRecord) {
    const QStringList names = elementNames(select("//strivela"));
    // The count adds up as 2 leading elements, 4 goal coordinates, 32 lane coordinates (x and y
    // for lanes 0 to 15, indexes 6 to 37) and the 10 names checked from index 38.
    ASSERT_EQ(names.size(), 48);
    EXPECT_EQ(names.mid(0, 7), (QStringList{"is-Strivela", "marathon_mode", "goal_x_1", "goal_y_1", "goal_x_2",
                                            "goal_y_2", "lane_x_0"}));
    EXPECT_EQ(names[37], "lane_y_15");
    EXPECT_EQ(names.mid(38), (QStringList{"event_name", "b_lanes_visible", "b_lanes_flipped", "b_lanes_locked",
                                          "b_lanes_reversed", "num_lanes", "b_show_goalline", "num_heats",
                                          "start_lane", "heat_record"}));
    EXPECT_EQ(header.document().selectNodes("//heat_record").size(), 1u);
    const auto lanes = header.document().selectNodes("//heat_record[@id='1']/lane_record");
    ASSERT_EQ(lanes.size(), 16u);
    // Lane ids start at 0 and follow document order, while the heat id starts at 1.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lanes[size_t(i)].attribute("id"), QString::number(i));
    const Node heat = select("//heat_record");
    const QStringList pattern = childPattern(heat);
    EXPECT_EQ(pattern.mid(0, 15), (QStringList{"|", "heat_ID", "|", "heat_comment", "|", "start_local_mill", "|",
                                               "start_pc_mill", "|", "start_hdmi_events", "|",
                                               "heat_correction_mill", "|", "|", "lane_record"}));
    // heat_comment occurs twice in a heat record, near the start and again at the end, so a query
    // by name alone finds the first one.
    EXPECT_EQ(pattern.mid(pattern.size() - 3), (QStringList{"|", "heat_comment", "|"}));
    // The last child is a line break; the node before it is the second heat_comment.
    EXPECT_EQ(heat.lastChild().previousSibling().text(), "nnn");
    EXPECT_EQ(childPattern(lanes[0]),
              (QStringList{"|", "heat_time_mill", "click_time_mill", "|", "|", "goal_field", "|"}));
    EXPECT_EQ(header.heats_num(), 1);
    EXPECT_EQ(header.Marathon_mode(), "n");
}

TEST(HeaderBlocks, FlagsDecideWhatIsAttached) {
    FixedHeaderValues values;
    Cls_XML_header header; // rgb left off
    // The two blocks have opposite defaults: strivela is attached unless switched off, as the
    // NewHeader tests show, and RGB_data only when asked for.
    header.Strivela(false);
    header.Create_Header();
    const Node root = header.document().documentElement();
    EXPECT_EQ(childPattern(root), (QStringList{"|", "file_data", "|"}));
    // Without the strivela block, reading the event name falls back to a fixed word, but writing
    // it throws.
    EXPECT_EQ(header.Event_name(), "Unknown");
    EXPECT_EQ(errorOf([&] { header.Event_name("X"); }), kxv_err::ObjectNotSet);
    // The search is case-sensitive and includes the closing bracket, so it finds the block's tags
    // but not the capital S in the fixed program id.
    EXPECT_FALSE(header.XML_string().contains("strivela>"));
}

TEST(HeaderBlocks, GolfAndDogRaceBlocks) {
    // Both the supplied values and the header's own flags are switched on, and the flags must be
    // set before Create_Header.
    FixedHeaderValues values(true, true);
    Cls_XML_header header;
    header.rgb(true);
    header.Golfing(true);
    header.Kennorax(true);
    header.Create_Header();
    const auto &doc = header.document();
    const auto streams = doc.selectNodes("//file_data/stream_header");
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(elementNames(streams[0]).size(), 25);
    EXPECT_EQ(doc.selectNodes("//graph_objects").size(), 1u);
    EXPECT_EQ(doc.selectNodes("//graph_objects/graph_object").size(), 25u);
    EXPECT_EQ(elementNames(doc.selectSingleNode("//graph_object[@id='25']")).size(), 20);
    EXPECT_EQ(doc.selectNodes("//animated_file/anp_line").size(), 150u);
    const auto boxes = doc.selectNodes("//kennorax/box");
    ASSERT_EQ(boxes.size(), 8u);
    for (const Node &box : boxes) {
        EXPECT_EQ(elementNames(box).size(), 13);
        // Four line breaks right in front of every box.
        Node n = box.previousSibling();
        int breaks = 0;
        // Walks back from the box over neighbouring text nodes and stops at the first other node.
        // One text node holding all four breaks would count as 1, so the breaks must be separate
        // nodes.
        for (; !n.isNull() && n.type() == NodeType::Text; n = n.previousSibling())
            ++breaks;
        EXPECT_EQ(breaks, 4) << box.attribute("id").toStdString();
    }
    // Golf and kennorax are added to the usual blocks and do not replace strivela.
    EXPECT_EQ(childPattern(doc.documentElement()),
              (QStringList{"|", "file_data", "RGB_data", "|", "golf", "|", "|", "strivela", "|", "kennorax", "|"}));

    // The traces record is built but never attached.
    const QString before = header.XML_string();
    header.Create_Traces_Record();
    EXPECT_EQ(header.XML_string(), before);
    EXPECT_TRUE(doc.selectSingleNode("//trace").isNull());
    // The record can be reached through its accessor only, since a query on the document does not
    // see detached nodes.
    EXPECT_EQ(header.tracesRecord().children().size(), 2u + 20u);
}

TEST(HeaderRoundTrip, LoadAndSaveKeepsTheTreeWithoutLineBreaks) {
    FixedHeaderValues values;
    Cls_XML_header built;
    built.rgb(true);
    built.Create_Header();
    // The accented letter lies outside ASCII, so the round trip also covers character handling.
    built.Heat_ID(1, QStringLiteral("Final A \u00e9"));
    const QString text = built.XML_string();

    Cls_XML_header loaded;
    loaded.XML_string(text);
    ASSERT_TRUE(loaded.Has_XML());
    EXPECT_EQ(loaded.Heat_ID(1), QStringLiteral("Final A \u00e9"));
    const QString again = loaded.XML_string();
    // Loading drops text nodes made of white space alone, so no closing tag may still follow a
    // line break.
    EXPECT_FALSE(again.mid(again.indexOf("<KXV_header>")).contains("\r\n</"));
    // With the breaks removed from both texts, everything else, including order, names and values,
    // has to be identical.
    QString stripped = text;
    stripped.remove(QStringLiteral("\r\n"));
    QString againStripped = again;
    againStripped.remove(QStringLiteral("\r\n"));
    EXPECT_EQ(againStripped, stripped);

    // A second load of the written-back text gives the same text.
    Cls_XML_header third;
    third.XML_string(again);
    EXPECT_EQ(third.XML_string(), again);
    // Only the loaded header answers true, though the created one has a strivela block as well, so
    // is_Strivela cannot be used to ask whether a created document holds the block.
    EXPECT_TRUE(third.is_Strivela());
    EXPECT_FALSE(built.is_Strivela());
}

TEST(HeaderRoundTrip, MalformedTextLeavesAnEmptyDocument) {
    FixedHeaderValues values;
    // The flag is global, so its value is kept and put back before the ASSERT below, which could
    // leave the test early.
    const bool compiled = globals::g_Compiled;
    globals::g_Compiled = true;
    for (const QString &bad : {QString(), QStringLiteral("<a>\n<b>x</b\n</a>"), QStringLiteral("not xml")}) {
        Cls_XML_header header;
        // Good text goes in first, so the checks prove that a failed load clears the old document
        // and not merely that a fresh header is empty.
        header.XML_string(QStringLiteral("<KXV_header><num_frames>5</num_frames></KXV_header>"));
        EXPECT_TRUE(header.Has_XML());
        header.XML_string(bad);
        EXPECT_FALSE(header.Has_XML());
        EXPECT_EQ(header.XML_string(), "");
        // The rejected text is kept for the caller even though no document came of it.
        EXPECT_EQ(header.loadedText(), bad);
        EXPECT_EQ(errorOf([&] { header.G_Frames_no(); }), kxv_err::ObjectNotSet);
    }
    // The built program shows nothing; a development run tells where the parse failed.
    EXPECT_TRUE(values.messages.isEmpty());
    globals::g_Compiled = false;
    Cls_XML_header header;
    header.XML_string(QStringLiteral("<a>\n<b>x</b\n</a>"));
    globals::g_Compiled = compiled;
    ASSERT_EQ(values.messages.size(), 1);
    EXPECT_TRUE(values.messages[0].startsWith("XML parse failed! reason = ")) << values.messages[0].toStdString();
    EXPECT_TRUE(values.messages[0].contains(" srctext = </a>")) << values.messages[0].toStdString();
}
