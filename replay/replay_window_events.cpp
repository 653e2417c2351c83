// Mouse and key events of the picture, the slider and the display options.
#include "replay/frm_kanot_2.h"

#include "common/picture_box.h"
#include "platform/key_state.h"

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

// Sees the events of the filtered controls before the controls do and passes them to the window's
// picture, judging and option methods. Returning true ends the event here; otherwise it goes on to
// the base class and then to the control. Moves, presses and releases on the picture are used up,
// while moves over the central widget are reported and still passed on.
bool Frm_kanot_2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_Picture_large) {
        switch (event->type()) {
        case QEvent::MouseMove:
            pictureMouseMove(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // While zoom is on, a left press sets the zoom centre and is kept from the judging
            // code; other buttons still reach it. m_zoomPos has to be set before DO_RGB_Zoom.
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
    } else if (watched == centralWidget() && event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        Form_MouseMove(at.x(), at.y());
    } else if (watched == m_Pict_lane_result && event->type() == QEvent::MouseButtonPress) {
        Lbl_lane_result_MouseDown();
        return true;
    } else if (watched == m_Slider_play && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Set before the slider handles this same key, so an arrow key moves 4 with Ctrl held and
        // 1 without.
        m_Slider_play->setSingleStep((key->modifiers() & Qt::ControlModifier) ? 4 : 1);
        const int vk = platform::KeyState::vkFromQtKey(key->key(), key->modifiers());
        if (m_judging && m_judging->sliderKeyDown(*this, vk, key->modifiers()))
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (watched == m_Chk_Show_lanemarks || watched == m_Chk_Show_Goalline ||
                watched == m_Chk_invert_goalline || watched == m_Chk_Flip_Lanemarks)) {
        // The flags change on the click; the picture is drawn again once the button is up.
        const bool result = QMainWindow::eventFilter(watched, event);
        auto *box = static_cast<QCheckBox *>(watched);
        // The box has not yet handled the release at this point. The zero timer waits for the
        // event loop, so clicked and optionClicked come first.
        QTimer::singleShot(0, this, [this, box] { optionReleased(box); });
        return result;
    }
    return QMainWindow::eventFilter(watched, event);
}
