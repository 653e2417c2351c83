#pragma once
// The automatic replay test: every recording of a test folder played through the replay window
// in turn, or reported on by the video file object's size and count checks. Plain C++: the test
// window joins through RunHooks.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace autotest {

// A recording of the test: its path contains "kx3" (this case) and it is larger than this.
constexpr int64_t kMinRecordingBytes = 1048576;

// The files of the folder (not its sub-folders) by name; empty for a folder that does not exist.
QStringList folderFiles(const QString &folder);
bool isTestRecording(const QString &path);
// Files whose path contains "kx3", whatever their size.
int32_t countKx3(const QStringList &files);

// What the video file object found when it opened a recording.
struct FileChecks {
    bool sampleSizeError = false;
    bool sampleCountError = false;
    int32_t headerSampleSize = 0;
    int32_t measuredSampleSize = 0;
    int32_t headerFrames = 0;
    int32_t calculatedFrames = 0;
};
// "<path> SS_e= False NS_e= False 60058/60058 20/20" and "***" when either check failed.
QString fileReportLine(const QString &path, const FileChecks &checks);
QString notOpenedReportLine(const QString &path);
// "12:00:05 Played: <path>"; a recording that did not open: "12:00:05 Not played: <path>".
QString playedLine(const QString &timeText, const QString &path, bool opened);

inline const QString kLoopAborted = QStringLiteral("Loop aborted");

struct RunHooks {
    std::function<bool()> aborted;                                       // "Abort" was pressed
    std::function<bool()> loop;                                          // "Loop" selected (read after each pass)
    std::function<bool()> fileReport;                                    // "File report" checked
    std::function<bool(const QString &)> play;                           // open and play; false when it did not open
    std::function<std::optional<FileChecks>(const QString &)> checkFile; // nothing when it did not open
    std::function<void(const QString &)> append;                         // a line (CR LF added) to the result
    std::function<void()> countsChanged;                                 // show counts, let events through
    std::function<void(int32_t ms)> wait;                                // letting events through
    std::function<QString()> timeText;                                   // "HH:MM:SS"
    std::function<void(const QString &)> message;
};

struct Counts {
    int32_t playedThisRun = 0;
    int32_t playedTotal = 0;
    int32_t folderCount = 0;
};

// One run over the files: passes until a pass ends with "Run once" selected or "Abort" is seen
// before a file, or a pass that found no recording. The first `skip` files of the run are counted but not played.
enum class RunEnd { Finished, Aborted, NothingToPlay };
RunEnd run(const QStringList &files, int32_t skip, Counts &counts, const RunHooks &hooks);

} // namespace autotest
