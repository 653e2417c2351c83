#pragma once
// The capture window's menu commands beyond the heat panels, the camera and the two devices: the
// diagnostics windows and messages, the timing correction, the automatic capture loop, the heat
// status test commands and the hidden and plain small commands of the "Form", "Diagnostics",
// "Specials", "Help" and "Debug" menus. The window makes one and keeps it.
#include "capture/form_hdmi_performance.h"
#include "capture/form_strivela_hdmi_debug.h"
#include "station/capture_station.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Class_Heatstatus_file;
class QAction;
class QMainWindow;
class QMenu;

namespace station {

// "min max fps: low/high" from the camera's longest and shortest frame interval; empty when either
// is no positive number.
QString minMaxFpsLine(const QString &maxInterval, const QString &minInterval);
// "Show my size": three lines, sizes in pixels from twips.
QString showMySizeText(int widthTwips, int heightTwips, int screenWidthTwips, int screenHeightTwips);

class CaptureWindowCommands : public QObject {
public:
    struct Menus {
        QMenu &form;
        QMenu &settings;
        QMenu &specials;
        QMenu &debug;
        QAction *viewLast = nullptr; // "View recording" goes before it
    };
    // Adds the items to the window's menus (and the "Diagnostics" and "Help" menus) in their order.
    // setHeatIdBox types into panel A's Heat ID box (the loop).
    CaptureWindowCommands(QMainWindow &window, CaptureStation &station, Menus menus,
                          std::function<void(const QString &)> setHeatIdBox);
    ~CaptureWindowCommands() override;

    void item_HDMI_performance_Click();
    void Hide_HDMI_performance();
    void Fill_MinMax();
    void item_minmaxfps_Click();
    void item_timing_correction_Click();
    void item_autotest_capture_Click();
    void item_test_heatstatus_Click();
    void item_update_heatstatus_Click();
    void item_debug_form_Click();
    void item_direct_compress_Click();
    void item_direct_compress_results_Click();
    void item_measured_fps_Click();
    void item_show_my_size_Click();
    void item_show_active_control_Click();
    void item_view_recording_Click();
    void item_cpu_usage_Click();
    void item_exit_Click();
    void item_about_Click();

    // The windows while they exist (null before the first use and after "HDMI Performance" closed it).
    Form_HDMI_performance *performanceWindow() const { return m_performance; }
    Form_Strivela_HDMI_debug *jpegWindow() const { return m_jpegWindow; }
    Class_Heatstatus_file *heatStatusFile() const { return m_Heat_Status_File.get(); }
    QMenu &menu_diagnostics() const { return *m_menu_diagnostics; }
    QMenu &menu_help() const { return *m_menu_help; }
    // Finds an item of the window's menus by its text (tests, and the window's own wiring).
    QAction *item(const QString &text) const;

private:
    void addItems(Menus &menus);
    void reorderDebugMenu(QMenu &debug);
    void frameArrived(const CapturedFrame &frame);
    void compressed(const capture_diagnostics::CompressionCounts &counts);
    void message(const QString &text);
    Form_Strivela_HDMI_debug &jpegWindowLoaded();

    QMainWindow &m_window;
    CaptureStation &m_station;
    std::function<void(const QString &)> m_setHeatIdBox;
    QMenu *m_menu_diagnostics = nullptr;
    QMenu *m_menu_help = nullptr;
    QAction *m_item_HDMI_performance = nullptr;
    QAction *m_item_debug_form = nullptr;
    QAction *m_item_direct_compress = nullptr;
    QPointer<Form_HDMI_performance> m_performance;
    QPointer<Form_Strivela_HDMI_debug> m_jpegWindow;
    std::unique_ptr<Class_Heatstatus_file> m_Heat_Status_File;
    bool m_loopRunning = false;
};

} // namespace station
