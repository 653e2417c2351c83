#include "common/globals.h"
#include "capture/class_jpg_bench.h"
#include "platform/clock.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(JpgBench, MillisecondsPerCompressionRoundDown)
{
    platform::ManualClock clock(5000);
    platform::setClock(&clock);
    Class_JPG_Bench bench;
    const std::pair<uint32_t, int16_t> cases[] = {{57, 5}, {9, 0}, {100, 10}};
    for (const auto& [ten, expected] : cases) {
        clock.setAutoAdvance(ten); // the second of the two readings is `ten` later
        EXPECT_EQ(bench.JPG_Bench(332, 880), expected) << ten;
    }
    platform::setClock(nullptr);
}

TEST(JpgBench, ReportLinesInOrder)
{
    platform::ManualClock clock(0);
    clock.setAutoAdvance(23);
    platform::setClock(&clock);
    globals::g_Computer_Name = QStringLiteral("FINISH-PC");
    globals::g_CPU_Info = QStringLiteral("Test CPU");
    Class_JPG_Bench bench;
    const QString report = Build_JPEG_Bench_Report(bench);
    platform::setClock(nullptr);
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 9) << report.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("JPG compression benchmark at: ")));
    EXPECT_GT(lines[0].size(), 30);
    EXPECT_EQ(lines[1], QStringLiteral("Computer name = FINISH-PC"));
    EXPECT_EQ(lines[2], QStringLiteral("CPU info: Test CPU "));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], QStringLiteral("332*880 =  2ms"));
    EXPECT_EQ(lines[5], QStringLiteral("332*1080 =  2ms"));
    EXPECT_EQ(lines[6], QStringLiteral("440*1080 =  2ms"));
    EXPECT_EQ(lines[7], QStringLiteral("660*1080 =  2ms"));
    EXPECT_EQ(lines[8], QStringLiteral("---Report end---"));
    EXPECT_FALSE(report.endsWith(QStringLiteral("\r\n")));
}
