/*
 * Builds the start link's widgets inside a panel and menus supplied by the caller and keeps them
 * in step with the link. Control runs both ways: menu items and the "Send" button call the link,
 * and the link calls back into Display_Lines after a log has changed, which rewrites the matching
 * box from that log. The boxes hold no data of their own, so an event filter refuses typing in
 * them. Switching the link on or off also shows or hides the panel, after which the window height
 * must be worked out again.
 */
#include "station/start_link_panel.h"

#include "common/conversions.h"
#include "common/trace.h"
#include "common/twips.h"
#include "platform/dialogs.h"
#include "station/module_textbox.h"
#include "station/start_link.h"
#include "station/station_trap.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace station {

namespace {
// Top plus height in twips, giving 9588 here and 7142 for panel C.
constexpr int kRemoteBottom = 7080 + 2508;
constexpr int kPanelCBottom = 5330 + 1812;

// Takes twips so that positions and sizes below share the unit of the height calculation.
QRect tw(int left, int top, int width, int height)
{
    return QRect(twips::toPixels(left), twips::toPixels(top), twips::toPixels(width), twips::toPixels(height));
}
} // namespace

int Check_TCP_Active_Height(bool remoteVisible, int frameTwips)
{
    // With a frame of 600 twips, extra is 660: the shown panel gives 9588 + 660 - 600 = 9648, the
    // hidden one 7142 + 60 = 7202.
    const int extra = roundHalfEven(frameTwips * 1.1);
    const int outer = (remoteVisible ? kRemoteBottom : kPanelCBottom) + extra;
    return outer - frameTwips;
}

StartLinkPanel::StartLinkPanel(QMainWindow &window, StartLink &link, QGroupBox &frameRemote, QLabel &statusLabel,
                               QMenu &debugMenu, QMenu *insertBefore)
    : QObject(&window), m_window(window), m_link(link), m_Frame_Remote(frameRemote)
{
    m_Frame_Remote.setObjectName(QStringLiteral("Frame_Remote"));
    statusLabel.setObjectName(QStringLiteral("Label_tcp_status"));
    // The caption and address go into the status label's own parent, so their positions are
    // relative to that frame.
    QWidget *tcpFrame = statusLabel.parentWidget();
    auto *ipCaption = new QLabel(QStringLiteral("Local IP address"), tcpFrame);
    ipCaption->setGeometry(tw(120, 660, 1560, 250));
    m_Label_local_ip = new QLabel(tcpFrame);
    m_Label_local_ip->setObjectName(QStringLiteral("Label_local_ip"));
    m_Label_local_ip->setGeometry(tw(1680, 660, 1260, 250));

    auto *from = new QGroupBox(QStringLiteral("From Start"), &m_Frame_Remote);
    from->setGeometry(tw(3240, 240, 4300, 2160));
    m_Text_from_client = new QPlainTextEdit(from);
    m_Text_from_client->setObjectName(QStringLiteral("Text_from_client"));
    m_Text_from_client->setGeometry(tw(120, 300, 4060, 1740));
    m_Text_from_client->setFont(QFont(QStringLiteral("Arial"), 9));

    auto *to = new QGroupBox(QStringLiteral("To Start"), &m_Frame_Remote);
    to->setGeometry(tw(7680, 240, 4300, 2160));
    m_Text_To_Client = new QPlainTextEdit(to);
    m_Text_To_Client->setObjectName(QStringLiteral("Text_To_Client"));
    m_Text_To_Client->setGeometry(tw(120, 300, 4060, 1260));
    m_Text_to_send = new QLineEdit(to);
    m_Text_to_send->setObjectName(QStringLiteral("Text_to_send"));
    m_Text_to_send->setGeometry(tw(120, 1640, 3000, 375));
    m_Command_send = new QPushButton(QStringLiteral("Send"), to);
    m_Command_send->setObjectName(QStringLiteral("Command_send"));
    m_Command_send->setGeometry(tw(3240, 1640, 940, 375));
    for (QPlainTextEdit *box : {m_Text_from_client, m_Text_To_Client}) {
        // Without wrapping, one log line stays one row, which the scrolling by rows in
        // Display_Lines counts on.
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->installEventFilter(this);
    }
    m_Text_to_send->installEventFilter(this);

    // The typed text stays in the input box after sending, so it can be sent again.
    connect(m_Command_send, &QPushButton::clicked, this, [this] {
        if (!m_link.Command_send_Click(m_Text_to_send->text()))
            QApplication::beep();
    });
    // Only the two log callbacks are taken; onStatusChanged is left as it is.
    m_link.onFromStartChanged = [this] { Display_Lines(true); };
    m_link.onToStartChanged = [this] { Display_Lines(false); };

    QMenu *underConstruction = new QMenu(QStringLiteral("Under construction"), &m_window);
    // A null action makes Qt append the menu at the end of the bar.
    m_window.menuBar()->insertMenu(insertBefore ? insertBefore->menuAction() : nullptr, underConstruction);
    m_item_tcp = underConstruction->addAction(QStringLiteral("Activate tcp"));
    m_item_tcp->setObjectName(QStringLiteral("item_tcp"));
    m_item_tcp->setCheckable(true);
    connect(m_item_tcp, &QAction::triggered, this, [this] { item_tcp_Click(); });
    m_item_start_winsock = debugMenu.addAction(QStringLiteral("Start Winsock"));
    m_item_start_winsock->setObjectName(QStringLiteral("item_start_winsock"));
    // Asks for listening without switching the link to active, so the "Activate tcp" mark and the
    // panel stay as they are.
    connect(m_item_start_winsock, &QAction::triggered, this, [this] { m_link.Start_Winsock_Listen(); });
}

