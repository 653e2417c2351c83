/*
 * Checks the XML result document in two ways. Two tests build whole documents from the shared heat
 * data and compare their bytes with stored fixtures, so a changed space, line break or date format
 * shows. The others drive documents by hand through creation, filling, saving and loading, and
 * look at nodes, return values and exceptions. By hand the order matters: Initialize_DOM or a load
 * comes first, then the results, then competitors under an existing result. Messages raised on the
 * way are recorded by the scripted dialogs of the fixture class, where the tests read them back.
 */
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

#include "common/kxv_error.h"
#include "platform/dialogs.h"
#include "results/class_strivela_result_xml.h"
#include "results/race_result_xml_export.h"
#include "tests/results/results_test_data.h"
#include "tests/support/test_support.h"

using namespace results_test;
using platform::xml::NodeType;
using strivela::test::readAll;

namespace {

// SetUp hands out a pointer to a member, so TearDown has to withdraw it before the fixture object
// is destroyed. gtest builds a new object for each test, so the questions counted in one test do
// not include those of another.
class ResultXmlDocument : public ::testing::Test {
protected:
    void SetUp() override { platform::setDialogs(&m_dialogs); }
    void TearDown() override { platform::setDialogs(nullptr); }

    // The identity carries a fixed clock and computer name, so the bytes can be compared with a
    // stored file on another day or machine. No Initialize_DOM call is needed before
    // buildCourseResultDocument.
    QByteArray courseBytes(const HeatExportData &data)
    {
        Class_Strivela_result_XML doc;
        buildCourseResultDocument(doc, data, officeIdentity());
        return doc.bytes();
    }

