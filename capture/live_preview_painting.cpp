// The live preview's painting: the frame's picture stretched over the picture box and the lane
// overlay laid over it (drawn again only when it changes).
#include "capture/live_preview_window.h"

#include "common/conversions.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "capture/cls_capture_hdmi.h"
#include "capture/live_preview_steps.h"
#include "lanes/lane_drawing.h"

#include <QCheckBox>

using live_preview::trapped;

void Frm_fullscreen::Paint_Frame(const CapturedFrame& frame)
{
    if (frame.picture)
        Draw_Frame_Picture(*m_picture, *frame.picture, frame.turned, m_scaler);
    Preview_Graphics();
    Handle_events();
}

void Frm_fullscreen::Preview_Refresh()
{
    m_picture->update();
}

void Frm_fullscreen::Preview_Graphics()
{
    trapped("Preview_Graphics of Form Frm_fullscreen", [this] {
        LaneModel& model = laneModel();
        if (model.options.showLanes)
            model.lanesInUse = model.settingsLaneCount;
        m_overlay.update(model, LaneDrawOptions::fromGlobals(), m_topDelimiter->isChecked(), pictureSize());
        m_overlay.layOver(m_picture->image(),
                          QSize(roundHalfEven(m_picture->scaleWidth()), roundHalfEven(m_picture->scaleHeight())));
        Preview_Refresh();
    });
}
