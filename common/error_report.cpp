/*
 * Composes the text of an error report and puts it into the forms in which it leaves the program:
 * log entry, mail link and printed page. currentContext collects the state of the program, and
 * composeLines joins it with the error using nothing but its arguments. The three output forms
 * take those lines with a comment and treat the first empty line as the end of the report. logPath
 * picks the file that appendToLog is to be given.
 */
#include "common/error_report.h"

#include "common/globals.h"
#include "common/time_text.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/data_dir.h"
#include "platform/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace error_report {

// fileDate is handed in because finding it can itself raise an error that needs a report; this
// function only stores it.
Context currentContext(const QString &fileDate)
{
    Context c;
    c.nowText = Now_Text();
    c.programId = globals::g_Program_ID;
    c.version = globals::g_Version;
    c.displayMode = globals::g_Display_Mode;
    c.buildStamp = globals::BUILD_STAMP;
    c.fileDate = fileDate;
    c.appPath = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    // A tick count beyond 2^31 is negative when held as a signed number; the cast gives back its
    // unsigned value, so -1 becomes 4294967295.
    const uint32_t loaded = static_cast<uint32_t>(globals::g_Replay_Load_Tick);
    c.runtimeText = Display_Mill_Time(platform::elapsedMs(loaded, platform::timeGetTime()), false);
    c.computerName = globals::g_Computer_Name;
    c.osVersion = globals::g_OS_Version;
    c.cpuBitness = globals::g_CPU_Bitness;
    c.osBitness = globals::g_OS_Bitness;
    return c;
}

QStringList composeLines(const Context &c, const QString &description, int number, int line,
                         const QString &location, const QString &extra)
{
    // Each entry starts with a label or holds fixed text, so none is ever empty. That matters
    // because the outputs stop at the first empty line: with no extra information or file date,
    // all seven lines still come through.
    return {
        c.nowText + QLatin1Char(' ') + c.programId + QStringLiteral(", Program version ") + c.version +
            QStringLiteral(" rm") + QString::number(c.displayMode) + QLatin1Char(' ') + QStringLiteral("Compile date: ") +
            c.buildStamp + QStringLiteral(" Filedate: ") + c.fileDate,
        QStringLiteral("error description: ") + QString::number(number) + QStringLiteral(", ") + description,
        QStringLiteral("Location of error: ") + location + QStringLiteral(", line: ") + QString::number(line),
        QStringLiteral("Routine specific information: ") + extra,
        QStringLiteral("App.path = ") + c.appPath,
        QStringLiteral("Program runtime = ") + c.runtimeText,
        QStringLiteral("PC name = ") + c.computerName + QStringLiteral(", Windows version: ") + c.osVersion +
            QStringLiteral(" CPU = ") + c.cpuBitness + QStringLiteral(" OS = ") + c.osBitness,
    };
}

// An empty entry is an end mark, not a gap: "a", "", "b" gives only "a". A list without one is
// copied whole.
QStringList linesUpToFirstEmpty(const QStringList &textArray)
{
    QStringList out;
    for (const QString &l : textArray) {
        if (l.isEmpty())
            break;
        out.append(l);
    }
    return out;
}

QByteArray logEntry(const QStringList &lines, const QString &comment)
{
    static const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const QString &l : linesUpToFirstEmpty(lines))
        text += l + crlf;
    // The comment has a line of its own even when empty, so an entry always ends with comment line
    // and asterisks.
    text += comment + crlf;
    text += QString(44, QLatin1Char('*')) + crlf;
    return platform::toCp1252(text);
}

bool appendToLog(const QString &path, const QStringList &lines, const QString &comment, QString *error)
{
    QFile f(path);
    // Append creates a missing file but not a missing folder. Without the Text flag, the CR LF
    // pairs of the entry reach the file unchanged.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray entry = logEntry(lines, comment);
    // A short write counts as failure. The flush pushes buffered bytes out now, so a full disk
    // shows up here, where it can still be returned, and not in close, which reports nothing.
    if (f.write(entry) != entry.size() || !f.flush()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.close();
    return true;
}

// The program's own data folder goes before the platform's. An empty result means that neither is
// known, and the caller must test for it before opening the file.
QString logPath()
{
    QString folder = globals::g_Data_Folder;
    if (folder.isEmpty())
        folder = platform::dataDir();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(globals::kErrorLogFileName);
}

QUrl mailLink(const QString &address, const QString &programId, const QStringList &lines, const QString &comment)
{
    QString body;
    for (const QString &l : linesUpToFirstEmpty(lines))
        body += l + QStringLiteral("\r\n");
    // The comment follows the last report line after two blanks and without a closing line break.
    // With no report lines it is the whole body.
    body += QStringLiteral("  ") + comment;
    // Encoded as a whole, so "&", "#", "?" or "%" in the error text or the comment cannot cut the mail short.
    return platform::mailtoUrl(address, QLatin1Char(' ') + programId + QStringLiteral(" error"), body);
}

const SupportContact &supportContact()
{
    // Built once, on the first call, so the reference handed out stays valid for the rest of the
    // run.
    static const SupportContact contact;
    return contact;
}

QList<PrintedLine> printedPage(const QString &programId, const QStringList &lines, const QString &comment)
{
    const SupportContact &s = supportContact();
    QList<PrintedLine> page;
    page.append({QString(), 24, false});
    page.append({programId + QStringLiteral(" Error report"), 0, false});
    page.append({QString(), 0, false});
    // The value 10 goes to the first row after the heading, whichever that is: with two report
    // lines the rows get 10, 0 and the comment 0; with none, the comment gets the 10.
    bool first = true;
    for (const QString &l : linesUpToFirstEmpty(lines)) {
        page.append({l, first ? 10 : 0, false});
        first = false;
    }
    page.append({comment, first ? 10 : 0, false});
    page.append({QStringLiteral("What to do with this error report?"), 0, true});
    page.append({QStringLiteral("To help fix the error, please report it by using any of the methods listed below!"), 0, false});
    page.append({QString(), 0, false});
    page.append({QStringLiteral("1 Send by normal mail to:"), 0, false});
    // The braced list holds copies of the four texts that live until the loop ends, so the
    // reference l stays valid.
    for (const QString &l : {s.name, s.street, s.postalTown, s.country})
        page.append({l, 0, false});
    page.append({QString(), 0, false});
    page.append({QStringLiteral("2 E-mail to:"), 0, false});
    page.append({s.email, 0, false});
    page.append({QString(), 0, false});
    page.append({QStringLiteral("3 Call"), 0, false});
    page.append({s.phones, 0, false});
    return page;
}

} // namespace error_report
