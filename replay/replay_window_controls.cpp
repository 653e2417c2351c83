// The replay window's controls, as laid out in twips.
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
#include "replay/tick_cached_slider.h"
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

namespace {
// Builds the widgets of the replay window: the video picture on the left, a frame with file data,
// display options, heat times and the video slider beside it, and some hidden boxes for drawing.
// Parents are created before their children, and Qt deletes the children with them. Control leaves
// here in two ways: signal connections call the window's click, scroll and timer methods, while
// event filters hand raw mouse and key events to eventFilter. The geometry of the picture, the
// controls frame and the logo is just a start value, which setPictureBoxSize and Arrange_Frames
// replace.
constexpr int kKeepAwakeMs = 60000;
// The new label belongs to its parent, so callers with a fixed caption can drop the returned
// pointer. The rectangle is in pixels relative to the parent; callers that hold twips convert them
// through twips::rect first.
QLabel *label(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}
} // namespace

// Has to run before code that uses the control members, such as Form_Resize or Arrange_Frames. A
// second run would build another set of controls, and setCentralWidget would delete the first
// central widget together with its children.
void Frm_kanot_2::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    // The window owns central from here on, and centralWidget() returns it. eventFilter compares
    // against that pointer and Set_Marathon_Start_Size measures it.
    setCentralWidget(central);
    central->setMouseTracking(true); // moves over the window itself ("Display X,Y")
    central->installEventFilter(this);

    m_Picture_large = new PictureBox(central);
    m_Picture_large->setObjectName(QStringLiteral("Picture_large"));
    m_Picture_large->setBackColor(QColor(0xFF, 0xFF, 0xC0));
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel: this box would start at x 8 and
    // be 457 by 553 pixels.
    m_Picture_large->setGeometry(twips::rect(120, 0, 6855, 8295));
    m_Picture_large->setMouseTracking(true);
    // eventFilter takes the move, press and release events of this box and returns true, so the
    // box's own handlers do not get them.
    m_Picture_large->installEventFilter(this);
    // As a child of the picture, this box has coordinates relative to the picture and lies on top
    // of what is painted there. A press on it goes to its own branch in eventFilter.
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
    // Two units are mixed in this method: the plain QRect values inside the groups are pixels,
    // while the groups themselves are placed in twips. Do not copy numbers from one kind to the
    // other without converting.
    label(m_frm_File_data, QStringLiteral("Label_image_size"), QStringLiteral("Image size"), QRect(6, 16, 110, 16));
    m_Lbl_Frame_size = label(m_frm_File_data, QStringLiteral("Lbl_Frame_size"), QStringLiteral("320*880"),
                             QRect(6, 32, 110, 16));
    m_Lbl_Frame_size->setToolTip(QStringLiteral("Captured frame size(X*Y,pixels)"));
    label(m_frm_File_data, QStringLiteral("Label_file_size"), QStringLiteral("File size"), QRect(6, 52, 110, 16));
    m_Lbl_filesize = label(m_frm_File_data, QStringLiteral("Lbl_filesize"), {}, QRect(6, 68, 110, 16));
    m_Lbl_filesize->setToolTip(QStringLiteral("Size of the current file"));
    // A red filled circle: shown in the built program only, at the right of the file size.
    m_Shape_circle = new QLabel(m_frm_File_data);
    m_Shape_circle->setObjectName(QStringLiteral("Shape_circle"));
    m_Shape_circle->setGeometry(twips::rect(1320, 1080, 375, 255));
    m_Shape_circle->setStyleSheet(QStringLiteral("background-color: red; border-radius: 8px;"));
    m_Shape_circle->hide();

    m_Frm_options = new QGroupBox(QStringLiteral("Options"), m_Frame_Controls);
    m_Frm_options->setObjectName(QStringLiteral("Frm_options"));
    m_Frm_options->setGeometry(twips::rect(120, 1800, 1815, 1815));
    // Makes one option box inside m_Frm_options, which must therefore exist already. A click
    // passes through two steps: optionClicked runs on the clicked signal, and for the boxes listed
    // in eventFilter optionReleased follows after the mouse button is up.
    auto check = [this](const QString &name, const QString &text, QRect geometry, bool checked) {
        auto *box = new QCheckBox(text, m_Frm_options);
        box->setObjectName(name);
        box->setGeometry(geometry);
        box->setChecked(checked);
        // The clicked signal is not sent by setChecked, so setting a box from code does not run
        // optionClicked. With toggled instead, it would.
        connect(box, &QCheckBox::clicked, this, [this, box] { optionClicked(box); });
        box->installEventFilter(this);
        return box;
    };
    m_Chk_Show_lanemarks = check(QStringLiteral("Chk_Show_lanemarks"), QStringLiteral("Show lane markers"),
                                 QRect(6, 14, 112, 30), true);
    // On two lines like "Show lane markers": one line is wider than the frame.
    m_Chk_Flip_Lanemarks = check(QStringLiteral("Chk_Flip_Lanemarks"), QStringLiteral("Flip lane\nmarkers"),
                                 QRect(6, 46, 112, 30), false);
    m_Chk_reverse_lanes = check(QStringLiteral("Chk_reverse_lanes"), QStringLiteral("Reverse lanes"),
                                QRect(6, 78, 112, 18), false);
    // This box has the same rectangle as "Show goalline" below, so the two cannot be shown
    // together without covering each other. It is also not among the boxes whose release
    // eventFilter handles.
    m_Chk_reverse_lanes->hide();
    m_Chk_Show_Goalline = check(QStringLiteral("Chk_Show_Goalline"), QStringLiteral("Show goalline"),
                                QRect(6, 78, 112, 18), true);
    m_Chk_invert_goalline = check(QStringLiteral("Chk_invert_goalline"), QStringLiteral("Invert goalline"),
                                  QRect(6, 98, 112, 18), false);

    m_Frm_time = new QGroupBox(QStringLiteral("Time"), m_Frame_Controls);
    m_Frm_time->setObjectName(QStringLiteral("Frm_time"));
    m_Frm_time->setGeometry(twips::rect(120, 3600, 1815, 3540));
    label(m_Frm_time, QStringLiteral("Lbl_heatID"), QStringLiteral("Heat ID"), QRect(6, 16, 110, 16));
    m_Label_heatID = label(m_Frm_time, QStringLiteral("Label_heatID"), QStringLiteral("HeatID"), QRect(6, 34, 110, 18));
    label(m_Frm_time, QStringLiteral("lbl_starttime"), QStringLiteral("Start time"), QRect(6, 58, 110, 16));
    m_Label_start_time = label(m_Frm_time, QStringLiteral("Label_start_time"), {}, QRect(6, 76, 110, 18));
    label(m_Frm_time, QStringLiteral("Label_elapsed_time"), QStringLiteral("Elapsed time"), QRect(6, 100, 110, 16));
    m_lbl_elapsed_time = label(m_Frm_time, QStringLiteral("lbl_elapsed_time"), QStringLiteral("00:00:00,00"),
                               QRect(6, 118, 110, 18));
    m_lbl_elapsed_time->setToolTip(QStringLiteral("Display absolute heat time"));
    label(m_Frm_time, QStringLiteral("Label_Delta_time"), QStringLiteral("Delta time"), QRect(6, 142, 110, 16));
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
    m_Slider_play = new TickCachedSlider(Qt::Horizontal, m_Frm_play);
    m_Slider_play->setObjectName(QStringLiteral("Slider_play"));
    m_Slider_play->setGeometry(twips::rect(120, 240, 1575, 255));
    // Set before valueChanged is connected: Qt starts a slider at 0, so the range 1 to 1 moves the
    // value to 1 and sends the signal. Connected earlier, Slider_play_Scroll would run in the
    // middle of building the window.
    m_Slider_play->setRange(1, 1);
    m_Slider_play->setPageStep(5);
    // The slider takes focus by Tab as well as by mouse click. It needs the focus to get key
    // presses, which eventFilter offers to the judging code first.
    m_Slider_play->setFocusPolicy(Qt::StrongFocus);
    m_Slider_play->installEventFilter(this);
    // valueChanged is sent for changes made by code as well as by the user, so setting the
    // slider's value also scrolls. Setting the value it already has sends nothing; Form_Resize
    // therefore calls Slider_play_Scroll directly.
    connect(m_Slider_play, &QSlider::valueChanged, this, [this] { Slider_play_Scroll(); });
    m_Cmd_play = new QPushButton(QStringLiteral("Play"), m_Frm_play);
    m_Cmd_play->setObjectName(QStringLiteral("Cmd_play"));
    m_Cmd_play->setGeometry(twips::rect(360, 600, 1000, 360));
    connect(m_Cmd_play, &QPushButton::clicked, this, [this] { Cmd_play_Click(); });

    m_Command_resume_capture = new QPushButton(QStringLiteral("Video Capture"), m_Frame_Controls);
    m_Command_resume_capture->setObjectName(QStringLiteral("Command_resume_capture"));
    m_Command_resume_capture->setGeometry(twips::rect(120, 8400, 1692, 492));
    connect(m_Command_resume_capture, &QPushButton::clicked, this, [this] { Command_resume_capture_Click(); });
    m_Label_mismatch = label(m_Frame_Controls, QStringLiteral("Label_mismatch"), {}, twips::rect(240, 9480, 1575, 375));

    // Arrange_Frames moves the logo below the options group, so this position holds just until the
    // first layout. The size stays.
    m_Picture_logo = label(central, QStringLiteral("Picture_logo"), {}, twips::rect(12240, 1440, 1815, 750));
    m_Picture_logo->hide();
    // Hidden boxes other parts draw into (the heat time picture among them).
    for (const char *name : {"Pict_temp", "Pict_heat_time", "Picture_intro", "Picture_intro_2"}) {
        auto *box = new PictureBox(central);
        // No member keeps these boxes, so the object name is the way to reach them, as the
        // findChild call below does. Renaming one here breaks such lookups without a compile
        // error.
        box->setObjectName(QString::fromLatin1(name));
        box->hide();
    }
    // findChild gives null if either the name or the type does not match, and the box would then
    // be left without its colours, font and size.
    if (auto *heatTime = central->findChild<PictureBox *>(QStringLiteral("Pict_heat_time"))) {
        heatTime->setBackColor(QColor(0xFF, 0xFF, 0xC0));
        heatTime->setForeColor(QColor(0, 0, 255));
        // The font has to be set before the metrics are taken, because the size of the box is
        // worked out from them.
        heatTime->setFont(QFont(QStringLiteral("Times New Roman"), 48));
        // Room for the widest overlay time: "-11.22.33" in its own font, 0.85 of the text's height.
        const QFontMetrics metrics(heatTime->font());
        // The width is that of the sample text, and the height is rounded to the nearest pixel: a
        // font height of 72 gives 61.2, so 61. A longer time format needs a longer sample here, or
        // its end is cut off.
        heatTime->resize(metrics.horizontalAdvance(QStringLiteral("-11.22.33")),
                         int(std::lround(0.85 * metrics.height())));
    }
    buildControlBoxPicture(central);

    // The timer is set up here but not started, since setInterval alone does not start it. Once
    // running, it calls Timer_keyb_event_Timer every 60000 ms, which is one minute.
    m_Timer_keyb_event = new QTimer(this);
    m_Timer_keyb_event->setObjectName(QStringLiteral("Timer_keyb_event"));
    m_Timer_keyb_event->setInterval(kKeepAwakeMs);
    connect(m_Timer_keyb_event, &QTimer::timeout, this, [this] { Timer_keyb_event_Timer(); });
}

