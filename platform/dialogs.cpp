/*
 * Puts questions to the operator through one interface that is answered either by Qt windows or by
 * a prepared script. The public Dialogs methods call the matching ask method and then log question
 * and answer, so both ways leave the same kind of log. ScriptedDialogs takes its answers from a
 * queue, and a question the script does not fit gets a cancelling answer and is reported. Callers
 * reach the current object through dialogs(), which installDialogsFromEnvironment sets at
 * start-up. The log path is static and shared by all of them.
 */
#include "platform/dialogs.h"

#include "platform/app_title.h"
#include "platform/dialog_report_log.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace platform {

namespace {

QString &logPathStore()
{
    static QString path;
    return path;
}

QString resolvedCaption(const QString &caption)
{
    return caption.isEmpty() ? applicationTitle() : caption;
}

// Keeps a log entry on one line and leaves the tab free as the separator between fields.
QString escaped(QString text)
{
    text.replace(u'\r', QStringLiteral("\\r"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\t', QStringLiteral("\\t"));
    return text;
}

// The order is fixed by the answer numbers: entry i belongs to answer i + 1, from vbOK = 1 to vbNo
// = 7. Moving a name changes what scripts and logs mean.
const QStringList &answerNames()
{
    static const QStringList names = {QStringLiteral("OK"),     QStringLiteral("Cancel"),
                                      QStringLiteral("Abort"),  QStringLiteral("Retry"),
                                      QStringLiteral("Ignore"), QStringLiteral("Yes"),
                                      QStringLiteral("No")};
    return names;
}

// Holds no colon, so takeAnswer hands it on whole to any kind of question. askText turns it into
// an empty answer, but a message box has no button of that name and treats it as unexpected.
const QString kCancelLine = QStringLiteral("<cancel>");

// Opened and closed for each line, so that earlier entries are in the file if the program ends
// abruptly. A log that cannot be opened gives a warning and does not disturb the dialog.
void appendLogLine(const QString &line)
{
    const QString path = logPathStore();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning("Dialog log %s cannot be written: %s", qPrintable(path), qPrintable(file.errorString()));
        return;
    }
    file.write((line + u'\n').toUtf8());
}


} // namespace

// The order matters twice: the buttons are added in it, and the default button is counted by it.
std::vector<int> msgBoxButtons(int style)
{
    // The low four bits choose the button set: vbYesNo with vbQuestion is 4 + 32 = 0x24, which
    // leaves 4. An unknown set gives a lone OK.
    switch (style & 0xF) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

// The answer for a box that was closed or could not be shown. The mildest button on offer wins in
// the order Cancel, No, Abort: a Yes/No box gives No, Abort/Retry/Ignore gives Abort, and a lone
// OK gives OK.
int msgBoxCancelAnswer(int style)
{
    const std::vector<int> buttons = msgBoxButtons(style);
    for (int wanted : {int(vbCancel), int(vbNo), int(vbAbort)}) {
        if (std::find(buttons.begin(), buttons.end(), wanted) != buttons.end())
            return wanted;
    }
    return vbOK;
}

QString msgBoxAnswerName(int answer)
{
    // A number outside the seven answers is written as digits, so the list is not read past its
    // ends.
    return answer >= vbOK && answer <= vbNo ? answerNames()[answer - 1] : QString::number(answer);
}

// Ignores case and surrounding blanks, so " yes " gives 6. An unknown name gives 0, which no
// button set contains, so the caller's search for it fails.
int msgBoxAnswerFromName(const QString &name)
{
    for (int i = 0; i < answerNames().size(); ++i) {
        if (answerNames()[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

// ---- Dialogs ----

int Dialogs::messageBox(const QString &text, int style, const QString &caption)
{
    const QString shown = resolvedCaption(caption);
    // Asked first and logged afterwards: a question raised while this one is open gets its log
    // line earlier.
    const int answer = askMessageBox(text, style, shown);
    log(Kind::MessageBox, shown, text, msgBoxAnswerName(answer));
    return answer;
}

QString Dialogs::inputBox(const QString &prompt, const QString &caption, const QString &defaultText)
{
    const QString shown = resolvedCaption(caption);
    const QString answer = askInput(prompt, shown, defaultText);
    log(Kind::Input, shown, prompt, answer);
    return answer;
}

// The file and folder questions log the suggested place as their text and leave the filter out.
// Their caption is passed on as given, without the application title in place of an empty one.
QString Dialogs::openFile(const QString &caption, const QString &folder, const QString &filter)
{
    const QString answer = askOpenFile(caption, folder, filter);
    log(Kind::OpenFile, caption, folder, answer);
    return answer;
}

QString Dialogs::saveFile(const QString &caption, const QString &suggestedPath, const QString &filter)
{
    const QString answer = askSaveFile(caption, suggestedPath, filter);
    log(Kind::SaveFile, caption, suggestedPath, answer);
    return answer;
}

QString Dialogs::chooseFolder(const QString &caption, const QString &folder)
{
    const QString answer = askFolder(caption, folder);
    log(Kind::Folder, caption, folder, answer);
    return answer;
}

void Dialogs::setLogPath(const QString &path)
{
    // Applies to all Dialogs objects and to logShownReport. An empty path turns the log off.
    logPathStore() = path;
}

QString Dialogs::logPath()
{
    return logPathStore();
}

QString Dialogs::kindName(Kind kind)
{
    switch (kind) {
    case Kind::MessageBox: return QStringLiteral("msgbox");
    case Kind::Input: return QStringLiteral("input");
    case Kind::OpenFile: return QStringLiteral("open");
    case Kind::SaveFile: return QStringLiteral("save");
    case Kind::Folder: return QStringLiteral("folder");
    }
    return {};
}

QString Dialogs::logLine(Kind kind, const QString &caption, const QString &text, const QString &answer)
{
    // Four fields, for instance msgbox, caption, question and "Yes", with a tab between them.
    return kindName(kind) + u'\t' + escaped(caption) + u'\t' + escaped(text) + u'\t' + escaped(answer);
}

void Dialogs::log(Kind kind, const QString &caption, const QString &text, const QString &given)
{
    QString answer = given;
    // The mark belongs to the question just asked and is cleared here, so that it does not spill
    // onto the next line. A refused Yes/No box is logged as "UNEXPECTED No", a refused text
    // question as plain "UNEXPECTED".
    if (m_unexpected) {
        m_unexpected = false;
        answer = given.isEmpty() ? QStringLiteral("UNEXPECTED") : QStringLiteral("UNEXPECTED ") + given;
    }
    appendLogLine(logLine(kind, caption, text, answer));
}

void logShownReport(const QString &caption, const QString &text, const QString &outcome)
{
    // "report" is no Dialogs::Kind, so the line is put together here in the form logLine uses.
    appendLogLine(QStringLiteral("report\t") + escaped(caption) + u'\t' + escaped(text) + u'\t' + escaped(outcome));
}


// ---- QtDialogs ----

int QtDialogs::askMessageBox(const QString &text, int style, const QString &caption)
{
    // Widgets need a QApplication. Without one, as in a console run, the box counts as cancelled
    // instead of ending the program.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return msgBoxCancelAnswer(style);
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    // The icon values are not single bits: vbExclamation, 48, is vbCritical 16 plus vbQuestion 32.
    // The masked value is therefore compared as a whole.
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // answers and buttons run in parallel: the button at index i stands for answers[i].
    const std::vector<int> answers = msgBoxButtons(style);
    std::vector<QPushButton *> buttons;
    for (int answer : answers) {
        // Also serves vbOK, which has no case of its own below.
        QMessageBox::StandardButton standard = QMessageBox::Ok;
        switch (answer) {
        case vbCancel: standard = QMessageBox::Cancel; break;
        case vbAbort: standard = QMessageBox::Abort; break;
        case vbRetry: standard = QMessageBox::Retry; break;
        case vbIgnore: standard = QMessageBox::Ignore; break;
        case vbYes: standard = QMessageBox::Yes; break;
        case vbNo: standard = QMessageBox::No; break;
        default: break;
        }
        buttons.push_back(box.addButton(standard));
    }
    // Bits 8 and 9 hold the default button, counted from 0: vbYesNo + 256 makes No the default. An
    // index past the last button falls back to the first.
    const size_t defaultIndex = size_t((style >> 8) & 0x3);
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]);
    if (style & vbSystemModal)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    // The clicked button is found by its pointer. When none matches, the box was closed another
    // way and the cancelling answer applies.
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return answers[i];
    }
    return msgBoxCancelAnswer(style);
}

QString QtDialogs::askInput(const QString &prompt, const QString &caption, const QString &defaultText)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, defaultText, &ok);
    // A cancel gives an empty text, and so does confirming an empty field: callers that test
    // isEmpty() cannot tell the two apart.
    return ok ? text : QString();
}

QString QtDialogs::askOpenFile(const QString &caption, const QString &folder, const QString &filter)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    // A cancelled file dialog returns an empty text as well, so callers need one test for both
    // cases.
    return QFileDialog::getOpenFileName(nullptr, caption, folder, filter);
}

