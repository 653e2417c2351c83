// The judge's clicks on the replay picture, with held keys read from the key state.
#include "common/globals.h"
#include "common/picture_box.h"
#include "header/cls_xml_header.h"
#include "platform/key_state.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_input.h"
#include "lanes/lane_model.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "common/replay_globals.h"

#include "judging_fixture.h"

#include <QAction>
#include <QMenu>
#include <QSlider>
#include <QTest>

using namespace judging;
using namespace judging_test;

namespace {

// Puts the real replay window on the fixture's recording, with three markers at x 50, 150 and 250,
// y 120. Tests set the held keys, click on the large picture and then read the result back from
// the stored file.
class JudgingClicks : public JudgingFixture {
protected:
    void SetUp() override
    {
        JudgingFixture::SetUp();
        // The fixture's own handler lets go of the recording first, because the header is
        // rewritten below and the window then opens the same path.
        file.reset();
        judging.reset();
        {
            // Three locked lanes across the picture, lanes 1 to 3.
            cls_VideoFile_handler f;
            ASSERT_TRUE(f.Open_File(path));
            f.setNum_Lanes(3);
            for (int i = 1; i <= 3; ++i)
                f.header().Lane_pos(int16_t(i), 50 + 100 * (i - 1), 120);
            // Locked lanes are what make clicks on a marker attach, jump or open the menu; on
            // unlocked lanes a left click drags the marker instead.
            f.setLanes_locked(true);
            f.Write_XML_Header();
            f.Close_File();
        }
        // Settings and data go to the temporary folder, and the paths must be set before the
        // window is created.
        globals::g_INI_Path = dir.file(QStringLiteral("strivela.ini"));
        globals::g_Data_Folder = dir.path();
        replay::g_Max_Picture_Height = 1000;
        w = std::make_unique<Frm_kanot_2>();
        installJudging(*w);
        w->show();
        w->Handle_Open_File(path);
        ASSERT_TRUE(obj_KX3_Player().File_open());
        // At scale 1.0 the points clicked on the widget are the marker positions written to the
        // header; at another scale the clicks below would miss.
        ASSERT_DOUBLE_EQ(w->displayScale(), 1.0);
        // The key state is shared by the whole process, so a key left down by an earlier test
        // would change what the first click means.
        platform::keyState().clear();
    }
    void TearDown() override
    {
        platform::keyState().clear();
        // A global as well: left set, it would make the next test refuse times.
        videofile::g_Read_Failure = false;
        w->Close_File();
        w.reset();
        // Checked after the window is gone, so a question asked while closing counts too, and
        // before the base TearDown takes the scripted dialogs away.
        EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty()) << dialogs.unexpectedQuestions().join("|").toStdString();
        JudgingFixture::TearDown();
    }

    // Sends no keyboard modifiers with the mouse events; a held F or F1 reaches the window through
    // platform::keyState() alone.
    void click(Qt::MouseButton button, QPoint at)
    {
        QTest::mousePress(&w->Picture_large(), button, Qt::NoModifier, at);
        QTest::mouseRelease(&w->Picture_large(), button, Qt::NoModifier, at);
    }

    // Reads heat 1 through a newly opened handler, so a result that only reached the window's
    // memory does not pass.
    int32_t storedTime(int lane) { return reopened()->Heat_time(1, int16_t(lane)); }

    std::unique_ptr<Frm_kanot_2> w;
};

} // namespace

TEST_F(JudgingClicks, FWithClickOnALockedLaneMarkerAttachesAndShowsItsPlace)
{
    w->setSliderValue(21); // frame 11, first field
    // F stays down until the state is cleared. Without the clear, the later plain click on the
    // marker would attach the time of field 3 instead of just jumping.
    platform::keyState().setKeyDown(Qt::Key_F, true);
    click(Qt::LeftButton, QPoint(150, 120)); // lane 2's marker
    platform::keyState().clear();
    EXPECT_EQ(storedTime(2), elapsedOfFrame(11));
    EXPECT_EQ(Lane_To_Place(2), 1);
    // Elsewhere, then a plain click on the marker jumps back to its finish picture.
    w->setSliderValue(3);
    click(Qt::LeftButton, QPoint(150, 120));
    EXPECT_EQ(w->sliderValue(), 21);
    // F + click beside every marker attaches nothing.
    platform::keyState().setKeyDown(Qt::Key_F, true);
    // This point lies between the markers of lanes 1 and 2 and 100 pixels above their row, so no
    // marker is hit although F is held.
    click(Qt::LeftButton, QPoint(100, 20));
    platform::keyState().clear();
    EXPECT_FALSE(holdsResult(storedTime(1)));
    EXPECT_FALSE(holdsResult(storedTime(3)));
}

TEST_F(JudgingClicks, F1WithClickSetsTheTopDelimiterOnly)
{
    // The answer is queued before the click because the message box is answered while the click is
    // still being handled.
    dialogs.answerMessage(platform::vbOK);
    platform::keyState().setKeyDown(Qt::Key_F1, true);
    click(Qt::LeftButton, QPoint(250, 77)); // on lane 3's marker row but F1 wins
    platform::keyState().clear();
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("Top delimiter set at Y= 77"));
    // The Y of the click is kept in the header as text, and the message shows the same number.
    EXPECT_EQ(reopened()->Hdr_spare1(), QStringLiteral("77"));
    EXPECT_FALSE(holdsResult(storedTime(3)));
}

