#pragma once
// The per-heat results window of sprint mode, against the replay window's right edge: event name,
// Heat ID, twelve rows of place, lane, time and difference, the heat start correction and the
// results export. One instance for the run: form<Frm_results>().
#include "common/window_registry.h"
#include "replay/results_display.h"
#include "results/result_exporter.h"
#include "results/results_rows.h"

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>

class Frm_kanot_2;
class PictureBox;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTextEdit;

inline const QString kReadOnlyMessage = QStringLiteral("Can\u00B4t alter this file, it is Read only!");

class Frm_results : public QMainWindow, public FormLifecycle, public judging::ResultsDisplay {
public:
    Frm_results();
    ~Frm_results() override;

    // The heat letter this window shows results for (empty: the one results window). Kept as the
    // window's "m_Result_Heat_Letter" property too, where the replay window looks for it.
    void setResultHeatLetter(const QString &letter);
    QString m_Result_Heat_Letter;

    // ---- lifecycle
    void formLoad() override;
    bool formQueryUnload() override;

    // ---- result rows (written by the judging through ResultsDisplay)
    void Create_Result_Objects();
    void Clear_Results() override;
    void showResults(const judging::ResultRows &rows) override;
    void clearRowsAndHeatLabel() override;
    const results::ShownRows &shownRows() const { return m_rows; }
    // The replay window shows the finish picture of place row + 1.
    void GoTo_Field(int16_t row);
    // A press on the place of row i (any button).
    void Lbl_result_rank_MouseDown(int row);

    // ---- heat start correction
    void Display_Compensate_Mill() override;
    void Display_Original_Start_Time();
    void Display_Corrected_Start_Time();
    void Deselect_Correction_Items();
    void Update_File_With_Time_Correction();
    void Clear_Heat_Data();
    void setOrigStartLocalTime(int32_t ms) { m_origStartLocalTime = ms; }
    int32_t orig_Start_Local_Time() const { return m_origStartLocalTime; }
    int32_t Corrected_Start_Local_Time() const { return m_correctedStartLocalTime; }
    int32_t correctionStep() const { return m_correctionStep; }
    // Left click on correction box k chooses its unit; a right click resets the correction.
    void Lbl_hms_correction_Click(int box);
    void resetCorrection();
    // Triangle button 0 (up) or 1 (down): steps while held; the release stores.
    void Cmd_time_MouseDown(int index);
    void Cmd_time_MouseUp();

    // ---- results export
    void Show_Export_Mess();
    void Load_Export_format();
    void Load_Export_Folder();
    bool Check_Export_Folder();
    void Export_CSV_file();
    void Export_New_XML_File();
    void Update_capture_folder_Remote();
    void Cmd_export_Click();
    void Pict_export_folder_Click();
    ResultExporter &exporter() { return m_exporter; }

    // ---- menus
    void item_clear_all_results_Click();
    void item_load_results_Click();
    void item_sort_on_lanes_Click();
    void item_test_position_Click();
    QMenu &menu_debug() const { return *m_menu_debug; }

    // Outside marathon mode: visible with a normal replay window, and against its right edge while
    // docked; hidden when the replay window is not visible.
    void Dock_Results(const QWidget &replay, bool docked);
    // The event name label: the open recording's event name, else the program-wide one.
    void Set_Captions();

