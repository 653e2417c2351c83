// The detection as the operator runs it: a synthetic recording in the replay window, the
// settings window's boxes and buttons, and its levels kept in the settings file.
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/picture_box.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "replay/auto_detect.h"
#include "replay/auto_detect_link.h"
#include "replay/form_auto_detect.h"
#include "replay/frm_kanot_2.h"
#include "replay/hsl_wheel.h"
#include "replay/judging_input.h"
#include "lanes/lane_model.h"
#include "videofile/program_video_file.h"
#include "common/replay_globals.h"
#include "header/cls_xml_header.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

constexpr int kFrames = 20;
constexpr int kFields = 2 * kFrames; // interlaced, as the camera records
constexpr int kHitField = 21;        // the bow first covers the goal line (x 160) in frame 11

// Blue water, a boat in lane 3 (rows 108..131) whose bow reaches x = 16 n in frame n; the bow
// stays on a JPEG block edge, so the goal line's pixel changes colour cleanly.
QImage boatPicture(int n, QColor boat)
{
    QImage img(320, 240, QImage::Format_RGB888);
    img.fill(QColor(0, 0, 255));
    QPainter p(&img);
    p.fillRect(0, 108, 16 * n, 24, boat);
    return img;
}

class AutoDetectWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_data = std::make_unique<strivela::test::TempDataDir>();
        globals::setDataFolder(s_data->path());
        replay::g_Max_Picture_Height = 1000;
        Frm_kanot_2::setCommandLine({});
        judging::installJudging(window());
        auto_detect::installAutoDetect(window());
    }
    static void TearDownTestSuite() { s_data.reset(); }
    void SetUp() override
    {
        platform::setDialogs(&m_dialogs);
        window().show();
    }
    void TearDown() override
    {
        window().Close_File();
        platform::setDialogs(nullptr);
        EXPECT_TRUE(m_dialogs.unexpectedQuestions().isEmpty()) << m_dialogs.unexpectedQuestions().join("|").toStdString();
    }
    static Frm_kanot_2 &window() { return form<Frm_kanot_2>(); }
    static Form_Auto_detect &settings() { return auto_detect::settingsWindow(); }

    QString boatRecording(const QString &name, QColor boat, bool interlaced = true)
    {
        kx3synth::Options o;
        o.frames = kFrames;
        o.interlaced = interlaced;
        o.quality = 90;
        o.picture = [boat](int n) { return boatPicture(n, boat); };
        return laneRecording(name, o);
    }

    // A recording of the options' pictures with the goal line at x 160 and five lanes.
    QString laneRecording(const QString &name, const kx3synth::Options &o)
    {
        const QString path = s_data->file(name);
        QFile::remove(path);
        EXPECT_TRUE(kx3synth::makeRecording(path, o).isEmpty());
        cls_VideoFile_handler file;
        file.setFile_name(path);
        file.Open_RGB_File();
        Cls_XML_header &h = file.header();
        h.Show_goalline(true);
        h.Lanes_Visible(true);
        h.Set_Goalline(160, 0, 160, 239);
        h.Num_Lanes(5);
        h.Start_lane(1);
        for (int i = 1; i <= 5; ++i)
            h.Lane_pos(int16_t(i), 20, 20 + 40 * i); // bands end at rows 60, 100, 140, 180, 220
        file.Write_XML_Header();
        file.Close_File();
        return path;
    }

    template <class W> static W *child(QWidget &parent, const QString &name) { return parent.findChild<W *>(name); }
    static void click(const QString &button) { QTest::mouseClick(child<QPushButton>(settings(), button), Qt::LeftButton); }
    static void setBox(const QString &name, bool on)
    {
        QCheckBox *box = child<QCheckBox>(settings(), name);
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }

    static inline std::unique_ptr<strivela::test::TempDataDir> s_data;
    platform::ScriptedDialogs m_dialogs;
};

// A pixel of the 3 x 3 around (x, y) is black.
bool blackNear(const QImage &img, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (img.pixel(x + dx, y + dy) == qRgb(0, 0, 0))
                return true;
    return false;
}

