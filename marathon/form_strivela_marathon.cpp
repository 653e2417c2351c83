/*
 * Lets the operator edit the heats of a marathon file, one page of rows at a time, and gives heats
 * their start times. Load_Form_Data copies heats from m_file into the boxes; change and lost-focus
 * handlers carry edits back, and Save_Marathon_File writes them out. Rows are only a view:
 * m_rowOffset decides which heat a row shows, while the highlights and last_Selected_Heat are kept
 * by heat number. An edit must therefore be finished before m_rowOffset changes, or it would go to
 * another heat. m_loading tells the row handlers that the program, not the operator, is filling
 * the boxes. formLoad sets the file's path and reads it; the constructor builds only the controls.
 */
#include "marathon/form_strivela_marathon.h"

#include "common/error_trap.h"

#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/key_helpers.h"
#include "common/kxv_error.h"
#include "common/sound_helpers.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "marathon/heat_list_updown.h"
#include "marathon/marathon_links.h"
#include "marathon/older_result_files.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

using marathon::HeatField;

namespace {
const QString kFormName = QStringLiteral("Form_Strivela_marathon");
const QColor kSelected(128, 255, 128);

void message(const QString &text) { platform::dialogs().messageBox(text, platform::vbOKOnly); }

// Colours of a box that takes input; a disabled box keeps the style's greyed look.
void setBackground(QLineEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Active, QPalette::Base, colour);
    p.setColor(QPalette::Inactive, QPalette::Base, colour);
    box->setPalette(p);
}

void setTextColour(QLineEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Active, QPalette::Text, colour);
    p.setColor(QPalette::Inactive, QPalette::Text, colour);
    box->setPalette(p);
}

// Removable, Local, the share of a network drive, or "Not ready!".
QString folderStatus(const QString &folder)
{
    const QStorageInfo storage(folder);
    // Copy_XML_file looks for "Not ready" in this text, so the wording also serves as a flag and
    // cannot be changed here alone.
    if (!QFileInfo(folder).isDir() || !storage.isValid() || !storage.isReady())
        return QStringLiteral("Not ready!");
    const QByteArray type = storage.fileSystemType();
    if (type.startsWith("nfs") || type == "cifs" || type == "smb3" || type.startsWith("fuse.sshfs"))
        return QString::fromLocal8Bit(storage.device());
    // The kernel lists whole disks, not partitions, so /dev/sdb1 becomes sdb1 and then sdb, and
    // /sys/block/sdb/removable is read. A device for which no such file can be opened counts as
    // Local.
    QString device = QString::fromLocal8Bit(storage.device()).section(QLatin1Char('/'), -1);
    while (!device.isEmpty() && device.back().isDigit())
        device.chop(1);
    QFile removable(QStringLiteral("/sys/block/%1/removable").arg(device));
    if (!device.isEmpty() && removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1")
        return QStringLiteral("Removable");
    return QStringLiteral("Local");
}
} // namespace

Form_Strivela_marathon::Form_Strivela_marathon()
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Strivela Marathon Heat Registration"));
    // With CustomizeWindowHint the window gets only the decorations named here: a title bar
    // without the usual buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 9, QFont::Bold));
    buildControls();
    buildMenus();
}

void Form_Strivela_marathon::buildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *heading = new QLabel(QStringLiteral("Event name                                         PC time"), central);
    heading->setGeometry(twips::rect(120, 0, 4800, 240));
    // The text is given before textChanged is connected, so this placeholder never reaches
    // raceNameChanged.
    m_racename = new QLineEdit(QStringLiteral("Name of race"), central);
    m_racename->setObjectName(QStringLiteral("Text_racename"));
    m_racename->setGeometry(twips::rect(120, 240, 3375, 375));
    connect(m_racename, &QLineEdit::textChanged, this, [this] { raceNameChanged(); });

    m_pcTime = new QLabel(QStringLiteral("00:00"), central);
    m_pcTime->setObjectName(QStringLiteral("Label_PC_time"));
    m_pcTime->setGeometry(twips::rect(3600, 240, 972, 372));
    m_pcTime->setAlignment(Qt::AlignCenter);
    m_pcTime->setFrameShape(QFrame::Box);
    m_pcTime->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
    m_pcTime->setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 13, QFont::Bold));

    // A red filled circle, shown in a development run only.
    m_Shape_circle = new QLabel(central);
    m_Shape_circle->setObjectName(QStringLiteral("Shape_circle"));
    m_Shape_circle->setGeometry(twips::rect(4920, 240, 375, 255));
    m_Shape_circle->setStyleSheet(QStringLiteral("background-color: red; border-radius: 8px;"));
    m_Shape_circle->hide();
    // Start and Stop buttons that nothing shows.
    m_Cmd_start = new QPushButton(QStringLiteral("Start"), central);
    m_Cmd_start->setObjectName(QStringLiteral("Cmd_start"));
    m_Cmd_start->setGeometry(twips::rect(5040, 120, 855, 375));
    m_Cmd_start->hide();
    connect(m_Cmd_start, &QPushButton::clicked, this, [this] { Cmd_start_Click(); });
    m_Cmd_stop = new QPushButton(QStringLiteral("Stop"), central);
    m_Cmd_stop->setObjectName(QStringLiteral("Cmd_stop"));
    m_Cmd_stop->setGeometry(twips::rect(5160, 0, 855, 375));
    m_Cmd_stop->hide();
    connect(m_Cmd_stop, &QPushButton::clicked, this, [this] { Cmd_stop_Click(); });

    auto *fo = new QGroupBox(QStringLiteral("Front office data folder"), central);
    fo->setObjectName(QStringLiteral("Frame_Strivela_data"));
    fo->setGeometry(twips::rect(120, 720, 6375, 615));
    auto label = [fo](const char *name, QRect where, const char *tip) {
        auto *l = new QLabel(fo);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(where);
        l->setFrameShape(QFrame::Box);
        l->setToolTip(QString::fromLatin1(tip));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    m_fodf = label("Label_fodf", twips::rect(120, 240, 615, 300), "Name of folder");
    m_fodfStatus = label("Label_fodf_status", twips::rect(840, 240, 3375, 300), "Location of folder");
    m_lastModified = label("Label_lastmodified", twips::rect(4320, 240, 1815, 300), "File last modified");
    // Labels have no clicked signal; eventFilter picks up the mouse presses on these two.
    m_fodf->installEventFilter(this);
    m_fodfStatus->installEventFilter(this);

    auto *classes = new QGroupBox(QStringLiteral("Classes"), central);
    // eventFilter recognises this frame and the heading label below by their object names, so a
    // renamed one would no longer clear the selection or take the wheel.
    classes->setObjectName(QStringLiteral("Frame_classes"));
    classes->installEventFilter(this);
    auto *heats = new QLabel(QStringLiteral("Heat ID   Heat Name                           Start at     "), classes);
    heats->setObjectName(QStringLiteral("Label_heats"));
    // Below the frame's own caption, above the rows.
    heats->move(twips::toPixels(120), twips::toPixels(240));
    heats->installEventFilter(this);
    // Each column heading wraps inside its own column, above the boxes of the rows.
    for (const auto &[text, left] : {std::pair{"High comp", 5040}, std::pair{"Heat      #", 5640}}) {
        auto *heading = new QLabel(QString::fromLatin1(text), classes);
        heading->setGeometry(twips::toPixels(left), 2, twips::toPixels(600) - 2, twips::toPixels(600) - 4);
        heading->setWordWrap(true);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    Create_Heat_Rows(classes);
    // The rows have to exist by now: the height of the frame, and through it that of the window,
    // follows from the bottom of the last row.
    const int top = m_rows.back().item->geometry().bottom() + 2;
    classes->setGeometry(twips::toPixels(120), twips::toPixels(1320), twips::toPixels(6252), top + 4);

    // A negative step moves towards the first heats, any other step towards the last.
    m_upDown = new HeatListUpDown([this](int step) { step < 0 ? scrollUp() : scrollDown(); }, central);
    m_upDown->setObjectName(QStringLiteral("UpDown1"));
    m_upDown->setToolTip(QStringLiteral("Scroll up/down through heats"));
    m_upDown->setGeometry(twips::rect(6480, 4680, 252, 852));
    m_up = m_upDown->upArrow();
    m_up->setObjectName(QStringLiteral("UpDown1_up"));
    m_down = m_upDown->downArrow();
    m_down->setObjectName(QStringLiteral("UpDown1_down"));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // The clock shows hours and minutes only, so four updates a minute keep it at most about 15
    // seconds behind.
    m_timer->setInterval(15000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // A hidden or minimised window skips the update; showEvent sets the clock at once when the
        // window appears.
        if (isVisible() && !isMinimized())
            updateClock();
    });
    m_timer->start();
    resize(twips::toPixels(6996), classes->geometry().bottom() + 30);
}

