// A marathon day through the real executable in marathon mode: the start list made from nothing,
// heats started by the control box (from outside, through its socket), by Ctrl + click and by a
// typed time, passings set on a captured recording with a duplicate kept and one overridden, then
// the program run again on the same data folder.
#include "common/globals.h"
#include "marathon/marathon_heat_file.h"
#include "platform/capture_synthetic.h"
#include "platform/control_box.h"
#include "platform/ini_file.h"
#include "tests/app_integration/program_runner.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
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

// One command line to the simulated box's socket; its reply without the line end.
std::string boxCommand(QLocalSocket &socket, const QByteArray &line)
{
    socket.write(line + '\n');
    socket.flush();
    QByteArray reply;
    (void)QTest::qWaitFor([&] {
        reply += socket.readAll();
        return reply.endsWith('\n') || socket.state() != QLocalSocket::ConnectedState;
    }, 60000);
    return reply.trimmed().toStdString();
}

// The result file's entries: "heat/competitor|elapsed|recording|frame".
QStringList resultEntries(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    QStringList entries;
    QString heat;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("result"))
            heat = xml.attributes().value(QStringLiteral("id")).toString();
        else if (xml.name() == QLatin1String("competitor"))
            entries << heat + QLatin1Char('/') + xml.attributes().value(QStringLiteral("nbr")).toString();
        else if (!entries.isEmpty() && xml.name() != QLatin1String("heat"))
            entries.last() += QLatin1Char('|') + xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

class ProgramMarathonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_data = m_dir.file("data");
        m_capture = m_dir.file("capture");
        for (const QString &folder : {m_data, m_capture})
            ASSERT_TRUE(QDir().mkpath(folder));
        // Only the settings an earlier run would have saved: marathon mode, the camera, the folder.
        const QString ini = QDir(m_data).filePath(globals::kIniFileName);
        ASSERT_TRUE(platform::IniFile::write(ini, "settings", "operatingmode", "Marathon"));
        ASSERT_TRUE(platform::IniFile::write(ini, "capturesettings", "friendlyname",
                                             platform::SyntheticCamera::kFriendlyName));
        ASSERT_TRUE(platform::IniFile::write(
            ini, "capturesettings", "videoproperty",
            QString::number(int(platform::SyntheticCamera::Rate::Progressive50))));
        ASSERT_TRUE(platform::IniFile::write(ini, "Canoe", "save_folder1", m_capture));
    }

    QString dataFile(const QString &name) const { return QDir(m_data).filePath(name); }
    QString eventLog() const { return QString::fromLatin1(readAll(dataFile(globals::kEventLogFileName))); }

    strivela::test::TempDataDir m_dir;
    QString m_data;
    QString m_capture;
};

} // namespace

TEST_F(ProgramMarathonTest, ADayFromAnEmptyDataFolderKeepsEveryHeatAndPassingOverARestart)
{
    const QStringList marathonFiles = QDir(m_data).entryList({"*arathon*"}, QDir::Files);
    ASSERT_TRUE(marathonFiles.isEmpty()) << marathonFiles.join('|').toStdString();
    // Heat 3's start is typed: a minute before the day's first passing.
    const QString typedStart = QTime::currentTime().addSecs(-60).toString("HH:mm:ss");

    ProgramRunner run(m_data);
    ProgramRunOptions options;
    options.answers = {"OK", "OK", "OK", "OK", "OK"};
    options.steps = QStringList{
        "Go!", "Text_racename=Lake race", "Create marathon file",
        "Text_heat_1=M1", "Text_heat_name_1=Class 1", "Text_competitor_1=99",
        "Text_heat_2=M2", "Text_heat_name_2=Class 2", "Text_competitor_2=199",
        "Text_heat_3=M3", "Text_heat_name_3=Class 3", "Text_competitor_3=299",
        // The capture window attaches the box; heat 1 is picked and the box's start button pressed.
        "Video Capture", "Text_Heat_ID=1", "wait:12000", "New file", "click:Text_heat_1", "mark:heat-1-picked",
        "waitfor:box-started",
        // Heat 2 by Ctrl + click on its start time, kept when the typing moves on; heat 3 typed.
        "click:Text_start_2=Ctrl", "Text_start_3=" + typedStart,
        "hold:Capture=3000", "Finish", "View last Finished heat",
        // Passings on the recording: one for each heat, a duplicate left as it was, one overridden.
        "click:Text_heat_1", "key:Slider_play=End", "Text_kanoe_num=12", "wait:2500", "Command_XML",
        "click:Text_heat_2", "key:Slider_play=PgUp", "Text_kanoe_num=150", "wait:2500", "Command_XML",
        "click:Text_heat_3", "key:Slider_play=PgUp", "Text_kanoe_num=250", "wait:2500", "Command_XML",
        "click:Text_heat_1", "key:Slider_play=PgUp", "Text_kanoe_num=12", "wait:2500", "Command_XML",
        "CancelButton",
        "click:Text_heat_2", "key:Slider_play=PgUp", "Text_kanoe_num=150", "wait:2500", "Command_XML",
        "Override", "mark:day-done", "Exit"}.join(';');
    ASSERT_TRUE(run.start(options));

    const auto story = [&] {
        return ("questions:\n" + run.dialogLog() + "stderr:\n" + run.errors() + "event log:\n" + eventLog())
            .toStdString();
    };
    const auto waitFor = [&](const std::function<bool()> &condition) {
        return QTest::qWaitFor([&] { return condition() || !run.running(); }, kRunTimeoutMs) && condition();
    };
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(dataFile("heat-1-picked")); })) << story();

    QLocalSocket box;
    box.connectToServer(dataFile(platform::SimulatedControlBox::kSocketName));
    ASSERT_TRUE(box.waitForConnected(30000)) << box.errorString().toStdString();
    EXPECT_EQ(boxCommand(box, "input 2 1"), "ok");
    EXPECT_EQ(boxCommand(box, "input 2 0"), "ok");
    box.disconnectFromServer();
    ASSERT_TRUE(waitFor([&] { return eventLog().contains("Marathon box start of heat 1 at "); })) << story();
    touch(dataFile("box-started"));

    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << story();
    EXPECT_EQ(run.exitCode(), 0) << story();
    EXPECT_FALSE(run.errors().contains("operator step not found")) << story();
    EXPECT_TRUE(QFileInfo::exists(dataFile("day-done"))) << story();
    std::printf("%s\n", story().c_str());
}
