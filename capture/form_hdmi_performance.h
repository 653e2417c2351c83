#pragma once
// The performance window: the interval between consecutive frames as a scrolling bar chart,
// the frames received against those the elapsed time calls for, and the source, size, rate and
// computer it runs on. It changes nothing in the capture engine.
#include "capture/capture_diagnostics.h"

#include <QMainWindow>
#include <functional>

class PictureBox;
class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

class Form_HDMI_performance : public QMainWindow {
public:
    Form_HDMI_performance();

    void Reset_Counters();
    // One frame: counted, its interval plotted, the three counts shown. The time is not used.
    void HDMI_event(int32_t captureMill, int32_t deltaMs);
    void Show_Properties(const QString &text);
    void HDMI_Dimensions(const QString &text);
    void Fill_min_max_fps(const QString &text);
    // Scrolls the plot one pixel left and draws one bar of d pixels at the right edge.
    void Plot_Delta(int32_t deltaMs);
    void Draw_lines();
    void Plot_Lines();
    // The steps run each time the window becomes active.
    void Form_Activate();
    // A tick of "Random Delta": a bar of 40 to 70 ms, the counts untouched.
    void Timer_delta_Timer();

    // "Hide  Form": the capture window unchecks its item and hides this window.
    std::function<void()> onHideRequested;

    PictureBox &Picture_Delta_Scroll() const { return *m_Picture_Delta_Scroll; }
    PictureBox &Picture_Scale() const { return *m_Picture_Scale; }
    QGroupBox &Frame_performance() const { return *m_Frame_performance; }
    QLabel &Label_Frames_received() const { return *m_Label_Frames_received; }
    QLabel &Label_frames_Calculated() const { return *m_Label_frames_Calculated; }
    QLabel &Label_frames_lost() const { return *m_Label_frames_lost; }
    QLabel &Lbl_PC_info() const { return *m_Lbl_PC_info; }
    QLabel &Label_Windows_version() const { return *m_Label_Windows_version; }
    QLabel &Label_prop() const { return *m_Label_prop; }
    QLabel &Label_HDMI_dimensions() const { return *m_Label_HDMI_dimensions; }
    QLabel &Label_min_max_fps() const { return *m_Label_min_max_fps; }
    QPushButton &Command_copy() const { return *m_Command_copy; }
    QPushButton &Command_Print_Form() const { return *m_Command_Print_Form; }
    QPushButton &Command_hide() const { return *m_Command_hide; }
    QAction &item_random_delta() const { return *m_item_random_delta; }
    QMenu &menu_debug() const { return *m_menu_debug; }
    QTimer &Timer_delta() const { return *m_Timer_delta; }
    int textWidth() const { return m_Text_W; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCounts();
    void copyToClipboard();
    void Command_Print_Form_Click();

    capture_diagnostics::FrameCounter m_counter;
    int m_Text_W = 0;
    int m_Text_H = 0;
    PictureBox *m_Picture_Scale = nullptr;
    PictureBox *m_Picture_Delta_Scroll = nullptr;
    QGroupBox *m_Frame_performance = nullptr;
    QLabel *m_Label_Frames_received = nullptr;
    QLabel *m_Label_frames_Calculated = nullptr;
    QLabel *m_Label_frames_lost = nullptr;
    QLabel *m_Lbl_PC_info = nullptr;
    QLabel *m_Label_Windows_version = nullptr;
    QLabel *m_Label_prop = nullptr;
    QLabel *m_Label_HDMI_dimensions = nullptr;
    QLabel *m_Label_min_max_fps = nullptr;
    QPushButton *m_Command_copy = nullptr;
    QPushButton *m_Command_Print_Form = nullptr;
    QPushButton *m_Command_hide = nullptr;
    QMenu *m_menu_debug = nullptr;
    QAction *m_item_random_delta = nullptr;
    QTimer *m_Timer_delta = nullptr;
};