// Frames made by ffmpeg: blue water and a yellow boat in lane 3 (rows 108..131) whose bow is at
// x = 16 m at moment m (1, 2, ...). A progressive frame n is moment n; an interlaced frame k
// takes its upper field (even lines) from moment 2k - 1 and its lower field from moment 2k.
std::vector<QImage> ffmpegBoatFrames(const QString &folder, int fps, bool interlaced, int frames)
{
    const int moments = interlaced ? 2 * frames : frames;
    const QString graph = QStringLiteral("color=c=blue:s=320x240:r=%1[water];color=c=yellow:s=320x24:r=%1[boat];"
                                         "[water][boat]overlay=x=16*n-320:y=108:shortest=1[out0]")
                              .arg(interlaced ? 2 * fps : fps);
    const QString out = QDir(folder).filePath(QStringLiteral("boat_%1_%2.rgb").arg(fps).arg(interlaced));
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                       QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph,
                                       QStringLiteral("-frames:v"), QString::number(moments), QStringLiteral("-f"),
                                       QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
                                       out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    constexpr int kRowBytes = 320 * 3;
    constexpr qsizetype kMomentBytes = kRowBytes * 240;
    if (bytes.size() < moments * kMomentBytes)
        return {};
    auto moment = [&bytes](int m) { return bytes.constData() + (m - 1) * kMomentBytes; };
    std::vector<QImage> pictures;
    for (int k = 1; k <= frames; ++k) {
        QImage picture(320, 240, QImage::Format_RGB888);
        for (int y = 0; y < 240; ++y) {
            const int m = !interlaced ? k : y % 2 == 0 ? 2 * k - 1 : 2 * k;
            std::memcpy(picture.scanLine(y), moment(m) + y * kRowBytes, kRowBytes);
        }
        pictures.push_back(picture);
    }
    return pictures;
}

int32_t storedGoalField(const QString &path, int16_t lane)
{
    cls_VideoFile_handler stored;
    EXPECT_TRUE(stored.Open_File(path));
    return stored.Heat_Goalfield(1, lane);
}

} // namespace

TEST_F(AutoDetectWindowTest, BoatOfTheTriggerHueStopsTheRunAndGetsItsTime)
{
    const QString path = boatRecording(QStringLiteral("yellow_boat.kx3"), QColor(230, 230, 0));
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // Shown through the replay window's own "Auto detect" command.
    QAction *item = window().findChild<QAction *>(QStringLiteral("item_auto_detect"));
    item->trigger();
    ASSERT_TRUE(settings().isVisible());
    setBox(QStringLiteral("Check_halt_on_hit"), true);
    setBox(QStringLiteral("Check_set_times_auto"), true);
    click(QStringLiteral("Command_start_Auto"));
    EXPECT_EQ(window().sliderValue(), kHitField);
    EXPECT_EQ(autoDetection().scanPosition, kHitField);
    EXPECT_GE(child<QLabel>(settings(), QStringLiteral("Label_lane_trigger_3"))->text().toInt(), 3);
    EXPECT_EQ(child<QLabel>(settings(), QStringLiteral("Label_lane_trigger_2"))->text(), QStringLiteral("0"));
    EXPECT_EQ(settings().triggerCircleColour(), QColor(0, 255, 0)); // the last row tested was water

    // Continuing finds nothing more and runs to the last field.
    click(QStringLiteral("Command_Continue_Auto"));
    EXPECT_EQ(window().sliderValue(), kFields);
    window().Close_File();
    EXPECT_EQ(storedGoalField(path, 3), kHitField);
    for (int16_t lane : {1, 2, 4, 5})
        EXPECT_EQ(storedGoalField(path, lane), 0) << lane;
    item->trigger();
    EXPECT_FALSE(settings().isVisible());
}

TEST_F(AutoDetectWindowTest, TestAutoForFrameSetsUpTheBandsOfEachRecordingAnew)
{
    const QString first = boatRecording(QStringLiteral("bands_first.kx3"), QColor(230, 230, 0));
    const QString second = boatRecording(QStringLiteral("bands_second.kx3"), QColor(230, 230, 0));
    QAction *forFrame = window().findChild<QAction *>(QStringLiteral("item_auto_for_frame"));
    window().Handle_Open_File(first);
    setBox(QStringLiteral("Check_set_times_auto"), false);
    forFrame->trigger(); // checked: every shown field is tested
    window().setSliderValue(29);
    ASSERT_TRUE(autoDetection().m_Auto_Hit); // lane 3 found in the first heat, no time set
    // The next heat's boat in lane 3 is found and timed: nothing of the first heat's bands is kept.
    window().Handle_Open_File(second);
    setBox(QStringLiteral("Check_set_times_auto"), true);
    window().setSliderValue(29);
    forFrame->trigger();
    setBox(QStringLiteral("Check_set_times_auto"), false);
    window().Close_File();
    EXPECT_EQ(storedGoalField(second, 3), 29);
    EXPECT_EQ(storedGoalField(first, 3), 0);
}

