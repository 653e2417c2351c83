/*
 * Builds the settings window and ties its option buttons to handlers that write the chosen value
 * to the INI file at once, so there is no separate save step. A crop choice travels furthest:
 * Option_crop_Click marks the option, saves the index and passes the crop text to Set_My_Crop,
 * which sets the global crop, image size and rotation before it calls the capture station link.
 * Load_Strivela_Settings runs the same handlers for crop and mode, so loading also applies these
 * values and writes them back. The custom option takes its size from m_customCrop, which must be
 * current before that option is applied.
 */
#include "app/settings_window.h"

#include "app/app_hooks.h"
#include "app/app_resources.h"
#include "app/capture_station_link.h"
#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "app/crop_settings.h"
#include "app/initialization.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kSetMyCropLocation = QStringLiteral("Set_My_Crop of Sub Form_Strivela_settings");
const QString kOptionCropClickLocation = QStringLiteral("Option_crop_Click of Form Form_Strivela_settings");
// The captions double as stored values: Option_mode_Click writes them to the INI file and the load
// compares the saved text with them exactly, case included. Changing a caption would stop it
// matching files already saved.
const QStringList kModeCaptions = {QStringLiteral("Sprint"), QStringLiteral("Marathon")};
// The position in this list is the option's index, and the caption itself is what gets saved as
// initial_q.
const QStringList kQualityCaptions = {QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("85"),
                                      QStringLiteral("90")};

// Looks the path up on each call, so a later change of g_INI_Path takes effect without reopening
// the window.
QString ini() { return globals::g_INI_Path; }

// The parent owns the returned button, so callers keep a plain pointer and must not delete it.
QRadioButton *makeOption(const QString &caption, const QString &name, QWidget *parent)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    return option;
}

QPushButton *makeButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

Form_Strivela_settings::Form_Strivela_settings()
{
    setObjectName(QStringLiteral("Form_Strivela_settings"));
    setWindowTitle(QStringLiteral("Strivela settings"));
    // Has to precede buildControls, which uses this text as the caption of the custom option.
    m_customCrop = crop_settings::kDefaultCustomCrop;
    buildControls();
}

