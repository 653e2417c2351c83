/*
 * Builds the start window in code and drives it through load, activation, close and unload.
 * Loading runs the program's initialisation and places the window. Gaining activation draws a
 * start picture, decodes it into m_dib, keeps it as m_dibImage and either zooms and fades it or
 * draws it at once, then shows the parameter panel on top. From the panel the operator goes to the
 * settings or the replay window. The close and unload handlers share one aim: the program must not
 * run on without a visible window, so the last close leads to Strivela_exit. Most steps run inside
 * trapped, which decides whether an error is reported or passed on.
 */
#include "app/startup_window.h"

#include "app/app_hooks.h"
#include "app/app_resources.h"
#include "common/error_handler.h"
#include "common/error_trap.h"
#include "common/globals.h"
#include "common/key_helpers.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "app/initialization.h"
#include "app/settings_window.h"
#include "app/shutdown.h"
#include "platform/dialogs.h"
#include "videofile/jpeg_codec.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <cmath>

namespace {
// Shared by the whole program run. The environment is read once, on the first call of animate(); a
// setAnimate() call made before that wins, because the value is then no longer negative.
int s_animate = -1; // -1: decided by the environment

bool animate()
{
    if (s_animate < 0)
        s_animate = qEnvironmentVariableIsSet("STRIVELA_NO_START_ANIMATION") ? 0 : 1;
    return s_animate == 1;
}

// Also the key under which the window position is stored and read back, so changing it loses
// positions saved earlier.
const QString kFormName = QStringLiteral("Form_HDMI_marathon_Startup");
const QString kCaption = QStringLiteral("Strivela/HDMI Start Form");

// Colours given as 0x00BBGGRR.
QColor bgr(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// In the default rounding mode halves go to the even neighbour: 452.5 gives 452 and 453.5 gives
// 454.
int roundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Runs fn and ends it at the first std::exception. With g_Compiled set the error is reported and
// the caller goes on after the trapped call; otherwise it is thrown on. Traps nest: a reported
// error inside ZOOM_IN_PIC ends only the zoom, and Show_Startup_Pic still goes on to the panel.
template <typename Fn> void trapped(const QString &location, Fn fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        if (!globals::g_Compiled)
            throw;
        Report_Trapped_Error(e, 10, location);
    }
}
} // namespace

Form_HDMI_marathon_Startup::Form_HDMI_marathon_Startup()
{
    setObjectName(kFormName);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    buildControls();
}

void Form_HDMI_marathon_Startup::setAnimate(bool on) { s_animate = on ? 1 : 0; }

QString Form_HDMI_marathon_Startup::startPictureResource(int draw)
{
    static const QStringList names{QStringLiteral("START_PIC_1_JPG"), QStringLiteral("c1_european_jpg"),
                                   QStringLiteral("canoe_sprint_jpg"), QStringLiteral("dragonboat_jpg"),
                                   QStringLiteral("START_PIC_5_JPG")};
    // Draws 1 to 5 map to indexes 0 to 4; any other number gives an empty name instead of an
    // out-of-range access.
    return names.value(draw - 1);
}

