// The recording diagnostics and test windows driven through the replay window's menus and their
// own buttons, on synthetic recordings.
#include "../replay_window/replay_window_fixture.h"

#include "common/error_handler.h"
#include "common/progress_window.h"
#include "replay/attach_time.h"
#include "replay/form_autotest.h"
#include "replay/form_kx3_timing.h"
#include "replay/form_properties.h"
#include "replay/frm_export.h"
#include "replay/judging_input.h"
#include "replay/recording_printouts.h"
#include "tests/support/header_damage.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace {

// A picture decoded by an outside decoder: djpeg writes binary PPM.
struct Decoded {
    // Both sizes stay 0 when the output could not be parsed, and callers must check that before
    // they ask for a pixel.
    int width = 0, height = 0;
    QByteArray rgb;
    QRgb pixel(int x, int y) const
    {
        // Rows run from the top without padding, three bytes per pixel: in a picture 320 wide, (4,
        // 1) starts at byte (320 + 4) * 3 = 972. There is no range check.
        const int i = (y * width + x) * 3;
        return qRgb(uchar(rgb[i]), uchar(rgb[i + 1]), uchar(rgb[i + 2]));
    }
};

Decoded djpeg(const QString &path)
{
    QProcess p;
    // The djpeg program must be on the search path; the test fails without it. Using a separate
    // decoder means that the export is not judged by the code that wrote it.
    p.start(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), path});
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QByteArray out = p.readAllStandardOutput();
    // "P6\n<w> <h>\n255\n" then the pixels
    const QList<QByteArray> head = out.left(64).split('\n');
    Decoded d;
    // Three header lines need at least four pieces, the last being the start of the pixels. Output
    // cut short returns an empty picture instead of reading past the list.
    if (head.size() < 4 || head[0] != "P6")
        return d;
    const QList<QByteArray> size = head[1].split(' ');
    d.width = size.value(0).toInt();
    d.height = size.value(1).toInt();
    // The 3 stands for the newlines that split() removed. For a 320 by 240 picture the offset is 2
    // + 7 + 3 + 3 = 15.
    const int offset = int(head[0].size() + head[1].size() + head[2].size() + 3);
    d.rgb = out.mid(offset);
    EXPECT_EQ(d.rgb.size(), d.width * d.height * 3);
    return d;
}

QAction *menuItem(const char *name)
{
    // The lookup is by object name, so the strings used in these tests must match the names set in
    // the window.
    return form<Frm_kanot_2>().findChild<QAction *>(QString::fromLatin1(name));
}

} // namespace

class RecordingToolsTest : public ReplayWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the judging is installed on the window that the
        // fixture provides.
        ReplayWindowTest::SetUp();
        judging::installJudging(window());
    }
    void TearDown() override
    {
        // The print hooks that tests install capture their local variables by reference. Those are
        // gone when the test body ends, so the hooks are dropped before anything else could print.
        recording_print::printTarget() = {};
        ReplayWindowTest::TearDown();
    }

    // Ten frames at 25 per second (40 ms per frame event) with a skipped frame before frame 5
    // (clock and count both jump) and frame 8 stamped with frame 7's time.
    QString recordingWithGaps()
    {
        kx3synth::Options o;
        o.frames = 10;
        o.interlaced = false;
        o.fps = 25;
        const int32_t s = 1000000;
        // The time stamps are given per frame. The step into frame 5 is 80 ms instead of 40, the
        // step into frame 8 is 0, and the step into frame 9 is 80 again, which brings the clock
        // back on time.
        o.millStamps = {s, s + 40, s + 80, s + 120, s + 200, s + 240, s + 280, s + 280, s + 360, s + 400};
        // The count leaves out 5 at the skipped frame, so frame 5 has 5 events of 40 ms against
        // 200 ms of clock and still agrees. It does not repeat at frame 8, so there the two
        // sources disagree.
        o.eventCounts = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
        const QString path = record(QStringLiteral("Race Heat3_gaps.kx3"), o);
        cls_VideoFile_handler file;
        file.setFile_name(path);
        file.Open_RGB_File();
        EXPECT_TRUE(file.File_open());
        // The start is set to the clock and count of frame 1, which makes the difference at that
        // frame 0. Both values must be set before the header is written, and the file must still
        // be open then.
        file.setStart_PC_mill(1, s);
        file.setStart_HDMI_events(1, 1);
        file.Write_XML_Header();
        // Closed before the path is returned, since the tests go on to open the same file in the
        // window.
        file.Close_File();
        return path;
    }
};