TEST_F(AutoDetectWindowTest, ProgressiveRecordingIsScannedToItsLastShownField)
{
    // 25 progressive frames per second are shown as two fields each: the run covers them all.
    const QString path = boatRecording(QStringLiteral("progressive.kx3"), QColor(230, 0, 0), false);
    window().Handle_Open_File(path);
    ASSERT_EQ(window().sliderMaximum(), kFields);
    setBox(QStringLiteral("Check_halt_on_hit"), true);
    click(QStringLiteral("Command_start_Auto"));
    EXPECT_EQ(window().sliderValue(), kFields);
}

TEST_F(AutoDetectWindowTest, BoatOfAnotherHueIsNotDetected)
{
    const QString path = boatRecording(QStringLiteral("red_boat.kx3"), QColor(230, 0, 0));
    window().Handle_Open_File(path);
    setBox(QStringLiteral("Check_halt_on_hit"), true);
    setBox(QStringLiteral("Check_set_times_auto"), true);
    click(QStringLiteral("Command_start_Auto"));
    EXPECT_EQ(window().sliderValue(), kFields);
    EXPECT_FALSE(autoDetection().m_Auto_Hit);
    window().Close_File();
    EXPECT_EQ(storedGoalField(path, 3), 0);
}

TEST_F(AutoDetectWindowTest, TestAutoCountsTheDisplayedFieldAndTheMouseShowsItsColour)
{
    const QString path = boatRecording(QStringLiteral("test_auto.kx3"), QColor(230, 230, 0));
    window().Handle_Open_File(path);
    window().setSliderValue(29); // frame 15
    setBox(QStringLiteral("Check_set_times_auto"), false);
    click(QStringLiteral("Command_test_auto"));
    EXPECT_GE(child<QLabel>(settings(), QStringLiteral("Label_lane_trigger_3"))->text().toInt(), 20);
    click(QStringLiteral("Command_calculate"));
    EXPECT_EQ(child<QLabel>(settings(), QStringLiteral("Label_max_0"))->text().toInt(), 240); // water
    EXPECT_LT(child<QLabel>(settings(), QStringLiteral("Label_min_0"))->text().toInt(), 70);  // the boat
    window().hooks().autoDetect.testPixelForTrigger(0x0000E6E6u, 0, 0);
    EXPECT_EQ(child<QLabel>(settings(), QStringLiteral("Label_hsl_0"))->text(), QStringLiteral("H= 60"));
    EXPECT_EQ(child<QLabel>(settings(), QStringLiteral("Label_hsl_2"))->text(), QStringLiteral("L= 90"));
    EXPECT_EQ(settings().triggerCircleColour(), QColor(255, 0, 0));
    EXPECT_TRUE(settings().trig_Tot);
    // The marker circle sits at hue 60, radius 100 on the wheel.
    const QPoint c = settings().wheelCentre();
    const QRect marker = settings().Shape_color().geometry();
    EXPECT_NEAR(marker.center().x(), c.x() + 87, 2);
    EXPECT_NEAR(marker.center().y(), c.y() - 50, 2);
    window().Close_File();
    EXPECT_EQ(storedGoalField(path, 3), 0); // "Set times on auto hit" clear: no time attached
}

TEST_F(AutoDetectWindowTest, DrawHslOnVideoPutsTriggerColouredBarsBesideTheField)
{
    const QString path = boatRecording(QStringLiteral("bars.kx3"), QColor(230, 230, 0));
    window().Handle_Open_File(path);
    window().setSliderValue(29); // frame 15: the boat is on the goal line
    setBox(QStringLiteral("Check_draw_HSL"), true);
    const QImage &picture = window().Picture_large().image();
    const double scale = window().displayScale();
    const int w = picture.width();
    auto rowOf = [scale](int y) { return int(std::lround(y * scale)); };
    // Hue bars at the right edge: red where the hue triggers (the boat), blue elsewhere (water).
    EXPECT_EQ(picture.pixel(w - 3, rowOf(120)), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(w - 3, rowOf(60)), qRgb(0, 0, 255));
    // Water's hue 240 reaches 48 px in; the boat's 60 only 12.
    EXPECT_EQ(picture.pixel(w - 30, rowOf(60)), qRgb(0, 0, 255));
    EXPECT_NE(picture.pixel(w - 30, rowOf(120)), qRgb(255, 0, 0));
    setBox(QStringLiteral("Check_draw_HSL"), false);
}