// The initial choices are made with setChecked, which does not emit clicked. The handlers are
// connected to clicked, so building the window writes nothing to the INI file.
void Form_Strivela_settings::buildControls()
{
    auto *root = new QVBoxLayout(this);
    m_menuBar = new QMenuBar(this);
    root->setMenuBar(m_menuBar);
    m_menuBar->addMenu(QStringLiteral("Form"))->setObjectName(QStringLiteral("menu_form"));
    QMenu *debug = m_menuBar->addMenu(QStringLiteral("Debug"));
    debug->setObjectName(QStringLiteral("menu_debug"));
    QAction *loadSettings = debug->addAction(QStringLiteral("Load settings"));
    loadSettings->setObjectName(QStringLiteral("item_load_settings"));
    connect(loadSettings, &QAction::triggered, this, [this] { Load_Strivela_Settings(); });
    QAction *optionClick = debug->addAction(QStringLiteral("Option_click"));
    optionClick->setObjectName(QStringLiteral("item_option_click"));
    // Takes the same path as a click on the second mode option: "Marathon" is saved and
    // g_Marathon_Mode becomes true.
    connect(optionClick, &QAction::triggered, this, [this] { Option_mode_Click(1); });

    // Video cropping: portrait, landscape and custom options form one group.
    auto *cropping = new QGroupBox(QStringLiteral("Video Cropping"), this);
    auto *cropLayout = new QVBoxLayout(cropping);
    auto *frames = new QHBoxLayout;
    auto *portrait = new QGroupBox(QStringLiteral("\"Portrait\""), cropping);
    auto *portraitLayout = new QVBoxLayout(portrait);
    auto *landscape = new QGroupBox(QStringLiteral("\"Landscape\""), cropping);
    auto *landscapeLayout = new QVBoxLayout(landscape);
    auto *custom = new QGroupBox(QStringLiteral("Custom"), cropping);
    auto *customLayout = new QVBoxLayout(custom);
    // Radio buttons exclude each other by themselves only under one parent. The crop options are
    // spread over three boxes, so without this group each box could show a checked option of its
    // own.
    m_cropGroup = new QButtonGroup(this);
    const QStringList &presets = crop_settings::presetCaptions();
    for (int i = 0; i < 8; ++i) {
        // Indexes 0 to 4 go to portrait, 5 and 6 to landscape, 7 to custom. For i = 5 the first
        // test fails and the second holds, giving landscape. The choice of layout below must split
        // the indexes in the same way.
        QWidget *parent = i <= 4 ? portrait : i <= 6 ? landscape : custom;
        const QString caption = i < crop_settings::kCustomIndex ? presets[i] : m_customCrop;
        m_cropOptions[i] = makeOption(caption, QStringLiteral("Option_crop_%1").arg(i), parent);
        m_cropGroup->addButton(m_cropOptions[i], i);
        (i <= 4 ? portraitLayout : i <= 6 ? landscapeLayout : customLayout)->addWidget(m_cropOptions[i]);
        connect(m_cropOptions[i], &QRadioButton::clicked, this, [this, i] { Option_crop_Click(i); });
    }
    m_cropOptions[crop_settings::kDefaultIndex]->setChecked(true);
    m_cropOptions[crop_settings::kCustomIndex]->setStyleSheet(QStringLiteral("color: magenta"));
    auto *customButton = makeButton(QStringLiteral("Enter custom crop"), QStringLiteral("Command_custom"), custom);
    customLayout->addWidget(customButton);
    connect(customButton, &QPushButton::clicked, this, [this] { Command_custom_Click(); });
    frames->addWidget(portrait);
    frames->addWidget(landscape);
    frames->addWidget(custom);
    cropLayout->addLayout(frames);
    auto *cropHelp = makeButton(QStringLiteral("What is this?"), QStringLiteral("Command_what_crop"), cropping);
    connect(cropHelp, &QPushButton::clicked, this,
            [] { platform::dialogs().messageBox(cropHelpText(), platform::vbOKOnly, globals::g_App_Title); });
    cropLayout->addWidget(cropHelp);
    m_rotatedLabel = new QLabel(QStringLiteral("Needs Rotated camera!"), cropping);
    m_rotatedLabel->setObjectName(QStringLiteral("Label_rotated"));
    m_rotatedLabel->setAlignment(Qt::AlignCenter);
    m_rotatedLabel->setStyleSheet(QStringLiteral("color: blue"));
    m_rotatedLabel->hide();
    cropLayout->addWidget(m_rotatedLabel);
    root->addWidget(cropping);

    auto *row = new QHBoxLayout;
    auto *mode = new QGroupBox(QStringLiteral("Operating mode"), this);
    auto *modeLayout = new QVBoxLayout(mode);
    // Both mode options have the same parent, so Qt keeps them exclusive without a button group.
    // The same goes for the quality options.
    for (int i = 0; i < 2; ++i) {
        m_modeOptions[i] = makeOption(kModeCaptions[i], QStringLiteral("Option_mode_%1").arg(i), mode);
        modeLayout->addWidget(m_modeOptions[i]);
        connect(m_modeOptions[i], &QRadioButton::clicked, this, [this, i] { Option_mode_Click(i); });
    }
    m_modeOptions[0]->setChecked(true);
    row->addWidget(mode);

    auto *quality = new QGroupBox(QStringLiteral("Initial JPG quality"), this);
    auto *qualityLayout = new QVBoxLayout(quality);
    for (int i = 0; i < 4; ++i) {
        m_qualityOptions[i] = makeOption(kQualityCaptions[i], QStringLiteral("Option_quality_%1").arg(i), quality);
        qualityLayout->addWidget(m_qualityOptions[i]);
        connect(m_qualityOptions[i], &QRadioButton::clicked, this, [this, i] { Option_quality_Click(i); });
    }
    m_qualityOptions[1]->setChecked(true);
    auto *qualityHelp = makeButton(QStringLiteral("What is this?"), QStringLiteral("Command_what_quality"), quality);
    connect(qualityHelp, &QPushButton::clicked, this,
            [] { platform::dialogs().messageBox(qualityHelpText(), platform::vbOKOnly, globals::g_App_Title); });
    qualityLayout->addWidget(qualityHelp);
    row->addWidget(quality);

    auto *delay = new QGroupBox(QStringLiteral("Video delay"), this);
    auto *delayLayout = new QVBoxLayout(delay);
    m_videoDelay = new QLineEdit(QStringLiteral("200"), delay);
    m_videoDelay->setObjectName(QStringLiteral("Text_video_delay"));
    m_videoDelay->setAlignment(Qt::AlignRight);
    m_videoDelay->setStyleSheet(QStringLiteral("color: blue"));
    // Sends the field's events through eventFilter first, which is how leaving the field leads to
    // a save.
    m_videoDelay->installEventFilter(this);
    delayLayout->addWidget(m_videoDelay);
    row->addWidget(delay);
    root->addLayout(row);

    auto *buttons = new QHBoxLayout;
    auto *source = makeButton(QStringLiteral("Select Video Source"), QStringLiteral("Command_select_source"), this);
    connect(source, &QPushButton::clicked, this, [] { capture_station_link::Show_Select_Video(); });
    auto *close = makeButton(QStringLiteral("Close"), QStringLiteral("Command_close"), this);
    // hide() raises no close event, so closeEvent does not run on this path and the
    // showIfNoWindowShown hook has to be called here as well. Either hook may be unset, hence the
    // tests.
    connect(close, &QPushButton::clicked, this, [this] {
        if (appHooks().displaySettings)
            appHooks().displaySettings();
        hide();
        if (appHooks().showIfNoWindowShown)
            appHooks().showIfNoWindowShown(this);
    });
    buttons->addWidget(source);
    buttons->addWidget(close);
    root->addLayout(buttons);
}

