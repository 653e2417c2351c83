// The road of one heat through the real windows, as the operator walks it: first start, "Go!",
// "Video Capture", a heat captured on the synthetic camera stepped by hand, the recording viewed,
// two lanes judged, the results exported, "Video Capture" again, Exit.
#include "app/capture_station_link.h"
#include "tests/support/app_hooks_change.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "common/ini_access.h"
#include "common/time_text.h"
#include "common/window_registry.h"
#include "app/initialization.h"
#include "app/app_hooks.h"
#include "app/main/program_setup.h"
#include "app/settings_window.h"
#include "app/shutdown.h"
#include "app/startup_window.h"
#include "capture/cls_capture_hdmi.h"
#include "capture/form_select_video.h"
#include "header/cls_xml_header.h"
#include "platform/capture_synthetic.h"
#include "platform/clock.h"
#include "platform/data_dir.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "replay/frm_kanot_2.h"
#include "videofile/program_video_file.h"
#include "results/frm_results.h"
#include "station/form_capture_multi_file.h"
#include "station/station_links.h"
#include "tests/app_startup/program_test_state.h"
#include "tests/support/test_support.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class HeatRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("STRIVELA_CAPTURE", "synthetic");
        qputenv("STRIVELA_SYNTHETIC_MANUAL", "1");
        strivela::test::enterProgramState(m_dir.path(), m_dialogs, m_clock,
                                          QDateTime(QDate(2024, 6, 1), QTime(10, 20, 30)));
        WindowRegistry::instance().setOnEmpty([this] { m_lastWindowGone = true; });
        initialization::setMissingLibraries({});
        Form_HDMI_marathon_Startup::setAnimate(false);
        Frm_kanot_2::setCommandLine({});
        Wire_Program();
        strivela::test::changeAppHooks([this](AppHooks &h) { h.endNow = [this](int code) { m_endedWith = code; }; });
        m_capture = m_dir.file("capture");
        m_export = m_dir.file("export");
        ASSERT_TRUE(QDir().mkpath(m_capture));
        ASSERT_TRUE(QDir().mkpath(m_export));
    }

    void TearDown() override { strivela::test::leaveProgramState(); }

    template <class W> static W *loaded() { return WindowRegistry::instance().ifLoaded<W>(); }
    template <class W> static bool shown() { return loaded<W>() != nullptr && loaded<W>()->isVisible(); }

    static void clickRow(QTreeWidget &list, int row)
    {
        QTreeWidgetItem *item = list.topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
    }
    // A press and release sent to the control itself (windows may be taller than the offscreen screen).
    static void clickDirect(QWidget &widget)
    {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&widget, &event);
        }
    }
    static QAction &action(QWidget &window, const char *name)
    {
        auto *a = window.findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return *a;
    }

    // n frames from the station's camera, 20 ms apart.
    void frames(int n)
    {
        cls_Capture_HDMI *camera = form<Form_capture_multi_file>().station().camera();
        ASSERT_NE(camera, nullptr);
        auto *synthetic = qobject_cast<platform::SyntheticCamera *>(camera->library().source());
        ASSERT_NE(synthetic, nullptr);
        for (int i = 0; i < n; ++i) {
            m_clock.advance(20);
            synthetic->step(1);
        }
    }

    QStringList resultRow(int i) const
    {
        Frm_results &r = form<Frm_results>();
        return {r.Lbl_result_rank(i).text(), r.Lbl_result_lane(i).text(), r.Lbl_result_time(i).text()};
    }

    QStringList eventLog() const
    {
        return QString::fromLatin1(strivela::test::readAll(m_dir.file(globals::kEventLogFileName)))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    strivela::test::TempDataDir m_dir;
    platform::ScriptedDialogs m_dialogs;
    platform::ManualClock m_clock{100000};
    QString m_capture;
    QString m_export;
    bool m_lastWindowGone = false;
    int m_endedWith = -1;
};