TEST_F(AutoDetectWindowTest, LevelsComeFromAndReturnToTheSettingsFile)
{
    WindowRegistry::instance().unload<Form_Auto_detect>();
    QFile::remove(globals::g_INI_Path);
    auto label = [](const char *name) { return child<QLabel>(settings(), QString::fromLatin1(name))->text(); };
    EXPECT_EQ(label("Label_hue_min"), QStringLiteral("40"));
    EXPECT_EQ(label("Label_hue_max"), QStringLiteral("88"));
    EXPECT_EQ(label("Label_lum_min"), QStringLiteral("50"));
    EXPECT_EQ(label("Label_lum_max"), QStringLiteral("123"));
    EXPECT_EQ(label("Label_Sat_min"), QStringLiteral("40"));
    WindowRegistry::instance().unload<Form_Auto_detect>();
    EXPECT_EQ(Read_INI(QStringLiteral("settings"), QStringLiteral("trigger_levels"), globals::g_INI_Path),
              QStringLiteral("40,88,50,123,40"));

    Write_INI(QStringLiteral("settings"), QStringLiteral("trigger_levels"), QStringLiteral("30,95,45,110,25"),
              globals::g_INI_Path);
    EXPECT_EQ(label("Label_hue_min"), QStringLiteral("30"));
    EXPECT_EQ(label("Label_hue_max"), QStringLiteral("95"));
    EXPECT_EQ(label("Label_lum_min"), QStringLiteral("45"));
    EXPECT_EQ(label("Label_lum_max"), QStringLiteral("110"));
    EXPECT_EQ(label("Label_Sat_min"), QStringLiteral("25"));
    // The trigger test reads the labels afresh: hue 92 passes now, not under the defaults.
    EXPECT_TRUE(settings().Test_pixel_for_Trigger(0x0000E66Bu, false)); // RGB(107, 230, 0)
    // The up-downs step the labels within their range.
    auto *upDown = child<LabelUpDown>(settings(), QStringLiteral("UpDownHue_max"));
    upDown->stepBy(1);
    EXPECT_EQ(label("Label_hue_max"), QStringLiteral("96"));
    upDown->stepBy(1000);
    EXPECT_EQ(label("Label_hue_max"), QStringLiteral("360"));
    upDown->stepBy(-1);
    WindowRegistry::instance().unload<Form_Auto_detect>();
    EXPECT_EQ(Read_INI(QStringLiteral("settings"), QStringLiteral("trigger_levels"), globals::g_INI_Path),
              QStringLiteral("30,359,45,110,25"));

    Write_INI(QStringLiteral("settings"), QStringLiteral("trigger_levels"), QStringLiteral("10,20"), globals::g_INI_Path);
    EXPECT_EQ(label("Label_hue_min"), QStringLiteral("10"));
    EXPECT_EQ(label("Label_hue_max"), QStringLiteral("20"));
    EXPECT_EQ(label("Label_lum_min"), QStringLiteral("50"));
    EXPECT_EQ(label("Label_Sat_min"), QStringLiteral("40"));
    WindowRegistry::instance().unload<Form_Auto_detect>();
    QFile::remove(globals::g_INI_Path);
}

