// The live preview window driven with the mouse and its controls, offscreen: placing,
// dragging, resetting and saving lanes and goal line, read back from the settings file.
#include "capture/capture_hooks.h"
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/picture_box.h"
#include "common/window_registry.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/capture_synthetic.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "lanes/lane_drawing.h"
#include "capture/live_preview_window.h"
#include "common/replay_globals.h"
#include "tests/support/test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The settings section in which these tests keep lanes, lane count and goal line.
const QString kCanoe = QStringLiteral("Canoe");

// Gives each test a fresh temporary settings file, scripted dialogs and a clean lane model. The
// window under test lives in the window registry and not in the fixture, so the helpers fetch it
// anew through form<>() and stay usable after a test has closed and reloaded it.
class LivePreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Defaults come first, since a later reset could undo the values set below.
        globals::resetToDefaults();
        globals::setDataFolder(m_data.path());
        globals::g_Image_Size = {440, 500};
        globals::g_Lanes_Shown = true;    // set by the capture window's load
        globals::g_Goalline_Shown = true;
        // The default picture, 500 high, fits into this room and is shown at scale one. Tests that
        // want a smaller preview lower this value before they call shown().
        replay::g_Max_Picture_Height = 977; // the room measured by the replay window
        // The model is shared by the whole process, so markers moved by an earlier test would
        // otherwise still be there.
        laneModel() = LaneModel();
        platform::setDialogs(&m_dialogs);
        platform::keyState().clear();
        error_handler::setDevelopmentStop([](const QString&) {});
        // Tests unload the only window, so the handler for an empty registry is replaced by one
        // that does nothing.
        WindowRegistry::instance().setOnEmpty([] {});
        // The hook captures the fixture, which is why TearDown replaces it before the fixture goes
        // away.
        installCaptureHooks({.uncheckVideoPreview = [this] { ++m_unchecked; }});
        // A settings file as an earlier session saved it.
        set(kCanoe, "Lanes", QStringLiteral("00300030005000500070007000900090011001100130013001500150017001700190019002100210"
                                            "0230023002500250027002700290029003100310033003300"));
        set(kCanoe, "Lane_num", "6");
        set(kCanoe, "Goalline_spri", "220,050,220,450");
    }
    void TearDown() override
    {
        // Closing a window with unsaved moves asks a question, so the answer has to be queued
        // before unloadAll() below. With no changes nothing is asked and no answer may be left
        // over.
        if (auto* w = WindowRegistry::instance().ifLoaded<Frm_fullscreen>(); w && w->settingsChanged())
            m_dialogs.addAnswer("Cancel"); // the close question at the end of the test
        WindowRegistry::instance().unloadAll();
        // No event loop runs here, so deletions put off with deleteLater() are carried out by hand
        // while hooks and dialogs are still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        installCaptureHooks({});
        platform::setDialogs(nullptr);
        platform::keyState().clear();
        globals::resetToDefaults();
        replay::g_Max_Picture_Height = 0;
    }

    void set(const QString& section, const char* key, const QString& value)
    {
        // A failing ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(Write_INI(section, QString::fromLatin1(key), value, globals::g_INI_Path), 1);
    }
    QString read(const char* key, const QString& section = kCanoe)
    {
        // The default text tells a key that was never written from one written with an empty
        // value.
        return Read_INI(section, QString::fromLatin1(key), globals::g_INI_Path, QStringLiteral("<missing>"));
    }
    Frm_fullscreen& shown()
    {
        Frm_fullscreen& w = form<Frm_fullscreen>();
        w.Show_Preview();
        return w;
    }
    template <class T> T* child(const char* name)
    {
        T* c = form<Frm_fullscreen>().findChild<T*>(QString::fromLatin1(name));
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // A drag on the preview picture, in preview pixels.
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* picture = &form<Frm_fullscreen>().picture();
        QTest::mousePress(picture, button, {}, from);
        // The stop halfway makes the window follow several moves, as with a real mouse, and not
        // one jump to the end.
        QTest::mouseMove(picture, (from + to) / 2);
        QTest::mouseMove(picture, to);
        QTest::mouseRelease(picture, button, {}, to);
    }
    // Markers count from 1 to 16, and their positions are in picture coordinates, not preview
    // pixels.
    QPoint marker(int k) const { return {laneModel().lanes.Item(k).X(), laneModel().lanes.Item(k).Y()}; }
    QStringList questions() const
    {
        QStringList texts;
        // Asked questions pile up over the whole test, including those answered with Cancel.
        for (const auto& q : m_dialogs.questions())
            texts << q.caption + QStringLiteral(": ") + q.text;
        return texts;
    }

    strivela::test::TempDataDir m_data;
    platform::ScriptedDialogs m_dialogs;
    int m_unchecked = 0;
};