// Called once, from the constructor. The panel and the blend box are children of m_Picture1, so
// their coordinates are relative to the picture and they move with it.
void Form_HDMI_marathon_Startup::buildControls()
{
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPointSizeF(7.8);
    setFont(formFont);

    m_menuBar = new QMenuBar(this);
    m_menuForm = m_menuBar->addMenu(QStringLiteral("Form"));
    m_itemExit = m_menuForm->addAction(QStringLiteral("Exit"));
    m_itemExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    connect(m_itemExit, &QAction::triggered, this, [] { Strivela_exit(); });
    // Fires just before the menu opens, which is the moment Ctrl is tested for revealing the Debug
    // menu.
    connect(m_menuForm, &QMenu::aboutToShow, this, [this] { menu_form_click(); });
    QMenu *help = m_menuBar->addMenu(QStringLiteral("Help"));
    // The hook is looked up at each click, not when the menu is built, so it may be installed
    // after this window exists. The benchmark and marathon entries work the same way.
    connect(help->addAction(QStringLiteral("About")), &QAction::triggered, this, [] {
        if (appHooks().showAbout)
            appHooks().showAbout();
    });
    QMenu *diagnostics = m_menuBar->addMenu(QStringLiteral("Diagnostics"));
    connect(diagnostics->addAction(QStringLiteral("JPEG Benchmark")), &QAction::triggered, this, [] {
        if (appHooks().runBenchmark)
            appHooks().runBenchmark();
    });
    m_menuDebug = m_menuBar->addMenu(QStringLiteral("Debug"));
    connect(m_menuDebug->addAction(QStringLiteral("zoom in")), &QAction::triggered, this, [this] {
        // The panel lies on the picture that is about to shrink and grow, and ZOOM_IN_PIC itself
        // does not hide it. The zoom redraws m_dibImage, the picture kept from the last
        // Show_Startup_Pic.
        m_Frame_save_params->hide();
        ZOOM_IN_PIC();
    });
    connect(m_menuDebug->addAction(QStringLiteral("Show Startup Pic")), &QAction::triggered, this,
            [this] { Show_Startup_Pic(); });
    connect(m_menuDebug->addAction(QStringLiteral("Marathon reg")), &QAction::triggered, this, [] {
        if (auto &show = appHooks().marathon.setHeatWindowVisible)
            show(true);
    });
    connect(m_menuDebug->addAction(QStringLiteral("Picture1 sizes")), &QAction::triggered, this,
            [this] { showPictureSizes(); });

    // The menu bar is an ordinary child widget placed by hand, so its height is added to the
    // window and the picture starts below it. The picture area thus keeps its full designed size.
    const int menuHeight = m_menuBar->sizeHint().height();
    const QSize client = twips::size(10848, 7248);
    resize(client.width(), client.height() + menuHeight);
    m_menuBar->setGeometry(0, 0, client.width(), menuHeight);

    m_Picture1 = new PictureBox(this);
    m_Picture1->setObjectName(QStringLiteral("Picture1"));
    m_Picture1->setGeometry(0, menuHeight, client.width(), client.height());
    m_Picture1->setBackColor(Qt::black);
    m_Picture1->clear();

    // Stays hidden: only its image is used, as the buffer holding the titled picture that
    // Do_Alpha_Blend fades in.
    m_Picture_Blend = new PictureBox(m_Picture1);
    m_Picture_Blend->setObjectName(QStringLiteral("Picture_Blend"));
    m_Picture_Blend->hide();

    m_Frame_save_params = new QGroupBox(QStringLiteral("Current Parameters:"), m_Picture1);
    m_Frame_save_params->setObjectName(QStringLiteral("Frame_save_params"));
    QFont frameFont(QStringLiteral("MS Sans Serif"));
    frameFont.setPointSizeF(13.8);
    frameFont.setBold(true);
    m_Frame_save_params->setFont(frameFont);
    m_Frame_save_params->setAutoFillBackground(true);
    QPalette framePalette = m_Frame_save_params->palette();
    // The low byte is red: 0xFFC0C0 gives red C0, green C0, blue FF, a pale blue.
    framePalette.setColor(QPalette::Window, bgr(0xFFC0C0));
    m_Frame_save_params->setPalette(framePalette);
    const QSize frame = twips::size(7572, 2772);
    m_Frame_save_params->resize(frame);
    m_Frame_save_params->move((client.width() - frame.width()) / 2, client.height() - frame.height() - 20);

    m_Label_saved_params = new QLabel(m_Frame_save_params);
    m_Label_saved_params->setObjectName(QStringLiteral("Label_saved_params"));
    QFont labelFont(QStringLiteral("Times New Roman"));
    labelFont.setPointSizeF(12);
    labelFont.setBold(true);
    m_Label_saved_params->setFont(labelFont);
    m_Label_saved_params->setAlignment(Qt::AlignCenter);
    m_Label_saved_params->setFrameShape(QFrame::Box);
    m_Label_saved_params->setWordWrap(true);
    QPalette labelPalette = m_Label_saved_params->palette();
    labelPalette.setColor(QPalette::WindowText, bgr(0xC00000));
    m_Label_saved_params->setPalette(labelPalette);
    m_Label_saved_params->setGeometry(twips::rect(120, 360, 7332, 1620));

    QFont buttonFont(QStringLiteral("Microsoft Sans Serif"));
    buttonFont.setPointSizeF(10.8);
    buttonFont.setBold(true);
    m_Command_Change_Params = new QPushButton(QStringLiteral("Change parameters"), m_Frame_save_params);
    m_Command_Change_Params->setObjectName(QStringLiteral("Command_Change_Params"));
    m_Command_Change_Params->setFont(buttonFont);
    m_Command_Change_Params->setGeometry(twips::rect(120, 2100, 3000, 540));
    connect(m_Command_Change_Params, &QPushButton::clicked, this, [this] { Command_Change_Params_Click(); });
    m_Command_Go = new QPushButton(QStringLiteral("Go!"), m_Frame_save_params);
    m_Command_Go->setObjectName(QStringLiteral("Command_Go"));
    m_Command_Go->setFont(buttonFont);
    m_Command_Go->setGeometry(twips::rect(4452, 2100, 3000, 540));
    connect(m_Command_Go, &QPushButton::clicked, this, [this] { Command_Go_Click(); });
}

