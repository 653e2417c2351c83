// The replay picture's overlay, option boxes, magnifier, pixel probe and single lane result.
#include "replay/frm_kanot_2.h"

#include "common/conversions.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "header/cls_xml_header.h"
#include "lanes/lane_drawing.h"
#include "lanes/lane_model.h"
#include "replay/judging_input.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <algorithm>

// ---------------------------------------------------------------- overlay and magnifier

void Frm_kanot_2::New_Graphics()
{
    trapped("New_graphics of Form Frm_kanot_2", [this] {
        // The overlay is rebuilt before the slider's handler runs, so whatever that handler draws
        // can already use the new lines.
        Draw_Graphics(true, false);
        Slider_play_Scroll();
        Set_Focus();
    });
}

// Rebuilds the overlay from an empty one and composes it into the large picture. With lanesOff
// both the goal line and the lanes are left out, while the top delimiter and the lap box still
// appear. Without an overlay nothing happens.
void Frm_kanot_2::Draw_Graphics(bool refresh, bool lanesOff)
{
    trapped("Draw_Graphics of Form frm_kanot_2", [&] {
        if (m_overlay.isNull())
            return;
        Clear_Graphics(m_overlay);
        LaneDrawOptions options = LaneDrawOptions::fromGlobals();
        // The inversion is kept by the window and not in the globals, so it is set on top of the
        // options read from there.
        options.goalLineInverted = m_goalLineInverted;
        if (!lanesOff) {
            Draw_Goal_line(m_overlay, laneModel(), options);
            // The goal line is drawn even without a recording; the lanes need an open one.
            if (obj_KX3_Player().File_open())
                Draw_lanes(m_overlay, laneModel(), options, m_Chk_Flip_Lanemarks->isChecked());
        }
        if (m_item_auto_detect->isChecked())
            Draw_Top_Delimiter(m_overlay, obj_KX3_Player().RGB_Topdelim_Y());
        // The lap is stamped after the lines, so its box covers those that run beneath it.
        if (obj_KX3_Player().Lap_Count() > 0)
            Overlay_Lap(obj_KX3_Player().Lap_Count());
        // Overlay_Lap renews the copy as well, but it is not called without a lap, so the copy is
        // made here in every case, after the last drawing.
        m_overlayTransparent = Transparent_Overlay(m_overlay);
        Blit_Graphics();
        // While zooming, a caller that passes false has to refresh by itself. DO_RGB_Zoom, for
        // one, refreshes once its magnifier is complete.
        if (refresh || !m_zoomOn)
            P_Large_refresh();
    });
}

void Frm_kanot_2::Blit_Graphics()
{
    if (m_overlayTransparent.isNull())
        return;
    // This changes the image in memory; callers follow it with P_Large_refresh to bring it to the
    // screen.
    m_overlayLayer.compose(m_Picture_large->image(), m_Picture_large->size(), m_overlayTransparent);
}

// A click just stores the new state; the redraw follows in optionReleased. The flip box has no
// branch, because Draw_Graphics reads its tick directly.
void Frm_kanot_2::optionClicked(QCheckBox *box)
{
    const bool on = box->isChecked();
    if (box == m_Chk_Show_lanemarks) {
        Chk_Show_lanemarks_Click();
    } else if (box == m_Chk_Show_Goalline) {
        globals::g_Goalline_Shown = on;
    } else if (box == m_Chk_invert_goalline) {
        Chk_invert_goalline_Click();
    }
}

void Frm_kanot_2::Chk_Show_lanemarks_Click() { globals::g_Lanes_Shown = m_Chk_Show_lanemarks->isChecked(); }

void Frm_kanot_2::Chk_invert_goalline_Click()
{
    trapped("chk_invert_goalline_click of Form Frm_kanot_2", [this] {
        m_goalLineInverted = m_Chk_invert_goalline->isChecked();
        // The focus goes back to the slider because MouseWheel steps through the recording only
        // while the slider has it.
        m_Slider_play->setFocus();
    });
}

void Frm_kanot_2::optionReleased(QCheckBox *box)
{
    // The box decides nothing but the name used in an error report; the redraw below is the same
    // whichever box was released.
    const char *location = box == m_Chk_Flip_Lanemarks     ? "Chk_Flip_Lanemarks_MouseUp of Form frm_kanot_2"
                           : box == m_Chk_invert_goalline  ? "Chk_invert_goalline_MouseUp of Form Frm_kanot_2"
                           : box == m_Chk_Show_Goalline    ? "Chk_Show_Goalline_MouseUp of Form frm_kanot_2"
                                                           : "Chk_Show_lanemarks_Mouseup of Form frm_kanot_2";
    trapped(location, [this] {
        // With the magnifier on, Refresh_picture draws the recording again and puts the field back
        // at the magnifier's place. Otherwise the whole overlay is rebuilt.
        if (m_zoomOn)
            Refresh_picture();
        else
            New_Graphics();
    });
}

