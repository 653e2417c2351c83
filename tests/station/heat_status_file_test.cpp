// The heat status file: its layout element by element, read back by Python's own XML parser.
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "station/class_heatstatus_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Python's minidom keeps every text node and the comment; the declaration is checked on the bytes.
// A parser reads each CR LF in the text as one LF (XML line-end handling); the bytes keep CR LF.
const char *kPythonReader = R"PY(
import sys, xml.dom.minidom as m
raw = open(sys.argv[1], 'rb').read()
doc = m.parseString(raw)
def show(node, depth):
    for c in node.childNodes:
        if c.nodeType == c.ELEMENT_NODE:
            print('  ' * depth + 'E ' + c.tagName + ' attrs=' + str(c.attributes.length))
            show(c, depth + 1)
        elif c.nodeType == c.TEXT_NODE:
            print('  ' * depth + 'T ' + repr(c.data))
        elif c.nodeType == c.COMMENT_NODE:
            print('  ' * depth + 'C ' + c.data)
        else:
            print('  ' * depth + '? ' + str(c.nodeType))
show(doc, 0)
)PY";

// Runs the script above with "python3 -c"; the path then arrives as sys.argv[1]. The result is the
// printed tree, one line per node.
QString readWithPython(const QString &path)
{
    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kPythonReader), path});
    // Waits up to 30 seconds for Python to end. A file that is not well-formed makes the script
    // fail with a traceback, which shows up as a non-zero exit code with the error text in the
    // failure message.
    EXPECT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return QString::fromUtf8(py.readAllStandardOutput());
}

// Gives the tree the script prints for a correct file, with two spaces of indent per level. The
// line-break text nodes are part of it, so a missing or additional line break in the file fails
// the comparison.
std::string expectedTree(const QString &time, const QString &id, const QString &status)
{
    // The doubled backslash gives the two characters \n, as Python's repr prints them. The three
    // values are filled in by one arg call, so a "%1" inside a value would not be replaced in
    // turn. A value with an apostrophe would not match, because repr then switches to double
    // quotes.
    return QStringLiteral("C XML file containing Strivela heat info\n"
                          "E Strivela_Heat_info attrs=0\n"
                          "  T '\\n'\n"
                          "  E created_time attrs=0\n"
                          "    T '%1'\n"
                          "  T '\\n'\n"
                          "  E heat_data attrs=0\n"
                          "    T '\\n'\n"
                          "    E heat_id attrs=0\n"
                          "      T '%2'\n"
                          "    T '\\n'\n"
                          "    E heat_status attrs=0\n"
                          "      T '%3'\n"
                          "    T '\\n'\n"
                          "  T '\\n'\n")
        .arg(time, id, status)
        .toStdString();
}

