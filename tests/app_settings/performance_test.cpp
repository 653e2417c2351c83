/*
 * Checks the benchmark report, the disk speed text and the processor figure. Measured numbers
 * differ between machines, so they are matched by pattern, suffix or range, while fixed wording is
 * compared exactly. A test that expects a message queues its answer in m_dialogs before the call
 * and reads the recorded questions afterwards.
 */
#include "common/globals.h"
#include "app/performance.h"
#include "tests/app_settings/app_settings_support.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>

namespace {

using strivela::test::AppSettingsTest;

class Performance : public AppSettingsTest {};

TEST_F(Performance, BenchmarkReportHasItsLinesAndShowingItLeavesItUnchanged)
{
    globals::g_Computer_Name = "PC1";
    globals::g_CPU_Info = "CPU= 586 4 core 2.4GHz";
    JPEG_bench_to_mess();
    const QString report = globals::g_Benchmark_Report;
    const QStringList lines = report.split("\r\n");
    // Nine parts also means that the report has no line break at its end, as that would add an
    // empty tenth part. The indexing below depends on this count.
    ASSERT_EQ(lines.size(), 9) << report.toStdString();
    EXPECT_TRUE(lines[0].startsWith("JPG compression benchmark at: "));
    EXPECT_EQ(lines[1], "Computer name = PC1");
    EXPECT_EQ(lines[2], "CPU info: CPU= 586 4 core 2.4GHz ");
    EXPECT_EQ(lines[3], "");
    const char *sizes[] = {"332*880", "332*1080", "440*1080", "660*1080"};
    // The star in a size would act as a repeat sign in the pattern, so each size is escaped before
    // it goes between the anchors.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1 =  \\d+ms$").arg(QRegularExpression::escape(sizes[i])))
                        .match(lines[4 + i])
                        .hasMatch())
            << lines[4 + i].toStdString();
    EXPECT_EQ(lines[8], "---Report end---");

    m_dialogs.addAnswer("OK");
    m_dialogs.addAnswer("OK");
    JPEG_BENCH_to_MSGBOX();
    JPEG_BENCH_to_MSGBOX();
    ASSERT_EQ(m_dialogs.questions().size(), 2u);
    // The second showing is the one examined: a first showing that had added the clipboard note to
    // the stored report would make the note appear twice here.
    const auto &shown = m_dialogs.questions()[1];
    EXPECT_EQ(shown.caption, "Strivela HDMI JPEG compression timings");
    EXPECT_EQ(shown.text, report + "\r\n\r\nThis data is also in the Clipboard!\r\n(To be pasted into report or mail...)");
    EXPECT_EQ(globals::g_Benchmark_Report, report); // new recordings carry the report alone
    EXPECT_EQ(QGuiApplication::clipboard()->text(), report.left(report.indexOf("---Report")));
}

TEST_F(Performance, SpeedTextRoundsToOneDecimal)
{
    const QLocale c(QLocale::C);
    QLocale::setDefault(c);
    // The unit is 1048576 bytes, so three of them in 2000 ms give 1.5. One of them in 0 ms is
    // expected as 1000, the same as for 1 ms.
    const struct { int64_t bytes; int32_t ms; const char *number; } cases[] = {
        {1048576, 1000, "1"}, {1048576 * 3, 2000, "1.5"}, {10485760, 1000, "10"}, {1048576, 0, "1000"}};
    for (const auto &c2 : cases) {
        const QString expected = QLocale::system().toString(QString::fromLatin1(c2.number).toDouble(), 'f',
                                                            QLocale::FloatingPointShortest) + " MBytes/sec";
        EXPECT_EQ(Class_disk_mem_perf::speedText(c2.bytes, c2.ms), expected);
    }
}

TEST_F(Performance, DiskSpeedTestsReportAndCleanUp)
{
    const QString speed = Class_disk_mem_perf().DiskPerf(m_dir.path(), 2);
    EXPECT_TRUE(speed.endsWith(" MBytes/sec")) << speed.toStdString();
    const QStringList left = QDir(m_dir.path()).entryList(QDir::Files);
    EXPECT_FALSE(left.join(",").contains("perftest")) << left.join(",").toStdString();

    const QString speed2 = Class_disk_mem_perf().DiskPerf2(1);
    EXPECT_TRUE(speed2.endsWith(" MBytes/sec"));
    // DiskPerf2 leaves its file behind, one block long for the argument 1, whereas DiskPerf must
    // leave no perftest file.
    EXPECT_EQ(QFileInfo(m_dir.file("testperf.txt")).size(), Class_disk_mem_perf::kBlockBytes);

    m_dialogs.addAnswer("OK");
    EXPECT_EQ(Class_disk_mem_perf().DiskPerf(m_dir.file("no/such/folder"), 1), "");
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_TRUE(m_dialogs.questions()[0].text.startsWith("Disk performance test failed"));
}

TEST_F(Performance, CpuUsageIsAPercentage)
{
    const int32_t usage = Read_CPU_Usage();
    EXPECT_GE(usage, 0);
    EXPECT_LE(usage, 100);
}

} // namespace
