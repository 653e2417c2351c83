/*
 * Checks how platform::xml::Document turns bytes into a tree and back, and how its node handles
 * behave. The encoding tests save or serialise a document and compare characters rather than trust
 * the declaration alone. The others cover nodes outside the tree, failed parses, failed queries
 * and handles whose document has been replaced.
 */
#include "platform/xml_dom.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using platform::xml::Document;

TEST(XmlDom, Latin1FileKeepsDeclarationAndCharacters) {
    strivela::test::TempDataDir dir;
    Document doc;
    // Declaration, comment and root are appended in the order they must have in the file; the
    // encoding named here is the one save has to write.
    doc.appendChild(doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"iso-8859-1\""));
    doc.appendChild(doc.createComment("note"));
    auto root = doc.appendChild(doc.createElement("r"));
    // The accented letter exists in Latin-1 as byte E9, but the euro sign, U+20AC or 8364, does
    // not and can only be written as a character reference.
    root.appendChild(doc.createElement("e")).setText(QStringLiteral("caf\u00e9 \u20ac"));
    ASSERT_TRUE(doc.save(dir.file("a.xml")));
    const QByteArray bytes = strivela::test::readAll(dir.file("a.xml"));
    EXPECT_TRUE(bytes.contains("caf\xe9 &#8364;")); // one byte per character; the euro sign as a reference
    Document back;
    ASSERT_TRUE(back.loadFile(dir.file("a.xml")));
    EXPECT_EQ(back.selectSingleNode("//e").text(), QStringLiteral("caf\u00e9 \u20ac"));
    EXPECT_TRUE(back.xml().startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<!--note-->\r\n<r>"));
}

// Declarations the raw-byte guess and the parser read apart: a saved document must read back equal.
TEST(XmlDom, DamagedDeclarationReadsBackEqualAfterASave) {
    strivela::test::TempDataDir dir;
    struct Case {
        const char *what;
        QByteArray declaration;
    };
    // The literal is split after \xb5 because the digit 2 would otherwise be read as part of the
    // hex escape. A lone B5 byte is not valid UTF-8, so the choice of encoding matters for this
    // text.
    const QByteArray latin1Text("<r><e>Class \xb5" "2</e></r>");
    for (const Case &c : {Case{"a damaged name before encoding", "<?xml versio\x92\xc2\xddencoding=\"iso-8859-1\"?>"},
                          Case{"encoding inside another value", "<?xml version=\"1.0\" x=\" encoding='iso-8859-1'\"?>"},
                          Case{"a whole declaration", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"}}) {
        SCOPED_TRACE(c.what);
        Document doc;
        ASSERT_TRUE(doc.loadBytes(c.declaration + latin1Text));
        // The first reading is taken as it comes and not compared with a fixed text; the rule
        // tested is that saving and loading do not change it.
        const QString text = doc.selectSingleNode("/r/e").text();
        ASSERT_TRUE(doc.save(dir.file("d.xml")));
        Document back;
        ASSERT_TRUE(back.loadFile(dir.file("d.xml")));
        EXPECT_EQ(back.selectSingleNode("/r/e").text(), text);
    }
}

TEST(XmlDom, Utf8WithoutDeclaration) {
    Document doc;
    // XML without a declaration is UTF-8 by default, so the three bytes of the euro sign must
    // become one character. Writing adds a final CR LF but no declaration.
    ASSERT_TRUE(doc.loadBytes(QStringLiteral("<r><e>\u20ac</e></r>").toUtf8()));
    EXPECT_EQ(doc.selectSingleNode("/r/e").text(), QStringLiteral("\u20ac"));
    EXPECT_EQ(doc.toBytes(), QStringLiteral("<r><e>\u20ac</e></r>\r\n").toUtf8());
}

TEST(XmlDom, DetachedNodesAreInvisibleUntilAppended) {
    Document doc;
    auto root = doc.appendChild(doc.createElement("r"));
    // A created node belongs to the document but has no place in the tree, so neither queries nor
    // the output show it.
    auto loose = doc.createElement("x");
    EXPECT_TRUE(doc.selectSingleNode("//x").isNull());
    EXPECT_EQ(doc.xml(), "<r/>\r\n");
    root.appendChild(loose);
    EXPECT_FALSE(doc.selectSingleNode("//x").isNull());
    // Removing detaches the node without destroying it, which is why the same handle can be
    // appended a second time below.
    EXPECT_TRUE(root.removeChild(loose));
    EXPECT_TRUE(doc.selectSingleNode("//x").isNull());
    EXPECT_FALSE(loose.isNull()); // can be appended again
    root.appendChild(loose);
    EXPECT_EQ(doc.selectNodes("//x").size(), 1u);
}

TEST(XmlDom, ParseErrorsAndBadQueries) {
    Document doc;
    EXPECT_FALSE(doc.loadText("<a>\n<b>x</b\n</a>"));
    EXPECT_NE(doc.parseError().errorCode, 0);
    EXPECT_EQ(doc.parseError().line, 3);
    EXPECT_FALSE(doc.parseError().reason.isEmpty());
    EXPECT_TRUE(doc.documentElement().isNull());
    ASSERT_TRUE(doc.loadText("<a>\r\n  <b> x </b>\r\n</a>"));
    // The breaks and spaces around b are gone, leaving b as the only child.
    EXPECT_EQ(doc.documentElement().children().size(), 1u); // white-space-only text dropped
    // A malformed query gives a null node and an error text instead of throwing.
    EXPECT_TRUE(doc.selectSingleNode("//b[").isNull());
    EXPECT_FALSE(doc.lastXPathError().isEmpty());
    // This is valid XPath, but its result is a number and not a node, so the answer is null as
    // well.
    EXPECT_TRUE(doc.selectSingleNode("1+1").isNull());
    // Handles of a replaced document no longer resolve.
    auto b = doc.selectSingleNode("//b");
    doc.loadText("<a/>");
    EXPECT_TRUE(b.isNull());
    // Entity declarations are never expanded.
    doc.loadText("<!DOCTYPE a [<!ENTITY x \"boom\">]><a>&x;</a>");
    EXPECT_FALSE(doc.xml().contains("boom"));
}
