/*
 * Checks the program's message, input and file questions, which go through one replaceable object
 * reached by dialogs(). The scripted kind takes its answers in order from a list and never waits
 * for a user: a question that the next answer does not fit gets its cancel answer and is noted as
 * unexpected. Questions and answers can also be written to a log. Script and log can be named by
 * environment variables for a whole program run, and the last test clicks through a real Qt
 * message box.
 */
#include "platform/dialogs.h"
#include "tests/support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;
using strivela::test::readAll;
using strivela::test::TempDataDir;

namespace {

// Restores the program's dialogs and log after a test.
struct DialogsGuard {
    // The installed object is often a local of the test, and the log path and variables hold for
    // the whole process, so all of them are cleared for the next test.
    ~DialogsGuard()
    {
        setDialogs(nullptr);
        Dialogs::setLogPath({});
        qunsetenv("STRIVELA_DIALOG_SCRIPT");
        qunsetenv("STRIVELA_DIALOG_LOG");
    }
};

} // namespace

TEST(ScriptedDialogs, AnswersInOrder)
{
    DialogsGuard guard;
    ScriptedDialogs scripted;
    scripted.answerMessage(vbYes);
    scripted.answerText("440*1080");
    scripted.answerCancel();
    // The part before the colon ties the answer to one kind of question; the rest is the path
    // handed back.
    scripted.addAnswer("open:/data/heat 1.kx3");
    scripted.addAnswer("folder:/data");
    setDialogs(&scripted);

    EXPECT_EQ(dialogs().messageBox("Create one?", vbYesNo + vbQuestion, "Strivela"), vbYes);
    EXPECT_EQ(dialogs().inputBox("Enter crop size!", "Custom crop size", "440*1080"), "440*1080");
    // A cancelled input box gives an empty string, and the list of questions records the same
    // empty answer.
    EXPECT_EQ(dialogs().inputBox("Heat ID", "Heat"), "");
    EXPECT_EQ(dialogs().openFile("Open recording", "/data", "Recordings (*.kx3)"), "/data/heat 1.kx3");
    EXPECT_EQ(dialogs().chooseFolder("Capture folder"), "/data");
    EXPECT_EQ(scripted.answersLeft(), 0);
    EXPECT_TRUE(scripted.unexpectedQuestions().isEmpty());
    ASSERT_EQ(scripted.questions().size(), 5u);
    EXPECT_EQ(scripted.questions()[1].caption, "Custom crop size");
    EXPECT_EQ(scripted.questions()[1].text, "Enter crop size!");
    EXPECT_EQ(scripted.questions()[2].answer, "");
}

TEST(ScriptedDialogs, UnexpectedQuestionGetsTheCancelAnswer)
{
    // The answer depends on the buttons: Cancel where there is one, No for Yes/No, Abort for
    // Abort/Retry/Ignore, and OK when it is the only button. The icon flag added to a style, as
    // with vbCritical, does not change this.
    struct Case {
        int style;
        int answer;
    };
    const Case cases[] = {
        {vbOKOnly, vbOK},         {vbOKCancel, vbCancel},  {vbAbortRetryIgnore, vbAbort},
        {vbYesNoCancel, vbCancel}, {vbYesNo + vbCritical, vbNo}, {vbRetryCancel, vbCancel},
    };
    for (const Case &c : cases) {
        ScriptedDialogs scripted;
        QStringList reports;
        // Called once for an unexpected question, in addition to the list the object keeps itself.
        scripted.setOnUnexpected([&](const QString &r) { reports << r; });
        EXPECT_EQ(scripted.messageBox("Exiting Strivela_HDMI, are you sure?", c.style, "Strivela Exit"), c.answer);
        EXPECT_EQ(reports.size(), 1);
        ASSERT_EQ(scripted.unexpectedQuestions().size(), 1);
        EXPECT_TRUE(scripted.unexpectedQuestions()[0].contains("Strivela Exit"));
    }
}

TEST(ScriptedDialogs, AnAnswerThatDoesNotFitIsUnexpectedAndKeptForTheNextQuestion)
{
    ScriptedDialogs scripted({"Yes", "input:abc", "msgbox:OK", "Maybe"});
    EXPECT_EQ(scripted.messageBox("Done", vbOKOnly, "c"), vbOK);          // no Yes button: "Yes" stays
    EXPECT_EQ(scripted.messageBox("Sure?", vbYesNo, "c"), vbYes);         // and answers this one
    EXPECT_EQ(scripted.messageBox("Ready?", vbOKCancel, "c"), vbCancel);  // "input:abc" answers an input box
    EXPECT_EQ(scripted.inputBox("Heat ID", "c"), "abc");
    EXPECT_EQ(scripted.inputBox("Lane", "c"), "");                        // "msgbox:OK" answers a message box
    EXPECT_EQ(scripted.messageBox("Saved", vbOKOnly, "c"), vbOK);
    EXPECT_EQ(scripted.messageBox("Retry?", vbRetryCancel, "c"), vbCancel); // no button "Maybe"
    const QStringList unexpected = scripted.unexpectedQuestions();
    // Seven questions were asked and three found a fitting answer, which leaves four unexpected.
    // Of the four answers "Maybe" fits no button, so it is the one still waiting at the end.
    ASSERT_EQ(unexpected.size(), 4);
    EXPECT_TRUE(unexpected[0].contains("Done"));
    EXPECT_TRUE(unexpected[1].contains("Ready?"));
    EXPECT_TRUE(unexpected[2].contains("Lane"));
    EXPECT_TRUE(unexpected[3].contains("Retry?"));
    EXPECT_EQ(scripted.answersLeft(), 1);
}

