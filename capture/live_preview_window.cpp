#include "capture/live_preview_window.h"

#include "capture/capture_hooks.h"
#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/error_trap.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/key_helpers.h"
#include "common/picture_box.h"
#include "common/trace.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/dialogs.h"
#include "lanes/lane_drawing.h"
#include "videofile/program_video_file.h"
#include "common/replay_globals.h"
#include "videofile/cls_videofile_handler.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <vector>

namespace {

const QString kLocationSuffix = QStringLiteral(" of Form Frm_fullscreen");

// Runs one step of the window; an error ends the step and goes to the error handler.
template <class Step>
void trapped(const char* stepName, Step&& step)
{
    Run_Trapped(QString::fromLatin1(stepName) + kLocationSuffix, std::forward<Step>(step), 10);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// The open recording's lanes-locked flag; false while no recording is open.
bool openRecordingLanesLocked()
{
    cls_VideoFile_handler& player = obj_KX3_Player();
    return player.File_open() && player.Lanes_locked();
}

// Lays the overlay over the target rectangle, stretched without smoothing, leaving out every
// key-colour pixel: one pass over the target, no per-frame copy of the overlay.
void layOverlay(QImage& target, const QRect& rect, const QImage& overlay)
{
    const bool direct = (target.format() == QImage::Format_RGB32 || target.format() == QImage::Format_ARGB32)
                        && overlay.format() == QImage::Format_RGB32;
    if (!direct) {
        QPainter painter(&target);
        Compose_Overlay(painter, rect, overlay);
        return;
    }
    const QRect area = rect.intersected(target.rect());
    if (area.isEmpty() || overlay.isNull())
        return;
    std::vector<int> column(size_t(area.width()));
    for (int x = 0; x < area.width(); ++x)
        column[size_t(x)] = std::min(overlay.width() - 1, int(int64_t(x + area.left() - rect.left()) * overlay.width() / rect.width()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const int sy = std::min(overlay.height() - 1, int(int64_t(y - rect.top()) * overlay.height() / rect.height()));
        const auto* src = reinterpret_cast<const QRgb*>(overlay.constScanLine(sy));
        auto* dst = reinterpret_cast<QRgb*>(target.scanLine(y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            const QRgb pixel = src[column[size_t(x)]];
            if ((pixel | 0xFF000000u) != Overlay_Key_Colour)
                dst[x] = pixel | 0xFF000000u;
        }
    }
}

void setBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace

Frm_fullscreen::Frm_fullscreen()
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_placement(laneModel())
{
    setObjectName(QStringLiteral("Frm_fullscreen"));
    buildControls();
    buildMenus();
}

Frm_fullscreen::~Frm_fullscreen() = default;

void Frm_fullscreen::buildControls()
{
    m_picture = new PictureBox(this);
    m_picture->setObjectName(QStringLiteral("Picture_preview"));
    m_picture->setBackColor(Qt::black);
    m_picture->installEventFilter(this);
    m_picture->setMouseTracking(false);

    m_panel = new QGroupBox(QStringLiteral("Form options"), this);
    m_panel->setObjectName(QStringLiteral("Frame_form_options"));
    auto* panelLayout = new QVBoxLayout(m_panel);

    m_laneOptions = new QGroupBox(QStringLiteral("Lane Options"), m_panel);
    m_laneOptions->setObjectName(QStringLiteral("Frm_Lane_Options"));
    auto* laneLayout = new QVBoxLayout(m_laneOptions);
    m_showLanes = checkBox(m_laneOptions, "Chk_Show_lanemarks", QStringLiteral("Show lane markers"), true);
    m_flipLanes = checkBox(m_laneOptions, "Chk_Flip_Lanemarks", QStringLiteral("Flip lane markers"), false);
    m_topDelimiter = checkBox(m_laneOptions, "Check_top_delim", QStringLiteral("Top delimiter"), false);
    m_rotate = checkBox(m_laneOptions, "Chk_rotate", QStringLiteral("Rotate"), true);
    m_rotate->setVisible(false);
    laneLayout->addWidget(m_showLanes);
    laneLayout->addWidget(m_flipLanes);
    laneLayout->addWidget(m_topDelimiter);

    auto* lanes = new QGroupBox(QStringLiteral("Number of lanes"), m_laneOptions);
    lanes->setObjectName(QStringLiteral("Frm_lanes"));
    auto* lanesLayout = new QHBoxLayout(lanes);
    m_laneCountLabel = new QLabel(QStringLiteral("2"), lanes);
    m_laneCountLabel->setObjectName(QStringLiteral("Lbl_num_lanes"));
    m_laneCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_laneCountLabel->setFrameShape(QFrame::Box);
    m_laneCountLabel->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    m_laneCount = new QSpinBox(lanes);
    m_laneCount->setObjectName(QStringLiteral("UpDown_Lanes"));
    m_laneCount->setRange(2, 15);
    m_laneCount->setSingleStep(1);
    m_laneCount->setValue(2);
    lanesLayout->addWidget(m_laneCountLabel);
    lanesLayout->addWidget(m_laneCount);
    laneLayout->addWidget(lanes);

    auto* firstLane = new QGroupBox(QStringLiteral("First lane"), m_laneOptions);
    firstLane->setObjectName(QStringLiteral("Frame_ln_start"));
    auto* firstLayout = new QHBoxLayout(firstLane);
    for (int i = 0; i < 2; ++i) {
        m_firstLane[i] = new QRadioButton(QStringLiteral("Lane %1").arg(i), firstLane);
        m_firstLane[i]->setObjectName(QStringLiteral("Option_first_lane_%1").arg(i));
        m_firstLane[i]->setToolTip(QStringLiteral("Indicate number of the first lane"));
        firstLayout->addWidget(m_firstLane[i]);
        connect(m_firstLane[i], &QRadioButton::clicked, this, [this] { firstLaneClicked(); });
    }
    m_firstLane[1]->setChecked(true);
    laneLayout->addWidget(firstLane);
    panelLayout->addWidget(m_laneOptions);

    m_goalLineOptions = new QGroupBox(QStringLiteral("Goal line options"), m_panel);
    m_goalLineOptions->setObjectName(QStringLiteral("Frame_Goalline_options"));
    auto* goalLayout = new QVBoxLayout(m_goalLineOptions);
    m_showGoalline = checkBox(m_goalLineOptions, "Chk_Show_Goalline", QStringLiteral("Show goalline"), true);
    goalLayout->addWidget(m_showGoalline);
    panelLayout->addWidget(m_goalLineOptions);

    m_buttonGroup = new QGroupBox(m_panel);
    m_buttonGroup->setObjectName(QStringLiteral("Frame_Cmd_buttons"));
    auto* buttonLayout = new QVBoxLayout(m_buttonGroup);
    auto addButton = [&](const char* name, const QString& caption, const QString& tip, auto slot) {
        auto* button = new QPushButton(caption, m_buttonGroup);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        connect(button, &QPushButton::clicked, this, slot);
        buttonLayout->addWidget(button);
    };
    addButton("Cmd_save_options", QStringLiteral("Save settings"), QStringLiteral("Saves options, lanes & goalline"),
              [this] { trapped("Cmd_save_options_Click", [this] { Save_Settings(); }); });
    addButton("Command_close", QStringLiteral("Close Form"), QStringLiteral("Closes this form"), [this] { closeForm(); });
    addButton("Command_menu", QStringLiteral("Form menu"), QString(), [this] { m_formMenu->popup(QCursor::pos()); });
    panelLayout->addWidget(m_buttonGroup);
    panelLayout->addStretch();
    m_panel->adjustSize();

    LaneModel& model = laneModel();
    connect(m_showLanes, &QCheckBox::toggled, this, [this, &model](bool on) {
        if (model.optionsLoading)
            return;
        model.options.showLanes = on;
        Preview_Graphics();
    });
    connect(m_flipLanes, &QCheckBox::toggled, this, [&model](bool on) {
        if (!model.optionsLoading)
            model.options.flipLanes = on;
    });
    connect(m_showGoalline, &QCheckBox::toggled, this, [&model](bool on) {
        if (!model.optionsLoading)
            model.options.showGoalline = on;
    });
    connect(m_rotate, &QCheckBox::toggled, this, [this, &model](bool on) {
        if (model.optionsLoading)
            return;
        model.options.rotate = on;
        Save_Options();
        Set_Preview_Size();
    });
    connect(m_laneCount, &QSpinBox::valueChanged, this, [this] { laneCountReleased(); });
}

void Frm_fullscreen::buildMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setNativeMenuBar(false);
    m_formMenu = m_menuBar->addMenu(QStringLiteral("Form"));
    m_formMenu->setObjectName(QStringLiteral("menu_form"));
    m_formMenu->menuAction()->setVisible(false);
    connect(m_formMenu, &QMenu::aboutToShow, this, [this] { formMenuOpening(); });

    m_fullPreview = m_formMenu->addAction(QStringLiteral("Full preview"));
    m_fullPreview->setObjectName(QStringLiteral("item_full_preview"));
    m_fullPreview->setCheckable(true);
    m_fullPreview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    addAction(m_fullPreview); // the shortcut works while the menu itself is hidden
    connect(m_fullPreview, &QAction::toggled, this, [this](bool on) { fullPreviewToggled(on); });

    QAction* resetLanes = m_formMenu->addAction(QStringLiteral("Reset lane positions"));
    resetLanes->setObjectName(QStringLiteral("item_reset_positions"));
    connect(resetLanes, &QAction::triggered, this, [this] {
        askReset(QStringLiteral("This will reset all lane positions, are you sure?"), [this] { Reset_lane_Positions(); });
    });
    QAction* resetGoal = m_formMenu->addAction(QStringLiteral("Reset Goal line"));
    resetGoal->setObjectName(QStringLiteral("item_reset_goal_line"));
    connect(resetGoal, &QAction::triggered, this, [this] {
        askReset(QStringLiteral("This will reset Goal line position, are you sure?"), [this] { Reset_Goal_line(); });
    });
    QAction* close = m_formMenu->addAction(QStringLiteral("Close Form"));
    close->setObjectName(QStringLiteral("item_close"));
    connect(close, &QAction::triggered, this, [this] { closeForm(); });

    QMenu* debug = m_menuBar->addMenu(QStringLiteral("Debug"));
    debug->setObjectName(QStringLiteral("menu_debug"));
    m_debugMenu = debug->menuAction();
    m_debugMenu->setVisible(false);
    QAction* sizes = debug->addAction(QStringLiteral("Sizes"));
    sizes->setObjectName(QStringLiteral("item_sizes"));
    connect(sizes, &QAction::triggered, this, [this] {
        const int screenHeight = screen() ? screen()->geometry().height() : 0;
        platform::dialogs().messageBox(QStringLiteral("Screen.Height/twips = %1\r\nFrm_fullscreen.ScaleHeight = %2\r\n"
                                                      "Picture_preview.ScaleHeight = %3")
                                           .arg(screenHeight)
                                           .arg(height())
                                           .arg(m_picture->height()));
    });
    QAction* pictureSizes = debug->addAction(QStringLiteral("Picture_sizes"));
    pictureSizes->setObjectName(QStringLiteral("item_picture_sizes"));
    connect(pictureSizes, &QAction::triggered, this, [this] {
        platform::dialogs().messageBox(QStringLiteral("Picture_preview sizes = %1%2\r\nform.scaleheight = %3/%4")
                                           .arg(m_picture->height())
                                           .arg(m_picture->height())
                                           .arg(height())
                                           .arg(frameGeometry().height()));
    });
}

// ---------------------------------------------------------------------------------------------
// Loading, activation, closing

void Frm_fullscreen::formLoad()
{
    if (globals::g_Exiting)
        return;
    trapped("Form_Load", [this] {
        LaneModel& model = laneModel();
        const QString ini = globals::g_INI_Path;
        move(0, 0);
        m_picture->move(0, 0);
        if (globals::g_Marathon_Mode)
            m_laneOptions->setVisible(false);
        Set_Preview_Size();
        model.Load_Lane_Settings(ini, globals::g_Marathon_Mode);
        model.Load_options(ini);
        Set_Options();

        if (model.settingsLaneCount >= m_laneCount->minimum() && model.settingsLaneCount <= m_laneCount->maximum()) {
            const QSignalBlocker block(m_laneCount);
            m_laneCount->setValue(model.settingsLaneCount);
            m_laneCountLabel->setText(QString::number(m_laneCount->value()));
        }
        laneCountReleased();

        const bool laneZero = textIsTrue(Read_INI(QStringLiteral("Canoe"), QStringLiteral("Lane_Zero"), ini,
                                                  QStringLiteral("false")));
        m_firstLane[laneZero ? 0 : 1]->setChecked(true);
        firstLaneClicked();

        m_debugMenu->setVisible(!globals::g_Compiled);
        // What is on the picture now is what the settings file holds.
        m_settingsChanged = false;
    });
}

bool Frm_fullscreen::event(QEvent* e)
{
    // Activation measures the room once; it keeps unsaved moves (and their question at close).
    if (e->type() == QEvent::WindowActivate && !globals::g_Exiting && replay::g_Max_Picture_Height == 0)
        measureMaxPictureHeight();
    return QWidget::event(e);
}

bool Frm_fullscreen::formQueryUnload()
{
    trapped("Form_QueryUnload", [this] {
        if (!m_settingsChanged)
            return;
        const int answer =
            platform::dialogs().messageBox(QStringLiteral("Lanes or goal line has been moved. Save your changes?"),
                                           platform::vbOKCancel, QStringLiteral("Strivela Settings"));
        if (answer == platform::vbOK) {
            Save_Settings();
            uncheckStationItem();
            Trace_Line(QStringLiteral("*Frm_fullscreen Form_QueryUnload, end"));
        }
    });
    return true; // the question never stops the closing
}

void Frm_fullscreen::formUnload()
{
    uncheckStationItem();
}

void Frm_fullscreen::uncheckStationItem()
{
    if (!globals::g_Exiting && captureHooks().uncheckVideoPreview)
        captureHooks().uncheckVideoPreview();
}

void Frm_fullscreen::closeForm()
{
    Trace_Line(QStringLiteral("*Frm_Fullscreen item_close_click"));
    {
        const QSignalBlocker block(m_fullPreview);
        m_fullPreview->setChecked(false);
    }
    globals::g_Display_Mode = 0;
    WindowRegistry::instance().unload(this);
}

void Frm_fullscreen::fullPreviewToggled(bool checked)
{
    if (!checked)
        WindowRegistry::instance().unload(this);
}

void Frm_fullscreen::formMenuOpening()
{
    if (Alt_Down())
        m_debugMenu->setVisible(!m_debugMenu->isVisible());
}

// ---------------------------------------------------------------------------------------------
// The capture station's use

void Frm_fullscreen::Show_Preview()
{
    show();
    Set_Preview_Size();
    move(x(), 0);
    {
        const QSignalBlocker block(m_fullPreview);
        m_fullPreview->setChecked(true);
    }
    globals::g_Display_Mode = LaneModel::Display_Mode_Camera;
}

void Frm_fullscreen::Hide_Preview()
{
    globals::g_Display_Mode = 0;
    hide();
}

void Frm_fullscreen::Paint_Frame(cls_Capture_HDMI& camera)
{
    camera.Draw_Cropped_DIB(*m_picture);
    Preview_Graphics();
    Handle_events();
}

void Frm_fullscreen::Handle_events()
{
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------
// Sizing

QSize Frm_fullscreen::pictureSize() const
{
    return {std::max<int>(1, globals::g_Image_Size.width), std::max<int>(1, globals::g_Image_Size.height)};
}

int Frm_fullscreen::screenInnerHeight() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int frameExtra = frameGeometry().height() - geometry().height();
    return s ? s->availableGeometry().height() - frameExtra : height();
}

void Frm_fullscreen::measureMaxPictureHeight()
{
    resize(width(), screenInnerHeight());
    replay::g_Max_Picture_Height = int16_t(std::min(height(), int(INT16_MAX)));
}

void Frm_fullscreen::Set_Preview_Size()
{
    trapped("Set_Preview_Size", [this] {
        const QSize pic = pictureSize();
        if (replay::g_Max_Picture_Height == 0)
            measureMaxPictureHeight();
        m_overlay = New_Overlay(pic);
        m_sizing = true;
        if (replay::g_Max_Picture_Height < pic.height()) {
            resize(width(), screenInnerHeight());
            m_scale = Preview_Scale(height(), pic.height());
            m_picture->resize(roundHalfEven(pic.width() * double(m_scale)), roundHalfEven(pic.height() * double(m_scale)));
        } else {
            m_scale = 1.0f;
            m_picture->resize(pic);
            m_panel->adjustSize();
            resize(width(), std::max(m_picture->geometry().bottom() + 1, m_panel->geometry().bottom() + 1));
        }
        m_panel->move(m_picture->geometry().right() + 1 + 20, 0);
        resize(m_panel->geometry().right() + 1 + 20, height());
        m_sizing = false;
        applyResizeStep();
    });
    m_sizing = false;
}

void Frm_fullscreen::Set_Display_Crop(int16_t, int16_t) {}

void Frm_fullscreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyResizeStep();
}

void Frm_fullscreen::applyResizeStep()
{
    if (m_sizing || isMaximized())
        return;
    m_sizing = true;
    const QSize pic = pictureSize();
    m_scale = Preview_Scale(height(), pic.height());
    m_picture->resize(roundHalfEven(pic.width() * double(m_scale)), roundHalfEven(pic.height() * double(m_scale)));
    m_panel->move(m_picture->geometry().right() + 1 + 10, 0);
    resize(m_panel->geometry().right() + 1 + 20, height());

    QString caption = globals::g_Marathon_Mode ? QStringLiteral("Strivela Marathon mode Live Preview ")
                                               : QStringLiteral("Strivela Sprint mode Live Preview ");
    caption += QStringLiteral("%1*%2").arg(pic.width()).arg(pic.height());
    if (m_scale < 1.0f)
        caption += QStringLiteral(" , displayed as: %1*%2").arg(m_picture->width()).arg(m_picture->height());
    setWindowTitle(caption);
    m_sizing = false;
}

// ---------------------------------------------------------------------------------------------
// Options, overlay

void Frm_fullscreen::Set_Options()
{
    const PreviewOptions& options = laneModel().options;
    m_showLanes->setChecked(options.showLanes);
    m_flipLanes->setChecked(options.flipLanes);
    m_showGoalline->setChecked(options.showGoalline);
    m_rotate->setChecked(options.rotate);
}

void Frm_fullscreen::Save_Options()
{
    trapped("Save_Options", [] { laneModel().Save_Options(globals::g_INI_Path); });
}

void Frm_fullscreen::Preview_Refresh()
{
    m_picture->update();
}

void Frm_fullscreen::Preview_Graphics()
{
    trapped("Preview_Graphics", [this] {
        LaneModel& model = laneModel();
        if (m_overlay.size() != pictureSize())
            m_overlay = New_Overlay(pictureSize());
        LaneDrawOptions drawOptions = LaneDrawOptions::fromGlobals();

        Clear_Graphics(m_overlay);
        if (model.options.showLanes) {
            model.lanesInUse = model.settingsLaneCount;
            Draw_lanes(m_overlay, model, drawOptions, model.options.flipLanes);
        }
        if (model.options.showGoalline)
            Draw_Goal_line(m_overlay, model, drawOptions);
        if (m_topDelimiter->isChecked())
            Draw_Top_Delimiter(m_overlay, model.topDelimiter.y);
        layOverlay(m_picture->image(),
                   QRect(0, 0, roundHalfEven(m_picture->scaleWidth()), roundHalfEven(m_picture->scaleHeight())),
                   m_overlay);
        Preview_Refresh();
    });
}

// ---------------------------------------------------------------------------------------------
// Lanes and goal line

void Frm_fullscreen::Set_Num_lanes(int16_t count)
{
    trapped("Set_Num_lanes", [this, count] {
        laneModel().settingsLaneCount = count;
        laneModel().Save_Lane_Num(globals::g_INI_Path);
        Preview_Graphics();
    });
}

void Frm_fullscreen::laneCountReleased()
{
    trapped("UpDown_Lanes_MouseUp", [this] {
        Set_Num_lanes(int16_t(m_laneCount->value()));
        const QSignalBlocker block(m_laneCount);
        m_laneCount->setValue(laneModel().settingsLaneCount);
        m_laneCountLabel->setText(QString::number(m_laneCount->value()));
        Preview_Graphics();
    });
}

void Frm_fullscreen::firstLaneClicked()
{
    trapped("Option_first_lane_Click", [this] {
        LaneModel& model = laneModel();
        const QString ini = globals::g_INI_Path;
        const bool laneZeroChosen = m_firstLane[0]->isChecked();
        model.options.laneZero = laneZeroChosen;
        model.Save_Lane_Zero(ini); // writes the key and its event-log line
        setBold(m_firstLane[0], laneZeroChosen);
        setBold(m_firstLane[1], !laneZeroChosen);
        model.options.laneZero =
            textIsTrue(Read_INI(QStringLiteral("Canoe"), QStringLiteral("Lane_Zero"), ini, QStringLiteral("1")));
        Renumber_Lanes(model, model.options.laneZero);
        Preview_Graphics();
    });
}

void Frm_fullscreen::askReset(const QString& question, const std::function<void()>& reset)
{
    const int answer = platform::dialogs().messageBox(
        question, platform::vbOKCancel | platform::vbDefaultButton2, QStringLiteral("Strivela Exit"));
    if (answer == platform::vbOK)
        reset();
}

void Frm_fullscreen::Reset_lane_Positions()
{
    trapped("Reset_lane_Positions", [this] {
        ::Reset_Lane_Positions(laneModel());
        Preview_Graphics();
        m_settingsChanged = true;
    });
}

void Frm_fullscreen::Reset_Goal_line()
{
    trapped("Reset_Goal_line", [this] {
        const QSize pic = pictureSize();
        ::Reset_Goal_Line(laneModel(), pic.width(), pic.height());
        m_settingsChanged = true;
    });
}

void Frm_fullscreen::Save_GoalLine()
{
    trapped("Save_GoalLine", [] { laneModel().Save_GoalLine(globals::g_INI_Path, globals::g_Marathon_Mode); });
}

void Frm_fullscreen::Save_Lanes()
{
    trapped("Save_Lanes", [] { laneModel().Save_Lanes(globals::g_INI_Path); });
}

void Frm_fullscreen::Save_Settings()
{
    Save_Options();
    Save_GoalLine();
    Save_Lanes();
    m_settingsChanged = false;
}

// ---------------------------------------------------------------------------------------------
// Mouse on the picture

PlacementContext Frm_fullscreen::placementContext() const
{
    const LaneModel& model = laneModel();
    PlacementContext context;
    context.scale = m_scale;
    context.pictureWidth = pictureSize().width();
    context.pictureHeight = pictureSize().height();
    context.marathonMode = globals::g_Marathon_Mode;
    context.f1Down = F1_Down();
    context.topDelimiterBox = m_topDelimiter->isChecked();
    context.lanesShown = globals::g_Lanes_Shown;
    context.showGoalline = model.options.showGoalline;
    context.displayMode = globals::g_Display_Mode;
    return context;
}

void Frm_fullscreen::pictureMouseDown(QMouseEvent* event)
{
    trapped("Picture_preview_MouseDown", [this, event] {
        PlacementContext context = placementContext();
        context.lanesLocked = openRecordingLanesLocked();
        const auto result = m_placement.mouseDown(event->button(), event->position(), context);
        if (result == LivePreviewPlacement::Down::TopDelimiter) {
            const QPointF p = m_placement.lastDownPoint();
            laneModel().Save_Top_Delimiter(globals::g_INI_Path, float(p.x()), float(p.y()));
            QApplication::beep();
        }
    });
}

void Frm_fullscreen::pictureMouseMove(QMouseEvent* event)
{
    trapped("Picture_preview_MouseMove", [this, event] {
        if (m_placement.mouseMove(event->buttons(), event->position(), placementContext()))
            m_settingsChanged = true;
    });
}

bool Frm_fullscreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picture) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            pictureMouseDown(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            pictureMouseMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            m_placement.mouseUp();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
