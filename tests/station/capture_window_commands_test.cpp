// The capture window's own commands: diagnostics windows while the camera runs, min/max frame
// rates, timing correction, heat status test commands, the menus they sit in.
#include "common/error_handler.h"
#include "common/picture_box.h"
#include "capture/form_hdmi_performance.h"
#include "capture/form_strivela_hdmi_debug.h"
#include "station/capture_window_commands.h"
#include "station/class_heatstatus_file.h"
#include "tests/station/capture_window_fixture.h"

#include <QMenu>
#include <QMenuBar>

using namespace station;

namespace {
// Keeps the menu order and leaves out separators, whose texts are empty. Hidden items stay in, so
// a test that expects one in the list checks its visibility separately.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        if (!a->isSeparator())
            out << a->text();
    return out;
}

// Only pure blue counts. A reference line drawn over a bar gives another colour, so the probes
// have to avoid those rows.
bool blue(const QImage &img, int x, int y)
{
    return img.pixelColor(x, y) == QColor(0, 0, 255);
}

// Collects error reports as "number|description|where" while it lives, so a test can look at the
// number by the start of the text and at the place by its end. The sink holds a pointer to this
// object, which is why the destructor takes it out again.
struct ErrorSink {
    ErrorSink()
    {
        error_handler::setReportSink([this](const QString &d, int n, const QString &where) {
            // The number is filled in first and the two texts together. A place marker that
            // happens to stand in the description is then left alone instead of being replaced by
            // the place.
            reports << QStringLiteral("%1|%2|%3").arg(n).arg(d, where);
        });
    }
    ~ErrorSink() { error_handler::setReportSink({}); }
    QStringList reports;
};
} // namespace

class CaptureCommandsTest : public CaptureWindowTest {
protected:
    CaptureWindowCommands &commands() { return form->commands(); }
    // Finds an action by its menu text. The text must match an existing item, since the result is
    // a reference.
    QAction &item(const QString &text)
    {
        QAction *a = commands().item(text);
        EXPECT_NE(a, nullptr) << text.toStdString();
        return *a;
    }
    // One camera frame `ms` after the last one; frames the camera skipped add their time.
    void frameAfter(int ms)
    {
        // The clock moves before the camera steps, so the frame carries the later time. Several
        // intervals in one call look to the window like frames the camera never delivered.
        clock.advance(uint32_t(ms));
        station_test::synthetic(form->station())->step(1);
    }
};

TEST_F(CaptureCommandsTest, MenusHoldEveryCommandInItsOrder)
{
    QStringList bar;
    for (QAction *a : form->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"Form", "Settings", "Diagnostics", "Under construction", "Specials", "Help", "Debug"}));
    EXPECT_EQ(texts(form->menu_form().actions()),
              (QStringList{"Video preview", "Test Control Box", "View recording", "View last Finished heat", "Stop Camera",
                           "Restart camera", "Select Video Source", "Exit"}));
    // The item is in the list above all the same, because texts() does not look at visibility.
    EXPECT_FALSE(item("View recording").isVisible());
    EXPECT_EQ(item("Exit").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(texts(commands().menu_diagnostics().actions()),
              (QStringList{"HDMI Performance", "CPU Usage", "Activate trace"}));
    EXPECT_FALSE(item("CPU Usage").isVisible());
    EXPECT_EQ(item("HDMI Performance").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    EXPECT_EQ(texts(form->menu_specials().actions()), (QStringList{"Test", "Pause camera", "Timing correction", "MinMaxFps"}));
    EXPECT_EQ(texts(commands().menu_help().actions()), (QStringList{"About"}));
    EXPECT_EQ(texts(form->menu_debug().actions()),
              (QStringList{"Auto test", "Autotest capture", "Ring", "Fail", "Test_heatstatus", "Update heatstatus",
                           "Start Winsock", "Measured FPS", "Pause camera", "Direct Compress", "Direct write compressed",
                           "Direct compress results", "Debug_form", "Show my size", "Playpop", "Show active control"}));
    EXPECT_EQ(item("Direct Compress").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));

    // The links are replaced by counters, so a trigger proves its wiring without opening a window
    // or ending the program.
    int about = 0, exits = 0, autotest = 0;
    links().showAutotest = [&] { ++autotest; };
    links().showAbout = [&] { ++about; };
    links().exitProgram = [&] { ++exits; };
    links().cpuUsage = [] { return 37; };
    item("About").trigger();
    item("Exit").trigger();
    item("Auto test").trigger();
    // The CPU command shows a message box, so its answer must be waiting before the trigger.
    dialogs.answerMessage(platform::vbOK);
    item("CPU Usage").trigger();
    // The replaced links refer to local counters and must not outlive them.
    resetLinks();
    // Each command must have reached its own link exactly once; a swapped or doubled connection
    // would change one of the three.
    EXPECT_EQ(std::tuple(about, exits, autotest), std::tuple(1, 1, 1));
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("CPU Usage = 37%"));
}

