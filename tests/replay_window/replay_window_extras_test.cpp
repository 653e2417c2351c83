// The replay window's menu commands on files and settings, the overlay texts, the intro, the file
// drop and the mouse wheel, driven through the real menus and widgets.
#include "replay_window_fixture.h"

#include "common/error_handler.h"
#include "common/ini_access.h"
#include "common/mouse_wheel_hook.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "platform/key_state.h"
#include "replay/file_commands.h"
#include "lanes/lane_drawing.h"
#include "replay/overlay_text.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>
#include <QWheelEvent>
#include <QApplication>

namespace {
// Menu entries are found by object name, so the names in these tests must match the window's
// letter for letter, odd spellings included. An unknown name gives null.
QAction *action(const char *name) { return form<Frm_kanot_2>().findChild<QAction *>(QString::fromLatin1(name)); }

// A recording of n frames with the other options left at their defaults.
kx3synth::Options frames(int n)
{
    kx3synth::Options o;
    o.frames = n;
    return o;
}

// Collects what reaches the error handler while it lives.
struct Reports {
    struct Report {
        QString text;
        int number;
        QString location;
    };
    std::vector<Report> list;
    Reports()
    {
        // The sink keeps a pointer to this object, so the object must stay where it was built
        // until its destructor has run.
        error_handler::setReportSink(
            [this](const QString &text, int number, const QString &location) { list.push_back({text, number, location}); });
    }
    // This clears the sink and does not bring back an earlier one, so two of these must not
    // overlap.
    ~Reports() { error_handler::setReportSink({}); }
};

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An existing file is replaced. The result is true only when every byte was accepted.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Counts the pixels of one colour. Alpha is forced to opaque on both sides, so red, green and blue
// alone decide.
int countPixels(const QImage &image, QRect area, QRgb colour)
{
    int n = 0;
    // Clipping keeps pixel() inside the image. An area wholly outside becomes empty and counts 0.
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u);
    return n;
}
} // namespace

TEST(FileCommands, RenameTargetsStayInTheRecordingsFolder)
{
    const QString old = QStringLiteral("/data/heats/Heat 1.kx3");
    // Separators of either kind, a bare ".." and control characters are refused, while blanks at
    // the ends are trimmed. A suffix needs something after its dot: "heat.1" stays as it is, but
    // "heat." gets the recording's suffix and becomes "heat..kx3".
    struct Case {
        const char *answer;
        const char *target; // empty: refused
    } cases[] = {
        {"Final A", "/data/heats/Final A.kx3"},
        {"Final A.bak", "/data/heats/Final A.bak"},
        {"heat.1", "/data/heats/heat.1"},
        {"heat.", "/data/heats/heat..kx3"},
        {"  Final B  ", "/data/heats/Final B.kx3"},
        {"../Final", ""},
        {"/tmp/Final.kx3", ""},
        {"sub\\Final", ""},
        {"..", ""},
        {"a\tb", ""},
    };
    for (const Case &c : cases) {
        const file_commands::RenamePlan plan = file_commands::renameTarget(old, QString::fromUtf8(c.answer));
        EXPECT_EQ(plan.target, QString::fromUtf8(c.target)) << c.answer;
        // A plan holds either a target or a refusal: the refusal must be empty exactly when a
        // target is expected.
        EXPECT_EQ(plan.refusal.isEmpty(), *c.target != 0) << c.answer;
    }
    // Without a suffix the new name keeps the recording's own, whatever its kind and case.
    EXPECT_EQ(file_commands::renameTarget(QStringLiteral("/data/old/Heat 2.dv"), QStringLiteral("Final")).target,
              QStringLiteral("/data/old/Final.dv"));
    EXPECT_EQ(file_commands::renameTarget(QStringLiteral("/data/old/HEAT.AVI"), QStringLiteral("Final")).target,
              QStringLiteral("/data/old/Final.AVI"));
    // Only the extension changes: a folder named after settings keeps its name.
    EXPECT_EQ(file_commands::iniRenameTarget(QStringLiteral("/home/mini/.config/strivela.ini")),
              QStringLiteral("/home/mini/.config/strivela.inx"));
    EXPECT_EQ(file_commands::iniRenameTarget(QStringLiteral("/srv/inifiles/Strivela.INI")),
              QStringLiteral("/srv/inifiles/Strivela.inx"));
    EXPECT_EQ(file_commands::copyTarget(QStringLiteral("/backup"), QStringLiteral("/data/heats/Heat 7.kx3")),
              QStringLiteral("/backup/Heat 7.kx3"));
}