QString QtDialogs::askSaveFile(const QString &caption, const QString &suggestedPath, const QString &filter)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    return QFileDialog::getSaveFileName(nullptr, caption, suggestedPath, filter);
}

QString QtDialogs::askFolder(const QString &caption, const QString &folder)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    return QFileDialog::getExistingDirectory(nullptr, caption, folder);
}

// ---- ScriptedDialogs ----

ScriptedDialogs::ScriptedDialogs(const QStringList &scriptLines)
{
    // Lines given here are stored as they are: the "#" comments are a matter of loadScript.
    for (const QString &line : scriptLines)
        addAnswer(line);
}

bool ScriptedDialogs::loadScript(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Dialog script %1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    // Answers are appended to those already queued. Splitting "Yes\nNo\n" gives a third, empty
    // element that is no answer and is dropped below, whereas an empty line elsewhere counts as an
    // empty answer.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the end of the last line
        // An answer that itself begins with "#" can be written as "text:#5".
        if (line.startsWith(u'#'))
            continue;
        addAnswer(line);
    }
    return true;
}

void ScriptedDialogs::addAnswer(const QString &scriptLine)
{
    m_answers.push_back(scriptLine);
}

void ScriptedDialogs::answerMessage(int msgBoxResult)
{
    // The prefix ties the answer to a message box: a text question will not take "msgbox:Yes" for
    // its text.
    addAnswer(kindName(Kind::MessageBox) + u':' + msgBoxAnswerName(msgBoxResult));
}

