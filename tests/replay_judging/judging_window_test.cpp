/*
 * Drives the real replay window over files on disk: number keys that attach and jump, a recording
 * without times, and the switch of timing method. Each test first drops the fixture's own handler
 * and points the settings at the temporary folder, then opens a file in the window, moves the
 * slider by field and reads the caption. Fields count from 1, two to a frame, so field f belongs
 * to frame (f + 1) / 2. What was stored is checked through the file or the settings.
 */
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "platform/key_state.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_input.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"

#include "judging_fixture.h"
#include "tests/videofile/legacy_fixtures.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>

using namespace judging;
using namespace judging_test;

// The judge at the replay window: number keys on the slider, as a person presses them.
TEST_F(JudgingFixture, WindowNumberKeysAttachAndJump)
{
    file.reset();
    judging.reset();
    globals::g_INI_Path = dir.file(QStringLiteral("strivela.ini"));
    globals::g_Data_Folder = dir.path();
    auto *w = new Frm_kanot_2;
    installJudging(*w);
    w->Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    w->setSliderValue(20); // field 20: frame 10, a first field
    const QString shown = w->lbl_elapsed_time().text();
    EXPECT_EQ(shown, QStringLiteral(" 00:00,18")); // second field of frame 10: 9 * 40 + 20 - 200
    // Keys held in an earlier test would otherwise still count as pressed for the number keys
    // below.
    platform::keyState().clear();
    QTest::keyClick(&w->Slider_play(), Qt::Key_3);
    // Moves the clock on, so the two attaches get different click times, as they would from a
    // person.
    clock.advance(50);
    w->setSliderValue(31); // frame 16, a first field
    QTest::keyClick(&w->Slider_play(), Qt::Key_1, Qt::KeypadModifier);
    // Lane 3 has 180 ms and lane 1 has 15 * 40 - 200 = 400 ms, so the places follow the times and
    // not the lane numbers.
    EXPECT_EQ(Lane_To_Place(3), 1);
    EXPECT_EQ(Lane_To_Place(1), 2);
    // Ctrl + 1 shows place 1's finish picture.
    QTest::keyClick(&w->Slider_play(), Qt::Key_1, Qt::ControlModifier);
    // Place 1 is lane 3, attached at field 20. Had the key been taken as lane 1, the slider would
    // stand at 31.
    EXPECT_EQ(w->sliderValue(), 20);
    w->Close_File();
    delete w;
    // Opened only after the window has closed the file and is gone, so these values come from the
    // disk.
    cls_VideoFile_handler stored;
    ASSERT_TRUE(stored.Open_File(path));
    EXPECT_EQ(stored.Heat_time(1, 3), 180);
    EXPECT_EQ(stored.Heat_Goalfield(1, 3), 20);
    EXPECT_EQ(stored.Heat_time(1, 1), 15 * 40 - 200);
}

// An older recording has neither frame times nor a heat start: each field shown says so quietly.
TEST_F(JudgingFixture, WindowShowsNoTimeForFieldsOfAnOlderRecording)
{
    file.reset();
    judging.reset();
    globals::g_INI_Path = dir.file(QStringLiteral("strivela.ini"));
    globals::g_Data_Folder = dir.path();
    std::vector<QString> reports;
    // Collects error reports instead of passing them on. The sink refers to a local vector, so it
    // is removed again before the test ends.
    error_handler::setReportSink([&](const QString &text, int number, const QString &location) {
        reports.push_back(QString::number(number) + u' ' + location + u' ' + text);
    });
    const QByteArray frame = legacy_fixtures::makeColourDvFrame(dir.path(), 25, QStringLiteral("green"));
    ASSERT_EQ(frame.size(), 144000) << "ffmpeg could not make the DV fixture";
    const QString dv = dir.file(QStringLiteral("old.dv"));
    // Three copies of one frame give the six fields the loop steps through.
    ASSERT_TRUE(legacy_fixtures::writeFile(dv, frame + frame + frame));
    auto *w = new Frm_kanot_2;
    installJudging(*w);
    w->Handle_Open_File(dv);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    for (int field = 1; field <= 6; ++field) {
        w->setSliderValue(field);
        EXPECT_EQ(w->lbl_elapsed_time().text(), QStringLiteral("---")) << field;
    }
    w->Close_File();
    delete w;
    error_handler::setReportSink({});
    // The message is built only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front().toStdString();
}

// "Frame count" and "Frame timestamp" store the method and show the displayed field by it at once.
TEST_F(JudgingFixture, WindowTimingMethodEntriesStoreTheMethodAndRedrawTheTime)
{
    // The menu entries change the global method, which is put back at the end for the tests that
    // follow.
    const TimingMethod saved = g_Timing_Method;
    file.reset();
    judging.reset();
    globals::g_INI_Path = dir.file(QStringLiteral("strivela.ini"));
    kx3synth::Options o;
    o.frames = 30;
    o.startMill = kStartMill;
    // With stamps 50 ms apart the two methods disagree; at the usual 40 ms both would show the
    // same time and the switch could not be seen.
    o.stepMs = 50; // the camera's stamps run slower than the frame rate says
    const QString slow = dir.file(QStringLiteral("slow stamps.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(slow, o), QString());
    {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(slow));
        // Each method has its own start: the clock value serves the time stamps, the event count
        // serves the frame count. Both are needed to compare them on one file.
        f.setStart_PC_mill(1, kStartMill);
        f.setStart_HDMI_events(1, 1);
        f.Write_XML_Header();
        f.Close_File();
    }
    auto *w = new Frm_kanot_2;
    installJudging(*w);
    w->Handle_Open_File(slow);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    w->setSliderValue(41); // frame 21, a first field
    auto entry = [w](const char *name) { return w->findChild<QAction *>(QString::fromLatin1(name)); };
    auto stored = [] { return Read_INI(QStringLiteral("settings"), QStringLiteral("timing"), globals::g_INI_Path); };
    // The slider does not move from here on, so a changed caption can only come from the menu
    // entry itself.
    entry("item_timing_frametimestamp")->trigger();
    EXPECT_EQ(stored(), QStringLiteral("frametimestamp"));
    EXPECT_EQ(w->lbl_elapsed_time().text(), QStringLiteral(" 00:00,80")); // 20 * 50 - 200
    entry("item_timing_framecount")->trigger();
    EXPECT_EQ(g_Timing_Method, TimingMethod::FrameCount);
    EXPECT_EQ(stored(), QStringLiteral("framecount"));
    // Frame 21 is 20 events after the start event 1: 20 * 40 - 200 = 600, against 800 by the
    // stamps.
    EXPECT_EQ(w->lbl_elapsed_time().text(), QStringLiteral(" 00:00,60")); // 20 frames at 25 a second - 200
    EXPECT_EQ(w->sliderValue(), 41);
    w->Close_File();
    delete w;
    g_Timing_Method = saved;
}