// May run more than once for the same window, through Restart_program. Installing the same filter
// again does not double it; Qt moves it back to the front.
void Form_HDMI_marathon_Startup::formLoad()
{
    // Installed after the registry's own filter, so the close box is seen here first.
    installEventFilter(this);
    trapped(QStringLiteral("Form_Load of Sub Form_HDMI_marathon_Startup"), [this] {
        Strivela_Initialization();
        // Initialisation can end the program; caption, position and menu are then left alone.
        if (shutdown::programEnded())
            return;
        QString caption = kCaption;
        if (!globals::g_Compiled)
            caption += QStringLiteral(" IDE");
        setWindowTitle(caption + QLatin1Char(' ') + globals::g_Version);
        int32_t left = 0, top = 0, width = 0, height = 0;
        // Positions are stored in twips and converted to pixels here, the reverse of
        // formQueryUnload. The width and height read back are not used, as the size is fixed by
        // buildControls.
        Get_Form_Pos(kFormName, left, top, width, height, false);
        window_positions::placeWindow(*this, {twips::toPixels(left), twips::toPixels(top)});
        // Hidden at every load, so a restart also hides a Debug menu revealed earlier.
        m_menuDebug->menuAction()->setVisible(false);
    });
}

void Form_HDMI_marathon_Startup::Restart_program() { formLoad(); }

bool Form_HDMI_marathon_Startup::formQueryUnload()
{
    Store_Form_Pos(kFormName, twips::fromPixels(x()), twips::fromPixels(y()), 0, 0);
    return true;
}

void Form_HDMI_marathon_Startup::formUnload()
{
    // Closed from its title bar while the program runs on: the hidden windows would keep a
    // program without a visible window alive, so the close leads to the one exit routine.
    if (globals::g_Exiting || shutdown::programEnded())
        return;
    // Put off to the next turn of the event loop, when this unload has finished and the registry
    // can be asked what is left. The lambda captures nothing and uses qApp as its context, because
    // this window may be gone by then.
    QTimer::singleShot(0, qApp, [] {
        auto &registry = WindowRegistry::instance();
        // The window may have been loaded again in the meantime, and then there is nothing to end.
        if (globals::g_Exiting || registry.isLoaded<Form_HDMI_marathon_Startup>())
            return;
        for (QWidget *w : registry.windows())
            if (w->isVisible())
                return;
        // Reached only when no registered window is visible; those still loaded are the hidden
        // ones that would keep the program alive.
        if (registry.count() > 0)
            Strivela_exit();
    });
}

