#pragma once
#include "common/window_registry.h"

#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The error report window: the latest error's report, the operator's comment, and the ways to
// print, log, mail or copy it, to go on, or to end the program.
class KXV_error_form : public QWidget, public FormLifecycle {
public:
    KXV_error_form();

    // Fixed texts: caption, heading, computer labels.
    void KXV_Error_Initialize();
    void Clear_Text_Array();
    // Keeps the window above all other windows whenever it is shown.
    static void MakeTopMost(QWidget *window);
    // Lets pending window events run once; offered for callers, none uses it.
    void KXV_Error_Trap();
    // Puts the report lines into the text array (lines beyond 20 are dropped) and the label.
    void setReport(const QStringList &lines);
    const QStringList &textArray() const { return m_textArray; }
    // The report lines up to the first empty one.
    QStringList reportLines() const;
    QString comment() const;
    void setComment(const QString &text);

    // The buttons' operations.
    void Cmd_print_error_Click();
    void Cmd_save_log_Click(); // Save_Error_Log
    void Save_Error_Log();
    void Cmd_mailto_Click();
    void Command_copy_clipboard_Click();
    void Cmd_continue_Click();
    void Cmd_exit_Click();

    void formLoad() override;
    bool formQueryUnload() override;

private:
    QPushButton *makeButton(const char *name, const QString &caption, int column, int row);

    QStringList m_textArray;
    QLabel *m_heading = nullptr;
    QLabel *m_errLbl = nullptr;
    QProgressBar *m_progress = nullptr;
    QPlainTextEdit *m_comments = nullptr;
    QLabel *m_pcInfo = nullptr;
    QLabel *m_windowsVersion = nullptr;
};
