#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>

// The error report: seven lines that describe one trapped error, and the forms it takes in the
// error log, the mail link and the printed page. Pure text; the window only shows it.
namespace error_report {

constexpr int kTextArrayLines = 20;
// The number a failed log write reports (the path/file access error).
constexpr int kLogWriteErrorNumber = 75;

// Everything about the program and the computer that the report names.
struct Context {
    QString nowText;        // "yyyy-mm-dd hh:nn:ss"
    QString programId;
    QString version;        // "major.minor.revision"
    int displayMode = 0;
    QString buildStamp;
    QString fileDate;
    QString appPath;        // folder of the executable
    QString runtimeText;    // Display_Mill_Time of the time since the replay window loaded
    QString computerName;
    QString osVersion;
    QString cpuBitness;
    QString osBitness;
};

// The context of this moment, from the program-wide values, the clock and the program's file date.
Context currentContext(const QString &fileDate);

// Lines 1 to 7 of a report.
QStringList composeLines(const Context &context, const QString &description, int number, int line,
                         const QString &location, const QString &extra);

// The lines from the first up to (not including) the first empty one.
QStringList linesUpToFirstEmpty(const QStringList &textArray);

// One error-log entry: each line, the comment and 44 "*", each ended by CR LF, Windows-1252.
QByteArray logEntry(const QStringList &lines, const QString &comment);
// Appends the entry to the file (created when missing). False with a reason on failure.
bool appendToLog(const QString &path, const QStringList &lines, const QString &comment, QString *error = nullptr);
// The error log in the data folder.
QString logPath();

// The support mail link, subject and body percent-encoded.
QUrl mailLink(const QString &address, const QString &programId, const QStringList &lines, const QString &comment);

// The maker's support contact lines, as printed and mailed.
struct SupportContact {
    QString name = QStringLiteral("Strivela Timing Support");
    QString street = QStringLiteral("Box 1");
    QString postalTown = QStringLiteral("000 00 Finish Line");
    QString country = QStringLiteral("Sweden");
    QString email = QStringLiteral("support@strivela.example");
    QString phones = QStringLiteral("+46 00 000 00 00");
};
const SupportContact &supportContact();

// One printed line: its text, font size (0: keep) and italic flag.
struct PrintedLine {
    QString text;
    int fontSize = 0;
    bool italic = false;
};
// The printed page, line by line.
QList<PrintedLine> printedPage(const QString &programId, const QStringList &lines, const QString &comment);

} // namespace error_report