// Builds the rows from top to bottom inside the given frame. Row numbers run from 1 in object
// names and handlers, while m_rows counts from 0, hence the r - 1. The frame's height is set by
// the caller afterwards.
void Form_Strivela_marathon::Create_Heat_Rows(QWidget *classes)
{
    const QFont rowFont(QStringLiteral("MS Sans Serif"), 7, QFont::Bold);
    int top = twips::toPixels(600);
    for (int r = 1; r <= kRows; ++r) {
        Row &row = m_rows.at(size_t(r - 1));
        auto box = [&](const char *name, int left, int width, const QString &text) {
            auto *b = new QLineEdit(text, classes);
            b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(r));
            b->setGeometry(twips::toPixels(left), top, twips::toPixels(width), twips::toPixels(276));
            b->setFont(rowFont);
            // Focus changes, paging keys, the wheel and clicks of a row are all handled in
            // eventFilter, so a box without this filter would never store its edits on leaving.
            b->installEventFilter(this);
            return b;
        };
        row.heat = box("Text_heat", 120, 615, QString());
        row.name = box("Text_heat_name", 840, 2800, QString());
        row.start = box("Text_start", 3720, 1095, QStringLiteral("00:00:00"));
        row.competitor = box("Text_competitor", 5040, 500, QString());
        row.competitor->setAlignment(Qt::AlignRight);
        row.item = new QLabel(QStringLiteral("00"), classes);
        row.item->setObjectName(QStringLiteral("Label_marathon_item_%1").arg(r));
        row.item->setGeometry(twips::toPixels(5760), top, twips::toPixels(372), twips::toPixels(276));
        row.item->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.item->setFrameShape(QFrame::Box);
        row.item->setFont(rowFont);
        // Connected after the boxes got their first texts, so building the rows triggers no
        // handler. The competitor box has no change handler: its value is taken over when it loses
        // the focus.
        connect(row.heat, &QLineEdit::textChanged, this, [this, r] { heatIdChanged(r); });
        connect(row.name, &QLineEdit::textChanged, this, [this, r] { heatNameChanged(r); });
        connect(row.start, &QLineEdit::textChanged, this, [this, r] { startChanged(r); });
        top += twips::toPixels(276) + 1;
    }
}