TEST_F(ReplayWindowTest, RenameFileMovesTheRecordingInsideItsFolderOnly)
{
    Reports reports;
    const QString path = record(QStringLiteral("Rename me.kx3"), frames(3));
    const QString folder = QFileInfo(path).absolutePath();
    // A file left under this name would make the last rename be refused as taken.
    QFile::remove(folder + QStringLiteral("/Renamed.kx3"));
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());

    // Cancel: nothing moves.
    m_dialogs.answerCancel();
    action("item_rename_file")->trigger();
    // The recording is closed even though the question was cancelled, which is why each part below
    // opens it again.
    EXPECT_FALSE(obj_KX3_Player().File_open());
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_FALSE(m_dialogs.questions().empty());
    EXPECT_EQ(m_dialogs.questions().back().caption, QStringLiteral("Name change"));
    EXPECT_EQ(m_dialogs.questions().back().text, QStringLiteral("New filename?"));

    // A path is refused; the file stays.
    window().Handle_Open_File(path);
    m_dialogs.answerText(QStringLiteral("../Escaped"));
    action("item_rename_file")->trigger();
    EXPECT_TRUE(QFile::exists(path));
    // The parent folder is checked too, since that is where "../Escaped" with the suffix added
    // would have landed.
    EXPECT_FALSE(QFile::exists(QFileInfo(folder).absolutePath() + QStringLiteral("/Escaped.kx3")));
    // One report so far: the refused path made it, and the cancelled question made none.
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_EQ(reports.list[0].location, QStringLiteral("rename_file of Form frm_kanot_2"));

    // An existing target is refused and left as it was.
    const QString taken = folder + QStringLiteral("/Taken.kx3");
    ASSERT_TRUE(writeFile(taken, "keep"));
    window().Handle_Open_File(path);
    m_dialogs.answerText(QStringLiteral("Taken"));
    action("item_rename_file")->trigger();
    EXPECT_TRUE(QFile::exists(path));
    QFile t(taken);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // The content is compared because the file would also exist after being overwritten.
    EXPECT_EQ(t.readAll(), QByteArray("keep"));
    ASSERT_EQ(reports.list.size(), 2u);
    EXPECT_EQ(reports.list[1].number, 58);

    // A bare name without a suffix gets ".kx3"; the closed recording's old name is not recreated.
    window().Handle_Open_File(path);
    m_dialogs.answerText(QStringLiteral("Renamed"));
    action("item_rename_file")->trigger();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Renamed.kx3")));
    // Still two, so a successful rename reports nothing.
    EXPECT_EQ(reports.list.size(), 2u);
    EXPECT_TRUE(obj_KX3_Player().File_name().isEmpty());
}

TEST_F(ReplayWindowTest, DeleteFileAsksClosesThenDeletes)
{
    const QString path = record(QStringLiteral("Delete me.kx3"), frames(3));
    // No recording open: nothing is asked or deleted.
    action("item_Delete_File")->trigger();
    // The file still exists at this point, but the command works on the open recording and there
    // is none.
    EXPECT_TRUE(m_dialogs.questions().empty());
    EXPECT_TRUE(QFile::exists(path));

    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    m_dialogs.answerMessage(platform::vbNo);
    action("item_Delete_File")->trigger();
    EXPECT_TRUE(QFile::exists(path));
    // Answering No leaves the recording open, unlike the rename command, which has closed it by
    // the time a cancelled question returns.
    EXPECT_TRUE(obj_KX3_Player().File_open());

    m_dialogs.answerMessage(platform::vbYes);
    action("item_Delete_File")->trigger();
    EXPECT_FALSE(obj_KX3_Player().File_open());
    EXPECT_TRUE(window().currentFileName().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ReplayWindowTest, TestCopyNeedsTheDestinationFolder)
{
    const QString path = record(QStringLiteral("Copy me.kx3"), frames(2));
    // The command copies the last captured file; no recording is opened in this test.
    globals::g_Last_Captured_File = path;
    // The folder is a global that outlives the test, so it is emptied both here and at the end.
    file_commands::g_Copy_Destination_Folder.clear();
    m_dialogs.answerMessage(platform::vbOK);
    action("item_test_copy")->trigger();
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, QStringLiteral("Can't find destination folder for file copy!"));

    const QString destination = s_data->file(QStringLiteral("copies"));
    QDir().mkpath(destination);
    file_commands::g_Copy_Destination_Folder = destination;
    action("item_test_copy")->trigger();
    EXPECT_EQ(m_dialogs.questions().size(), 1u); // no "Copy Failed"
    // Equal sizes show that the copy is complete and not merely created.
    EXPECT_EQ(QFileInfo(destination + QStringLiteral("/Copy me.kx3")).size(), QFileInfo(path).size());

    // Onto itself: the source is not truncated and the failure is told.
    file_commands::g_Copy_Destination_Folder = QFileInfo(path).absolutePath();
    // The size is taken before the attempt, because opening the target for writing would already
    // empty the file when source and target are the same.
    const qint64 size = QFileInfo(path).size();
    m_dialogs.answerMessage(platform::vbOK);
    action("item_test_copy")->trigger();
    ASSERT_EQ(m_dialogs.questions().size(), 2u);
    EXPECT_EQ(m_dialogs.questions()[1].text, QStringLiteral("Copy Failed"));
    EXPECT_EQ(QFileInfo(path).size(), size);
    file_commands::g_Copy_Destination_Folder.clear();
}

