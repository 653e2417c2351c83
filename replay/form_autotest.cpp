/*
 * Plays or checks the recordings of one folder in a row and logs the outcome in a text box. The
 * folder label and the option boxes are the input; Command_Play_all_Click lists the files and
 * hands autotest::run a set of hooks that play, check, wait, log and count through this window.
 * m_counts and m_lastRunEnd carry the state between runs, and m_abort is how the Abort button
 * reaches a run that is still going. A separate button walks the capture station through one
 * recording by way of the replay window's hooks.
 */
#include "replay/form_autotest.h"

#include "common/conversions.h"
#include "common/error_trap.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "platform/dialogs.h"
#include "replay/frm_export.h"
#include "replay/frm_kanot_2.h"
#include "videofile/program_video_file.h"
#include "videofile/cls_videofile_handler.h"

#include <QApplication>
#include <QTextCursor>
#include <algorithm>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Used for both reading and writing the folder, so the two must keep the same key.
const QString kFolderKey = QStringLiteral("autoplay_folder");

QFont boldFont(double points)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// Returns the widget with its own type, so that one expression can create it, set it up and assign
// it. The widget belongs to the parent given to its constructor.
template <class W> W *place(W *widget, const char *name, const QRect &where, double points)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(where);
    widget->setFont(boldFont(points));
    return widget;
}

// An empty std::function throws when called; here a hook that was not set is simply skipped.
void call(const std::function<void()> &f)
{
    if (f)
        f();
}
} // namespace

Form_Autotest::Form_Autotest() : QWidget(nullptr, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form_Autotest"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(twips::size(17556, 7560));

    m_Label_read_folder = place(new ClickLabel(this), "Label_read_folder", twips::rect(120, 360, 6252, 252), 9.6);
    m_Label_read_folder->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_Label_read_folder->clicked = [this] { Label_read_folder_Click(); };
    m_Command_Play_all = place(new QPushButton(QStringLiteral("Start playing"), this), "Command_Play_all",
                               twips::rect(240, 720, 1932, 612), 12);
    m_Command_abort = place(new QPushButton(QStringLiteral("Abort"), this), "Command_abort", twips::rect(2400, 720, 1092, 612), 12);
    m_Shape_circle_abort = place(new QLabel(this), "Shape_circle_abort", twips::rect(4080, 720, 492, 492), 9.6);
    // Has to follow the creation of the circle label, because setCircle reads its width.
    setCircle(QColor(0, 255, 0));
    auto *frameLoop = place(new QGroupBox(QStringLiteral("Loop"), this), "Frame_loop", twips::rect(5040, 720, 1812, 1332), 9.6);
    m_Option_loop[0] = place(new QRadioButton(QStringLiteral("Run once"), frameLoop), "Option_loop_0",
                             twips::rect(120, 240, 1560, 492), 9.6);
    m_Option_loop[1] = place(new QRadioButton(QStringLiteral("Loop"), frameLoop), "Option_loop_1",
                             twips::rect(120, 840, 852, 252), 9.6);
    // The two options exclude each other because they share the group box as parent, so checking
    // one is enough to set the pair.
    m_Option_loop[0]->setChecked(true);
    place(new QLabel(QStringLiteral("Played this loop        Played total      Skip"), this), "Label1",
          twips::rect(240, 1440, 4452, 252), 9.6);
    m_Label_Files_played = place(new QLabel(this), "Label_Files_played", twips::rect(360, 1800, 1332, 492), 12);
    m_Label_total_files_played = place(new QLabel(this), "Label_total_files_played", twips::rect(2040, 1800, 1332, 492), 12);
    for (QLabel *l : {m_Label_Files_played, m_Label_total_files_played}) {
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_Text_Skip_files = place(new QLineEdit(QStringLiteral("0"), this), "Text_Skip_files", twips::rect(3600, 1800, 612, 372), 9.6);
    m_Check_report = place(new QCheckBox(QStringLiteral("File report"), this), "Check_report", twips::rect(5040, 2160, 1692, 372), 9.6);
    m_Command_File_capture = place(new QPushButton(QStringLiteral("File Capture"), this), "Command_File_capture",
                                   twips::rect(240, 2640, 3132, 612), 9.6);
    m_Command_play_forever = place(new QPushButton(QStringLiteral("Play forever"), this), "Command_play_forever",
                                   twips::rect(4800, 2880, 1572, 492), 12);
    m_Text_result = place(new QPlainTextEdit(this), "Text_result", twips::rect(0, 3600, 17172, 3492), 7.8);
    m_Text_result->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Text_result->setContextMenuPolicy(Qt::NoContextMenu);
    // A text edit's mouse events go to its viewport, so a filter on the edit itself would miss
    // them. Together with the switched-off context menu, this leaves the right button free for
    // copying the log.
    m_Text_result->viewport()->installEventFilter(this);

    connect(m_Command_Play_all, &QPushButton::clicked, this, [this] { Command_Play_all_Click(); });
    connect(m_Command_play_forever, &QPushButton::clicked, this, [this] { Command_play_forever_Click(); });
    connect(m_Command_abort, &QPushButton::clicked, this, [this] { Command_abort_Click(); });
    connect(m_Command_File_capture, &QPushButton::clicked, this, [this] { Command_File_capture_Click(); });
}

QLabel &Form_Autotest::Label_read_folder() const { return *m_Label_read_folder; }

// The label holds the folder for the whole window: a run takes its path from this text. A missing
// entry is shown as "N/A".
void Form_Autotest::formLoad()
{
    m_Label_read_folder->setText(Read_INI(QStringLiteral("Canoe"), kFolderKey, globals::g_INI_Path, QStringLiteral("N/A")));
}

bool Form_Autotest::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_Text_result->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        Text_result_RightClick();
        // Returning true ends the handling of the press here, so the text edit does not see it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form_Autotest::setCircle(const QColor &colour)
{
    m_circleColour = colour;
    // A corner radius of half the width makes the square label look round: 32 pixels wide gives a
    // radius of 16.
    m_Shape_circle_abort->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                                            .arg(colour.name())
                                            .arg(m_Shape_circle_abort->width() / 2));
}