void Form_Strivela_marathon::buildMenus()
{
    QMenu *form = menuBar()->addMenu(QStringLiteral("Form"));
    connect(form->addAction(QStringLiteral("Create marathon file")), &QAction::triggered, this,
            [this] { Create_Marathon_File(); });
    QAction *rename = form->addAction(QStringLiteral("Rename marathon result file"));
    rename->setObjectName(QStringLiteral("item_rename_result_file"));
    rename->setVisible(false);
    connect(rename, &QAction::triggered, this, [] {
        message(marathon::renameCsvResultFile(globals::g_Data_Folder, time_text::now().date()).message);
    });
    connect(form->addAction(QStringLiteral("Copy recent xml file from front office")), &QAction::triggered, this,
            [this] { Copy_XML_file(); });

    m_menuDebug = menuBar()->addMenu(QStringLiteral("Debug"));
    // Setting the texts runs the change handlers as typing would, but no focus moves, so the
    // competitor's lost-focus step is called by hand. The name has to be filled first, because
    // competitorLostFocus ignores a row without a name.
    connect(m_menuDebug->addAction(QStringLiteral("Fill testdata")), &QAction::triggered, this, [this] {
        for (int r = 1; r <= kRows; ++r) {
            m_rows[size_t(r - 1)].heat->setText(QStringLiteral("H") + QString::number(r));
            m_rows[size_t(r - 1)].name->setText(QStringLiteral("Testheat ") + QString::number(r));
            m_rows[size_t(r - 1)].competitor->setText(QString::number(10 * r));
            competitorLostFocus(r);
        }
    });
    connect(m_menuDebug->addAction(QStringLiteral("Fill testtimes")), &QAction::triggered, this, [this] {
        const QTime now = time_text::now().time();
        for (int r = 1; r <= kRows; ++r) {
            // Each row starts one second after the one above: at 10:00:00, row 1 gets 10:00:01 and
            // row 2 gets 10:00:02. The lost-focus step then stores the time, in marathon mode
            // only.
            m_rows[size_t(r - 1)].start->setText(now.addSecs(r).toString(QStringLiteral("HH:mm:ss")));
            startLostFocus(r);
        }
    });
    connect(m_menuDebug->addAction(QStringLiteral("Load data")), &QAction::triggered, this, [this] { Load_Form_Data(); });
    connect(m_menuDebug->addAction(QStringLiteral("Dump XML")), &QAction::triggered, this, [this] {
        QString why;
        // The heat file's bytes are parsed into a separate document and that one is saved, so
        // m_file itself is not touched.
        if (platform::xml::Document copy; copy.loadBytes(m_file.bytes()) && copy.save(m_file.path(), &why))
            message(QStringLiteral("Marathon XML file saved as: ") + m_file.path());
        else
            message(why);
    });
    connect(m_menuDebug->addAction(QStringLiteral("End")), &QAction::triggered, this, [this] { item_end_Click(); });
    m_menuDebug->addAction(QStringLiteral("add elements"));
    connect(m_menuDebug->addAction(QStringLiteral("Exit")), &QAction::triggered, this, [] {
        if (const auto &exitProgram = marathon::links().exitProgram)
            exitProgram();
    });
    m_menuDebug->menuAction()->setVisible(!globals::g_Compiled);

    QMenu *heat = menuBar()->addMenu(QStringLiteral("Heat"));
    heat->addAction(QStringLiteral("Start"));
    heat->addAction(QStringLiteral("Stop"));
    heat->menuAction()->setVisible(false);
}

void Form_Strivela_marathon::formLoad()
{
    Trace_Line(QStringLiteral("Form_Strivela_marathon Load_Form"));
    // The window can be the first one touched (debug item), before the start-up has run.
    if (!globals::g_Initialised)
        ini_access::runInitialisation();
    // The link is a callback that may not be set; an unset one counts as not recording.
    const bool marathonRecording = marathon::links().marathonRecording && marathon::links().marathonRecording();
    // Outside marathon mode and marathon recording, a compiled program stops here: no folder is
    // created, no file is read and no message about a missing file appears.
    if (!globals::g_Marathon_Mode && !marathonRecording && globals::g_Compiled) {
        Remove_Close_Menu(this);
        return;
    }
    // Positions are stored in twips. The current position goes in as the starting value, and the
    // window is moved only when Get_Form_Pos reports success. Width and height are not used.
    int32_t left = x() * twips::PerPixel, top = y() * twips::PerPixel, w = 0, h = 0;
    if (Get_Form_Pos(kFormName, left, top, w, h, false))
        window_positions::placeWindow(*this, {twips::toPixels(left), twips::toPixels(top)});
    m_Shape_circle->setVisible(!globals::g_Compiled);
    // The path comes first because Check_Marathon tests for a file at exactly this path, and its
    // result decides whether anything is loaded below.
    m_file.setPath(globals::g_Marathon_Paths.heatFile);
    Check_Marathon_Folder();
    Check_Marathon();
    // Set before loading, since Load_Form_Data derives each row's heat from it; a reopened window
    // thus starts at heat 1 again.
    m_rowOffset = 1;
    if (m_file.present()) {
        Load_Marathon_file();
        Load_Form_Data();
    }
    // Highlights heat 1 even when no file was found. The click at the end of this method goes
    // through the whole selection, including the linked windows, but does nothing without a file.
    Select_Heat(1, true);
    m_menuDebug->menuAction()->setVisible(!globals::g_Compiled);
    Remove_Close_Menu(this);
    load_FO_data_folder();
    Text_heat_Click(1);
    Trace_Line(QStringLiteral("Form_Strivela_marathon Load_Form, end"));
}

// Stores the position and saves the heats under the same mode condition as formLoad, except that a
// development run gets no exemption here: without marathon mode or marathon recording, nothing is
// stored.
void Form_Strivela_marathon::formUnload()
{
    const bool marathonRecording = marathon::links().marathonRecording && marathon::links().marathonRecording();
    if (!globals::g_Marathon_Mode && !marathonRecording)
        return;
    // The registry has hidden it already: what counts is whether it was on screen.
    if (WindowRegistry::instance().shownWhenUnloadBegan(this))
        Store_Form_Pos(kFormName, x() * twips::PerPixel, y() * twips::PerPixel, 0, 0);
    Save_Marathon_File();
}

void Form_Strivela_marathon::item_end_Click()
{
    // Unloads this window (its position and the heat file are stored), then the program ends
    // without its shutdown routine.
    WindowRegistry::instance().unload(this);
    if (const auto &endProgram = marathon::links().endProgram)
        endProgram();
}

void Form_Strivela_marathon::Set_Visible(bool visible)
{
    if (visible)
        Show();
    else
        hide();
}

void Form_Strivela_marathon::Show()
{
    // For a window already on screen show() changes nothing; raising and activating it brings it
    // to the front and gives it the keyboard.
    show();
    raise();
    activateWindow();
}

void Form_Strivela_marathon::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The timer passes over a hidden window, so the label may hold an old time by now.
    updateClock();
    Trace_Line(QStringLiteral("Form_Strivela_marathon Form_Activate"));
    Validate_Start_Times();
}

void Form_Strivela_marathon::updateClock()
{
    // Keeps the first five characters: 14:05:09 is shown as 14:05.
    Run_Trapped(QStringLiteral("Timer1_Timer of Form Form_Strivela_marathon"),
                [&] { m_pcTime->setText(Time_Text().left(5)); });
}

