// The marathon result file: entries, duplicates, overrides, closing under the dated name, and a
// damaged temporary file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "common/error_handler.h"
#include "marathon/marathon_result_file.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"

using marathon::MarathonEntry;
using marathon::MarathonResultFile;
using strivela::test::readAll;
using strivela::test::TempDataDir;

namespace {

// Routes dialogs and error reports into the fixture and gives each test its own temporary folder,
// so no result file carries over.
class MarathonResultFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        error_handler::setReportSink([this](const QString &d, int, const QString &) { reports << d; });
    }
    // Both hooks point into the fixture, the dialogs by address and the sink through its captured
    // this, so they must be cleared before its members are destroyed.
    void TearDown() override
    {
        platform::setDialogs(nullptr);
        error_handler::setReportSink({});
    }
    // Only heat, number and elapsed time vary; start time, recording and frame 42 are fixed, so
    // the tests can expect them for every entry.
    MarathonEntry entry(const QString &heat, const QString &nbr, const QString &elapsed) const
    {
        return {heat, QStringLiteral("Heat ") + heat, QStringLiteral("10:00:00"), nbr, elapsed,
                QStringLiteral("/cap/REGATTA.kx3"), 42};
    }
    TempDataDir dir;
    platform::ScriptedDialogs dialogs;
    QStringList reports;
};

TEST(MarathonElapsed, FromTheStartTimeOfDay)
{
    // 10:05:07.340 as milliseconds since midnight: 36,307,340. Less the 36,000,000 of a 10:00:00
    // start, that leaves 307,340.
    const int32_t field = (10 * 3600 + 5 * 60 + 7) * 1000 + 340;
    EXPECT_EQ(marathon::elapsedFromStart(QStringLiteral("10:00:00"), field), 307340);
    // 10:05:08 is 36,308,000, so the difference is -660. A field slightly early stays negative and
    // is not taken for the next day; the blank in front of the start time is accepted.
    EXPECT_EQ(marathon::elapsedFromStart(QStringLiteral(" 10:05:08"), field), -660) << "a field before the start";
    // 900,000 less the 84,600,000 of 23:30:00 gives -83,700,000; adding a day of 86,400,000 yields
    // the expected 2,700,000.
    const int32_t quarterPastMidnight = 15 * 60 * 1000;
    EXPECT_EQ(marathon::elapsedFromStart(QStringLiteral("23:30:00"), quarterPastMidnight), 45 * 60 * 1000)
        << "a heat that runs past midnight";
    // A start time with missing parts, letters, an hour out of range or a three-digit second must
    // give no value.
    for (const char *bad : {"", "10:00", "ab:cd:ef", "25:00:00", "10:00:000"})
        EXPECT_FALSE(marathon::elapsedFromStart(QString::fromLatin1(bad), field)) << bad;
}

TEST_F(MarathonResultFileTest, EntriesDuplicatesAndOverrideAsWrittenToTheFile)
{
    MarathonResultFile file(dir.path());
    const auto open = file.Check_For_Existing_Result_File(QStringLiteral("CAPPC"), QStringLiteral("BACK"), QStringLiteral("REGATTA"));
    EXPECT_FALSE(open.loadedExisting);
    EXPECT_EQ(open.message, QStringLiteral("Created a new Marathon result file"));
    ASSERT_TRUE(QFileInfo::exists(file.tempPath()));

    // The third entry goes back to H1 after H2, so order of entry and order by heat differ in the
    // file checked below.
    ASSERT_TRUE(file.Add_Marathon_XML(entry(QStringLiteral("H1"), QStringLiteral("12"), QStringLiteral(" 05:07,34"))));
    ASSERT_TRUE(file.Add_Marathon_XML(entry(QStringLiteral("H2"), QStringLiteral("12"), QStringLiteral(" 01:00,00"))));
    ASSERT_TRUE(file.Add_Marathon_XML(entry(QStringLiteral("H1"), QStringLiteral("7"), QStringLiteral(" 05:09,00"))));
    EXPECT_EQ(file.entries(), 3);
    // Heat and number together identify an entry: 12 is in both H1 and H2 and counts twice, while
    // H3/12 is not found.
    EXPECT_TRUE(file.earlierEntry(QStringLiteral("H1"), QStringLiteral("12")));
    EXPECT_FALSE(file.earlierEntry(QStringLiteral("H3"), QStringLiteral("12"))) << "another heat is a new entry";
    EXPECT_EQ(file.earlierEntry(QStringLiteral("H1"), QStringLiteral("7"))->videoFrame, 42);

    // An override replaces the stored entry for H1/12 and so leaves the count at 3. For H9/1 there
    // is nothing to replace: the call returns false, reports through the dialogs and adds nothing.
    ASSERT_TRUE(file.Override_Result(entry(QStringLiteral("H1"), QStringLiteral("12"), QStringLiteral(" 05:08,00"))));
    EXPECT_FALSE(file.Override_Result(entry(QStringLiteral("H9"), QStringLiteral("1"), QStringLiteral(" 00:01,00"))));
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("Override failed!"));
    EXPECT_EQ(file.entries(), 3);

    // The saved file, read with another parser.
    QXmlStreamReader xml(readAll(file.tempPath()));
    QStringList heats, competitors, elapsed, frames;
    QString raceType, lastfile;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("heat"))
            heats << xml.attributes().value(QStringLiteral("id")).toString() + QLatin1Char('/')
                         + xml.attributes().value(QStringLiteral("start_time")).toString();
        else if (xml.name() == QLatin1String("competitor"))
            competitors << xml.attributes().value(QStringLiteral("nbr")).toString();
        else if (xml.name() == QLatin1String("elapsed_time"))
            elapsed << xml.readElementText();
        else if (xml.name() == QLatin1String("video_frame"))
            frames << xml.readElementText();
        else if (xml.name() == QLatin1String("racetype"))
            raceType = xml.readElementText();
        else if (xml.name() == QLatin1String("lastfile"))
            lastfile = xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(heats, (QStringList{"H1/10:00:00", "H2/10:00:00"}));
    EXPECT_EQ(competitors, (QStringList{"12", "7", "12"})) << "grouped by heat, in order of entry";
    // 05:08,00 is the override's text, which keeps its leading blank; the two others were also
    // passed with a blank but went through Add_Marathon_XML, which drops it.
    EXPECT_EQ(elapsed, (QStringList{" 05:08,00", "05:09,00", "01:00,00"})) << "new entries without the blank";
    EXPECT_EQ(frames, (QStringList{"0042", "0042", "0042"})) << "the field with at least four digits";
    EXPECT_EQ(raceType, QStringLiteral("marathon"));
    EXPECT_EQ(lastfile, QStringLiteral("false"));
    EXPECT_TRUE(readAll(file.tempPath()).contains("XML file containg Strivela result data for marathon race. Produced by : "));

    // A restart picks the open file up again.
    MarathonResultFile again(dir.path());
    // The first object was never closed, so the three entries must come from what it had already
    // saved to the temporary file. Loading works with empty names.
    const auto reopened = again.Check_For_Existing_Result_File({}, {}, {});
    EXPECT_TRUE(reopened.loadedExisting);
    EXPECT_EQ(reopened.message, QStringLiteral("Loaded existing Marathon results file\r\n3 Competitor entries"));
}

