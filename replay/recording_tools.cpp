// The replay window's recording diagnostics and test commands: timing checks, file timing
// analysis, the frame writer and the windows of frame export, file properties and the autotest.
#include "replay/frm_kanot_2.h"

#include "common/error_trap.h"
#include "common/menu_helpers.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "platform/dialogs.h"
#include "replay/attach_time.h"
#include "replay/form_autotest.h"
#include "replay/form_kx3_timing.h"
#include "replay/form_properties.h"
#include "replay/frm_export.h"
#include "videofile/program_video_file.h"
#include "replay/timing_analysis.h"
#include "replay/timing_checks.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>

namespace {
// Exported frames are decoded pictures: a high quality keeps them close to what was shown.
constexpr int16_t kExportQuality = 90;
} // namespace

// Adds the diagnostic and test commands to menus. The extras and debug menus are members used as
// they are, so they must exist before this is called.
void Frm_kanot_2::buildRecordingToolMenus(QMenu *diagnostics)
{
    auto add = [this](QMenu *menu, const QString &name, const QString &text, auto handler) {
        return addMenuItem(menu, this, name, text, handler, QKeySequence{});
    };
    add(diagnostics, QStringLiteral("item_timing_analyze"), QStringLiteral("File timing analyze"),
        [this] { Timing_Analyze(); });
    add(m_menu_extras, QStringLiteral("item_file_properties"), QStringLiteral("File properties"),
        [this] { item_file_properties_Click(); });
    add(m_menu_debug, QStringLiteral("item_autotest"), QStringLiteral("Autotest"), [] {
        Form_Autotest &w = form<Form_Autotest>();
        w.show();
        w.raise();
    });
    add(m_menu_debug, QStringLiteral("item_timing_method"), QStringLiteral("Timing_method_analyze"),
        [this] { item_timing_method_Click(); });
    add(m_menu_debug, QStringLiteral("item_timing_increment_analyze"), QStringLiteral("Timing Increment analyze"),
        [this] { item_timing_increment_analyze_Click(); });
    // The click handler is empty because the toggled signal below does the work. That signal
    // reports the new state and also comes when code changes the check mark.
    QAction *exportForm = add(m_menu_debug, QStringLiteral("item_export_form"), QStringLiteral("Export form"), [] {});
    exportForm->setCheckable(true);
    connect(exportForm, &QAction::toggled, this, [this, exportForm](bool on) {
        trapped("item_export_form_Click of Form frm_kanot_2", [&] {
            if (on) {
                Frm_export &w = form<Frm_export>();
                // Closed by its own window button: the check mark follows.
                connect(&w, &QObject::destroyed, exportForm, [exportForm] {
                    // Without the blocker, clearing the check mark would emit toggled and run the
                    // hide branch for a window that is just being destroyed.
                    const QSignalBlocker block(exportForm);
                    exportForm->setChecked(false);
                });
                w.show();
            } else if (Frm_export *w = WindowRegistry::instance().ifLoaded<Frm_export>()) {
                // Unchecking hides the window and keeps it alive. It is looked up among the loaded
                // windows so that none is created only to be hidden.
                w->hide();
            }
        });
    });
}

namespace {

// Wraps the window's slider, the judge's clock readings and the message boxes as callbacks, so the
// timing checks can run without knowing the window. The slider callbacks hold a reference to w, so
// the result must not outlive the window.
timing::SliderReplay sliderReplayOf(Frm_kanot_2 &w)
{
    timing::SliderReplay r;
    r.minimum = [&w] { return int32_t(w.Slider_play().minimum()); };
    r.maximum = [&w] { return int32_t(w.Slider_play().maximum()); };
    // This goes through the full display routine, not just the slider, so the new position has
    // been shown before the time callbacks are read.
    r.showPosition = [&w](int32_t p) { w.setSliderValue(p); };
    r.frameCountTime = [] { return judging::judge().elapsed().Get_Elapsed_HDMI_events_mill(); };
    r.timestampTime = [] { return judging::judge().elapsed().Get_Elapsed_Rounded_mill(); };
    r.elapsedTime = [] { return judging::judge().elapsed().elapsedTime(); };
    r.message = [](const QString &text) { platform::dialogs().messageBox(text, platform::vbOKOnly); };
    r.askGoOn = [](const QString &text) {
        // Only Cancel stops the check; any other answer goes on.
        return platform::dialogs().messageBox(text, platform::vbOKCancel) != platform::vbCancel;
    };
    return r;
}

} // namespace

