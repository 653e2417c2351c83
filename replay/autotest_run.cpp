/*
 * Makes passes over a list of files and, for each test recording, either plays it or appends a
 * report line, reaching the window only through RunHooks. Abort is asked before each file and the
 * loop choice after each pass. The caller owns the counts, which carry on from pass to pass.
 */
#include "replay/autotest_run.h"

#include <QDir>
#include <QFileInfo>

namespace autotest {

QStringList folderFiles(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const QDir dir(folder);
    QStringList files;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files << info.absoluteFilePath();
    return files;
}

// The whole path is searched, so a folder with "kx3" in its name qualifies the files in it. A file
// of exactly 1048576 bytes is refused, as is a missing one, whose size reads as 0.
bool isTestRecording(const QString &path)
{
    return path.contains(QLatin1String("kx3")) && QFileInfo(path).size() > kMinRecordingBytes;
}

// Can exceed the number that run() handles, since small files count here too.
int32_t countKx3(const QStringList &files)
{
    int32_t n = 0;
    for (const QString &f : files)
        n += f.contains(QLatin1String("kx3")) ? 1 : 0;
    return n;
}

static QString trueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QString fileReportLine(const QString &path, const FileChecks &c)
{
    QString line = path + QStringLiteral(" SS_e= ") + trueFalse(c.sampleSizeError) + QStringLiteral(" NS_e= ") +
                   trueFalse(c.sampleCountError) + QLatin1Char(' ') + QString::number(c.headerSampleSize) +
                   QLatin1Char('/') + QString::number(c.measuredSampleSize) + QLatin1Char(' ') +
                   QString::number(c.headerFrames) + QLatin1Char('/') + QString::number(c.calculatedFrames);
    if (c.sampleSizeError || c.sampleCountError)
        line += QStringLiteral("***");
    return line;
}

QString notOpenedReportLine(const QString &path) { return path + QStringLiteral(" could not be opened ***"); }

QString playedLine(const QString &timeText, const QString &path, bool opened)
{
    return timeText + (opened ? QStringLiteral(" Played: ") : QStringLiteral(" Not played: ")) + path;
}

RunEnd run(const QStringList &files, int32_t skip, Counts &counts, const RunHooks &h)
{
    for (;;) {
        int32_t handled = 0;
        for (const QString &path : files) {
            if (h.aborted()) {
                h.message(kLoopAborted);
                return RunEnd::Aborted;
            }
            if (!isTestRecording(path))
                continue;
            if (h.fileReport()) {
                // The skip count plays no part in a file report.
                const std::optional<FileChecks> checks = h.checkFile(path);
                h.append(checks ? fileReportLine(path, *checks) : notOpenedReportLine(path));
            } else if (counts.playedThisRun >= skip) {
                // playedThisRun is not reset between passes. Starting from 0 with skip 3, the
                // first three recordings are passed over once and played in the next pass.
                const bool opened = h.play(path);
                h.append(playedLine(h.timeText(), path, opened));
                h.wait(1000);
            }
            // Skipped and unopened recordings count as handled too, so a pass made up of them does
            // not end the run as empty.
            ++handled;
            ++counts.playedThisRun;
            ++counts.playedTotal;
            h.countsChanged();
        }
        // A pass that found no recording ends the run: a loop over nothing would never see "Abort".
        if (handled == 0)
            return RunEnd::NothingToPlay;
        if (!h.loop())
            return RunEnd::Finished;
    }
}

} // namespace autotest