TEST_F(CaptureCommandsTest, PerformanceWindowCountsEveryFrameTheCameraSkipped)
{
    // The camera has run 140 frames 20 ms apart: 10 frames took 200 ms.
    item("HDMI Performance").trigger();
    Form_HDMI_performance *w = commands().performanceWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(item("HDMI Performance").isChecked());
    EXPECT_TRUE(w->Label_HDMI_dimensions().text().endsWith(QStringLiteral(", 50 fps")))
        << w->Label_HDMI_dimensions().text().toStdString();

    // One second at 25 frames per second, in which the camera skips frames 5, 12 and 13.
    for (int n = 1, due = 40; n <= 25; ++n, due += 40) {
        if (n == 5 || n == 12 || n == 13)
            continue;
        frameAfter(due);
        due = 0;
    }
    // Of 25 frames due in the second 3 were skipped, so 22 were received; the loss is shown as
    // received minus calculated, 22 - 25 = -3.
    EXPECT_EQ(w->Label_Frames_received().text(), QStringLiteral("22"));
    EXPECT_EQ(w->Label_frames_Calculated().text(), QStringLiteral("25"));
    EXPECT_EQ(w->Label_frames_lost().text(), QStringLiteral("-3"));

    // The bars: 120 ms after the double skip, then a plain 40 ms one at the right edge.
    frameAfter(120);
    frameAfter(40);
    const QImage &img = w->Picture_Delta_Scroll().image();
    // The newest bar is in the last column and the older ones have moved left, so the 120 ms bar
    // is now one column in.
    const int x = img.width() - 1, h = img.height();
    // Bars rise from the bottom by one pixel per millisecond. Each is probed a little below and a
    // little above its expected height: 110 and 125 around 120, 30 and 60 around 40.
    EXPECT_TRUE(blue(img, x - 1, h - 1 - 110));
    EXPECT_FALSE(blue(img, x - 1, h - 1 - 125));
    EXPECT_TRUE(blue(img, x, h - 1 - 30));
    EXPECT_FALSE(blue(img, x, h - 1 - 60));
    // This row lies inside the 40 ms bar, so yellow here means the line was drawn after the bar.
    EXPECT_EQ(img.pixelColor(x, h - 20), QColor(255, 255, 0)); // reference line over the bar
    EXPECT_EQ(w->Label_frames_lost().text(), QStringLiteral("-5"));

    // A click on Lost starts the count afresh.
    QTest::mouseClick(&w->Label_frames_lost(), Qt::LeftButton);
    EXPECT_EQ(w->Label_frames_Calculated().text(), QStringLiteral("0"));
    // The first frame after the reset counts as one received and one calculated, with no loss
    // carried over.
    frameAfter(40);
    EXPECT_EQ(w->Label_Frames_received().text(), QStringLiteral("1"));
    EXPECT_EQ(w->Label_frames_lost().text(), QStringLiteral("0"));

    // While the replay window is shown the frames still count.
    links().replayVisible = [] { return true; };
    frameAfter(40);
    EXPECT_EQ(w->Label_Frames_received().text(), QStringLiteral("2"));
    links().replayVisible = {};

    // Its own hide button only hides it; the menu item a second time unloads it.
    QTest::mouseClick(&w->Command_hide(), Qt::LeftButton);
    EXPECT_FALSE(item("HDMI Performance").isChecked());
    // The hidden window still exists, so the pointer w stays usable up to the unload below.
    ASSERT_NE(commands().performanceWindow(), nullptr);
    EXPECT_FALSE(w->isVisible());
    frameAfter(40);
    EXPECT_EQ(w->Label_Frames_received().text(), QStringLiteral("2")); // hidden: not counted
    // The hide button left the item unchecked, so this trigger checks it again and shows the same
    // window. The next one unchecks it and unloads the window, after which w must not be used.
    item("HDMI Performance").trigger();
    EXPECT_TRUE(w->isVisible());
    item("HDMI Performance").trigger();
    EXPECT_EQ(commands().performanceWindow(), nullptr);
}

