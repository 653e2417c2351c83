/*
 * Checks how stored window positions are read, corrected and written. The table tests call the
 * parsing and placement functions directly with plain values. The fixture tests go the whole way
 * instead: a position is stored in an INI file under a temporary folder, read back into the
 * caller's variables, and a damaged entry raises a message that scripted dialogs answer and
 * record. The monitor count and the INI path are global state, so the fixture resets the globals
 * around each test.
 */
#include "common/globals.h"
#include "common/window_positions.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace window_positions;

TEST(WindowPositions, RestoreRulesTable)
{
    // Positions are in units of 15 to the pixel: 1920 * 15 = 28800 and 1080 * 15 = 16200. A stored
    // left of 30000 is therefore pixel 2000, past the right edge of this screen.
    const QSize screen(28800, 16200); // 1920 x 1080 pixels
    const struct {
        const char *entry;
        bool multiMonitor;
        FormPos start, expected;
        bool ok;
    } cases[] = {
        {"0,0", false, {0, 0, 0, 0}, {0, 0, 0, 0}, true},                   // missing key
        {"100,-50", false, {0, 0, 0, 0}, {100, 0, 0, 0}, true},             // top left as passed
        {"100,-50", false, {0, 77, 0, 0}, {100, 77, 0, 0}, true},
        {"1500,900,12000,9000", false, {0, 0, 0, 0}, {1500, 900, 12000, 9000}, true},
        {"30000,900,0,0", false, {0, 0, 0, 0}, {0, 900, 0, 0}, true},       // beyond the primary screen
        {"30000,900,0,0", true, {0, 0, 0, 0}, {30000, 900, 0, 0}, true},    // a second monitor
        {"40000,70000,45000,33000", true, {0, 0, 0, 0}, {40000, 70000, 45000, 33000}, true}, // beyond 16 bits
        {"5", false, {3, 4, 0, 0}, {3, 4, 0, 0}, false},                    // fewer than two fields
        {"abc,5", false, {3, 4, 0, 0}, {3, 4, 0, 0}, false},                // not a number
        {"99999999999,5", false, {3, 4, 0, 0}, {3, 4, 0, 0}, false},        // beyond 32 bits
    };
    // Each row begins from its own start values, so a field that was left alone can be told from
    // one set to 0: "100,-50" sets left to 100 and keeps a top of 77. A refused entry must leave
    // the position as it was.
    for (const auto &c : cases) {
        FormPos pos = c.start;
        EXPECT_EQ(applyEntry(QString::fromLatin1(c.entry), pos, c.multiMonitor, screen), c.ok) << c.entry;
        EXPECT_EQ(pos.left, c.expected.left) << c.entry;
        EXPECT_EQ(pos.top, c.expected.top) << c.entry;
        EXPECT_EQ(pos.width, c.expected.width) << c.entry;
        EXPECT_EQ(pos.height, c.expected.height) << c.entry;
    }
}

TEST(WindowPositions, FramesComeOntoTheArea)
{
    const QRect area(0, 0, 1920, 1040); // a screen of 1920 x 1080 less a panel
    const struct {
        QRect frame;
        QPoint expected;
    } cases[] = {
        {{200, 100, 800, 600}, {200, 100}},      // fits where it is
        {{3000, 2000, 800, 600}, {1120, 440}},   // stored on a larger screen
        {{1800, 1000, 800, 600}, {1120, 440}},   // hangs off the right and bottom edges
        {{-1, -20, 800, 600}, {0, 0}},           // title bar above the screen
        {{-500, 300, 800, 600}, {0, 300}},
        {{100, 100, 2500, 1200}, {0, 0}},        // larger than the area: its title bar shows
        {{1919, 1039, 1, 1}, {1919, 1039}},      // its last pixel
    };
    // A frame that hangs over the far edges moves back just far enough: 1920 - 800 = 1120 and 1040
    // - 600 = 440. When it is larger than the area the top left corner wins, giving (0, 0). Each
    // axis is handled separately, so (-500, 300) keeps its 300.
    for (const auto &c : cases)
        EXPECT_EQ(ontoArea(c.frame, area), c.expected) << c.frame.x() << ',' << c.frame.y();
    EXPECT_EQ(ontoArea(QRect(-1, -20, 800, 600), QRect()), QPoint(-1, -20)); // no screen: as it is
    EXPECT_EQ(ontoArea(QRect(1000, -20, 800, 600), QRect(1920, 0, 1280, 1024)), QPoint(1920, 0)); // a second screen
}

class WindowPositionsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the folder is chosen, so that it cannot undo that choice.
        globals::resetToDefaults();
        globals::setDataFolder(m_dir.path());
        platform::setDialogs(&m_dialogs);
    }
    void TearDown() override
    {
        // The dialogs object is a member of the fixture and dies after this step, so the global
        // pointer to it has to be withdrawn here.
        platform::setDialogs(nullptr);
        globals::resetToDefaults();
    }
    // Reads the INI entry directly, past Get_Form_Pos, so a test sees the exact text written. An
    // empty optional means that there is no such entry.
    std::optional<QString> stored(const QString &name) const
    {
        return platform::IniFile::read(globals::g_INI_Path, "windowpos", name);
    }
    strivela::test::TempDataDir m_dir;
    platform::ScriptedDialogs m_dialogs;
};

TEST_F(WindowPositionsFile, RoundTripBeyondSixteenBits)
{
    // All four values are above 32767, the largest signed 16-bit number; 32768 is the first one
    // past it.
    Store_Form_Pos("Frm_kanot_2", 40000, 35000, 57600, 32768);
    EXPECT_EQ(stored("Frm_kanot_2"), QString("40000,35000,57600,32768"));
    int32_t left = 0, top = 0, width = 0, height = 0;
    EXPECT_TRUE(Get_Form_Pos("Frm_kanot_2", left, top, width, height, true));
    EXPECT_EQ(left, 40000);
    EXPECT_EQ(top, 35000);
    EXPECT_EQ(width, 57600);
    EXPECT_EQ(height, 32768);
    EXPECT_TRUE(m_dialogs.questions().empty());
}

TEST_F(WindowPositionsFile, OffScreenPositionsWithOneOrTwoMonitors)
{
    globals::g_Monitor_Count = 1;
    Store_Form_Pos("Frm_export", -200, 100, 0, 0);
    Store_Form_Pos("Frm_results", 100, -151, 0, 0);
    EXPECT_FALSE(stored("Frm_export").has_value());
    EXPECT_FALSE(stored("Frm_results").has_value());

    globals::g_Monitor_Count = 2;
    // The same position that was dropped with one monitor is kept with two, since a negative left
    // can then be a real place on the second screen.
    Store_Form_Pos("Frm_export", -200, 100, 0, 0);
    EXPECT_EQ(stored("Frm_export"), QString("-200,100,0,0"));
    int32_t left = 5, top = 5, width = 0, height = 0;
    EXPECT_TRUE(Get_Form_Pos("Frm_export", left, top, width, height, true));
    EXPECT_EQ(left, 5); // a stored negative left leaves the caller's value
    EXPECT_EQ(top, 100);
}

TEST_F(WindowPositionsFile, MissingAndDamagedEntries)
{
    int32_t left = 0, top = 0, width = 0, height = 0;
    EXPECT_TRUE(Get_Form_Pos("Form_Auto_detect", left, top, width, height, false));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);

    ASSERT_TRUE(platform::IniFile::write(globals::g_INI_Path, "windowpos", "Form_Auto_detect", "12,x"));
    // The answer has to be queued before the call, because the message appears while Get_Form_Pos
    // is running.
    m_dialogs.answerMessage(platform::vbOK);
    left = 7;
    top = 8;
    // The 12 is a valid number, yet left stays 7: left and top are taken over together or not at
    // all.
    EXPECT_FALSE(Get_Form_Pos("Form_Auto_detect", left, top, width, height, false));
    EXPECT_EQ(left, 7);
    EXPECT_EQ(top, 8);
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_TRUE(m_dialogs.questions()[0].text.startsWith("Get_Form_Pos error "));
}

TEST_F(WindowPositionsFile, DamagedEntryNamesTheFailingStep)
{
    // The message carries the number of the step that failed, under the application title.
    const std::pair<const char *, const char *> cases[] = {
        {"5", "Get_Form_Pos error 1"},       // fewer than two fields
        {"12,x", "Get_Form_Pos error 2"},    // left or top no number
        {"12,40,wide", "Get_Form_Pos error 3"}, // width no number
    };
    // Each pass overwrites the same key. The list of questions lasts for the whole test, so the
    // newest message is read from its back.
    for (const auto &[entry, message] : cases) {
        ASSERT_TRUE(platform::IniFile::write(globals::g_INI_Path, "windowpos", "Frm_export", entry));
        m_dialogs.answerMessage(platform::vbOK);
        int32_t left = 0, top = 0, width = 0, height = 0;
        EXPECT_FALSE(Get_Form_Pos("Frm_export", left, top, width, height, false)) << entry;
        ASSERT_FALSE(m_dialogs.questions().empty());
        EXPECT_EQ(m_dialogs.questions().back().text, QString::fromLatin1(message)) << entry;
        EXPECT_EQ(m_dialogs.questions().back().caption, "Strivela HDMI") << entry;
    }
}
