/*
 * Builds the control box's widgets inside the capture window and paints them from the handler's
 * state, of which it keeps no copy. State comes in through onStatusChanged and onPanelChanged,
 * which run showStatus and showPanel, and these read the handler afresh. User actions go the other
 * way, from the menu command or the mouse on the LED picture to the handler, and the painting
 * waits for its call back. The central widget must have its final height before construction,
 * because makeRoom returns to the height found then.
 */
#include "station/control_box_panel.h"

#include "common/twips.h"
#include "station/control_box_handler.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace station {

namespace {
QRect tw(int left, int top, int width, int height)
{
    return QRect(twips::toPixels(left), twips::toPixels(top), twips::toPixels(width), twips::toPixels(height));
}

// A child widget normally lets its parent's background show through, so autoFillBackground is
// needed before the colour can be seen. Both palette roles are set, so the result does not depend
// on which of the two the widget paints with.
void fill(QWidget *w, const QColor &colour)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Button, colour);
    w->setPalette(pal);
}

QLabel *shape(QWidget *parent, const QString &text, const QRect &where, const QString &name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(where);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    return l;
}
} // namespace

// Qt parents own all the widgets and this object, so nothing is deleted by hand. The handler is
// held by reference and keeps lambdas that capture this, so it must not call them once the central
// widget is gone.
ControlBoxPanel::ControlBoxPanel(QWidget &central, ControlBoxHandler &handler, QMenu &formMenu, QAction *insertBefore)
    : QObject(&central), m_handler(handler)
{
    m_Command_phidget = new QPushButton(&central);
    m_Command_phidget->setObjectName(QStringLiteral("Command_phidget"));
    m_Command_phidget->setGeometry(tw(6840, 1440, 150, 192));
    m_Command_phidget->setFocusPolicy(Qt::NoFocus);

    m_Frame_Control_box = new QGroupBox(QStringLiteral("Control Box validation"), &central);
    m_Frame_Control_box->setObjectName(QStringLiteral("Frame_Control_box"));
    // Below the heat panels, in room the window makes while the panel shows: it covers no heat.
    m_baseHeight = central.height();
    const QRect designed = tw(2400, 5000, 6000, 1900);
    // Only the left edge, width and height of the designed place are used; the top is replaced by
    // the central widget's height plus a 4 pixel gap.
    m_Frame_Control_box->setGeometry(designed.x(), m_baseHeight + 4, designed.width(), designed.height());
    fill(m_Frame_Control_box, m_Frame_Control_box->palette().color(QPalette::Window));
    QWidget *f = m_Frame_Control_box;
    m_Label_attached = shape(f, {}, tw(120, 300, 1800, 300), QStringLiteral("Label_attached"));
    m_Label_remote = shape(f, QStringLiteral("Remote"), tw(120, 720, 1200, 300), QStringLiteral("Label_remote"));
    const char *captions[2] = {"Arm", "Capture"};
    // Column i lies 1200 twips to the right of the one before: Arm at 2040, Capture at 3240. Each
    // column has both an On and an Off shape, of which showPanel leaves one showing.
    for (int i = 0; i < 2; ++i) {
        auto *caption = new QLabel(QString::fromLatin1(captions[i]), f);
        caption->setGeometry(tw(2040 + i * 1200, 300, 1100, 250));
        m_Shape_on[i] = shape(f, QStringLiteral("On"), tw(2040 + i * 1200, 600, 500, 300),
                              QStringLiteral("Shape_on_%1").arg(i));
        m_Shape_off[i] = shape(f, QStringLiteral("Off"), tw(2040 + i * 1200, 960, 500, 300),
                               QStringLiteral("Shape_off_%1").arg(i));
    }
    m_Shape_Button = shape(f, QStringLiteral("Start"), tw(4500, 600, 600, 400), QStringLiteral("Shape_Button_0"));
    m_Picture_LED = new QLabel(f);
    m_Picture_LED->setObjectName(QStringLiteral("Picture_LED"));
    m_Picture_LED->setGeometry(tw(5160, 300, 720, 720));
    m_Picture_LED->installEventFilter(this);
    m_Frame_Control_box->hide();

    m_item_test = new QAction(QStringLiteral("Test Control Box"), &formMenu);
    m_item_test->setObjectName(QStringLiteral("item_test_control_box"));
    m_item_test->setCheckable(true);
    m_item_test->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    formMenu.insertAction(insertBefore, m_item_test);
    connect(m_item_test, &QAction::triggered, this, [this] { m_handler.Test_Control_Box_Click(); });

    m_handler.onStatusChanged = [this] { showStatus(); };
    m_handler.onPanelChanged = [this] { showPanel(); };
    // The callbacks report later changes only, so the status the handler already has is painted
    // once here.
    showStatus();
}

