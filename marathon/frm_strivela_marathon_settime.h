#pragma once
// The marathon set-time window: turns the replay field on display into an elapsed time from the
// selected heat's start and records it for a competitor in the marathon result file. A small tool
// window kept above the window that shows it. One instance: form<Frm_Strivela_Marathon_settime>().
#include "common/window_registry.h"
#include "marathon/marathon_result_file.h"
#include "marathon/older_result_files.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class frm_dualentry;

class Frm_Strivela_Marathon_settime : public QWidget, public FormLifecycle {
public:
    Frm_Strivela_Marathon_settime();
    ~Frm_Strivela_Marathon_settime() override;

    void formLoad() override;
    void formUnload() override;

    bool Visible() const { return isVisible(); }
    void Set_Visible(bool visible);
    // Shows it modeless, owned by owner's window so that it stays above it; nullptr: no owner.
    void Show(QWidget *owner);
    // The window it is owned by; nullptr when none.
    QWidget *owner() const { return parentWidget(); }

    // The replay's field on display (marathon mode): its time-of-day caption and time of day,
    // while the window is loaded.
    void showFieldTime(const QString &caption, int32_t ms);
    // The replay's field on display: its time of day.
    void Set_Heattime_Local_mill(int32_t ms);
    // Elapsed label from the start-time label and the field's time of day.
    void Update_Elapsed_Time();
    // The heat window's selected heat: Heat ID, name and start time.
    void setHeat(const QString &id, const QString &name, const QString &start);
    void Set_Heat_Start_Time(const QString &text);
    const marathon::SelectedHeat &selectedHeat() const { return m_heat; }

    void Command_XML_Click();        // "Set time"
    void Command_find_heat_Click();  // "Find Heat"
    void Command_close_Click();      // "Close(rename) temporary result file"
    bool Override_Result();
    void See_Previous();
    void See_Current();
    void Update_Num_Entries();
    // Kept from the older program: nothing calls it and it does nothing.
    void Find_Previous_Entry() {}
    // The older result files, which no command writes: a line of "marathon_results.csv" and an
    // element of "marathon_results.xml" for the passing on display.
    void Append_Marathon_CSV_Line();
    void Add_Marathon_Result();
    void Initiate_Marathon_DOM();
    bool Serialize_Marathon_DOM();

    QLabel &Lbl_heatID() const { return *m_heatId; }
    QLabel &Lbl_heatname() const { return *m_heatName; }
    QLabel &Label_starttime() const { return *m_start; }
    QLabel &Label_heattime() const { return *m_heatTime; }
    QLabel &Label_elapsed() const { return *m_elapsed; }
    QLabel &Label_num_competitors() const { return *m_entries; }
    QLineEdit &Text_kanoe_num() const { return *m_competitor; }
    frm_dualentry &dualEntry() const { return *m_dual; }
    const marathon::MarathonResultFile &resultFile() const { return m_results; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOwner(QWidget *owner);
    // The passing on display as an entry: heat and start as selected, the field shown and its time.
    // Nothing (and the operator told why) when no field is shown or the heat has no start.
    std::optional<marathon::MarathonEntry> entryOnDisplay();
    // The passing on display for the older files; nothing (and the operator told) without one.
    std::optional<marathon::OlderResultLine> olderLineOnDisplay();
    void Handle_Duplicate_Entry();
    // Elapsed label from the selected heat's start and the field shown; empty when none.
    void showElapsedOfSelectedHeat();

    marathon::MarathonResultFile m_results;
    marathon::SelectedHeat m_heat;
    std::optional<int32_t> m_frameTimeOfDay;
    std::optional<uint32_t> m_lastAccepted; // multimedia clock of the last accepted entry
    // The passing being entered when the duplicate dialog opened; the dialog may show other fields.
    marathon::MarathonEntry m_pending;
    marathon::EarlierEntry m_earlier;
    marathon::EarlierEntry m_saved;
    marathon::OlderMarathonXml m_olderXml;
    bool m_loaded = false;

    QLabel *m_heatId = nullptr;
    QLabel *m_heatName = nullptr;
    QLabel *m_start = nullptr;
    QLabel *m_heatTime = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_entries = nullptr;
    QLineEdit *m_competitor = nullptr;
    frm_dualentry *m_dual = nullptr;
};
