// Lane markers, goal-line ends and the top delimiter placed with the mouse on the live picture.
#include "capture/live_preview_window.h"

#include "common/globals.h"
#include "common/key_helpers.h"
#include "common/picture_box.h"
#include "capture/live_preview_steps.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/program_video_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>

using live_preview::trapped;

namespace {

// The open recording's lanes-locked flag; false while no recording is open.
bool openRecordingLanesLocked()
{
    cls_VideoFile_handler& player = obj_KX3_Player();
    // The lock is asked for only once a file is known to be open; the order of the two tests
    // matters.
    return player.File_open() && player.Lanes_locked();
}

} // namespace

// Collects the state afresh for each mouse event, so a changed scale or option counts from the
// next event on. lanesLocked keeps its default here, because only mouseDown looks at it and
// pictureMouseDown fills it in.
PlacementContext Frm_fullscreen::placementContext() const
{
    const LaneModel& model = laneModel();
    PlacementContext context;
    context.scale = m_scale;
    context.pictureWidth = pictureSize().width();
    context.pictureHeight = pictureSize().height();
    context.marathonMode = globals::g_Marathon_Mode;
    context.f1Down = F1_Down();
    context.topDelimiterBox = m_topDelimiter->isChecked();
    context.lanesShown = globals::g_Lanes_Shown;
    context.showGoalline = model.options.showGoalline;
    context.displayMode = globals::g_Display_Mode;
    return context;
}

void Frm_fullscreen::pictureMouseDown(QMouseEvent* event)
{
    trapped("Picture_preview_MouseDown of Form Frm_fullscreen", [this, event] {
        PlacementContext context = placementContext();
        context.lanesLocked = openRecordingLanesLocked();
        const auto result = m_placement.mouseDown(event->button(), event->position(), context);
        if (result == LivePreviewPlacement::Down::TopDelimiter) {
            // The delimiter is saved with the unrounded picture point, not the rounded one used
            // for dragging. The beep comes after the save, so an error in saving ends the step
            // without it.
            const QPointF p = m_placement.lastDownPoint();
            laneModel().Save_Top_Delimiter(globals::g_INI_Path, float(p.x()), float(p.y()));
            QApplication::beep();
        }
    });
}

void Frm_fullscreen::pictureMouseMove(QMouseEvent* event)
{
    trapped("Picture_preview_MouseMove of Form Frm_fullscreen", [this, event] {
        // The flag makes formQueryUnload ask about saving when the window closes.
        if (m_placement.mouseMove(event->buttons(), event->position(), placementContext()))
            m_settingsChanged = true;
    });
}

// Returning true ends the handling of the three mouse events here, so the picture box does not see
// them. Everything else goes on to QWidget.
bool Frm_fullscreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picture) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            pictureMouseDown(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            pictureMouseMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            // The release of whichever button ends the drag, not just the left one.
            m_placement.mouseUp();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