void Form_HDMI_marathon_Startup::Show_If_No_Window_Shown(const QWidget *leaving)
{
    auto &registry = WindowRegistry::instance();
    if (!globals::g_Initialised || globals::g_Exiting || shutdown::programEnded())
        return;
    // The leaving window is skipped because it may still count as visible while it is on its way
    // out.
    for (QWidget *w : registry.windows())
        if (w != leaving && w->isVisible())
            return;
    auto &startup = form<Form_HDMI_marathon_Startup>();
    startup.show();
    startup.activateWindow();
}

bool Form_HDMI_marathon_Startup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this || event->type() != QEvent::Close || globals::g_Exiting || shutdown::programEnded())
        return QWidget::eventFilter(watched, event);
    // With another window visible this is an ordinary close and goes on to the other handlers.
    for (QWidget *w : WindowRegistry::instance().windows())
        if (w != this && w->isVisible())
            return QWidget::eventFilter(watched, event);
    // The last visible window closed from its title bar: the exit question decides, and a Cancel
    // must leave this window shown rather than a program without a window.
    event->ignore();
    Strivela_exit();
    // Returning true stops the event here, so no later filter or close handler can unload the
    // window after the question was cancelled.
    return true;
}

void Form_HDMI_marathon_Startup::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt sends ActivationChange both when activation is gained and when it is lost; only the gain
    // starts the picture.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void Form_HDMI_marathon_Startup::Form_Activate()
{
    // An activation arriving while the start picture is still running would otherwise start the
    // whole routine again inside itself.
    if (m_animating || globals::g_Exiting)
        return;
    Show_Startup_Pic();
}

// Scales the whole start picture to the box's current size without keeping its proportions. It
// draws into the box's image only, so the caller sizes the box first and asks for the repaint
// afterwards.
void Form_HDMI_marathon_Startup::stretchBitmapOnto(PictureBox &box)
{
    QPainter painter(&box.image());
    painter.setRenderHint(QPainter::SmoothPixmapTransform); // half-tone stretching
    painter.drawImage(QRect(QPoint(0, 0), box.size()), m_dibImage);
}

void Form_HDMI_marathon_Startup::Show_Startup_Pic()
{
    m_animating = true;
    // Cleared however the routine ends, or no later activation would show the panel.
    const auto animated = qScopeGuard([this] { m_animating = false; });
    trapped(QStringLiteral("Show_Startup_Pic of Sub Form_HDMI_marathon_Startup"), [this] {
        m_dib.Create(900, 600);
        // An earlier zoom leaves the picture smaller than the window, so it is set back to the
        // full area below the menu bar.
        m_Picture1->setGeometry(0, m_menuBar->height(), width(), height() - m_menuBar->height());
        Clear_Picture(*m_Picture1);
        m_Frame_save_params->hide();
        const QByteArray jpeg = Load_Custom_Resource(startPictureResource(Random_Int(5)));
        // On failure the throw skips the remaining steps, so Display_Settings is not reached and
        // the panel hidden above stays hidden.
        if (!mIntelJPEGLibrary::Decode_JPG_to_DIB(m_dib, reinterpret_cast<const uint8_t *>(jpeg.constData()),
                                                  int32_t(jpeg.size())))
            throw KxvError(kxv_err::FileNotFound, QStringLiteral("Start picture cannot be decoded"));
        m_dibImage = m_dib.toImage();
        Trace_Items(QStringLiteral("ShowStartup_pic obj_dib = ") + QString::number(m_dib.Width()) + QLatin1Char('*') +
                    QString::number(m_dib.Height()));
        if (animate()) {
            ZOOM_IN_PIC();
            Do_Sleep(500, false);
        } else {
            stretchBitmapOnto(*m_Picture1);
            m_Picture1->update();
        }
        Display_Settings();
    });
}