// Gives each test its own empty data folder and a clock that stands still until the test moves it.
class HeatStatusFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        globals::setDataFolder(dir.path());
        // The lambda reads the member at the time of the call, so a test changes the time by
        // assigning to "now".
        time_text::setDateTimeSource([this] { return now; });
    }
    // The time source refers to this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { time_text::setDateTimeSource({}); }

    QByteArray fileBytes() const
    {
        // Opened without QIODevice::Text, so line ends are not translated and CR LF can be
        // compared as it is on disk.
        QFile f(QDir(dir.path()).filePath(QStringLiteral("Strivela_Heat_status.xml")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
    // Month, day, hour, minute and second all have one digit, which makes the expected "26-03-07
    // 09:05:04" a check of the zero padding too.
    QDateTime now{QDate(2026, 3, 7), QTime(9, 5, 4)};
};

} // namespace

TEST_F(HeatStatusFile, TestCommandsWriteTheLayoutAPythonParserReadsBack)
{
    Class_Heatstatus_file file;
    EXPECT_EQ(file.path(), QDir(dir.path()).filePath(QStringLiteral("Strivela_Heat_status.xml")));
    file.Write_Test();
    const QByteArray bytes = fileBytes();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>")) << bytes.toStdString();
    // The exact bytes are compared here because the parser below reports a line end as LF whether
    // the file holds CR LF or LF.
    EXPECT_TRUE(bytes.contains("<Strivela_Heat_info>\r\n<created_time>26-03-07 09:05:04</created_time>\r\n<heat_data>\r\n"
                               "<heat_id>H55</heat_id>\r\n<heat_status>Initialized</heat_status>\r\n</heat_data>\r\n"
                               "</Strivela_Heat_info>"))
        << bytes.toStdString();
    EXPECT_EQ(readWithPython(file.path()).toStdString(), expectedTree(QStringLiteral("26-03-07 09:05:04"), QStringLiteral("H55"),
                                                        QStringLiteral("Initialized")));

    // A second write replaces the file: the second status and time only.
    now = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58));
    file.Write_Test_2();
    EXPECT_EQ(readWithPython(file.path()).toStdString(), expectedTree(QStringLiteral("26-12-31 23:59:58"), QStringLiteral("H55"),
                                                        QStringLiteral("Started")));
    // Had the second write been appended to the first, both statuses would be in the bytes.
    EXPECT_EQ(fileBytes().count("<heat_status>"), 1);
}

TEST_F(HeatStatusFile, StartedWithoutAnEarlierInitializedWritesTheWholeFile)
{
    Class_Heatstatus_file file;
    // Neither this object nor the folder has an earlier status, so the second command has to build
    // the complete document itself.
    file.Write_Test_2();
    EXPECT_EQ(readWithPython(file.path()).toStdString(), expectedTree(QStringLiteral("26-03-07 09:05:04"), QStringLiteral("H55"),
                                                        QStringLiteral("Started")));
}

TEST_F(HeatStatusFile, UpdateChangesTheBuiltDocumentAndNeedsOne)
{
    Class_Heatstatus_file empty;
    QString why;
    // Without a document from Create_Heat_XML there is nothing to change: the call reports failure
    // by its result, throws nothing and leaves no file behind.
    EXPECT_FALSE(empty.Update_Heat_status(QStringLiteral("H1"), QStringLiteral("Started"), &why));
    EXPECT_FALSE(QFile::exists(empty.path()));

    Class_Heatstatus_file file;
    // The document is built with one ID, status and time, and all three differ after the update.
    // 61 seconds after 09:05:04 is 09:06:05, so a carry into the minutes is covered as well.
    file.Create_Heat_XML(QStringLiteral("H55"), QStringLiteral("Initialized"));
    now = now.addSecs(61);
    // Texts from outside are written as text, never as markup.
    ASSERT_TRUE(file.Update_Heat_status(QStringLiteral("H<7>&"), QStringLiteral("Finished"), &why)) << why.toStdString();
    // Python gives back "H<7>&" just when these characters were escaped in the file; written raw,
    // they would make it unparsable.
    EXPECT_EQ(readWithPython(file.path()).toStdString(), expectedTree(QStringLiteral("26-03-07 09:06:05"), QStringLiteral("H<7>&"),
                                                        QStringLiteral("Finished")));
}

TEST_F(HeatStatusFile, AFolderThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    // Two folder levels are missing, so the file cannot be opened for writing and the class must
    // not create the folders on its own.
    globals::setDataFolder(QDir(dir.path()).filePath(QStringLiteral("missing/deeper")));
    Class_Heatstatus_file file;
    try {
        file.Write_Test();
        // Reached when Write_Test returned without throwing. FAIL records the failure and leaves
        // the test.
        FAIL() << "no error for an unwritable folder";
    } catch (const KxvError &e) {
        // The message has to name the file, so that the operator can tell what could not be
        // written.
        EXPECT_TRUE(e.description().contains(QStringLiteral("Strivela_Heat_status.xml"))) << e.description().toStdString();
    }
    EXPECT_FALSE(QFile::exists(file.path()));
}