void Frm_kanot_2::Refresh_picture()
{
    trapped("Refresh_picture of Form frm_kanot_2", [this] {
        cls_VideoFile_handler &player = obj_KX3_Player();
        if (!player.File_open())
            return;
        const int32_t position = m_Slider_play->value();
        // Fields are addressed with the full slider value, while frames take a 16-bit number. The
        // limit keeps that from wrapping: position 40000 asks for frame 32767 and not for a
        // negative one.
        if (m_fieldMode)
            player.Draw_RGB_Field(position, *m_Picture_large);
        else
            player.Draw_RGB_frame(int16_t(std::min(position, 32767)), *m_Picture_large);
        if (!m_zoomOn)
            return;
        // The field as it is, unscaled, where the magnifier stands; the overlay comes with the next redraw.
        const cDIBSection &field = player.Displayed_Field_Bitmap();
        if (!field.isValid())
            return;
        const replay::StripSize strip = replay::refreshStripSize(m_Picture_large->width(), m_Picture_large->height(),
                                                                 globals::g_Marathon_Mode);
        // m_zoomPos is in pixels of the display. The source corner is converted to the recording's
        // pixels, while the target rectangle stays in display pixels.
        const replay::PixelPoint origin = toRecordingPixel(m_zoomPos.x(), m_zoomPos.y());
        const QRect dest(roundHalfEven(m_zoomPos.x()), roundHalfEven(m_zoomPos.y()), strip.width, strip.height);
        QPainter p(&m_Picture_large->image());
        const_cast<cDIBSection &>(field).DIB_DrawDib2(p, dest, int16_t(origin.y), int16_t(origin.x),
                                                      int16_t(strip.width), int16_t(strip.height));
    });
}

void Frm_kanot_2::Test_Pixel(double x, double y)
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    const replay::PixelPoint at = toRecordingPixel(x, y);
    // The limits are applied before the narrowing: an x of 40000 becomes 32767, where a bare
    // conversion would turn it into -25536.
    const int16_t px = int16_t(std::clamp(at.x, -32768, 32767));
    const int16_t py = int16_t(std::clamp(at.y, -32768, 32767));
    const uint32_t colour = player.Get_Field_Pixel(px, py);
    // The hook gets the limited coordinates, the same ones the colour was read at. Without a hook
    // the colour goes unused.
    if (m_hooks.autoDetect.testPixelForTrigger)
        m_hooks.autoDetect.testPixelForTrigger(colour, px, py);
}

void Frm_kanot_2::Display_Lane_Result(int16_t index)
{
    trapped("Display_Lane_Result of Form frm_kanot_2", [&] {
        const Lane_collection &lanes = laneModel().lanes;
        const Cls_lane *marker = lanes.find(index);
        // For an unknown lane the result box stays as it was, with its earlier text and place.
        if (!marker)
            return;
        const judging::LaneResultText text = judging::laneResultText(marker->time(), judging::Find_Place(index, lanes.Count()));
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(14);
        const QFontMetrics metrics(font);
        // One tenth more than the text needs: 100 pixels of text give a box 110 wide.
        const int width = roundHalfEven(metrics.horizontalAdvance(text.text) * 1.1);
        const int height = m_Pict_lane_result->height();
        // The box is resized first because the canvas below takes its size. The lower limit of 1
        // covers a text without any width.
        m_Pict_lane_result->resize(std::max(width, 1), height);
        QImage canvas(m_Pict_lane_result->size(), QImage::Format_RGB32);
        // A new QImage has undefined contents, so it must be filled before the text is drawn.
        canvas.fill(m_Pict_lane_result->backColor());
        {
            QPainter p(&canvas);
            p.setFont(font);
            p.setPen(text.red ? QColor(255, 0, 0) : QColor(0, 0, 255));
            p.drawText(QPoint(0, metrics.ascent()), text.text);
        }
        m_Pict_lane_result->image() = canvas;
        // The box hangs 10 pixels below the marker but ends at least 10 above the lower edge. In a
        // picture 480 high, with a box of 30 and a marker at 460, the top becomes 440 instead of
        // 470.
        const int top = std::min(int(marker->Y()) + 10, m_Picture_large->height() - height - 10);
        m_Pict_lane_result->move(int(marker->X()) - width / 2, top);
        m_Pict_lane_result->update();
    });
}