// ---- the heat file ------------------------------------------------------------------------

void Form_Strivela_marathon::Check_Marathon_Folder()
{
    Run_Trapped(QStringLiteral("Check_Marathon_Folder of Form Form_Strivela_marathon"), [] {
        const QString folder = globals::g_Data_Folder;
        // With no folder configured there is nothing to create, and an existing one needs no
        // message.
        if (folder.isEmpty() || QFileInfo(folder).isDir())
            return;
        // mkpath also creates missing parent folders. The operator hears of the new folder only
        // after it really exists; a failure leaves by the exception instead.
        if (!QDir().mkpath(folder))
            throw KxvError(76, QStringLiteral("Path not found: the folder ") + folder + QStringLiteral(" could not be created"));
        message(QStringLiteral("Folder ") + folder + QStringLiteral(" Not found, folder was created"));
    });
}

void Form_Strivela_marathon::Check_Marathon()
{
    Run_Trapped(QStringLiteral("Check_Marathon of Form Form_Strivela_marathon"), [this] {
        // Only the existence of the file is tested here. Whether it can be read turns out in
        // loadHeatFile, which may take the flag back.
        m_file.setPresent(QFileInfo::exists(m_file.path()));
        if (!m_file.present())
            message(QStringLiteral("No Marathon XML file found!"));
    });
}

void Form_Strivela_marathon::Load_Marathon_file()
{
    Run_Trapped(QStringLiteral("Load_Marathon_file of Form Form_Strivela_marathon"), [this] { loadHeatFile(); });
}

// Reads the heat file and deals with one that is damaged. There are three ways out: the file is
// read or simply does not exist; it is damaged and stays in place, and editing is switched off; or
// it is damaged and set aside, and a new file takes its place.
void Form_Strivela_marathon::loadHeatFile()
{
    const marathon::HeatFileLoad load = m_file.Load_Marathon_file();
    // Nothing set aside and no file on disk means there was nothing to read, which is no damage.
    if (load.ok || (load.keptAs.isEmpty() && !QFileInfo::exists(m_file.path())))
        return;
    if (load.keptAs.isEmpty()) {
        // It could not be set aside either: leave it alone and take no edits.
        m_file.setPresent(false);
        message(QStringLiteral("The marathon file %1 could not be read (%2) and is left as it is.").arg(m_file.path(), load.error));
        return;
    }
    // Never go on with an empty start list in place of a damaged one: keep it aside, start anew.
    message(QStringLiteral("The marathon file %1 could not be read (%2).\r\nIt was kept as %3; a new marathon file was created.")
                .arg(m_file.path(), load.error, load.keptAs));
    Write_Event_Log(QStringLiteral("Damaged marathon file kept as ") + load.keptAs + QStringLiteral(": ") + load.error);
    // The new file takes its event name from the box, as the name in the damaged one could not be
    // read. It is saved at once, so that a readable file stands at the path again.
    Create_Strivela_Marathon_File();
    m_file.setPresent(true);
    m_file.setEventName(m_racename->text());
    Save_Marathon_File();
}

void Form_Strivela_marathon::Create_Strivela_Marathon_File()
{
    Run_Trapped(QStringLiteral("Create_Strivela_Marathon_File of Form Form_Strivela_marathon"),
                [this] { m_file.Create_Strivela_Marathon_File(time_text::now()); });
}

void Form_Strivela_marathon::Create_Marathon_File()
{
    // A start list that holds heats is replaced only when the operator says so.
    if (m_file.present() && m_file.holdsHeats()
        && platform::dialogs().messageBox(QStringLiteral("The marathon file holds heats.\r\nReplace it with a new, empty marathon file?"),
                                          platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2)
               != platform::vbYes)
        return;
    Run_Trapped(QStringLiteral("Create_Marathon_file of Form Form_Strivela_marathon"), [this] {
        Create_Strivela_Marathon_File();
        m_file.setPresent(true);
        m_file.setEventName(m_racename->text());
        Save_Marathon_File();
        // Reads the file just saved back in before filling the boxes, so they show what is really
        // on disk. The old highlights are dropped because they belonged to the replaced heats.
        Load_Marathon_file();
        Load_Form_Data();
        Deselect_all_Heats();
    });
}

// Tells the operator about a missing file or a failed write; any other outcome stays silent, since
// this runs after nearly every edit.
void Form_Strivela_marathon::Save_Marathon_File()
{
    QString why;
    switch (m_file.Save_Marathon_File(&why)) {
    case marathon::MarathonHeatFile::SaveOutcome::NoFile:
        message(QStringLiteral("No Marathon file! (smf)"));
        break;
    case marathon::MarathonHeatFile::SaveOutcome::Failed:
        KXV_Error_Handler(why, 75, 4, QStringLiteral("Save_Marathon_File of Form Form_Strivela_marathon"));
        break;
    default:
        break;
    }
}

void Form_Strivela_marathon::Copy_XML_file()
{
    // This is the status found by the last Update_FOD_folder_Remote, not a fresh look at the
    // folder; a click on the status label renews it.
    const QString status = m_foFolderStatus;
    if (status.isEmpty() || status.contains(QStringLiteral("Not ready"))) {
        message(QStringLiteral("Folder not ready"));
        return;
    }
    const QString source = QDir(m_foFolder).filePath(QStringLiteral("marathon.xml"));
    const QFileInfo info(source);
    if (info.exists())
        m_lastModified->setText(General_Date_Time(info.lastModified()));
    // Called even when the source does not exist: the text for that case comes from the copy's own
    // message, completed below with the folder's status.
    const marathon::HeatFileCopy copy = m_file.Copy_XML_file(source);
    if (!info.exists()) {
        message(copy.message + status);
        return;
    }
    // The boxes are filled again only after a successful copy; after a failed one they go on
    // showing the heats as they were.
    if (copy.ok) {
        Load_Form_Data();
        Write_Event_Log(QStringLiteral("Marathon file copied from ") + source);
    }
    message(copy.message);
}