TEST_F(ReplayWindowTest, RenameIniFileChangesOnlyTheExtension)
{
    Reports reports;
    // Other tests read their settings through this path, so it is put back at the end.
    const QString saved = globals::g_INI_Path;
    // The folder name contains "ini" as well, so replacing the first match in the whole path would
    // change the folder instead of the extension.
    const QString folder = s_data->file(QStringLiteral("ini settings"));
    QDir().mkpath(folder);
    globals::g_INI_Path = folder + QStringLiteral("/strivela.ini");
    ASSERT_TRUE(writeFile(globals::g_INI_Path, "[Canoe]\r\n"));
    action("item_rename_ini")->trigger();
    EXPECT_FALSE(QFile::exists(globals::g_INI_Path));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/strivela.inx")));
    // A second rename would overwrite the first one's file: refused.
    ASSERT_TRUE(writeFile(globals::g_INI_Path, "[Canoe]\r\n"));
    action("item_rename_ini")->trigger();
    EXPECT_TRUE(QFile::exists(globals::g_INI_Path));
    // The only report comes from the second rename; the first one succeeded silently.
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_EQ(reports.list[0].location, QStringLiteral("item_rename_ini_Click of Form frm_kanot_2"));
    globals::g_INI_Path = saved;
}

TEST_F(ReplayWindowTest, LaneLineLengthIsRoundedAndStored)
{
    Reports reports;
    const int16_t saved = globals::g_Lane_Line_Length;
    // The rows depend on their order. Halves round to the even number, so 150.5 gives 150 and
    // 151.5 gives 152, and the three answers after that are not accepted and must leave 152 in
    // place.
    struct Case {
        const char *answer;
        int16_t length;
    } cases[] = {{"150", 150}, {"150.5", 150}, {"151.5", 152}, {"", 152}, {"abc", 152}, {"40000", 152}};
    for (const Case &c : cases) {
        // An empty answer in the table stands for Cancel, which keeps the length and reports
        // nothing.
        if (*c.answer)
            m_dialogs.answerText(QString::fromLatin1(c.answer));
        else
            m_dialogs.answerCancel();
        action("item_lane_line_length")->trigger();
        EXPECT_EQ(globals::g_Lane_Line_Length, c.length) << c.answer;
        // The stored text is read back after every answer, refused ones included. The section is
        // "setting", without the final s that the window position's section has.
        EXPECT_EQ(Read_INI(QStringLiteral("setting"), QStringLiteral("Lanelinelength"), globals::g_INI_Path),
                  QString::number(c.length))
            << c.answer;
    }
    ASSERT_EQ(reports.list.size(), 2u); // the text and the overflow
    EXPECT_EQ(reports.list[0].number, 13);
    // 40000 does not fit the 16-bit length, whose largest value is 32767, so it is reported
    // instead of being wrapped.
    EXPECT_EQ(reports.list[1].number, 6);
    EXPECT_EQ(m_dialogs.questions()[0].caption, QStringLiteral("Lane line length"));
    EXPECT_EQ(m_dialogs.questions()[0].text, QStringLiteral("Please give desired Lane line length!"));
    globals::g_Lane_Line_Length = saved;
}