void Form_Strivela_settings::closeEvent(QCloseEvent *event)
{
    // The base class settles whether the event is accepted, so it runs before the test. Qt hides
    // the window only after this handler returns, so the window can still be visible while the
    // hook runs.
    QWidget::closeEvent(event);
    if (event->isAccepted() && appHooks().showIfNoWindowShown)
        appHooks().showIfNoWindowShown(this);
}

// Only watches: the base class returns false, so the line edit still receives its own focus-out
// event after the save.
bool Form_Strivela_settings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_videoDelay && event->type() == QEvent::FocusOut)
        Text_video_delay_LostFocus();
    return QWidget::eventFilter(watched, event);
}

// The custom crop is read before the index, because a saved index for the custom option makes
// Option_crop_Click apply m_customCrop straight away. In the other order it would apply the
// previous custom size.
void Form_Strivela_settings::Load_Strivela_Settings()
{
    QString custom = Read_INI(QStringLiteral("settings"), QStringLiteral("customcrop"), ini(),
                              crop_settings::kDefaultCustomCrop);
    if (!crop_settings::parseCropText(custom)) {
        logUnusableSetting(QStringLiteral("Setting customcrop = \"%1\" is no crop size; %2 used")
                               .arg(custom, crop_settings::kDefaultCustomCrop));
        // Replaces the value in memory only. The unusable entry stays in the INI file until a new
        // custom crop is entered.
        custom = crop_settings::kDefaultCustomCrop;
    }
    m_customCrop = custom;
    m_cropOptions[crop_settings::kCustomIndex]->setText(m_customCrop);

    const QString indexText = Read_INI(QStringLiteral("settings"), QStringLiteral("cropsizeindex"), ini(),
                                       QString::number(crop_settings::kDefaultIndex));
    std::optional<int> index = crop_settings::parseCropIndex(indexText);
    if (!index) {
        logUnusableSetting(QStringLiteral("Setting cropsizeindex = \"%1\" is not 0 to 7; %2 used")
                               .arg(indexText)
                               .arg(crop_settings::kDefaultIndex));
        // Unlike the custom crop, this default does reach the file: Option_crop_Click saves the
        // index it is given. A saved "9" is therefore logged and then overwritten.
        index = crop_settings::kDefaultIndex;
    }
    m_Crop_Index = int16_t(*index);
    Option_crop_Click(*index);
    selectCrop(*index);

    m_Operating_Mode = Read_INI(QStringLiteral("settings"), QStringLiteral("operatingmode"), ini(),
                                QStringLiteral("Sprint"));
    // Option_mode_Click saves the mode and sets the global but leaves the buttons alone, so the
    // matching one is checked here. With "Marathon" saved, i = 0 does not match and i = 1 does
    // both steps.
    for (int i = 0; i < 2; ++i) {
        if (kModeCaptions[i] == m_Operating_Mode) {
            Option_mode_Click(i);
            m_modeOptions[i]->setChecked(true);
        }
    }

    m_videoDelay->setText(Read_INI(QStringLiteral("settings"), QStringLiteral("videodelay"), ini(),
                                   QStringLiteral("200")));
}