// Fills the rows with the heats that m_rowOffset selects, then the event name and the highlights.
// It has to run after each change of m_rowOffset or of the file's contents, because the boxes do
// not follow by themselves.
void Form_Strivela_marathon::Load_Form_Data()
{
    if (!m_file.present())
        return;
    // While this is set, the change handlers of ID, name and start return at once. Otherwise
    // filling the boxes would count as editing, and each start time would land on the clipboard.
    m_loading = true;
    // The boxes now show what the file holds: an edit in progress ends here.
    m_idsBeforeEdit.clear();
    for (int r = 1; r <= kRows; ++r) {
        const int heat = heatOfRow(r);
        Row &row = m_rows[size_t(r - 1)];
        const bool exists = rowHasHeat(r);
        for (QLineEdit *box : {row.heat, row.name, row.start, row.competitor})
            box->setEnabled(exists);
        if (!exists) {
            // Rows without a heat of the file show nothing and take no edits.
            for (QLineEdit *box : {row.heat, row.name, row.start, row.competitor})
                box->clear();
            row.item->clear();
            continue;
        }
        // The catch covers one row, so an unreadable value does not stop the other rows. The boxes
        // of the same row that come after that value keep their texts too.
        try {
            row.heat->setText(m_file.value(heat, HeatField::Num));
            row.name->setText(m_file.value(heat, HeatField::Name));
            row.start->setText(m_file.value(heat, HeatField::Start));
            // startChanged would normally colour the box, but it is switched off during loading.
            if (!row.start->text().isEmpty())
                colourStart(r);
            row.competitor->setText(m_file.value(heat, HeatField::HighCompetitor));
        } catch (const KxvError &e) {
            Drop_Error(e, "a value that cannot be read leaves its box as it was");
        }
        row.item->setText(QString::number(heat));
    }
    try {
        // raceNameChanged does not look at m_loading; it returns because the box now equals the
        // name in the file, so no save follows.
        m_racename->setText(m_file.eventName());
    } catch (const KxvError &e) {
        Drop_Error(e, "an event name that cannot be read leaves the box as it was");
    }
    m_loading = false;
    // A row may show another heat now, so the highlights are painted anew from the heat numbers.
    paintSelection();
}

// ---- row edits -----------------------------------------------------------------------------

void Form_Strivela_marathon::heatIdChanged(int r)
{
    if (m_loading)
        return;
    if (!m_file.present()) {
        message(QStringLiteral("No Marathon file! (thc)"));
        return;
    }
    Run_Trapped(QStringLiteral("Text_heat_Change of Form Form_Strivela_marathon"), [&] {
        const int heat = heatOfRow(r);
        // Only the first keystroke of an edit records the ID. When H1 is changed to H12 and then
        // to H2, H1 stays recorded, and heatIdLostFocus can go back to it.
        if (!m_idsBeforeEdit.count(heat))
            m_idsBeforeEdit[heat] = m_file.value(heat, HeatField::Num);
        // Every keystroke goes into m_file, but the check for duplicates and the save wait until
        // the box is left, as a half-typed ID may equal another one for a moment.
        m_file.setValue(heat, HeatField::Num, row(r).heat->text());
    });
}

// Ends an edit of a heat ID: a duplicate is put back to the former ID, anything else is saved.
void Form_Strivela_marathon::heatIdLostFocus(int r)
{
    if (!m_file.present())
        return;
    const int heat = heatOfRow(r);
    const QString id = row(r).heat->text();
    // Every heat of the file counts, also those scrolled away.
    if (const int other = m_file.heatWithId(id, heat)) {
        QApplication::beep();
        Write_Event_Log(QStringLiteral("Heat ID %1 refused for heat %2: heat %3 holds it").arg(id).arg(heat).arg(other));
        message(QStringLiteral("Duplicate Heat ID! ") + id);
        // The heat keeps the ID it held before the edit; its change handler writes it back.
        const auto before = m_idsBeforeEdit.find(heat);
        if (before != m_idsBeforeEdit.end())
            row(r).heat->setText(before->second);
        // Erased only after the box was reset. setText runs heatIdChanged, which would otherwise
        // find no entry and record the refused ID as the one to go back to.
        m_idsBeforeEdit.erase(heat);
        return;
    }
    // The new ID is accepted, so the next edit of this heat has to start from it and not from the
    // older one.
    m_idsBeforeEdit.erase(heat);
    Save_Marathon_File();
}

// Carries each keystroke into m_file; the save follows when the box loses the focus.
void Form_Strivela_marathon::heatNameChanged(int r)
{
    if (m_loading || !m_file.present())
        return;
    Run_Trapped(QStringLiteral("Text_heat_name_Change of Form Form_Strivela_marathon"),
                [&] { m_file.setValue(heatOfRow(r), HeatField::Name, row(r).name->text()); });
}

void Form_Strivela_marathon::competitorLostFocus(int r)
{
    // A heat without a name gets no competitor stored. No save is made here: the value goes into
    // m_file and is written by the next Save_Marathon_File.
    if (row(r).name->text().isEmpty() || !m_file.present())
        return;
    try {
        m_file.setValue(heatOfRow(r), HeatField::HighCompetitor, row(r).competitor->text());
    } catch (const KxvError &e) {
        Drop_Error(e, "the file keeps its old competitor; the box keeps what was typed");
    }
}

// Colours the text as it is typed and copies it to the clipboard, also when the program sets it,
// as storeStart does. The heat in m_file gets the time elsewhere, once the text is complete.
void Form_Strivela_marathon::startChanged(int r)
{
    if (m_loading)
        return;
    colourStart(r);
    Set_Clipboard(row(r).start->text());
}

void Form_Strivela_marathon::startLostFocus(int r)
{
    if (!globals::g_Marathon_Mode)
        return;
    Run_Trapped(QStringLiteral("Text_start_LostFocus of Sub Form_Strivela_marathon"), [&] {
        QLineEdit *box = row(r).start;
        // A copy, because restoreStart replaces the text of the box and the message still has to
        // quote what was typed.
        const QString typed = box->text();
        // An empty box clears the start; a text that is no time of day changes nothing.
        if (!typed.trimmed().isEmpty() && !marathon::isStartTimeText(typed)) {
            // Comes before the message, which reads the stored time from the box.
            restoreStart(r);
            message(QStringLiteral("%1 is not a time of day (hh:mm:ss).\r\nThe start time stays %2.")
                        .arg(typed, box->text().isEmpty() ? QStringLiteral("empty") : box->text()));
            return;
        }
        const QString normal = marathon::Normalise_Start_Time(typed);
        // Writing the normalised text runs startChanged once more, so the clipboard holds that
        // form too. An unchanged text is left alone.
        if (typed != normal)
            box->setText(normal);
        // Takes the text from the box, so it has to follow the normalising and come before the
        // save.
        Update_Start_Heat(r);
        Save_Marathon_File();
    });
}

