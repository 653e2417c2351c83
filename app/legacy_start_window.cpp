/*
 * Builds a fixed-size start window whose options and menus turn the operator's choices into
 * settings file entries, global flags and calls to other windows. The constructor creates the
 * controls and buildMenus the commands; formLoad then works on those controls, so it needs a fully
 * constructed window. Quality, capture type and custom crop are written to the INI file as soon as
 * they change, while Command_Go_Click acts on the chosen capture type and hands over to the replay
 * or capture window. Other windows are mostly reached through the app hooks, which are tested
 * before each call, so a hook that is not installed simply does nothing.
 */
#include "app/legacy_start_window.h"

#include "app/about_box.h"
#include "app/capture_station_link.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/key_helpers.h"
#include "common/trace.h"
#include "common/window_helpers.h"
#include "app/crop_settings.h"
#include "app/header_test.h"
#include "app/app_hooks.h"
#include "app/performance.h"
#include "app/settings_window.h"
#include "app/shutdown.h"
#include "app/startup_window.h"
#include "platform/dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Each text serves both as an option's caption and as the value written to the settings file.
// Positions match m_quality, so a change in the number of entries needs the same change in that
// array and in the constructor's loops.
const QStringList kQualityCaptions = {QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("85"), QStringLiteral("90")};
// Reads the global at each call, so a path set after this window was built is still the one used.
QString ini() { return globals::g_INI_Path; }
} // namespace

