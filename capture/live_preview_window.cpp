// The live preview's life: made, loaded, shown and hidden for the capture station, sized to the
// screen, closed.
#include "capture/live_preview_window.h"

#include "capture/capture_hooks.h"
#include "common/conversions.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/key_helpers.h"
#include "common/picture_box.h"
#include "common/replay_globals.h"
#include "common/trace.h"
#include "common/window_positions.h"
#include "capture/live_preview_steps.h"
#include "lanes/lane_drawing.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>

using live_preview::trapped;

// The placement logic is bound to the shared lane model before the controls exist. No settings are
// read here; that is left to formLoad.
Frm_fullscreen::Frm_fullscreen()
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_placement(laneModel())
{
    setObjectName(QStringLiteral("Frm_fullscreen"));
    buildControls();
    buildMenus();
}

Frm_fullscreen::~Frm_fullscreen() = default;

// ---------------------------------------------------------------------------------------------
// Loading, activation, closing

void Frm_fullscreen::formLoad()
{
    // While the program is exiting, nothing is loaded or written to the INI file.
    if (globals::g_Exiting)
        return;
    trapped("Form_Load of Form Frm_fullscreen", [this] {
        LaneModel& model = laneModel();
        const QString ini = globals::g_INI_Path;
        window_positions::placeWindow(*this, {0, 0});
        m_picture->move(0, 0);
        if (globals::g_Marathon_Mode)
            m_laneOptions->setVisible(false);
        Set_Preview_Size();
        // The lane settings and options must be in the model before Set_Options copies them to the
        // check boxes.
        model.Load_Lane_Settings(ini, globals::g_Marathon_Mode);
        model.Load_options(ini);
        Set_Options();

        // A count outside the box's range is not shown. The box keeps its value, and
        // laneCountReleased then takes that value and saves it: with 20 in the file and 2 in the
        // box, the count becomes 2.
        if (model.settingsLaneCount >= m_laneCount->minimum() && model.settingsLaneCount <= m_laneCount->maximum()) {
            // Blocked so that setting the box does not already run laneCountReleased, which is
            // called once below in either case.
            const QSignalBlocker block(m_laneCount);
            m_laneCount->setValue(model.settingsLaneCount);
            m_laneCountLabel->setText(QString::number(m_laneCount->value()));
        }
        laneCountReleased();

        const bool laneZero = textIsTrue(Read_INI(QStringLiteral("Canoe"), QStringLiteral("Lane_Zero"), ini,
                                                  QStringLiteral("false")));
        // Checking a button from code emits no clicked signal, so firstLaneClicked is called
        // directly to set the bold type and renumber the lanes.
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

// Asks about saving only when something was moved or reset. With Cancel the window still closes
// and nothing is written to the INI file.
bool Frm_fullscreen::formQueryUnload()
{
    trapped("Form_QueryUnload of Form Frm_fullscreen", [this] {
        // Leaves only the trapped step; the method itself goes on to return true.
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
    // The hook may be unset, so it is tested before the call. During exit the station's item is
    // left alone.
    if (!globals::g_Exiting && captureHooks().uncheckVideoPreview)
        captureHooks().uncheckVideoPreview();
}

void Frm_fullscreen::closeForm()
{
    Trace_Line(QStringLiteral("*Frm_Fullscreen item_close_click"));
    {
        // Without the blocker, unchecking would run fullPreviewToggled, which unloads the window
        // too, ahead of the unload below.
        const QSignalBlocker block(m_fullPreview);
        m_fullPreview->setChecked(false);
    }
    globals::g_Display_Mode = 0;
    WindowRegistry::instance().unload(this);
}

// Only unchecking acts. Checking the item does nothing here.
void Frm_fullscreen::fullPreviewToggled(bool checked)
{
    if (!checked)
        WindowRegistry::instance().unload(this);
}

// Holding Alt while the Form menu opens switches the Debug entry on or off.
void Frm_fullscreen::formMenuOpening()
{
    if (Alt_Down())
        m_debugMenu->setVisible(!m_debugMenu->isVisible());
}

// ---------------------------------------------------------------------------------------------
// The capture station's use

void Frm_fullscreen::Show_Preview()
{
    // Shown before it is sized, because the window frame that screenInnerHeight allows for is
    // generally known only once the window is on screen.
    show();
    Set_Preview_Size();
    window_positions::placeWindow(*this, {x(), 0});
    {
        const QSignalBlocker block(m_fullPreview);
        m_fullPreview->setChecked(true);
    }
    // Goal-line ends can be dragged only in this mode; Hide_Preview and closeForm set it back to
    // 0.
    globals::g_Display_Mode = LaneModel::Display_Mode_Camera;
}

// The window is hidden, not unloaded, so its controls and the unsaved-changes flag stay as they
// are.
void Frm_fullscreen::Hide_Preview()
{
    globals::g_Display_Mode = 0;
    hide();
}

// Paint_Frame calls this for each frame to keep the window responsive. Waiting mouse, menu and
// close events are handled inside this call, so the lane model or the window's state may have
// changed when it returns.
void Frm_fullscreen::Handle_events()
{
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------
// Sizing

QSize Frm_fullscreen::pictureSize() const
{
    // At least 1 x 1, so the sizing never works with an empty picture.
    return {std::max<int>(1, globals::g_Image_Size.width), std::max<int>(1, globals::g_Image_Size.height)};
}

int Frm_fullscreen::screenInnerHeight() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Title bar and borders: an outer height of 830 and an inner height of 800 give 30, so an
    // available height of 1040 leaves 1010 for the content.
    const int frameExtra = frameGeometry().height() - geometry().height();
    return s ? s->availableGeometry().height() - frameExtra : height();
}

void Frm_fullscreen::measureMaxPictureHeight()
{
    resize(width(), screenInnerHeight());
    // The height is read back after the resize, so limits on the window's size count too, and it
    // is capped at 32767 to fit the 16-bit global. Zero there means not yet measured.
    replay::g_Max_Picture_Height = int16_t(std::min(height(), int(INT16_MAX)));
}

void Frm_fullscreen::Set_Preview_Size()
{
    trapped("Set_Preview_Size of Form Frm_fullscreen", [this] {
        const QSize pic = pictureSize();
        if (replay::g_Max_Picture_Height == 0)
            measureMaxPictureHeight();
        m_overlay.reset(pic);
        // The resizes below trigger resizeEvent; the flag keeps applyResizeStep from interfering
        // until the layout is complete.
        m_sizing = true;
        // A picture taller than the room is shrunk in proportion: 1920 x 1080 in a height of 810
        // gets scale 0.75 and is shown as 1440 x 810.
        if (replay::g_Max_Picture_Height < pic.height()) {
            resize(width(), screenInnerHeight());
            m_scale = Preview_Scale(height(), pic.height());
            m_picture->resize(roundHalfEven(pic.width() * double(m_scale)), roundHalfEven(pic.height() * double(m_scale)));
        } else {
            m_scale = 1.0f;
            m_picture->resize(pic);
            m_panel->adjustSize();
            // QRect::bottom() is the last row inside, hence the + 1. The window becomes as tall as
            // the taller of picture and panel.
            resize(width(), std::max(m_picture->geometry().bottom() + 1, m_panel->geometry().bottom() + 1));
        }
        m_panel->move(m_picture->geometry().right() + 1 + 20, 0);
        resize(m_panel->geometry().right() + 1 + 20, height());
        m_sizing = false;
        applyResizeStep();
    });
    // Repeated outside the trap: if an error ended the step halfway, the flag would stay set and
    // later resizes would be ignored.
    m_sizing = false;
}

void Frm_fullscreen::Set_Display_Crop(int16_t, int16_t) {}

void Frm_fullscreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyResizeStep();
}

// Fits the picture to the window's current height, moves the panel next to it and sets the width
// to match, so a width dragged by the user does not last. A maximized window is left as it is.
void Frm_fullscreen::applyResizeStep()
{
    if (m_sizing || isMaximized())
        return;
    // The resize of the window below would otherwise lead back into this method through
    // resizeEvent.
    m_sizing = true;
    const QSize pic = pictureSize();
    m_scale = Preview_Scale(height(), pic.height());
    m_picture->resize(roundHalfEven(pic.width() * double(m_scale)), roundHalfEven(pic.height() * double(m_scale)));
    m_panel->move(m_picture->geometry().right() + 1 + 10, 0);
    resize(m_panel->geometry().right() + 1 + 20, height());

    QString caption = globals::g_Marathon_Mode ? QStringLiteral("Strivela Marathon mode Live Preview ")
                                               : QStringLiteral("Strivela Sprint mode Live Preview ");
    caption += QStringLiteral("%1*%2").arg(pic.width()).arg(pic.height());
    // The displayed size is added only when the picture is shrunk, for example "1920*1080 ,
    // displayed as: 1440*810".
    if (m_scale < 1.0f)
        caption += QStringLiteral(" , displayed as: %1*%2").arg(m_picture->width()).arg(m_picture->height());
    setWindowTitle(caption);
    m_sizing = false;
}