// Puts the stored start back into the row's box, or empties the box when there is no file or the
// row has no heat.
void Form_Strivela_marathon::restoreStart(int r)
{
    QString stored;
    if (m_file.present() && rowHasHeat(r))
        stored = m_file.value(heatOfRow(r), HeatField::Start);
    // Keeps startChanged from copying the old time to the clipboard. The colour it would have set
    // is set directly below.
    m_loading = true;
    row(r).start->setText(stored);
    m_loading = false;
    colourStart(r);
}

void Form_Strivela_marathon::Update_Start_Heat(int r)
{
    if (!m_file.present())
        return;
    Run_Trapped(QStringLiteral("Start_Heat of Form Form_Strivela_marathon"),
                [&] { m_file.setValue(heatOfRow(r), HeatField::Start, row(r).start->text()); });
}

void Form_Strivela_marathon::raceNameChanged()
{
    if (!m_file.present())
        return;
    try {
        // Stops the case where the box was merely filled from the file. A real change goes on and
        // is saved at every keystroke.
        if (m_file.eventName() == m_racename->text())
            return;
        m_file.setEventName(m_racename->text());
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, QStringLiteral("Text_racename_Change of Form Form_Strivela_marathon"));
        return;
    }
    Save_Marathon_File();
}

void Form_Strivela_marathon::colourStart(int r)
{
    QLineEdit *box = row(r).start;
    // Blue marks a readable time of day, red anything else.
    setTextColour(box, marathon::isStartTimeText(box->text()) ? QColor(0, 0, 255) : QColor(255, 0, 0));
}

void Form_Strivela_marathon::Validate_Start_Times()
{
    for (int r = 1; r <= kRows; ++r) {
        // Rows without a heat ID keep their colour, so unused rows are not marked.
        if (!row(r).heat->text().isEmpty())
            colourStart(r);
    }
}

void Form_Strivela_marathon::Set_Clipboard(const QString &text)
{
    if (QClipboard *clip = QApplication::clipboard())
        clip->setText(text);
}

// ---- selection -----------------------------------------------------------------------------

bool Form_Strivela_marathon::rowHasHeat(int r) const
{
    return r >= 1 && r <= kRows && m_file.hasHeat(heatOfRow(r));
}

int Form_Strivela_marathon::rowOfHeat(int heat) const
{
    // Gives 0 for a heat that is not on the page. With m_rowOffset 11, heat 15 is in row 5, while
    // heat 5 gives -5 and therefore 0.
    const int r = heat - m_rowOffset + 1;
    return (heat >= 1 && heat <= marathon::kHeatCount && r >= 1 && r <= kRows) ? r : 0;
}

void Form_Strivela_marathon::paintSelection()
{
    for (int r = 1; r <= kRows; ++r) {
        // Looked up by heat, so a highlighted heat that scrolls away is green again when it comes
        // back.
        const bool on = m_highlighted.count(heatOfRow(r)) > 0;
        setBackground(row(r).heat, on ? kSelected : QColor(Qt::white));
        setBackground(row(r).name, on ? kSelected : QColor(Qt::white));
    }
}

void Form_Strivela_marathon::Deselect_all_Heats()
{
    m_highlighted.clear();
    // 0 stands for no heat: startFromBox then keeps a start for later instead of storing it.
    last_Selected_Heat = 0;
    paintSelection();
}

void Form_Strivela_marathon::Select_Heat(int r, bool selected)
{
    // 0 is what rowOfHeat returns for a heat outside the page, so such a call is ignored and not
    // treated as an error.
    if (r == 0)
        return;
    Run_Trapped(QStringLiteral("Select_Heat of Form Form_Strivela_marathon"), [&] {
        if (r < 1 || r > kRows)
            throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range: row %1").arg(r));
        const int heat = heatOfRow(r);
        if (selected)
            m_highlighted.insert(heat);
        else
            m_highlighted.erase(heat);
        // Set when a highlight is removed as well: it names the heat last acted on, which need not
        // be highlighted.
        last_Selected_Heat = heat;
        paintSelection();
    });
}

// Removes the highlight of the last selected heat only; others added with Ctrl stay.
// last_Selected_Heat keeps its number, so a box start after scrolling still goes to that heat.
void Form_Strivela_marathon::Clear_Select_heat()
{
    m_highlighted.erase(last_Selected_Heat);
    paintSelection();
}

void Form_Strivela_marathon::Text_heat_Click(int r, bool ctrl)
{
    if (!m_file.present())
        return;
    Run_Trapped(QStringLiteral("Text_heat_Click of Form Form_Strivela_marathon"), [&] { selectRow(r, ctrl); });
}

// Carries out a click on a heat ID: the highlight first, then the linked windows, and last the
// offer of a kept start. A row number out of range is an error, while a row without a heat is
// quietly ignored.
void Form_Strivela_marathon::selectRow(int r, bool ctrl)
{
    if (r < 1 || r > kRows)
        throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range: row %1").arg(r));
    // A row without a heat is never selected.
    if (!rowHasHeat(r))
        return;
    // With Ctrl the heats highlighted before stay, so that several can be marked together; a plain
    // click leaves one.
    if (!ctrl)
        Deselect_all_Heats();
    Select_Heat(r, true);
    const marathon::MarathonLinks &l = marathon::links();
    // Each link is optional and is tested before it is called.
    if (l.recordingOpen && l.recordingOpen()) {
        if (l.sliderFocus)
            l.sliderFocus();
        if (l.redrawField)
            l.redrawField();
    }
    if (globals::g_Marathon_Mode && l.showHeatInSetTime) {
        // The heat as the start list holds it, not as its boxes happen to show it.
        const int heat = heatOfRow(r);
        // A value that cannot be read is passed on as empty text, so the other two still arrive.
        auto stored = [&](HeatField f) {
            try {
                return m_file.value(heat, f);
            } catch (const KxvError &) {
                return QString();
            }
        };
        l.showHeatInSetTime(stored(HeatField::Num), stored(HeatField::Name), stored(HeatField::Start));
    }
    // Comes last because the offer waits for an answer and may store a start; by then the
    // selection is complete.
    if (m_pendingBoxStart)
        offerPendingStart(heatOfRow(r));
}