Form_Strivela_Full_Startup::Form_Strivela_Full_Startup()
{
    setObjectName(QStringLiteral("Form_Strivela_Full_Startup"));
    setWindowTitle(QStringLiteral("Strivela Startup"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    auto *root = new QVBoxLayout(this);
    m_menuBar = new QMenuBar(this);
    root->setMenuBar(m_menuBar);

    auto *title = new QLabel(QStringLiteral("Welcome to Strivela"), this);
    title->setObjectName(QStringLiteral("Label1"));
    root->addWidget(title);
    auto *subtitle = new QLabel(QStringLiteral("HDMI test"), this);
    subtitle->setObjectName(QStringLiteral("Label_HDMI_test"));
    root->addWidget(subtitle);
    m_circle = new QLabel(QStringLiteral("\u25CF"), this);
    m_circle->setObjectName(QStringLiteral("Shape_circle"));
    m_circle->setStyleSheet(QStringLiteral("color: red"));
    m_circle->hide();
    root->addWidget(m_circle);

    auto *captureFrame = new QGroupBox(QStringLiteral("Program  option"), this);
    captureFrame->setObjectName(QStringLiteral("Frame_capture_options"));
    auto *captureLayout = new QVBoxLayout(captureFrame);
    const QString typeCaptions[] = {{}, QStringLiteral("Capture files"), QStringLiteral("View recordings")};
    // Index 0 stays a null pointer so that the array index equals the saved capture_type: 1 for
    // capture files, 2 for viewing recordings.
    for (int i = 1; i <= 2; ++i) {
        m_captureType[i] = new QRadioButton(typeCaptions[i], captureFrame);
        m_captureType[i]->setObjectName(QStringLiteral("Option_capture_type_%1").arg(i));
        captureLayout->addWidget(m_captureType[i]);
        // Connected to clicked, which setChecked does not emit, so Load_Crop_Params can check an
        // option without running the handler a second time.
        connect(m_captureType[i], &QRadioButton::clicked, this, [this, i] { Option_capture_type_Click(i); });
    }
    root->addWidget(captureFrame);
    auto *go = new QPushButton(QStringLiteral("Go"), this);
    go->setObjectName(QStringLiteral("Command_Go"));
    connect(go, &QPushButton::clicked, this, [this] { Command_Go_Click(); });
    root->addWidget(go);

    m_cameraOptions = new QGroupBox(QStringLiteral("Cropping options"), this);
    m_cameraOptions->setObjectName(QStringLiteral("Frame_camera_options"));
    auto *cameraLayout = new QVBoxLayout(m_cameraOptions);
    auto *preset = new QGroupBox(QStringLiteral("Preset Crop"), m_cameraOptions);
    preset->setObjectName(QStringLiteral("Frame_Crop_0"));
    auto *presetLayout = new QVBoxLayout(preset);
    const QStringList cropCaptions = {"332*756", "332*880", "440*1080", "400*1400", "600*1600", "440*1080"};
    // The custom size starts out as the caption of the last option, and Command_custom_Click later
    // replaces both together. Until then options 2 and 5 carry the same text, 440*1080, and only
    // the magenta colour tells them apart.
    m_customCrop = cropCaptions[5];
    for (int i = 0; i < 6; ++i) {
        m_crop[i] = new QRadioButton(cropCaptions[i], preset);
        m_crop[i]->setObjectName(QStringLiteral("Option_crop_%1").arg(i));
        presetLayout->addWidget(m_crop[i]);
    }
    m_crop[5]->setStyleSheet(QStringLiteral("color: magenta"));
    cameraLayout->addWidget(preset);
    auto *custom = new QPushButton(QStringLiteral("Enter custom crop"), m_cameraOptions);
    custom->setObjectName(QStringLiteral("Command_custom"));
    connect(custom, &QPushButton::clicked, this, [this] { Command_custom_Click(); });
    cameraLayout->addWidget(custom);
    auto *rotated = new QLabel(QStringLiteral("Rotated camera!"), m_cameraOptions);
    rotated->setObjectName(QStringLiteral("Label_ROTATED"));
    rotated->setStyleSheet(QStringLiteral("color: blue"));
    cameraLayout->addWidget(rotated);
    root->addWidget(m_cameraOptions);

    auto *quality = new QGroupBox(QStringLiteral("Initial JPG quality"), this);
    quality->setObjectName(QStringLiteral("Frame_initial_quality"));
    auto *qualityLayout = new QVBoxLayout(quality);
    for (int i = 0; i < 4; ++i) {
        m_quality[i] = new QRadioButton(kQualityCaptions[i], quality);
        m_quality[i]->setObjectName(QStringLiteral("Option_quality_%1").arg(i));
        qualityLayout->addWidget(m_quality[i]);
    }
    // Selected before the signals are connected, so the starting choice of 80 neither overwrites
    // the saved initial_q nor runs Load_Initial_Quality.
    m_quality[1]->setChecked(true);
    for (int i = 0; i < 4; ++i) // only a change to selected counts, as the option's click did
        connect(m_quality[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // The options exclude each other, so going from 80 to 90 emits toggled twice: off for
            // index 1 and on for index 3. Without this test the handler would also run for index 1
            // and could write 80.
            if (on)
                Option_quality_Click(int16_t(i));
        });
    root->addWidget(quality);
    buildMenus();
}

void Form_Strivela_Full_Startup::buildMenus()
{
    // Returns the new action so that callers can add a shortcut or keep the pointer. With this
    // window as the connection's context, the commands are disconnected when the window is
    // destroyed.
    auto add = [this](QMenu *menu, const QString &caption, const char *name, auto action) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, action);
        return item;
    };
    QMenu *formMenu = m_menuBar->addMenu(QStringLiteral("Form"));
    formMenu->setObjectName(QStringLiteral("menu_form"));
    connect(formMenu, &QMenu::aboutToShow, this, [this] { menu_form_Click(); });
    add(formMenu, QStringLiteral("Select Video Source/Property"), "item_select_source",
        [] { capture_station_link::Show_Select_Video(); });
    add(formMenu, QStringLiteral("Exit"), "item_exit", [] { Strivela_exit(); })->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    QMenu *diagnostics = m_menuBar->addMenu(QStringLiteral("Diagnostics"));
    diagnostics->setObjectName(QStringLiteral("menu_diagnostics"));
    add(diagnostics, QStringLiteral("JPG_benchmark"), "item_JPG_bench", [] { JPEG_BENCH_to_MSGBOX(); });
    QMenu *help = m_menuBar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("menu_help"));
    add(help, QStringLiteral("About"), "item_about", [] { Do_about(); });
    m_menuDebug = m_menuBar->addMenu(QStringLiteral("Debug"));
    m_menuDebug->setObjectName(QStringLiteral("menu_debug"));
    add(m_menuDebug, QStringLiteral("New settings"), "item_new_settings", [] { form<Form_Strivela_settings>().show(); });
    add(m_menuDebug, QStringLiteral("New Startup"), "item_new_startup", [] { form<Form_HDMI_marathon_Startup>().show(); });
    // The lambda captures this rather than the action, because m_marathon is assigned only after
    // add has returned; the member is read when the command is triggered.
    m_marathon = add(m_menuDebug, QStringLiteral("Marathon"), "item_marathon", [this] {
        // A checkable action changes its state before it emits triggered, so isChecked already
        // gives the new mode here.
        globals::g_Marathon_Mode = m_marathon->isChecked();
        // The replay window's marathon layout; the operating-mode setting is not written.
        if (globals::g_Marathon_Mode && appHooks().replay.marathonOptions)
            appHooks().replay.marathonOptions();
    });
    // Needed for the handler above: an action that is not checkable always reports unchecked, and
    // marathon mode could not be switched on.
    m_marathon->setCheckable(true);
    m_marathonRegister = add(m_menuDebug, QStringLiteral("Marathon register form"), "item_marathon_register", [this] {
        if (appHooks().marathon.setHeatWindowVisible)
            appHooks().marathon.setHeatWindowVisible(m_marathonRegister->isChecked());
    });
    m_marathonRegister->setCheckable(true);
    add(m_menuDebug, QStringLiteral("Auto Detetect"), "item_auto_detect", [] {
        if (appHooks().replay.showAutoDetect)
            appHooks().replay.showAutoDetect();
    });
    add(m_menuDebug, QStringLiteral("Kanot_2"), "item_kanot2", [] {
        if (appHooks().replay.show)
            appHooks().replay.show();
    });
    add(m_menuDebug, QStringLiteral("Diskperf"), "item_diskperf", [] {
        platform::dialogs().messageBox(QStringLiteral("Diskperf = ") + Class_disk_mem_perf().DiskPerf());
    });
    add(m_menuDebug, QStringLiteral("Diskperf_appdata"), "item_diskperfappdata", [] {
        platform::dialogs().messageBox(QStringLiteral("Diskperf appdata  = ") + Class_disk_mem_perf().DiskPerf2());
    });
    add(m_menuDebug, QStringLiteral("Taskbar state"), "item", [] {
        platform::dialogs().messageBox(Taskbar_State_Text(), platform::vbOKOnly, QStringLiteral("TaskBar state"));
    });
    add(m_menuDebug, QStringLiteral("KX3_header_test"), "item_kx3_header_test",
        [] { header_test::Run_KX3_header_test(); });
}