TEST(ScriptedDialogs, LogLineFormat)
{
    DialogsGuard guard;
    TempDataDir dir;
    const QString log = dir.file("dialogs.log");
    // The path belongs to the class, not to one object, so this scripted object writes to the log
    // without being installed.
    Dialogs::setLogPath(log);
    // "text:" takes the rest literally; without it, "msgbox:literal" would be meant for a message
    // box. "<cancel>" cancels the save question, whose answer field is then empty.
    ScriptedDialogs scripted({"No", "text:msgbox:literal", "<cancel>"});
    scripted.messageBox("Wrong Phidget versions found!\r\nThis Strivela version needs version 2.1.8!",
                        vbYesNo, " KXV Error");
    scripted.inputBox("Name\tplease", "Who");
    scripted.saveFile("Export", "/tmp/x.csv");
    scripted.messageBox("Nothing left", vbOKCancel);
    // Four fields parted by tabs: kind, caption, text and answer. Line ends and tabs inside a text
    // are written as \\r\\n and \\t, so a question keeps to one line and its fields can be told
    // apart. The fourth question finds no answer left and is marked UNEXPECTED.
    EXPECT_EQ(readAll(log), QByteArray("msgbox\t KXV Error\tWrong Phidget versions found!\\r\\nThis Strivela version "
                                       "needs version 2.1.8!\tNo\n"
                                       "input\tWho\tName\\tplease\tmsgbox:literal\n"
                                       "save\tExport\t/tmp/x.csv\t\n"
                                       "msgbox\tStrivela HDMI\tNothing left\tUNEXPECTED Cancel\n"));
}

TEST(ScriptedDialogs, AMessageWithoutCaptionCarriesTheApplicationTitle)
{
    DialogsGuard guard;
    ScriptedDialogs scripted({"OK", "text:x"});
    setDialogs(&scripted);
    dialogs().messageBox("Get_Form_Pos error 2");
    dialogs().inputBox("Heat?");
    ASSERT_EQ(scripted.questions().size(), 2u);
    EXPECT_EQ(scripted.questions()[0].caption, "Strivela HDMI");
    EXPECT_EQ(scripted.questions()[1].caption, "Strivela HDMI");
    EXPECT_NE(QCoreApplication::applicationName(), "Strivela HDMI"); // not the Qt application's name
}

TEST(ScriptedDialogs, WholeProgramRunFromEnvironment)
{
    DialogsGuard guard;
    TempDataDir dir;
    const QString script = dir.file("answers.txt");
    {
        // The block ends the file object, which writes out and closes the script before it is
        // read.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The line starting with "#" gives no answer, and both kinds of line end are accepted.
        // That leaves four answers: Yes, an empty line, the spaced text and Cancel for a message
        // box.
        f.write("# start-up\r\nYes\r\n\r\n  spaced text \r\nmsgbox:Cancel\n");
    }
    qputenv("STRIVELA_DIALOG_SCRIPT", script.toLocal8Bit());
    qputenv("STRIVELA_DIALOG_LOG", dir.file("log.txt").toLocal8Bit());
    QString error;
    ASSERT_TRUE(installDialogsFromEnvironment(&error)) << error.toStdString();
    EXPECT_EQ(dialogs().messageBox(".INI file not found! Create one? (No exits program)", vbYesNo), vbYes);
    EXPECT_EQ(dialogs().inputBox("a", "b"), "");               // the empty line cancels
    EXPECT_EQ(dialogs().inputBox("a", "b"), "  spaced text "); // taken as written
    EXPECT_EQ(dialogs().messageBox("Sure?", vbOKCancel), vbCancel);
    // One log line for each of the four questions.
    EXPECT_EQ(readAll(dir.file("log.txt")).count('\n'), 4);
    EXPECT_TRUE(readAll(dir.file("log.txt")).startsWith("msgbox\t"));
}

TEST(ScriptedDialogs, UnreadableScriptNeverBlocks)
{
    DialogsGuard guard;
    TempDataDir dir;
    qputenv("STRIVELA_DIALOG_SCRIPT", dir.file("missing.txt").toLocal8Bit());
    QString error;
    EXPECT_FALSE(installDialogsFromEnvironment(&error));
    EXPECT_TRUE(error.contains("missing.txt"));
    // Although the script could not be read, the question gets its cancel answer at once instead
    // of waiting for a click.
    EXPECT_EQ(dialogs().messageBox("Sure?", vbYesNo), vbNo);
}

TEST(QtDialogs, MessageBoxGivesTheOriginalAnswerCodes)
{
    QtDialogs real;
    QString shownTitle;
    QString defaultText;
    // messageBox blocks in an event loop of its own, so the click has to be queued beforehand; the
    // timer fires once the box is up. The title and default button are read there because the box
    // is gone when the call returns.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownTitle = box->windowTitle();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        box->button(QMessageBox::No)->click();
    });
    // The buttons are Yes, No and Cancel, so the second one, No, is the default.
    EXPECT_EQ(real.messageBox("Sure?", vbYesNoCancel + vbQuestion + vbDefaultButton2, "Strivela Exit"), vbNo);
    EXPECT_EQ(shownTitle, "Strivela Exit");
    // Button texts may carry "&" as a shortcut mark, which is not part of the word.
    EXPECT_EQ(defaultText.remove('&'), "No");
}
