// The replay window's layout: picture size, frames beside it, fitting the screen.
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
#include <cmath>

namespace {
// Keeps the picture box, the controls frame and the window in step with each other and with the
// screen. Form_Resize starts from the window's height, and Set_Picture_Size from the image size
// and the greatest picture height; both store the display scale, size the box and end in
// Arrange_Frames, which derives the window's width. The shared flag m_layingOut is set around
// resizes made by this code, so that Form_Resize returns at once instead of starting another
// layout.
const QString kSettings = QStringLiteral("settings");
// A function rather than a constant, so the path is read at each call and not fixed when the
// program starts.
QString iniPath() { return globals::g_INI_Path; }
} // namespace

void Frm_kanot_2::Form_Resize()
{
    Trace_Items("*Form_Resize Frm_kanot_2, begin");
    if (globals::g_Exiting || m_layingOut)
        return;
    trapped("form_resize of Form Frm_kanot_2", [this] {
        if (isMinimized()) {
            if (m_hooks.hideResults)
                m_hooks.hideResults();
            if (globals::g_Taskbar_Hidden)
                Taskbar_Visible(true);
            // Nothing to lay out while minimised; docking would only show the results again.
            return;
        }
        Dock_Results();
        // height() leaves out the title bar but includes the menu bar: a window 700 high with a 22
        // pixel menu leaves 678 for the picture.
        const int available = height() - menuBar()->sizeHint().height();
        const replay::PictureSize picture{globals::g_Image_Size.width, globals::g_Image_Size.height};
        const replay::BoxLayout box = replay::resizedBoxFor(picture, available, m_xStretch);
        m_displayScale = box.scale;
        setPictureBoxSize(box.width, box.height);
        Arrange_Frames();
        if (obj_KX3_Player().File_open()) {
            // A changed box size has just replaced the canvas with an empty one, and the slider's
            // value did not change, so the scroll is run by hand. The scale text comes afterwards,
            // to lie on top.
            Slider_play_Scroll();
            if (!globals::g_Marathon_Mode) {
                QPainter p(&m_Picture_large->image());
                p.setPen(QColor(0, 0, 255));
                p.setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 48));
                const QSize inner = m_Picture_large->size();
                p.drawText(QPointF(0.3 * inner.width(), 0.9 * inner.height()), replay::scaleText(m_displayScale));
                m_Picture_large->update();
            }
        }
    });
    Trace_Items("*Form_Resize Frm_kanot_2, end");
}

// Sizes below 1 are raised to 1, because a QImage without width or height is null and cannot be
// painted on. If the size is unchanged the canvas and its picture stay; otherwise what was drawn
// is lost.
void Frm_kanot_2::setPictureBoxSize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_Picture_large->resize(width, height);
    if (m_Picture_large->image().size() != QSize(width, height)) {
        // The picture is painted over the whole box: the canvas is exactly the box.
        QImage canvas(width, height, QImage::Format_RGB32);
        canvas.fill(m_Picture_large->backColor());
        m_Picture_large->image() = canvas;
    }
}

void Frm_kanot_2::Arrange_Frames()
{
    Trace_Items("*Arrange_Frames, begin");
    trapped("Arrange_Frames of Form frm_kanot_2", [this] {
        // The old value is put back at the end, so a caller that had already set the flag does not
        // lose it.
        const bool was = m_layingOut;
        m_layingOut = true;
        m_Frame_Controls->move(m_Picture_large->geometry().right() + 1 + 10, 0);
        // QRect::right() is the last pixel inside, hence the + 1. A frame at x 475 and 137 wide
        // has right() 611, so the window becomes 632 wide, with a margin of 20.
        const int wanted = m_Frame_Controls->geometry().right() + 1 + 20;
        if (width() != wanted)
            resize(wanted, height());
        m_layingOut = was;
        Dock_Results();
        // The groups' positions are relative to the controls frame, while the logo is a child of
        // the central widget, so the frame's own position is added.
        m_Picture_logo->move(m_Frame_Controls->x() + m_frm_File_data->x(),
                             m_Frame_Controls->y() + m_Frm_options->geometry().bottom() + 1 + 5);
        Trace_Items("*Arrange_Frames, end");
    });
}

