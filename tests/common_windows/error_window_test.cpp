/*
 * Drives the error window the way the program does: KXV_Error_Handler loads or reuses the one
 * registered KXV_error_form, and the tests read its text or click its buttons. Dialog answers are
 * scripted, the exit hook only counts, and mail and printing are led to a catcher object or a PDF
 * file, so nothing leaves the temporary folder. An error raised under a modal dialog takes another
 * path: it goes straight to the log file and leaves the window alone. The window, the globals and
 * the hooks are shared by the whole process, so the fixture sets them up and puts them back for
 * each test.
 */
#include "common/error_handler.h"
#include "common/common_hooks.h"
#include "common/error_report.h"
#include "common/error_report_window.h"
#include "common/error_trap.h"
#include "common/globals.h"
#include "common/printer_target.h"
#include "common/window_registry.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

// Receives the mail links the window opens, instead of a mail program.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Must stay a slot with this name and one QUrl parameter: QDesktopServices calls it by the
    // name given as text.
    void open(const QUrl &url) { urls.append(url); }
};

namespace {

// The row that closes each log entry; its length must agree with the one the log writer uses.
const QString kStars(44, QLatin1Char('*'));

// Sets the facts that appear in the report's last line to fixed values and counts calls of the
// exit hook in m_exits.
class ErrorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        globals::resetToDefaults();
        globals::setDataFolder(m_dir.path());
        globals::g_Computer_Name = "FINISH1";
        globals::g_OS_Version = "Debian GNU/Linux 12 (bookworm)";
        globals::g_CPU_Bitness = "64";
        globals::g_OS_Bitness = "64";
        platform::setDialogs(&m_dialogs);
        error_handler::setDevelopmentStop([](const QString &) {});
        // The hook captures this, so it has to be replaced in TearDown before the fixture is gone.
        installCommonHooks({.exitProgram = [this] { ++m_exits; }});
        // Unloading the last window does nothing here, so closing the error window has no further
        // effect on the test run.
        WindowRegistry::instance().setOnEmpty([] {});
    }
    void TearDown() override
    {
        // The window goes first, while the dialogs and hooks it may use are still in place.
        WindowRegistry::instance().unload<KXV_error_form>();
        // No event loop runs between tests, and processEvents alone does not carry out deleteLater
        // at this level, so the deletion is sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setDialogs(nullptr);
        installCommonHooks({});
        printing::setPrinterOverride({});
        globals::resetToDefaults();
    }
    // Null when the window is not loaded; it is looked up anew at each call, so no test keeps a
    // pointer to a window that has been unloaded.
    KXV_error_form *window() { return WindowRegistry::instance().ifLoaded<KXV_error_form>(); }
    // Finds the button by its object name. A failed assertion leaves only this function, not the
    // test that called it; a window has to be loaded.
    void click(const char *button)
    {
        auto *b = window()->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Text of the newest question, or an empty text when none was asked yet.
    QString lastQuestion() const
    {
        return m_dialogs.questions().empty() ? QString() : m_dialogs.questions().back().text;
    }
    QString logPath() const { return m_dir.file("Strivela_errlog.txt"); }

    strivela::test::TempDataDir m_dir;
    platform::ScriptedDialogs m_dialogs;
    int m_exits = 0;
};

TEST_F(ErrorWindowTest, HandlerShowsTheSevenLinesOfTheLatestError)
{
    KXV_Error_Handler("Type mismatch", 13, 42, "Strivela_Initialization of Module Module_canoe");
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(window()->windowTitle().startsWith("Strivela_HDMI, Full v. error")); // " IDE" follows in a development run
    EXPECT_EQ(window()->findChild<QLabel *>("Label1")->text(), "Strivela_HDMI, Full v. error report");

    const QStringList a = window()->textArray();
    // The array has a fixed size of 20: the seven report lines come first and the rest stays
    // empty.
    ASSERT_EQ(a.size(), 20);
    EXPECT_TRUE(a[0].contains(" Strivela_HDMI, Full v., Program version ")) << a[0].toStdString();
    EXPECT_TRUE(a[0].contains(" Compile date: ")) << a[0].toStdString();
    EXPECT_EQ(a[1], "error description: 13, Type mismatch");
    EXPECT_EQ(a[2], "Location of error: Strivela_Initialization of Module Module_canoe, line: 42");
    EXPECT_EQ(a[3], "Routine specific information: ");
    EXPECT_TRUE(a[4].startsWith("App.path = "));
    EXPECT_TRUE(a[5].startsWith("Program runtime = "));
    EXPECT_EQ(a[6], "PC name = FINISH1, Windows version: Debian GNU/Linux 12 (bookworm) CPU = 64 OS = 64");
    for (int i = 7; i < 20; ++i)
        EXPECT_TRUE(a[i].isEmpty()) << i;
    // The label shows the seven lines with CR LF between them, then one line end for the last line
    // and one empty line.
    EXPECT_EQ(window()->findChild<QLabel *>("err_lbl")->text(), a.mid(0, 7).join("\r\n") + "\r\n\r\n");
    EXPECT_TRUE(window()->findChild<QProgressBar *>("ProgressBar1")->isHidden());
}