TEST_F(ReplayWindowTest, UseThisSizeWritesThePositionOnlyWhenSet)
{
    // A marker that no real position can equal, so an unwanted write shows.
    Write_INI(QStringLiteral("settings"), QStringLiteral("lastformpos"), QStringLiteral("none"), globals::g_INI_Path);
    QAction *use = action("item_use_size");
    // The entry toggles when triggered, so it is set first to make the next click the one that
    // clears it.
    use->setChecked(true);
    use->trigger(); // cleared
    EXPECT_EQ(Read_INI(QStringLiteral("settings"), QStringLiteral("lastformpos"), globals::g_INI_Path),
              QStringLiteral("none"));
    use->trigger(); // set
    // The order is top, left, height, in twips at 15 to a pixel: a window at y = 10 would start
    // the text with 150. The width is not part of it.
    EXPECT_EQ(Read_INI(QStringLiteral("settings"), QStringLiteral("lastformpos"), globals::g_INI_Path),
              QStringLiteral("%1,%2,%3").arg(window().y() * 15).arg(window().x() * 15).arg(window().height() * 15));
    // Clicked once more so that the entry is left cleared.
    use->trigger();
}

TEST_F(ReplayWindowTest, TestCommandsReportThroughTheErrorHandler)
{
    Reports reports;
    action("item_misbehave")->trigger();
    action("item_misbehave_uncaptured")->trigger();
    action("item_induce_crash")->trigger();
    // One report for each of the three commands: an error that the command does not capture itself
    // still arrives at the handler.
    ASSERT_EQ(reports.list.size(), 3u);
    EXPECT_EQ(reports.list[0].number, 11);
    EXPECT_EQ(reports.list[0].location, QStringLiteral("item_misbehave_Click of Form frm_kanot_2"));
    EXPECT_EQ(reports.list[1].number, 11);
    EXPECT_EQ(reports.list[2].location, QStringLiteral("Induce_crash of Form frm_kanot_2"));

    m_dialogs.answerMessage(platform::vbOK);
    action("item_display_mode")->trigger();
    EXPECT_EQ(m_dialogs.questions().back().text, QStringLiteral("Mode = Sprint"));
    // Header switches need a recording.
    m_dialogs.answerMessage(platform::vbOK);
    // Without a recording the command shows a message and has no header to write to.
    action("item_lanes_visible_false")->trigger();
    EXPECT_EQ(m_dialogs.questions().back().text, QStringLiteral("No file open!"));
}

TEST_F(ReplayWindowTest, LanesVisibleFalseIsWrittenIntoTheRecording)
{
    const QString path = record(QStringLiteral("Lanes off.kx3"), frames(2));
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    action("item_lanes_visible_false")->trigger();
    // The window closes the recording first, and a separate handler then opens it, so the value
    // checked comes from the file and not from memory.
    window().Close_File();
    cls_VideoFile_handler file;
    file.setFile_name(path);
    file.Open_RGB_File();
    ASSERT_TRUE(file.File_open());
    EXPECT_FALSE(file.header().Lanes_Visible());
    file.Close_File();
}

TEST_F(ReplayWindowTest, OverlayBoxesLandWhereTheyMust)
{
    const QString path = record(QStringLiteral("Overlay texts.kx3"), frames(2));
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    const QImage before = window().overlay();
    // An empty time and lap 0 mean there is nothing to show, so not even an empty box may be
    // drawn.
    window().Overlay_Time({});
    window().Overlay_Lap(0);
    EXPECT_EQ(window().overlay(), before);

    const QSize size = window().overlay().size();
    // The position is given as fractions of the overlay's width and height, and the test computes
    // it with the function from overlay_text so both follow the overlay's size.
    const QPoint lapAt = overlay_text::boxPosition(size, 0.75, 0.92);
    window().Overlay_Lap(3);
    const QImage lap = window().overlay();
    const QRgb yellow = qRgb(255, 255, 192);
    // Green pixels are the lap's text and yellow ones its box; both must lie inside the expected
    // rectangle.
    EXPECT_GT(countPixels(lap, QRect(lapAt, overlay_text::boxSize()), qRgb(0, 255, 0)), 0);
    EXPECT_GT(countPixels(lap, QRect(lapAt, overlay_text::boxSize()), yellow), 0);
    // Left of the box and above it nothing changed.
    EXPECT_EQ(countPixels(lap, QRect(0, 0, lapAt.x(), size.height()), yellow), 0);
    EXPECT_EQ(countPixels(lap, QRect(0, 0, size.width(), lapAt.y()), yellow), 0);

    // Black time text leaves the overlay showing through.
    QLabel &elapsed = window().lbl_elapsed_time();
    // The time is drawn in the label's text colour, so changing the palette is what selects black.
    QPalette palette = elapsed.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    elapsed.setPalette(palette);
    window().Overlay_Time(QStringLiteral("0:12,34"));
    const QPoint timeAt = overlay_text::boxPosition(size, 0.3, 0.92);
    const QImage withTime = window().overlay();
    const QRect timeBox(timeAt, overlay_text::boxSize());
    EXPECT_GT(countPixels(withTime, timeBox, yellow), 0);
    // Pixels in the key colour inside the box, and no black ones, show that the black text was
    // turned into the colour that lets the picture through.
    EXPECT_GT(countPixels(withTime, timeBox.intersected(QRect(0, 0, size.width(), size.height())), Overlay_Key_Colour),
              0);
    EXPECT_EQ(countPixels(withTime, timeBox, qRgb(0, 0, 0)), 0);
    // The next redraw clears them.
    window().Draw_Graphics(true, true);
    EXPECT_EQ(countPixels(window().overlay(), QRect(QPoint(0, 0), size), yellow), 0);
}

