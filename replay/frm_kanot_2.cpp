#include "replay/frm_kanot_2.h"

#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/file_folder_helpers.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/text_helpers.h"
#include "common/ini_access.h"
#include "common/mouse_wheel_hook.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "header/cls_xml_header.h"
#include "platform/data_dir.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "lanes/lane_drawing.h"
#include "lanes/lane_model.h"
#include "replay/older_recordings.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "replay/recording_lanes.h"
#include "common/replay_globals.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace {
const QString kCanoe = QStringLiteral("Canoe");
const QString kSettings = QStringLiteral("settings");
const QString kFormName = QStringLiteral("Frm_kanot_2");
constexpr int64_t kLastFileMinBytes = 1048576;
constexpr int kKeepAwakeMs = 60000;

QString &commandLineOverride()
{
    static QString text;
    return text;
}
bool &commandLineGiven()
{
    static bool given = false;
    return given;
}

QString iniPath() { return globals::g_INI_Path; }

void message(const QString &text) { platform::dialogs().messageBox(text, platform::vbOKOnly); }

// The first argument that is not an option: the recording to open.
QString programCommandLine()
{
    if (commandLineGiven())
        return commandLineOverride();
    return platform::firstPlainArgument(QCoreApplication::arguments());
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

} // namespace

void Frm_kanot_2::setCommandLine(const QString &text)
{
    commandLineOverride() = text;
    commandLineGiven() = true;
}

Frm_kanot_2::Frm_kanot_2()
{
    setObjectName(kFormName);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    buildControls();
    buildMenus();
    setAcceptDrops(true); // recordings open by dropping their files on the window
}

Frm_kanot_2::~Frm_kanot_2() { platform::setScreenSaverInhibited(false); }

// ---------------------------------------------------------------- building