// Selects a heat by its number and turns to its page when needed. True means only that the number
// is in range; a heat the file does not hold is still not selected.
bool Form_Strivela_marathon::selectHeat(int heat)
{
    if (heat < 1 || heat > marathon::kHeatCount)
        return false;
    if (!rowOfHeat(heat)) {
        // The lost-focus steps work out the heat from m_rowOffset, so they have to run before it
        // changes.
        finishRowEdit();
        // Pages begin at 1, 11, 21 and 31, and the last at 40. Heat 27 gives 1 + 26 / 10 * 10 =
        // 21; heat 45 gives 41, which is cut to 40.
        m_rowOffset = std::min(1 + (heat - 1) / 10 * 10, 40);
        Load_Form_Data();
    }
    Text_heat_Click(rowOfHeat(heat));
    return true;
}

int16_t Form_Strivela_marathon::Find_Heat_from_Competitor(const QString &competitor) const
{
    return m_file.Find_Heat_from_Competitor(competitor);
}

bool Form_Strivela_marathon::isRowBox(const QObject *object) const
{
    return object && std::any_of(m_rows.begin(), m_rows.end(), [object](const Row &rw) {
               return object == rw.heat || object == rw.name || object == rw.start || object == rw.competitor;
           });
}

void Form_Strivela_marathon::finishRowEdit()
{
    // Leaving the box runs its lost-focus steps for the heat it still shows.
    if (isRowBox(focusWidget()))
        m_upDown->setFocus(Qt::OtherFocusReason);
}

void Form_Strivela_marathon::scrollDown()
{
    // Both steps come before the new offset: the edit belongs to the heat still shown.
    finishRowEdit();
    Clear_Select_heat();
    // Going down gives 1, 11, 21, 31, 40 and then stays at 40.
    m_rowOffset = std::min(m_rowOffset + 10, 40);
    Load_Form_Data();
}

void Form_Strivela_marathon::scrollUp()
{
    finishRowEdit();
    Clear_Select_heat();
    // From 40 the way up is 30, 20, 10 and 1, so the pages differ from those on the way down.
    m_rowOffset = std::max(m_rowOffset - 10, 1);
    Load_Form_Data();
}

// ---- starts --------------------------------------------------------------------------------

void Form_Strivela_marathon::storeStart(int heat, const QString &text)
{
    // A heat outside the page has no box to pass the time on, so the clipboard is filled directly
    // in that case.
    if (const int r = rowOfHeat(heat)) {
        row(r).start->setText(text); // colours it and puts it on the clipboard
    } else {
        Set_Clipboard(text);
    }
    // Tested only now, so that even without a file the time is shown or at least stands on the
    // clipboard.
    if (!m_file.present()) {
        message(QStringLiteral("No Marathon file! (smf)"));
        return;
    }
    // The file gets the normalised time straight away; no lost-focus step follows for a text set
    // by the program.
    Run_Trapped(QStringLiteral("Start_Heat of Form Form_Strivela_marathon"),
                [&] { m_file.setValue(heat, HeatField::Start, marathon::Normalise_Start_Time(text)); });
    Save_Marathon_File();
}

void Form_Strivela_marathon::Start_From_box()
{
    Run_Trapped(QStringLiteral("Start_From_box of Sub Form_Strivela_marathon"), [this] { startFromBox(); });
}

void Form_Strivela_marathon::startFromBox()
{
    // Read before anything else, so that no message, sound or log entry can delay the time taken
    // for the start.
    const QString now = Time_Text();
    if (last_Selected_Heat < 1 || last_Selected_Heat > marathon::kHeatCount) {
        // A start with nowhere to go is kept, never dropped: the next heat picked may take it.
        m_pendingBoxStart = now;
        Write_Event_Log(QStringLiteral("Marathon box start at ") + now + QStringLiteral(" with no heat selected; kept"));
        message(QStringLiteral("No heat selected! The start at ") + now
                + QStringLiteral(" is kept: click the heat's Heat ID to give it this start."));
        return;
    }
    PlayPOP(false);
    Write_Event_Log(QStringLiteral("Marathon box start of heat ") + QString::number(last_Selected_Heat)
                    + QStringLiteral(" at ") + now);
    storeStart(last_Selected_Heat, now);
}

void Form_Strivela_marathon::Cmd_stop_Click()
{
    if (!m_file.present())
        return;
    Run_Trapped(QStringLiteral("Cmd_stop_Click of Form Form_Strivela_marathon"), [this] {
        Write_Event_Log(QStringLiteral("Marathon stop at ") + Time_Text());
        // Goes through the rows on the page, so highlighted heats that are scrolled away are not
        // stopped. The save and the refill follow once, after all of them.
        for (int r = 1; r <= kRows; ++r) {
            if (m_highlighted.count(heatOfRow(r)))
                Stop_Heat(r);
        }
        Save_Marathon_File();
        Load_Form_Data();
    });
}

void Form_Strivela_marathon::Text_planned_start_LostFocus() { Save_Marathon_File(); }

void Form_Strivela_marathon::offerPendingStart(int heat)
{
    // The caller must have checked that a start is kept. It is copied here because the member is
    // emptied on the next line.
    const QString start = *m_pendingBoxStart;
    // Emptied before the question is asked, so one start is offered once, whatever the answer.
    // After a refusal only the event log still holds it.
    m_pendingBoxStart.reset();
    const QString id = rowOfHeat(heat) ? row(rowOfHeat(heat)).heat->text() : QString();
    const int answer = platform::dialogs().messageBox(
        QStringLiteral("Give heat %1 (%2) the box start at %3?").arg(heat).arg(id, start), platform::vbYesNo);
    if (answer != platform::vbYes) {
        Write_Event_Log(QStringLiteral("Kept marathon box start at ") + start + QStringLiteral(" declined"));
        return;
    }
    storeStart(heat, start);
}