TEST_F(LivePreview, LoadShowsThePictureAtScaleOneAndWritesLaneCountAndFirstLane)
{
    Frm_fullscreen& w = shown();
    EXPECT_EQ(w.previewScale(), 1.0f);
    EXPECT_EQ(w.picture().size(), QSize(440, 500));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Strivela Sprint mode Live Preview 440*500"));
    EXPECT_EQ(globals::g_Display_Mode, LaneModel::Display_Mode_Camera);
    EXPECT_EQ(child<QLabel>("Lbl_num_lanes")->text(), QStringLiteral("6"));
    EXPECT_EQ(read("Lane_num"), QStringLiteral("6"));
    // SetUp writes no Lane_Zero, so finding the key shows that loading the window wrote it.
    EXPECT_EQ(read("Lane_Zero"), QStringLiteral("False"));
    EXPECT_EQ(laneModel().lanes.Item(1).Lane_number(), 1);
    EXPECT_TRUE(QString::fromLatin1(strivela::test::readAll(event_log::path())).contains(QStringLiteral("Lane_Zero False")));
}

TEST_F(LivePreview, DraggedMarkerAndGoalLineEndAreSavedBySaveSettings)
{
    Frm_fullscreen& w = shown();
    // The press is one pixel off the marker in each direction. What counts is the travel of (100,
    // 50), so the marker lands on (130, 80) and does not jump to the mouse.
    drag({31, 29}, {131, 79}); // marker 1 from (30, 30)
    EXPECT_EQ(marker(1), QPoint(130, 80));
    drag({224, 54}, {264, 34}); // goal-line end 1 from (220, 50)
    // The travel is (40, -20), which takes the first end from (220, 50) to (260, 30); the other
    // end stays.
    EXPECT_EQ(laneModel().settingsGoalLine, (GoalLine{260, 30, 220, 450}));
    EXPECT_TRUE(w.settingsChanged());
    // Nothing is written before "Save settings".
    EXPECT_EQ(read("Goalline_spri"), QStringLiteral("220,050,220,450"));
    EXPECT_TRUE(read("Lanes").startsWith(QStringLiteral("00300030")));

    QTest::mouseClick(child<QPushButton>("Cmd_save_options"), Qt::LeftButton);
    EXPECT_FALSE(w.settingsChanged());
    // Goal-line coordinates are padded to three digits and separated by commas.
    EXPECT_EQ(read("Goalline_spri"), QStringLiteral("260,030,220,450"));
    // Each marker takes eight digits, four for x and four for y: 0130 0080 is the moved marker 1,
    // and 0050 0050 is marker 2, left where it was.
    EXPECT_TRUE(read("Lanes").startsWith(QStringLiteral("0130008000500050"))) << read("Lanes").toStdString();
    EXPECT_EQ(read("ShowLanes"), QStringLiteral("True"));
    EXPECT_EQ(read("FlipLanes"), QStringLiteral("False"));
    EXPECT_EQ(read("ShowGoalline"), QStringLiteral("True"));
    EXPECT_EQ(read("Rotate"), QStringLiteral("True"));
}