TEST_F(ErrorWindowTest, SecondErrorReplacesTheReportButKeepsTheComment)
{
    KXV_Error_Handler("first", 5, 1, "A of Module M", "x=1");
    window()->setComment("typed for the first");
    // The other form of the call: number and description come from the KxvError, followed by line
    // and location. No extra information is passed, so the "x=1" of the first report must be gone.
    KXV_Error_Handler(KxvError(91, "Object variable not set"), 7, "B of Form F");
    EXPECT_EQ(window()->textArray()[1], "error description: 91, Object variable not set");
    EXPECT_EQ(window()->textArray()[3], "Routine specific information: ");
    EXPECT_FALSE(window()->findChild<QLabel *>("err_lbl")->text().contains("first"));
    EXPECT_EQ(window()->comment(), "typed for the first");
}

TEST_F(ErrorWindowTest, SaveInLogFileAppendsTheExactBytes)
{
    KXV_Error_Handler("Type mismatch", 13, 42, "Cmd_export_Click of Form Frm_results");
    window()->setComment(QString::fromUtf8("wind 3 m/s, caf\u00e9"));
    m_dialogs.answerMessage(platform::vbOK);
    click("Cmd_save_log");
    EXPECT_EQ(lastQuestion(), "Error info appended to file: " + logPath());

    const QStringList lines = window()->textArray().mid(0, 7);
    // Put together by hand, not with the report functions, so that a change in the bytes of the
    // log is noticed here.
    QByteArray expected;
    for (const QString &l : lines)
        expected += l.toLatin1() + "\r\n";
    expected += "wind 3 m/s, caf\xe9\r\n" + kStars.toLatin1() + "\r\n";
    EXPECT_EQ(strivela::test::readAll(logPath()), expected);

    // A second save appends: no separator, no time stamp of its own.
    m_dialogs.answerMessage(platform::vbOK);
    click("Cmd_save_log");
    // The same report is saved twice, so the file is exactly the entry two times.
    EXPECT_EQ(strivela::test::readAll(logPath()), expected + expected);
}

TEST_F(ErrorWindowTest, LogThatCannotBeWrittenIsReported)
{
    KXV_Error_Handler("Type mismatch", 13, 42, "X of Module Y");
    // The folder changes only after the report is shown, so the save is the step that fails.
    globals::setDataFolder(m_dir.file("no/such/folder"));
    m_dialogs.answerMessage(platform::vbOK);
    click("Cmd_save_log");
    EXPECT_TRUE(lastQuestion().startsWith("Log error")) << lastQuestion().toStdString();
    // The message ends with the error number, 75 for a path that cannot be opened.
    EXPECT_TRUE(lastQuestion().endsWith(" 75")) << lastQuestion().toStdString();
}

TEST_F(ErrorWindowTest, ErrorDuringAModalDialogIsStillLogged)
{
    // Leaves a loaded but hidden window with known text, so the checks below can tell that the
    // second error did not touch it.
    KXV_Error_Handler("earlier", 1, 1, "E of Module M");
    window()->Cmd_continue_Click();
    const QStringList before = window()->textArray();

    QDialog modal;
    modal.setModal(true);
    modal.show();
    // Makes sure Qt counts the dialog as modal before the error is raised; otherwise the test
    // would take the ordinary path.
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    KXV_Error_Handler("raised under a dialog", 6, 9, "Cmd_ok_Click of Form Frm_dialog");
    modal.hide();

    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(window()->textArray(), before);
    const QList<QByteArray> logLines = strivela::test::readAll(logPath()).split('\n');
    // Seven report lines, the empty comment and the stars are nine line ends, and splitting at
    // them gives ten parts with an empty last one.
    ASSERT_EQ(logLines.size(), 10); // 7 lines, empty comment, stars, nothing after the last line end
    // Split at the line feed only, so the carriage return is still at the end of each part.
    EXPECT_EQ(logLines[1], "error description: 6, raised under a dialog\r");
    EXPECT_EQ(logLines[2], "Location of error: Cmd_ok_Click of Form Frm_dialog, line: 9\r");
    EXPECT_EQ(logLines[7], "\r");
    EXPECT_EQ(logLines[8], kStars.toLatin1() + "\r");
}