TEST_F(MarathonResultFileTest, TwoClosesInOneSecondKeepBothFiles)
{
    MarathonResultFile file(dir.path());
    file.Check_For_Existing_Result_File({}, {}, {});
    ASSERT_TRUE(file.Add_Marathon_XML(entry(QStringLiteral("H1"), QStringLiteral("3"), QStringLiteral("01:00,00"))));
    // One fixed time for both closes makes them want the same name: 2026-12-14 17:05:09 becomes
    // 261214170509, two digits for each part.
    const QDateTime when(QDate(2026, 12, 14), QTime(17, 5, 9));
    const auto first = file.close({}, {}, {}, when);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.closedPath, QDir(dir.path()).filePath(QStringLiteral("MarathonResults261214170509 .xml")));
    EXPECT_TRUE(readAll(first.closedPath).contains("<lastfile>true</lastfile>"));
    EXPECT_TRUE(readAll(first.closedPath).contains("nbr=\"3\""));
    EXPECT_EQ(file.entries(), 0);
    EXPECT_TRUE(readAll(file.tempPath()).contains("<lastfile>false</lastfile>"));

    // This closes the empty document that the first close started, so a file is written even
    // without competitors, and _2 goes after the time because the plain name is taken.
    const auto second = file.close({}, {}, {}, when);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.closedPath, QDir(dir.path()).filePath(QStringLiteral("MarathonResults261214170509_2 .xml")));
    EXPECT_TRUE(readAll(first.closedPath).contains("nbr=\"3\"")) << "the first closed file is untouched";
    EXPECT_FALSE(readAll(second.closedPath).contains("<competitor"));
}

TEST_F(MarathonResultFileTest, FailedCloseKeepsTheOpenDocumentAndStartsNoNewFile)
{
    MarathonResultFile file(dir.path());
    file.Check_For_Existing_Result_File({}, {}, {});
    ASSERT_TRUE(file.Add_Marathon_XML(entry(QStringLiteral("H1"), QStringLiteral("3"), QStringLiteral("01:00,00"))));
    // Something that is no file now stands where the open file lies: it can be neither saved nor moved.
    QFile::remove(file.tempPath());
    ASSERT_TRUE(QDir().mkpath(file.tempPath() + QStringLiteral("/inside")));
    const auto closed = file.close({}, {}, {}, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_FALSE(closed.ok);
    EXPECT_FALSE(closed.error.isEmpty());
    EXPECT_EQ(file.entries(), 1) << "no new file started";
    // The flag in memory must read false after the failure, or the document still in use would
    // carry the mark of a closed file.
    EXPECT_TRUE(file.document().bytes().contains("<lastfile>false</lastfile>"));
    // entryList without a filter argument lists folders too, so a dated folder would also be
    // noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("MarathonResults*")}).isEmpty());
    // Once the way is clear the same entries close normally.
    QDir(file.tempPath()).removeRecursively();
    // The temporary file is gone by now, so the entry has to be written from memory.
    const auto again = file.close({}, {}, {}, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 6)));
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(readAll(again.closedPath).contains("nbr=\"3\""));
}

TEST_F(MarathonResultFileTest, DamagedOrForeignTemporaryFileIsSetAsideAndANewOneStarted)
{
    // One file is cut off in mid-element, the other is well-formed but has another root; both must
    // be set aside.
    for (const QByteArray &bad : {QByteArray("<race><results><result id='1'><competitor"), QByteArray("<x/>")}) {
        // A folder for each pass keeps the first .bad file out of the second pass.
        TempDataDir folder;
        MarathonResultFile file(folder.path());
        {
            QFile f(file.tempPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bad);
        }
        const auto open = file.Check_For_Existing_Result_File({}, {}, {});
        EXPECT_FALSE(open.loadedExisting);
        EXPECT_TRUE(open.message.endsWith(QStringLiteral("Created a new Marathon result file")));
        EXPECT_EQ(readAll(file.tempPath() + QStringLiteral(".bad")), bad);
        EXPECT_TRUE(file.Add_Marathon_XML(entry(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("00:01,00"))));
    }
}

} // namespace