TEST_F(ReplayWindowTest, FlagMessageIsWrittenOnThePicture)
{
    const QString path = record(QStringLiteral("Flag.kx3"), frames(2));
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // Held by reference, because the counts after Flag_Record must see what was drawn into this
    // same image.
    const QImage &picture = window().Picture_large().image();
    const QRgb magenta = qRgb(255, 0, 255);
    EXPECT_EQ(countPixels(picture, picture.rect(), magenta), 0);
    // Red and blue are both 255 in this number, so it means magenta whichever of the two comes
    // first.
    window().Flag_Record(QStringLiteral("FALSE START"), 0x00FF00FFu);
    EXPECT_GT(countPixels(picture, QRect(5, 20, picture.width(), 120), magenta), 0);
    // The top 20 rows stay free of the text.
    EXPECT_EQ(countPixels(picture, QRect(0, 0, picture.width(), 20), magenta), 0);
    // Going to another position draws the picture anew, and the message must not survive that.
    window().setSliderValue(2);
    EXPECT_EQ(countPixels(window().Picture_large().image(), picture.rect(), magenta), 0);
}

TEST(EnableFrame, NestedFramesFollowAndMenusStay)
{
    // The window is on the stack and owns the widgets below as their parent, so they are deleted
    // with it.
    QWidget window;
    auto *outer = new QGroupBox(&window);
    auto *inner = new QGroupBox(outer);
    auto *innerBox = new QCheckBox(inner);
    auto *outerButton = new QPushButton(outer);
    auto *beside = new QPushButton(&window);
    // EnableFrame is called without a window object, so plain widgets are enough to test it.
    Frm_kanot_2::EnableFrame(outer, false);
    EXPECT_FALSE(outer->isEnabled());
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_FALSE(innerBox->isEnabled());
    EXPECT_FALSE(outerButton->isEnabled());
    EXPECT_TRUE(beside->isEnabled());
    Frm_kanot_2::EnableFrame(outer, true);
    // A Qt widget that was disabled by itself stays disabled when its parent is enabled, so
    // enabling has to reach the nested frame and its contents too.
    EXPECT_TRUE(innerBox->isEnabled());
    EXPECT_TRUE(inner->isEnabled());
}

TEST_F(ReplayWindowTest, IntroZoomsUpAndEndsHidden)
{
    auto *intro = window().findChild<PictureBox *>(QStringLiteral("Picture_intro"));
    ASSERT_NE(intro, nullptr);
    int visibleSlices = 0;
    int largest = 0;
    // The intro runs to its end inside trigger() and is hidden afterwards, so the pauses between
    // its steps are where its visibility and size can be observed.
    time_text::setSleepSliceHook([&] {
        visibleSlices += intro->isVisible();
        largest = std::max(largest, intro->width());
    });
    action("item_run_intro")->trigger();
    // The hook refers to local variables and must be gone before they are.
    time_text::setSleepSliceHook({});
    EXPECT_GT(visibleSlices, 0);
    auto *full = window().findChild<PictureBox *>(QStringLiteral("Picture_intro_2"));
    // The largest step is 30/35 of the full picture's width with the fraction cut off; a full
    // width of 350 would give 300.
    EXPECT_EQ(largest, int(30 / 35.0 * full->width()));
    EXPECT_TRUE(intro->isHidden());
    // The name is written in blue on the full-size picture.
    EXPECT_GT(countPixels(full->image(), full->image().rect(), qRgb(0, 0, 255)), 0);
    // The whole name fits: nothing of it reaches the picture's right margin.
    const QImage &name = full->image();
    // The margin is a twentieth of the picture's width, and blue pixels inside it would mean that
    // the name was cut or ran too far.
    const int margin = name.width() / 20;
    EXPECT_EQ(countPixels(name, QRect(name.width() - margin, 0, margin, name.height()), qRgb(0, 0, 255)), 0);
}