TEST_F(ErrorWindowTest, EveryReportIsAReportLineOfTheDialogLog)
{
    const QString dialogLog = m_dir.file("dialogs.log");
    platform::Dialogs::setLogPath(dialogLog);
    KXV_Error_Handler("Type mismatch", 13, 42, "Cmd_export_Click of Form Frm_results");
    // Taken from the window, since the caption differs in a development run.
    const QString shownCaption = window()->windowTitle();
    window()->Cmd_continue_Click();
    QDialog modal;
    modal.setModal(true);
    modal.show();
    KXV_Error_Handler("raised under a dialog", 6, 9, "Cmd_ok_Click of Form Frm_dialog");
    modal.hide();
    // The log path is static and would outlive this test, so it is cleared before the checks,
    // which may leave early.
    platform::Dialogs::setLogPath({});

    const QStringList lines = QString::fromUtf8(strivela::test::readAll(dialogLog)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    const QStringList shown = lines[0].split('\t');
    // Four fields separated by tabs: the kind, the caption, the text and whether it was shown.
    ASSERT_EQ(shown.size(), 4) << lines[0].toStdString();
    EXPECT_EQ(shown[0], "report");
    EXPECT_EQ(shown[1], shownCaption);
    // Line ends inside the report are written as the visible characters \r\n, so each report stays
    // on one line of the log.
    EXPECT_TRUE(shown[2].contains("\\r\\nerror description: 13, Type mismatch\\r\\nLocation of error: "
                                  "Cmd_export_Click of Form Frm_results, line: 42\\r\\n"))
        << shown[2].toStdString();
    EXPECT_EQ(shown[3], "shown");
    // The window was not shown for this error, and the caption is followed directly by the tab.
    EXPECT_TRUE(lines[1].startsWith("report\tStrivela_HDMI, Full v. error\t")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("raised under a dialog")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("\tnot shown")) << lines[1].toStdString();
    // A report is no question: no script answer was taken for it.
    EXPECT_TRUE(m_dialogs.questions().empty());
}

TEST_F(ErrorWindowTest, PrintReportWithoutAndWithAPrinter)
{
    KXV_Error_Handler("Type mismatch", 13, 42, "X of Module Y");
    // The override "0" stands for no printer at all, while "pdf:" followed by a path prints into
    // that file.
    printing::setPrinterOverride("0");
    m_dialogs.answerMessage(platform::vbOK);
    click("Cmd_print_error");
    EXPECT_EQ(lastQuestion(), "No printer availible");

    const QString pdf = m_dir.file("report.pdf");
    printing::setPrinterOverride("pdf:" + pdf);
    // No answer is prepared for this click, so the unchanged count shows that printing succeeded
    // without a message.
    const size_t asked = m_dialogs.questions().size();
    click("Cmd_print_error");
    EXPECT_EQ(m_dialogs.questions().size(), asked); // no message when it printed
    EXPECT_TRUE(strivela::test::readAll(pdf).startsWith("%PDF"));
    // The progress bar is hidden again once printing is over.
    EXPECT_TRUE(window()->findChild<QProgressBar *>("ProgressBar1")->isHidden());
}

TEST_F(ErrorWindowTest, SendMailOpensAnEncodedLink)
{
    MailCatcher catcher;
    // Names the slot as text; the catcher has to live as long as the handler is set.
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    KXV_Error_Handler("a&b", 5, 1, "X of Module Y");
    window()->setComment("a&b #c");
    click("Cmd_mailto");
    // Taken away before the checks, because a failed ASSERT leaves the test at once and would skip
    // it.
    QDesktopServices::unsetUrlHandler("mailto");
    ASSERT_EQ(catcher.urls.size(), 1);
    const QByteArray link = catcher.urls[0].toEncoded();
    EXPECT_TRUE(link.contains("a%26b%20%23c")) << link.constData();
    // The colon, comma and ampersand of the report line are encoded as well, and its line end is
    // %0D%0A.
    EXPECT_TRUE(link.contains("error%20description%3A%205%2C%20a%26b%0D%0A")) << link.constData();
    EXPECT_TRUE(link.contains("?Subject=%20")) << link.constData();
    EXPECT_TRUE(link.contains("%20error&Body=")) << link.constData();
    // The ampersands of the description and of the comment are encoded, so the only bare one
    // separates the two mail fields.
    EXPECT_EQ(link.count('&'), 1) << link.constData(); // only between subject and body
    EXPECT_FALSE(link.contains('#')) << link.constData();
}

TEST_F(ErrorWindowTest, ContinueHidesExitEndsCloseUnloads)
{
    KXV_Error_Handler("x", 1, 1, "X of Module Y");
    click("Cmd_continue");
    // Continue only hides the window: it stays loaded and keeps its report.
    ASSERT_NE(window(), nullptr);
    EXPECT_FALSE(window()->isVisible());

    // Exit calls the hook, which counts here instead of ending the test program.
    click("Cmd_exit");
    EXPECT_EQ(m_exits, 1);

    window()->show();
    window()->close();
    // Closing takes effect in steps: the events run first, then the deferred deletion is sent, and
    // only after that is the window checked as gone.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    KXV_Error_Handler("after close", 2, 2, "X of Module Y"); // loads it again
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->textArray()[1], "error description: 2, after close");
}