void Frm_kanot_2::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    m_Picture_large = new PictureBox(central);
    m_Picture_large->setObjectName(QStringLiteral("Picture_large"));
    m_Picture_large->setBackColor(QColor(0xFF, 0xFF, 0xC0));
    m_Picture_large->setGeometry(twips::rect(120, 0, 6855, 8295));
    m_Picture_large->setMouseTracking(true);
    m_Picture_large->installEventFilter(this);
    m_Pict_lane_result = new PictureBox(m_Picture_large);
    m_Pict_lane_result->setObjectName(QStringLiteral("Pict_lane_result"));
    m_Pict_lane_result->setGeometry(twips::rect(2040, 840, 1935, 495));
    m_Pict_lane_result->installEventFilter(this);
    m_Pict_lane_result->hide();

    m_Frame_Controls = new QGroupBox(central);
    m_Frame_Controls->setObjectName(QStringLiteral("Frame_Controls"));
    m_Frame_Controls->setGeometry(twips::rect(7200, 0, 2055, 9132));

    m_Label_Program_version = label(m_Frame_Controls, QStringLiteral("Label_Program_version"), globals::g_Version,
                                    twips::rect(100, 150, 1812, 180));
    m_Label_Program_version->setStyleSheet(QStringLiteral("color: purple"));
    m_Label_Program_version->setToolTip(
        QStringLiteral("This is the program version, and it is included to make error reports more relevant"));

    m_frm_File_data = new QGroupBox(QStringLiteral("File data"), m_Frame_Controls);
    m_frm_File_data->setObjectName(QStringLiteral("frm_File_data"));
    m_frm_File_data->setGeometry(twips::rect(120, 320, 1815, 1530));
    label(m_frm_File_data, QStringLiteral("Label_image_size"), QStringLiteral("Image size"), QRect(6, 16, 110, 16));
    m_Lbl_Frame_size = label(m_frm_File_data, QStringLiteral("Lbl_Frame_size"), QStringLiteral("320*880"),
                             QRect(6, 32, 110, 16));
    m_Lbl_Frame_size->setToolTip(QStringLiteral("Captured frame size(X*Y,pixels)"));
    label(m_frm_File_data, QStringLiteral("Label_file_size"), QStringLiteral("File size"), QRect(6, 52, 110, 16));
    m_Lbl_filesize = label(m_frm_File_data, QStringLiteral("Lbl_filesize"), {}, QRect(6, 68, 110, 16));
    m_Lbl_filesize->setToolTip(QStringLiteral("Size of the current file"));
    // A red filled circle: shown in the built program only.
    m_Shape_circle = new QLabel(m_frm_File_data);
    m_Shape_circle->setObjectName(QStringLiteral("Shape_circle"));
    m_Shape_circle->setGeometry(twips::rect(120, 1080, 375, 255));
    m_Shape_circle->setStyleSheet(QStringLiteral("background-color: red; border-radius: 8px;"));
    m_Shape_circle->hide();

    m_Frm_options = new QGroupBox(QStringLiteral("Options"), m_Frame_Controls);
    m_Frm_options->setObjectName(QStringLiteral("Frm_options"));
    m_Frm_options->setGeometry(twips::rect(120, 1800, 1815, 1815));
    auto check = [this](const QString &name, const QString &text, QRect geometry, bool checked) {
        auto *box = new QCheckBox(text, m_Frm_options);
        box->setObjectName(name);
        box->setGeometry(geometry);
        box->setChecked(checked);
        connect(box, &QCheckBox::clicked, this, [this, box] { optionClicked(box); });
        box->installEventFilter(this);
        return box;
    };
    m_Chk_Show_lanemarks = check(QStringLiteral("Chk_Show_lanemarks"), QStringLiteral("Show lane markers"),
                                 QRect(6, 14, 112, 30), true);
    m_Chk_Flip_Lanemarks = check(QStringLiteral("Chk_Flip_Lanemarks"), QStringLiteral("Flip lane markers"),
                                 QRect(6, 46, 112, 18), false);
    m_Chk_reverse_lanes = check(QStringLiteral("Chk_reverse_lanes"), QStringLiteral("Reverse lanes"),
                                QRect(6, 66, 112, 18), false);
    m_Chk_reverse_lanes->hide();
    m_Chk_Show_Goalline = check(QStringLiteral("Chk_Show_Goalline"), QStringLiteral("Show goalline"),
                                QRect(6, 66, 112, 18), true);
    m_Chk_invert_goalline = check(QStringLiteral("Chk_invert_goalline"), QStringLiteral("Invert goalline"),
                                  QRect(6, 86, 112, 18), false);

    m_Frm_time = new QGroupBox(QStringLiteral("Time"), m_Frame_Controls);
    m_Frm_time->setObjectName(QStringLiteral("Frm_time"));
    m_Frm_time->setGeometry(twips::rect(120, 3600, 1815, 3540));
    label(m_Frm_time, QStringLiteral("Lbl_heatID"), QStringLiteral("Heat ID"), QRect(6, 16, 110, 16));
    m_Label_heatID = label(m_Frm_time, QStringLiteral("Label_heatID"), QStringLiteral("HeatID"), QRect(6, 34, 110, 18));
    label(m_Frm_time, QStringLiteral("lbl_starttime"), QStringLiteral("Start time"), QRect(6, 58, 110, 16));
    m_Label_start_time = label(m_Frm_time, QStringLiteral("Label_start_time"), {}, QRect(6, 76, 110, 18));
    label(m_Frm_time, QStringLiteral("Label_elapsed"), QStringLiteral("Elapsed time"), QRect(6, 100, 110, 16));
    m_lbl_elapsed_time = label(m_Frm_time, QStringLiteral("lbl_elapsed_time"), QStringLiteral("00:00:00,00"),
                               QRect(6, 118, 110, 18));
    m_lbl_elapsed_time->setToolTip(QStringLiteral("Display absolute heat time"));
    label(m_Frm_time, QStringLiteral("Label_delta"), QStringLiteral("Delta time"), QRect(6, 142, 110, 16));
    m_Lbl_delta_time = label(m_Frm_time, QStringLiteral("Lbl_delta_time"), QStringLiteral("00:00,00"),
                             QRect(6, 160, 110, 18));
    m_Lbl_delta_time->setToolTip(QStringLiteral("Displays delta time"));
    m_Label_video_field = label(m_Frm_time, QStringLiteral("Label_video_field"), QStringLiteral("Video field"),
                                QRect(6, 184, 110, 16));
    m_Lbl_frameno = label(m_Frm_time, QStringLiteral("Lbl_frameno"), QStringLiteral("0"), QRect(6, 202, 110, 18));
    m_Lbl_frameno->setToolTip(QStringLiteral("Displays video field number"));

    m_Frm_play = new QGroupBox(QStringLiteral("Video Scroll"), m_Frame_Controls);
    m_Frm_play->setObjectName(QStringLiteral("Frm_play"));
    m_Frm_play->setGeometry(twips::rect(120, 7200, 1815, 1095));
    m_Slider_play = new QSlider(Qt::Horizontal, m_Frm_play);
    m_Slider_play->setObjectName(QStringLiteral("Slider_play"));
    m_Slider_play->setGeometry(twips::rect(120, 240, 1575, 255));
    m_Slider_play->setRange(1, 1);
    m_Slider_play->setPageStep(5);
    m_Slider_play->setFocusPolicy(Qt::StrongFocus);
    m_Slider_play->installEventFilter(this);
    connect(m_Slider_play, &QSlider::valueChanged, this, [this] { Slider_play_Scroll(); });
    m_Cmd_play = new QPushButton(QStringLiteral("Play"), m_Frm_play);
    m_Cmd_play->setObjectName(QStringLiteral("Cmd_play"));
    m_Cmd_play->setGeometry(twips::rect(360, 600, 1000, 360));
    connect(m_Cmd_play, &QPushButton::clicked, this, [this] { Play_File(); });

    m_Command_resume_capture = new QPushButton(QStringLiteral("Video Capture"), m_Frame_Controls);
    m_Command_resume_capture->setObjectName(QStringLiteral("Command_resume_capture"));
    m_Command_resume_capture->setGeometry(twips::rect(120, 8400, 1692, 492));
    connect(m_Command_resume_capture, &QPushButton::clicked, this, [this] {
        if (m_hooks.videoCapture)
            m_hooks.videoCapture();
    });
    m_Label_mismatch = label(m_Frame_Controls, QStringLiteral("Label_mismatch"), {}, twips::rect(240, 9480, 1575, 375));

    m_Picture_logo = label(central, QStringLiteral("Picture_logo"), {}, twips::rect(12240, 1440, 1815, 750));
    m_Picture_logo->hide();
    // Hidden boxes other parts draw into (the heat time picture among them).
    for (const char *name : {"Pict_temp", "Pict_heat_time", "Picture_intro", "Picture_intro_2"}) {
        auto *box = new PictureBox(central);
        box->setObjectName(QString::fromLatin1(name));
        box->hide();
    }
    if (auto *heatTime = central->findChild<PictureBox *>(QStringLiteral("Pict_heat_time"))) {
        heatTime->setBackColor(QColor(0xFF, 0xFF, 0xC0));
        heatTime->setForeColor(QColor(0, 0, 255));
        heatTime->setFont(QFont(QStringLiteral("Times New Roman"), 48));
    }

    m_Timer_keyb_event = new QTimer(this);
    m_Timer_keyb_event->setInterval(kKeepAwakeMs);
    connect(m_Timer_keyb_event, &QTimer::timeout, this, [this] { keepAwake(); });
}