void Form_Autotest::Label_read_folder_Click()
{
    const QString start = ParsePath(m_Label_read_folder->text(), 16);
    const QString answer = platform::dialogs().chooseFolder(QStringLiteral("Test folder"), start);
    // A chosen folder is stored at once. An empty answer is not written, so the stored folder
    // stays as it was.
    if (!answer.isEmpty())
        Write_INI(QStringLiteral("Canoe"), kFolderKey, answer, globals::g_INI_Path);
    m_Label_read_folder->setText(answer);
}

void Form_Autotest::Update_Files_played()
{
    m_Label_Files_played->setText(QString::number(m_counts.playedThisRun) + QLatin1Char('/') +
                                  QString::number(m_counts.folderCount));
    m_Label_total_files_played->setText(QString::number(m_counts.playedTotal));
    // A run keeps the main thread busy, so events are handled here to repaint the counters and let
    // a click on Abort come through.
    QCoreApplication::processEvents();
}

// Opening gives no result here, so success is read from the player: it must have a file open, and
// under exactly this path. The name test catches the case where another recording is still open.
bool Form_Autotest::playFile(const QString &path)
{
    Frm_kanot_2 &replay = form<Frm_kanot_2>();
    replay.Handle_Open_File(path);
    cls_VideoFile_handler &player = obj_KX3_Player();
    if (!player.File_open() || player.File_name() != path)
        return false;
    replay.Play_File();
    return true;
}

std::optional<autotest::FileChecks> Form_Autotest::checkFile(const QString &path)
{
    // The replay window lets go of its recording first, so it never shows one that is closed under it.
    if (Frm_kanot_2 *replay = WindowRegistry::instance().ifLoaded<Frm_kanot_2>())
        replay->Close_File();
    cls_VideoFile_handler &player = obj_KX3_Player();
    // No value tells the run that the file could not be opened, as opposed to one that opened with
    // errors.
    if (!player.Open_File(path) || !player.File_open())
        return std::nullopt;
    autotest::FileChecks c;
    c.sampleSizeError = player.RGB_samplesize_error();
    c.sampleCountError = player.RGB_Numsamples_error();
    c.headerSampleSize = player.Header_RGB_Sample_size();
    c.measuredSampleSize = player.Actual_RGB_Sample_size();
    c.headerFrames = player.Num_Header_RGB_frames();
    c.calculatedFrames = player.Num_Calculated_RGB_frames();
    // The figures are copied out while the file is open; it is closed before they are handed back,
    // so the next file starts with a free player.
    player.Close_File();
    return c;
}

