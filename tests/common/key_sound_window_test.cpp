/*
 * Tests the key state, sound, taskbar, window and text-wrapping helpers through replaceable
 * platform objects and real Qt widgets. Key tests write into the shared key state and read it back
 * through the helpers, and sound tests swap in an output that records instead of playing. The
 * wrapping tests measure with the same font they pass in, so their limits follow whatever font the
 * machine supplies. Shared state is reset by the tests that change it.
 */
#include "common/globals.h"
#include "common/key_helpers.h"
#include "common/picture_box.h"
#include "common/sound_helpers.h"
#include "common/window_helpers.h"
#include "platform/key_state.h"
#include "platform/sound.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <vector>

namespace {

class Keys : public ::testing::Test {
protected:
    // The key state is one shared object, so a key left down here would appear pressed in the next
    // test.
    void TearDown() override { platform::keyState().clear(); }
};

TEST_F(Keys, StateAtTheMomentOfTheCall)
{
    platform::keyState().clear();
    EXPECT_EQ(First_Key_Down(), 0);
    EXPECT_FALSE(F_Key_Down());

    platform::keyState().setKeyDown(Qt::Key_F, true);
    EXPECT_TRUE(F_Key_Down());
    // The helpers answer in Windows virtual-key codes: F is 70, Esc is 27 and F1 is 112. Qt
    // numbers Esc and F1 differently, so those keys have to be translated.
    EXPECT_EQ(First_Key_Down(), 70);

    platform::keyState().setKeyDown(Qt::Key_Escape, true);
    // With several keys down the lowest code wins, not the key pressed first.
    EXPECT_EQ(First_Key_Down(), 27); // Esc is lower than F

    platform::keyState().setKeyDown(Qt::Key_F1, true);
    EXPECT_TRUE(F1_Down());
    EXPECT_TRUE(Key_Down(112));

    platform::keyState().setModifiers(Qt::ControlModifier);
    EXPECT_TRUE(Ctrl_Down());
    EXPECT_FALSE(Alt_Down());
    platform::keyState().setModifiers(Qt::AltModifier);
    EXPECT_TRUE(Alt_Down());
}

// Stands in for the real sound output and keeps each wave with its wait flag in two parallel
// lists, so order and flags can be checked without sound hardware.
class RecordingOutput : public platform::SoundOutput {
public:
    void play(const QByteArray &wav, bool wait) override
    {
        played.append(wav);
        waits.append(wait);
    }
    QList<QByteArray> played;
    QList<bool> waits;
};

QByteArray popWave()
{
    // 8-bit mono 11025 Hz PCM with 4 samples.
    QByteArray data("\x80\x90\x70\x80", 4);
    QByteArray w("RIFF");
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    // The RIFF size counts everything after its own field: 36 header bytes plus the data, so 40
    // here. One channel of one byte per sample makes the byte rate equal to the sample rate,
    // 11025.
    w += le32(36 + data.size()) + QByteArray("WAVEfmt ") + le32(16) + le16(1) + le16(1) + le32(11025) +
         le32(11025) + le16(1) + le16(8) + QByteArray("data") + le32(data.size()) + data;
    return w;
}

TEST(Sounds, PlayFromMemoryOrStaySilent)
{
    RecordingOutput out;
    platform::setSoundOutput(&out);
    globals::g_Pop_Sound = popWave();
    PlayPOP(true);
    PlaySOUND(globals::g_Pop_Sound, false);
    PlaySOUND(QByteArray("not a wave"), false); // silence, no default sound, no report
    // The output is a local object, so it is detached before the ASSERT below can end the test
    // early.
    platform::setSoundOutput(nullptr);
    globals::resetToDefaults();

    // Three calls give two entries, because the bytes that are no wave never reach the output.
    ASSERT_EQ(out.played.size(), 2);
    EXPECT_EQ(out.waits, (QList<bool>{true, false}));
}

TEST(Taskbar, StateTextAndHiddenFlag)
{
    // The variable is looked up on each call, so changing it between two calls changes the answer.
    // Without it the simulated taskbar reports auto-hide.
    qputenv("STRIVELA_SIM_TASKBAR", "normal");
    EXPECT_EQ(Taskbar_State_Text(), QStringLiteral("TaskBar not in auto-hide or always-on-top mode"));
    qunsetenv("STRIVELA_SIM_TASKBAR");
    EXPECT_EQ(Taskbar_State_Text(), QStringLiteral("TaskBar is in auto-hide mode"));

    Taskbar_Visible(false);
    EXPECT_TRUE(globals::g_Taskbar_Hidden);
    Taskbar_Visible(true);
    EXPECT_TRUE(globals::g_Taskbar_Hidden); // showing does not clear it
    globals::resetToDefaults();
}

TEST(Windows, EdgesTopmostAndScroll)
{
    QWidget parent;
    QWidget child(&parent);
    child.setGeometry(10, 20, 100, 50);
    // The edge is position plus size, 10 + 100 = 110, whereas QRect::right() would give 109.
    EXPECT_EQ(Right_Edge(&child), 110.0f);
    EXPECT_EQ(Bottom_Edge(&child), 70.0f);

    QWidget top;
    Set_Topmost(&top);
    EXPECT_TRUE(top.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    QPlainTextEdit log;
    log.resize(200, 60);
    for (int i = 0; i < 100; ++i)
        log.appendPlainText(QStringLiteral("line %1").arg(i));
    // Starting at the top makes sure that Scroll_To_Bottom does the moving, since appended text
    // can already have scrolled the view.
    log.verticalScrollBar()->setValue(0);
    log.show();
    Scroll_To_Bottom(&log);
    // Without a range to scroll, the next check would compare 0 with 0 and prove nothing.
    EXPECT_GT(log.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(log.verticalScrollBar()->value(), log.verticalScrollBar()->maximum());
}

TEST(WrapText, BreaksWhereALineReachesTheLimit)
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const QString shortText = QStringLiteral("Fits on one line");
    // The 20 extra units keep the short text below the limit, so it must come back as one line.
    const double limit = metrics.horizontalAdvance(shortText) + 20;
    EXPECT_EQ(Wrap_Text_Lines(font, limit, shortText), QStringList{shortText});

    const QString twice = shortText + shortText + QStringLiteral("xx");
    const QStringList lines = Wrap_Text_Lines(font, limit, twice);
    EXPECT_GE(lines.size(), 2);
    EXPECT_LE(lines.size(), 3);
    EXPECT_EQ(lines.join(QString()), twice); // breaks at any character, nothing lost
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        // A line ends with the character that reaches the limit, so it may be slightly wider than
        // the limit. The last line is left out because it ends with the text.
        EXPECT_GE(metrics.horizontalAdvance(lines[i]), limit);               // reached the limit
        EXPECT_LT(metrics.horizontalAdvance(lines[i].chopped(1)), limit);    // one character less did not
    }
    // At limit 0 every character reaches the limit at once. Each line still takes one character,
    // which keeps the loop moving forward.
    EXPECT_EQ(Wrap_Text_Lines(font, 0.0, QStringLiteral("abc")).size(), 3); // at least one character each

    PictureBox box;
    box.resize(200, 100);
    Wrap_Text(box, twice);
    EXPECT_TRUE(box.boxFont().bold());
}

TEST(WrapPath, BreaksOnlyAfterFolderSeparators)
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(true);
    // The limit is one unit more than the width of "/home/strivela/runs/", so that part just fits
    // and the next folder name has to start a new line.
    const double limit = QFontMetricsF(font).horizontalAdvance(QStringLiteral("/home/strivela/runs/")) + 1;
    const QString longName = QStringLiteral("a_folder_name_far_too_wide_for_any_line_of_the_box/");
    const QStringList longNameLines = Wrap_Text_Lines(font, limit, longName);
    // Guards the last case below: if the name fitted on one line, the forced break inside a name
    // would go untested.
    ASSERT_GE(longNameLines.size(), 2);
    struct Case {
        QString path;
        QStringList lines;
    };
    const std::vector<Case> cases{
        {QStringLiteral("/home/strivela/runs/newuser/export"), {"/home/strivela/runs/", "newuser/export"}},
        {QStringLiteral("C:\\Res\\2024"), {"C:\\Res\\2024"}},
        {QStringLiteral("D:\\strivela\\runs\\newuser\\"), {"D:\\strivela\\runs\\", "newuser\\"}},
        // Only a name wider than a whole line is broken, where it reaches the line's end.
        {QStringLiteral("/x/") + longName + QStringLiteral("y"), QStringList{"/x/"} + longNameLines + QStringList{"y"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Wrap_Path_Lines(font, limit, c.path), c.lines) << c.path.toStdString();
}

} // namespace
