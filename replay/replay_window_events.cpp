// Mouse and key events of the picture, the slider and the display options.
#include "replay/frm_kanot_2.h"

#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/file_folder_helpers.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/text_helpers.h"
#include "common/ini_access.h"
#include "common/mouse_wheel_hook.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "header/cls_xml_header.h"
#include "platform/data_dir.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "lanes/lane_drawing.h"
#include "lanes/lane_model.h"
#include "replay/older_recordings.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "replay/recording_lanes.h"
#include "common/replay_globals.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QTimer>

bool Frm_kanot_2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_Picture_large) {
        switch (event->type()) {
        case QEvent::MouseMove:
            pictureMouseMove(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (m_zoomOn && mouse->button() == Qt::LeftButton) {
                m_zoomPos = mouse->position();
                DO_RGB_Zoom();
                return true;
            }
            if (m_judging)
                m_judging->pictureMouseDown(*this, mouse->button(), mouse->position().x(), mouse->position().y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            pictureMouseUp();
            return true;
        default:
            break;
        }
    } else if (watched == m_Pict_lane_result && event->type() == QEvent::MouseButtonPress) {
        Lbl_lane_result_MouseDown();
        return true;
    } else if (watched == m_Slider_play && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        m_Slider_play->setSingleStep((key->modifiers() & Qt::ControlModifier) ? 4 : 1);
        const int vk = platform::KeyState::vkFromQtKey(key->key(), key->modifiers());
        if (m_judging && m_judging->sliderKeyDown(*this, vk, key->modifiers()))
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (watched == m_Chk_Show_lanemarks || watched == m_Chk_Show_Goalline ||
                watched == m_Chk_invert_goalline || watched == m_Chk_Flip_Lanemarks)) {
        // The flags change on the click; the picture is drawn again once the button is up.
        const bool result = QMainWindow::eventFilter(watched, event);
        QTimer::singleShot(0, this, [this] { optionReleased(); });
        return result;
    }
    return QMainWindow::eventFilter(watched, event);
}
