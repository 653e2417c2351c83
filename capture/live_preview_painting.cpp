// The live preview's painting: the frame's picture stretched over the picture box and the lane
// overlay laid over it.
#include "capture/live_preview_window.h"

#include "common/conversions.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "capture/cls_capture_hdmi.h"
#include "capture/live_preview_steps.h"
#include "lanes/lane_drawing.h"

#include <QCheckBox>
#include <QPainter>

#include <vector>

using live_preview::trapped;

namespace {

// Lays the overlay over the target rectangle, stretched without smoothing, leaving out every
// key-colour pixel: one pass over the target, no per-frame copy of the overlay.
void layOverlay(QImage& target, const QRect& rect, const QImage& overlay)
{
    const bool direct = (target.format() == QImage::Format_RGB32 || target.format() == QImage::Format_ARGB32)
                        && overlay.format() == QImage::Format_RGB32;
    if (!direct) {
        QPainter painter(&target);
        Compose_Overlay(painter, rect, overlay);
        return;
    }
    const QRect area = rect.intersected(target.rect());
    if (area.isEmpty() || overlay.isNull())
        return;
    std::vector<int> column(size_t(area.width()));
    for (int x = 0; x < area.width(); ++x)
        column[size_t(x)] = std::min(overlay.width() - 1, int(int64_t(x + area.left() - rect.left()) * overlay.width() / rect.width()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const int sy = std::min(overlay.height() - 1, int(int64_t(y - rect.top()) * overlay.height() / rect.height()));
        const auto* src = reinterpret_cast<const QRgb*>(overlay.constScanLine(sy));
        auto* dst = reinterpret_cast<QRgb*>(target.scanLine(y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            const QRgb pixel = src[column[size_t(x)]];
            if ((pixel | 0xFF000000u) != Overlay_Key_Colour)
                dst[x] = pixel | 0xFF000000u;
        }
    }
}

} // namespace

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
    trapped("Preview_Graphics", [this] {
        LaneModel& model = laneModel();
        if (m_overlay.size() != pictureSize())
            m_overlay = New_Overlay(pictureSize());
        LaneDrawOptions drawOptions = LaneDrawOptions::fromGlobals();

        Clear_Graphics(m_overlay);
        if (model.options.showLanes) {
            model.lanesInUse = model.settingsLaneCount;
            Draw_lanes(m_overlay, model, drawOptions, model.options.flipLanes);
        }
        if (model.options.showGoalline)
            Draw_Goal_line(m_overlay, model, drawOptions);
        if (m_topDelimiter->isChecked())
            Draw_Top_Delimiter(m_overlay, model.topDelimiter.y);
        layOverlay(m_picture->image(),
                   QRect(0, 0, roundHalfEven(m_picture->scaleWidth()), roundHalfEven(m_picture->scaleHeight())),
                   m_overlay);
        Preview_Refresh();
    });
}
