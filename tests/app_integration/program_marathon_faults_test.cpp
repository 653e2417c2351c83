// Marathon mode through the real executable where an operator meets a refusal or a failing file:
// a Heat ID another heat holds, a result file that cannot be written, and settings and event-log
// files whose folder is gone.
#include "common/globals.h"
#include "marathon/marathon_heat_file.h"
#include "tests/app_integration/program_folders.h"
#include "tests/app_integration/program_runner.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using marathon::HeatField;
using strivela::test::ProgramRunner;
using strivela::test::ProgramRunOptions;

// Generous: the machine may be busy with other builds and tests.
constexpr int kRunTimeoutMs = 300000;
// Marathon mode chosen in the settings window, then the replay and the marathon windows.
const QStringList kIntoMarathonMode = {"Command_Change_Params", "Option_mode_1", "Go!"};

// The texts of the message boxes in a dialog log, each up to its first line break.
QStringList messageTexts(const QString &log)
{
    QStringList texts;
    for (const QString &line : log.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() >= 3 && fields[0] == "msgbox")
            texts << fields[2].section("\\r\\n", 0, 0);
    }
    return texts;
}

class ProgramMarathonFaults : public strivela::test::ProgramFoldersTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramFoldersTest::SetUp());
        ASSERT_TRUE(saveSyntheticCamera());
    }

    QString dataFile(const QString &name) const { return QDir(m_data).filePath(name); }

    // A start list whose heats 1 and 2 hold the IDs M1 and M2, and more heats the IDs given.
    void writeStartList(const std::map<int, QString> &moreIds = {})
    {
        marathon::MarathonHeatFile start(dataFile("marathon.xml"));
        start.Create_Strivela_Marathon_File();
        start.setPresent(true);
        for (int heat = 1; heat <= 2; ++heat) {
            start.setValue(heat, HeatField::Num, QString("M%1").arg(heat));
            start.setValue(heat, HeatField::Name, QString("Class %1").arg(heat));
        }
        for (const auto &[heat, id] : moreIds)
            start.setValue(heat, HeatField::Num, id);
        ASSERT_EQ(start.Save_Marathon_File(), marathon::MarathonHeatFile::SaveOutcome::Saved);
    }

    // Runs the program to its end; the questions it asked, as its dialog log holds them.
    QString run(const QStringList &answers, const QStringList &steps)
    {
        ProgramRunner program(m_data);
        ProgramRunOptions options;
        options.answers = answers;
        options.steps = steps.join(';');
        if (!program.start(options))
            return QStringLiteral("not started");
        const bool ended = program.waitForEnd(kRunTimeoutMs);
        EXPECT_TRUE(ended) << program.errors().toStdString();
        EXPECT_EQ(program.exitCode(), 0) << program.errors().toStdString();
        EXPECT_FALSE(program.errors().contains("operator step not found")) << program.errors().toStdString();
        return program.dialogLog();
    }
};

TEST_F(ProgramMarathonFaults, ARefusedDuplicateHeatIdLeavesTheHeatItsOwnId)
{
    writeStartList();
    // Heat 2 is given heat 1's ID, refused; then its name is changed, which saves the row.
    const QString asked = run({"OK", "OK", "OK"}, kIntoMarathonMode + QStringList{"Text_heat_2=M1",
                                                                                  "Text_heat_name_2=Class 2b", "Exit"});
    EXPECT_EQ(asked.toStdString(), "msgbox\tStrivela HDMI\tCreated a new Marathon result file\tOK\n"
                                   "msgbox\tStrivela HDMI\tDuplicate Heat ID! M1\tOK\n"
                                   "msgbox\tStrivela Exit\tExiting Strivela_HDMI, are you sure?\tOK\n");

    marathon::MarathonHeatFile saved(dataFile("marathon.xml"));
    ASSERT_TRUE(saved.Load_Marathon_file().ok);
    EXPECT_EQ(saved.value(2, HeatField::Name), "Class 2b") << "the row was saved after the refusal";
    EXPECT_EQ(saved.value(2, HeatField::Num), "M2");
    EXPECT_EQ(saved.value(1, HeatField::Num), "M1");
}

