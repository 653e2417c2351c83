/*
 * Checks the texts and numbers that describe the computer: processor, memory, system name, maker
 * and bitness. The reading functions take a root folder, so the tests point them at fixture trees
 * instead of the running system, and the architecture name is passed in as text. Formatting is
 * tested apart from reading, with plain numbers and a chosen locale. The default locale is shared
 * by the whole process, so tests that compare formatted numbers hold a LocaleScope while they run.
 */
#include "common/computer_info.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "tests/support/test_support.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace computer_info;

namespace {
// Path of a fixture tree, used as the root folder; the folder need not exist, which is how the
// missing-root cases are made.
QString fixture(const char *name) { return strivela::test::fixturesDir() + "/computer_info/" + name; }

// Number texts follow the system's format; each test says which one.
struct LocaleScope {
    explicit LocaleScope(const QLocale &l) { QLocale::setDefault(l); }
    // Goes back to the C locale, not to the one that was set before, so an outer scope with
    // another locale would not be restored by an inner one.
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};
} // namespace

TEST(ComputerInfo, BytesSizeTextTable)
{
    LocaleScope c(QLocale::c());
    // Each row ends just below 1024 of its unit, before rounding: one byte less than 1 MB is still
    // KB and rounds to 1024. KB values show at most one decimal, while 17098440704 / 1024^3 =
    // 15.924 shows two. From 1024 GB on the text is empty.
    const struct { uint64_t bytes; const char *text; } cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1024ull * 1024 - 1, "1024 KB"},     // rounds up within the KB row
        {1024ull * 1024, "1 MB"},
        {17098440704ull, "15.92 GB"},
        {1024ull * 1024 * 1024 * 1024 - 1, "1024 GB"},
        {1024ull * 1024 * 1024 * 1024, ""},
        {1126ull, "1.1 KB"},                 // 1.0996 -> 1.1
        {1075ull, "1 KB"},                   // 1.0498 -> 1.0, written without a trailing zero
        {1024512ull, "1000.5 KB"},           // no group separator
    };
    for (const auto &c : cases)
        EXPECT_EQ(bytesSizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(ComputerInfo, RoundingGoesToEvenOnExactTies)
{
    // 62.5 goes down to 62 and 63.5 up to 64, both even; 62.6 is no tie and goes to 63. A zero
    // divisor gives 0 instead of a division error.
    EXPECT_EQ(roundRatioHalfEven(625, 10), 62u);
    EXPECT_EQ(roundRatioHalfEven(635, 10), 64u);
    EXPECT_EQ(roundRatioHalfEven(626, 10), 63u);
    EXPECT_EQ(roundRatioHalfEven(1, 0), 0u);
}

TEST(ComputerInfo, CpuTextTableAndDecimalComma)
{
    LocaleScope c(QLocale::c());
    // The speed is given in MHz and shown in GHz with at most one decimal: 2394 is 2.394 and
    // becomes 2.4. The ties 2.45 and 2.35 both end at 2.4, the even digit.
    const struct { int32_t type, count, mhz; const char *text; } cases[] = {
        {586, 8, 3400, "CPU= 586 8 core 3.4GHz"},
        {586, 4, 3000, "CPU= 586 4 core 3GHz"},
        {586, 2, 2394, "CPU= 586 2 core 2.4GHz"},
        {586, 2, 2450, "CPU= 586 2 core 2.4GHz"}, // tie to the even digit
        {586, 2, 2350, "CPU= 586 2 core 2.4GHz"},
        {0, 1, 0, "CPU= 0 1 core 0GHz"},
    };
    // The loop variable hides the locale scope of the same name, which stays in force until the
    // test ends.
    for (const auto &c : cases)
        EXPECT_EQ(cpuInfoText({c.type, c.count, c.mhz, 64}), QString::fromLatin1(c.text)) << c.mhz;

    // Replaces the C locale for the rest of the test; the decimal sign follows the default locale
    // at the time of the call.
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(cpuInfoText({586, 8, 3400, 64}), "CPU= 586 8 core 3,4GHz");
    EXPECT_EQ(bytesSizeText(17098440704ull), "15,92 GB");
}

TEST(ComputerInfo, MemoryTextFreeShareTies)
{
    LocaleScope c(QLocale::c());
    // The share is free / total in whole percent: 625 of 1000 is 62.5 and goes to the even 62.
    EXPECT_EQ(physicalMemoryText({1000, 625}), "1000 bytes (62% Free)");
    EXPECT_EQ(physicalMemoryText({1000, 635}), "1000 bytes (64% Free)");
    // A total of 1024 GB has an empty size text, so only the space and the share are left.
    EXPECT_EQ(physicalMemoryText({1024ull * 1024 * 1024 * 1024, 0}), " (0% Free)");
}

TEST(ComputerInfo, DesktopFixture)
{
    LocaleScope c(QLocale::c());
    const QString root = fixture("x86_desktop");
    const CpuFacts cpu = readCpu(root, "x86_64");
    EXPECT_EQ(cpu.processorCount, 4);
    EXPECT_EQ(cpu.speedMHz, 3400); // the nominal speed, not the momentary 1200 MHz nor the turbo 4500
    EXPECT_EQ(cpu.dataWidth, 64);
    EXPECT_EQ(cpuInfoText(cpu), "CPU= 586 4 core 3.4GHz");

    const auto memory = readMemory(root);
    ASSERT_TRUE(memory.has_value());
    EXPECT_EQ(physicalMemoryText(*memory), "15.92 GB (62% Free)");
    EXPECT_EQ(osCaption(root), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(manufacturerModel(root), "Test Maker Inc.,Finish Line PC 9");
    EXPECT_EQ(manufacturer(root), "Test Maker Inc.");
    EXPECT_EQ(osAddressWidth("x86_64"), "64");
}

TEST(ComputerInfo, VirtualMachineFixtureWithoutSysfs)
{
    LocaleScope c(QLocale::c());
    const QString root = fixture("vm_no_sysfs");
    const CpuFacts cpu = readCpu(root, "i686");
    EXPECT_EQ(cpuInfoText(cpu), "CPU= 586 2 core 2.4GHz");
    EXPECT_EQ(cpu.dataWidth, 32);
    const auto memory = readMemory(root);
    ASSERT_TRUE(memory.has_value());
    EXPECT_EQ(physicalMemoryText(*memory), "200 KB (64% Free)"); // MemFree when MemAvailable is missing
    EXPECT_EQ(osCaption(root), "Unknown OS");
    // Maker and model are both empty here, but the comma between them stays.
    EXPECT_EQ(manufacturerModel(root), ",");
    EXPECT_EQ(osAddressWidth("i686"), "32");
}

TEST(ComputerInfo, ArmFixtureAndMissingRoot)
{
    const QString root = fixture("arm_board");
    const CpuFacts cpu = readCpu(root, "aarch64");
    // Type and speed come out as 0 for this board, while the processors are still counted.
    EXPECT_EQ(cpuInfoText(cpu), "CPU= 0 3 core 0GHz");
    EXPECT_EQ(cpu.dataWidth, 64);
    EXPECT_EQ(osCaption(root), "Raspbian");
    EXPECT_FALSE(readMemory(root).has_value());

    const QString nowhere = fixture("does_not_exist");
    // A root that does not exist gives zero processors and the fallback name, not an error.
    EXPECT_EQ(readCpu(nowhere, "x86_64").processorCount, 0);
    EXPECT_EQ(osCaption(nowhere), "Unknown OS");
}

TEST(ComputerInfo, BitnessIsCachedInTheSettingsFile)
{
    strivela::test::TempDataDir dir;
    globals::setDataFolder(dir.path());
    Write_INI("settings", "osbitness", "64", globals::g_INI_Path);
    Write_INI("settings", "cpubitness", "N/A", globals::g_INI_Path);
    Check_Bitness(fixture("x86_desktop"));
    EXPECT_EQ(globals::g_OS_Bitness, "64");            // stored text used as it is
    EXPECT_FALSE(globals::g_CPU_Bitness.isEmpty());    // "N/A" asks again ...
    EXPECT_NE(globals::g_CPU_Bitness, "N/A");
    // Read with "Settings" although it was written under "settings": the case of the section name
    // makes no difference.
    EXPECT_EQ(Read_INI("Settings", "cpubitness", globals::g_INI_Path), globals::g_CPU_Bitness); // ... and stores it

    // Text that is no plain number is also taken as stored; the value is not checked for being 32
    // or 64.
    Write_INI("settings", "osbitness", "32bit-custom", globals::g_INI_Path);
    Check_Bitness(fixture("x86_desktop"));
    EXPECT_EQ(globals::g_OS_Bitness, "32bit-custom");
    globals::resetToDefaults();
}

TEST(ComputerInfo, InformationClassesGiveTheFactsOfOneReading)
{
    LocaleScope c(QLocale::c());
    const QString root = fixture("x86_desktop");
    const Class_CPUInfo cpu(root, "x86_64");
    EXPECT_EQ(cpu.ProcessorType(), 586);
    EXPECT_EQ(cpu.NumberOrfProcessors(), 4);
    EXPECT_EQ(cpu.GetCPUSpeed(), 3400);
    EXPECT_GT(cpu.PageSize(), 0);
    EXPECT_EQ(cpu.OemID(), 9);                                  // x86-64
    // The model is in the top byte (158 = 0x9E), the stepping in the next (10 = 0x0A) and the
    // family in the low half. The top bit is set, so the value is negative as int32_t.
    EXPECT_EQ(cpu.Reserved(), int32_t(0x9E0A0006u));           // family 6, model 158, stepping 10
    EXPECT_EQ(cpu.MinimumApplicationAddress(), 65536);          // no mmap_min_addr in the fixture
    EXPECT_EQ(cpu.MaximumApplicationAddress(), 0x7FFEFFFF);
    EXPECT_EQ(cpu.AllocationGranularity(), cpu.PageSize());
    EXPECT_NE(cpu.ActiveProcessorMask() & 0xFFFF, 0);           // this program runs on some processor

    const Class_Memstatus_2 memory(root);
    ASSERT_TRUE(memory.valid());
    EXPECT_EQ(memory.Mem_Tot_phys(), "15.92 GB (62% Free)");
    EXPECT_EQ(Class_Memstatus_2::Bytes_Size_Text(1023), "1023 bytes");
    // High and low halves of a 64-bit number: 3 * 2^32 + 4213538816 = 17098440704. The low half is
    // above the int32_t range, so it must be taken as unsigned.
    EXPECT_EQ(Class_Memstatus_2::UInt64_To_Double(3, 4213538816u), 17098440704.0);
    EXPECT_FALSE(Class_Memstatus_2(fixture("no_such_root")).valid());
    // Without a valid reading the text is empty, not "0 bytes".
    EXPECT_EQ(Class_Memstatus_2(fixture("no_such_root")).Mem_Tot_phys(), "");
}
