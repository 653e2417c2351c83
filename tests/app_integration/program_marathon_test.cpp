// A marathon day through the real executable in marathon mode: the start list made from nothing,
// heats started by the control box (from outside, through its socket), by Ctrl + click and by a
// typed time, passings set on a captured recording with a duplicate kept and one overridden, then
// the program run again on the same data folder.
#include "common/globals.h"
#include "marathon/marathon_heat_file.h"
#include "platform/capture_synthetic.h"
#include "platform/control_box.h"
#include "platform/ini_file.h"
#include "tests/app_integration/program_folders.h"
#include "tests/app_integration/program_runner.h"
#include "tests/marathon/marathon_result_entries.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTest>
#include <QTime>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using marathon::HeatField;
using strivela::test::ProgramRunner;
using strivela::test::ProgramRunOptions;
using strivela::test::readAll;

// Generous: the machine may be busy with other builds and tests.
constexpr int kRunTimeoutMs = 300000;

void touch(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.close();
}


QStringList resultEntries(const QByteArray &bytes) { return strivela::test::marathonResultEntries(bytes); }

class ProgramMarathonTest : public strivela::test::ProgramFoldersTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramFoldersTest::SetUp());
        // Only what the source window and the folder chooser would have saved: the camera, the folder.
        ASSERT_TRUE(saveSyntheticCamera());
    }

    QString dataFile(const QString &name) const { return QDir(m_data).filePath(name); }
    QString eventLog() const { return QString::fromLatin1(readAll(dataFile(globals::kEventLogFileName))); }
};

} // namespace

namespace {

// "mm:ss,cc" or "h:mm:ss,cc" (a leading space allowed) in ms; -1 for what is no elapsed time.
int64_t elapsedMs(const QString &text)
{
    const QStringList parts = text.trimmed().split(QRegularExpression("[:,]"));
    if (parts.size() < 3)
        return -1;
    int64_t ms = 0;
    for (int i = 0; i + 1 < parts.size(); ++i)
        ms = ms * 60 + parts[i].toInt();
    return ms * 1000 + parts.last().toInt() * 10;
}

int64_t timeOfDayMs(const QString &text) { return QTime::fromString(text, "HH:mm:ss").msecsSinceStartOfDay(); }

// From one time of day to a later one, also over midnight.
int64_t msFromTo(const QString &from, const QString &to)
{
    constexpr int64_t kDayMs = 86400000;
    return (timeOfDayMs(to) - timeOfDayMs(from) + kDayMs) % kDayMs;
}

// An entry "heat/competitor|elapsed|recording|frame" split at its bars.
QStringList fieldsOf(const QStringList &entries, const QString &who)
{
    for (const QString &entry : entries)
        if (entry.startsWith(who + '|'))
            return entry.split('|');
    return {};
}

} // namespace

