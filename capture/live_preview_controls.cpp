// The live preview's controls and menus, wired to the window's steps.
#include "capture/live_preview_window.h"

#include "common/globals.h"
#include "common/picture_box.h"
#include "capture/live_preview_steps.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

using live_preview::trapped;

namespace {

// The state is set here, before buildControls connects any toggled signal, so the starting value
// never reaches the model or the drawing.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

} // namespace

// Creates the widgets and gives them starting values first, and connects the check boxes and the
// spin box last, so that building the panel writes nothing to the model or the INI file. The
// starting values are placeholders: formLoad later puts the loaded settings on the controls.
void Frm_fullscreen::buildControls()
{
    m_picture = new PictureBox(this);
    m_picture->setObjectName(QStringLiteral("Picture_preview"));
    m_picture->setBackColor(Qt::black);
    // The picture box's mouse events reach this window through eventFilter, which hands them to
    // the placement logic.
    m_picture->installEventFilter(this);
    // Without tracking, Qt sends move events only while a button is held, which is all that
    // dragging needs.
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
    // Hidden and left out of the layout, but still live: Set_Options sets it, and a change of its
    // state runs the toggled handler below.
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
    // formLoad reads these limits back through minimum() and maximum() to decide whether a loaded
    // count can be shown, so changing the range here changes that check too.
    m_laneCount->setRange(2, 15);
    m_laneCount->setSingleStep(1);
    m_laneCount->setValue(2);
    lanesLayout->addWidget(m_laneCountLabel);
    lanesLayout->addWidget(m_laneCount);
    laneLayout->addWidget(lanes);

    auto* firstLane = new QGroupBox(QStringLiteral("First lane"), m_laneOptions);
    firstLane->setObjectName(QStringLiteral("Frame_ln_start"));
    auto* firstLayout = new QHBoxLayout(firstLane);
    // The array index is the number of the first lane: firstLaneClicked reads button 0 as
    // "numbering starts at 0", otherwise it starts at 1.
    for (int i = 0; i < 2; ++i) {
        m_firstLane[i] = new QRadioButton(QStringLiteral("Lane %1").arg(i), firstLane);
        m_firstLane[i]->setObjectName(QStringLiteral("Option_first_lane_%1").arg(i));
        m_firstLane[i]->setToolTip(QStringLiteral("Indicate number of the first lane"));
        firstLayout->addWidget(m_firstLane[i]);
        // clicked comes only from the user, not from setChecked. The default below therefore saves
        // nothing, and formLoad has to call firstLaneClicked itself after checking a button.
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
    // The lambda captures locals by reference and is used only inside this function. The slot is
    // passed by value and copied into the connection, so it outlives the call.
    auto addButton = [&](const char* name, const QString& caption, const QString& tip, auto slot) {
        auto* button = new QPushButton(caption, m_buttonGroup);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        connect(button, &QPushButton::clicked, this, slot);
        buttonLayout->addWidget(button);
    };
    addButton("Cmd_save_options", QStringLiteral("Save settings"), QStringLiteral("Saves options, lanes & goalline"),
              [this] { trapped("Cmd_save_options_Click of Form Frm_fullscreen", [this] { Save_Settings(); }); });
    addButton("Command_close", QStringLiteral("Close Form"), QStringLiteral("Closes this form"), [this] { closeForm(); });
    // m_formMenu is read when the button is clicked, not now, which is why this button can be made
    // before buildMenus has created the menu.
    addButton("Command_menu", QStringLiteral("Form menu"), QString(), [this] { m_formMenu->popup(QCursor::pos()); });
    panelLayout->addWidget(m_buttonGroup);
    panelLayout->addStretch();
    // The panel is in no layout of the window, so it has to take its size from its contents here.
    // The sizing steps later place it beside the picture and derive the window's width from its
    // right edge.
    m_panel->adjustSize();

    // The handlers below keep a reference to this model after the function has returned, so the
    // model must live as long as the connections do.
    LaneModel& model = laneModel();
    // While optionsLoading is set, a toggle is ignored and the options stay as they are. Otherwise
    // the overlay is redrawn at once, without waiting for the next frame.
    connect(m_showLanes, &QCheckBox::toggled, this, [this, &model](bool on) {
        if (model.optionsLoading)
            return;
        model.options.showLanes = on;
        Preview_Graphics();
    });
    // Only the option is stored. The picture follows at the next Preview_Graphics, which
    // Paint_Frame runs for each frame; the goal-line box below works the same way.
    connect(m_flipLanes, &QCheckBox::toggled, this, [&model](bool on) {
        if (!model.optionsLoading)
            model.options.flipLanes = on;
    });
    connect(m_showGoalline, &QCheckBox::toggled, this, [&model](bool on) {
        if (!model.optionsLoading)
            model.options.showGoalline = on;
    });
    // Unlike the other boxes, this one writes the options to the INI file at once and then lays
    // out the picture, panel and window again.
    connect(m_rotate, &QCheckBox::toggled, this, [this, &model](bool on) {
        if (model.optionsLoading)
            return;
        model.options.rotate = on;
        Save_Options();
        Set_Preview_Size();
    });
    // valueChanged also fires when code sets the value, so code that writes to the spin box blocks
    // its signals first; otherwise laneCountReleased would run again and save again.
    connect(m_laneCount, &QSpinBox::valueChanged, this, [this] { laneCountReleased(); });
}

// Builds two menus on the window's own bar. The Form menu's entry is hidden and the menu opens
// from the "Form menu" button; the Debug entry starts hidden and is shown by formLoad or by
// formMenuOpening.
void Frm_fullscreen::buildMenus()
{
    m_menuBar = new QMenuBar(this);
    // Keeps the bar inside this window on platforms that would otherwise move it to a shared
    // system menu bar.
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
    // Unchecking this item unloads the window, so code that only wants to change the check mark
    // has to block the action's signals, as closeForm and Show_Preview do.
    connect(m_fullPreview, &QAction::toggled, this, [this](bool on) { fullPreviewToggled(on); });

    QAction* resetLanes = m_formMenu->addAction(QStringLiteral("Reset lane positions"));
    resetLanes->setObjectName(QStringLiteral("item_reset_positions"));
    // The reset is handed over as a callback, and askReset runs it only when the user answers OK.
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
        // A window without a screen reports 0 instead of dereferencing a null pointer.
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