// ---------------------------------------------------------------- lifecycle

void Frm_kanot_2::formLoad()
{
    Trace_Items("Frm_kanot2 Form_Load start");
    if (globals::g_Exiting)
        return;
    trapped("Form_Load of Form frm_kanot_2", [this] {
        const bool built = globals::g_Compiled;
        m_Shape_circle->setVisible(built);
        globals::g_Build_Version = replay::buildVersionText(
            globals::g_Version, built, QFileInfo(QCoreApplication::applicationFilePath()).lastModified());
        m_menu_extras->menuAction()->setVisible(!built);
        m_Label_Program_version->setText(globals::g_Version);
        m_item_dock_results->setChecked(true);
        globals::g_Image_Size = SizeWH{400, 800};
        laneModel().currentLane = -1;
        Set_Picture_Size();
        Arrange_Frames();
        globals::g_Replay_Load_Tick = Mill_Time();
        Update_Form_Caption();
        int32_t left = x(), top = y(), width = 0, height = 0;
        if (Get_Form_Pos(kFormName, left, top, width, height, false))
            move(twips::toPixels(left), twips::toPixels(top));
        globals::g_Event_Name = Read_INI(kCanoe, QStringLiteral("event_name"), iniPath(), QStringLiteral("NOEVENT"));
        laneModel().Load_Lane_Settings(iniPath(), globals::g_Marathon_Mode);
        Update_Form_Caption();
        m_menu_debug->menuAction()->setVisible(!built);
        m_menu_specials->menuAction()->setVisible(!built);
        if (globals::g_Marathon_Mode)
            Marathon_Options();
        m_commandLine = programCommandLine();
        Trace_Items("*Command_dollar = ", m_commandLine);
        m_Lbl_Frame_size->clear();
        m_Label_heatID->clear();
        m_Timer_keyb_event->start();
        if (!m_commandLine.isEmpty())
            Start_Association(m_commandLine);
        globals::g_Last_Captured_File = Read_INI(kCanoe, QStringLiteral("last_captured_file"), iniPath());
        m_Slider_play->setTickInterval(3);
        m_Slider_play->setTickPosition(QSlider::TicksBelow);
        m_Slider_play->setGeometry(1, m_Slider_play->y(), m_Frm_play->width() - 4, 20);
        m_Chk_Show_lanemarks->setText(QStringLiteral("Show lane\nmarkers"));
        Remove_Close_Item(this, false); // the program is left through its Exit command
        Trace_Items("*Frm_kanot, Frm_load end");
    });
}