TEST_F(ProgramMarathonTest, ADayFromAnEmptyDataFolderKeepsEveryHeatAndPassingOverARestart)
{
    const QStringList marathonFiles = QDir(m_data).entryList({"*arathon*"}, QDir::Files);
    ASSERT_TRUE(marathonFiles.isEmpty()) << marathonFiles.join('|').toStdString();
    // Heat 3's start is typed: a minute before the heats the box and the keyboard start.
    const QString typedStart = QTime::currentTime().addSecs(-60).toString("HH:mm:ss");

    ProgramRunner run(m_data);
    ProgramRunOptions options;
    options.answers = {"OK", "OK", "OK", "OK"};
    options.steps = QStringList{
        // Marathon mode chosen in the settings window.
        "Command_Change_Params", "Option_mode_1", "Go!", "Text_racename=Lake race", "Create marathon file",
        "Text_heat_1=M1", "Text_heat_name_1=Class 1", "Text_competitor_1=99",
        "Text_heat_2=M2", "Text_heat_name_2=Class 2", "Text_competitor_2=199",
        "Text_heat_3=M3", "Text_heat_name_3=Class 3", "Text_competitor_3=299",
        // The capture window attaches the box; heat 1 is picked and the box's start button pressed.
        "Video Capture", "Text_Heat_ID_0=1", "wait:12000", "New file", "click:Text_heat_1", "mark:heat-1-picked",
        "waitfor:box-started",
        // Heat 2 by Ctrl + click on its start time, kept when the typing moves on; heat 3 typed.
        "click:Text_start_2=Ctrl", "Text_start_3=" + typedStart,
        "hold:Capture=3000", "Finish", "View last Finished heat",
        // A passing in each heat on the last field; then competitor 12 of heat 1 again a page
        // earlier, left as it was, and competitor 150 of heat 2 there, overridden.
        "click:Text_heat_1", "key:Slider_play=End", "Text_kanoe_num=12", "wait:2500", "Command_XML",
        "click:Text_heat_2", "Text_kanoe_num=150", "wait:2500", "Command_XML",
        "click:Text_heat_3", "Text_kanoe_num=250", "wait:2500", "Command_XML",
        "click:Text_heat_1", "key:Slider_play=PgDown", "Text_kanoe_num=12", "wait:2500", "Command_XML",
        "CancelButton",
        "click:Text_heat_2", "Text_kanoe_num=150", "wait:2500", "Command_XML", "Override", "Exit"}.join(';');
    ASSERT_TRUE(run.start(options));

    const auto story = [&](const ProgramRunner &r) {
        return ("questions:\n" + r.dialogLog() + "stderr:\n" + r.errors() + "event log:\n" + eventLog())
            .toStdString();
    };
    const auto waitFor = [&](const ProgramRunner &r, const std::function<bool()> &condition) {
        return QTest::qWaitFor([&] { return condition() || !r.running(); }, kRunTimeoutMs) && condition();
    };
    ASSERT_TRUE(waitFor(run, [&] { return QFileInfo::exists(dataFile("heat-1-picked")); })) << story(run);

    // The box's start button (input 2), pressed and let go.
    QLocalSocket box;
    box.connectToServer(dataFile(platform::SimulatedControlBox::kSocketName));
    ASSERT_TRUE(box.waitForConnected(30000)) << box.errorString().toStdString();
    EXPECT_EQ(strivela::test::boxCommand(box, "input 2 1"), "ok");
    EXPECT_EQ(strivela::test::boxCommand(box, "input 2 0"), "ok");
    box.disconnectFromServer();
    static const QRegularExpression boxStartLine("Marathon box start of heat 1 at (\\d\\d:\\d\\d:\\d\\d)");
    QString boxStart;
    ASSERT_TRUE(waitFor(run, [&] {
        boxStart = boxStartLine.match(eventLog()).captured(1);
        return !boxStart.isEmpty();
    })) << story(run);
    touch(dataFile("box-started"));

    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << story(run);
    EXPECT_EQ(run.exitCode(), 0) << story(run);
    EXPECT_FALSE(run.errors().contains("operator step not found")) << story(run);
    EXPECT_EQ(run.dialogLog().toStdString(), "msgbox\tStrivela HDMI\tNo Marathon XML file found!\tOK\n"
                               "msgbox\tStrivela HDMI\tCreated a new Marathon result file\tOK\n"
                               "msgbox\tStrivela HDMI\tNew result saved\tOK\n"
                               "msgbox\tStrivela Exit\tExiting Strivela_HDMI, are you sure?\tOK\n")
        << story(run);

    EXPECT_EQ(platform::IniFile::read(dataFile(globals::kIniFileName), "settings", "operatingmode").value_or(QString()), "Marathon");

    // The start list: every heat with its start.
    const QByteArray heatFileOfTheDay = readAll(dataFile("marathon.xml"));
    marathon::MarathonHeatFile heats(dataFile("marathon.xml"));
    ASSERT_TRUE(heats.Load_Marathon_file().ok) << heatFileOfTheDay.toStdString();
    EXPECT_EQ(heats.eventName(), "Lake race");
    for (int heat = 1; heat <= 3; ++heat) {
        EXPECT_EQ(heats.value(heat, HeatField::Num), QString("M%1").arg(heat));
        EXPECT_EQ(heats.value(heat, HeatField::Name), QString("Class %1").arg(heat));
        EXPECT_EQ(heats.value(heat, HeatField::HighCompetitor), QString::number(heat * 100 - 1));
    }
    EXPECT_EQ(heats.value(4, HeatField::Num), QString());
    EXPECT_EQ(heats.value(1, HeatField::Start), boxStart);
    EXPECT_EQ(heats.value(3, HeatField::Start), typedStart);
    // Ctrl + click came after the box start, which came after the typed start.
    const QString ctrlStart = heats.value(2, HeatField::Start);
    ASSERT_TRUE(QTime::fromString(ctrlStart, "HH:mm:ss").isValid()) << ctrlStart.toStdString();
    EXPECT_GE(msFromTo(typedStart, ctrlStart), msFromTo(typedStart, boxStart)) << ctrlStart.toStdString();

    // The passings: one per heat; the duplicate of competitor 12 left as it was, 150 overridden.
    const QByteArray resultsOfTheDay = readAll(dataFile("StrivelaMarathon_Temp.xml"));
    const QStringList day = resultEntries(resultsOfTheDay);
    ASSERT_EQ(day.size(), 3) << resultsOfTheDay.toStdString();
    const QStringList m1 = fieldsOf(day, "M1/12"), m2 = fieldsOf(day, "M2/150"), m3 = fieldsOf(day, "M3/250");
    ASSERT_EQ(m1.size(), 4) << resultsOfTheDay.toStdString();
    ASSERT_EQ(m2.size(), 4) << resultsOfTheDay.toStdString();
    ASSERT_EQ(m3.size(), 4) << resultsOfTheDay.toStdString();
    const QString recording = m1[2];
    EXPECT_TRUE(QFileInfo(recording).isFile()) << recording.toStdString();
    EXPECT_TRUE(recording.startsWith(m_capture)) << recording.toStdString();
    EXPECT_EQ(m2[2], recording);
    EXPECT_EQ(m3[2], recording);
    const int lastField = m1[3].toInt();
    EXPECT_GT(lastField, 5);
    EXPECT_EQ(m3[3].toInt(), lastField);
    EXPECT_LT(m2[3].toInt(), lastField) << "the override's field";
    // On the same field, elapsed times differ by the starts alone.
    EXPECT_EQ(elapsedMs(m3[1]) - elapsedMs(m1[1]), msFromTo(typedStart, boxStart))
        << m1[1].toStdString() << " " << m3[1].toStdString();
    // The override's earlier field: less than the last field's elapsed time from heat 2's start.
    const int64_t m2OnLastField = elapsedMs(m1[1]) - msFromTo(boxStart, ctrlStart);
    EXPECT_GE(elapsedMs(m2[1]), 0) << m2[1].toStdString();
    EXPECT_LT(elapsedMs(m2[1]), m2OnLastField) << m2[1].toStdString();

    // The program starts again on the same folder: it finds the day, and the day goes on.
    const QString firstLog = run.dialogLog();
    ProgramRunner again(m_data);
    ProgramRunOptions next;
    next.answers = {"OK", "OK"};
    next.steps = QStringList{"Go!", "mark:loaded", "Open last Finished heat", "click:Text_heat_3",
                             "key:Slider_play=Home", "Text_kanoe_num=251", "wait:2500", "Command_XML", "Exit"}
                     .join(';');
    ASSERT_TRUE(again.start(next));
    ASSERT_TRUE(waitFor(again, [&] { return QFileInfo::exists(dataFile("loaded")); })) << story(again);
    EXPECT_EQ(readAll(dataFile("marathon.xml")), heatFileOfTheDay);
    EXPECT_EQ(readAll(dataFile("StrivelaMarathon_Temp.xml")), resultsOfTheDay);
    ASSERT_TRUE(again.waitForEnd(kRunTimeoutMs)) << story(again);
    EXPECT_EQ(again.exitCode(), 0) << story(again);
    EXPECT_FALSE(again.errors().contains("operator step not found")) << story(again);
    // The question log goes on from the first run's.
    EXPECT_EQ(again.dialogLog().mid(firstLog.size()).toStdString(), "msgbox\tStrivela HDMI\tLoaded existing Marathon results file\\r\\n3 Competitor entries\tOK\n"
                                 "msgbox\tStrivela Exit\tExiting Strivela_HDMI, are you sure?\tOK\n")
        << story(again);

    EXPECT_EQ(readAll(dataFile("marathon.xml")), heatFileOfTheDay);
    const QByteArray resultsAfter = readAll(dataFile("StrivelaMarathon_Temp.xml"));
    const QStringList after = resultEntries(resultsAfter);
    ASSERT_EQ(after.size(), 4) << resultsAfter.toStdString();
    EXPECT_EQ(after.mid(0, 3), day);
    const QStringList m3Next = fieldsOf(after, "M3/251");
    ASSERT_EQ(m3Next.size(), 4) << resultsAfter.toStdString();
    EXPECT_EQ(m3Next[2], recording);
    EXPECT_LT(m3Next[3].toInt(), m2[3].toInt()) << "the first field";
    EXPECT_LT(elapsedMs(m3Next[1]), elapsedMs(m3[1]));
    EXPECT_GE(elapsedMs(m3Next[1]), 0);
}
