// The replay window's picture at the slider: display, paced playback, focus and small drawings.
#include "replay/frm_kanot_2.h"

#include "common/event_log.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/globals.h"
#include "common/window_helpers.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "videofile/program_video_file.h"
#include "replay/sample_data_text.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

// ---------------------------------------------------------------- display and navigation

int32_t Frm_kanot_2::sliderValue() const { return m_Slider_play->value(); }
int32_t Frm_kanot_2::sliderMaximum() const { return m_Slider_play->maximum(); }

// Moves the slider and shows that position. The slider's own signals are blocked and the display
// routine is called directly, so the picture is drawn once, even when the slider already stood at
// the position.
void Frm_kanot_2::setSliderValue(int32_t position)
{
    {
        const QSignalBlocker block(m_Slider_play);
        m_Slider_play->setValue(position);
    }
    Slider_play_Scroll();
}

void Frm_kanot_2::Slider_play_Scroll()
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    if (!player.File_open())
        return;
    if (m_Slider_play->value() == 0) {
        // Positions count from 1, so a slider at 0 is moved on before its value is used for
        // drawing.
        m_Slider_play->setValue(1);
        Write_Event_Log(QStringLiteral("!!! Slider_play.value = 0") + player.File_name());
    }
    m_Slider_play->setSingleStep(platform::keyState().ctrl() ? 4 : 1);
    // The guard keeps a display from starting inside another, for example when a step below moves
    // the slider. It is cleared after trapped returns; left set, it would block every later
    // display.
    if (m_displayGuard || globals::g_Capturing)
        return;
    m_displayGuard = true;
    trapped("Slider_play_Scroll of Form frm_kanot_2", [&] {
        const int32_t position = m_Slider_play->value();
        // The frame routine takes a 16-bit number, so the position is capped at 32767; a plain
        // cast would turn 40000 into -25536.
        if (m_fieldMode)
            player.Draw_RGB_Field(position, *m_Picture_large);
        else
            player.Draw_RGB_frame(int16_t(std::min(position, 32767)), *m_Picture_large);
        if (m_item_display_sample_data->isChecked() && player.KX3_Compression_Quality() < 80)
            QApplication::beep();
        Update_frm_label();
        if (m_judging)
            m_judging->fieldDisplayed(*this);
        // The order matters from here: graphics go over the fresh picture, the sample text over
        // the graphics, and only then is the box refreshed.
        Blit_Graphics();
        if (m_item_display_sample_data->isChecked())
            replay::Draw_Sample_Data(m_Picture_large->image(), replay::sampleDataLines(replay::sampleDataOf(player, m_fieldMode)));
        P_Large_refresh();
        if (m_zoomOn)
            DO_RGB_Zoom();
        runAutoDetectHooks();
    });
    m_displayGuard = false;
}

// Reads the position from the slider itself, so callers must move the slider first, as the
// playback loop does.
void Frm_kanot_2::Update_frm_label()
{
    m_displayedField = m_Slider_play->value();
    m_Lbl_frameno->setText(replay::frameNumberText(m_displayedField));
}

void Frm_kanot_2::showElapsedTime(const QString &text)
{
    // The text is also kept in a member, so playback can compare the time before and after a frame
    // without asking the label.
    m_elapsedTimeText = text;
    m_lbl_elapsed_time->setText(text);
}