bool Frm_kanot_2::formQueryUnload()
{
    Trace_Items("*Frm_kanot_2 Form_QueryUnload, begin");
    trapped("Form_QueryUnload of Form frm_kanot_2", [this] {
        m_stopRequested = true;
        m_Timer_keyb_event->stop();
        if (Hooked_Wheel_Window() == this)
            Unhook_Mouse_Wheel();
        obj_KX3_Player().Close_File();
        platform::setScreenSaverInhibited(false);
        Store_Form_Pos(kFormName, twips::fromPixels(x()), twips::fromPixels(y()), twips::fromPixels(width()),
                       twips::fromPixels(height()));
    });
    Trace_Items("*Frm_kanot_2 Form_QueryUnload, end");
    return true;
}

void Frm_kanot_2::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Keep the screen awake while a heat can be replayed.
    platform::setScreenSaverInhibited(true, QStringLiteral("Replaying a heat"));
    Form_Activate();
}

void Frm_kanot_2::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    platform::setScreenSaverInhibited(false);
}

void Frm_kanot_2::Form_Activate()
{
    if (globals::g_Exiting)
        return;
    trapped("Form_Activate of Form frm_kanot_2", [this] {
        if (!globals::g_Marathon_Mode && replay::g_Max_Picture_Height == 0) {
            // The title bar and frame count too: the whole window fits the screen's free area.
            const int outer = availableScreenHeight() - windowFrameHeight();
            const int inner = outer - menuBar()->sizeHint().height();
            replay::g_Max_Picture_Height = int16_t(std::clamp(inner, 1, 32767));
            resize(width(), std::max(1, outer));
        }
        fitToScreen();
        Set_Focus();
        m_activatedOnce = true;
    });
}

void Frm_kanot_2::keepAwake()
{
    trapped("timer_keyb of Form frm_kanot_2", [] { platform::pokeScreenSaver(); });
}

void Frm_kanot_2::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!m_layingOut)
        Form_Resize();
}

void Frm_kanot_2::mouseReleaseEvent(QMouseEvent *event)
{
    QMainWindow::mouseReleaseEvent(event);
    Form_MouseUp();
    Form_Click();
}

void Frm_kanot_2::Form_Click() { Set_Focus(); }

namespace {
QWidget *resultForm(const QString &heatLetter)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Frm_results") &&
            w->property("m_Result_Heat_Letter").toString() == heatLetter)
            return w;
    return nullptr;
}
} // namespace

bool Frm_kanot_2::Result_Form_Exists(const QString &heatLetter) { return resultForm(heatLetter) != nullptr; }

void Frm_kanot_2::Result_Form_Show(const QString &heatLetter)
{
    if (QWidget *w = resultForm(heatLetter)) {
        w->raise();
        w->activateWindow();
    }
}

void Frm_kanot_2::Form_MouseUp() { Form_Resize(); }

void Frm_kanot_2::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Every activation, not only the show: the slider takes the focus back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        Form_Activate();
    // Minimising raises no resize event of its own.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !m_layingOut)
        Form_Resize();
}

void Frm_kanot_2::Do_Resize() { Form_Resize(); }

void Frm_kanot_2::Form_Resize()
{
    if (globals::g_Exiting || m_layingOut)
        return;
    trapped("form_resize of Form Frm_kanot_2", [this] {
        if (isMinimized()) {
            if (m_hooks.hideResults)
                m_hooks.hideResults();
            if (globals::g_Taskbar_Hidden)
                Taskbar_Visible(true);
            // Nothing to lay out while minimised; docking would only show the results again.
            return;
        }
        Dock_Results();
        const int available = height() - menuBar()->sizeHint().height();
        const replay::PictureSize picture{globals::g_Image_Size.width, globals::g_Image_Size.height};
        const replay::BoxLayout box = replay::resizedBoxFor(picture, available, m_xStretch);
        m_displayScale = box.scale;
        setPictureBoxSize(box.width, box.height);
        Arrange_Frames();
        if (obj_KX3_Player().File_open()) {
            Slider_play_Scroll();
            if (!globals::g_Marathon_Mode) {
                QPainter p(&m_Picture_large->image());
                p.setPen(QColor(0, 0, 255));
                p.setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 48));
                const QSize inner = m_Picture_large->size();
                p.drawText(QPointF(0.3 * inner.width(), 0.9 * inner.height()), replay::scaleText(m_displayScale));
                m_Picture_large->update();
            }
        }
    });
}

void Frm_kanot_2::setPictureBoxSize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_Picture_large->resize(width, height);
    if (m_Picture_large->image().size() != QSize(width, height)) {
        // The picture is painted over the whole box: the canvas is exactly the box.
        QImage canvas(width, height, QImage::Format_RGB32);
        canvas.fill(m_Picture_large->backColor());
        m_Picture_large->image() = canvas;
    }
}

