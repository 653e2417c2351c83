#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// Descriptions of the computer the program runs on, in the forms the recording header, the error
// report, the trace and the event log carry. The readers take the file-system root, so tests can
// point them at a fixture tree instead of "/".
namespace computer_info {

// What the processor readers found.
struct CpuFacts {
    int32_t processorType = 0;   // the old system-information number (586 for the x86 family)
    int32_t processorCount = 0;  // logical processors
    int32_t speedMHz = 0;        // nominal speed; 0 when unknown
    int32_t dataWidth = 0;       // 64 or 32; 0 when unknown
    int32_t architecture = 0;    // the system-information architecture number (9 x86-64, 0 x86, 5 ARM, 12 ARM64)
    int32_t family = 0;          // processor level: the family of the first processor
    int32_t model = 0;
    int32_t stepping = 0;
    int32_t minimumAddress = 0;  // lowest address a program may map
};

struct MemoryFacts {
    uint64_t totalBytes = 0;
    uint64_t availableBytes = 0;
};

// Readers over <root>/proc, <root>/sys and <root>/etc. machine is uname's machine text;
// empty means ask uname.
CpuFacts readCpu(const QString &root = QStringLiteral("/"), const QString &machine = {});
std::optional<MemoryFacts> readMemory(const QString &root = QStringLiteral("/"));
// The operating-system caption (os-release PRETTY_NAME), or "Unknown OS".
QString osCaption(const QString &root = QStringLiteral("/"));
// Address width of the operating system as digits ("64" or "32").
QString osAddressWidth(const QString &machine = {});
// "manufacturer,model" from the DMI id entries; each part empty when missing.
QString manufacturerModel(const QString &root = QStringLiteral("/"));
QString manufacturer(const QString &root = QStringLiteral("/"));
// Number of display monitors.
int32_t monitorCount();

// Text forms.
// "CPU= 586 8 core 3.4GHz": speed in GHz rounded to one decimal (tie to even), system number format.
QString cpuInfoText(const CpuFacts &cpu);
// "1023 bytes", "1 KB", "15.92 GB"; empty for 1024^4 bytes or more.
QString bytesSizeText(uint64_t bytes);
// Size text, " (", free percentage (tie to even), "% Free)".
QString physicalMemoryText(const MemoryFacts &memory);
// Half-to-even rounding of numerator/denominator, exact.
uint64_t roundRatioHalfEven(uint64_t numerator, uint64_t denominator);

// The processor facts of one reading, as the processor text takes them.
class Class_CPUInfo {
public:
    explicit Class_CPUInfo(const QString &root = QStringLiteral("/"), const QString &machine = {});
    int32_t ProcessorType() const { return m_cpu.processorType; }
    int32_t NumberOrfProcessors() const { return m_cpu.processorCount; }
    int32_t PageSize() const { return m_pageSize; }
    // The rest of the system-information record; the program reads none of them.
    int32_t MaximumApplicationAddress() const;
    int32_t MinimumApplicationAddress() const { return m_cpu.minimumAddress; }
    // Architecture number in the low word, the reserved word 0.
    int32_t OemID() const { return m_cpu.architecture; }
    // Processor level (family) in the low word, revision (model * 256 + stepping) in the high word.
    int32_t Reserved() const;
    // The granularity of the memory a program maps: one page.
    int32_t AllocationGranularity() const { return m_pageSize; }
    // Processors 0 to 31 this program may run on, one bit each.
    int32_t ActiveProcessorMask() const;
    // Nominal speed in MHz; 0 when unknown.
    int32_t GetCPUSpeed() const { return m_cpu.speedMHz; }
    const CpuFacts &facts() const { return m_cpu; }

private:
    CpuFacts m_cpu;
    int32_t m_pageSize = 0;
};

// The memory status of one reading.
class Class_Memstatus_2 {
public:
    explicit Class_Memstatus_2(const QString &root = QStringLiteral("/"));
    bool valid() const { return m_memory.has_value(); }
    // The physical memory text; empty when the status could not be read.
    QString Mem_Tot_phys() const;
    static QString Bytes_Size_Text(uint64_t bytes) { return bytesSizeText(bytes); }
    // A byte count given as two unsigned 32-bit halves.
    static double UInt64_To_Double(uint32_t high, uint32_t low) { return double(high) * 4294967296.0 + double(low); }

private:
    std::optional<MemoryFacts> m_memory;
};

// The program-wide values (globals::g_CPU_Info, g_OS_Version, g_OS_Bitness, g_CPU_Bitness,
// g_Phys_Memory, m_Manufacturer_Model, g_Monitor_Count), gathered from the given root.
void Get_CPU_Info(const QString &root = QStringLiteral("/"));
// Bitness texts cached in the settings file (keys osbitness/cpubitness of section Settings).
void Check_Bitness(const QString &root = QStringLiteral("/"));
void Get_Physical_Memory(const QString &root = QStringLiteral("/"));

// The operating-system queries.
namespace Module_OS_Version {
QString Get_Manufacturer_Model(const QString &root = QStringLiteral("/"));
QString Get_Manufacturer(const QString &root = QStringLiteral("/"));
QString Get_OS_Caption(const QString &root = QStringLiteral("/"));
// Empty (and reported) when the width cannot be found.
QString GetOsBitness(const QString &machine = {});
QString Get_CPU_DataWidth(const QString &root = QStringLiteral("/"));
} // namespace Module_OS_Version
using Module_OS_Version::Get_CPU_DataWidth;
using Module_OS_Version::Get_Manufacturer;
using Module_OS_Version::Get_Manufacturer_Model;
using Module_OS_Version::Get_OS_Caption;
using Module_OS_Version::GetOsBitness;

namespace Module_MonitorCount {
int32_t Monitor_Count();
} // namespace Module_MonitorCount
using Module_MonitorCount::Monitor_Count;

} // namespace computer_info
