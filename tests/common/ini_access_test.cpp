/*
 * Covers reading, writing and deleting keys in the INI settings file, using real files in a
 * temporary folder. The tests prepare raw bytes with writeFile, call the INI functions, then read
 * back through Read_INI or compare the file itself. Read problems mostly end in a default value,
 * while failed writes return 0 and show one message, which the scripted dialogs record. An empty
 * path is special: it runs the installed initialisation hook before the read.
 */
#include "common/globals.h"
#include "common/common_hooks.h"
#include "common/ini_access.h"
#include "common/text_helpers.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class IniAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&m_dialogs);
        // Only the path is set; the file does not exist until a test writes it.
        m_ini = m_dir.file(QStringLiteral("Strivela_HDMI.ini"));
    }
    void TearDown() override
    {
        platform::setDialogs(nullptr);
        // Hooks and globals outlive the fixture, and a hook may refer to a test's local variables,
        // so both are reset after each test.
        installCommonHooks({});
        globals::resetToDefaults();
    }
    void writeFile(const QByteArray &bytes)
    {
        // WriteOnly truncates, so a second call replaces the contents. The QFile destructor closes
        // the file, which puts the bytes on disk before the code under test opens it.
        QFile f(m_ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    strivela::test::TempDataDir m_dir;
    platform::ScriptedDialogs m_dialogs;
    QString m_ini;
};

TEST_F(IniAccess, ReadsWithDefaultsAndCaseInsensitiveNames)
{
    // "[setting]" differs from "[settings]" by one letter and holds a Lanelinelength of its own.
    // The table reads both names to prove that sections match in full and not by prefix.
    writeFile("[Settings]\r\ncropsizeindex=5\r\ncustomcrop=\r\n[canoe]\r\nevent_name=Regatta\r\n"
              "[setting]\r\nLanelinelength=150\r\n");
    const struct {
        const char *section;
        const char *key;
        const char *def;
        const char *expected;
    } cases[] = {
        {"settings", "cropsizeindex", "2", "5"},          // section spelled Settings in the file
        {"settings", "CROPSIZEINDEX", "2", "5"},          // key names without regard to case
        {"settings", "customcrop", "440*1080", "440*1080"}, // empty value: the default
        {"settings", "missing", "", "N/A"},               // missing, no default: "N/A"
        {"settings", "missing", "200", "200"},
        {"Canoe", "event_name", "NOEVENT", "Regatta"},
        {"settings", "Lanelinelength", "200", "200"},     // "setting" is another section
        {"setting", "Lanelinelength", "200", "150"},
        {"nosection", "x", "d", "d"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Read_INI(c.section, c.key, m_ini, c.def), QString::fromLatin1(c.expected))
            << c.section << "/" << c.key;
    EXPECT_TRUE(m_dialogs.questions().empty());
}

TEST_F(IniAccess, MissingFileGivesTheDefault)
{
    EXPECT_EQ(Read_INI("settings", "videodelay", m_dir.file("none.ini"), "200"), QStringLiteral("200"));
    EXPECT_EQ(Read_INI("settings", "videodelay", m_dir.file("none.ini")), QStringLiteral("N/A"));
}

TEST_F(IniAccess, LongValueReadsAs511Characters)
{
    const QString value(600, QLatin1Char('x'));
    // The write of 600 characters reports success, yet only the first 511 come back, so callers
    // cannot count on longer values surviving.
    ASSERT_EQ(Write_INI("Canoe", "event_name", value, m_ini), 1);
    EXPECT_EQ(Read_INI("Canoe", "event_name", m_ini, "NOEVENT"), QString(511, QLatin1Char('x')));
}

TEST_F(IniAccess, WriteThenReadBooleansAsText)
{
    ASSERT_EQ(Write_INI("Canoe", "ShowLanes", Bool_Text(-1), m_ini), 1);
    // The default is "False", so this passes only if the written "True" is really found.
    EXPECT_TRUE(Text_Is_True(Read_INI("Canoe", "ShowLanes", m_ini, "False")));
    writeFile("[Canoe]\r\nShowLanes=true\r\n"); // hand-edited
    // Text_Is_True wants the exact spelling "True", so a lower-case value typed by hand counts as
    // false.
    EXPECT_FALSE(Text_Is_True(Read_INI("Canoe", "ShowLanes", m_ini, "False")));
}

TEST_F(IniAccess, WriteKeepsOneSectionWhateverItsSpelling)
{
    writeFile("[Canoe]\r\nevent_name=Old\r\n");
    ASSERT_EQ(Write_INI("canoe", "event_name", "New", m_ini), 1);
    const QByteArray bytes = strivela::test::readAll(m_ini);
    // Lowering the case before counting also finds a second section written as "[canoe]" beside
    // "[Canoe]".
    EXPECT_EQ(bytes.toLower().count("[canoe]"), 1);
    EXPECT_EQ(Read_INI("CANOE", "event_name", m_ini), QStringLiteral("New"));
}

TEST_F(IniAccess, TypedTextCannotAddSectionsOrKeys)
{
    writeFile("[Canoe]\r\nevent_name=Old\r\n");
    m_dialogs.answerMessage(platform::vbOK);
    // Stored as it stands, the line breaks in this value would start a windowpos section with its
    // own key. The whole write is refused with 0, so the old event name remains too, and the user
    // gets one message.
    EXPECT_EQ(Write_INI("Canoe", "event_name", "X\r\n[windowpos]\r\nFrm_kanot_2=1,1,1,1", m_ini), 0);
    EXPECT_EQ(Read_INI("windowpos", "Frm_kanot_2", m_ini), QStringLiteral("N/A"));
    EXPECT_EQ(Read_INI("Canoe", "event_name", m_ini), QStringLiteral("Old"));
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].caption, QStringLiteral(" KXV Error"));
}