void Frm_kanot_2::Arrange_Frames()
{
    trapped("Arrange_Frames of Form frm_kanot_2", [this] {
        const bool was = m_layingOut;
        m_layingOut = true;
        m_Frame_Controls->move(m_Picture_large->geometry().right() + 1 + 10, 0);
        const int wanted = m_Frame_Controls->geometry().right() + 1 + 20;
        if (width() != wanted)
            resize(wanted, height());
        m_layingOut = was;
        Dock_Results();
        m_Picture_logo->move(m_Frame_Controls->x() + m_frm_File_data->x(),
                             m_Frame_Controls->y() + m_Frm_options->geometry().bottom() + 1 + 5);
    });
}

void Frm_kanot_2::Set_Picture_Size()
{
    Trace_Items("*Set_Picture_Size, begin");
    trapped("Set_Picture_Size of Form Frm_kanot_2", [this] {
        if (replay::g_Max_Picture_Height == 0)
            return;
        const replay::PictureSize picture{globals::g_Image_Size.width, globals::g_Image_Size.height};
        const replay::BoxLayout box = replay::pictureBoxFor(picture, replay::g_Max_Picture_Height);
        m_displayScale = box.scale;
        setPictureBoxSize(box.width, box.height);
        m_layingOut = true;
        if (box.scale < 1.0)
            resize(width(), replay::g_Max_Picture_Height + menuBar()->sizeHint().height());
        fitToScreen();
        m_layingOut = false;
        if (box.scale >= 1.0)
            Set_Marathon_Start_Size();
        Arrange_Frames();
    });
    Trace_Items("*Set_Picture_Size, end");
}

void Frm_kanot_2::Set_Marathon_Start_Size()
{
    // The window's own parts above and around the inner area (menu bar, frame) stay as they are.
    const int border = frameGeometry().height() - centralWidget()->height();
    const int frame = frameGeometry().height() - height();
    const int16_t bottom = int16_t(std::clamp(
        std::max(m_Picture_large->geometry().bottom(), m_Frame_Controls->geometry().bottom()) + 1, 0, 32767));
    m_layingOut = true;
    resize(width(), std::max(1, border + bottom - frame));
    fitToScreen();
    m_layingOut = false;
    update();
}

int Frm_kanot_2::availableScreenHeight() const
{
    const QScreen *s = screen();
    return s ? s->availableGeometry().height() : 768;
}

int Frm_kanot_2::windowFrameHeight() const { return frameGeometry().height() - geometry().height(); }

void Frm_kanot_2::fitToScreen()
{
    // Only the real screen limits the window; a height set by hand for a larger picture stays.
    if (replay::g_Max_Picture_Height > availableScreenHeight())
        return;
    const int outer = availableScreenHeight() - windowFrameHeight();
    if (height() > outer)
        resize(width(), std::max(1, outer));
    if (const QScreen *s = screen(); s && frameGeometry().bottom() > s->availableGeometry().bottom())
        move(x(), s->availableGeometry().top());
}

void Frm_kanot_2::Activate_Marathon()
{
    if (!globals::g_Marathon_Mode)
        return;
    if (m_hooks.hideResults)
        m_hooks.hideResults();
    if (m_hooks.showMarathonWindows)
        m_hooks.showMarathonWindows();
}

void Frm_kanot_2::Lbl_lane_result_MouseDown()
{
    trapped("Lbl_lane_result_MouseDown of Form Frm_kanot_2", [this] {
        const LaneModel &model = laneModel();
        const int32_t field = judging::Go_to_Goal_field(judging::Find_Place(model.currentLane, model.lanes.Count()));
        // A lane without a finish picture has none to show.
        if (field >= 1)
            setSliderValue(field);
        Set_Focus();
    });
}

void Frm_kanot_2::Item_extension_Click(int index)
{
    for (QAction *item : m_Item_extension)
        item->setChecked(false);
    m_Item_extension[size_t(index)]->setChecked(true);
    m_xStretch = replay::xStretchOfCaption(m_Item_extension[size_t(index)]->text());
    Form_Resize();
}

// ---------------------------------------------------------------- caption, event name, options

void Frm_kanot_2::Update_Form_Caption()
{
    trapped("Update_form_caption of Form frm_kanot_2", [this] {
        cls_VideoFile_handler &player = obj_KX3_Player();
        setWindowTitle(replay::replayCaption(player.File_open(), player.File_name(), globals::g_Event_Name));
    });
}

void Frm_kanot_2::Enter_Event_name()
{
    trapped("item_ange_match_Click of Form frm_kanot_2", [this] {
        globals::g_Event_Name = Single_Line_Text(platform::dialogs().inputBox(
            QStringLiteral("Enter event name!"), QStringLiteral("Strivela event name"), globals::g_Event_Name));
        Write_INI(kCanoe, QStringLiteral("event_name"), globals::g_Event_Name, iniPath());
        Update_Form_Caption();
    });
}

