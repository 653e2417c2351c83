/*
 * Holds the widgets of a test run together with its state: an abort flag, how the last run ended
 * and the counts. The click handlers are public, so other code can start them without a mouse. The
 * accessors dereference their widget pointers unchecked, so the widgets must exist before one is
 * called.
 */
#pragma once
// The automatic replay test window: plays or reports on every recording of a test folder, and
// runs a scripted capture of a short test heat through the capture station.
#include "common/window_registry.h"
#include "replay/autotest_run.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ClickLabel;

class Form_Autotest : public QWidget, public FormLifecycle {
public:
    Form_Autotest();

    void formLoad() override;

    void Label_read_folder_Click();
    void Command_Play_all_Click();
    void Command_play_forever_Click();
    void Command_abort_Click();
    void Command_File_capture_Click();
    void Text_result_RightClick();
    void Update_Files_played();

    // Defined outside the class, unlike the accessors below: turning a ClickLabel into a QLabel
    // reference needs the full class, and here it is just forward-declared.
    QLabel &Label_read_folder() const;
    QLabel &Label_Files_played() const { return *m_Label_Files_played; }
    QLabel &Label_total_files_played() const { return *m_Label_total_files_played; }
    QLineEdit &Text_Skip_files() const { return *m_Text_Skip_files; }
    QCheckBox &Check_report() const { return *m_Check_report; }
    // The index must be 0 or 1, as the array holds two buttons and nothing checks the range.
    QRadioButton &Option_loop(int index) const { return *m_Option_loop[index]; }
    QPlainTextEdit &Text_result() const { return *m_Text_result; }
    QColor abortColour() const { return m_circleColour; }

protected:
    // Sees events of objects on which this form was installed as event filter; returning true
    // keeps an event from its target.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool playFile(const QString &path);
    std::optional<autotest::FileChecks> checkFile(const QString &path);
    void setCircle(const QColor &colour);

    ClickLabel *m_Label_read_folder = nullptr;
    QPushButton *m_Command_Play_all = nullptr;
    QPushButton *m_Command_abort = nullptr;
    QLabel *m_Shape_circle_abort = nullptr;
    QRadioButton *m_Option_loop[2] = {};
    QLabel *m_Label_Files_played = nullptr;
    QLabel *m_Label_total_files_played = nullptr;
    QLineEdit *m_Text_Skip_files = nullptr;
    QCheckBox *m_Check_report = nullptr;
    QPushButton *m_Command_File_capture = nullptr;
    QPushButton *m_Command_play_forever = nullptr;
    QPlainTextEdit *m_Text_result = nullptr;
    QColor m_circleColour;

    bool m_abort = false;
    autotest::RunEnd m_lastRunEnd = autotest::RunEnd::Finished;
    autotest::Counts m_counts;
};