// The whole line is the key, bad value included. Loading customcrop = "abc" twice logs one line; a
// later "xyz" gets a line of its own.
void Form_Strivela_settings::logUnusableSetting(const QString &line)
{
    // Every load reads the settings again (start-up runs it twice): each value is told once.
    if (m_toldUnusable.contains(line))
        return;
    m_toldUnusable.insert(line);
    Write_Event_Log(line);
}

void Form_Strivela_settings::selectCrop(int index)
{
    // Silences the group's signals only. The buttons still exclude each other, since Qt does that
    // without signals. The index is not checked here, so callers must pass 0 to 7.
    QSignalBlocker block(m_cropGroup);
    m_cropOptions[index]->setChecked(true);
}

// The custom size comes from the member because it can change while the window lives. An index
// outside the options gives an empty text instead of reading past the preset list.
QString Form_Strivela_settings::cropCaption(int index) const
{
    if (index == crop_settings::kCustomIndex)
        return m_customCrop;
    return index >= 0 && index < crop_settings::kCustomIndex ? crop_settings::presetCaptions()[index] : QString();
}

// Asks isHidden, not isVisible: a label in a window that is itself not shown is never visible, yet
// its own hidden flag still tells what Set_My_Crop last decided.
bool Form_Strivela_settings::needsRotatedCamera() const { return !m_rotatedLabel->isHidden(); }

QString Form_Strivela_settings::Get_Saved_Settings() const
{
    QString text = QStringLiteral("Cropping: ") + cropCaption(m_Crop_Index);
    if (needsRotatedCamera())
        text += QStringLiteral(" (Needs rotated camera!)");
    return text + QStringLiteral("\r\nOperating mode = ") + m_Operating_Mode + QStringLiteral("\r\n");
}

// An index out of range is dropped before anything is selected or saved.
void Form_Strivela_settings::Option_crop_Click(int index)
{
    // A step number rather than a source line. It is raised as the work proceeds, so an error
    // report tells which step failed.
    int line = 10;
    try {
        if (index < 0 || index >= int(m_cropOptions.size()))
            return;
        selectCrop(index);
        m_Crop_Index = int16_t(index);
        line = 20;
        // A result of 0 means the write failed. This is logged and the crop is still applied, so
        // the choice holds for the current run.
        if (Write_INI(QStringLiteral("Settings"), QStringLiteral("cropsizeindex"), QString::number(index), ini()) == 0)
            Write_Event_Log(QStringLiteral("cropsizeindex could not be saved"));
        line = 30;
        Set_My_Crop(cropCaption(index)); // reports its own failure
        line = 40;
        Set_Capture_Rotated(false);
    } catch (const KxvError &e) {
        // Outside the compiled program the error is passed on to the caller; in it, the error
        // handler reports it and the window carries on.
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(e, line, kOptionCropClickLocation);
    }
}