TEST_F(AutoDetectWindowTest, WheelShowsTheHueRangeClockwiseFromUp)
{
    WindowRegistry::instance().unload<Form_Auto_detect>();
    QFile::remove(globals::g_INI_Path);
    const QImage &wheel = settings().Picture_HSL().image();
    const QPoint c = settings().wheelCentre();
    EXPECT_EQ(c, QPoint(139, 138));
    EXPECT_EQ(hsl_wheel::limitLineEnd(c, 40), c + QPoint(64, -77));
    EXPECT_TRUE(blackNear(wheel, c.x() + 32, c.y() - 38)); // half way along the hue-40 line
    auto onWheel = [&](double hue, double radius) {
        return blackNear(wheel, c.x() + int(std::lround(radius * std::sin(hue * hsl_wheel::kPi / 180))),
                         c.y() - int(std::lround(radius * std::cos(hue * hsl_wheel::kPi / 180))));
    };
    EXPECT_TRUE(onWheel(64, 39));   // inside 40..88 within the saturation minimum
    EXPECT_TRUE(onWheel(64, 20));
    EXPECT_FALSE(onWheel(200, 39)); // outside the range
    EXPECT_FALSE(onWheel(64, 80));  // beyond the saturation minimum

    WindowRegistry::instance().unload<Form_Auto_detect>();
    Write_INI(QStringLiteral("settings"), QStringLiteral("trigger_levels"), QStringLiteral("200,300,50,123,40"),
              globals::g_INI_Path);
    const QImage &left = settings().Picture_HSL().image();
    const QPoint lc = settings().wheelCentre();
    EXPECT_TRUE(blackNear(left, lc.x() - 30, lc.y()));  // hue 270: the left-hand side
    EXPECT_FALSE(blackNear(left, lc.x() + 30, lc.y())); // hue 90
    WindowRegistry::instance().unload<Form_Auto_detect>();
    QFile::remove(globals::g_INI_Path);
}

TEST_F(AutoDetectWindowTest, CtrlAtTheFormMenuSwitchesTheDebugMenu)
{
    QMenu *formMenu = child<QMenu>(settings(), QStringLiteral("menu_form"));
    QAction *debug = child<QMenu>(settings(), QStringLiteral("Menu_DEBUG"))->menuAction();
    const bool before = debug->isVisible();
    auto open = [formMenu] {
        formMenu->popup(QPoint(0, 0));
        formMenu->hide();
    };
    platform::keyState().setKeyDown(Qt::Key_Control, true);
    open();
    EXPECT_EQ(debug->isVisible(), !before);
    open();
    platform::keyState().clear();
    EXPECT_EQ(debug->isVisible(), before);
    open(); // without Ctrl nothing changes
    EXPECT_EQ(debug->isVisible(), before);
}

// Recordings made outside the project, 25 and 50 frames per second, interlaced and progressive,
// one after another in the same window: each run stops on the first position whose shown picture
// (a field, or the whole frame above 40 frames per second) has the boat on the goal line, and the
// time goes to lane 3 of that recording at that position, never from the one shown before.
TEST_F(AutoDetectWindowTest, EveryRecordingIsScannedInThePictureItShows)
{
    struct Case {
        int fps;
        bool interlaced;
        int frames;
        bool frameView;
        int hit; // slider position
    };
    const Case cases[] = {
        {25, true, 10, false, 11}, // frame 6 holds moments 11 and 12
        {50, false, 20, true, 11},
        {25, false, 20, false, 21}, // two fields of each frame
        {50, true, 10, true, 6},
    };
    setBox(QStringLiteral("Check_halt_on_hit"), true);
    setBox(QStringLiteral("Check_set_times_auto"), true);
    for (const Case &c : cases) {
        const QString what = QStringLiteral("%1 fps %2").arg(c.fps).arg(c.interlaced ? "interlaced" : "progressive");
        const std::vector<QImage> frames = ffmpegBoatFrames(s_data->path(), c.fps, c.interlaced, c.frames);
        ASSERT_EQ(int(frames.size()), c.frames) << what.toStdString();
        kx3synth::Options o;
        o.frames = c.frames;
        o.fps = c.fps;
        o.stepMs = 1000 / c.fps;
        o.interlaced = c.interlaced;
        o.quality = 90;
        o.picture = [&frames](int n) { return frames[size_t(n - 1)]; };
        const QString path = laneRecording(QStringLiteral("ffmpeg_%1_%2.kx3").arg(c.fps).arg(c.interlaced), o);
        window().Handle_Open_File(path);
        ASSERT_TRUE(obj_KX3_Player().File_open()) << what.toStdString();
        click(QStringLiteral("Command_start_Auto"));
        EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Field() == 99, c.frameView) << what.toStdString();
        EXPECT_EQ(window().sliderValue(), c.hit) << what.toStdString();
        EXPECT_EQ(child<QLabel>(settings(), QStringLiteral("Label_lane_trigger_2"))->text(), QStringLiteral("0"))
            << what.toStdString();
        // Continued, the run goes on to the last position shown and stops there.
        click(QStringLiteral("Command_Continue_Auto"));
        EXPECT_EQ(window().sliderValue(), window().sliderMaximum()) << what.toStdString();
        EXPECT_EQ(autoDetection().scanPosition, window().sliderMaximum()) << what.toStdString();
        window().Close_File();
        for (int16_t lane = 1; lane <= 5; ++lane)
            EXPECT_EQ(storedGoalField(path, lane), lane == 3 ? c.hit : 0) << what.toStdString() << " lane " << lane;
    }
}

