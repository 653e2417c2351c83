#pragma once
// The start link's part of the capture window: the "Remote client" panel's status, address and
// log boxes, the "Send" button, "Activate tcp" and "Start Winsock". Received text is shown only as
// plain text.
#include <QObject>

class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QAction;

namespace station {

class StartLink;

// Inner height of the capture window in twips (`Check_TCP_Active`): the bottom of the "Remote
// client" panel while it is shown, else the bottom of panel C, plus a tenth of the window frame,
// as the window's outer height grows by 1.1 frames.
int Check_TCP_Active_Height(bool remoteVisible, int frameTwips);

class StartLinkPanel : public QObject {
public:
    StartLinkPanel(QMainWindow &window, StartLink &link, QGroupBox &frameRemote, QLabel &statusLabel,
                   QMenu &debugMenu, QMenu *insertBefore);

    void Check_TCP_Active();
    QAction &item_tcp() const { return *m_item_tcp; }
    QAction &item_start_winsock() const { return *m_item_start_winsock; }
    QPlainTextEdit &Text_from_client() const { return *m_Text_from_client; }
    QPlainTextEdit &Text_To_Client() const { return *m_Text_To_Client; }
    QLineEdit &Text_to_send() const { return *m_Text_to_send; }
    QPushButton &Command_send() const { return *m_Command_send; }
    QLabel &Label_local_ip() const { return *m_Label_local_ip; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void item_tcp_Click();
    void Display_Lines(bool fromStart);
    // A right click fills the input box with a sample text.
    void Text_to_send_MouseDown();

    QMainWindow &m_window;
    StartLink &m_link;
    QGroupBox &m_Frame_Remote;
    QLabel *m_Label_local_ip = nullptr;
    QPlainTextEdit *m_Text_from_client = nullptr;
    QPlainTextEdit *m_Text_To_Client = nullptr;
    QLineEdit *m_Text_to_send = nullptr;
    QPushButton *m_Command_send = nullptr;
    QAction *m_item_tcp = nullptr;
    QAction *m_item_start_winsock = nullptr;
};

} // namespace station