TEST_F(CaptureCommandsTest, PerformanceRefusedBeforeTheCameraDeliveredTenFramesAfterThe20th)
{
    form->item_stop_camera().trigger();
    form->item_restart_camera().trigger(); // a new run: no frames yet
    // The refusal is a message box, so its answer is queued before the command runs.
    dialogs.answerMessage(platform::vbOK);
    item("HDMI Performance").trigger();
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("No active HDMI source!"));
    // A checkable action switches itself on when triggered, so the refusal has to switch it off
    // again; otherwise the menu would claim a window that is not there.
    EXPECT_FALSE(item("HDMI Performance").isChecked());
    EXPECT_EQ(commands().performanceWindow(), nullptr);
}

TEST_F(CaptureCommandsTest, RandomDeltaPlotsBarsWithoutTouchingTheCounts)
{
    item("HDMI Performance").trigger();
    Form_HDMI_performance *w = commands().performanceWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->menu_debug().menuAction()->isVisible()); // built program
    const QString received = w->Label_Frames_received().text();
    // The menu is hidden but its item still works when triggered directly.
    w->item_random_delta().trigger();
    EXPECT_TRUE(w->Timer_delta().isActive());
    EXPECT_EQ(w->Timer_delta().interval(), 40);
    for (int i = 0; i < 5; ++i) {
        // The timer's handler is called directly, so the test need not wait for 40 ms of real time
        // per bar. The heights are random, so the probes only use the bounds: a bar of 40 to 70
        // pixels always covers row 35 and never reaches row 72.
        w->Timer_delta_Timer();
        const QImage &img = w->Picture_Delta_Scroll().image();
        const int x = img.width() - 1, h = img.height();
        EXPECT_TRUE(blue(img, x, h - 1 - 35)); // at least 40 (h - 40 holds a reference line)
        EXPECT_FALSE(blue(img, x, h - 1 - 72)); // at most 70
    }
    // The random bars go only into the picture. No camera frame was stepped, so the received count
    // must read as before.
    EXPECT_EQ(w->Label_Frames_received().text(), received);
    w->item_random_delta().trigger();
    EXPECT_FALSE(w->Timer_delta().isActive());
}

TEST_F(CaptureCommandsTest, JpegStatisticsFollowEveryCompressionWhileShown)
{
    item("Debug_form").trigger();
    Form_Strivela_HDMI_debug *w = commands().jpegWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Label_version().text().startsWith(QStringLiteral("JPG performance Strivela_HDMI, Full v.")));
    cls_Capture_HDMI *camera = form->station().camera();
    // The labels are refilled when a frame is compressed, so one frame is stepped before they are
    // compared.
    frames(1);
    // The labels are compared with the camera's own figures, so the test does not depend on how
    // large the JPEGs turn out.
    EXPECT_EQ(w->Label_num_direct_comp().text(), QString::number(camera->Direct_Compressed_Num()));
    EXPECT_EQ(w->Label_max_dircomp_size().text(), QString::number(camera->Max_Seen_Compressed_Size()));
    EXPECT_EQ(w->Label_min_dircomp_size().text(), QString::number(camera->Min_Seen_Compressed_Size()));
    EXPECT_EQ(w->Label_Average_JPG_size().text(),
              QString::number(qRound64(camera->Compressed_Size_Total() / camera->Direct_Compressed_Num())));
    // Frames 20 ms apart since the 21st: 50 per second.
    EXPECT_EQ(w->Label_fps().text(), QStringLiteral("50"));
    // The second trigger only hides this window. Its labels can still be read, unlike those of the
    // performance window, which is unloaded.
    item("Debug_form").trigger();
    EXPECT_FALSE(w->isVisible());
    const QString count = w->Label_num_direct_comp().text();
    // The camera goes on compressing, but the hidden window must not follow: the count stays as it
    // was.
    frames(3);
    EXPECT_EQ(w->Label_num_direct_comp().text(), count);
}

