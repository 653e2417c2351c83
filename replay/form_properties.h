#pragma once
// The file properties window: the open recording's path and property text, and their printout.
#include "common/window_registry.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class Form_properties : public QWidget, public FormLifecycle {
public:
    Form_properties();

    // Fills the window with a recording's path and property text, shows it, focus to "OK".
    void showProperties(const QString &fileName, const QString &properties);
    void Command_Print_Click();

    QLabel &Label_FileName() const { return *m_Label_FileName; }
    QPlainTextEdit &Text_properties() const { return *m_Text_properties; }
    QPushButton &Command_OK() const { return *m_Command_OK; }
    QPushButton &Command_Print() const { return *m_Command_Print; }

private:
    QLabel *m_Label_FileName = nullptr;
    QString m_fileName; // shown in Label_FileName
    QPlainTextEdit *m_Text_properties = nullptr;
    QPushButton *m_Command_OK = nullptr;
    QPushButton *m_Command_Print = nullptr;
};