TEST_F(JudgingClicks, RightClickOnAMarkerOpensTheResultMenu)
{
    w->setSliderValue(9);
    // The box is shown beforehand so that the check below proves that opening the menu hides it.
    w->Pict_lane_result().show();
    click(Qt::RightButton, QPoint(250, 120)); // lane 3
    auto *menu = w->findChild<QMenu *>(QStringLiteral("menu_Result"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(w->Pict_lane_result().isVisible());
    menu->findChild<QAction *>(QStringLiteral("item_set_disq"))->trigger();
    // Triggering an action from code does not close its menu. Left open, it would spoil the last
    // check that a click beside the markers opens nothing.
    menu->hide();
    EXPECT_EQ(storedTime(3), kDisqualified);
    // A right click beside every marker opens nothing.
    click(Qt::RightButton, QPoint(100, 20));
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(JudgingClicks, AFrameThatFailedToReadTakesNoTime)
{
    w->setSliderValue(9);
    // Set after the slider has moved, so the flag is in force when the number key asks for this
    // picture's time.
    videofile::g_Read_Failure = true;
    dialogs.answerMessage(platform::vbOK);
    QTest::keyClick(&w->Slider_play(), Qt::Key_2);
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions().back().text, kUnreadFrame);
    EXPECT_FALSE(holdsResult(storedTime(2)));
    // A result code does not need the picture's time.
    w->setSliderValue(9);
    videofile::g_Read_Failure = true;
    // Lane 2 is still empty because the key above was refused, so the code is attached without an
    // override question and needs no queued answer.
    EXPECT_EQ(judge().Attach_Time(2, kDidNotStart, false), AttachOutcome::Attached);
    EXPECT_EQ(storedTime(2), kDidNotStart);
}

TEST_F(JudgingClicks, LaneResultPictureShowsPlaceAndTimeUnderTheMarker)
{
    w->setSliderValue(21);
    QTest::keyClick(&w->Slider_play(), Qt::Key_2);
    w->Display_Lane_Result(2);
    PictureBox &result = w->Pict_lane_result();
    // Display_Lane_Result fills and places the box but leaves it hidden. It sits 10 pixels below
    // the marker and is centred on lane 2's x of 150.
    EXPECT_FALSE(result.isVisible());
    EXPECT_EQ(result.y(), 120 + 10);
    EXPECT_EQ(result.x() + result.width() / 2, 150);
    const LaneResultText text = laneResultText(elapsedOfFrame(11), 1);
    EXPECT_TRUE(text.text.startsWith(QStringLiteral("Place: 1 Time : ")));
    EXPECT_FALSE(text.red);
    EXPECT_EQ(laneResultText(kDidNotFinish, 0).text, QStringLiteral("Did not finish"));
    EXPECT_TRUE(laneResultText(kDisqualified, 0).red);
    // Codes are matched exactly: a value just above a known code gives an empty text, neither that
    // code's words nor a time.
    EXPECT_EQ(laneResultText(kDidNotFinish + 5, 0).text, QString());
    // A click on it shows the lane's finish picture.
    w->setSliderValue(3);
    // The box belongs to no fixed lane; a click on it goes to the finish picture of currentLane,
    // which is set by hand here.
    laneModel().currentLane = 2;
    QTest::mouseClick(&result, Qt::LeftButton);
    EXPECT_EQ(w->sliderValue(), 21);
}

TEST_F(JudgingClicks, ResultMenuEntriesAttachToTheRightClickedLane)
{
    auto *menu = w->findChild<QMenu *>(QStringLiteral("menu_Result"));
    ASSERT_NE(menu, nullptr);
    struct Entry {
        const char *name;
        const char *caption;
        int32_t stored;
    };
    const int32_t shown = elapsedOfFrame(11);
    // Listed in menu order, since the loop pairs entries and actions by index. Frame 11 shows 10 *
    // 40 - 200 = 200 ms, so the entry with 1/100 more stores 210.
    const Entry entries[] = {
        {"item_set_time", "Set time", shown},
        {"item_set_disq", "Disqualified", kDisqualified},
        {"item_set_did_not_finish", "Did not finish", kDidNotFinish},
        {"item_set_did_not_start", "Did not start", kDidNotStart},
        {"item_set_time_plus", "Set time + 1/100", shown + 10},
        {"item_clear_lane", "Clear this lane", kNoResult},
    };
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), std::size(entries));
    for (size_t i = 0; i < std::size(entries); ++i) {
        const Entry &e = entries[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(actions[qsizetype(i)]->objectName(), QString::fromLatin1(e.name));
        EXPECT_EQ(actions[qsizetype(i)]->text(), QString::fromLatin1(e.caption));
        w->setSliderValue(21);
        click(Qt::RightButton, QPoint(250, 120)); // lane 3
        ASSERT_TRUE(menu->isVisible());
        // Counts the questions before the entry runs. Lane 3 is empty for the first entry, which
        // must not ask; each later entry replaces the result before it and must ask exactly once,
        // even when it clears the lane.
        const size_t asked = dialogs.questions().size();
        if (i > 0)
            dialogs.answerMessage(platform::vbOK); // over the previous entry's result
        actions[qsizetype(i)]->trigger();
        menu->hide();
        EXPECT_EQ(storedTime(3), e.stored);
        ASSERT_EQ(dialogs.questions().size(), asked + (i > 0 ? 1 : 0));
        if (i > 0) {
            EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("Override existing result?"));
        }
        const Cls_lane *marker = laneModel().lanes.find(3);
        ASSERT_NE(marker, nullptr);
        // A cleared lane holds kNoResult in the file but 0 on its marker, while times and codes
        // are the same in both places.
        EXPECT_EQ(marker->time(), e.stored == kNoResult ? 0 : e.stored);
    }
}