// Runs through the folder once or in a loop and returns when autotest::run does. The abort flag is
// cleared first, or an earlier abort would end the new run at once. The played total is not reset
// here, unlike the count of this run.
void Form_Autotest::Command_Play_all_Click()
{
    m_abort = false;
    const QString folder = m_Label_read_folder->text();
    const QStringList files = autotest::folderFiles(folder);
    m_counts.playedThisRun = 0;
    m_counts.folderCount = 0;
    setCircle(QColor(0, 255, 0));
    m_counts.folderCount = autotest::countKx3(files);
    Update_Files_played();
    m_Text_result->clear();
    // Clamped before the cast, since a double outside the range of int32_t has no defined
    // conversion: "-5" becomes 0 and "3000000000" becomes 2147483647.
    const int32_t skip = int32_t(std::clamp(valPrefix(m_Text_Skip_files->text()), 0.0, 2147483647.0));

    autotest::RunHooks h;
    // This hook and the next two read the window each time they are called, so Abort, the loop
    // option and the report box still count while the run is under way.
    h.aborted = [this] { return m_abort; };
    h.loop = [this] { return m_Option_loop[1]->isChecked(); };
    h.fileReport = [this] { return m_Check_report->isChecked(); };
    h.play = [this](const QString &path) { return playFile(path); };
    h.checkFile = [this](const QString &path) { return checkFile(path); };
    h.append = [this](const QString &line) {
        // Text is inserted at the cursor, which a click in the log may have moved, so it is first
        // put back at the end.
        m_Text_result->moveCursor(QTextCursor::End);
        m_Text_result->insertPlainText(line + QStringLiteral("\r\n"));
    };
    h.countsChanged = [this] { Update_Files_played(); };
    h.wait = [](int32_t ms) { Do_Sleep(ms, true); };
    h.timeText = [] { return Time_Text(); };
    h.message = [](const QString &text) { platform::dialogs().messageBox(text, platform::vbOKOnly); };
    m_lastRunEnd = autotest::run(files, skip, m_counts, h);
    if (m_lastRunEnd == autotest::RunEnd::NothingToPlay)
        h.append(QStringLiteral("No recordings to play in ") + folder);
}

// Runs at least once and repeats as long as a run ends as Finished. Any other end, such as
// NothingToPlay, stops it, which keeps an empty folder from looping for good.
void Form_Autotest::Command_play_forever_Click()
{
    do {
        Command_Play_all_Click();
    } while (m_lastRunEnd == autotest::RunEnd::Finished);
}

void Form_Autotest::Command_abort_Click()
{
    m_abort = true;
    QCoreApplication::processEvents();
    // The events handled just before may include a new start, which clears the flag and paints the
    // circle green. It turns red only if the abort still stands.
    if (m_abort)
        setCircle(QColor(255, 0, 0));
    QCoreApplication::processEvents();
}

// Takes the station through one heat in fixed order: id, new, start, capture on, capture off,
// finish. The pauses give each step time before the next, 6 seconds in all, with capture on for
// about 2 of them. The reference points into the replay window's hooks, so that window must stay
// loaded throughout.
void Form_Autotest::Command_File_capture_Click()
{
    // The capture station's part goes through the replay window's hooks.
    const ReplayHooks::AutotestStation &s = form<Frm_kanot_2>().hooks().autotestStation;
    if (s.setHeatId)
        s.setHeatId(QStringLiteral("atest"));
    Do_Sleep(1000, true);
    call(s.autoNew);
    Do_Sleep(1000, true);
    call(s.autoStart);
    Do_Sleep(1000, true);
    call(s.autoCaptureStart);
    Do_Sleep(2000, true);
    call(s.autoCaptureEnd);
    Do_Sleep(1000, true);
    call(s.autoFinish);
}

// Copies the whole log as plain text, whatever part is selected, and confirms it with a message.
void Form_Autotest::Text_result_RightClick()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_Text_result->toPlainText());
    platform::dialogs().messageBox(QStringLiteral("Text copied to Clipboard!"));
}
