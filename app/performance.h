#pragma once
// How fast this computer does what a heat's capture depends on: the JPEG benchmark (its report
// becomes the comment of new recordings), disk write speed and processor load.
#include <QString>
#include <cstdint>

// Runs the benchmark; the report replaces g_Benchmark_Report.
void JPEG_bench_to_mess();
// Shows the report (with its clipboard hint) and puts the text before "---Report" on the
// clipboard. g_Benchmark_Report itself stays as the benchmark left it.
void JPEG_BENCH_to_MSGBOX();
// The text the report box shows: the report, an empty line and the two hint lines.
QString Benchmark_Report_Shown(const QString &report);

class Class_disk_mem_perf {
public:
    // Write speed through a unique temporary file in the folder (the data folder when empty),
    // removed afterwards. "123.4 MBytes/sec"; empty after telling the operator why it failed.
    QString DiskPerf(const QString &folder = {}, int blocks = 75);
    // Write speed through "testperf.txt" in the data folder, which is kept.
    QString DiskPerf2(int blocks = 10);

    static constexpr int64_t kBlockBytes = 5000000;
    // bytes / (ms / 1000) / 1,048,576 as a single, one decimal (tie to even), system number format.
    static QString speedText(int64_t bytes, int32_t elapsedMs);
};

// Processor load in percent over a short sample; 0 when it cannot be read.
namespace Module_registry {
int32_t Read_CPU_Usage();
}
using Module_registry::Read_CPU_Usage;