// The load step runs in a fixed order and stops at the first KxvError, so a failure while loading
// the replay window also skips direct writing, the taskbar check and everything after them. When
// the program is already exiting, nothing is done at all.
void Form_Strivela_Full_Startup::formLoad()
{
    // Raised before each stage and passed to the error handler, so that the report tells which
    // stage failed. Keep it in step when stages are added or moved.
    int step = 1;
    try {
        if (globals::g_Exiting)
            return;
        step = 3;
        Trace_Line(QStringLiteral("Form_Load, begin"));
        step = 4;
        if (appHooks().replay.loadHidden)
            appHooks().replay.loadHidden();
        globals::g_Direct_Write = true;
        step = 6;
        // Outside the built program the red circle appears and the Debug menu stays. In the built
        // program the menu is hidden until menu_form_Click brings it back.
        if (!globals::g_Compiled)
            m_circle->show();
        else
            m_menuDebug->menuAction()->setVisible(false);
        step = 7;
        // Depends on the exact wording returned by Taskbar_State_Text; if that text changes, the
        // recommendation appears even with auto-hide on.
        if (!Taskbar_State_Text().contains(QStringLiteral("is in auto-hide")))
            platform::dialogs().messageBox(QStringLiteral("Taskbar in auto-hide mode is recommended!"),
                                           platform::vbOKOnly, QStringLiteral("TaskBar mode"));
        step = 8;
        const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        // A style may report no usable width: a metric of 0 or less becomes 4, while a metric of 3
        // is kept as 3.
        globals::g_Frame_Border_Width = frame > 0 ? frame : 4;
        step = 9;
        Remove_Close_Menu(this);
        step = 10;
        if (globals::g_Compiled)
            JPEG_bench_to_mess();
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, step, QStringLiteral("Form_Load of Form Form_Strivela_Full_Startup"));
    }
}

// Asks isHidden instead of isVisible, because a child of a window that is not shown is never
// visible, even after show was called on it.
bool Form_Strivela_Full_Startup::circleShown() const { return !m_circle->isHidden(); }

void Form_Strivela_Full_Startup::Option_quality_Click(int16_t index)
{
    // Guards the lookup in kQualityCaptions below; an index outside 0 to 3 changes nothing.
    if (index < 0 || index >= int16_t(m_quality.size()))
        return;
    // The caption is stored, not the index: index 2 writes 85. It must be written before the
    // reload below, so that the new value is already in the file.
    Write_INI(QStringLiteral("settings"), QStringLiteral("initial_q"), kQualityCaptions[index], ini());
    Load_Initial_Quality();
}

QStringList Form_Strivela_Full_Startup::qualityCaptions() const
{
    return kQualityCaptions;
}

bool Form_Strivela_Full_Startup::isQualitySelected(int index) const
{
    return index >= 0 && index < int(m_quality.size()) && m_quality[index]->isChecked();
}

void Form_Strivela_Full_Startup::selectQuality(int index)
{
    // Checking an option that is already on emits no toggled, so selecting the current quality
    // again writes nothing. Indexes out of range are ignored.
    if (index >= 0 && index < int(m_quality.size()))
        m_quality[index]->setChecked(true);
}

