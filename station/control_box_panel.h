#pragma once
// The control box's part of the capture window: the small status button `Command_phidget`, the
// test panel "Control Box validation" (`Frame_Control_box`) with its LED picture, and the
// "Test Control Box" command of the "Form" menu.
#include <QObject>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace station {

class ControlBoxHandler;

class ControlBoxPanel : public QObject {
public:
    ControlBoxPanel(QWidget &central, ControlBoxHandler &handler, QMenu &formMenu, QAction *insertBefore);

    QPushButton &Command_phidget() const { return *m_Command_phidget; }
    QGroupBox &Frame_Control_box() const { return *m_Frame_Control_box; }
    QLabel &Label_attached() const { return *m_Label_attached; }
    QLabel &Label_remote() const { return *m_Label_remote; }
    QLabel &Picture_LED() const { return *m_Picture_LED; }
    QAction &item_test_control_box() const { return *m_item_test; }
    // Arm (0) and capture (1) switches: the "on" shape shown.
    bool shapeOnShown(int element) const;
    QLabel &Shape_Button() const { return *m_Shape_Button; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStatus();
    void showPanel();
    // The window grows by the test panel while it shows, and back.
    void makeRoom(bool shown);

    ControlBoxHandler &m_handler;
    QPushButton *m_Command_phidget = nullptr;
    QGroupBox *m_Frame_Control_box = nullptr;
    QLabel *m_Label_attached = nullptr;
    QLabel *m_Label_remote = nullptr;
    QLabel *m_Shape_on[2] = {};
    QLabel *m_Shape_off[2] = {};
    QLabel *m_Shape_Button = nullptr;
    QLabel *m_Picture_LED = nullptr;
    QAction *m_item_test = nullptr;
    int m_baseHeight = 0; // the window's inner height without the test panel
};

} // namespace station