// Shapes and captions are children of the one box, so hiding the box keeps them out of sight too.
// No members are set; the parts can be found by their object names.
void Frm_kanot_2::buildControlBoxPicture(QWidget *central)
{
    // The control box's contacts as the window once showed them; hidden throughout.
    auto *box = new PictureBox(central);
    box->setObjectName(QStringLiteral("Picture_Controlbox"));
    box->setGeometry(twips::rect(2400, 2160, 2055, 1575));
    box->hide();
    for (int i = 0; i < 3; ++i) {
        auto *shape = new QLabel(box);
        shape->setObjectName(QStringLiteral("Shape_controlbox_") + QString::number(i));
        // The left edges are 120, 810 and 1500 twips for i = 0, 1 and 2. The last shape ends at
        // 1875, inside the box width of 2055.
        shape->setGeometry(twips::rect(120 + i * 690, 120, 375, 375));
        // At 96 dpi the side of 375 twips is 25 pixels, so a radius of 12 is nearly half of it and
        // the square looks round.
        shape->setStyleSheet(QStringLiteral("background-color: white; border: 1px solid black; border-radius: 12px;"));
    }
    QFont small = box->font();
    small.setPixelSize(9);
    // One label holds the three captions, and the runs of blanks place them below the three
    // shapes. Changing the text or the font shifts them against the shapes.
    auto *contacts = label(box, QStringLiteral("Label_controlbox_contacts"),
                           QStringLiteral("start               first boat             last boat"),
                           twips::rect(0, 600, 2055, 255));
    contacts->setFont(small);
    auto *hold = label(box, QStringLiteral("Label_video_hold"), QStringLiteral("Video hold"),
                       twips::rect(120, 1080, 1815, 255));
    hold->setFont(small);
}