QualityOptions Form_Strivela_Full_Startup::qualityOptions()
{
    // The lambdas capture no window and look it up at each call. The table can therefore be handed
    // out before the window exists, and it keeps working if the window is unloaded and loaded
    // again.
    return {[] { return form<Form_Strivela_Full_Startup>().qualityCaptions(); },
            [](int i) { return form<Form_Strivela_Full_Startup>().isQualitySelected(i); },
            [](int i) { form<Form_Strivela_Full_Startup>().selectQuality(i); }};
}

void Form_Strivela_Full_Startup::Option_capture_type_Click(int index)
{
    try {
        // Crop settings matter only when capturing, so the whole group is disabled for any index
        // but 1. This comes before the write, so the display follows the choice even if writing
        // fails.
        m_cameraOptions->setEnabled(index == 1);
        Write_INI(QStringLiteral("Canoe"), QStringLiteral("capture_type"), QString::number(index), ini());
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 1, QStringLiteral("Option_capture_type_Click of Form Form_Strivela_Full_Startup"));
    }
}

void Form_Strivela_Full_Startup::Load_Crop_Params()
{
    try {
        const auto index = crop_settings::parseCropIndex(
            Read_INI(QStringLiteral("Settings"), QStringLiteral("cropsizeindex"), ini(), QStringLiteral("2")));
        // A value that gives no index, or one past the last option, leaves the crop selection as
        // it was. The crop options have no handler, so checking one here writes nothing.
        if (index && *index < int(m_crop.size()))
            m_crop[*index]->setChecked(true);
        const QString type = Read_INI(QStringLiteral("Canoe"), QStringLiteral("capture_type"), ini(), QStringLiteral("1"));
        Trace_Line(QStringLiteral("Load_Crop_params, temp_type = ") + type);
        const int typeIndex = type.trimmed().toInt();
        // Applies the enabling rule and writes the parsed number back, so " 2 " is stored as 2.
        // Text that is not a number counts as 0, which disables the crop group.
        Option_capture_type_Click(typeIndex);
        // Keeps out index 0, whose pointer is null, and numbers beyond the array.
        if (typeIndex == 1 || typeIndex == 2)
            m_captureType[typeIndex]->setChecked(true);
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 1, QStringLiteral("Load_Crop_Params of Form Form_Strivela_Full_Startup"));
    }
}

// Go has three outcomes: the replay window for viewing recordings, the capture station when a
// video format is saved, or otherwise the source selection. Only the last leaves this window open.
void Form_Strivela_Full_Startup::Command_Go_Click()
{
    try {
        Trace_Line(QStringLiteral("*Command_go_Click"));
        if (m_captureType[2]->isChecked()) {
            Trace_Line(QStringLiteral("*Command_go_Click 1"));
            Stop_All_Captures();
            if (appHooks().replay.show)
                appHooks().replay.show();
            // Unloaded only after the other window is shown, because the registry ends the program
            // when its last window unloads. Nothing after this call may use a member.
            WindowRegistry::instance().unload(this);
            return;
        }
        bool ok = false;
        const int format = globals::m_saved_Video_prop_num.trimmed().toInt(&ok);
        // Zero is a valid format number, so the parse result is checked separately: "0" opens the
        // capture station, while an empty text, "abc" or "-1" leads to the source selection.
        if (ok && format >= 0) {
            if (appHooks().captureStation.show)
                appHooks().captureStation.show();
            WindowRegistry::instance().unload(this);
            Trace_Line(QStringLiteral("*Command_go_Click, end"));
            return;
        }
        Trace_Line(QStringLiteral("*Command_go_Click 2"));
        Trace_Line(QStringLiteral("*m_saved_Video_prop_num = ") + globals::m_saved_Video_prop_num);
        capture_station_link::Show_Select_Video();
        platform::dialogs().messageBox(
            QStringLiteral("Please select Video Source & Property on the form shown!\r\nThen restart program!"));
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 1, QStringLiteral("Command_go_Click of Form Form_Strivela_Full_Startup"));
    }
}

void Form_Strivela_Full_Startup::Command_custom_Click()
{
    // Without a result the caption, the remembered size and the settings file all stay unchanged.
    // A new size changes the last option's caption but does not select that option.
    if (const std::optional<QString> text = crop_settings::askCustomCrop(m_customCrop)) {
        m_customCrop = *text;
        m_crop[5]->setText(m_customCrop);
        Write_INI(QStringLiteral("settings"), QStringLiteral("customcrop"), *text, ini());
    }
}

// Runs each time the Form menu is about to open. Holding Alt at that moment switches the Debug
// menu between hidden and shown.
void Form_Strivela_Full_Startup::menu_form_Click()
{
    if (Alt_Down())
        m_menuDebug->menuAction()->setVisible(!m_menuDebug->menuAction()->isVisible());
}