void Form_HDMI_marathon_Startup::ZOOM_IN_PIC()
{
    trapped(QStringLiteral("ZOOM_IN_PIC of Sub Form_HDMI_marathon_Startup"), [this] {
        const int top0 = m_menuBar->height();
        const int innerWidth = width();
        const int innerHeight = height() - top0;
        const double cx = roundEven(innerWidth / 2.0);
        const double cy = roundEven(innerHeight / 2.0);
        // Only the width is compared with the window. With an inner width of 904 the step i = 100
        // gives w = 904 and breaks, so the last picture drawn is that of i = 99, 895 by 598.
        const int limit = innerWidth;
        Trace_Items(QStringLiteral("Before zoom ") + QString::number(m_Picture1->width()) + QLatin1Char('*') +
                        QString::number(m_Picture1->height()),
                    QStringLiteral("screen. twips = ") + QString::number(twips::PerPixel) + QLatin1Char('/') +
                        QString::number(twips::PerPixel));
        for (int i = 1; i <= 100; ++i) {
            const int h = roundEven(i * 604 / 100.0);
            const int w = roundEven(i * 904 / 100.0);
            if (w >= limit)
                break;
            // Keeps the picture centred. For an inner area of 904 by 604, i = 50 gives 452 by 302
            // at x = 452 - 226 = 226 and y = 302 - 151 = 151 below the menu bar.
            m_Picture1->setGeometry(int(cx - w / 2.0), top0 + int(cy - h / 2.0), w, h);
            stretchBitmapOnto(*m_Picture1);
            // repaint() paints at once; update() would only queue a paint, and the loop's steps
            // could be merged into one.
            m_Picture1->repaint();
        }
        Trace_Items(QStringLiteral("After zoom ") + QString::number(m_Picture1->width()) + QLatin1Char('*') +
                    QString::number(m_Picture1->height()));

        // The title picture: the start picture with "Strivela/HDMI" and its pale shadow.
        m_Picture_Blend->resize(m_Picture1->size());
        // Drawn at the same size as the zoomed picture, so the fade changes nothing but the title.
        stretchBitmapOnto(*m_Picture_Blend);
        {
            // The inner block ends this painter before Do_Alpha_Blend reads the image.
            QPainter painter(&m_Picture_Blend->image());
            QFont font(QStringLiteral("Arial"), 48);
            font.setBold(true);
            painter.setFont(font);
            const QFontMetrics metrics(font);
            const double bw = m_Picture_Blend->width();
            const double bh = m_Picture_Blend->height();
            painter.setPen(bgr(0xFFFFC0));
            // drawText takes the baseline, so the ascent is added to make the fraction mean the
            // top of the text. The shadow comes first and the title covers it: in an 895 by 598
            // box the shadow lies about 4.5 pixels right and 2.4 pixels below.
            painter.drawText(QPointF(0.205 * bw, 0.074 * bh + metrics.ascent()), QStringLiteral("Strivela/HDMI"));
            painter.setPen(bgr(0xFF0000));
            painter.drawText(QPointF(0.2 * bw, 0.07 * bh + metrics.ascent()), QStringLiteral("Strivela/HDMI"));
        }
        // The steps add up, since each one blends over the result of the last: after t = 20 about
        // 43 percent of the untitled picture is left, and by t = 59 almost nothing. The pauses
        // shrink from 59 to 1 over those same steps, and from t = 60 on there are none.
        for (int t = 1; t <= 155; ++t) {
            Do_Alpha_Blend(int16_t(t));
            if (60 - t > 0)
                Do_Sleep(60 - t, false);
        }
    });
}