TEST_F(IniAccess, FailedWriteShowsTheMessageAndGoesOn)
{
    // A settings path that is a folder cannot be written, whatever rights the test runs with.
    const QString blocked = m_dir.file(QStringLiteral("blocked.ini"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    m_dialogs.answerMessage(platform::vbOK);
    EXPECT_EQ(Write_INI("settings", "videodelay", "300", blocked), 0);

    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    const auto &q = m_dialogs.questions()[0];
    EXPECT_EQ(q.caption, QStringLiteral(" KXV Error"));
    // The text after "Error = " is left unchecked; only the path and the fixed wording are
    // compared.
    EXPECT_TRUE(q.text.startsWith(QStringLiteral("Writing to INI file failed! Path = ") + blocked +
                                  QStringLiteral("\r\n Error = ")))
        << q.text.toStdString();
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

TEST_F(IniAccess, WriteToAMissingFolderFails)
{
    m_dialogs.answerMessage(platform::vbOK);
    // The missing folders are not created on the way; the write fails with 0 and one message.
    EXPECT_EQ(Write_INI("settings", "x", "1", m_dir.file("no/such/folder/a.ini")), 0);
    EXPECT_EQ(m_dialogs.questions().size(), 1u);
}

TEST_F(IniAccess, DeleteRemovesTheKeyAndIgnoresAMissingOne)
{
    writeFile("[active_heats]\r\nHeat0=A\r\nHeat1=B\r\n");
    // Section and key are both spelled differently from the file, so deletion must ignore case
    // just as reading does.
    Delete_INI_Key("ACTIVE_HEATS", "heat0", m_ini);
    EXPECT_EQ(Read_INI("active_heats", "Heat0", m_ini), QStringLiteral("N/A"));
    EXPECT_EQ(Read_INI("active_heats", "Heat1", m_ini), QStringLiteral("B"));

    const QByteArray before = strivela::test::readAll(m_ini);
    // Deleting an absent key must leave the bytes unchanged, and deleting from an absent file must
    // not create it. Neither case shows a message.
    Delete_INI_Key("active_heats", "Heat7", m_ini);
    Delete_INI_Key("active_heats", "Heat7", m_dir.file("none.ini"));
    EXPECT_EQ(strivela::test::readAll(m_ini), before);
    EXPECT_FALSE(QFile::exists(m_dir.file("none.ini")));
    EXPECT_TRUE(m_dialogs.questions().empty());
}

TEST_F(IniAccess, EmptyPathRunsTheInitialisationFirst)
{
    writeFile("[settings]\r\ntiming=framecount\r\n");
    int runs = 0;
    // The hook sets the data folder, which fills g_INI_Path with the path of the file written
    // above. Read_INI must then use that new path in the same call, since returning the default
    // "frametimestamp" would fail the check.
    installCommonHooks({.initialise = [&] {
        ++runs;
        globals::setDataFolder(m_dir.path());
    }});
    EXPECT_EQ(Read_INI("settings", "timing", globals::g_INI_Path, "frametimestamp"), QStringLiteral("framecount"));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(m_dialogs.questions().empty());
}

TEST_F(IniAccess, PathStillEmptyAfterInitialisationShowsTheMessage)
{
    installCommonHooks({.initialise = [] {}});
    m_dialogs.answerMessage(platform::vbOK);
    // Here the result is an empty text and not the default, unlike a missing file, which does give
    // the default.
    EXPECT_EQ(Read_INI("settings", "timing", QString(), "frametimestamp"), QString());
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, QStringLiteral("Ini_file_path is empty!"));
    EXPECT_EQ(m_dialogs.questions()[0].caption, QStringLiteral("Strivela HDMI"));
}

TEST_F(IniAccess, MalformedFileStillGivesWhatItCanAndKeepsTheRest)
{
    // The section header without its closing bracket and the line without a key must not hide the
    // valid [Canoe] section after them. Writing one key back must also keep the lines that could
    // not be understood.
    writeFile("garbage line\r\n[settings\r\nvideodelay=250\r\n=novalue\r\n[Canoe]\r\nevent_name=E\xE9\r\n");
    EXPECT_EQ(Read_INI("Canoe", "event_name", m_ini), QStringLiteral("E\u00e9")); // Windows-1252 text
    ASSERT_EQ(Write_INI("Canoe", "event_name", "F", m_ini), 1);
    const QByteArray after = strivela::test::readAll(m_ini);
    EXPECT_TRUE(after.contains("garbage line"));
    EXPECT_TRUE(after.contains("=novalue"));
}

} // namespace
