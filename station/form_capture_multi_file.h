#pragma once
// The capture window: three heat panels A, B and C around the capture station's state, the
// capture folder, the event name, the camera monitor, the Capture and "Video   Replay" buttons.
// All logic lives in station::CaptureStation; this window shows it and passes commands in.
#include "common/window_registry.h"
#include "station/capture_station.h"
#include "station/control_box_handler.h"
#include "station/start_link.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <array>

class PictureBox;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
namespace station {
class CaptureWindowCommands;
class ControlBoxPanel;
class StartLinkPanel;
} // namespace station

class Form_capture_multi_file : public QMainWindow, public FormLifecycle {
public:
    Form_capture_multi_file();
    ~Form_capture_multi_file() override;

    void formLoad() override;
    bool formQueryUnload() override;

    station::CaptureStation &station() { return m_station; }
    station::ControlBoxHandler &controlBox() { return m_controlBox; }
    station::StartLink &startLink() { return m_startLink; }
    station::ControlBoxPanel &controlBoxPanel() const { return *m_controlBoxPanel; }
    station::StartLinkPanel &startLinkPanel() const { return *m_startLinkPanel; }
    station::CaptureWindowCommands &commands() const { return *m_commands; }
    // Runs the activation (also the "Restart camera" command).
    void Form_Activate();
    // The panels keep their designed places: a resize changes nothing.
    void Form_Resize();
    void Arrange_Frames();
    // Places panels B and C each 40 twips below the panel before it. Nothing calls it.
    void Load_Capture_frames();
    void Load_Event_name();
    // The event name box lost the focus: its text stored, read back ("NOEVENT" when emptied).
    void save_Event();
    // A click on the capture folder label: the folder picker.
    void Lbl_capture_folder_Click();

    // ---- controls tests and other windows read
    struct PanelControls {
        QGroupBox *frame = nullptr;
        QLabel *captionFileName = nullptr;
        QLabel *fileLabel = nullptr;
        QLabel *captionHeatId = nullptr;
        QLineEdit *heatId = nullptr;
        QPushButton *newFile = nullptr;
        QPushButton *start = nullptr;
        QPushButton *abort = nullptr;
        QLabel *captionFileSize = nullptr;
        QLabel *fileSize = nullptr;
        QLabel *captionElapsed = nullptr;
        QLabel *heatTime = nullptr;
        QLabel *captionStartTime = nullptr;
        QLabel *startTime = nullptr;
        QGroupBox *activeFrame = nullptr;
        QLabel *startMark = nullptr;
        QLabel *captureMark = nullptr;
        QPushButton *finish = nullptr;
    };
    const PanelControls &panelControls(int index) const { return m_panels.at(size_t(index)); }
    QPushButton &Command_Capture() const { return *m_Command_Capture; }
    QPushButton &Command_Video_Replay() const { return *m_Command_Video_Replay; }
    QLabel &Lbl_capture_folder() const { return *m_Lbl_capture_folder; }
    QLineEdit &Text_Event_name() const { return *m_Text_Event_name; }
    QLabel &Label_num_written() const { return *m_Label_num_written; }
    QAction &item_view_last() const { return *m_item_view_last; }
    QLabel &Label_PC_Time() const { return *m_Label_PC_Time; }
    QLabel &Label_running_FPS() const { return *m_Label_running_FPS; }
    QLabel &Label_tcp_status() const { return *m_Label_tcp_status; }
    PictureBox &Picture_HDMI_arm() const { return *m_Picture_HDMI_arm; }
    QTimer &Timer1() const { return *m_Timer1; }
    QMenu &menu_form() const { return *m_menu_form; }
    QMenu &menu_settings() const { return *m_menu_settings; }
    QMenu &menu_specials() const { return *m_menu_specials; }
    QMenu &menu_debug() const { return *m_menu_debug; }
    QAction &item_preview() const { return *m_item_preview; }
    QAction &item_stop_camera() const { return *m_item_stop_camera; }
    QAction &item_restart_camera() const { return *m_item_restart_camera; }
    QAction &item_select_source() const { return *m_item_select_source; }
    QAction &item_allow_preview() const { return *m_item_allow_preview; }
    QAction &item_pausecam() const { return *m_item_pausecam; }
    QAction &item_ring() const { return *m_item_ring; }
    QAction &item_fail() const { return *m_item_fail; }
    // The live preview closed itself: uncheck "Video preview".
    void uncheckVideoPreview() { m_station.setVideoPreviewChecked(false); }
    // Every 3000 ms while the window is loaded: PC clock, running frame rate, start-link status.
    void Timer1_Timer();

    static const QColor kActiveColour; // &H80C0FF

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel(int index);
    void buildStationControls();
    void buildMenus();
    void buildEscapeKey();
    void showPanel(int index);
    void showActiveHeats();
    void showCapture();
    void showFrame();
    void showLabels();
    void showMenuChecks();
    void showHiddenMenus();
    int panelOf(QObject *widget) const;
    // A press on a panel's frame or one of its labels, or a click on its file label: the panel
    // becomes the active heat.
    void Frame_capture_MouseDown(int index);
    void Label_filename_Click(int index);
    // Alt held while opening "Form" shows or hides "Debug" and "Specials"; while opening "Debug", "Debug" alone.
    void menu_form_Click();
    void menu_debug_Click();
    // Press and release of the Capture button (mouse or Space); true when taken.
    bool captureButtonEvent(QEvent *event);

    station::CaptureStation m_station;
    station::ControlBoxHandler m_controlBox{m_station};
    station::StartLink m_startLink{m_station};
    station::ControlBoxPanel *m_controlBoxPanel = nullptr;
    station::StartLinkPanel *m_startLinkPanel = nullptr;
    station::CaptureWindowCommands *m_commands = nullptr;
    std::array<PanelControls, station::CaptureStation::kPanels> m_panels{};
    QGroupBox *m_Frame_folder = nullptr;
    QLabel *m_Lbl_capture_folder = nullptr;
    QGroupBox *m_Frame_event = nullptr;
    QLineEdit *m_Text_Event_name = nullptr;
    QLabel *m_Label_PC_Time = nullptr;
    PictureBox *m_Picture_HDMI_arm = nullptr;
    QLabel *m_Label_num_written = nullptr;
    QLabel *m_Label_version = nullptr;
    QLabel *m_Shape_circle = nullptr; // shown only in a development run
    QPushButton *m_Command_Capture = nullptr;
    QPushButton *m_Command_Video_Replay = nullptr;
    QLabel *m_Label_running_FPS = nullptr;
    QGroupBox *m_Frame_Remote = nullptr;
    QLabel *m_Label_tcp_status = nullptr;
    QMenu *m_menu_form = nullptr;
    QMenu *m_menu_settings = nullptr;
    QMenu *m_menu_specials = nullptr;
    QMenu *m_menu_debug = nullptr;
    QAction *m_item_preview = nullptr;
    QAction *m_item_view_last = nullptr;
    QAction *m_item_stop_camera = nullptr;
    QAction *m_item_restart_camera = nullptr;
    QAction *m_item_select_source = nullptr;
    QAction *m_item_allow_preview = nullptr;
    QAction *m_item_pausecam = nullptr;
    QAction *m_item_ring = nullptr;
    QAction *m_item_fail = nullptr;
    station::HiddenMenus m_hiddenMenus;
    bool m_captureHeld = false;
    bool m_inActivation = false;
    QElapsedTimer m_shownAt; // the activation ran on this show
    QTimer *m_Timer1 = nullptr;
};
