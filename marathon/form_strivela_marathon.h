#pragma once
// The marathon heat registration window: the start list of marathon mode. 30 rows over the 60
// heats of the heat file; a row's heat is selected for the set-time window and started from the
// control box's start button. One instance for the run: form<Form_Strivela_marathon>().
#include "common/window_registry.h"
#include "marathon/marathon_heat_file.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <map>
#include <optional>
#include <set>

class HeatListUpDown;
class QAction;
class QFocusEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

class Form_Strivela_marathon : public QMainWindow, public FormLifecycle {
public:
    static constexpr int kRows = 30;

    Form_Strivela_marathon();

    void formLoad() override;
    void formUnload() override;

    bool Visible() const { return isVisible(); }
    void Set_Visible(bool visible);
    // Shows it modeless and brings it to the front.
    void Show();

    // The hidden Start button and the heat start it once led to: they do nothing.
    void Cmd_start_Click() {}
    void Handle_Start_Heat() {}
    // Control-box start of the selected heat: its start becomes the current time of day. With no
    // heat selected the time is kept and given to the next heat the operator picks.
    void Start_From_box();
    // The hidden Stop button: with a file, stops every highlighted heat, saves and refills the rows.
    void Cmd_stop_Click();
    // A heat's stop: nothing is stored for it.
    void Stop_Heat(int row) { (void)row; }
    // The planned start's box, which no longer exists: saves the heat file.
    void Text_planned_start_LostFocus();
    // Writes row's start-time box into its heat; nothing without a file.
    void Update_Start_Heat(int row);

    void Create_Marathon_File();
    void Copy_XML_file();
    void Save_Marathon_File();
    void Load_Marathon_file();
    // Builds the new file's layout in the document; writes nothing to disk.
    void Create_Strivela_Marathon_File();
    // Creates the data folder when it is missing; a folder that cannot be made is reported.
    void Check_Marathon_Folder();
    void Load_Form_Data();

    void Deselect_all_Heats();
    void Select_Heat(int row, bool selected);
    void Clear_Select_heat();
    void Validate_Start_Times();
    // Selects a row as a click on its Heat ID box does; ctrl adds it to the highlighted rows.
    void Text_heat_Click(int row, bool ctrl = false);
    // Scrolls the list to show heat and selects its row (Find Heat). False when heat is no heat.
    bool selectHeat(int heat);
    int16_t Find_Heat_from_Competitor(const QString &competitor) const;
    void Set_Clipboard(const QString &text);

    void load_FO_data_folder();
    void Update_FOD_folder_Remote();
    // The row offset moves by ten heats: +10 at most 40, -10 at least 1.
    void scrollDown();
    void scrollUp();

    // The selected heat's number (not its row, so scrolling never moves a start); 0 for none.
    int last_Selected_Heat = 0;
    int rowOffset() const { return m_rowOffset; }
    // The row showing heat, 1..30; 0 when it is not on display.
    int rowOfHeat(int heat) const;
    // The row shows a heat of the file: rows past heat 60, or past the last heat of a shorter
    // file, are shown disabled and take no click.
    bool rowHasHeat(int r) const;
    const marathon::MarathonHeatFile &heatFile() const { return m_file; }
    // A box start waiting for a heat (none selected when it came).
    const std::optional<QString> &pendingBoxStart() const { return m_pendingBoxStart; }

    struct Row {
        QLineEdit *heat = nullptr;
        QLineEdit *name = nullptr;
        QLineEdit *start = nullptr;
        QLineEdit *competitor = nullptr;
        QLabel *item = nullptr;
    };
    const Row &row(int r) const { return m_rows.at(size_t(r - 1)); }
    QLineEdit &Text_racename() const { return *m_racename; }
    QLabel &Label_PC_time() const { return *m_pcTime; }
    QLabel &Label_fodf_status() const { return *m_fodfStatus; }
    QLabel &Label_lastmodified() const { return *m_lastModified; }
    void updateClock();
    // Debug "End": unloads this window and ends the program at once.
    void item_end_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    // The 30 rows of five boxes, each row below the one before.
    void Create_Heat_Rows(QWidget *classes);
    // The box being edited in a row is left, so its lost-focus steps run for the heat it shows,
    // before the rows show other heats.
    void finishRowEdit();
    // One of the rows' Heat ID, heat-name, start-time or competitor boxes.
    bool isRowBox(const QObject *object) const;
    // Whether a box's loss of the focus runs its lost-focus steps.
    bool leftForGood(const QLineEdit *box, const QFocusEvent &out) const;
    // Sets the file-present flag from the file's existence.
    void Check_Marathon();
    void loadHeatFile();
    void selectRow(int r, bool ctrl);
    void startFromBox();
    void buildMenus();
    int heatOfRow(int r) const { return m_rowOffset + r - 1; }
    void heatIdChanged(int r);
    void heatIdLostFocus(int r);
    void heatNameChanged(int r);
    void competitorLostFocus(int r);
    void startChanged(int r);
    void startLostFocus(int r);
    void raceNameChanged();
    void colourStart(int r);
    void paintSelection();
    void storeStart(int heat, const QString &text);
    void offerPendingStart(int heat);
    // The stored start of row's heat, back in its box (after a typed text that is no time).
    void restoreStart(int r);
    // A press on a row without a heat: the box that had the focus gives it up, nothing else.
    void refuseHeatlessClick();

    marathon::MarathonHeatFile m_file;
    bool m_loading = false;
    // The Heat ID each heat held before the typing now in its box; put back when the box's ID is refused.
    std::map<int, QString> m_idsBeforeEdit;
    int m_rowOffset = 1;
    std::set<int> m_highlighted; // heat numbers
    QString m_foFolder;
    QString m_foFolderStatus; // shown in Label_fodf_status; "Not ready!" or how the folder is reached
    std::optional<QString> m_pendingBoxStart;
    // The row box that has (or last had) the focus and its text when it took it or was last left.
    QPointer<QLineEdit> m_enteredBox;
    QString m_textAtEntry;

    std::array<Row, kRows> m_rows{};
    QLineEdit *m_racename = nullptr;
    QLabel *m_pcTime = nullptr;
    QLabel *m_fodf = nullptr;
    QLabel *m_fodfStatus = nullptr;
    QLabel *m_lastModified = nullptr;
    HeatListUpDown *m_upDown = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    QTimer *m_timer = nullptr;
    QLabel *m_Shape_circle = nullptr;
    QPushButton *m_Cmd_start = nullptr;
    QPushButton *m_Cmd_stop = nullptr;
    QMenu *m_menuDebug = nullptr;
};