void Frm_kanot_2::Load_Options_from_ini()
{
    LaneModel &model = laneModel();
    model.optionsLoading = true;
    trapped("Load_options of Form frm_kanot_2", [this] {
        auto checked = [](const QString &key, const QString &def) {
            return Read_INI(kCanoe, key, iniPath(), def) == QLatin1String("Checked");
        };
        const QSignalBlocker b1(m_Chk_Show_lanemarks), b2(m_Chk_Flip_Lanemarks), b3(m_Chk_Show_Goalline);
        m_Chk_Show_lanemarks->setChecked(checked(QStringLiteral("ShowLanes"), QStringLiteral("Checked")));
        m_Chk_Flip_Lanemarks->setChecked(checked(QStringLiteral("FlipLanes"), QStringLiteral("UnChecked")));
        m_Chk_Show_Goalline->setChecked(checked(QStringLiteral("ShowGoalline"), QStringLiteral("Checked")));
    });
    // Cleared on every way out, so a failed load never leaves the options switched off.
    model.optionsLoading = false;
}

void Frm_kanot_2::Start_Association(const QString &commandLine)
{
    const QString name = replay::commandLineRecording(commandLine);
    if (const QString problem = replay::commandLineProblem(name); !problem.isEmpty()) {
        platform::dialogs().messageBox(problem, platform::vbOKOnly);
        return;
    }
    if (!name.isEmpty() && FileExists(name))
        Handle_Open_File(name);
}

// ---------------------------------------------------------------- opening and closing

void Frm_kanot_2::Handle_Open_File(const QString &fileName)
{
    Trace_Items("*Handle_Open_File, filename = ", fileName);
    trapped("item_open_Click of Form frm_kanot_2", [&] {
        cls_VideoFile_handler &player = obj_KX3_Player();
        m_fieldMode = true;
        Close_File();
        if (m_zoomOn)
            item_Zoom_Click();
        m_Picture_large->clear();
        if (m_hooks.clearResults)
            m_hooks.clearResults();
        P_Large_refresh();
        if (!fileName.isEmpty()) {
            m_currentFileName = fileName;
        } else {
            m_currentFileName = platform::dialogs().openFile(
                QStringLiteral("Open"), Read_INI(kCanoe, QStringLiteral("last_dir"), iniPath()),
                replay::openDialogFilter());
            Trace_Items("*FK2 CommonDialog, filename = ", m_currentFileName);
        }
        if (m_currentFileName.isEmpty())
            return;
        if (!FileExists(m_currentFileName)) {
            message(QStringLiteral("File does not exist!\r\n") + m_currentFileName);
            m_currentFileName.clear();
            return;
        }
        Write_INI(kCanoe, QStringLiteral("last_dir"), ParsePath(m_currentFileName, kPathPartFolder, true), iniPath());
        Open_multi_file(m_currentFileName);
        if (player.File_num() > 0 && player.num_Frames() == 0) {
            player.Close_File();
            player.setFile_name({});
            m_Lbl_Frame_size->clear(); // the closed file's own values go with it
            m_Lbl_filesize->clear();
            message(m_currentFileName + QStringLiteral("\r\nNo video frames in this file!"));
            m_currentFileName.clear();
            Update_Form_Caption();
            return;
        }
        if (!player.File_open()) {
            m_currentFileName.clear();
            return;
        }
        Cls_XML_header &header = player.header();
        LaneModel &model = laneModel();
        globals::g_Display_Mode = 10;
        const int16_t laneCount = Read_Or<int16_t>([&] { return header.Num_Lanes(); }, 0);
        if (laneCount > 0)
            model.lanesInUse = laneCount;
        const bool marathonRecording =
            Read_Or<QString>([&] { return header.Marathon_mode(); }, QString()) == QLatin1String("y");
        m_marathonRecording = marathonRecording;
        if (!marathonRecording)
            Load_Lanes_from_File(model, header);
        Set_Focus();
        takeOptionsFromHeader();
        m_Label_heatID->setText(Read_Or<QString>([&] { return header.Heat_ID(1); }, QString()));
        m_Label_heatID->setToolTip(player.File_name());
        const int32_t startLocal = Read_Or<int32_t>([&] { return header.Start_local_mill(1); }, 0);
        m_startTimeText = replay::startTimeText(startLocal);
        m_Label_start_time->setText(m_startTimeText);
        if (m_hooks.setOrigStartLocalTime)
            m_hooks.setOrigStartLocalTime(startLocal);
        if (!marathonRecording && m_judging)
            m_judging->recordingOpened(*this);
        if (m_hooks.autoDetect.recordingOpened)
            m_hooks.autoDetect.recordingOpened();
        Clear_Graphics(m_overlay);
        New_Graphics();
        setSliderValue(1);
        if (m_hooks.goToField)
            m_hooks.goToField(0);
        if (m_judging)
            m_judging->setDeltaReference(*this);
        if (m_item_use_size->isChecked()) {
            const QString pos = Read_INI(kSettings, QStringLiteral("lastformpos"), iniPath(), QStringLiteral("N/A"));
            if (pos != QLatin1String("N/A")) {
                const QStringList parts = pos.split(QLatin1Char(','));
                bool ok = parts.size() >= 3;
                std::array<int, 3> v{};
                for (int i = 0; ok && i < 3; ++i)
                    v[size_t(i)] = int(std::floor(parts[i].trimmed().toDouble(&ok)));
                if (!ok)
                    throw KxvError(kxv_err::TypeMismatch, QStringLiteral("Type mismatch"));
                move(twips::toPixels(v[1]), twips::toPixels(v[0]));
                m_layingOut = true;
                resize(width(), twips::toPixels(v[2]));
                m_layingOut = false;
            }
        }
        Form_Resize();
        if (globals::g_Marathon_Mode && m_hooks.hideResults)
            m_hooks.hideResults();
    });
}