TEST_F(RecordingToolsTest, FileTimingShowsCountsSpreadAndHistogramOfARecordingWithGaps)
{
    const QString path = recordingWithGaps();
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    menuItem("item_timing_analyze")->trigger();

    Form_KX3_Timing &t = form<Form_KX3_Timing>();
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(t.windowTitle(), "KX3 File timing histogram");
    // Only frame 8 is off: 280 ms of clock against 8 events of 40 ms.
    EXPECT_EQ(t.Label_timing_diff().text(), "Timing differences (High/low/last) = 0/-40/0");
    EXPECT_EQ(t.Label_filename().text(), path);
    EXPECT_EQ(t.Label_File_info().text(), "10 frames, " + window().Lbl_Frame_size().text() + " pixels");
    EXPECT_TRUE(t.Label_bitness().text().startsWith("CPU: "));
    EXPECT_TRUE(t.Label_printdata().text().startsWith("Report at: "));
    EXPECT_TRUE(t.Label_printdata().text().endsWith("(" + globals::BUILD_STAMP + ")"));

    // Bins: 40 ms seven times (the fullest, reaching the top), 80 ms twice, the doubled stamp's 0 once.
    const QImage &img = t.Picture_timing().image();
    const int H = t.Picture_timing().height();
    const int W = t.Picture_timing().width();
    // The samples lie on a scale of about four pixels per millisecond: 40 ms near x = 160, 60 ms
    // at 240 and 80 ms near 320.
    auto blue = [&](int x, int y) { return img.pixel(x, y) == qRgb(0, 0, 255); };
    auto green = [&](int x, int y) { return img.pixel(x, y) == qRgb(192, 255, 192); };
    EXPECT_TRUE(blue(161, 2)) << "the fullest bar reaches the top";
    EXPECT_TRUE(blue(161, H - 22));
    // Bars are scaled to the fullest bin and stand on a base 20 pixels above the bottom edge, so
    // two counts out of seven reach 2/7 of H - 20. The samples sit 2 pixels inside and 3 pixels
    // above the expected top, which leaves room for rounding.
    const int h80 = qRound(2.0 / 7 * (H - 20));
    EXPECT_TRUE(blue(319, H - 20 - h80 + 2));
    EXPECT_TRUE(green(319, H - 20 - h80 - 3));
    const int h0 = qRound(1.0 / 7 * (H - 20));
    EXPECT_TRUE(blue(0, H - 20 - h0 + 2)) << "the zero delta is counted at the left edge";
    EXPECT_TRUE(green(240, H - 40)) << "no 60 ms bar";
    // Below the base the picture is white, apart from the black found two pixels under it.
    EXPECT_EQ(img.pixel(W / 2, H - 5), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(W / 2, H - 18), qRgb(0, 0, 0));

    // Clipboard: the window's picture. Print: the same picture to the print target, clipboard emptied.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // The clipboard holds plain text up to this click, so an image found there can only come from
    // the button.
    QTest::mouseClick(t.findChild<QPushButton *>("Command_Clipboard"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->image().size(), t.size());
    std::vector<recording_print::PicturePrintout> printed;
    // Replaces the real printer with a list, so that the test can look at what would have been
    // printed.
    recording_print::printTarget().printPicture = [&](const recording_print::PicturePrintout &p) { printed.push_back(p); };
    QTest::mouseClick(t.findChild<QPushButton *>("Command_Print"), Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].picture.size(), t.size());
    EXPECT_TRUE(printed[0].oneSided);
    // Image and text are both checked, because either would show that the clipboard was not
    // emptied.
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

    // The button does more than hide the window: the registry no longer holds it afterwards.
    QTest::mouseClick(t.findChild<QPushButton *>("Command_HIde_Form"), Qt::LeftButton);
    EXPECT_FALSE(WindowRegistry::instance().isLoaded<Form_KX3_Timing>());
}