void Frm_kanot_2::item_Zoom_Click()
{
    trapped("item_zoom_Click of Form frm_kanot_2", [this] {
        if (!obj_KX3_Player().File_open()) {
            // Zooming is refused without a recording, and the menu's tick is set back to the real
            // state.
            m_item_zoom->setChecked(m_zoomOn);
            return;
        }
        m_zoomOn = !m_zoomOn;
        m_item_zoom->setChecked(m_zoomOn);
        if (!m_zoomOn)
            m_Picture_large->unsetCursor();
        Slider_play_Scroll();
    });
}

// Draws the magnifier at m_zoomPos: the video first, then the matching part of the overlay, then
// the frame. pictureMouseMove calls it for each move with the left button held.
void Frm_kanot_2::DO_RGB_Zoom()
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    if (!player.File_open())
        return;
    const replay::MagnifierSize size =
        replay::magnifierSize(m_Picture_large->width(), m_Picture_large->height(), globals::g_Marathon_Mode);
    const int x0 = roundHalfEven(m_zoomPos.x());
    const int y0 = roundHalfEven(m_zoomPos.y());
    Slider_play_Scroll();
    // The magnifier must take the bitmap that is on display, or a rotated recording would be
    // magnified from the wrong place.
    const cDIBSection &source = player.Display_Rotated() ? player.Rotated_Bitmap() : player.Frame_Bitmap();
    if (!source.isValid())
        return;
    const replay::PixelPoint origin = toRecordingPixel(m_zoomPos.x(), m_zoomPos.y());
    // Half the width at the full height is taken from the source: a magnifier of 300 by 100 shows
    // 150 by 100 pixels, doubled across and unchanged in height.
    const int srcW = roundHalfEven(size.width / 2.0);
    const int srcH = size.height;
    const QRect dest(x0, y0, size.width, size.height);
    QPainter p(&m_Picture_large->image());
    const_cast<cDIBSection &>(source).DIB_DrawDib2(p, dest, int16_t(origin.y), int16_t(origin.x), int16_t(srcW),
                                                   int16_t(srcH), true);
    if (!m_overlayTransparent.isNull()) {
        // The overlay is cut with the same source rectangle, so lines stay on their video pixels.
        // Smoothing is off so that they keep hard edges and do not blend with the transparent
        // ground.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(dest, m_overlayTransparent, QRect(origin.x, origin.y, srcW, srcH));
    }
    p.setPen(QPen(QColor(255, 255, 16), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(dest);
    p.end();
    P_Large_refresh();
}

bool Frm_kanot_2::Within_Zoom(double, double) const
{
    bool within = false;
    // The magnifier's rectangle is drawn, never stored: the pointer never takes the magnifier cursor.
    Run_Trapped("Within_Zoom of Form frm_kanot_2", [&] { within = false; });
    return within;
}

void Frm_kanot_2::Save_Lanes()
{
    Cls_XML_header &header = obj_KX3_Player().header();
    const Lane_collection &lanes = laneModel().lanes;
    // Lanes count from 1, in the collection as well as in the header call.
    for (int n = 1; n <= lanes.Count(); ++n)
        header.Lane_pos(int16_t(n), lanes.Item(n).X(), lanes.Item(n).Y());
}

void Frm_kanot_2::pictureMouseMove(QMouseEvent *event)
{
    trapped("Picture_large_MouseMove of Form Frm_kanot_2", [&] {
        // The position is kept before any test, so it is up to date even for moves without a
        // button.
        Picture_large_Last_X = event->position().x();
        Picture_large_Last_Y = event->position().y();
        if (m_hooks.autoDetect.visible && m_hooks.autoDetect.visible())
            Test_Pixel(Picture_large_Last_X, Picture_large_Last_Y);
        if (m_item_disp_xy->isChecked())
            setWindowTitle(QStringLiteral("X,Y = %1,%2").arg(Picture_large_Last_X).arg(Picture_large_Last_Y));
        // The pixel probe and the coordinate title also serve a hovering pointer; everything below
        // needs a pressed button.
        if (event->buttons() == Qt::NoButton)
            return;
        if (m_zoomOn)
            m_Picture_large->unsetCursor();
        // The comparison asks for the left button alone; with a second button held down the
        // magnifier stays where it is.
        if (event->buttons() == Qt::LeftButton && m_zoomOn) {
            m_zoomPos = event->position();
            DO_RGB_Zoom();
        }
    });
}

// Lanes count from 1, so -1 can stand for no lane being dragged.
void Frm_kanot_2::endDrag() { judging::g_Dragged_Lane.lane = -1; }

void Frm_kanot_2::pictureMouseUp()
{
    trapped("Picture_large_MouseUp of Form frm_kanot_2", [this] {
        Set_Focus();
        endDrag();
        LaneModel &model = laneModel();
        model.currentLaneIndex = 0;
        // With the magnifier on, the drag has moved the magnifier and not a lane, so the hits are
        // left alone.
        if (!m_zoomOn)
            model.Reset_Hits();
    });
}