TEST_F(LivePreview, ResetsAskFirstAndPlaceTheGoalLineInPictureCoordinatesAtAHalfScale)
{
    globals::g_Image_Size = {440, 1080};
    // Half of the picture's 1080 rows fit, so the scale becomes 540 / 1080 = 0.5.
    replay::g_Max_Picture_Height = 540;
    Frm_fullscreen& w = shown();
    w.resize(w.width(), 540);
    ASSERT_FLOAT_EQ(w.previewScale(), 0.5f);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Strivela Sprint mode Live Preview 440*1080 , displayed as: 220*540"));

    m_dialogs.addAnswer("Cancel");
    child<QAction>("item_reset_goal_line")->trigger();
    // After Cancel the line is still the one from the settings file, and nothing counts as
    // changed.
    EXPECT_EQ(laneModel().settingsGoalLine, (GoalLine{220, 50, 220, 450}));
    EXPECT_FALSE(w.settingsChanged());

    m_dialogs.addAnswer("OK");
    child<QAction>("item_reset_goal_line")->trigger();
    // The line runs down the middle, 440 / 2 = 220, from a tenth to nine tenths of the height: 108
    // and 972 of 1080. Preview coordinates would have given half of each number.
    EXPECT_EQ(laneModel().settingsGoalLine, (GoalLine{220, 108, 220, 972}));
    m_dialogs.addAnswer("OK");
    child<QAction>("item_reset_positions")->trigger();
    EXPECT_EQ(marker(16), QPoint(330, 330));
    EXPECT_EQ(questions(), (QStringList{"Strivela Exit: This will reset Goal line position, are you sure?",
                                        "Strivela Exit: This will reset Goal line position, are you sure?",
                                        "Strivela Exit: This will reset all lane positions, are you sure?"}));

    // At half scale a drag moves the marker twice the mouse's travel.
    drag({15, 15}, {65, 40}); // marker 1 at (30, 30)
    // The press at (15, 15) is (30, 30) in the picture, and the travel of (50, 25) doubles to
    // (100, 50).
    EXPECT_EQ(marker(1), QPoint(130, 80));

    QTest::mouseClick(child<QPushButton>("Cmd_save_options"), Qt::LeftButton);
    const QString lanes = read("Lanes");
    // Sixteen markers of eight digits each: all are saved, not just the six lanes in use.
    EXPECT_EQ(lanes.size(), 128);
    EXPECT_TRUE(lanes.startsWith(QStringLiteral("0130008000500050")));
    EXPECT_TRUE(lanes.endsWith(QStringLiteral("03300330")));
    EXPECT_EQ(read("Goalline_spri"), QStringLiteral("220,108,220,972"));
}

TEST_F(LivePreview, F1MouseDownSetsTheTopDelimiterOnlyWithTheBoxChecked)
{
    globals::g_Image_Size = {440, 1080};
    replay::g_Max_Picture_Height = 540;
    Frm_fullscreen& w = shown();
    w.resize(w.width(), 540);
    // Key events sent to the window now reach the shared key state, so F1 counts as held until its
    // release further down.
    platform::keyState().install();
    QTest::keyPress(&w, Qt::Key_F1);
    QTest::mouseClick(&w.picture(), Qt::LeftButton, {}, QPoint(100, 50));
    // F1 is down but the box is not checked, so the click writes nothing.
    EXPECT_EQ(read("topdelim", QStringLiteral("settings")), QStringLiteral("<missing>"));

    QTest::mouseClick(child<QCheckBox>("Check_top_delim"), Qt::LeftButton);
    QTest::mouseClick(&w.picture(), Qt::LeftButton, {}, QPoint(100, 50));
    QTest::keyRelease(&w, Qt::Key_F1);
    // The click at (100, 50) is doubled by the half scale. F1 was held through both clicks, so the
    // checked box alone makes the difference.
    EXPECT_EQ(read("topdelim", QStringLiteral("settings")), QStringLiteral("200,100"));
    EXPECT_EQ(laneModel().topDelimiter.y, 100);
}

