#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Message-box styles: buttons (low 4 bits), icon, default button, as the program's message boxes use them.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
};

// Message-box answers.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// The buttons a style offers, in order, and the answer closing the box without a choice
// (Cancel, else No, else Abort for Abort/Retry/Ignore, else OK).
std::vector<int> msgBoxButtons(int style);
int msgBoxCancelAnswer(int style);
// "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"; 0 for an unknown name (case is ignored).
QString msgBoxAnswerName(int answer);
int msgBoxAnswerFromName(const QString &name);

// The one way the program asks the operator anything. Every question is written to the dialog log
// (when one is set) as one line: kind TAB caption TAB text TAB answer, with CR, LF and TAB inside
// the texts written as the two characters \r, \n and \t.
// Kinds: msgbox, input, open, save, folder. A message-box answer is logged by name ("Yes").
class Dialogs {
public:
    enum class Kind { MessageBox, Input, OpenFile, SaveFile, Folder };

    virtual ~Dialogs() = default;

    // An empty caption shows the application title (app_title.h). Returns a MsgBoxResult.
    int messageBox(const QString &text, int style = vbOKOnly, const QString &caption = {});
    // The text typed; empty when cancelled.
    QString inputBox(const QString &prompt, const QString &caption = {}, const QString &defaultText = {});
    // A path; empty when cancelled. filter as QFileDialog takes it ("Recordings (*.kx3);;All files (*)").
    QString openFile(const QString &caption, const QString &folder = {}, const QString &filter = {});
    QString saveFile(const QString &caption, const QString &suggestedPath = {}, const QString &filter = {});
    QString chooseFolder(const QString &caption, const QString &folder = {});

    // File receiving the log lines; empty for none. Each line is appended at once (UTF-8).
    static void setLogPath(const QString &path);
    static QString logPath();
    static QString kindName(Kind kind);
    // One log line without its line end.
    static QString logLine(Kind kind, const QString &caption, const QString &text, const QString &answer);

protected:
    virtual int askMessageBox(const QString &text, int style, const QString &caption) = 0;
    virtual QString askInput(const QString &prompt, const QString &caption, const QString &defaultText) = 0;
    virtual QString askOpenFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString askSaveFile(const QString &caption, const QString &suggestedPath, const QString &filter) = 0;
    virtual QString askFolder(const QString &caption, const QString &folder) = 0;

    // An implementation calls this when the question it is answering was not expected; the log line's
    // answer then reads "UNEXPECTED" followed by the answer given.
    void markUnexpected() { m_unexpected = true; }

private:
    void log(Kind kind, const QString &caption, const QString &text, const QString &answer);

    bool m_unexpected = false;
};

// Real windows: QMessageBox, QInputDialog, QFileDialog.
class QtDialogs : public Dialogs {
protected:
    int askMessageBox(const QString &text, int style, const QString &caption) override;
    QString askInput(const QString &prompt, const QString &caption, const QString &defaultText) override;
    QString askOpenFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString askSaveFile(const QString &caption, const QString &suggestedPath, const QString &filter) override;
    QString askFolder(const QString &caption, const QString &folder) override;
};

// Answers from a queue, for tests and for whole-program runs. Each answer is one script line:
// - message box: a button name, "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes" or "No" (any case);
// - input box, file and folder dialogs: the text or path itself; "<cancel>" (or an empty line) cancels.
// A line may start with the kind of question it answers and a colon ("msgbox:Yes", "input:42",
// "open:/tmp/a.kx3", "save:...", "folder:..."); the question must then be of that kind. "text:" starts a
// text answer for any input, file or folder question (for a text that itself begins with "msgbox:" or the like).
// In a script file, lines starting with "#" are comments; the line end (LF or CR LF) is not part of the answer.
// A question with no answer left, of another kind than its answer names, or answered with a button the box
// does not offer is unexpected: it is recorded, reported with qCritical and onUnexpected, gets the cancel answer
// (Cancel / No / OK / empty text) and is logged with the answer "UNEXPECTED Cancel" (or "UNEXPECTED" for a text).
// An answer that did not fit stays first in the queue for the next question, so the answers after it keep their places.
class ScriptedDialogs : public Dialogs {
public:
    struct Question {
        Kind kind;
        QString caption;
        QString text;
        QString answer; // as logged
        bool expected = true;
    };

    ScriptedDialogs() = default;
    explicit ScriptedDialogs(const QStringList &scriptLines);
    // Reads a script file; false with *error when it cannot be read.
    bool loadScript(const QString &path, QString *error = nullptr);

    void addAnswer(const QString &scriptLine);
    void answerMessage(int msgBoxResult);
    void answerText(const QString &text);
    void answerCancel();

    const std::vector<Question> &questions() const { return m_questions; }
    QStringList unexpectedQuestions() const;
    int answersLeft() const { return int(m_answers.size()); }
    void setOnUnexpected(std::function<void(const QString &)> callback) { m_onUnexpected = std::move(callback); }

protected:
    int askMessageBox(const QString &text, int style, const QString &caption) override;
    QString askInput(const QString &prompt, const QString &caption, const QString &defaultText) override;
    QString askOpenFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString askSaveFile(const QString &caption, const QString &suggestedPath, const QString &filter) override;
    QString askFolder(const QString &caption, const QString &folder) override;

private:
    QString askText(Kind kind, const QString &caption, const QString &text);
    bool takeAnswer(Kind kind, QString *answer);
    void unexpected(Kind kind, const QString &caption, const QString &text, const QString &why);

    std::deque<QString> m_answers;
    std::vector<Question> m_questions;
    std::function<void(const QString &)> m_onUnexpected;
};

// The program's dialogs; QtDialogs unless replaced. setDialogs(nullptr) restores the default.
// The caller keeps ownership of what it sets.
Dialogs &dialogs();
void setDialogs(Dialogs *replacement);

// At start-up: STRIVELA_DIALOG_LOG sets the log file; STRIVELA_DIALOG_SCRIPT installs a ScriptedDialogs
// reading that file. An unreadable script installs an empty one (every question is then unexpected, none
// blocks) and returns false with *error.
bool installDialogsFromEnvironment(QString *error = nullptr);

} // namespace platform