TEST_F(ReplayWindowTest, DroppedFilesOpenTheFirstOnly)
{
    const QString first = record(QStringLiteral("Dropped 1.kx3"), frames(2));
    const QString second = record(QStringLiteral("Dropped 2.kx3"), frames(3));
    // Sends a drop to the window. QObject declares event() public, and since the call is virtual
    // the window's own version still runs.
    auto drop = [](QMimeData &data) {
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the window's own event handling: without a drag in progress the application
        // would not pass a drop on.
        static_cast<QObject &>(window()).event(&event);
    };
    QMimeData text;
    // The text is the path of a real recording, so only the lack of file URLs can be the reason
    // that nothing opens.
    text.setText(first);
    drop(text);
    EXPECT_FALSE(obj_KX3_Player().File_open());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    drop(files);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // The two recordings differ in name, so this tells which of the dropped files was taken.
    EXPECT_EQ(QFileInfo(obj_KX3_Player().File_name()).fileName(), QStringLiteral("Dropped 1.kx3"));
}

TEST_F(ReplayWindowTest, WheelStepsTheFocusedSliderOnly)
{
    const QString path = record(QStringLiteral("Wheel.kx3"), frames(3));
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    QSlider &slider = window().Slider_play();
    slider.setFocus();
    // focusWidget() names the window's focused child even while the window itself is not active,
    // so the check does not depend on the desktop.
    ASSERT_EQ(window().focusWidget(), static_cast<QWidget *>(&slider));
    window().setSliderValue(2);
    // 120 units are one notch. A negative turn goes forward, from 2 to 3, and a turn of 0 does
    // nothing.
    window().MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(slider.value(), 3);
    window().MouseWheel(0, 0, 0, 0);
    EXPECT_EQ(slider.value(), 3);
    window().setSliderValue(slider.maximum());
    // Three notches at the upper end must leave the slider at its maximum rather than run past it.
    window().MouseWheel(0, -360, 0, 0);
    EXPECT_EQ(slider.value(), slider.maximum());
    window().MouseWheel(0, 120, 0, 0);
    EXPECT_EQ(slider.value(), slider.maximum() - 1);

    auto *box = window().findChild<QCheckBox *>(QStringLiteral("Chk_Show_Goalline"));
    box->setFocus();
    ASSERT_EQ(window().focusWidget(), static_cast<QWidget *>(box));
    // With the focus on the check box the same turn must leave the slider alone.
    window().MouseWheel(0, 120, 0, 0);
    EXPECT_EQ(slider.value(), slider.maximum() - 1);

    // "WheelHook" hands real wheel turns to the handler; "WheelUnhook" takes them away again.
    slider.setFocus();
    action("item_wheelhook")->trigger();
    // The hooked window is asked for directly here; real wheel events follow in the next test.
    EXPECT_EQ(Hooked_Wheel_Window(), static_cast<QWidget *>(&window()));
    action("item_whellUnhook")->trigger();
    EXPECT_EQ(Hooked_Wheel_Window(), nullptr);
}