void Form_Strivela_marathon::refuseHeatlessClick()
{
    // What is typed next must not land in the box that had the focus before.
    QWidget *focused = QApplication::focusWidget();
    // Only a focus inside this window is taken away. The box that loses it still goes through its
    // lost-focus steps.
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

// ---- front office --------------------------------------------------------------------------

void Form_Strivela_marathon::load_FO_data_folder()
{
    // Until the operator picks the front office's folder, the program's own data folder.
    m_foFolder = Read_INI(QStringLiteral("Canoe"), QStringLiteral("fo_data_folder"), globals::g_INI_Path,
                          globals::g_Data_Folder);
    Trace_Line(QStringLiteral("*Temp_folder = ") + m_foFolder);
    m_fodf->setText(m_foFolder);
    m_fodf->setToolTip(m_foFolder);
    Update_FOD_folder_Remote();
}

void Form_Strivela_marathon::Update_FOD_folder_Remote()
{
    // Kept in a member as well as in the label: Copy_XML_file reads the member, while the label
    // may briefly show another text during a search.
    m_foFolderStatus = folderStatus(m_foFolder);
    m_fodfStatus->setText(m_foFolderStatus);
}

// ---- events --------------------------------------------------------------------------------

bool Form_Strivela_marathon::leftForGood(const QLineEdit *box, const QFocusEvent &out) const
{
    // Tab, a click on another control or a setFocus call ends the edit, whether or not the text
    // was changed.
    if (out.reason() != Qt::ActiveWindowFocusReason && out.reason() != Qt::PopupFocusReason)
        return true;
    // Another window or a menu took the focus: only an edit not yet finished needs its steps now
    // (a box entered by Tab has none, and must not save again while a report window comes up).
    return box == m_enteredBox.data() && box->text() != m_textAtEntry;
}

void Form_Strivela_marathon::mousePressEvent(QMouseEvent *event)
{
    // Reached by presses that no control has taken, that is, on the bare parts of the window.
    if (m_file.present())
        Deselect_all_Heats();
    QMainWindow::mousePressEvent(event);
}

// Handles what the labels, the frame and the row boxes do not report themselves: clicks, wheel,
// paging keys and focus changes. Returning true swallows an event; the other paths let the control
// go on with it.
bool Form_Strivela_marathon::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
        if (watched == m_fodf) {
            const QString chosen = platform::dialogs().chooseFolder(QStringLiteral("Front office data folder"), m_foFolder);
            // An empty answer means the choice was cancelled. A chosen folder goes into the INI
            // file first, because load_FO_data_folder reads it from there.
            if (!chosen.isEmpty()) {
                Write_INI(QStringLiteral("Canoe"), QStringLiteral("fo_data_folder"), chosen, globals::g_INI_Path);
                load_FO_data_folder();
            }
            Update_FOD_folder_Remote();
            return false;
        }
        if (watched == m_fodfStatus) {
            m_fodfStatus->setText(QStringLiteral("Looking for folder...."));
            // Painted at once, since the check of the folder blocks the event loop and the text
            // would otherwise never be seen.
            m_fodfStatus->repaint();
            Update_FOD_folder_Remote();
            return false;
        }
        if (watched->objectName() == QLatin1String("Frame_classes") || watched->objectName() == QLatin1String("Label_heats")) {
            Deselect_all_Heats();
            return false;
        }
    }
    // The wheel over the heat list's frame or one of its boxes moves the rows as over the arrows.
    if (type == QEvent::Wheel && (watched->objectName() == QLatin1String("Frame_classes") || isRowBox(watched))) {
        // Swallowed afterwards, so one turn of the wheel is not handled a second time further up.
        m_upDown->takeWheel(*static_cast<QWheelEvent *>(event));
        return true;
    }
    for (int r = 1; r <= kRows; ++r) {
        const Row &rw = row(r);
        if (watched != rw.heat && watched != rw.name && watched != rw.start && watched != rw.competitor)
            continue;
        if (type == QEvent::KeyPress && (watched == rw.heat || watched == rw.name) && !m_file.present()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Only keys that would type something are refused. Keys without text, such as the
            // arrows, still work.
            if (!key->text().isEmpty()) {
                QApplication::beep();
                return true;
            }
        }
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
                // May change the heat shown in the very box that sent the key; scrollUp and
                // scrollDown finish its edit first.
                key == Qt::Key_PageUp ? scrollUp() : scrollDown();
                return true;
            }
        }
        // Swallowing the press keeps the focus out of a row that has no heat to store an edit in.
        if (type == QEvent::MouseButtonPress && m_file.present() && !rowHasHeat(r)) {
            refuseHeatlessClick();
            return true;
        }
        if (type == QEvent::MouseButtonPress) {
            const bool ctrl = (static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier) || Ctrl_Down();
            if (watched == rw.heat)
                Text_heat_Click(r, ctrl);
            else if (watched == rw.start && ctrl)
                rw.start->setText(Time_Text());
        }
        if (type == QEvent::FocusIn) {
            // Remembers the text on entry. leftForGood compares with it to tell an unfinished edit
            // from a box that was only visited.
            m_enteredBox = static_cast<QLineEdit *>(watched);
            m_textAtEntry = m_enteredBox->text();
        }
        // The focus is expected back and nothing needs storing, so the steps below are passed
        // over.
        if (type == QEvent::FocusOut && !leftForGood(static_cast<QLineEdit *>(watched), *static_cast<QFocusEvent *>(event)))
            break;
        if (type == QEvent::FocusOut) {
            if (watched == rw.heat)
                heatIdLostFocus(r);
            else if (watched == rw.name)
                Save_Marathon_File();
            else if (watched == rw.competitor)
                competitorLostFocus(r);
            else
                startLostFocus(r);
            // The steps just run may have changed the text. Taking it as the new entry text keeps
            // a later switch to another window from running them again for an edit already
            // finished.
            if (m_enteredBox.data() == watched)
                m_textAtEntry = m_enteredBox->text();
        }
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
