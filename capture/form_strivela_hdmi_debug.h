#pragma once
// The JPEG statistics window: the camera's compression figures while the camera runs. The camera
// writes them after every compression while the window is visible.
#include "capture/capture_diagnostics.h"

#include <QWidget>

class QLabel;
class QPushButton;

class Form_Strivela_HDMI_debug : public QWidget {
public:
    Form_Strivela_HDMI_debug();

    void showStatistics(const capture_diagnostics::JpegStatistics &s);

    QLabel &Label_version() const { return *m_Label_version; }
    QLabel &Label_max_dircomp_size() const { return *m_Label_max_dircomp_size; }
    QLabel &Label_min_dircomp_size() const { return *m_Label_min_dircomp_size; }
    QLabel &Label_Average_JPG_size() const { return *m_Label_Average_JPG_size; }
    QLabel &Label_num_direct_comp() const { return *m_Label_num_direct_comp; }
    QLabel &Label_fps() const { return *m_Label_fps; }
    QPushButton &Command_form_to_Clipboard() const { return *m_Command_form_to_Clipboard; }

private:
    QLabel *m_Label_version = nullptr;
    QLabel *m_Label_max_dircomp_size = nullptr;
    QLabel *m_Label_min_dircomp_size = nullptr;
    QLabel *m_Label_Average_JPG_size = nullptr;
    QLabel *m_Label_num_direct_comp = nullptr;
    QLabel *m_Label_fps = nullptr;
    QPushButton *m_Command_form_to_Clipboard = nullptr;
};