void Frm_kanot_2::takeOptionsFromHeader()
{
    Cls_XML_header &header = obj_KX3_Player().header();
    const bool goal = Read_Or<bool>([&] { return header.Show_goalline(); }, true);
    const bool flip = Read_Or<bool>([&] { return header.Lanes_flipped(); }, false);
    const bool lanes = Read_Or<bool>([&] { return header.Lanes_Visible(); }, true);
    const QSignalBlocker b1(m_Chk_Show_Goalline), b2(m_Chk_Flip_Lanemarks), b3(m_Chk_Show_lanemarks);
    m_Chk_Show_Goalline->setChecked(goal);
    globals::g_Goalline_Shown = goal;
    m_Chk_Flip_Lanemarks->setChecked(flip);
    m_Chk_Show_lanemarks->setChecked(lanes);
    globals::g_Lanes_Shown = lanes;
}

void Frm_kanot_2::Open_multi_file(const QString &fileName)
{
    trapped("Open_multi_file of Form frm_kanot_2", [&] {
        if (fileName.isEmpty())
            return;
        cls_VideoFile_handler &player = obj_KX3_Player();
        player.Close_File();
        laneModel().recordingGoalLine = GoalLine{};
        player.setFile_name(fileName);
        const bool older = replay::isOlderRecording(fileName);
        if (older)
            player.Open_File(fileName);
        else
            player.Open_RGB_File();
        if (!player.File_open())
            return;
        if (!older && !player.is_Strivela()) {
            player.Close_File();
            player.setFile_name({});
            message(QStringLiteral("Not a valid striVela file!"));
            return;
        }
        Cls_XML_header &header = player.header();
        Load_Recording_Goalline(laneModel(), header);
        // An older recording is shown as its frames are stored.
        const bool rotated =
            older ? player.Display_Rotated() : Read_Or<bool>([&] { return header.RGB_Rotated(); }, player.Display_Rotated());
        const replay::PictureSize picture = replay::pictureSizeOf(player.Width(), player.Height(), rotated);
        globals::g_Image_Size = SizeWH{int16_t(picture.width), int16_t(picture.height)};
        Create_obj_Graphics();
        // A DV frame always holds two fields: older recordings are stepped field by field.
        const int32_t fps = older ? 0 : Read_Or<int32_t>([&] { return int32_t(cInt16(header.RGB_fps())); }, 0);
        const bool interlaced = older || Read_Or<bool>([&] { return header.RGB_interlaced(); }, true);
        const int32_t frames = player.num_Frames();
        const int32_t fields = interlaced ? 2 * frames : frames;
        m_Slider_play->setMinimum(1);
        Set_Picture_Size();
        const replay::SliderRange range = replay::sliderRangeFor(fps, fields, frames, m_Slider_play->maximum());
        m_fieldMode = range.fieldMode;
        {
            const QSignalBlocker block(m_Slider_play);
            m_Slider_play->setRange(range.minimum, range.maximum);
            m_Slider_play->setValue(range.minimum);
        }
        if (range.fieldMode == false || fields > 1)
            m_Label_video_field->setText(replay::fieldLabelText(range.fieldMode));
        m_Lbl_Frame_size->setText(replay::frameSizeText(picture, rotated));
        Set_Focus();
        Update_Form_Caption();
        const int16_t segments = Read_Or<int16_t>([&] { return header.Segments_no(); }, 0);
        m_Lbl_filesize->setText(replay::fileSizeText(segments, player.File_size()));
    });
}

void Frm_kanot_2::Create_obj_Graphics()
{
    trapped("arrange_picture of Form Frm_kanot_2", [this] {
        if (globals::g_Image_Size.width > 0 && globals::g_Image_Size.height > 0) {
            m_overlay = New_Overlay(QSize(globals::g_Image_Size.width, globals::g_Image_Size.height));
            m_overlayTransparent = Transparent_Overlay(m_overlay);
        }
    });
}