    // ---- controls tests and printing read
    QLabel &lbl_event_name() const { return *m_lbl_event_name; }
    QLabel &Lbl_heat() const { return *m_Lbl_heat; }
    QLabel &Lbl_capture_time() const { return *m_Lbl_capture_time; }
    QLabel &Lbl_result_rank(int i) const { return *m_rank.at(size_t(i)); }
    QLabel &Lbl_result_lane(int i) const { return *m_lane.at(size_t(i)); }
    QLabel &Lbl_result_time(int i) const { return *m_time.at(size_t(i)); }
    QLabel &Lbl_result_delta_time(int i) const { return *m_delta.at(size_t(i)); }
    QLabel &Lbl_hms(int i) const { return *m_hms.at(size_t(i)); }
    QLabel &Lbl_hms_correction(int i) const { return *m_hmsCorrection.at(size_t(i)); }
    QLabel &Lbl_hms_corrected(int i) const { return *m_hmsCorrected.at(size_t(i)); }
    QLabel &Lbl_Minus() const { return *m_Lbl_Minus; }
    QPushButton &Cmd_time(int i) const { return *m_Cmd_time.at(size_t(i)); }
    QRadioButton &Opt_exp_format(int k) const { return *m_Opt_exp_format.at(size_t(k - 1)); }
    // Print target: 0 "Preview", 1 the printer (its device name, or "No printer").
    QRadioButton &Opt_printer(int i) const { return *m_Opt_printer.at(size_t(i)); }
    PictureBox &Pict_export_folder() const { return *m_Pict_export_folder; }
    PictureBox &Pict_remote() const { return *m_Pict_remote; }
    PictureBox &Pict_temp() const { return *m_Pict_temp; }
    // Hidden page-sized picture: the print target in preview.
    PictureBox &Picture_preview() const { return *m_Picture_preview; }
    QPushButton &Cmd_export() const { return *m_Cmd_export; }
    QGroupBox &Frm_export_mess() const { return *m_Frm_export_mess; }
    QTextEdit &Text_export_mess() const { return *m_Text_export_mess; }
    QPushButton &Cmd_result_export_OK() const { return *m_Cmd_result_export_OK; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildRowZero();
    void buildPrinterFrame();
    void showPrinterChoice();
    void buildCorrectionFrame();
    void buildExportFrame();
    void buildMenus();
    void showRow(int i);
    void fitHeatLabel(const QString &heatId);
    void setBoxes(const std::array<QLabel *, 4> &boxes, const std::array<QString, 4> &texts);
    void exportFinished(bool written);
    HeatExportData exportData() const;
    // A read-only recording cannot take a changed correction: said before anything changes.
    bool refuseReadOnly();
    // Read-only or without a header: the correction cannot be stored (one message, nothing changed).
    bool refuseUnwritableCorrection();
    Frm_kanot_2 *replayWindow() const;
    bool recordingOpen() const;

    QLabel *m_lbl_event_name = nullptr;
    QLabel *m_Lbl_heat = nullptr;
    QLabel *m_Lbl_capture_time = nullptr;
    std::array<QLabel *, results::kResultRows> m_rank{};
    std::array<QLabel *, results::kResultRows> m_lane{};
    std::array<QLabel *, results::kResultRows> m_time{};
    std::array<QLabel *, results::kResultRows> m_delta{};
    std::array<QLabel *, 4> m_hms{};
    std::array<QLabel *, 4> m_hmsCorrection{};
    std::array<QLabel *, 4> m_hmsCorrected{};
    QLabel *m_Lbl_Minus = nullptr;
    std::array<QPushButton *, 2> m_Cmd_time{};
    std::array<QGroupBox *, 4> m_correctionFrames{}; // start correction, original, correction, corrected
    std::array<QRadioButton *, 2> m_Opt_exp_format{};
    std::array<QRadioButton *, 2> m_Opt_printer{};
    PictureBox *m_Pict_export_folder = nullptr;
    PictureBox *m_Pict_remote = nullptr;
    PictureBox *m_Pict_temp = nullptr;
    PictureBox *m_Picture_preview = nullptr;
    QPushButton *m_Cmd_export = nullptr;
    QGroupBox *m_Frm_export_mess = nullptr;
    QTextEdit *m_Text_export_mess = nullptr;
    QPushButton *m_Cmd_result_export_OK = nullptr;
    QMenu *m_menu_form = nullptr;
    QMenu *m_menu_debug = nullptr;

    results::ShownRows m_rows;
    QString m_heatId; // what Lbl_heat shows
    int32_t m_origStartLocalTime = 0;
    int32_t m_correctedStartLocalTime = 0;
    int32_t m_correctionStep = 0;
    int32_t m_repeatDelay = 0;
    bool m_buttonHeld = false;
    ResultExporter m_exporter;
};