// The spread label shows its whole text, up to the widest 32-bit values.
TEST_F(RecordingToolsTest, TimingDifferencesLabelShowsItsWholeValue)
{
    Form_KX3_Timing &t = form<Form_KX3_Timing>();
    // The second spread is the worst case: -2147483648 has eleven characters, more than any other
    // 32-bit value, and it stands in all three places.
    for (const timing::DifferenceSpread spread :
         {timing::DifferenceSpread{110, 0, 1}, timing::DifferenceSpread{INT32_MIN, INT32_MIN, INT32_MIN}}) {
        timing::FileTimingReport report;
        report.timingDiff = timing::timingDifferenceText(spread);
        t.showReport(report);
        const QLabel &label = t.Label_timing_diff();
        // The text must fit inside the label's own contents, the label must end within the window,
        // and no button may cover it. Widening the label alone could satisfy the first and break
        // the other two.
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width())
            << label.text().toStdString();
        EXPECT_LE(label.geometry().right(), t.width());
        for (const QPushButton *button : t.findChildren<QPushButton *>())
            EXPECT_FALSE(button->geometry().intersects(label.geometry())) << button->objectName().toStdString();
    }
    t.hide();
}

TEST_F(RecordingToolsTest, TimingChecksOnTheReplayFindTheGaps)
{
    window().Handle_Open_File(recordingWithGaps());
    ASSERT_EQ(window().sliderMaximum(), 20) << "two fields per frame";
    // The slider is put back to 1 before each check, because the increment check takes its first
    // comparison from the field on display.
    window().setSliderValue(1);
    // Frame count and time stamp first differ at frame 8 (field 15): its stamp repeats frame 7's.
    m_dialogs.addAnswer(QStringLiteral("msgbox:OK"));
    menuItem("item_timing_method")->trigger();
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, "Timing mis-match!");
    // Frame n has fields 2n - 1 and 2n, and the method check visits the odd ones. At field 15 the
    // count gives 320 ms and the stamp 280. Frame 5 passes, as its count and clock jumped
    // together.
    EXPECT_EQ(window().sliderValue(), 15);

    // Fields are 20 ms apart except into frame 5 (after the skipped frame), 8 (repeated stamp)
    // and 9 (back on time).
    window().setSliderValue(1);
    // The three failing steps are 60 ms into field 9 (140 to 200), -20 ms into field 15 (300 to
    // 280) and 60 ms into field 17 (300 to 360). Each one asks whether to go on.
    for (int i = 0; i < 3; ++i)
        m_dialogs.addAnswer(QStringLiteral("msgbox:OK"));
    menuItem("item_timing_increment_analyze")->trigger();
    // The list of questions keeps growing through the test: one from the method check and three
    // from this one.
    ASSERT_EQ(m_dialogs.questions().size(), 4u);
    EXPECT_EQ(m_dialogs.questions()[3].text, "Timing increment error!");
    // After three OK answers the walk runs to the end, so the last field stays on display.
    EXPECT_EQ(window().sliderValue(), 20);

    // Cancel at the first failing step stops the check on that field (the first field of frame 5).
    window().setSliderValue(1);
    m_dialogs.addAnswer(QStringLiteral("msgbox:Cancel"));
    menuItem("item_timing_increment_analyze")->trigger();
    ASSERT_EQ(m_dialogs.questions().size(), 5u);
    EXPECT_TRUE(m_dialogs.unexpectedQuestions().isEmpty()) << m_dialogs.unexpectedQuestions().join('\n').toStdString();
    EXPECT_EQ(window().sliderValue(), 9);
}