TEST_F(ErrorWindowTest, UnreadableProgramFileDateIsReportedAndGivesEmptyText)
{
    // Only with this flag is the file's date read at all; without it, the fixed text for a
    // development run is returned and a missing file goes unnoticed.
    globals::g_Compiled = true;
    EXPECT_EQ(FileDate(m_dir.file("no-such-program")), QString());
    ASSERT_NE(window(), nullptr);
    const QStringList a = window()->textArray();
    // FileDate does not throw to its caller: it reports error 53 under its own location and
    // returns an empty text.
    EXPECT_EQ(a[1], "error description: 53, File not found: " + m_dir.file("no-such-program"));
    EXPECT_EQ(a[2], "Location of error: FileDate of Module Non_dependant, line: 0");
    // The report's own first line ends with the readable program file's date.
    EXPECT_FALSE(a[0].endsWith(" Filedate: ")) << a[0].toStdString();

    globals::g_Compiled = false;
    EXPECT_EQ(FileDate(m_dir.file("no-such-program")), "(development run)");
}

TEST_F(ErrorWindowTest, ReportNamesTheCurrentDisplayMode)
{
    globals::g_Display_Mode = 10;
    KXV_Error_Handler("x", 1, 1, "X of Module Y");
    ASSERT_NE(window(), nullptr);
    // The mode is written in full after "rm", also with two digits.
    EXPECT_TRUE(window()->textArray()[0].contains(" rm10 Compile date: ")) << window()->textArray()[0].toStdString();
}

TEST_F(ErrorWindowTest, TrappedStepReportsItsErrorAndLocation)
{
    // One row of the table: the step to run, the result expected of Run_Trapped, and the report's
    // second line, which is left empty when no error is expected.
    struct Case {
        std::function<void()> body;
        bool ok;
        QString descriptionLine;
    };
    // A KxvError brings its own number, here 13; another standard exception has none and is
    // reported as 0 with its what() text.
    const Case cases[] = {
        {[] {}, true, {}},
        {[] { throw KxvError(kxv_err::TypeMismatch, "Type mismatch"); }, false, "error description: 13, Type mismatch"},
        {[] { throw std::runtime_error("disk full"); }, false, "error description: 0, disk full"},
    };
    globals::g_Compiled = true;
    for (const Case &c : cases) {
        // True when the step ran to its end; an exception is caught, reported with the given
        // location, line and extra text, and gives false.
        EXPECT_EQ(Run_Trapped("Cmd_save_Click of Form Frm_x", c.body, 7, "file=a"), c.ok);
        if (c.ok)
            continue;
        ASSERT_NE(window(), nullptr);
        const QStringList a = window()->textArray();
        EXPECT_EQ(a[1], c.descriptionLine);
        EXPECT_EQ(a[2], "Location of error: Cmd_save_Click of Form Frm_x, line: 7");
        EXPECT_EQ(a[3], "Routine specific information: file=a");
    }
    // Read_Or catches the error and returns the fallback. The return type is written out because a
    // lambda that only throws would otherwise return void.
    EXPECT_EQ(Read_Or([]() -> int { throw KxvError(6, "Overflow"); }, -1), -1);
    EXPECT_EQ(Read_Or([] { return 5; }, -1), 5);
}

TEST_F(ErrorWindowTest, CopyFormPutsThePictureOfTheWindowOnTheClipboard)
{
    KXV_Error_Handler("x", 1, 1, "X of Module Y");
    ASSERT_NE(window(), nullptr);
    // Old text on the clipboard, so the checks can tell that the picture replaced it and was not
    // merely added.
    QApplication::clipboard()->setText("old");
    click("Command_copy_clipboard");
    const QImage picture = QApplication::clipboard()->image();
    ASSERT_FALSE(picture.isNull());
    // Compared with a fresh picture of the whole window, so a copy of only a part would be
    // noticed.
    EXPECT_EQ(picture.size(), window()->grab().size());
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

} // namespace

#include "error_window_test.moc"

// Covers an error that arrives between closing the window and its unloading. The pending unload
// belongs to the closed window and must not take the new report with it.
TEST_F(ErrorWindowTest, AnErrorRightAfterTheCloseBoxIsShownInANewWindow)
{
    KXV_Error_Handler("first", 1, 1, "X of Module Y");
    window()->close(); // the close box: the window unloads once events run
    KXV_Error_Handler("second", 2, 2, "X of Module Y");
    // Both calls carry out whatever is still pending from the close; only a window that is left
    // after them shows that the second report survives.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->textArray()[1], "error description: 2, second");
}