bool ControlBoxPanel::shapeOnShown(int element) const
{
    // isHidden tells the shape's own setting. isVisible would answer false for both shapes while
    // the frame around them is hidden. The element must be 0 or 1.
    return !m_Shape_on[element]->isHidden();
}

void ControlBoxPanel::showStatus()
{
    const BoxStatus &s = m_handler.status();
    switch (s.colour) {
    case BoxStatusColour::SystemColour: m_Command_phidget->setStyleSheet({}); break;
    case BoxStatusColour::Blue: m_Command_phidget->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 255);")); break;
    case BoxStatusColour::Green: m_Command_phidget->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 0);")); break;
    case BoxStatusColour::Black: m_Command_phidget->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);")); break;
    }
    m_Command_phidget->setToolTip(s.toolTip);
}

void ControlBoxPanel::showPanel()
{
    // Qt flips the checkable item at the click, so it is set again from the handler. setChecked
    // does not emit triggered, so this cannot toggle the panel a second time.
    m_item_test->setChecked(m_handler.testPanelVisible());
    makeRoom(m_handler.testPanelVisible());
    m_Frame_Control_box->setVisible(m_handler.testPanelVisible());
    if (!m_handler.testPanelVisible())
        return;
    const BoxPanelView &v = m_handler.panelView();
    m_Label_attached->setText(v.attachedText);
    fill(m_Label_remote, v.remoteOn ? QColor(255, 0, 0) : QColor(0, 255, 0));
    const bool on[2] = {v.armOn, v.captureOn};
    for (int i = 0; i < 2; ++i) {
        m_Shape_on[i]->setVisible(on[i]);
        m_Shape_off[i]->setVisible(!on[i]);
    }
    fill(m_Shape_Button, v.buttonOn ? QColor(255, 0, 0) : QColor(0, 255, 0));
    QPixmap led(m_Picture_LED->size());
    led.fill(Qt::white);
    QPainter p(&led);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(v.ledLit ? QColor(255, 255, 0) : QColor(100, 100, 100));
    // The radius is a third of the width: a picture 48 pixels wide gets a circle of radius 16.
    const double r = led.width() / 3.0;
    p.drawEllipse(QPointF(led.width() / 2.0, led.height() / 2.0), r, r);
    // The painter must let go of the pixmap before the label takes it.
    p.end();
    m_Picture_LED->setPixmap(led);
    m_Frame_Control_box->raise();
}

void ControlBoxPanel::makeRoom(bool shown)
{
    QWidget *central = m_Frame_Control_box->parentWidget();
    // bottom() is the last row inside the frame, so 1 leads to the row beneath it and 4 repeats
    // the upper gap. With a base height of 483 and a frame 127 high, the top is 487, bottom() is
    // 613 and the wanted height is 618.
    const int wanted = shown ? m_Frame_Control_box->geometry().bottom() + 1 + 4 : m_baseHeight;
    // Every refresh of the panel comes through here, so an unchanged height returns before the
    // window is laid out again.
    if (!central || central->height() == wanted)
        return;
    central->setFixedHeight(wanted);
    central->window()->adjustSize();
}

bool ControlBoxPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging away does not leave the LED lit. The events are only watched and still reach the
    // label.
    if (watched == m_Picture_LED) {
        if (event->type() == QEvent::MouseButtonPress)
            m_handler.setLedPressed(true);
        else if (event->type() == QEvent::MouseButtonRelease)
            m_handler.setLedPressed(false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace station