void StartLinkPanel::item_tcp_Click()
{
    m_link.item_tcp_Click();
    // Qt has already flipped the mark when triggered arrives; it is set from the link so that it
    // shows the real outcome. setChecked does not emit triggered, so this does not call itself.
    m_item_tcp->setChecked(m_link.active());
    // Must come before Check_TCP_Active, which chooses the height by whether this panel is hidden.
    m_Frame_Remote.setVisible(m_link.active());
    if (m_link.active())
        m_Label_local_ip->setText(m_link.LocalIP());
    Check_TCP_Active();
}

void StartLinkPanel::Check_TCP_Active()
try {
    // Outer height minus inner height: the title bar and borders, in twips.
    const int frame = twips::fromPixels(m_window.frameGeometry().height() - m_window.geometry().height());
    // isHidden asks about the panel itself; isVisible would also be false whenever the whole
    // window is not shown.
    const int inner = Check_TCP_Active_Height(!m_Frame_Remote.isHidden(), frame);
    if (QWidget *central = m_window.centralWidget())
        central->setFixedHeight(twips::toPixels(inner));
    // Fixing the central height does not by itself shrink the window, so it is fitted to its
    // contents afterwards.
    m_window.adjustSize();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Check_TCP_Active of Sub Form_capture_multi_file"));
}

void StartLinkPanel::Display_Lines(bool fromStart)
try {
    QPlainTextEdit *box = fromStart ? m_Text_from_client : m_Text_To_Client;
    const Class_rolling_text &log = fromStart ? m_link.fromStartLog() : m_link.toStartLog();
    box->setPlainText(log.allLines()); // peer text is never read as markup
    QScrollBar *bar = box->verticalScrollBar();
    // Replacing the text puts the view back at the top, so the scroll comes after it, on the range
    // of the new text.
    bar->setValue(bar->maximum());
    // The newest line at the bottom, not the empty line after the last line break.
    Module_textbox::Scroll_Lines(*box, -1);
    // A hidden window cannot take the focus (the replay window is in front).
    if (m_window.isVisible())
        m_window.activateWindow();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Display_Lines of Sub Form_capture_multi_file"));
}

void StartLinkPanel::Text_to_send_MouseDown()
{
    // Its own message, in a development run too.
    try {
        m_Text_to_send->setText(QStringLiteral("This is a test message from the goal house!"));
    } catch (const std::exception &e) {
        // A KxvError supplies its own number and description; other standard exceptions show as
        // number 0 with their what() text.
        const auto *k = dynamic_cast<const KxvError *>(&e);
        platform::dialogs().messageBox(
            QStringLiteral("Error ") + QString::number(k ? k->number() : 0) + QStringLiteral(" (") +
                (k ? k->description() : QString::fromLocal8Bit(e.what())) +
                QStringLiteral(") in procedure Text_to_send_MouseDown of Sub Form_capture_multi_file"),
            platform::vbOKOnly);
    }
}

bool StartLinkPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_Text_from_client || watched == m_Text_To_Client)) {
        // The boxes are rewritten from their logs: typing into them is refused.
        bool refused = false;
        trappedStep(QStringLiteral("Text_To_Client_KeyPress of Sub Form_capture_multi_file"), [&] {
            // Arrow and page keys carry no text and pass, so the log can still be scrolled;
            // letters, Enter and Backspace carry some and are refused with a beep.
            if (!static_cast<QKeyEvent *>(event)->text().isEmpty()) {
                QApplication::beep();
                refused = true;
            }
        });
        if (refused)
            return true;
    }
    if (watched == m_Text_to_send && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        Text_to_send_MouseDown();
        // The right press ends here and the input box does not see it; a left press goes on and
        // places the cursor as usual.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace station