void Form_HDMI_marathon_Startup::Do_Alpha_Blend(int16_t step)
{
    trapped(QStringLiteral("Do_Alpha_Blend of Sub Form_HDMI_marathon_Startup"), [this, step] {
        QPainter painter(&m_Picture1->image());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Opacity is step / 255: 51 gives 0.2, and values outside 0 to 255 are clamped.
        painter.setOpacity(std::clamp<int>(step, 0, 255) / 255.0);
        painter.drawImage(QRect(QPoint(0, 0), m_Picture1->size()), m_Picture_Blend->image(),
                          QRect(QPoint(0, 0), m_Picture_Blend->size()));
        // The painter must let go of the image before the box paints itself from it.
        painter.end();
        m_Picture1->repaint();
    });
}

void Form_HDMI_marathon_Startup::Display_Settings()
{
    auto &settings = form<Form_Strivela_settings>();
    // Loaded before the text is composed, so the panel shows the stored settings. The settings
    // window is not shown by this.
    settings.Load_Strivela_Settings();
    QString text = settings.Get_Saved_Settings() + QStringLiteral("\r\nVideo capture source : ") +
                   globals::m_saved_Friendly_name;
    // A hook that is not installed counts the same as a source that was not found: both add the
    // notice.
    auto &found = appHooks().captureStation.foundFriendly;
    if (!found || !found())
        text += QStringLiteral("\r\nNB! You need to select Video capture source! ");
    m_panelText = text;
    // The label gets plain line feeds, while m_panelText keeps the CR LF form.
    m_Label_saved_params->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Placed anew because the zoom may have left the picture lower than when the panel was built;
    // it keeps 20 pixels of space at the bottom.
    m_Frame_save_params->move(m_Frame_save_params->x(), m_Picture1->height() - m_Frame_save_params->height() - 20);
    m_Frame_save_params->show();
}

void Form_HDMI_marathon_Startup::Command_Change_Params_Click()
{
    auto &settings = form<Form_Strivela_settings>();
    settings.show();
    settings.raise();
}

void Form_HDMI_marathon_Startup::Command_Go_Click()
{
    auto &replay = appHooks().replay;
    // Without a replay window this window stays shown, so the operator is not left with an empty
    // screen.
    if (!replay.show) {
        Trace_Line(QStringLiteral("Command_Go_Click: no replay window"));
        return;
    }
    replay.show();
    if (globals::g_Marathon_Mode) {
        if (replay.setMarathonStartSize)
            replay.setMarathonStartSize();
        if (replay.activateMarathon)
            replay.activateMarathon();
    }
    // Hidden last, after the replay window has been asked to show, so the two overlap rather than
    // leave a gap.
    hide();
}

void Form_HDMI_marathon_Startup::menu_form_click()
{
    // Once revealed, the Debug menu stays visible until the load step runs again.
    if (Ctrl_Down())
        m_menuDebug->menuAction()->setVisible(true);
}

void Form_HDMI_marathon_Startup::showPictureSizes()
{
    // The form sizes in the text come in two units: the outer frame in twips, then the inner area
    // in pixels without the menu bar.
    const int inner = height() - m_menuBar->height();
    const QString text =
        QStringLiteral("picture1 scalewidth*height = ") + QString::number(m_Picture1->width()) + QLatin1Char('*') +
        QString::number(m_Picture1->height()) + QStringLiteral("\r\nPicture1 width*height = ") +
        QString::number(m_Picture1->width()) + QLatin1Char('*') + QString::number(m_Picture1->height()) +
        QStringLiteral("\r\nPicture1 Scalemode = 3\r\nForm sizes = ") + QString::number(twips::fromPixels(frameGeometry().width())) +
        QLatin1Char('*') + QString::number(twips::fromPixels(frameGeometry().height())) + QLatin1Char('/') +
        QString::number(width()) + QLatin1Char('*') + QString::number(inner) + QStringLiteral("\r\nMe.ScaleMode = 3");
    platform::dialogs().messageBox(text, platform::vbOKOnly, globals::g_App_Title);
}
