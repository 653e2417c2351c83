/*
 * Drives a ResultExporter through whole exports in a temporary folder and checks the files, the
 * chosen paths and the messages shown. The fixture writes the folder to an INI file, has the
 * exporter load it, and installs scripted dialogs that stand in for the user. Answers are queued
 * before the call that asks for them, and the questions collect over a whole test. Failures are
 * provoked with real files, permissions, links and a process limit, then the earlier files are
 * read back to show that they survived.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "common/ini_access.h"
#include "platform/dialogs.h"
#include "platform/xml_dom.h"
#include "results/result_exporter.h"
#include "tests/results/results_test_data.h"
#include "tests/support/test_support.h"
#include "tests/support/test_support.h"

using namespace results_test;
using strivela::test::readAll;

namespace {

// Files may grow to `bytes` only while this lives: a real write failure.
class FileSizeLimit {
public:
    // The limit holds for the whole process, so keep the object's scope to the writes that must
    // fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // A write beyond the limit raises SIGXFSZ, which ends the process by default. Once
        // ignored, the write fails with an error instead, so this has to come before the limit is
        // lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise
        // the soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first; with the signal handler restored before it, a write in
        // between could still end the test program.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Gives each test its own folder, INI file, dialogs and exporter, so neither settings nor queued
// answers pass from one test to the next.
class ResultExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialogs are set globally by pointer, and TearDown clears the pointer before
        // m_dialogs is destroyed with the fixture.
        platform::setDialogs(&m_dialogs);
        m_folder = m_tmp.file(QStringLiteral("Results-2021"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // The folder must be in the INI file before loadFolder reads it.
        Write_INI(kExportSection, kExportFolderKey, m_folder, ini());
        m_exporter.loadFolder();
    }
    void TearDown() override { platform::setDialogs(nullptr); }

    QString ini() const { return m_tmp.file(QStringLiteral("Strivela_HDMI.ini")); }
    QString inFolder(const QString &name) const { return QDir(m_folder).filePath(name); }
    // Texts of the questions and notices so far, in the order shown; tests compare them to prove
    // that a step was silent or gave its one message.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &q : m_dialogs.questions())
            texts << q.text;
        return texts;
    }
    // The CSV header ends with the computer name, so it has to be the one in the fixture file.
    ExporterIdentity pc1() const
    {
        ExporterIdentity who = officeIdentity();
        who.computerName = QStringLiteral("PC1");
        return who;
    }
    // Folders are listed as well as files, so a directory made from a slash in a name would show
    // up in the counts.
    QStringList folderEntries() const { return QDir(m_folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    strivela::test::TempDataDir m_tmp;
    platform::ScriptedDialogs m_dialogs;
    QString m_folder;
    // Must stay declared after m_tmp: members are built in order of declaration, and ini() already
    // needs the temporary folder here.
    ResultExporter m_exporter{ini()};
};

TEST_F(ResultExport, CsvIntoAFolderWithADashInItsName)
{
    ASSERT_TRUE(m_exporter.checkExportFolder());
    ASSERT_TRUE(m_exporter.exportCsv(csvExampleHeat(), pc1()));
    EXPECT_EQ(m_exporter.exportPath(), inFolder(QStringLiteral("SV_Result_Heat12.csv")));
    EXPECT_EQ(readAll(m_exporter.exportPath()), readAll(fixture(QStringLiteral("SV_Result_Heat12.csv"))));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(ResultExporter::exportMessage(m_exporter.exportPath()),
              QStringLiteral("Exported results to file:\r\n") + QDir::toNativeSeparators(m_exporter.exportPath()));
}

TEST_F(ResultExport, XmlFormatWritesTheCourseFile)
{
    ASSERT_TRUE(m_exporter.exportXml(xmlExampleHeat(), officeIdentity()));
    // The XML name comes from the recording's path, not from the Heat ID, which is why part of the
    // date follows the number.
    EXPECT_EQ(m_exporter.exportPath(), inFolder(QStringLiteral("SV_Result_Heat12 2021.xml")));
    EXPECT_EQ(readAll(m_exporter.exportPath()), readAll(fixture(QStringLiteral("SV_Result_Heat12 2021.xml"))));
}

TEST_F(ResultExport, XmlWithCharactersXmlDoesNotAllowStillReadsAgain)
{
    // XML 1.0 allows neither U+0001 nor NUL, not even as a character reference, so a file holding
    // one could not be parsed again.
    const QString bad = QStringLiteral("A") + QChar(0x01) + QStringLiteral("B");
    const QString nul = QStringLiteral("12") + QChar(0x00) + QStringLiteral("x");
    struct Case {
        const char *what;
        // A plain function pointer is enough because the lambdas capture nothing; the text is
        // passed in as an argument.
        void (*damage)(HeatExportData &, const QString &);
        QString text;
    } cases[] = {
        {"event name", [](HeatExportData &d, const QString &t) { d.eventName = t; }, bad},
        {"heat comment", [](HeatExportData &d, const QString &t) { d.heatComment = t; }, bad},
        {"Heat ID", [](HeatExportData &d, const QString &t) { d.heatId = t; }, bad},
        {"Heat ID with NUL", [](HeatExportData &d, const QString &t) { d.heatId = t; }, nul},
    };
    for (const Case &c : cases) {
        HeatExportData data = xmlExampleHeat();
        c.damage(data, c.text);
        ASSERT_TRUE(m_exporter.exportXml(data, officeIdentity())) << c.what;
        platform::xml::Document doc;
        // Loading the file proves it is well formed; the byte check below shows that the bad
        // character became an underscore and was not just dropped.
        ASSERT_TRUE(doc.loadFile(m_exporter.exportPath())) << c.what << ": " << doc.parseError().reason.toStdString();
        const QByteArray bytes = readAll(m_exporter.exportPath());
        EXPECT_TRUE(bytes.contains(c.text == nul ? "12_x" : "A_B")) << c.what;
        // The three competitors must still be there, so the damage to one text did not cost any
        // results.
        EXPECT_EQ(doc.selectNodes(QStringLiteral("//competitor")).size(), 3u) << c.what;
    }
}

TEST_F(ResultExport, UnsafeHeatIdsLandInsideTheExportFolder)
{
    // Each slash or colon becomes one underscore, so "/etc/passwd" ends as "_etc_passwd" behind
    // the usual prefix.
    const std::pair<const char *, const char *> cases[] = {
        {"../x", "SV_Result_Heat.._x.csv"},
        {"a/b", "SV_Result_Heata_b.csv"},
        {":", "SV_Result_Heat_.csv"},
        {"/etc/passwd", "SV_Result_Heat_etc_passwd.csv"},
    };
    for (const auto &[heatId, name] : cases) {
        HeatExportData d = csvExampleHeat();
        d.heatId = QString::fromUtf8(heatId);
        ASSERT_TRUE(m_exporter.exportCsv(d, pc1())) << heatId;
        EXPECT_EQ(m_exporter.exportPath(), inFolder(QString::fromUtf8(name))) << heatId;
        EXPECT_TRUE(QFileInfo::exists(inFolder(QString::fromUtf8(name)))) << heatId;
    }
    // Four different names give four entries; a subfolder or a file that landed elsewhere would
    // change the number.
    EXPECT_EQ(folderEntries().size(), 4);
    // m_tmp is the parent of the export folder, where a "../" that took effect would put the file.
    EXPECT_FALSE(QFileInfo::exists(m_tmp.file(QStringLiteral("x.csv"))));
    EXPECT_FALSE(QFileInfo::exists(m_tmp.file(QStringLiteral("SV_Result_Heat.._x.csv"))));
}

TEST_F(ResultExport, AlternativeNameServesOnePressOnly)
{
    // The slash is replaced in a typed name as well, which gives ".._Final.csv".
    m_dialogs.answerText(QStringLiteral("../Final"));
    m_exporter.askAlternativeName(QStringLiteral("12"));
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].caption, QStringLiteral("Enter filename"));
    ASSERT_TRUE(m_exporter.exportCsv(csvExampleHeat(), pc1()));
    EXPECT_EQ(m_exporter.exportPath(), inFolder(QStringLiteral(".._Final.csv")));
    // The first export used up the alternative name, so the same heat now falls back to the name
    // from its Heat ID.
    ASSERT_TRUE(m_exporter.exportCsv(csvExampleHeat(), pc1()));
    EXPECT_EQ(m_exporter.exportPath(), inFolder(QStringLiteral("SV_Result_Heat12.csv")));
}

TEST_F(ResultExport, RefusalsWriteNothing)
{
    HeatExportData empty = csvExampleHeat();
    // Twelve empty rows: the list has a size but no place is filled, and that counts as nothing to
    // export.
    empty.rows.assign(12, {});
    EXPECT_FALSE(m_exporter.exportCsv(empty, pc1()));

    const QString target = inFolder(QStringLiteral("SV_Result_Heat12.csv"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous");
    }
    // Without write permission for its owner, the existing file must be refused and its content
    // kept.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(m_exporter.exportCsv(csvExampleHeat(), pc1()));
    EXPECT_EQ(readAll(target), QByteArray("previous"));

    Write_INI(kExportSection, kExportFolderKey, m_tmp.file(QStringLiteral("gone")), ini());
    // The exporter holds the folder it loaded earlier, so a change in the INI file counts only
    // after loading again.
    m_exporter.loadFolder();
    EXPECT_FALSE(m_exporter.checkExportFolder());

    // One message per refusal, in the order of the three attempts above.
    EXPECT_EQ(messages(), QStringList({QStringLiteral("Nothing to export!"), QStringLiteral("A write-protected file already exists!"),
                                       QStringLiteral("Result export folder not found!")}));
}

TEST_F(ResultExport, ErrorAfterStartKeepsThePreviousFile)
{
    ASSERT_TRUE(m_exporter.exportCsv(csvExampleHeat(), pc1()));
    const QByteArray good = readAll(m_exporter.exportPath());
    HeatExportData broken = csvExampleHeat();
    broken.eventName = QStringLiteral("Changed");
    // The Heat ID is unchanged, so this export aims at the good file, but building its content
    // fails on the capture time.
    broken.lastCaptureTime = QStringLiteral("not a time");
    EXPECT_FALSE(m_exporter.exportCsv(broken, pc1()));
    EXPECT_EQ(readAll(m_exporter.exportPath()), good);
    // Exactly one entry also shows that the failed export left no second file beside the good one.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("SV_Result_Heat12.csv")});
}

TEST_F(ResultExport, FailedWritesAreFailuresAndKeepThePreviousFiles)
{
    ASSERT_TRUE(m_exporter.exportCsv(csvExampleHeat(), pc1()));
    const QString csvPath = m_exporter.exportPath();
    ASSERT_TRUE(m_exporter.exportXml(xmlExampleHeat(), officeIdentity()));
    const QString xmlPath = m_exporter.exportPath();
    const QByteArray csv = readAll(csvPath);
    const QByteArray xml = readAll(xmlPath);

    HeatExportData changed = xmlExampleHeat();
    changed.eventName = QStringLiteral("A much longer event name that changes the file");
    {
        // Both outputs are longer than 40 bytes, so each write breaks off partway. The block ends
        // the limit before the files are compared.
        FileSizeLimit limit(40);
        EXPECT_FALSE(m_exporter.exportCsv(changed, pc1()));
        EXPECT_FALSE(m_exporter.exportXml(changed, officeIdentity()));
    }
    EXPECT_EQ(readAll(csvPath), csv);
    EXPECT_EQ(readAll(xmlPath), xml);
    EXPECT_EQ(folderEntries().size(), 2); // no temporary file left behind
    ASSERT_GE(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("Check export folder, getting error: ")));
    // The user must see why the write failed, not a report that it was canceled.
    EXPECT_FALSE(messages().first().contains(QStringLiteral("canceled")));
}

TEST_F(ResultExport, XmlSaveOverAFolderFails)
{
    // A folder under the target's name cannot be replaced by a file, so the final step of the save
    // has to fail and be reported.
    ASSERT_TRUE(QDir().mkpath(inFolder(QStringLiteral("SV_Result_Heat12 2021.xml"))));
    EXPECT_FALSE(m_exporter.exportXml(xmlExampleHeat(), officeIdentity()));
    EXPECT_TRUE(QFileInfo(inFolder(QStringLiteral("SV_Result_Heat12 2021.xml"))).isDir());
}

TEST_F(ResultExport, FormatAndFolderSettings)
{
    // SetUp wrote only the folder, so the format key is absent here; that is valid and means CSV.
    EXPECT_TRUE(m_exporter.loadFormat());
    EXPECT_EQ(m_exporter.format(), ExportFormat::Csv);
    m_exporter.setFormat(ExportFormat::Xml);
    EXPECT_EQ(Read_INI(kExportSection, kExportFormatKey, ini()), QStringLiteral("2"));
    // A second exporter on the same INI file shows that setFormat stored its choice at once and
    // not only in memory.
    ResultExporter again(ini());
    EXPECT_TRUE(again.loadFormat());
    EXPECT_EQ(again.format(), ExportFormat::Xml);
    Write_INI(kExportSection, kExportFormatKey, QStringLiteral("3"), ini());
    ResultExporter bad(ini());
    // An unknown number is reported as a failure, yet the format is still CSV and usable.
    EXPECT_FALSE(bad.loadFormat());
    EXPECT_EQ(bad.format(), ExportFormat::Csv);

    // A cancel must leave both the folder in use and the stored one as they were.
    m_dialogs.answerCancel();
    EXPECT_FALSE(m_exporter.chooseFolder());
    EXPECT_EQ(m_exporter.exportFolder(), m_folder);
    EXPECT_EQ(Read_INI(kExportSection, kExportFolderKey, ini()), m_folder);

    // The comma checks that such a path comes back whole from the INI file.
    const QString other = m_tmp.file(QStringLiteral("Other,1"));
    ASSERT_TRUE(QDir().mkpath(other));
    m_dialogs.answerText(other);
    EXPECT_TRUE(m_exporter.chooseFolder());
    EXPECT_EQ(m_exporter.exportFolder(), other);
    EXPECT_EQ(Read_INI(kExportSection, kExportFolderKey, ini()), other);
}

} // namespace

// The test program run by hand, without the environment CTest gives it, still finds its fixtures.
TEST(ResultFixtures, FoundWithoutTheTestRunnersEnvironment)
{
    // The environment belongs to the whole process, so the value is put back before the check, and
    // later tests find it even if this one fails.
    const QByteArray saved = qgetenv("STRIVELA_FIXTURES");
    qunsetenv("STRIVELA_FIXTURES");
    const QString dir = strivela::test::fixturesDir();
    if (!saved.isEmpty())
        qputenv("STRIVELA_FIXTURES", saved);
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/results/SV_Result_Heat12.csv")).isFile()) << dir.toStdString();
}

namespace {

HeatExportData heatOfRecording(const QString &heatId)
{
    HeatExportData d = xmlExampleHeat();
    d.heatId = heatId;
    // A Heat ID of 7_1 gives "RegattaHeat7_1 2021_06_12 ...". The file name takes only what stands
    // before the first underscore, so 7_1, 7_2 and 7_3 all come to the number 7.
    d.recordingPath = QStringLiteral("/capture/RegattaHeat") + heatId + QStringLiteral(" 2021_06_12 14_04_10.kx3");
    return d;
}

QStringList heatIdsIn(const QString &path)
{
    platform::xml::Document doc;
    QStringList ids;
    if (!doc.loadFile(path))
        return {QStringLiteral("unreadable")};
    for (const platform::xml::Node &heat : doc.selectNodes(QStringLiteral("//heats/heat")))
        ids << heat.attribute(QStringLiteral("id"));
    return ids;
}

} // namespace

TEST_F(ResultExport, XmlOfHeat7_2NeverReplacesHeat7_1)
{
    // Both recordings give the heat number 7: the usual name is SV_Result_Heat7.xml for both.
    const QString usual = inFolder(QStringLiteral("SV_Result_Heat7.xml"));
    ASSERT_TRUE(m_exporter.exportXml(heatOfRecording(QStringLiteral("7_1")), officeIdentity()));
    EXPECT_EQ(m_exporter.exportPath(), usual);
    const QByteArray first = readAll(usual);

    // The usual name is taken by a file holding heat 7_1, so this export moves to a name made from
    // its own Heat ID.
    ASSERT_TRUE(m_exporter.exportXml(heatOfRecording(QStringLiteral("7_2")), officeIdentity()));
    EXPECT_EQ(m_exporter.exportPath(), inFolder(QStringLiteral("SV_Result_Heat7_2.xml")));
    EXPECT_EQ(readAll(usual), first);
    EXPECT_EQ(heatIdsIn(usual), QStringList{QStringLiteral("7_1")});
    EXPECT_EQ(heatIdsIn(m_exporter.exportPath()), QStringList{QStringLiteral("7_2")});

    // Exported again, each heat replaces its own file without a question.
    ASSERT_TRUE(m_exporter.exportXml(heatOfRecording(QStringLiteral("7_1")), officeIdentity()));
    EXPECT_EQ(m_exporter.exportPath(), usual);
    ASSERT_TRUE(m_exporter.exportXml(heatOfRecording(QStringLiteral("7_2")), officeIdentity()));
    EXPECT_EQ(m_exporter.exportPath(), inFolder(QStringLiteral("SV_Result_Heat7_2.xml")));
    EXPECT_TRUE(m_dialogs.questions().empty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("SV_Result_Heat7.xml"), QStringLiteral("SV_Result_Heat7_2.xml")}));
}

TEST_F(ResultExport, XmlWhoseHeatIdNameIsTakenTooAsksBeforeReplacing)
{
    ASSERT_TRUE(m_exporter.exportXml(heatOfRecording(QStringLiteral("7_1")), officeIdentity()));
    // A file named by heat 7_3's Heat ID that holds heat 7_2's results.
    const QString byId = inFolder(QStringLiteral("SV_Result_Heat7_3.xml"));
    ASSERT_TRUE(m_exporter.exportXml(heatOfRecording(QStringLiteral("7_2")), officeIdentity()));
    // After the rename both names heat 7_3 could use are occupied by other heats: the usual one by
    // 7_1 and its own by 7_2. Only then does the exporter have to ask.
    ASSERT_TRUE(QFile::rename(m_exporter.exportPath(), byId));
    const QByteArray other = readAll(byId);

    // Two answers for one export: No to the replace question, then OK to the notice that nothing
    // was exported.
    m_dialogs.answerMessage(platform::vbNo);
    m_dialogs.answerMessage(platform::vbOK);
    EXPECT_FALSE(m_exporter.exportXml(heatOfRecording(QStringLiteral("7_3")), officeIdentity()));
    EXPECT_EQ(readAll(byId), other);
    EXPECT_EQ(heatIdsIn(inFolder(QStringLiteral("SV_Result_Heat7.xml"))), QStringList{QStringLiteral("7_1")});

    // This time only the question appears, as a successful export shows no notice here.
    m_dialogs.answerMessage(platform::vbYes);
    ASSERT_TRUE(m_exporter.exportXml(heatOfRecording(QStringLiteral("7_3")), officeIdentity()));
    EXPECT_EQ(m_exporter.exportPath(), byId);
    EXPECT_EQ(heatIdsIn(byId), QStringList{QStringLiteral("7_3")});

    const QStringList texts = messages();
    // Question and notice from the refused attempt, then the question from the accepted one.
    ASSERT_EQ(texts.size(), 3) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("holds the results of another heat. Replace it?")));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Nothing exported: ")));
    // Each dialog met a queued answer, so none appeared that the test did not foresee.
    EXPECT_TRUE(m_dialogs.unexpectedQuestions().isEmpty());
}

TEST_F(ResultExport, AResultFileThatIsALinkIsRefusedAsALink)
{
    const QString elsewhere = m_tmp.file(QStringLiteral("elsewhere.csv"));
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Known content in the link's target: a write that followed either link would change it.
        f.write("kept");
    }
    for (const QString &name : {QStringLiteral("SV_Result_Heat12.csv"), QStringLiteral("SV_Result_Heat12 2021.xml")})
        ASSERT_TRUE(QFile::link(elsewhere, inFolder(name))) << name.toStdString();
    EXPECT_FALSE(m_exporter.exportCsv(csvExampleHeat(), pc1()));
    EXPECT_FALSE(m_exporter.exportXml(xmlExampleHeat(), officeIdentity()));
    EXPECT_EQ(readAll(elsewhere), QByteArray("kept"));
    const QStringList texts = messages();
    // One message for each format, and both must name the link as the reason, not a missing
    // folder, which would send the user looking in the wrong place.
    ASSERT_EQ(texts.size(), 2);
    for (const QString &text : texts) {
        EXPECT_TRUE(text.contains(QStringLiteral(" is a link: nothing is written through a link."))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Can't find export folder!"))) << text.toStdString();
    }
}
