#pragma once
// The file timing window: what the file timing analysis found for a recording, its interval
// histogram, and copying and printing a picture of the window.
#include "common/window_registry.h"
#include "replay/timing_analysis.h"

#include <QImage>
#include <QWidget>

class PictureBox;
class QGroupBox;
class QLabel;
class QPushButton;

class Form_KX3_Timing : public QWidget, public FormLifecycle {
public:
    Form_KX3_Timing();

    // Shows the window, draws the histogram over what the picture shows and fills the labels.
    void showReport(const timing::FileTimingReport &report);

    // A picture of the whole window.
    QImage windowPicture();
    void Command_Clipboard_Click();
    // Prints the window's picture at its own size from the page's corner; the clipboard is left empty.
    void Command_Print_Click();

    QLabel &Label_filename() const { return *m_Label_filename; }
    QLabel &Label_File_info() const { return *m_Label_File_info; }
    QLabel &Label_CPU_info() const { return *m_Label_CPU_info; }
    QLabel &Label_bitness() const { return *m_Label_bitness; }
    QLabel &Label_Capture_iNFO() const { return *m_Label_Capture_iNFO; }
    QLabel &Label_timing_diff() const { return *m_Label_timing_diff; }
    QLabel &Label_printdata() const { return *m_Label_printdata; }
    PictureBox &Picture_timing() const { return *m_Picture_timing; }

private:
    QGroupBox *m_Frame_filedata = nullptr;
    QLabel *m_Label_filename = nullptr;
    QLabel *m_Label_File_info = nullptr;
    QGroupBox *m_Frame_writing_computer = nullptr;
    QLabel *m_Label_CPU_info = nullptr;
    QLabel *m_Label_bitness = nullptr;
    QLabel *m_Label_Capture_iNFO = nullptr;
    QLabel *m_Label_timing_diff = nullptr;
    PictureBox *m_Picture_timing = nullptr;
    QLabel *m_Label_printdata = nullptr;
    PictureBox *m_Picture2 = nullptr;
    QPushButton *m_Command_Clipboard = nullptr;
    QPushButton *m_Command_Print = nullptr;
    QPushButton *m_Command_HIde_Form = nullptr;
};
