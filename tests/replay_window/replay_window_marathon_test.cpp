// The replay window's compact marathon layout; its own program, since nothing restores the layout.
#include "replay_window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

// Triggers the menu item once and then checks texts, hidden controls and positions on the same
// window. isHidden() tests a control's own hidden state, so the result does not depend on whether
// its parent is shown.
TEST_F(ReplayWindowTest, MarathonOptionsRelabelsAndCompactsThePanel)
{
    QAction *item = window().findChild<QAction *>(QStringLiteral("item_marathon_options"));
    ASSERT_NE(item, nullptr);
    auto *time = window().findChild<QGroupBox *>(QStringLiteral("Frm_time"));
    auto *options = window().findChild<QGroupBox *>(QStringLiteral("Frm_options"));
    auto *play = window().findChild<QGroupBox *>(QStringLiteral("Frm_play"));
    auto *panel = window().findChild<QGroupBox *>(QStringLiteral("Frame_Controls"));
    auto *capture = window().findChild<QPushButton *>(QStringLiteral("Command_resume_capture"));
    // Taken before the trigger, as the compact height is later compared with it.
    const int panelBefore = panel->height();
    item->trigger();
    EXPECT_EQ(labelNamed("Label_elapsed_time")->text(), QStringLiteral("Clock time"));
    EXPECT_EQ(labelNamed("Lbl_heatID")->text(), QStringLiteral("File ID"));
    EXPECT_EQ(time->title(), QStringLiteral("Video file"));
    EXPECT_EQ(options->title(), QStringLiteral("Goalline options"));
    EXPECT_TRUE(window().Cmd_play().isHidden());
    for (const char *name : {"Chk_Show_lanemarks", "Chk_Flip_Lanemarks", "Chk_reverse_lanes"})
        EXPECT_TRUE(window().findChild<QCheckBox *>(QString::fromLatin1(name))->isHidden()) << name;
    for (const char *name : {"lbl_starttime", "Label_start_time", "Label_Delta_time", "Lbl_delta_time"})
        EXPECT_TRUE(labelNamed(name)->isHidden()) << name;
    EXPECT_FALSE(window().findChild<QCheckBox *>(QStringLiteral("Chk_Show_Goalline"))->isHidden());
    // The frames follow one another with no overlap, the button under them, the panel to its bottom.
    EXPECT_GT(time->y(), options->y() + options->height());
    EXPECT_GT(play->y(), time->y() + time->height());
    EXPECT_GT(capture->y(), play->y() + play->height());
    // The panel's height follows from where the button ends, plus a margin of 20 pixels.
    EXPECT_EQ(panel->height(), capture->y() + capture->height() + 20);
    EXPECT_LT(panel->height(), panelBefore);
    EXPECT_EQ(window().lbl_elapsed_time().font().pointSize(), 12);
}
