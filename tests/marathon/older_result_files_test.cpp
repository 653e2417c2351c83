// The older program's result files: the CSV line, the XML file kept in memory, and the rename.
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "marathon/older_result_files.h"
#include "tests/support/test_support.h"

using marathon::OlderMarathonXml;
using marathon::OlderResultLine;
using strivela::test::readAll;
using strivela::test::TempDataDir;

namespace {

// Values in order: heat, heat name, number, elapsed time, recording, frame, set time. The elapsed
// time keeps its leading blank in both formats.
const OlderResultLine kFirst{"M1", "Class 1", "12", " 30:07,34", "/cap/a.kx3", 34000, "09:35:07"};
// This heat name has letters outside ISO-8859-1 (U+0141 and U+017A), the encoding the XML file
// declares, so it shows whether they survive both files.
const OlderResultLine kSecond{"M2", "\u0141\u00f3d\u017a", "60", " 40:00,00", "/cap/b.kx3", 300, "10:40:00"};
const QDateTime kNow(QDate(2026, 6, 7), QTime(9, 0, 0));

// Each Marathon_result as "heat_ID|heat_name|participant_nbr|elapsed_time|video_file|video_frame|set_time".
QStringList xmlEntries(const QString &path, QString *root = nullptr)
{
    QXmlStreamReader xml(readAll(path));
    QStringList entries;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("Marathon_results") && root)
            *root = a.value(QStringLiteral("Event")).toString() + QLatin1Char('|') + a.value(QStringLiteral("Computer")).toString();
        if (xml.name() != QLatin1String("Marathon_result"))
            continue;
        QStringList values;
        // Reading by name makes the attribute order in the file irrelevant; a missing attribute
        // leaves an empty part between the bars.
        for (const char *name : {"heat_ID", "heat_name", "participant_nbr", "elapsed_time", "video_file", "video_frame", "set_time"})
            values << a.value(QString::fromLatin1(name)).toString();
        entries << values.join(QLatin1Char('|'));
    }
    // A file cut short still returns the entries read so far, but fails the test here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

TEST(OlderResultFiles, CsvLinesAreAppendedToAFileCreatedWhenMissing)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("marathon_results.csv"));
    ASSERT_TRUE(marathon::append_Marathon_result(path, marathon::csvLine(kFirst)));
    ASSERT_TRUE(marathon::append_Marathon_result(path, marathon::csvLine(kSecond)));
    // The elapsed time goes in unquoted with its own comma, so splitting the first line at commas
    // gives eight parts for seven fields.
    EXPECT_EQ(QString::fromUtf8(readAll(path)),
              QStringLiteral("M1,Class 1,12, 30:07,34,/cap/a.kx3,34000,09:35:07\r\n"
                             "M2,\u0141\u00f3d\u017a,60, 40:00,00,/cap/b.kx3,300,10:40:00\r\n"));
    QString why;
    // Only the file is created when missing, not its folders, so this append fails and must say
    // why.
    EXPECT_FALSE(marathon::append_Marathon_result(dir.file(QStringLiteral("no/such/folder.csv")), QStringLiteral("x"), &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(OlderResultFiles, XmlFileGetsOneElementPerPassingAndKeepsAnEarlierRunsEntries)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("marathon_results.xml"));
    {
        // The scope ends this writer, so what is read below and by the next writer comes from the
        // disk.
        OlderMarathonXml file(path);
        ASSERT_TRUE(file.Add_Marathon_Result(kFirst, QStringLiteral("LAKE RACE"), QStringLiteral("BACKPC"), kNow));
        ASSERT_TRUE(file.Add_Marathon_Result(kSecond, QStringLiteral("LAKE RACE"), QStringLiteral("BACKPC"), kNow));
    }
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>")) << bytes.toStdString();
    // Checked on the raw bytes because the parser in xmlEntries would not show the white space
    // between entries.
    EXPECT_TRUE(bytes.contains("\r\n\t<Marathon_result ")) << "a line break and a tab before each entry";
    QString root;
    EXPECT_EQ(xmlEntries(path, &root), (QStringList{"M1|Class 1|12| 30:07,34|/cap/a.kx3|34000|09:35:07",
                                                    "M2|\u0141\u00f3d\u017a|60| 40:00,00|/cap/b.kx3|300|10:40:00"}));
    EXPECT_EQ(root, QStringLiteral("LAKE RACE|BACKPC"));

    // The next run's writer starts with no document: the file's entries stay.
    OlderMarathonXml next(path);
    ASSERT_TRUE(next.Add_Marathon_Result(kFirst, QStringLiteral("LAKE RACE"), QStringLiteral("BACKPC"), kNow));
    // Two entries from the file and one new. kFirst is now in it twice: this writer does not turn
    // a repeated passing away.
    EXPECT_EQ(next.entries(), 3);
    EXPECT_EQ(xmlEntries(path).size(), 3);
}

TEST(OlderResultFiles, AFileThatIsNoOlderResultFileIsKeptAside)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("marathon_results.xml"));
    for (const QByteArray &found : {QByteArray("<other/>"), QByteArray("<Marathon_results><Mara")}) {
        // Both passes use one folder, so the results file and the .bad copy of the pass before
        // must go first.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".bad"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(found);
        }
        OlderMarathonXml file(path);
        ASSERT_TRUE(file.Add_Marathon_Result(kFirst, QStringLiteral("E"), QStringLiteral("PC"), kNow));
        EXPECT_EQ(readAll(path + QStringLiteral(".bad")), found);
        // Just the new entry: nothing is taken over from the file set aside.
        EXPECT_EQ(xmlEntries(path).size(), 1);
    }
}

TEST(OlderResultFiles, RenameGivesTheCsvFileTheDateAndKeepsItsFolder)
{
    TempDataDir dir;
    // Digits, a hyphen, a comma and a blank in the folder name show that only the file's name gets
    // the date.
    const QString folder = dir.file(QStringLiteral("race-2026, day 1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDate today(2026, 6, 7);
    EXPECT_EQ(marathon::renameCsvResultFile(folder, today).message, QStringLiteral("Found no result file to rename!"));

    const QString csv = QDir(folder).filePath(QStringLiteral("marathon_results.csv"));
    ASSERT_TRUE(marathon::append_Marathon_result(csv, marathon::csvLine(kFirst)));
    const marathon::RenameOutcome renamed = marathon::renameCsvResultFile(folder, today);
    ASSERT_TRUE(renamed.renamed) << renamed.message.toStdString();
    const QString expected = QDir(folder).filePath(QStringLiteral("marathon_results2026_06_07.csv"));
    EXPECT_EQ(renamed.newPath, expected);
    EXPECT_EQ(renamed.message, QStringLiteral("Renamed: \r\n") + csv + QStringLiteral("\r\nto : \r\n") + expected);
    EXPECT_TRUE(QFile::exists(expected));
    EXPECT_FALSE(QFile::exists(csv));

    // Never over a file of that name.
    ASSERT_TRUE(marathon::append_Marathon_result(csv, marathon::csvLine(kSecond)));
    // Same folder and date, so the target is again marathon_results2026_06_07.csv, which exists:
    // the rename must be refused and the new CSV file left in place.
    const marathon::RenameOutcome refused = marathon::renameCsvResultFile(folder, today);
    EXPECT_FALSE(refused.renamed);
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("Error when renaming result file! "))) << refused.message.toStdString();
    EXPECT_TRUE(QFile::exists(csv));
    // One line end means the first file still has its single line and kSecond's was not added.
    EXPECT_EQ(readAll(expected).count('\n'), 1);
}

} // namespace