TEST_F(ReplayWindowTest, HookedWheelTurnOverTheSliderMovesItOnlyThroughTheHandler)
{
    // The recording is long enough for positions 240 and 241 to exist away from both ends, where a
    // step in either direction shows.
    const QString path = record(QStringLiteral("Wheel long.kx3"), frames(130));
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    QSlider &slider = window().Slider_play();
    ASSERT_GT(slider.maximum(), 241);
    // Builds a real wheel event over the slider's middle and sends it to the slider, not to the
    // handler. sendEvent passes through event filters, so a hook can take the event first.
    auto turnOverSlider = [&](int delta) {
        const QPointF at(slider.width() / 2.0, slider.height() / 2.0);
        QWheelEvent turn(at, slider.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(&slider, &turn);
    };
    action("item_wheelhook")->trigger();
    ASSERT_EQ(Hooked_Wheel_Window(), static_cast<QWidget *>(&window()));

    // The focus elsewhere: the handler leaves the slider, and nothing else turns it.
    window().setSliderValue(240);
    window().findChild<QCheckBox *>(QStringLiteral("Chk_Show_Goalline"))->setFocus();
    // A Qt slider turns with a wheel event even without the focus, so an unchanged 240 shows that
    // the event never reached its own handling.
    turnOverSlider(-120);
    EXPECT_EQ(slider.value(), 240);

    // The focus on the slider: one notch toward the user is one step on.
    slider.setFocus();
    turnOverSlider(-120);
    // Exactly one step: if the slider handled the event as well as the window, it would have moved
    // further.
    EXPECT_EQ(slider.value(), 241);
    turnOverSlider(120);
    EXPECT_EQ(slider.value(), 240);

    action("item_whellUnhook")->trigger();
    EXPECT_EQ(Hooked_Wheel_Window(), nullptr);
}

TEST_F(ReplayWindowTest, ProceduresWithoutAMenuEntry)
{
    Reports reports;
    const QString path = record(QStringLiteral("Procedures.kx3"), frames(3));
    window().Handle_Open_File(path);
    cls_VideoFile_handler &player = obj_KX3_Player();
    ASSERT_TRUE(player.File_open());

    // Lanes flipped changes the header in memory only; show goal line is written into the file.
    const QByteArray before = readAll(path);
    const bool flipped = player.Lanes_flipped();
    window().Toggle_Lanes_Flipped();
    EXPECT_EQ(player.Lanes_flipped(), !flipped);
    EXPECT_EQ(readAll(path), before);
    const bool goalShown = player.Show_goalline();
    window().Toggle_Show_Goalline();
    EXPECT_EQ(player.Show_goalline(), !goalShown);
    EXPECT_NE(readAll(path), before);
    window().Toggle_Rotated();

    // The goal-line reset is kept in memory; the settings file keeps its own line.
    const QByteArray settings = readAll(globals::g_INI_Path);
    window().item_reset_goalline_Click();
    EXPECT_EQ(laneModel().settingsGoalLine, (GoalLine{100, 100, 400, 400}));
    EXPECT_EQ(readAll(globals::g_INI_Path), settings);

    // The thumbnail click gives the slider the focus.
    auto *goalBox = window().findChild<QCheckBox *>(QStringLiteral("Chk_Show_Goalline"));
    // The focus is moved away first, otherwise the click could appear to work without doing
    // anything.
    goalBox->setFocus();
    window().Pict_thumbnail_Click(1);
    EXPECT_EQ(window().focusWidget(), static_cast<QWidget *>(&window().Slider_play()));

    // The file association goes through the hook the program fills.
    int registrations = 0;
    // The counter shows that the hook ran, and the hook's own result is what the window passes on.
    window().hooks().registerFileAssociation = [&] { return ++registrations > 0; };
    EXPECT_TRUE(window().Register_File_Association());
    EXPECT_EQ(registrations, 1);
    // With no hook filled in, the call must answer false and not try to call an empty function.
    window().hooks().registerFileAssociation = nullptr;
    EXPECT_FALSE(window().Register_File_Association());

    // The deliberate failure runs only while Ctrl is held; the stubs do nothing.
    window().Ctrl_Misbehave();
    window().item_test_box_Click();
    window().wait_timer_Timer();
    window().Picture_large_DragDrop();
    // Nothing since the start of the test has been reported, which also covers the calls whose
    // results are not checked, such as Toggle_Rotated.
    EXPECT_TRUE(reports.list.empty());
    platform::KeyState::instance().setKeyDown(Qt::Key_Control, true);
    window().Ctrl_Misbehave();
    // The key state is shared by the whole program, so Ctrl is released again at once.
    platform::KeyState::instance().setKeyDown(Qt::Key_Control, false);
    ASSERT_EQ(reports.list.size(), 1u);
    // The location is that of the menu command "item_misbehave", so both ways lead to the same
    // report.
    EXPECT_EQ(reports.list[0].location, QStringLiteral("item_misbehave_Click of Form frm_kanot_2"));
    EXPECT_EQ(reports.list[0].number, 11);

    window().Set_Camera_Counters_High();
    EXPECT_EQ(window().cameraCounters(), (std::array<int32_t, 2>{99, 99}));
}

TEST_F(ReplayWindowTest, DisplayXYShowsThePointerOverTheWindowInTheCaption)
{
    QWidget *central = window().centralWidget();
    // Sends a mouse move to the central widget, with the same point given in its own and in screen
    // coordinates.
    auto moveOver = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), central->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(central, &move);
    };
    // A known caption makes it visible whether the move changed it; with the entry off it must
    // not.
    window().setWindowTitle(QStringLiteral("before"));
    moveOver({12, 34});
    EXPECT_EQ(window().windowTitle(), QStringLiteral("before"));
    action("item_disp_xy")->trigger();
    ASSERT_TRUE(action("item_disp_xy")->isChecked());
    moveOver({12, 34});
    EXPECT_EQ(window().windowTitle(), QStringLiteral("X,Y = 12,34"));
    // The entry is switched off again and the normal caption restored, so the coordinates do not
    // stay in the title.
    action("item_disp_xy")->trigger();
    window().Update_Form_Caption();
}