TEST_F(HeatRoadTest, OneHeatFromFirstStartToExit)
{
    // ---- first start: the settings file is created after asking
    m_dialogs.addAnswer("Yes");
    auto &startup = form<Form_HDMI_marathon_Startup>();
    ASSERT_FALSE(shutdown::programEnded());
    startup.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(m_dir.file(globals::kIniFileName)));
    // The settings window handed the crop to the capture station, which owns the one camera.
    ASSERT_TRUE(WindowRegistry::instance().isLoaded<Form_capture_multi_file>());
    station::CaptureStation &station = form<Form_capture_multi_file>().station();
    ASSERT_NE(station.camera(), nullptr);
    EXPECT_EQ(capture_station_link::camera(), nullptr);
    EXPECT_EQ(station.camera()->Crop_Width(), globals::g_Capture_Crop.width);
    EXPECT_EQ(station.camera()->Crop_Height(), globals::g_Capture_Crop.height);

    // ---- the video source, chosen from the settings window
    QTest::mouseClick(startup.changeParamsButton(), Qt::LeftButton);
    ASSERT_TRUE(shown<Form_Strivela_settings>());
    QTest::mouseClick(loaded<Form_Strivela_settings>()->findChild<QPushButton *>("Command_select_source"),
                      Qt::LeftButton);
    ASSERT_TRUE(shown<Form_select_Video>());
    Form_select_Video &sources = *loaded<Form_select_Video>();
    QTest::mouseClick(sources.findChild<QPushButton *>("Command_enum2"), Qt::LeftButton);
    ASSERT_GE(sources.list()->topLevelItemCount(), 2);
    EXPECT_EQ(sources.list()->topLevelItem(1)->text(1), platform::SyntheticCamera::kFriendlyName);
    clickRow(*sources.list(), 1); // 50 frames per second
    QTest::mouseClick(sources.findChild<QPushButton *>("Command_select_done"), Qt::LeftButton);
    EXPECT_FALSE(sources.isVisible());
    EXPECT_TRUE(station.camera()->SourcePropFound());
    QTest::mouseClick(loaded<Form_Strivela_settings>()->findChild<QPushButton *>("Command_close"), Qt::LeftButton);
    EXPECT_TRUE(startup.panelText().contains("Video capture source : " + platform::SyntheticCamera::kFriendlyName));
    EXPECT_FALSE(startup.panelText().contains("NB! You need to select Video capture source!"));

    // ---- "Go!": the replay window with the results window against its right edge
    QTest::mouseClick(startup.goButton(), Qt::LeftButton);
    ASSERT_TRUE(shown<Frm_kanot_2>());
    Frm_kanot_2 &replay = *loaded<Frm_kanot_2>();
    ASSERT_TRUE(shown<Frm_results>());
    Frm_results &results = *loaded<Frm_results>();
    EXPECT_FALSE(startup.isVisible());
    EXPECT_EQ(results.frameGeometry().left(), replay.frameGeometry().right() + 1);

    // ---- "Video Capture": the station shown, its camera running; replay and results hidden
    QTest::mouseClick(replay.findChild<QPushButton *>("Command_resume_capture"), Qt::LeftButton);
    Form_capture_multi_file &capture = form<Form_capture_multi_file>();
    EXPECT_TRUE(capture.isVisible());
    EXPECT_FALSE(replay.isVisible());
    EXPECT_FALSE(results.isVisible());
    ASSERT_TRUE(station.camera()->is_Running());
    // The capture folder has no chooser on the station yet: set as the settings file would hold it.
    Write_INI("Canoe", "save_folder1", m_capture, globals::g_INI_Path);
    station.Load_capture_folder();
    frames(140); // the frame rate becomes known

    // ---- the heat on panel A: Heat ID, New file, Start, Capture held over 60 frames, Finish
    const Form_capture_multi_file::PanelControls &a = capture.panelControls(0);
    QTest::keyClicks(a.heatId, "7");
    m_clock.advance(2500);
    QTest::mouseClick(a.newFile, Qt::LeftButton);
    const QString recording = m_capture + "/NOEVENTHeat7 2024_06_01 10_20_30.kx3";
    ASSERT_EQ(a.fileLabel->text(), recording);
    ASSERT_TRUE(QFile::exists(recording));
    QTest::mouseClick(a.start, Qt::LeftButton);
    m_clock.advance(10000); // the boats reach the finish about ten seconds after the start
    QTest::mousePress(&capture.Command_Capture(), Qt::LeftButton);
    EXPECT_TRUE(station.capturing());
    frames(60);
    QTest::mouseRelease(&capture.Command_Capture(), Qt::LeftButton);
    EXPECT_FALSE(station.capturing());
    QTest::mouseClick(a.finish, Qt::LeftButton);
    EXPECT_EQ(a.fileLabel->text(), recording + " finished");
    ASSERT_EQ(globals::g_Last_Captured_File, recording);

    // ---- "View last Finished heat": the recording in the replay window, the camera stopped
    capture.item_view_last().trigger();
    EXPECT_FALSE(capture.isVisible());
    EXPECT_FALSE(station.camera()->is_Running());
    ASSERT_TRUE(replay.isVisible());
    EXPECT_TRUE(results.isVisible());
    ASSERT_TRUE(obj_KX3_Player().File_open());
    EXPECT_EQ(obj_KX3_Player().File_name(), recording);
    EXPECT_EQ(replay.Label_heatID().text(), "7");
    EXPECT_EQ(results.Lbl_heat().text(), "7");
    // A first run's settings hold no goal line: the heat was recorded with the preset one.
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    obj_KX3_Player().Get_Goalline(x1, y1, x2, y2);
    EXPECT_EQ((QList<int>{x1, y1, x2, y2}), (QList<int>{100, 100, 505, 100}));
    // While the replay is shown the station ignores frames.
    EXPECT_EQ(station.framesWritten(), 60);

    // ---- the judge attaches times with digit keys on chosen fields: lane 5 first, lane 3 second
    const int last = replay.Slider_play().maximum();
    ASSERT_EQ(last, 60); // one slider step per captured frame
    replay.setSliderValue(20);
    const QString lane5Time = replay.lbl_elapsed_time().text();
    QTest::keyClick(&replay.Slider_play(), Qt::Key_5);
    m_clock.advance(50);
    replay.setSliderValue(40);
    const QString lane3Time = replay.lbl_elapsed_time().text();
    QTest::keyClick(&replay.Slider_play(), Qt::Key_3);
    ASSERT_NE(lane5Time, lane3Time);
    // The camera delivered nothing for 2.5 s before the start, so the start took the capture clock of
    // its own moment; 10 s later the segment began, one frame each 20 ms: frame 20 is 10.4 s after
    // the start, frame 40 10.8 s, each less the 200 ms video delay.
    EXPECT_EQ(lane5Time, " 00:10,20");
    EXPECT_EQ(lane3Time, " 00:10,60");
    EXPECT_EQ(resultRow(0), (QStringList{"1", "5", lane5Time}));
    EXPECT_EQ(resultRow(1), (QStringList{"2", "3", lane3Time}));
    EXPECT_EQ(resultRow(2), (QStringList{"", "", ""}));

    // ---- Export: the folder chosen on the results window, then the CSV file written
    m_dialogs.addAnswer("folder:" + m_export);
    clickDirect(results.Pict_export_folder());
    QTest::mouseClick(&results.Cmd_export(), Qt::LeftButton);
    const QString csv = m_export + "/SV_Result_Heat7.csv";
    ASSERT_TRUE(QFile::exists(csv));
    const QString text = QString::fromLatin1(strivela::test::readAll(csv));
    const int lane5 = text.indexOf(lane5Time.trimmed());
    const int lane3 = text.indexOf(lane3Time.trimmed());
    EXPECT_GE(lane5, 0) << text.toStdString();
    EXPECT_GT(lane3, lane5) << text.toStdString();

    // ---- "Video Capture" again: the recording closed and the results emptied
    action(replay, "item_video_capture").trigger();
    EXPECT_FALSE(obj_KX3_Player().File_open());
    EXPECT_EQ(resultRow(0), (QStringList{"", "", ""}));
    EXPECT_TRUE(results.Lbl_heat().text().isEmpty());
    EXPECT_TRUE(capture.isVisible());
    EXPECT_FALSE(replay.isVisible());
    EXPECT_TRUE(station.camera()->is_Running()); // the activation started it again

    // ---- back to the heat: its times were stored in the recording
    capture.item_view_last().trigger();
    EXPECT_EQ(resultRow(0), (QStringList{"1", "5", lane5Time}));
    EXPECT_EQ(resultRow(1), (QStringList{"2", "3", lane3Time}));

    // ---- Exit (OK): the exit lines written, every window unloaded, the program ends
    EXPECT_TRUE(m_dialogs.unexpectedQuestions().isEmpty()) << m_dialogs.unexpectedQuestions().join("|").toStdString();
    m_dialogs.addAnswer("OK");
    action(replay, "item_exit").trigger();
    QStringList left;
    for (QWidget *w : WindowRegistry::instance().windows())
        left << w->objectName() + "/" + w->metaObject()->className();
    EXPECT_EQ(left, QStringList{});
    EXPECT_TRUE(m_lastWindowGone);
    EXPECT_EQ(m_endedWith, -1); // ended by the last window, not at once
    const QStringList log = eventLog();
    ASSERT_GE(log.size(), 3);
    EXPECT_TRUE(log[log.size() - 3].contains("Init. files = 1 Started heats = 1 Captured segments = 1"))
        << log.join("\n").toStdString();
    EXPECT_TRUE(log[log.size() - 2].contains("---------- Strivela Exit, Computer Uptime = ")) << log.join("\n").toStdString();
    EXPECT_TRUE(log.last().contains("---------- Strivela Exit, Program Uptime = ")) << log.join("\n").toStdString();
    EXPECT_TRUE(m_dialogs.unexpectedQuestions().isEmpty()) << m_dialogs.unexpectedQuestions().join("|").toStdString();
    // The recording was closed properly on the way out: its header still reads.
    cls_VideoFile_handler stored;
    ASSERT_TRUE(stored.Open_File(recording));
    EXPECT_EQ(stored.header().Heat_ID(1), "7");
}

} // namespace