void Frm_kanot_2::Close_File()
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    // Nothing shown may outlive its recording, also when none was open (an empty heat after another).
    for (QLabel *l : {m_Label_heatID, m_Label_start_time, m_lbl_elapsed_time, m_Lbl_delta_time, m_Label_video_field,
                      m_Lbl_frameno, m_Lbl_Frame_size, m_Lbl_filesize})
        l->clear();
    m_Label_heatID->setToolTip({});
    m_displayedField = 0;
    m_startTimeText.clear();
    if (!player.File_open())
        return;
    trapped("Close_file of Form frm_kanot_2", [&] {
        player.Close_File();
        player.setFile_name({});
        {
            const QSignalBlocker block(m_Slider_play);
            m_Slider_play->setValue(m_Slider_play->minimum());
        }
        m_currentFileName.clear();
        Update_Form_Caption();
        LaneModel &model = laneModel();
        for (int i = 1; i <= model.lanes.Count(); ++i)
            model.lanes.Item(i).time(0);
        if (m_judging)
            m_judging->recordingClosed(*this);
        if (m_hooks.autoDetect.recordingClosed)
            m_hooks.autoDetect.recordingClosed();
        model.Load_Lane_Settings(iniPath(), globals::g_Marathon_Mode);
    });
}

void Frm_kanot_2::Clear_File_Data()
{
    trapped("Clear_file_Data of Form frm_kanot_2", [this] {
        m_Picture_large->clear();
        P_Large_refresh();
        for (QLabel *l : {m_Lbl_Frame_size, m_Lbl_filesize, m_lbl_elapsed_time, m_Lbl_delta_time, m_Lbl_frameno})
            l->clear();
        m_displayedField = 0;
        QCoreApplication::processEvents();
    });
}

void Frm_kanot_2::Open_last_File()
{
    Trace_Items("*Open_last_File");
    const QString name = globals::g_Last_Captured_File;
    if (!FileExists(name)) {
        message(QStringLiteral("No last file known!"));
        return;
    }
    if (File_Size(name) >= kLastFileMinBytes)
        Handle_Open_File(name);
    else
        message(QStringLiteral("Empty file!"));
}

void Frm_kanot_2::Update_Recent_Files()
{
    m_newestFolder = Read_INI(kCanoe, QStringLiteral("last_dir"), iniPath());
    const QStringList captions = replay::newestEntryCaptions(replay::youngestRecordings(m_newestFolder));
    for (int k = 0; k < 4; ++k) {
        m_item_Open_Newest[size_t(k)]->setText(captions[k]);
        m_item_Open_Newest[size_t(k)]->setVisible(k == 0 || !captions[k].isEmpty());
    }
}

void Frm_kanot_2::item_Open_Newest_Click(int index)
{
    trapped("item_open_newest_Click of Form Frm_kanot_2", [&] {
        const QString caption = m_item_Open_Newest[size_t(index)]->text();
        if (caption.isEmpty() || caption == QLatin1String("[no files]") || caption == QLatin1String("-"))
            return;
        Handle_Open_File(Join_Path(m_newestFolder, caption));
    });
}

bool Frm_kanot_2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_Picture_large) {
        switch (event->type()) {
        case QEvent::MouseMove:
            pictureMouseMove(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (m_zoomOn && mouse->button() == Qt::LeftButton) {
                m_zoomPos = mouse->position();
                DO_RGB_Zoom();
                return true;
            }
            if (m_judging)
                m_judging->pictureMouseDown(*this, mouse->button(), mouse->position().x(), mouse->position().y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            pictureMouseUp();
            return true;
        default:
            break;
        }
    } else if (watched == m_Pict_lane_result && event->type() == QEvent::MouseButtonPress) {
        Lbl_lane_result_MouseDown();
        return true;
    } else if (watched == m_Slider_play && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        m_Slider_play->setSingleStep((key->modifiers() & Qt::ControlModifier) ? 4 : 1);
        const int vk = platform::KeyState::vkFromQtKey(key->key(), key->modifiers());
        if (m_judging && m_judging->sliderKeyDown(*this, vk, key->modifiers()))
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (watched == m_Chk_Show_lanemarks || watched == m_Chk_Show_Goalline ||
                watched == m_Chk_invert_goalline || watched == m_Chk_Flip_Lanemarks)) {
        // The flags change on the click; the picture is drawn again once the button is up.
        const bool result = QMainWindow::eventFilter(watched, event);
        QTimer::singleShot(0, this, [this] { optionReleased(); });
        return result;
    }
    return QMainWindow::eventFilter(watched, event);
}