TEST_F(ReplayWindowTest, HiddenHeatTimeAndControlBoxPictures)
{
    auto *heatTime = window().findChild<PictureBox *>(QStringLiteral("Pict_heat_time"));
    ASSERT_NE(heatTime, nullptr);
    const QFontMetrics metrics(heatTime->font());
    // The box is exactly as wide as this text in its own font, so the expected width follows
    // whatever font is installed.
    EXPECT_EQ(heatTime->width(), metrics.horizontalAdvance(QStringLiteral("-11.22.33")));
    // The height is less than a full text line but more than half of one, a range that holds for
    // different fonts.
    EXPECT_LT(heatTime->height(), metrics.height());
    EXPECT_GT(heatTime->height(), metrics.height() / 2);

    auto *box = window().findChild<PictureBox *>(QStringLiteral("Picture_Controlbox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(box->geometry(), twips::rect(2400, 2160, 2055, 1575));
    QStringList texts;
    // Labels without text are skipped. The rest are compared in the order findChildren returns
    // them, and the blanks inside the first text count.
    for (const QLabel *l : box->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            texts << l->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("start               first boat             last boat"),
                                  QStringLiteral("Video hold")}));
    EXPECT_EQ(box->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^Shape_controlbox_"))).size(), 3);
}

TEST_F(ReplayWindowTest, EntriesWhoseWorkIsDoneAboveTheWindowGoThroughItsHooks)
{
    ReplayHooks &hooks = window().hooks();
    // The hooks filled in below refer to the local list of calls, so the saved ones must be back
    // before this test ends.
    const ReplayHooks saved = hooks;
    QStringList calls;
    hooks.calibrateClock = [&] { calls << "calibrate"; };
    hooks.diskPerformance = [&] { calls << "disk"; };
    hooks.autoDetect.testAutoLanesCommand = [&] { calls << "test lanes"; };
    hooks.autoDetect.setupLanes = [&] { calls << "setup"; };
    hooks.autoDetect.testLine = [&] { calls << "test line"; };
    const struct {
        const char *item;
        QStringList calls;
    } cases[] = {
        {"item_calibrate", {"calibrate"}},
        {"item_disk_perf", {"disk"}},
        {"item_test_auto_lanes", {"test lanes"}},
        {"item_setup_auto", {"setup"}},
        {"item_Test_Line", {"test line"}},
        {"item_auto_for_frame", {"setup"}}, // checked by the click: the detection is set up
        {"item_auto_for_frame", {}},        // unchecked: nothing
    };
    // The entry is checkable and is clicked twice by the table: starting unchecked, the first
    // click sets it and calls the setup, and the second clears it and calls nothing. Those two
    // rows must keep their order.
    action("item_auto_for_frame")->setChecked(false);
    for (const auto &c : cases) {
        // Cleared before each click, so every row sees its own calls and an extra call fails the
        // comparison.
        calls.clear();
        QAction *a = action(c.item);
        ASSERT_NE(a, nullptr) << c.item;
        a->trigger();
        EXPECT_EQ(calls, c.calls) << c.item;
    }

    // The judging's entries go to the judging joined to the window, and to nothing without one.
    struct Judged : ReplayJudging {
        // Keeps the commands in the order they arrive, so the final comparison checks order as
        // well as content.
        std::vector<JudgingCommand> commands;
        void command(Frm_kanot_2 &, JudgingCommand c) override { commands.push_back(c); }
    } judged;
    ReplayJudging *joined = window().judging();
    // With no judging joined the first click must do nothing: four clicks follow, but three
    // commands are expected.
    window().setJudging(nullptr);
    action("item_set_disq")->trigger();
    window().setJudging(&judged);
    action("item_set_disq")->trigger();
    action("item_heat_start")->trigger();
    action("item_update_event")->trigger();
    // The recorder is a local object, so the window gets its earlier judging back before the
    // recorder is destroyed.
    window().setJudging(joined);
    hooks = saved;
    EXPECT_EQ(judged.commands, (std::vector<JudgingCommand>{JudgingCommand::Disqualified, JudgingCommand::HeatStart,
                                                            JudgingCommand::UpdateEvent}));
}
