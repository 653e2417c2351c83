/*
 * Draws the interval between HDMI frames as a bar chart that scrolls left, and shows the received,
 * calculated and lost frame counts beside facts about the computer and the source. A frame enters
 * through HDMI_event, which feeds m_counter, then the chart, then the count labels. The chart and
 * its scale are bitmaps painted in place, so what was drawn stays until it is shifted out or
 * painted over. Plot_Lines measures the text width from which Draw_lines starts its lines, and
 * runs through Form_Activate whenever the window is shown or activated.
 */
#include "capture/form_hdmi_performance.h"

#include "common/control_names.h"
#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "capture/capture_hooks.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

namespace {
// Takes a control's place in twips, the unit of the layout numbers in the constructor, and
// converts each of the four values on its own.
QRect tw(int left, int top, int width, int height)
{
    return QRect(twips::toPixels(left), twips::toPixels(top), twips::toPixels(width), twips::toPixels(height));
}

QLabel *valueBox(QWidget *parent, const QRect &where)
{
    auto *l = new QLabel(parent);
    l->setGeometry(where);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Returns the inner label, not the group box, because callers only change the text. The label
// starts 18 pixels down to clear the caption and ends 6 above the bottom: in a box 100 high it
// covers 18 to 94. Plain text keeps angle brackets in a device name from being read as markup.
QLabel *captioned(QWidget *parent, const QString &caption, const QRect &where)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setGeometry(where);
    auto *l = new QLabel(frame);
    l->setGeometry(8, 18, where.width() - 16, where.height() - 24);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}
} // namespace

