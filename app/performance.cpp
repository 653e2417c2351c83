/*
 * Measures JPEG compression, disk writing and processor load. The JPEG benchmark leaves its report
 * in g_Benchmark_Report, from which the message box and clipboard text are later taken, so it has
 * to run first. Both disk tests time the same block writer and share one formatter for the speed.
 * Processor load comes from the difference between two readings of the system's counters.
 */
#include "app/performance.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "capture/class_jpg_bench.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryFile>
#include <QThread>
#include <cmath>
#include <vector>

namespace {

const QString kBenchLocation = QStringLiteral("JPEG_bench_to_mess of Sub Form_Strivela_Full_Startup");
const QString kShowLocation = QStringLiteral("JPEG_BENCH_to_MSGBOX of Sub Form_Strivela_Full_Startup");

// Writes blocks zero blocks to an open file; the milliseconds taken, or -1 when a write failed.
int32_t timedWrites(QFile &file, int blocks)
{
    // The buffer is filled before the clock starts, so allocation does not count towards the write
    // time.
    const std::vector<char> buffer(size_t(Class_disk_mem_perf::kBlockBytes), '\0');
    const uint32_t start = platform::timeGetTime();
    for (int i = 0; i < blocks; ++i) {
        if (file.write(buffer.data(), qint64(buffer.size())) != qint64(buffer.size()))
            return -1;
    }
    // Flushing inside the timed span includes data still held in QFile's own buffer; it hands the
    // data to the operating system but does not force it onto the disk.
    if (!file.flush())
        return -1;
    return platform::elapsedMs(start, platform::timeGetTime());
}

} // namespace

void JPEG_bench_to_mess()
{
    try {
        Class_JPG_Bench bench;
        // If the benchmark throws, the assignment never happens and the previous report stays in
        // place.
        globals::g_Benchmark_Report = Build_JPEG_Bench_Report(bench);
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 5, kBenchLocation);
    }
}

QString Benchmark_Report_Shown(const QString &report)
{
    return report + QStringLiteral("\r\n\r\nThis data is also in the Clipboard!\r\n(To be pasted into report or mail...)");
}

void JPEG_BENCH_to_MSGBOX()
{
    const QString report = globals::g_Benchmark_Report;
    // The marker also proves that a report exists: without it the clipboard is left untouched and
    // no box appears. The box shows the whole report, the clipboard gets just the part ahead of
    // the marker.
    const qsizetype end = report.indexOf(QStringLiteral("---Report"));
    if (end < 0) {
        KXV_Error_Handler(QStringLiteral("No benchmark report yet"), 5, 2, kShowLocation);
        return;
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(report.left(end));
    }
    platform::dialogs().messageBox(Benchmark_Report_Shown(report), platform::vbOKOnly,
                                   QStringLiteral("Strivela HDMI JPEG compression timings"));
}

QString Class_disk_mem_perf::speedText(int64_t bytes, int32_t elapsedMs)
{
    // The floor of 1 ms also prevents division by zero. For example, 75 blocks are 375,000,000
    // bytes; in 3000 ms that is 125,000,000 bytes a second, shown as 119.2 with a decimal point or
    // comma as the system locale has it.
    const double seconds = std::max<int32_t>(elapsedMs, 1) / 1000.0; // a write faster than the clock counts 1 ms
    const float speed = float(double(bytes) / seconds / 1048576.0);
    // A tie goes to the even digit: 2.25 becomes 22.5, then 22, and is shown as 2.2.
    const double rounded = std::nearbyint(double(speed) * 10.0) / 10.0; // default rounding mode: tie to even
    return QLocale::system().toString(rounded, 'f', QLocale::FloatingPointShortest) + QStringLiteral(" MBytes/sec");
}

QString Class_disk_mem_perf::DiskPerf(const QString &folder, int blocks)
{
    // The given folder wins, then the data folder, then the system's temporary folder.
    const QString dir = !folder.isEmpty() ? folder : !globals::g_Data_Folder.isEmpty() ? globals::g_Data_Folder
                                                                                         : QDir::tempPath();
    QTemporaryFile file(QDir(dir).filePath(QStringLiteral("perftest_XXXXXX")));
    QString error;
    // Starting at -1 lets a failed open and a failed write share the failure branch below. The
    // error text is copied before close and remove, which can reset it.
    int32_t elapsed = -1;
    if (!file.open())
        error = file.errorString();
    else if ((elapsed = timedWrites(file, blocks)) < 0)
        error = file.errorString();
    file.close();
    file.remove();
    if (elapsed < 0) {
        platform::dialogs().messageBox(QStringLiteral("Disk performance test failed in ") + dir + QStringLiteral(": ") + error,
                                       platform::vbOKOnly | platform::vbExclamation);
        return {};
    }
    return speedText(int64_t(blocks) * kBlockBytes, elapsed);
}

// Unlike DiskPerf, this has no fallback folder: an empty data folder ends in a message and an
// empty result. An older test file is removed first, so the blocks go into a new one. The default
// of 10 blocks writes 50,000,000 bytes.
QString Class_disk_mem_perf::DiskPerf2(int blocks)
{
    QFile file(QDir(globals::g_Data_Folder).filePath(QStringLiteral("testperf.txt")));
    if (file.exists())
        file.remove();
    if (globals::g_Data_Folder.isEmpty() || !file.open(QIODevice::ReadWrite)) {
        platform::dialogs().messageBox(QStringLiteral("Last error = ") + file.errorString());
        return {};
    }
    const int32_t elapsed = timedWrites(file, blocks);
    file.close();
    if (elapsed < 0) {
        platform::dialogs().messageBox(QStringLiteral("Last error = ") + file.errorString());
        return {};
    }
    return speedText(int64_t(blocks) * kBlockBytes, elapsed);
}

namespace {
// Running totals since the system started, so a single reading says nothing about the present
// load; ok stays false when the counters could not be read.
struct CpuTimes {
    uint64_t busy = 0, total = 0;
    bool ok = false;
};
CpuTimes readCpuTimes()
{
    QFile stat(QStringLiteral("/proc/stat"));
    CpuTimes t;
    if (!stat.open(QIODevice::ReadOnly))
        return t;
    // The first line sums all processors. Its label is followed by two spaces, which simplified()
    // reduces to one so that the field positions hold. "cpu 100 0 50 800 50" gives total 1000 and
    // busy 150.
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    if (fields.size() < 5 || fields[0] != "cpu")
        return t;
    for (int i = 1; i < fields.size(); ++i) {
        const uint64_t v = fields[i].toULongLong();
        t.total += v;
        if (i != 4 && i != 5) // idle and iowait
            t.busy += v;
    }
    t.ok = true;
    return t;
}
} // namespace

// Blocks the calling thread for about 100 ms between the readings. If total grows by 40 and busy
// by 10, the result is 25.
int32_t Module_registry::Read_CPU_Usage()
{
    const CpuTimes a = readCpuTimes();
    QThread::msleep(100);
    const CpuTimes b = readCpuTimes();
    // Without growth in the total, the division below would be by zero or by a wrapped unsigned
    // difference.
    if (!a.ok || !b.ok || b.total <= a.total)
        return 0;
    return int32_t((100 * (b.busy - a.busy)) / (b.total - a.total));
}
