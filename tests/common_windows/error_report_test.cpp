/*
 * Checks how an error report is composed and sent on: as log entry, as mail link and as printed
 * page. composeLines turns a context and the error's facts into seven lines, and the other
 * functions take such a list of lines together with the user's comment. In the log entry and on
 * the printed page an empty line ends the list. The context is passed in, so no test here depends
 * on the clock or the computer.
 */
#include "common/error_report.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace error_report;

namespace {
// A context with fixed values, so that whole lines can be compared; the display mode 2 appears as
// "rm2" in the first line.
Context fixedContext()
{
    Context c;
    c.nowText = "2026-03-07 14:05:09";
    c.programId = "Strivela_HDMI, Full v.";
    c.version = "6.1.33";
    c.displayMode = 2;
    c.buildStamp = "2026-03-01 10:00";
    c.fileDate = "2026-03-01 10:01:00";
    c.appPath = "/opt/strivela/bin";
    // The leading space belongs to the text, which is why the expected line has two spaces after
    // the equals sign.
    c.runtimeText = " 01:05,43";
    c.computerName = "FINISH1";
    c.osVersion = "Debian GNU/Linux 12 (bookworm)";
    c.cpuBitness = "64";
    c.osBitness = "64";
    return c;
}
} // namespace

TEST(ErrorReport, SevenLinesInTheirFixedForms)
{
    const QStringList lines = composeLines(fixedContext(), "Type mismatch", 13, 120,
                                           "Cmd_export_Click of Form Frm_results", "");
    const QStringList expected = {
        "2026-03-07 14:05:09 Strivela_HDMI, Full v., Program version 6.1.33 rm2 Compile date: 2026-03-01 10:00 "
        "Filedate: 2026-03-01 10:01:00",
        "error description: 13, Type mismatch",
        "Location of error: Cmd_export_Click of Form Frm_results, line: 120",
        "Routine specific information: ",
        "App.path = /opt/strivela/bin",
        "Program runtime =  01:05,43",
        "PC name = FINISH1, Windows version: Debian GNU/Linux 12 (bookworm) CPU = 64 OS = 64",
    };
    EXPECT_EQ(lines, expected);

    // Numbers beyond 16 bits and negative lines are written as they are.
    const QStringList big = composeLines(fixedContext(), "Automation error", -2147221164, -1, "x", "extra");
    EXPECT_EQ(big[1], "error description: -2147221164, Automation error");
    EXPECT_EQ(big[2], "Location of error: x, line: -1");
    EXPECT_EQ(big[3], "Routine specific information: extra");
}

TEST(ErrorReport, LogEntryBytesEndAtTheFirstEmptyLine)
{
    const QStringList textArray = {"line one", "line two", "", "never written"};
    // The entry is Latin-1: é is the single byte E9, not the two bytes of UTF-8. The literal is
    // split after a line end, and the backslash after \xe9 keeps the hex escape from running on.
    const QByteArray expected = "line one\r\nline two\r\nmy comment \xe9\r\n"
                                "********************************************\r\n";
    // The empty third element stops the list, so "never written" is left out, and the comment
    // follows "line two" directly.
    EXPECT_EQ(logEntry(textArray, QString::fromUtf8("my comment é")), expected);
    EXPECT_EQ(QByteArray("********************************************").size(), 44);
}

TEST(ErrorReport, AppendingAddsEntriesAndCreatesTheFile)
{
    strivela::test::TempDataDir dir;
    const QString path = dir.file("Strivela_errlog.txt");
    const QStringList first = composeLines(fixedContext(), "first", 5, 1, "a", "");
    const QStringList second = composeLines(fixedContext(), "second", 6, 2, "b", "");
    ASSERT_TRUE(appendToLog(path, first, "c1"));
    ASSERT_TRUE(appendToLog(path, second, ""));
    // The second entry has an empty comment, which still takes a line of its own before the stars.
    EXPECT_EQ(strivela::test::readAll(path), logEntry(first, "c1") + logEntry(second, ""));

    QString error;
    // Appending creates a missing file but no missing folders; it then returns false and fills the
    // error text.
    EXPECT_FALSE(appendToLog(dir.file("missing/folder/log.txt"), first, "", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ErrorReport, MailLinkIsPercentEncoded)
{
    const QStringList lines = {"error description: 5, a?b", "Location of error: x, line: 3", ""};
    const QByteArray link = mailLink("support@example.org", "Strivela_HDMI, Full v.", lines, "a&b #c 100%").toEncoded();
    EXPECT_TRUE(link.startsWith("mailto:support@example.org?")) << link.constData();
    // In the comment &, # and % must be encoded: a bare & would start a new mail field, and a bare
    // # would cut off the rest as a fragment.
    EXPECT_TRUE(link.contains("a%26b%20%23c%20100%25")) << link.constData();
    // The lines are joined with CR LF, encoded as %0D%0A.
    EXPECT_TRUE(link.contains("a%3Fb%0D%0ALocation")) << link.constData();
    EXPECT_FALSE(link.contains("#c")) << link.constData();
    EXPECT_EQ(link.count('&'), 1) << link.constData(); // only between subject and body
}

TEST(ErrorReport, PrintedPageWalksTheLinesThenTheSupportText)
{
    const QList<PrintedLine> page = printedPage("Strivela_HDMI, Full v.", {"l1", "l2", ""}, "comment");
    QStringList texts;
    for (const PrintedLine &l : page)
        texts.append(l.text);
    // An assertion that ends the test, because fixed positions up to 6 are read below.
    ASSERT_GE(texts.size(), 8);
    // The empty third line ends the report lines without being printed itself, so the comment
    // comes right after "l2".
    EXPECT_EQ(texts.mid(0, 6), QStringList({"", "Strivela_HDMI, Full v. Error report", "", "l1", "l2", "comment"}));
    EXPECT_EQ(page[0].fontSize, 24);
    EXPECT_EQ(page[3].fontSize, 10);
    // Index 6 is the first line after the comment, where the support text starts in italics.
    EXPECT_TRUE(page[6].italic);
    EXPECT_EQ(texts[6], "What to do with this error report?");
    EXPECT_TRUE(texts.contains("2 E-mail to:"));
    EXPECT_TRUE(texts.contains(supportContact().email));
}