TEST_F(CaptureCommandsTest, MinMaxFpsFromTheFormatsIntervals)
{
    cls_Capture_HDMI *camera = form->station().camera();
    // A rate is 10,000,000 divided by the interval, so the longest interval gives the lowest rate:
    // 400000 gives 25 and 200000 gives 50.
    camera->setMaxInterval(QStringLiteral("400000"));
    camera->setMinInterval(QStringLiteral("200000"));
    dialogs.answerMessage(platform::vbOK);
    item("MinMaxFps").trigger();
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("min/max fps = 25,50"));
    // The window is opened after the intervals are set and must fill its line on opening, without
    // a separate call.
    item("HDMI Performance").trigger();
    ASSERT_NE(commands().performanceWindow(), nullptr);
    EXPECT_EQ(commands().performanceWindow()->Label_min_max_fps().text(), QStringLiteral("min max fps: 25/50"));

    camera->setMaxInterval(QStringLiteral("abc"));
    commands().Fill_MinMax(); // failures leave the line empty
    EXPECT_TRUE(commands().performanceWindow()->Label_min_max_fps().text().isEmpty());
}

TEST(CaptureCommandRules, FrameRatesToOneDecimal)
{
    // The rates are rounded to one decimal and a zero decimal is dropped: 10,000,000 / 333667 is
    // 29.97 and shows as 30, 10,000,000 / 166833 is 59.94 and shows as 59.9. A zero, empty or
    // negative interval on either side empties the whole line, even when the other rate could be
    // worked out.
    const struct {
        const char *maxInterval, *minInterval, *line;
    } cases[] = {
        {"400000", "200000", "min max fps: 25/50"},
        {"333667", "166833", "min max fps: 30/59.9"},
        {"1000000", "400000", "min max fps: 10/25"},
        {"0", "200000", ""},
        {"", "200000", ""},
        {"400000", "-5", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(minMaxFpsLine(QString::fromLatin1(c.maxInterval), QString::fromLatin1(c.minInterval)),
                  QString::fromLatin1(c.line))
            << c.maxInterval << " " << c.minInterval;
    // Sizes come in twips, 15 to the pixel: 12900 / 15 = 860 and 9000 / 15 = 600. The screen's
    // size is printed as it is, in twips.
    EXPECT_EQ(showMySizeText(12900, 9000, 28800, 16200),
              QStringLiteral("My size is: 860*600\r\nScreen.TwipsPerPixelX = 15 Screen.TwipsPerPixelY = 15\r\n"
                             "Screen.Width = 28800 Screen.Height = 16200"));
    // A width that is no whole number of pixels keeps three decimals: 12907 / 15 = 860.4667
    // becomes 860.467, while the whole height beside it gets none.
    EXPECT_TRUE(showMySizeText(12907, 9000, 0, 0).startsWith(QStringLiteral("My size is: 860.467*600")));
}

TEST_F(CaptureCommandsTest, TimingCorrectionStoredOnlyForAWholeNumber)
{
    ErrorSink errors;
    dialogs.answerText(QStringLiteral("-40"));
    item("Timing correction").trigger();
    EXPECT_EQ(dialogs.questions().back().caption, QStringLiteral("Strivela timing"));
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("Enter new timing correction"));
    // The running value and the stored setting must change together, so both are checked after
    // each entry.
    EXPECT_EQ(globals::g_Timing_Correction, -40);
    EXPECT_EQ(Read_INI(QStringLiteral("Settings"), QStringLiteral("timingcorrection"), globals::g_INI_Path),
              QStringLiteral("-40"));

    // A fraction is rounded and not refused; rounding halves upwards would give 13 here.
    dialogs.answerText(QStringLiteral("12.5")); // ties to even
    item("Timing correction").trigger();
    EXPECT_EQ(globals::g_Timing_Correction, 12);

    // Text, nothing at all, and a number too large for a 32-bit integer. After each of them the
    // value and the stored setting must both still be the 12 from before.
    for (const char *bad : {"abc", "", "99999999999"}) {
        dialogs.answerText(QString::fromLatin1(bad));
        item("Timing correction").trigger();
        EXPECT_EQ(globals::g_Timing_Correction, 12) << bad;
        EXPECT_EQ(Read_INI(QStringLiteral("Settings"), QStringLiteral("timingcorrection"), globals::g_INI_Path),
                  QStringLiteral("12"));
    }
    // Each refused entry makes exactly one report, in the order of the loop. The first, for the
    // text, carries number 13 and the last, for the oversized number, carries 6, so the two kinds
    // of failure stay apart.
    ASSERT_EQ(errors.reports.size(), 3);
    EXPECT_TRUE(errors.reports[0].startsWith(QStringLiteral("13|")));
    EXPECT_TRUE(errors.reports[0].endsWith(QStringLiteral("|item_timing_correction_Click of Form Form_capture_multi_file")));
    EXPECT_TRUE(errors.reports[2].startsWith(QStringLiteral("6|")));
}

TEST_F(CaptureCommandsTest, HeatStatusCommandsWriteTheFileInTheDataFolder)
{
    const QString path = QDir(dataDir.path()).filePath(QStringLiteral("Strivela_Heat_status.xml"));
    // The status file object is made by the first command that needs it, not when the window
    // loads.
    EXPECT_EQ(commands().heatStatusFile(), nullptr);
    item("Update heatstatus").trigger(); // without an earlier Test_heatstatus: the whole file
    ASSERT_NE(commands().heatStatusFile(), nullptr);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray started = f.readAll();
    // The same QFile is opened again below, which works only once it has been closed.
    f.close();
    EXPECT_TRUE(started.contains("<heat_id>H55</heat_id>"));
    EXPECT_TRUE(started.contains("<heat_status>Started</heat_status>"));
    EXPECT_TRUE(started.contains("<created_time>20-01-08 10:11:12</created_time>"));
    // This command writes the same file, and the status read back is now Initialized instead of
    // Started.
    item("Test_heatstatus").trigger();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<heat_status>Initialized</heat_status>"));
}

TEST_F(CaptureCommandsTest, SmallDebugCommandsShowTheCamerasFigures)
{
    cls_Capture_HDMI *camera = form->station().camera();
    // Three of the four commands below show a message, so three answers are queued; Direct
    // Compress only switches its check mark.
    for (int i = 0; i < 3; ++i)
        dialogs.answerMessage(platform::vbOK);
    item("Measured FPS").trigger();
    EXPECT_EQ(dialogs.questions().back().text, QString::number(camera->Measured_fps()));
    // The line above compares the message with the camera's figure; this one pins the figure
    // itself, 1000 / 20 ms = 50.
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("50"));
    item("Direct compress results").trigger();
    EXPECT_EQ(dialogs.questions().back().text,
              QStringLiteral("Number Direct Compress = %1\r\nMax Direct compress size = 0").arg(camera->Direct_Compressed_Num()));
    // Gives the command a control to report, since it describes whichever one has the focus.
    pc(1).heatId->setFocus();
    item("Show active control").trigger();
    EXPECT_FALSE(dialogs.questions().back().text.isEmpty());
    item("Direct Compress").trigger();
    EXPECT_TRUE(item("Direct Compress").isChecked());
}