void ScriptedDialogs::answerText(const QString &text)
{
    // Kept whole even when it looks like a prefixed line.
    addAnswer(text.isEmpty() ? kCancelLine : QStringLiteral("text:") + text);
}

// Meant for text, file and folder questions. To cancel a message box, use answerMessage with one
// of its buttons.
void ScriptedDialogs::answerCancel()
{
    addAnswer(kCancelLine);
}

QStringList ScriptedDialogs::unexpectedQuestions() const
{
    QStringList list;
    for (const Question &q : m_questions) {
        if (!q.expected)
            list << logLine(q.kind, q.caption, q.text, q.answer);
    }
    return list;
}

// Splits off a "kind:" prefix; false when the answer names another kind of question.
bool ScriptedDialogs::takeAnswer(Kind kind, QString *answer)
{
    if (m_answers.empty())
        return false;
    // An answer that does not fit stays for the next question, so one unforeseen question does not
    // shift every answer after it.
    const QString line = m_answers.front();
    const qsizetype colon = line.indexOf(u':');
    bool fits = true;
    *answer = line;
    // A colon in first place is no prefix, and the line is kept whole.
    if (colon > 0) {
        const QString prefix = line.left(colon);
        // "text:" suits any question but a message box.
        if (prefix == QStringLiteral("text")) {
            *answer = line.mid(colon + 1);
            fits = kind != Kind::MessageBox;
        } else {
            // "open:/a/b" gives "/a/b" to an open-file question and is refused by the others. A
            // prefix that names no kind is part of the answer, so "C:/data" remains a path.
            for (Kind k : {Kind::MessageBox, Kind::Input, Kind::OpenFile, Kind::SaveFile, Kind::Folder}) {
                if (prefix == kindName(k)) {
                    *answer = line.mid(colon + 1);
                    fits = k == kind;
                    break;
                }
            }
        }
    }
    if (fits)
        m_answers.pop_front();
    return fits;
}

// The question is recorded before the callback runs, so unexpectedQuestions() already lists it
// there. Its line in the dialog log follows once the ask method has returned, so a callback that
// ends the program prevents that line.
void ScriptedDialogs::unexpected(Kind kind, const QString &caption, const QString &text, const QString &why)
{
    markUnexpected();
    m_questions.push_back({kind, caption, text, QStringLiteral("UNEXPECTED"), false});
    const QString report = QStringLiteral("Unexpected question (%1): %2")
                               .arg(why, logLine(kind, caption, text, QStringLiteral("UNEXPECTED")));
    qCritical("%s", qPrintable(report));
    if (m_onUnexpected)
        m_onUnexpected(report);
}