bool Form_Strivela_settings::Set_My_Crop(const QString &cropText)
{
    Create_obj_Capture();
    // Parsed before any global is touched, so a text that is no crop size leaves the current crop,
    // image size and rotation as they were.
    const std::optional<SizeWH> crop = crop_settings::parseCropText(cropText);
    if (!crop) {
        KXV_Error_Handler(QStringLiteral("Crop size \"%1\" is not width*height").arg(cropText), kxv_err::TypeMismatch,
                          2, kSetMyCropLocation);
        return false;
    }
    int line = 30;
    try {
        // Works out the complete result first. If this throws, neither the label nor the globals
        // have changed.
        const crop_settings::AppliedCrop applied = crop_settings::applyCrop(*crop);
        m_rotatedLabel->setVisible(applied.rotated);
        globals::g_Rotated_Camera = applied.rotated;
        globals::g_Capture_Crop = applied.captureCrop;
        globals::g_Image_Size = applied.imageSize;
        // From here the globals already hold the new crop, so a failure at step 40 returns false
        // with the new values in place.
        line = 40;
        capture_station_link::Set_Capture_Rotate(applied.rotated);
        capture_station_link::Set_Display_Crop(applied.imageSize.width, applied.imageSize.height);
        capture_station_link::Set_OBJ_Capture_Crop();
        return true;
    } catch (const KxvError &e) {
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(e, line, kSetMyCropLocation);
        return false;
    }
}

void Form_Strivela_settings::Set_Capture_Rotated(bool flag) { capture_station_link::Set_Capture_Rotate(flag); }

// The index must be 0 or 1; it is used on the caption list unchecked.
void Form_Strivela_settings::Option_mode_Click(int index)
{
    const QString caption = kModeCaptions[index];
    Write_INI(QStringLiteral("settings"), QStringLiteral("operatingmode"), caption, ini());
    globals::g_Marathon_Mode = caption == QStringLiteral("Marathon");
}

// The index must be 0 to 3. The choice is not passed on as an argument: it is stored first, and
// Load_Initial_Quality runs after that.
void Form_Strivela_settings::Option_quality_Click(int index)
{
    Write_INI(QStringLiteral("settings"), QStringLiteral("initial_q"), kQualityCaptions[index], ini());
    Load_Initial_Quality();
}

void Form_Strivela_settings::Command_custom_Click()
{
    QRadioButton *custom = m_cropOptions[crop_settings::kCustomIndex];
    // No value means no new size was given, and then nothing changes. A new size is shown and
    // saved but not applied here; that happens when the custom option is clicked or the settings
    // are loaded with it selected.
    if (const std::optional<QString> text = crop_settings::askCustomCrop(m_customCrop)) {
        m_customCrop = *text;
        custom->setText(m_customCrop);
        Write_INI(QStringLiteral("settings"), QStringLiteral("customcrop"), *text, ini());
    }
}

QString Form_Strivela_settings::videoDelayText() const { return m_videoDelay->text(); }

// A text that is not numeric, such as "abc", causes a beep and stays in the field, while the INI
// file keeps the last value saved. videoDelayText returns the field's text either way.
void Form_Strivela_settings::Text_video_delay_LostFocus()
{
    const QString text = m_videoDelay->text();
    if (!isNumeric(text)) {
        QApplication::beep();
        return;
    }
    Write_INI(QStringLiteral("settings"), QStringLiteral("videodelay"), text, ini());
}

QString Form_Strivela_settings::qualityHelpText()
{
    // The resource is stored as Windows-1252 bytes, so it is converted before Qt shows it.
    return platform::fromCp1252(Load_Custom_Resource(QStringLiteral("JPGQ")));
}

QString Form_Strivela_settings::cropHelpText()
{
    return platform::fromCp1252(Load_Custom_Resource(QStringLiteral("VCROP")));
}