TEST_F(LivePreview, LaneCountAndFirstLaneAreWrittenAtOnce)
{
    shown();
    QSpinBox* count = child<QSpinBox>("UpDown_Lanes");
    count->setFocus();
    QTest::keyClick(count, Qt::Key_Up);
    EXPECT_EQ(read("Lane_num"), QStringLiteral("7"));
    EXPECT_EQ(child<QLabel>("Lbl_num_lanes")->text(), QStringLiteral("7"));
    // 15 is the top of the range: one more step up leaves the count, and the file, at 15.
    count->setValue(15);
    QTest::keyClick(count, Qt::Key_Up);
    EXPECT_EQ(read("Lane_num"), QStringLiteral("15"));

    QTest::mouseClick(child<QRadioButton>("Option_first_lane_0"), Qt::LeftButton);
    EXPECT_EQ(read("Lane_Zero"), QStringLiteral("True"));
    // With the first lane numbered 0, every number is one below its marker's index, up to 15 for
    // marker 16.
    EXPECT_EQ(laneModel().lanes.Item(1).Lane_number(), 0);
    EXPECT_EQ(laneModel().lanes.Item(16).Lane_number(), 15);
    EXPECT_TRUE(child<QRadioButton>("Option_first_lane_0")->font().bold());
}

TEST_F(LivePreview, MovesSurviveAWindowSwitchAndTheCloseQuestionSavesOrDropsThem)
{
    // Cancel goes first, because it leaves the settings file as it was; the OK round then starts
    // from the same marker position.
    for (const char* answer : {"Cancel", "OK"}) {
        SCOPED_TRACE(answer);
        Frm_fullscreen& w = shown();
        drag({31, 29}, {131, 79});
        ASSERT_EQ(marker(1), QPoint(130, 80));
        QEvent activate(QEvent::WindowActivate); // the operator went to another window and came back
        QCoreApplication::sendEvent(&w, &activate);
        // Activation must not reload the lanes from the file, or the unsaved move would be lost
        // without a question.
        EXPECT_TRUE(w.settingsChanged());

        m_dialogs.addAnswer(answer);
        QTest::mouseClick(child<QPushButton>("Command_close"), Qt::LeftButton);
        // The closed window is deleted later, so the pending deletion is run before the registry
        // is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(WindowRegistry::instance().isLoaded<Frm_fullscreen>());
        EXPECT_EQ(questions().last(), QStringLiteral("Strivela Settings: Lanes or goal line has been moved. Save your changes?"));
        EXPECT_EQ(globals::g_Display_Mode, 0);
        const bool saved = QByteArray(answer) == "OK";
        EXPECT_EQ(read("Lanes").startsWith(QStringLiteral("01300080")), saved);

        // The next use loads the window again: the settings file's lanes are shown.
        shown();
        // A new window reads the file: the moved marker appears only if the answer was OK.
        EXPECT_EQ(marker(1), saved ? QPoint(130, 80) : QPoint(30, 30));
        set(kCanoe, "Lanes", QStringLiteral("00300030"));
        // Nothing was moved since the reload, so this unload asks no question and needs no
        // scripted answer.
        WindowRegistry::instance().unload<Frm_fullscreen>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Both rounds close the window, and closing has to untick the video preview through the
    // installed hook.
    EXPECT_GE(m_unchecked, 2);
    EXPECT_EQ(m_dialogs.unexpectedQuestions(), QStringList{});
}

TEST_F(LivePreview, HidingKeepsTheWindowLoadedAndAsksNothing)
{
    Frm_fullscreen& w = shown();
    drag({31, 29}, {131, 79});
    // Hiding is not closing: the move stays in the model unsaved, and the question is put off
    // until TearDown unloads the window.
    w.Hide_Preview();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(WindowRegistry::instance().isLoaded<Frm_fullscreen>());
    EXPECT_EQ(globals::g_Display_Mode, 0);
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_EQ(marker(1), QPoint(130, 80));
    EXPECT_TRUE(w.settingsChanged());
}

TEST_F(LivePreview, PaintedFrameCarriesTheOverlayOverTheCameraPicture)
{
    Frm_fullscreen& w = shown();
    cls_Capture_HDMI camera;
    globals::g_Initial_Quality = 80;
    // The crop matches the 440 by 500 picture and has to be set before the frame arrives, since
    // the frame is cropped on arrival.
    camera.set_HDMI_Crop(440, 500);
    camera.setDo_CROP(true);
    std::vector<uint8_t> frame(size_t(1920) * 1080 * 3);
    platform::SyntheticCamera::renderFrame(10, platform::SyntheticCamera::Rate::Progressive50, 50, frame.data(), 1920 * 3);
    camera.onRgbFrame({frame.data(), int64_t(frame.size()), 1920, 1080, 1920 * 3, 1});
    ASSERT_TRUE(camera.Crop_Bitmap().isValid());

    w.Paint_Frame(camera.Last_Frame());
    const QImage& picture = w.picture().image();
    // The goal line runs from (220, 50) to (220, 450), so this is its middle. Alpha is forced to
    // full on both sides, leaving only the colour to compare.
    EXPECT_EQ(picture.pixel(220, 250) | 0xFF000000u, qRgb(255, 255, 255)); // the goal line
    // Away from the overlay the camera picture shows through, not the key colour.
    EXPECT_NE(picture.pixel(400, 480) | 0xFF000000u, Overlay_Key_Colour);

    QTest::mouseClick(child<QCheckBox>("Chk_Show_lanemarks"), Qt::LeftButton); // redraws at once
    EXPECT_FALSE(laneModel().options.showLanes);
}

} // namespace