// "Test_line" marks the goal line on the picture shown; in frame view the frame stays.
TEST_F(AutoDetectWindowTest, TestLineMarksTheShownFrame)
{
    const std::vector<QImage> frames = ffmpegBoatFrames(s_data->path(), 50, false, 4);
    ASSERT_EQ(frames.size(), 4u);
    kx3synth::Options o;
    o.frames = 4;
    o.fps = 50;
    o.stepMs = 20;
    o.interlaced = false;
    o.quality = 90;
    o.picture = [&frames](int n) { return frames[size_t(n - 1)]; };
    window().Handle_Open_File(laneRecording(QStringLiteral("test_line.kx3"), o));
    window().setSliderValue(2);
    ASSERT_EQ(obj_KX3_Player().KX3_Displayed_Field(), 99);
    const QImage before = window().Picture_large().image().copy();
    window().findChild<QAction *>(QStringLiteral("item_Test_Line"))->trigger();
    const QImage &picture = window().Picture_large().image();
    const double scale = window().displayScale();
    // Water and the boat's stern, away from the line and the lane marks, are as the frame showed them.
    for (const QRect &patch : {QRect(60, 80, 80, 20), QRect(36, 116, 8, 10)}) {
        const QRect shown(int(patch.x() * scale), int(patch.y() * scale), int(patch.width() * scale),
                          int(patch.height() * scale));
        EXPECT_EQ(picture.copy(shown), before.copy(shown)) << patch.x() << "," << patch.y();
    }
    // The line's marked points (rows 1, 11, 21, ...) are yellow in the shown frame.
    EXPECT_EQ(obj_KX3_Player().Get_Field_Pixel(160, 11), 0x0000FFFFu);
    EXPECT_EQ(obj_KX3_Player().Shown_Picture().pixel(160, 11), 0x0000FFFFu);
    EXPECT_NE(obj_KX3_Player().Shown_Picture().pixel(160, 12), 0x0000FFFFu);
}

namespace {
// Where each line of text shown in a label (or in the labels inside it) lies: its vertical
// centre in the coordinates of `in`, by the line's text.
std::map<QString, int> lineCentres(QLabel *label, QWidget *in)
{
    std::map<QString, int> centres;
    QList<QLabel *> labels = label->findChildren<QLabel *>();
    labels << label;
    for (QLabel *l : labels) {
        const QStringList lines = l->text().split(QLatin1Char('\n'));
        if (l->text().isEmpty())
            continue;
        const int spacing = l->fontMetrics().lineSpacing();
        const QRect r = l->contentsRect();
        const int top = r.center().y() - spacing * int(lines.size()) / 2; // centred vertically
        for (int k = 0; k < lines.size(); ++k)
            centres[lines[k]] = l->mapTo(in, QPoint(0, top + spacing * k + spacing / 2)).y();
    }
    return centres;
}
} // namespace

// Every counter row of "Lane triggers/(debug)" stands beside its own row number.
TEST_F(AutoDetectWindowTest, CounterRowsLineUpWithTheirNumbers)
{
    QWidget *frame = child<QWidget>(settings(), QStringLiteral("Frame_lane_triggers"));
    const std::map<QString, int> numbers = lineCentres(child<QLabel>(settings(), QStringLiteral("Label_lane_nums")), frame);
    for (int row = 0; row <= 9; ++row) {
        const auto number = numbers.find(QString::number(row));
        ASSERT_NE(number, numbers.end()) << row;
        for (const char *column : {"Label_Left_hits_%1", "Label_lane_trigger_%1", "Label_Right_hits_%1"}) {
            QLabel *counter = child<QLabel>(settings(), QString::fromLatin1(column).arg(row));
            const int centre = counter->mapTo(frame, counter->rect().center()).y();
            EXPECT_NEAR(number->second, centre, 2) << column << " row " << row;
        }
    }
}