TEST_F(RecordingToolsTest, ExportWritesTheMarkedFramesAsJpegFilesAndAsksBeforeReplacing)
{
    kx3synth::Options o;
    o.frames = 6;
    o.interlaced = false;
    const QString path = record(QStringLiteral("Race Heat7_2024.kx3"), o);
    window().Handle_Open_File(path);
    menuItem("item_export_form")->trigger();
    Frm_export &e = form<Frm_export>();
    EXPECT_TRUE(e.isVisible());

    // An empty out point: a beep, no field shown, no question.
    window().setSliderValue(2);
    // A click on the label takes over the position that the slider shows at that moment, so the
    // slider has to be moved first.
    QTest::mouseClick(&e.Lbl_inpoint(), Qt::LeftButton);
    EXPECT_EQ(e.Lbl_inpoint().text(), "2");
    QTest::mouseClick(&e.Cmd_export(), Qt::LeftButton);
    EXPECT_EQ(window().sliderValue(), 2);
    EXPECT_TRUE(m_dialogs.questions().empty());

    window().setSliderValue(4);
    QTest::mouseClick(&e.Lbl_outpoint(), Qt::LeftButton);
    const QString folder = s_data->file(QStringLiteral("frames"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Queued before the click, because the folder dialog opens and is answered while the click is
    // being handled.
    m_dialogs.addAnswer(QStringLiteral("folder:") + folder);
    QTest::mouseClick(&e.Cmd_export(), Qt::LeftButton);
    // Both marked positions are part of the export, so 2 to 4 gives three files, named by field
    // position and not by frame number.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{"Heat7_0002.jpg", "Heat7_0003.jpg", "Heat7_0004.jpg"}));
    for (int n = 2; n <= 4; ++n) {
        const Decoded d = djpeg(folder + QStringLiteral("/Heat7_%1.jpg").arg(n, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(d.width, 320);
        EXPECT_EQ(d.height, 240);
        // A failed decode has already been reported by the checks above, and reading pixels from
        // it would run outside the data.
        if (d.width != 320)
            continue;
        // The frame's own white bar: the file holds the frame displayed at that position (field n
        // is of frame (n + 1) / 2).
        const int frame = (n + 1) / 2;
        // For frame 2 the bar is sampled at x = 18 and the background beside it at x = 34. JPEG
        // loses some detail, so the colours are compared with a tolerance.
        EXPECT_TRUE(near(d.pixel(7 * frame + 4, 150), 255, 255, 255)) << n;
        EXPECT_TRUE(near(d.pixel(7 * frame + 20, 150), 0, 0, 255)) << n;
        EXPECT_TRUE(near(d.pixel(100, 20), 255, 0, 0)) << n;
    }

    // Again: keep the first, then stop; nothing is replaced.
    const QByteArray first = strivela::test::readAll(folder + "/Heat7_0002.jpg");
    // Cut to 10 bytes so that a rewrite of this file would show in its size.
    QFile::resize(folder + "/Heat7_0003.jpg", 10);
    m_dialogs.addAnswer(QStringLiteral("folder:") + folder);
    // No applies to the first file alone and Cancel ends the export at the second, so the third
    // file brings no question and needs no answer.
    m_dialogs.addAnswer(QStringLiteral("msgbox:No"));
    m_dialogs.addAnswer(QStringLiteral("msgbox:Cancel"));
    QTest::mouseClick(&e.Cmd_export(), Qt::LeftButton);
    EXPECT_EQ(strivela::test::readAll(folder + "/Heat7_0002.jpg"), first);
    EXPECT_EQ(QFileInfo(folder + "/Heat7_0003.jpg").size(), 10);
    EXPECT_EQ(window().sliderValue(), 3) << "the export stopped at the second frame";
    // The menu item works as a switch: triggered while the window is open, it closes it.
    menuItem("item_export_form")->trigger();
    EXPECT_FALSE(e.isVisible());
    // Closed by its own window button, the window unloads and the check mark follows.
    menuItem("item_export_form")->trigger();
    form<Frm_export>().close();
    QTest::qWait(50); // the unload runs once control returns to the event loop
    // Sends pending deferred deletions by hand, so that an object waiting to be deleted is gone
    // before the registry is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WindowRegistry::instance().isLoaded<Frm_export>());
    EXPECT_FALSE(menuItem("item_export_form")->isChecked());
}

TEST_F(RecordingToolsTest, FilePropertiesShowAndPrintTheOpenRecording)
{
    // With no recording open the menu item gives only a message, and the properties window is not
    // even created.
    m_dialogs.addAnswer(QStringLiteral("msgbox:OK"));
    menuItem("item_file_properties")->trigger();
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, "No file open!");
    EXPECT_FALSE(WindowRegistry::instance().isLoaded<Form_properties>());

    kx3synth::Options o;
    const QString path = record(QStringLiteral("Race Heat2_p.kx3"), o);
    window().Handle_Open_File(path);
    menuItem("item_file_properties")->trigger();
    Form_properties &p = form<Form_properties>();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.windowTitle(), "Strivela File properties");
    EXPECT_EQ(p.Label_FileName().text(), path);
    // The player ends its lines with CRLF while the text box gives back plain newlines, so the
    // expected text is converted before the comparison.
    const QString properties = obj_KX3_Player().KX3_Properties().replace("\r\n", "\n");
    EXPECT_EQ(p.Text_properties().toPlainText(), properties);
    EXPECT_FALSE(p.Text_properties().toPlainText().isEmpty());

    std::vector<recording_print::TextPrintout> printed;
    recording_print::printTarget().printText = [&](const recording_print::TextPrintout &t) { printed.push_back(t); };
    QTest::mouseClick(&p.Command_Print(), Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].lines[0].startsWith("Strivela File Properties printout at: "));
    EXPECT_EQ(printed[0].lines[2], path);
    EXPECT_EQ(printed[0].lines.mid(3).join("\n"), properties);
    // Printing must not leave the progress window on screen.
    EXPECT_FALSE(form<Frm_progress>().isVisible());
    QTest::mouseClick(&p.Command_OK(), Qt::LeftButton);
    EXPECT_FALSE(WindowRegistry::instance().isLoaded<Form_properties>());
}

TEST_F(RecordingToolsTest, AHeaderWithoutItsFrameCountGivesTheFramesFoundInTheFile)
{
    kx3synth::Options o;
    o.frames = 12;
    const QString path = record(QStringLiteral("Race Heat4_nocount.kx3"), o);
    // The helper may raise a fatal failure of its own, which would leave only the helper. The
    // macro ends this test as well, so it never continues with an undamaged header.
    ASSERT_NO_FATAL_FAILURE(strivela::test::renameHeaderElement(path, "num_frames"));
    m_dialogs.answerMessage(platform::vbOK); // the damaged count is told at the open
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    int reports = 0;
    // Installed after the file was opened, so it counts only errors raised by the two windows
    // below and not those of the open itself.
    error_handler::setReportSink([&](const QString &, int, const QString &) { ++reports; });

    menuItem("item_file_properties")->trigger();
    EXPECT_TRUE(form<Form_properties>().isVisible());
    // The newlines on both sides make this a match of the whole line, so a count such as 120 would
    // not pass.
    EXPECT_TRUE(form<Form_properties>().Text_properties().toPlainText().contains("\nFrames : 12\n"))
        << form<Form_properties>().Text_properties().toPlainText().toStdString();
    menuItem("item_timing_analyze")->trigger();
    EXPECT_TRUE(form<Form_KX3_Timing>().isVisible());
    EXPECT_EQ(form<Form_KX3_Timing>().Label_File_info().text(),
              "12 frames, " + window().Lbl_Frame_size().text() + " pixels");
    // Removed here because the sink refers to the local counter, which ends with this test.
    error_handler::setReportSink({});
    EXPECT_EQ(reports, 0);
    // No button closes these two windows in this test, so they are unloaded by hand.
    WindowRegistry::instance().unload(&form<Form_properties>());
    WindowRegistry::instance().unload(&form<Form_KX3_Timing>());
}

TEST_F(RecordingToolsTest, AutotestPlaysAndReportsAFolderOfThreeRecordingsOneDamaged)
{
    const QString folder = s_data->file(QStringLiteral("autotest"));
    ASSERT_TRUE(QDir().mkpath(folder));
    kx3synth::Options o;
    // 20 * 60058 is 1201160 bytes against 1048576 for 1 MiB. Far fewer frames would make the files
    // too small for the autotest to play.
    o.frames = 20; // 20 records of 60058 bytes: above 1 MiB
    o.interlaced = false;
    o.fps = 50;
    o.stepMs = 20;
    for (const char *name : {"autotest/Heat1_a.kx3", "autotest/Heat2_b.kx3", "autotest/Heat3_c.kx3"})
        record(QString::fromLatin1(name), o);
    // The third: its header block is all zero.
    {
        QFile f(folder + "/Heat3_c.kx3");
        // ReadWrite does not truncate, so only the start is overwritten and the file keeps its
        // full size. It is therefore tried and fails, instead of being passed over as too small.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(32016, '\0'));
    }

    window().findChild<QAction *>(QStringLiteral("item_autotest"))->trigger();
    Form_Autotest &a = form<Form_Autotest>();
    EXPECT_TRUE(a.isVisible());
    m_dialogs.addAnswer(QStringLiteral("folder:") + folder);
    QTest::mouseClick(&a.Label_read_folder(), Qt::LeftButton);
    EXPECT_EQ(a.Label_read_folder().text(), folder);

    // The whole run happens inside the click, which is why the results can be read on the next
    // line.
    QTest::mouseClick(a.findChild<QPushButton *>("Command_Play_all"), Qt::LeftButton);
    const QStringList lines = a.Text_result().toPlainText().split("\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << a.Text_result().toPlainText().toStdString();
    EXPECT_TRUE(lines[0].contains(" Played: " + folder + "/Heat1_a.kx3"));
    // The capital P matters in these matches: the line of a file that failed says "Not played",
    // which does not contain "Played: ".
    EXPECT_TRUE(lines[1].contains("Played: " + folder + "/Heat2_b.kx3"));
    EXPECT_TRUE(lines[2].contains("Not played: " + folder + "/Heat3_c.kx3"));
    // The damaged file is counted too, so these numbers tell how many recordings were handled, not
    // how many were shown.
    EXPECT_EQ(a.Label_Files_played().text(), "3/3");
    EXPECT_EQ(a.Label_total_files_played().text(), "3");

    // File report: the two sound recordings with equal pairs, the damaged one marked.
    a.Check_report().setChecked(true);
    // Each run starts with an empty result box, so there are three lines again and not six, while
    // the total keeps adding up from 3 to 6.
    QTest::mouseClick(a.findChild<QPushButton *>("Command_Play_all"), Qt::LeftButton);
    const QStringList report = a.Text_result().toPlainText().split("\n", Qt::SkipEmptyParts);
    ASSERT_EQ(report.size(), 3);
    EXPECT_TRUE(report[0].startsWith(folder + "/Heat1_a.kx3 SS_e= False NS_e= False 60058/60058 20/20"))
        << report[0].toStdString();
    EXPECT_FALSE(report[0].contains("***"));
    EXPECT_TRUE(report[2].contains("***"));
    EXPECT_EQ(a.Label_total_files_played().text(), "6");
    EXPECT_FALSE(obj_KX3_Player().File_open()) << "each reported recording is closed again";

    // Right click copies the result.
    m_dialogs.addAnswer(QStringLiteral("msgbox:OK"));
    // A text box receives its mouse events through the viewport, so the click has to go there and
    // not to the box itself.
    QTest::mouseClick(a.Text_result().viewport(), Qt::RightButton);
    EXPECT_EQ(QApplication::clipboard()->text(), a.Text_result().toPlainText());
    EXPECT_EQ(m_dialogs.questions().back().text, "Text copied to Clipboard!");
    // An answer left over would mean that an expected dialog never appeared.
    EXPECT_EQ(m_dialogs.answersLeft(), 0);
}