void Frm_kanot_2::Set_Picture_Size()
{
    Trace_Items("*Set_Picture_Size, begin");
    trapped("Set_Picture_Size of Form Frm_kanot_2", [this] {
        // A greatest height of 0 counts as not set, and the layout stays as it is.
        if (replay::g_Max_Picture_Height == 0)
            return;
        const replay::PictureSize picture{globals::g_Image_Size.width, globals::g_Image_Size.height};
        const replay::BoxLayout box = replay::pictureBoxFor(picture, replay::g_Max_Picture_Height);
        m_displayScale = box.scale;
        setPictureBoxSize(box.width, box.height);
        m_layingOut = true;
        // A scaled-down picture takes the full permitted height plus the menu bar. At scale 1.0 or
        // more, the window height is instead taken from its contents, after the flag is cleared.
        if (box.scale < 1.0)
            resize(width(), replay::g_Max_Picture_Height + menuBar()->sizeHint().height());
        fitToScreen();
        m_layingOut = false;
        if (box.scale >= 1.0)
            Set_Marathon_Start_Size();
        Arrange_Frames();
    });
    Trace_Items("*Set_Picture_Size, end");
}

void Frm_kanot_2::Set_Marathon_Start_Size()
{
    // The window's own parts above and around the inner area (menu bar, frame) stay as they are.
    const int border = frameGeometry().height() - centralWidget()->height();
    const int frame = frameGeometry().height() - height();
    // The lower of the two bottom edges decides. Clamping comes before the narrowing, so a large
    // value cannot turn negative in 16 bits.
    const int16_t bottom = int16_t(std::clamp(
        std::max(m_Picture_large->geometry().bottom(), m_Frame_Controls->geometry().bottom()) + 1, 0, 32767));
    m_layingOut = true;
    // With an outer height of 750, height() 720 and an inner area of 698, border is 52 and frame
    // 30. A bottom of 609 then gives 631, the contents plus 22 for the menu bar.
    resize(width(), std::max(1, border + bottom - frame));
    fitToScreen();
    m_layingOut = false;
    update();
}

int Frm_kanot_2::availableScreenHeight() const
{
    const QScreen *s = screen();
    return s ? s->availableGeometry().height() : 768;
}

int Frm_kanot_2::windowFrameHeight() const { return frameGeometry().height() - geometry().height(); }

void Frm_kanot_2::fitToScreen()
{
    // Only the real screen limits the window; a height set by hand for a larger picture stays.
    if (replay::g_Max_Picture_Height > availableScreenHeight())
        return;
    // resize() sets the height without the title bar and borders, so these are taken off first:
    // 1040 available less 31 gives 1009.
    const int outer = availableScreenHeight() - windowFrameHeight();
    if (height() > outer)
        resize(width(), std::max(1, outer));
    // The height is limited first; a window that still reaches below the screen is moved to the
    // top edge and keeps its x.
    if (const QScreen *s = screen(); s && frameGeometry().bottom() > s->availableGeometry().bottom())
        window_positions::placeWindow(*this, {x(), s->availableGeometry().top()});
}

// The entry holds top, left and height in twips, in that order, so v[1] is x and v[0] is y.
// Without an entry the window stays as it is.
void Frm_kanot_2::restoreLastFormSize()
{
    const QString pos = Read_INI(kSettings, QStringLiteral("lastformpos"), iniPath(), QStringLiteral("N/A"));
    if (pos != QLatin1String("N/A")) {
        const QStringList parts = pos.split(QLatin1Char(','));
        bool ok = parts.size() >= 3;
        std::array<int, 3> v{};
        for (int i = 0; ok && i < 3; ++i)
            v[size_t(i)] = int(std::floor(parts[i].trimmed().toDouble(&ok)));
        // Fewer than three parts, or one that is not a number, throws before the window is
        // touched. The loop stops at the first bad part, so ok keeps its false.
        if (!ok)
            throw KxvError(kxv_err::TypeMismatch, QStringLiteral("Type mismatch"));
        window_positions::placeWindow(*this, {twips::toPixels(v[1]), twips::toPixels(v[0])});
        m_layingOut = true;
        resize(width(), twips::toPixels(v[2]));
        m_layingOut = false;
    }
}