    platform::ScriptedDialogs m_dialogs;
    strivela::test::TempDataDir m_tmp;
};

TEST_F(ResultXmlDocument, CourseExampleByteForByte)
{
    EXPECT_EQ(courseBytes(xmlExampleHeat()), readAll(fixture(QStringLiteral("SV_Result_Heat12 2021.xml"))));
}

// The first two rows share the stored time 62340 ms, shown as 60340 ms after the 2000 ms
// correction, and both have a difference of zero.
TEST_F(ResultXmlDocument, JudgedHeatWithCorrectionTiesAndCodesByteForByte)
{
    EXPECT_EQ(courseBytes(judgedHeatWithCorrection()), readAll(fixture(QStringLiteral("judged_heat7_correction.xml"))));
}

TEST_F(ResultXmlDocument, NewDocumentSkeleton)
{
    Class_Strivela_result_XML doc;
    doc.Initialize_DOM(QDateTime(QDate(2021, 6, 12), QTime(14, 20, 31)));
    const auto info = doc.document().selectSingleNode(QStringLiteral("/race/raceinfo")).children();
    // An assertion, because the indexes below reach 16 and would run past the end of a shorter
    // list.
    ASSERT_EQ(info.size(), 17u);
    // Positions of the line breaks among the 17 children. 8 and 9 are neighbours, so two adjacent
    // text nodes must stay separate and not be merged into one.
    const int breaks[] = {0, 2, 4, 6, 8, 9, 12, 16};
    for (int i : breaks) {
        EXPECT_EQ(info[i].type(), NodeType::Text) << i;
        EXPECT_EQ(info[i].text(), QStringLiteral("\r\n")) << i;
    }
    EXPECT_EQ(info[10].text(), QStringLiteral("false"));
    EXPECT_EQ(info[11].text(), QStringLiteral(" "));
    EXPECT_EQ(info[1].text(), QStringLiteral("2021-06-12 14:20:31"));
    // Elsewhere the system's own short date and long time.
    const QLocale iso;
    // The default locale belongs to the whole process. It is put back as soon as the German
    // document is initialised, since later tests in the same run need ISO dates for their byte
    // comparisons.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Class_Strivela_result_XML german;
    german.Initialize_DOM(QDateTime(QDate(2021, 6, 12), QTime(14, 20, 31)));
    QLocale::setDefault(iso);
    EXPECT_EQ(german.document().selectSingleNode(QStringLiteral("/race/raceinfo/initiated_at")).text(),
              QStringLiteral("12.06.21 14:20:31"));
    EXPECT_EQ(doc.Count_Competitor_Nodes(), 0);
    doc.EventName(QString());
    EXPECT_EQ(doc.document().selectSingleNode(QStringLiteral("//event")).text(), QString());
}

TEST_F(ResultXmlDocument, IdsAreUniqueAndComparedExactly)
{
    Class_Strivela_result_XML doc;
    doc.Initialize_DOM();
    // Both kinds of quote and several XPath signs: an id pasted into a path expression would no
    // longer parse or would select other nodes.
    const QString quoted = QStringLiteral("1'\"]|//x");
    doc.Create_Heat_node(quoted, QStringLiteral("A"), QStringLiteral("10:00:00"));
    doc.Create_Heat_node(quoted, QStringLiteral("B"), QStringLiteral("11:00:00"));
    doc.Create_Heat_node(QStringLiteral("12 "), QStringLiteral("C"), QString());
    doc.Create_Result_Node(quoted);
    doc.Create_Result_Node(quoted);
    // Three heat calls with two different ids leave two heats, and the repeated result id leaves
    // one result.
    EXPECT_EQ(doc.document().selectNodes(QStringLiteral("//heat")).size(), 2u);
    EXPECT_EQ(doc.document().selectNodes(QStringLiteral("//result")).size(), 1u);
    // The repeated heat must not leave an extra text node behind either.
    EXPECT_EQ(doc.document().selectNodes(QStringLiteral("//heats/text()")).size(), 2u);

    // Five empty values still give one child: elapsed_time is written even when empty, the other
    // four elements are left out.
    doc.Create_Competitor_Node(quoted, QStringLiteral("3"), QString(), QString(), QString(), QString(), QString());
    const auto competitor = doc.document().selectSingleNode(QStringLiteral("//competitor"));
    ASSERT_FALSE(competitor.isNull());
    ASSERT_EQ(competitor.children().size(), 1u);
    EXPECT_EQ(competitor.children()[0].name(), QStringLiteral("elapsed_time"));

    // Result 99 does not exist. The bytes before and after must match, so the result has to be
    // found before anything is added to the tree.
    const QByteArray before = doc.bytes();
    EXPECT_THROW(doc.Create_Competitor_Node(QStringLiteral("99"), QStringLiteral("1"), QStringLiteral("x"), QString(),
                                            QString(), QString(), QString()),
                 KxvError);
    EXPECT_EQ(doc.bytes(), before);

    // Without Initialize_DOM or a load there is no tree to write into, and both calls throw.
    Class_Strivela_result_XML empty;
    EXPECT_THROW(empty.RaceType(QStringLiteral("course")), KxvError);
    EXPECT_THROW(empty.Create_Result_Node(QStringLiteral("1")), KxvError);
}

TEST_F(ResultXmlDocument, MarathonCompetitorReadOverrideAndReload)
{
    const QString path = m_tmp.file(QStringLiteral("marathon.xml"));
    Class_Strivela_result_XML doc;
    doc.Initialize_DOM();
    doc.XML_Filename(path);
    doc.Create_Heat_node(QStringLiteral("1"), QStringLiteral("H1"), QStringLiteral("10:00:00"));
    // The results must exist before their competitors are created. Result 2 gets no heat node, so
    // a result does not depend on one.
    doc.Create_Result_Node(QStringLiteral("1"));
    doc.Create_Result_Node(QStringLiteral("2"));
    doc.Create_Competitor_Node(QStringLiteral("1"), QStringLiteral("17"), QStringLiteral("45:10,20"), QStringLiteral("+1,00"),
                               QStringLiteral("3"), QStringLiteral("/rec/a.kx3"), QStringLiteral("1234.5"));
    doc.Create_Competitor_Node(QStringLiteral("2"), QStringLiteral("18"), QStringLiteral("46:00,00"), QString(), QString(),
                               QString(), QString());
    ASSERT_TRUE(doc.Serialize());

    QString file;
    // Starts at -1 so that the zero expected further down proves the method writes its output.
    int32_t frame = -1;
    doc.Read_Competitor_node(QStringLiteral("1"), QStringLiteral("17"), file, frame);
    EXPECT_EQ(file, QStringLiteral("/rec/a.kx3"));
    EXPECT_EQ(frame, 1234); // a tie goes to the even number
    // Competitor 17 exists, but under result 1. The lookup needs both keys to match, and a miss
    // clears both outputs without an exception. Competitor 18 is found but has no video children,
    // and that throws.
    doc.Read_Competitor_node(QStringLiteral("2"), QStringLiteral("17"), file, frame);
    EXPECT_EQ(file, QString());
    EXPECT_EQ(frame, 0);
    EXPECT_THROW(doc.Read_Competitor_node(QStringLiteral("2"), QStringLiteral("18"), file, frame), KxvError);

    // Override: delta and place kept, the file saved.
    ASSERT_TRUE(doc.Override_Competitor_Node(QStringLiteral("1"), QStringLiteral("17"), QStringLiteral("45:11,00"),
                                             QStringLiteral("+9"), QStringLiteral("9"), QStringLiteral("/rec/b.kx3"),
                                             QStringLiteral("77")));
    // A second object reads the file from disk. The test itself does not call Serialize after the
    // override, so the new time can only come from a save inside Override_Competitor_Node.
    Class_Strivela_result_XML reloaded;
    ASSERT_TRUE(reloaded.Load_Existing_XML(path).ok);
    EXPECT_EQ(reloaded.document().selectSingleNode(QStringLiteral("//competitor/elapsed_time")).text(), QStringLiteral("45:11,00"));
    EXPECT_EQ(reloaded.document().selectSingleNode(QStringLiteral("//competitor/delta_time")).text(), QStringLiteral("+1,00"));
    EXPECT_EQ(reloaded.document().selectSingleNode(QStringLiteral("//competitor/place")).text(), QStringLiteral("3"));
    EXPECT_EQ(reloaded.Count_Competitor_Nodes(), 2);

    // A competitor without video children changes nothing at all.
    const QByteArray before = doc.bytes();
    EXPECT_FALSE(doc.Override_Competitor_Node(QStringLiteral("2"), QStringLiteral("18"), QStringLiteral("00:00,01"), QString(),
                                              QString(), QStringLiteral("x"), QStringLiteral("1")));
    EXPECT_EQ(doc.bytes(), before);
    ASSERT_FALSE(m_dialogs.questions().empty());
    EXPECT_EQ(m_dialogs.questions().back().text, QStringLiteral("Override failed!"));

    // Loaded line breaks are dropped; the new competitor gets its own.
    reloaded.Create_Competitor_Node(QStringLiteral("2"), QStringLiteral("19"), QStringLiteral("47:00,00"), QString(), QString(),
                                    QString(), QString());
    const QByteArray text = reloaded.bytes();
    EXPECT_TRUE(text.contains("</competitor></result>"));
    EXPECT_TRUE(text.contains("\r\n<competitor nbr=\"19\">"));
    // Three competitors are in the text now, but 17 and 18 came from the file and lost their
    // breaks.
    EXPECT_EQ(text.count("\r\n<competitor"), 1);
}

TEST_F(ResultXmlDocument, DamagedFileIsKeptAsideAndReported)
{
    const QString path = m_tmp.file(QStringLiteral("marathon.xml"));
    const QByteArray damaged("<?xml version=\"1.0\"?><race><results><result id=\"1\"><competitor nbr=\"3\">");
    {
        // The file object lives in its own block, so the data is flushed and the file closed
        // before the load moves it aside.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    Class_Strivela_result_XML doc;
    const ResultXmlLoad load = doc.Load_Existing_XML(path);
    EXPECT_FALSE(load.ok);
    EXPECT_FALSE(load.error.isEmpty());
    EXPECT_EQ(load.keptAs, path + QStringLiteral(".bad"));
    EXPECT_EQ(readAll(load.keptAs), damaged);
    // The file was moved, not copied, so a later save under the same name cannot overwrite the
    // damaged data.
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_TRUE(m_dialogs.questions()[0].text.contains(load.keptAs));
}

TEST_F(ResultXmlDocument, FailedSaveIsAFailure)
{
    Class_Strivela_result_XML doc;
    doc.Initialize_DOM();
    EXPECT_FALSE(doc.Serialize()); // no save path
    // The folder does not exist, and saving must report that through the optional text argument
    // instead of creating the folder.
    doc.XML_Filename(m_tmp.file(QStringLiteral("missing/folder/x.xml")));
    QString why;
    EXPECT_FALSE(doc.Serialize(&why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_tmp.file(QStringLiteral("missing/folder/x.xml"))));
}

} // namespace