int ScriptedDialogs::askMessageBox(const QString &text, int style, const QString &caption)
{
    QString line;
    const bool haveAnswer = !m_answers.empty();
    // Copied beforehand because takeAnswer removes the line and strips its prefix. If the button
    // does not exist, "msgbox:Retry" has to go back in full.
    const QString original = haveAnswer ? m_answers.front() : QString();
    if (!takeAnswer(Kind::MessageBox, &line)) {
        unexpected(Kind::MessageBox, caption, text,
                   haveAnswer ? QStringLiteral("the script answers another kind of question")
                              : QStringLiteral("no answer left"));
        return msgBoxCancelAnswer(style);
    }
    const int answer = msgBoxAnswerFromName(line);
    const std::vector<int> offered = msgBoxButtons(style);
    // Catches unknown names, which give 0, as well as real answers this box does not offer, such
    // as Retry in a Yes/No box.
    if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
        m_answers.push_front(original); // kept for the next question
        unexpected(Kind::MessageBox, caption, text,
                   QStringLiteral("the box has no button \"%1\"").arg(line));
        return msgBoxCancelAnswer(style);
    }
    m_questions.push_back({Kind::MessageBox, caption, text, msgBoxAnswerName(answer), true});
    return answer;
}

// Shared by the four questions answered with a text. A refused question returns an empty text,
// which the caller sees as a cancel.
QString ScriptedDialogs::askText(Kind kind, const QString &caption, const QString &text)
{
    QString line;
    const bool haveAnswer = !m_answers.empty();
    if (!takeAnswer(kind, &line)) {
        unexpected(kind, caption, text,
                   haveAnswer ? QStringLiteral("the script answers another kind of question")
                              : QStringLiteral("no answer left"));
        return {};
    }
    if (line == kCancelLine)
        line.clear();
    m_questions.push_back({kind, caption, text, line, true});
    return line;
}

// The default text is ignored: an empty script answer stays empty and does not fall back to it.
QString ScriptedDialogs::askInput(const QString &prompt, const QString &caption, const QString &)
{
    return askText(Kind::Input, caption, prompt);
}

QString ScriptedDialogs::askOpenFile(const QString &caption, const QString &folder, const QString &)
{
    return askText(Kind::OpenFile, caption, folder);
}

QString ScriptedDialogs::askSaveFile(const QString &caption, const QString &suggestedPath, const QString &)
{
    return askText(Kind::SaveFile, caption, suggestedPath);
}

QString ScriptedDialogs::askFolder(const QString &caption, const QString &folder)
{
    return askText(Kind::Folder, caption, folder);
}

// ---- selection ----

namespace {

QtDialogs &qtDialogs()
{
    static QtDialogs instance;
    return instance;
}

// Not owned. Whoever calls setDialogs must keep the object alive until it is replaced, and nullptr
// brings back the Qt windows.
Dialogs *g_dialogs = nullptr;

} // namespace

Dialogs &dialogs()
{
    return g_dialogs ? *g_dialogs : qtDialogs();
}

void setDialogs(Dialogs *replacement)
{
    g_dialogs = replacement;
}

bool installDialogsFromEnvironment(QString *error)
{
    // Set even when the variable is missing, which clears an earlier path and turns the log off.
    Dialogs::setLogPath(qEnvironmentVariable("STRIVELA_DIALOG_LOG"));
    const QString script = qEnvironmentVariable("STRIVELA_DIALOG_SCRIPT");
    if (script.isEmpty())
        return true;
    // Static because setDialogs keeps a bare pointer, so the object must outlive this call. When
    // called again, the old object is destroyed before the new one is installed, so dialogs() must
    // not be used in between.
    static std::unique_ptr<ScriptedDialogs> scripted;
    scripted = std::make_unique<ScriptedDialogs>();
    const bool ok = scripted->loadScript(script, error);
    // Installed even when the script could not be read: each question is then unexpected and gets
    // a cancelling answer, instead of a window that would hold up an unattended run.
    setDialogs(scripted.get());
    return ok;
}

} // namespace platform