namespace {

// A turned camera's frame is shown turned: the preview's picture is the camera's turned bitmap
// stretched over it, made while painting from the unturned crop.
TEST_F(LivePreview, TurnedCamerasFrameIsShownTurned)
{
    // Lanes and goal line are off, because every pixel is compared with the camera's bitmap below
    // and an overlay would count as a difference.
    globals::g_Lanes_Shown = false;
    globals::g_Goalline_Shown = false;
    Frm_fullscreen& w = shown();
    cls_Capture_HDMI camera;
    globals::g_Initial_Quality = 80;
    globals::g_Rotated_Camera = true;
    camera.setCapture_Rotate_RGB(true);
    camera.set_HDMI_Crop(500, 440); // shown 440 wide, 500 high
    camera.setDo_CROP(true);
    std::vector<uint8_t> frame(size_t(1920) * 1080 * 3);
    platform::SyntheticCamera::renderFrame(10, platform::SyntheticCamera::Rate::Progressive50, 50, frame.data(), 1920 * 3);
    camera.onRgbFrame({frame.data(), int64_t(frame.size()), 1920, 1080, 1920 * 3, 1});
    const CapturedFrame captured = camera.Last_Frame();
    ASSERT_TRUE(captured.turned);

    // Painting makes the turned bitmap, so it has to come before Rotated_Bitmap() is read.
    w.Paint_Frame(captured);
    const QImage& picture = w.picture().image();
    const cDIBSection& turned = camera.Rotated_Bitmap();
    ASSERT_EQ(turned.Width(), 440);
    const QSize box = w.picture().size();
    ASSERT_FALSE(box.isEmpty());
    int differing = 0;
    for (int v = 0; v < box.height(); ++v)
        for (int u = 0; u < box.width(); ++u) {
            // Takes the source pixel under the centre of each preview pixel. At equal widths of
            // 440, u maps to (2u + 1) * 440 / 880, which rounds down to u; at half width, u = 0
            // maps to 1.
            const uint32_t want = turned.pixel((2 * u + 1) * 440 / (2 * box.width()), (2 * v + 1) * 500 / (2 * box.height()));
            // Differences are counted, so a wrong picture gives one message and not one for each
            // of up to 220000 pixels.
            differing += (picture.pixel(u, v) & 0xFFFFFFu) != want;
        }
    EXPECT_EQ(differing, 0) << "of " << box.width() << "x" << box.height();
}

} // namespace