// Without a recording the slider shows nothing and the times would compare stale values.
void Frm_kanot_2::item_timing_method_Click() { Timing_Method_Analyze(); }
void Frm_kanot_2::item_timing_increment_analyze_Click() { Timing_Increment_analyze(); }

void Frm_kanot_2::Timing_Method_Analyze()
{
    if (!obj_KX3_Player().File_open()) {
        QApplication::beep();
        return;
    }
    // The namespace is needed, as the member function of the same name hides the free one. The
    // callbacks live until this call returns, which is long enough because they are used only
    // inside it.
    timing::Timing_Method_Analyze(sliderReplayOf(*this));
}

void Frm_kanot_2::Timing_Increment_analyze()
{
    if (!obj_KX3_Player().File_open()) {
        QApplication::beep();
        return;
    }
    timing::Timing_Increment_analyze(sliderReplayOf(*this));
}

void Frm_kanot_2::Timing_Analyze()
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    if (!player.File_open()) {
        QApplication::beep();
        return;
    }
    // An open recording is not enough here: the analysis works on stored capture times, so a
    // recording without them gets a message naming the file instead of an empty report.
    if (!player.Has_Frame_Times()) {
        platform::dialogs().messageBox(QStringLiteral("File timing analyze needs the capture times of a .kx3 recording: ") +
                                           QFileInfo(player.File_name()).fileName() + QStringLiteral(" has none."),
                                       platform::vbExclamation);
        return;
    }
    // The report is finished before the window is asked for, so an exception during the analysis
    // opens no window.
    const timing::FileTimingReport report = timing::analyzeRecording(player, m_frameSizeText, time_text::now());
    form<Form_KX3_Timing>().showReport(report);
}

// Writes the picture now on display as a JPEG and hands the outcome back. An empty name or no open
// recording returns Failed without a message, while a failed write is also reported to the user.
frame_export::WriteResult Frm_kanot_2::Save_Jpeg(const QString &fileName)
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    if (fileName.isEmpty() || !player.File_open())
        return frame_export::WriteResult::Failed;
    // Field mode is tested first, so a single field is saved even when rotated display is on. The
    // rotated picture is used only for whole frames.
    const cDIBSection &picture = m_fieldMode          ? player.Displayed_Field_Bitmap()
                                 : player.Display_Rotated() ? player.Rotated_Bitmap()
                                                            : player.Frame_Bitmap();
    frame_export::Overwrite overwrite;
    // Three outcomes are needed: true to overwrite, false to leave the file, and no value when the
    // user cancels, so that the writer can tell "not this file" from "stop".
    overwrite.ask = [](const QString &path) -> std::optional<bool> {
        const int answer = platform::dialogs().messageBox(path + QStringLiteral(" exists. Overwrite it?"),
                                                          platform::vbYesNoCancel | platform::vbQuestion);
        if (answer == platform::vbCancel)
            return std::nullopt;
        return answer == platform::vbYes;
    };
    QString error;
    const frame_export::WriteResult result = frame_export::writeJpegFile(fileName, picture, kExportQuality, overwrite, &error);
    // Outcomes other than Failed, such as the user's refusal to overwrite, get no message here;
    // the caller sees them in the result.
    if (result == frame_export::WriteResult::Failed)
        platform::dialogs().messageBox(QStringLiteral("The frame could not be written to ") + fileName +
                                           QStringLiteral("\r\n") + error,
                                       platform::vbExclamation);
    return result;
}

void Frm_kanot_2::item_file_properties_Click()
{
    trapped("item_file_properties_Click of Form frm_kanot_2", [] {
        cls_VideoFile_handler &player = obj_KX3_Player();
        // Checked inside the trapped body, so errors from the player or from the properties window
        // are handled in the same place.
        if (!player.File_open()) {
            platform::dialogs().messageBox(QStringLiteral("No file open!"));
            return;
        }
        form<Form_properties>().showProperties(player.File_name(), player.KX3_Properties());
    });
}