Form_HDMI_performance::Form_HDMI_performance()
{
    setObjectName(QStringLiteral("Form_HDMI_performance"));
    setWindowTitle(QStringLiteral("HDMI performance"));
    // CustomizeWindowHint leaves only the title bar parts named here, so there are no minimise or
    // maximise buttons. The close button is present, but Form_Activate greys it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto *c = new QWidget(this);
    setCentralWidget(c);
    c->setFixedSize(twips::toPixels(8200), twips::toPixels(6200));

    m_Picture_Scale = new PictureBox(c);
    m_Picture_Scale->setGeometry(tw(120, 120, 400, 1695));
    m_Picture_Delta_Scroll = new PictureBox(c);
    m_Picture_Delta_Scroll->setGeometry(tw(600, 120, 7455, 1695));

    m_Frame_performance = new QGroupBox(QStringLiteral("HDMI Performance"), c);
    m_Frame_performance->setGeometry(tw(120, 1900, 4000, 1000));
    auto *header = new QLabel(QStringLiteral("Received    Calculated   Lost"), m_Frame_performance);
    header->setGeometry(tw(120, 240, 3700, 250));
    m_Label_Frames_received = valueBox(m_Frame_performance, tw(120, 520, 1100, 330));
    m_Label_frames_Calculated = valueBox(m_Frame_performance, tw(1320, 520, 1100, 330));
    m_Label_frames_lost = valueBox(m_Frame_performance, tw(2520, 520, 1100, 330));
    // The palette is changed as a copy and set back on this one label, so the other two counts
    // keep their normal colour.
    QPalette red = m_Label_frames_lost->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_Label_frames_lost->setPalette(red);
    m_Label_frames_lost->setToolTip(QStringLiteral("Click to reset the counters"));
    // A QLabel has no clicked signal, so the mouse press is caught in eventFilter.
    m_Label_frames_lost->installEventFilter(this);

    m_Lbl_PC_info = captioned(c, QStringLiteral("Pc info"), tw(4200, 1900, 3855, 1000));
    m_Label_Windows_version = captioned(c, QStringLiteral("Windows version"), tw(120, 3000, 4000, 900));
    m_Label_prop = captioned(c, QStringLiteral("Video Source/Property"), tw(4200, 3000, 3855, 900));
    m_Label_HDMI_dimensions = captioned(c, QStringLiteral("Actual sample dimensions, fps"), tw(120, 4000, 4000, 700));
    m_Label_min_max_fps = new QLabel(c);
    m_Label_min_max_fps->setGeometry(tw(4200, 4200, 3855, 300));

    m_Command_copy = new QPushButton(QStringLiteral("Copy form to Clipboard"), c);
    m_Command_copy->setGeometry(tw(120, 5000, 2400, 450));
    m_Command_Print_Form = new QPushButton(QStringLiteral("Print Form"), c);
    m_Command_Print_Form->setGeometry(tw(2700, 5000, 2400, 450));
    m_Command_hide = new QPushButton(QStringLiteral("Hide  Form"), c);
    m_Command_hide->setGeometry(tw(5280, 5000, 2400, 450));
    connect(m_Command_copy, &QPushButton::clicked, this, [this] { copyToClipboard(); });
    connect(m_Command_Print_Form, &QPushButton::clicked, this, [this] { Command_Print_Form_Click(); });
    // The callback is looked up at the click, so it can be assigned after construction. When it is
    // set, hiding is left wholly to it, which lets the owner keep its own menu item in step.
    connect(m_Command_hide, &QPushButton::clicked, this, [this] {
        if (onHideRequested)
            onHideRequested();
        else
            hide();
    });

    m_Timer_delta = new QTimer(this);
    // One bar every 40 ms, about 25 a second. The timer stands still until "Random Delta" is
    // checked.
    m_Timer_delta->setInterval(40);
    connect(m_Timer_delta, &QTimer::timeout, this, [this] { Timer_delta_Timer(); });

    QMenu *form = menuBar()->addMenu(QStringLiteral("Form"));
    QAction *copy = form->addAction(QStringLiteral("Copy to Clipboard"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copy, &QAction::triggered, this, [this] { copyToClipboard(); });
    QAction *print = form->addAction(QStringLiteral("Print Form"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, [this] { Command_Print_Form_Click(); });
    m_menu_debug = menuBar()->addMenu(QStringLiteral("Debug"));
    m_item_random_delta = m_menu_debug->addAction(QStringLiteral("Random Delta"));
    m_item_random_delta->setCheckable(true);
    connect(m_item_random_delta, &QAction::toggled, this, [this](bool on) {
        if (on)
            m_Timer_delta->start();
        else
            m_Timer_delta->stop();
    });
    nameControls({{m_Picture_Scale, "Picture_Scale"}, {m_Picture_Delta_Scroll, "Picture_Delta_Scroll"},
                  {m_Frame_performance, "Frame_performance"}, {m_Label_Frames_received, "Label_Frames_received"},
                  {m_Label_frames_Calculated, "Label_frames_Calculated"}, {m_Label_frames_lost, "Label_frames_lost"},
                  {m_Lbl_PC_info, "Lbl_PC_info"}, {m_Label_Windows_version, "Label_Windows_version"},
                  {m_Label_prop, "Label_prop"}, {m_Label_HDMI_dimensions, "Label_HDMI_dimensions"},
                  {m_Label_min_max_fps, "Label_min_max_fps"}, {m_Timer_delta, "Timer_delta"}});
    // Starts the counting period, so the calculated count has a start time before the first frame
    // arrives.
    Reset_Counters();
}

// generateDouble gives 0 up to but not including 1, so the bar lies between 40 and 70: a draw of
// 0.5 gives 55. It goes straight to Plot_Delta and bypasses m_counter.
void Form_HDMI_performance::Timer_delta_Timer()
{
    Plot_Delta(roundHalfEven(QRandomGenerator::global()->generateDouble() * 30.0 + 40.0));
}

// The present time becomes the new start from which the calculated and lost counts are worked out.
// The labels keep their old figures until showCounts runs.
void Form_HDMI_performance::Reset_Counters()
{
    m_counter.Reset_Counters(platform::timeGetTime());
}

// The frame is counted before showCounts reads the counter, so the figures shown include it.
void Form_HDMI_performance::HDMI_event(int32_t, int32_t deltaMs)
{
    m_counter.frameReceived();
    Plot_Delta(deltaMs);
    showCounts();
}

void Form_HDMI_performance::showCounts()
{
    // The clock is read once, so the calculated and lost figures refer to the same moment.
    const uint32_t now = platform::timeGetTime();
    m_Label_Frames_received->setText(QString::number(m_counter.received()));
    m_Label_frames_Calculated->setText(QString::number(m_counter.calculated(now)));
    m_Label_frames_lost->setText(QString::number(m_counter.lost(now)));
    // repaint draws at once instead of waiting for the event loop, so the counts keep up while
    // frames arrive in quick succession.
    m_Frame_performance->repaint();
}

void Form_HDMI_performance::Show_Properties(const QString &text) { m_Label_prop->setText(text); }

void Form_HDMI_performance::HDMI_Dimensions(const QString &text) { m_Label_HDMI_dimensions->setText(text); }

void Form_HDMI_performance::Fill_min_max_fps(const QString &text) { m_Label_min_max_fps->setText(text); }

// Columns 1 to w-1 move to 0 to w-2, then the freed last column is cleared and gets the new bar.
// An empty bitmap is left alone.
void Form_HDMI_performance::Plot_Delta(int32_t deltaMs)
{
    QImage &img = m_Picture_Delta_Scroll->image();
    const int w = img.width(), h = img.height();
    if (w <= 0 || h <= 0)
        return;
    {
        // The chart moves one pixel left by copying itself: one copy per frame whatever the history.
        const QImage shifted = img.copy(1, 0, w - 1, h);
        // The painter lives in its own block because a bitmap can have only one active painter,
        // and Draw_lines opens another on the same image.
        QPainter p(&img);
        p.drawImage(0, 0, shifted);
        p.fillRect(w - 1, 0, 1, h, m_Picture_Delta_Scroll->palette().color(QPalette::Base));
        // With h = 113, a delta of 40 draws from row 112 up to row 72. A delta of 500 would give
        // -388 and is held at -1, just above the picture. The subtraction is done in 64 bits so
        // that an extreme delta cannot overflow it.
        p.setPen(QPen(QColor(0, 0, 255), 1));
        // A bar taller than the plot runs off its top.
        const int top = int(std::max<int64_t>(int64_t(h - 1) - deltaMs, -1));
        p.drawLine(w - 1, h - 1, w - 1, top);
    }
    Draw_lines();
}

// Repaints the marks for 20, 40 and 80 ms after each scroll, since the new column has none and its
// bar would otherwise cover them. One pixel stands for one millisecond, so the mark for 40 lies 40
// pixels above the bottom edge. Until Plot_Lines has run, m_Text_W is 0 and the lines start at x =
// 2.
void Form_HDMI_performance::Draw_lines()
{
    QImage &img = m_Picture_Delta_Scroll->image();
    const int w = img.width(), h = img.height();
    {
        QPainter p(&img);
        p.setPen(QPen(QColor(255, 255, 0), 2));
        for (int v : {20, 40, 80})
            p.drawLine(m_Text_W + 2, h - v, w, h - v);
    }
    m_Picture_Delta_Scroll->update();
}

// Writes the numbers beside the marks. The height is taken from the chart's bitmap, not the
// scale's own, so that both use the same h - v. Subtracting half the text height and adding the
// ascent centres the number on its line: with plot height 113, text height 16 and ascent 13, "40"
// gets its baseline at 78 and its middle at 73.
void Form_HDMI_performance::Plot_Lines()
{
    QFont font(QStringLiteral("Times"), 10);
    const QFontMetrics metrics(font);
    m_Text_W = metrics.horizontalAdvance(QStringLiteral("40"));
    m_Text_H = metrics.height();
    QImage &img = m_Picture_Scale->image();
    const int plotHeight = m_Picture_Delta_Scroll->image().height();
    {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(QColor(0, 255, 255));
        for (int v : {20, 40, 80})
            p.drawText(QPoint(1, plotHeight - v - m_Text_H / 2 + metrics.ascent()), QString::number(v));
    }
    m_Picture_Scale->update();
}

// May run twice when the window opens, once from showEvent and once from changeEvent. That does no
// harm to the texts, because each is set whole, not appended to. The time in the title is
// therefore that of the latest activation.
void Form_HDMI_performance::Form_Activate()
{
    Plot_Lines();
    Enable_Close_Button(this, false);
    setWindowTitle(QStringLiteral("HDMI performance ") + globals::g_Program_ID + QLatin1Char(' ') + globals::g_Version +
                   QLatin1Char(' ') + Now_Text());
    m_Label_Windows_version->setText(globals::g_OS_Version + QStringLiteral("\r\nCPU = ") + globals::g_CPU_Bitness +
                                     QStringLiteral(" OS = ") + globals::g_OS_Bitness);
    m_Lbl_PC_info->setText(globals::g_Computer_Name + QLatin1Char(' ') + globals::g_CPU_Info + QStringLiteral("  ") +
                           globals::g_Phys_Memory);
    m_menu_debug->menuAction()->setVisible(!globals::g_Compiled);
}

void Form_HDMI_performance::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    Form_Activate();
}

// ActivationChange is sent on losing activation as well as on gaining it, hence the isActiveWindow
// test.
void Form_HDMI_performance::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void Form_HDMI_performance::closeEvent(QCloseEvent *event)
{
    // A close request can arrive by other ways than the button, so it is refused here for as long
    // as the button is greyed.
    if (Close_Button_Greyed(this)) {
        event->ignore();
        return;
    }
    m_Timer_delta->stop();
    QMainWindow::closeEvent(event);
}

// The counts are shown again directly after the reset, without waiting for the next frame. The
// press is then passed on to the base class, so the label still receives it.
bool Form_HDMI_performance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_Label_frames_lost && event->type() == QEvent::MouseButtonPress) {
        Reset_Counters();
        showCounts();
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form_HDMI_performance::copyToClipboard()
{
    if (QClipboard *clip = QGuiApplication::clipboard()) {
        clip->clear();
        clip->setPixmap(grab());
    }
}

// The picture is printed from the local image; the clipboard only carries a copy. That copy is
// cleared after a successful print and stays there when an error is thrown. A missing print hook
// counts as a printer error, like a print that returns false.
void Form_HDMI_performance::Command_Print_Form_Click()
{
    constexpr int kInvalidPicture = 481, kPrinterError = 482;
    try {
        // The window's picture through the clipboard, as a print-screen copy would be.
        const QImage picture = grab().toImage();
        QClipboard *clip = QGuiApplication::clipboard();
        if (clip) {
            clip->clear();
            clip->setImage(picture);
        }
        Do_Sleep(200, true);
        if (picture.isNull())
            throw KxvError(kInvalidPicture, QStringLiteral("Invalid picture"));
        // At the window's own size on the page, one-sided.
        const auto &print = captureHooks().printPicture;
        if (!print || !print(picture))
            throw KxvError(kPrinterError, QStringLiteral("Printer error"));
        if (clip)
            clip->clear();
    } catch (const KxvError &e) {
        // Only the picture and printer errors are told as a printer error; the rest is a fault.
        if (e.number() == kInvalidPicture || e.number() == kPrinterError) {
            platform::dialogs().messageBox(
                QStringLiteral("Sorry can't print this time....\r\nWindows reports Printer error!"), platform::vbOKOnly);
            return;
        }
        // When g_Compiled is false the error goes on to the caller; otherwise it ends in the
        // common error handler.
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(e, 10, QStringLiteral("Command_Print_Form_Click of Form Form_HDMI_performance"));
    }
}
