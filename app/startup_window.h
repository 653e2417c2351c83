#pragma once
// The window the program starts with: its load step runs the one-time initialisation; each
// activation plays the start animation and shows the "Current Parameters:" panel, from which the
// operator opens the settings window or goes on to work.
#include "common/window_registry.h"
#include "videofile/cdibsection.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class PictureBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QAction;

class Form_HDMI_marathon_Startup : public QWidget, public FormLifecycle {
public:
    Form_HDMI_marathon_Startup();

    // Load step: initialisation, caption, position, hidden "Debug" menu.
    void formLoad() override;
    // Stores the position (left and top, width and height 0); never cancels.
    bool formQueryUnload() override;
    void formUnload() override;

    // Runs the load step again ("Restart program" of the replay window).
    void Restart_program();

    void Show_Startup_Pic();
    void ZOOM_IN_PIC();
    void Do_Alpha_Blend(int16_t step);
    // Reloads the saved settings and shows the panel.
    void Display_Settings();

    void Command_Go_Click();
    void Command_Change_Params_Click();
    void menu_form_click();

    // The panel text as composed (lines joined by CR LF).
    QString panelText() const { return m_panelText; }
    // The resource drawn for a number 1..5.
    static QString startPictureResource(int draw);

    // Whether activations play the zoom and fade (off for quick runs: STRIVELA_NO_START_ANIMATION).
    static void setAnimate(bool on);
    // When a window leaves the screen and the running program would show no window of its own,
    // the start-up window comes back (loaded again if it was closed), so there is a way to leave.
    static void Show_If_No_Window_Shown(const QWidget *leaving);

    PictureBox *picture1() const { return m_Picture1; }
    QGroupBox *panel() const { return m_Frame_save_params; }
    QLabel *panelLabel() const { return m_Label_saved_params; }
    QPushButton *goButton() const { return m_Command_Go; }
    QPushButton *changeParamsButton() const { return m_Command_Change_Params; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QMenu *debugMenu() const { return m_menuDebug; }
    QAction *exitAction() const { return m_itemExit; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Activate();
    void showPictureSizes();
    void stretchBitmapOnto(PictureBox &box);

    PictureBox *m_Picture1 = nullptr;
    PictureBox *m_Picture_Blend = nullptr;
    QGroupBox *m_Frame_save_params = nullptr;
    QLabel *m_Label_saved_params = nullptr;
    QPushButton *m_Command_Change_Params = nullptr;
    QPushButton *m_Command_Go = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_menuForm = nullptr;
    QMenu *m_menuDebug = nullptr;
    QAction *m_itemExit = nullptr;
    cDIBSection m_dib;
    QImage m_dibImage; // the decoded start picture, upright
    QString m_panelText;
    bool m_animating = false;
};