// Plays frame by frame at the recording's pace until the end, a stop request, a stopping key, a
// failed timing check or an error. Events are processed inside the loop, so m_playing is needed to
// turn away a second start that arrives meanwhile.
void Frm_kanot_2::Play_File()
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    if (globals::g_Capturing || !player.File_open() || m_playing)
        return;
    m_playing = true;
    m_stopRequested = false;
    m_Cmd_play->setEnabled(false);
    try {
        // Clock readings are compared only through their unsigned difference: the clock wraps.
        const uint32_t start = platform::timeGetTime();
        const int32_t lastFrame = player.num_Frames();
        const int32_t millPerFrame = player.mill_per_Frame();
        const QString playing = player.File_name();
        // Blanked so that the first frame is not compared with a time left over from before
        // playback.
        showElapsedTime(QString(9, QLatin1Char(' ')));
        const int32_t first = m_item_play_from_current->isChecked()
                                  ? std::max(1, replay::playStartFrame(sliderValue(), m_fieldMode))
                                  : 1;
        int32_t played = 0;
        for (int32_t f = first; f <= lastFrame; ++f) {
            // A command run between two frames may have closed the recording or opened another.
            if (!player.File_open() || player.File_name() != playing)
                break;
            // Counts frames shown, not the frame number: the third frame shown counts as 3 whether
            // playback began at frame 1 or 500. The pacing below depends on this.
            ++played;
            player.Read_RGB_sample(int16_t(f), true);
            player.Draw_Current_RGB_frame(*m_Picture_large);
            const QString before = m_elapsedTimeText;
            if (m_judging)
                m_judging->fieldDisplayed(*this);
            // Leaving here happens before the slider is moved, so the closing redraw shows the
            // last position set before the failing frame.
            if (m_item_check_timing->isChecked() && replay::timeTextNotIncreasing(before, m_elapsedTimeText)) {
                QApplication::beep();
                break;
            }
            // The overlay did not change: it is only laid over the new picture.
            Blit_Graphics();
            P_Large_refresh();
            {
                // Blocked because this frame has already been drawn; a slider signal must not
                // start another display of it.
                const QSignalBlocker block(m_Slider_play);
                m_Slider_play->setValue(replay::positionAfterPlayedFrame(f, m_fieldMode));
            }
            Update_frm_label();
            // Lets the window repaint and take clicks and keys. Without it a stop command could
            // not reach m_stopRequested while the loop runs.
            QCoreApplication::processEvents();
            if (m_stopRequested || replay::stopsPlayback(platform::keyState().firstVkDown())) {
                break;
            }
            // The wait is worked out from the time since the start of playback, not since the last
            // frame, so small delays do not add up. When playback is behind, no sleep is made and
            // the next frame follows at once; no frame is skipped.
            const int32_t wait = replay::playbackWait(played, millPerFrame,
                                                         platform::elapsedMs(start, platform::timeGetTime()));
            if (wait > 0)
                platform::clock().sleepMs(uint32_t(wait));
        }
    } catch (const std::exception &e) {
        platform::dialogs().messageBox(QString::fromLocal8Bit(e.what()), platform::vbOKOnly);
    }
    // Reached after a normal end, a stop and an error alike, so the flag and the play button are
    // restored in each case.
    m_playing = false;
    Set_Focus();
    // The loop leaves out the sample data, the zoom and the automatic detection; this full display
    // brings them in for the final picture.
    Slider_play_Scroll();
    m_Cmd_play->setEnabled(true);
}

void Frm_kanot_2::Set_Focus()
{
    bool loaded = false;
    // If the look-up fails, loaded stays false and the focus is left where it is.
    trapped("Set_Focus of Form frm_kanot_2", [&] { loaded = IsLoaded(QStringLiteral("frm_kanot_2")); });
    // Before the first activation has ended the slider takes no focus.
    if (loaded && m_activatedOnce)
        SliderPlay_Focus();
}

void Frm_kanot_2::P_Large_refresh() { m_Picture_large->update(); }

// Draws the player's current field again without reading the slider. The label, the judging step
// and the overlay graphics are not involved.
void Frm_kanot_2::Redraw_Field()
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    if (!player.File_open())
        return;
    player.Draw_Current_Field(*m_Picture_large);
    P_Large_refresh();
}

replay::PixelPoint Frm_kanot_2::toRecordingPixel(double x, double y) const
{
    return replay::toRecordingPixel(x, y, m_displayScale, xStretch());
}


// Runs after a position has been displayed. Hooks may be unset, so each is tested before it is
// called.
void Frm_kanot_2::runAutoDetectHooks()
{
    const ReplayHooks::AutoDetect &autoDetect = m_hooks.autoDetect;
    if (autoDetect.drawHslOnVideo && autoDetect.drawHslOnVideo()) {
        if (autoDetect.drawGoalHsl)
            autoDetect.drawGoalHsl();
        Test_Pixel(Picture_large_Last_X, Picture_large_Last_Y);
    }
    // This test and the next are independent: when both apply, the lanes are tested twice for the
    // same picture, first with false, then with true.
    if (m_item_auto_for_frame->isChecked() && autoDetect.testAutoLanes)
        autoDetect.testAutoLanes(false);
    if (autoDetect.visible && autoDetect.visible() && autoDetect.checkAllFrames && autoDetect.checkAllFrames() &&
        autoDetect.testAutoLanes)
        autoDetect.testAutoLanes(true);
}

void Frm_kanot_2::Draw_waiting_arm(PictureBox &box)
{
    trapped("Draw_waiting_arm of Form frm_kanot_2", [&] {
        m_waitingArmCounter += 1;
        // The counter runs from 0 to 360, and 361 becomes 0. Each step adds about 0.16 to the
        // angle, which therefore ends at about 57.3 before it starts over.
        if (m_waitingArmCounter > 360)
            m_waitingArmCounter = 0;
        const double angle = m_waitingArmCounter / 6.28318;
        const replay::ArmLine arm = replay::waitingArm(box.size(), angle);
        box.clear();
        QPainter p(&box.image());
        p.setPen(QColor(0, 0, 255));
        p.drawLine(arm.from, arm.to);
        // The painter is ended before the refresh so that nothing is still drawing on the image
        // when the box shows it.
        p.end();
        box.update();
    });
}