TEST_F(ProgramMarathonFaults, AResultFileThatCannotBeWrittenIsNeverCalledCreated)
{
    // The result file's name leads into a folder that does not exist: every save of it fails.
    const QString temp = dataFile("StrivelaMarathon_Temp.xml");
    ASSERT_TRUE(QFile::link(m_dir.file("gone/results.xml"), temp));

    writeStartList();

    const QString asked = run({"OK", "OK"}, kIntoMarathonMode + QStringList{"Exit"});
    EXPECT_EQ(messageTexts(asked).join('\n').toStdString(),
              "A new Marathon result file could not be written: " + temp.toStdString() + "\n"
              "Exiting Strivela_HDMI, are you sure?") << asked.toStdString();
    EXPECT_TRUE(asked.contains("Location of error: Serialize of Class Module Class_Strivela_result_XML")) << asked.toStdString();
}

TEST_F(ProgramMarathonFaults, WritesWhoseFolderIsGoneAreToldOncePerRunOfFailures)
{
    writeStartList();
    // The settings file and the event log lead into a folder that is gone, twice, and are back
    // in between: a refused Heat ID writes an event line, a front-office folder chosen a setting.
    const QStringList writes = {"Text_heat_2=M1", "click:Label_fodf", "Text_heat_2=M1", "click:Label_fodf"};
    const QStringList steps = kIntoMarathonMode + QStringList{"mark:up", "waitfor:gone"} + writes
                              + QStringList{"mark:told", "waitfor:back"} + writes
                              + QStringList{"mark:kept", "waitfor:gone-again"} + writes
                              + QStringList{"mark:told-again", "waitfor:back-again", "Exit"};
    const QString folder = "folder:" + m_capture;
    // Told while gone: the lost event line, the refusal, the lost setting, the refusal again.
    const QStringList answersWhileGone = {"msgbox:OK", "msgbox:OK", folder, "msgbox:OK", "msgbox:OK", folder};
    const QStringList answersWhileBack = {"msgbox:OK", folder, "msgbox:OK", folder};
    const QStringList answers = QStringList{"msgbox:OK"} + answersWhileGone + answersWhileBack + answersWhileGone
                                + QStringList{"msgbox:OK"};

    ProgramRunner program(m_data);
    ProgramRunOptions options;
    options.answers = answers;
    options.steps = steps.join(';');
    ASSERT_TRUE(program.start(options));
    const auto story = [&] { return ("questions:\n" + program.dialogLog() + "stderr:\n" + program.errors()).toStdString(); };
    const auto reached = [&](const QString &mark) {
        return QTest::qWaitFor([&] { return QFileInfo::exists(dataFile(mark)) || !program.running(); }, kRunTimeoutMs)
               && QFileInfo::exists(dataFile(mark));
    };
    const QString ini = dataFile(globals::kIniFileName), log = dataFile(globals::kEventLogFileName);
    const auto goAway = [&] {
        return QFile::rename(ini, ini + ".kept") && QFile::rename(log, log + ".kept")
               && QFile::link(m_dir.file("gone/settings.ini"), ini) && QFile::link(m_dir.file("gone/log.txt"), log);
    };
    const auto comeBack = [&] {
        return QFile::remove(ini) && QFile::remove(log) && QFile::rename(ini + ".kept", ini)
               && QFile::rename(log + ".kept", log);
    };
    const auto touch = [&](const QString &name) {
        QFile file(dataFile(name));
        return file.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(reached("up")) << story();
    ASSERT_TRUE(goAway() && touch("gone"));
    ASSERT_TRUE(reached("told")) << story();
    ASSERT_TRUE(comeBack() && touch("back"));
    ASSERT_TRUE(reached("kept")) << story();
    ASSERT_TRUE(goAway() && touch("gone-again"));
    ASSERT_TRUE(reached("told-again")) << story();
    ASSERT_TRUE(comeBack() && touch("back-again"));
    ASSERT_TRUE(program.waitForEnd(kRunTimeoutMs)) << story();
    EXPECT_EQ(program.exitCode(), 0) << story();
    EXPECT_FALSE(program.errors().contains("operator step not found")) << story();

    const QString logError = "Log errorPath/File access error 75";
    const QString iniError = "Writing to INI file failed! Path = " + ini;
    const QString duplicate = "Duplicate Heat ID! M1";
    const QStringList toldWhileGone = {logError, duplicate, iniError, duplicate};
    const QStringList expected = QStringList{"Created a new Marathon result file"} + toldWhileGone
                                 + QStringList{duplicate, duplicate} + toldWhileGone
                                 + QStringList{"Exiting Strivela_HDMI, are you sure?"};
    EXPECT_EQ(messageTexts(program.dialogLog()).join('\n').toStdString(), expected.join('\n').toStdString()) << story();
    // What was written while the files were there stays.
    EXPECT_EQ(QString::fromLatin1(strivela::test::readAll(log)).count("Heat ID M1 refused"), 2);
}

TEST_F(ProgramMarathonFaults, EditsFollowedByAClickOnTheArrowsGoToTheirOwnHeat)
{
    writeStartList({{5, "A5"}, {12, "M12"}});
    // In heat 2, each typed and left by a click on the down arrow, which takes no other step first:
    // a competitor number, a start time, then the Heat ID heat 5 holds.
    const QStringList steps = kIntoMarathonMode + QStringList{
        "click:Text_competitor_2", "key:Text_competitor_2=Ctrl+A, 9, 9", "click:UpDown1_down", "click:UpDown1_up",
        "click:Text_start_2", "key:Text_start_2=1, 0, :, 1", "key:Text_start_2=5", "click:UpDown1_down", "click:UpDown1_up",
        "click:Text_heat_2", "key:Text_heat_2=Ctrl+A, A, 5", "click:UpDown1_down", "Exit"};
    const QString asked = run({"OK", "OK", "OK"}, steps);
    EXPECT_EQ(messageTexts(asked).join('\n').toStdString(),
              "Created a new Marathon result file\nDuplicate Heat ID! A5\nExiting Strivela_HDMI, are you sure?")
        << asked.toStdString();

    marathon::MarathonHeatFile saved(dataFile("marathon.xml"));
    ASSERT_TRUE(saved.Load_Marathon_file().ok);
    const auto heat = [&](int h) {
        return QStringList{saved.value(h, HeatField::Num), saved.value(h, HeatField::HighCompetitor),
                           saved.value(h, HeatField::Start)}.join('|').toStdString();
    };
    EXPECT_EQ(heat(2), "M2|99|10:15:00");
    EXPECT_EQ(heat(5), "A5||");
    EXPECT_EQ(heat(12), "M12||");
}

TEST_F(ProgramMarathonFaults, AFailingHeatFileSaveIsReportedOnce)
{
    writeStartList();
    // A heat name typed and left with Tab while the heat file leads into a folder that is gone.
    const QStringList steps = kIntoMarathonMode + QStringList{"mark:up", "waitfor:gone", "Text_heat_name_2=Class 2b",
                                                              "mark:told", "waitfor:back", "Continue", "Exit"};
    ProgramRunner program(m_data);
    ProgramRunOptions options;
    options.answers = {"OK", "OK"};
    options.steps = steps.join(';');
    ASSERT_TRUE(program.start(options));
    const auto story = [&] { return ("questions:\n" + program.dialogLog() + "stderr:\n" + program.errors()).toStdString(); };
    const auto reached = [&](const QString &mark) {
        return QTest::qWaitFor([&] { return QFileInfo::exists(dataFile(mark)) || !program.running(); }, kRunTimeoutMs)
               && QFileInfo::exists(dataFile(mark));
    };
    const auto touch = [&](const QString &name) {
        QFile file(dataFile(name));
        return file.open(QIODevice::WriteOnly);
    };
    const QString heatFile = dataFile("marathon.xml");
    ASSERT_TRUE(reached("up")) << story();
    ASSERT_TRUE(QFile::rename(heatFile, heatFile + ".kept") && QFile::link(m_dir.file("gone/marathon.xml"), heatFile));
    ASSERT_TRUE(touch("gone"));
    ASSERT_TRUE(reached("told")) << story();
    ASSERT_TRUE(QFile::remove(heatFile) && QFile::rename(heatFile + ".kept", heatFile) && touch("back"));
    ASSERT_TRUE(program.waitForEnd(kRunTimeoutMs)) << story();
    EXPECT_EQ(program.exitCode(), 0) << story();
    EXPECT_FALSE(program.errors().contains("operator step not found")) << story();

    EXPECT_EQ(program.dialogLog().count("Location of error: Save_Marathon_File of Form Form_Strivela_marathon"), 1) << story();
    marathon::MarathonHeatFile saved(heatFile);
    ASSERT_TRUE(saved.Load_Marathon_file().ok);
    EXPECT_EQ(saved.value(2, HeatField::Name).toStdString(), "Class 2b") << "saved at the exit, once the file could be written";
}

} // namespace
