/*
 * Gathers processor, memory, operating system and machine facts from Linux system files and calls,
 * and turns them into short texts for the program's globals. The file readers take a root
 * directory that is put before their paths, and a file that cannot be opened leads to an empty,
 * absent or default value. The two classes read their facts once, at construction, and the
 * functions that fill the CPU and memory globals build on them. Check_Bitness asks the system only
 * for values the settings file does not supply.
 */
#include "common/computer_info.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "common/ini_access.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStringList>
#include <functional>
#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace computer_info {

namespace {

QString pathUnder(const QString &root, const QString &relative)
{
    // The relative path must not begin with a slash: root "/tmp/x" and "proc/cpuinfo" give
    // "/tmp/x/proc/cpuinfo", and an empty root means the real file system.
    QString r = root.isEmpty() ? QStringLiteral("/") : root;
    if (!r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return r + relative;
}

std::optional<QString> readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Pseudo-files report size 0: read until the end.
    return QString::fromUtf8(f.readAll());
}

QString machineName(const QString &machine)
{
    // A name passed in wins. Otherwise the running kernel is asked, whatever root the caller reads
    // its files from.
    if (!machine.isEmpty())
        return machine;
    utsname u{};
    if (uname(&u) != 0)
        return {};
    return QString::fromLatin1(u.machine);
}

bool is64BitMachine(const QString &machine)
{
    // Names such as x86_64, aarch64 and ppc64le carry the "64"; s390x is 64-bit without it and
    // needs its own test.
    return machine.contains(QLatin1String("64")) || machine == QLatin1String("s390x");
}

bool isX86(const QString &machine)
{
    static const QStringList x86 = {"x86_64", "amd64", "i386", "i486", "i586", "i686"};
    return x86.contains(machine);
}

// "key : value" of a cpuinfo/meminfo line.
QString valueAfterColon(const QString &line)
{
    const int colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : line.mid(colon + 1).trimmed();
}

std::optional<int64_t> readFrequencyKHz(const QString &root, const QString &name)
{
    auto text = readText(pathUnder(root, QStringLiteral("sys/devices/system/cpu/cpu0/cpufreq/") + name));
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qlonglong v = text->trimmed().toLongLong(&ok);
    // Zero and negative values count as unknown, so readCpu goes on to its next source of the
    // speed.
    if (!ok || v <= 0)
        return std::nullopt;
    return v;
}

// Numbers as the system writes them, without group separators and without trailing zeros.
QString numberText(uint64_t scaled, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The value arrives multiplied by 10 to the power of decimals. 1600 with two decimals divides
    // evenly and gives "16"; 1550 loses one zero, becomes 155 over 10 with one decimal shown, and
    // gives "15.5".
    uint64_t divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    if (scaled % divisor == 0)
        return locale.toString(static_cast<qulonglong>(scaled / divisor));
    int shown = decimals;
    while (shown > 0 && scaled % 10 == 0) {
        scaled /= 10;
        divisor /= 10;
        --shown;
    }
    return locale.toString(static_cast<double>(scaled) / static_cast<double>(divisor), 'f', shown);
}

QString firstLine(const QString &root, const QString &relative)
{
    auto text = readText(pathUnder(root, relative));
    // A file that cannot be read and a blank first line both give an empty text, so callers cannot
    // tell them apart.
    return text ? text->section(QLatin1Char('\n'), 0, 0).trimmed() : QString();
}

} // namespace

uint64_t roundRatioHalfEven(uint64_t numerator, uint64_t denominator)
{
    if (denominator == 0)
        return 0;
    const uint64_t q = numerator / denominator;
    const uint64_t r = numerator % denominator;
    // Twice the remainder is compared with the denominator, which finds an exact tie without
    // floating point. 25/10 leaves 5, a tie with even quotient 2, and stays 2; 35/10 is a tie with
    // odd quotient 3 and becomes 4.
    const uint64_t twice = 2 * r;
    if (twice > denominator || (twice == denominator && (q % 2) == 1))
        return q + 1;
    return q;
}

CpuFacts readCpu(const QString &root, const QString &machineIn)
{
    CpuFacts cpu;
    const QString machine = machineName(machineIn);
    // The program always saw the x86 family as a Pentium-class processor (586).
    cpu.processorType = isX86(machine) ? 586 : 0;

    double cpuinfoMHz = 0;
    bool longMode = false;
    if (auto text = readText(pathUnder(root, QStringLiteral("proc/cpuinfo")))) {
        const QStringList lines = text->split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString key = line.section(QLatin1Char(':'), 0, 0).trimmed();
            // The file repeats its block for each logical processor. The "processor" lines are
            // counted, while the other fields keep their first non-zero value. Keys are compared
            // whole, so "model name" is not taken for "model".
            if (key == QLatin1String("processor"))
                ++cpu.processorCount;
            else if (key == QLatin1String("cpu MHz") && cpuinfoMHz == 0)
                cpuinfoMHz = valueAfterColon(line).toDouble();
            else if (key == QLatin1String("cpu family") && cpu.family == 0)
                cpu.family = valueAfterColon(line).toInt();
            else if (key == QLatin1String("model") && cpu.model == 0)
                cpu.model = valueAfterColon(line).toInt();
            else if (key == QLatin1String("stepping") && cpu.stepping == 0)
                cpu.stepping = valueAfterColon(line).toInt();
            else if (key == QLatin1String("flags") && !longMode)
                longMode = valueAfterColon(line).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains("lm");
        }
    }

    // The nominal speed first; the momentary speed of cpuinfo only when nothing better is known.
    if (auto khz = readFrequencyKHz(root, QStringLiteral("base_frequency")))
        cpu.speedMHz = static_cast<int32_t>(roundRatioHalfEven(static_cast<uint64_t>(*khz), 1000));
    else if (auto khz = readFrequencyKHz(root, QStringLiteral("cpuinfo_max_freq")))
        cpu.speedMHz = static_cast<int32_t>(roundRatioHalfEven(static_cast<uint64_t>(*khz), 1000));
    else if (cpuinfoMHz > 0)
        cpu.speedMHz = static_cast<int32_t>(cpuinfoMHz + 0.5);

    // "aarch64" does not begin with "arm", so it has its own branch, while the prefix test takes
    // names such as armv7l. Other machines keep the default of CpuFacts.
    if (machine == QLatin1String("x86_64") || machine == QLatin1String("amd64"))
        cpu.architecture = 9;
    else if (machine == QLatin1String("aarch64"))
        cpu.architecture = 12;
    else if (machine.startsWith(QLatin1String("arm")))
        cpu.architecture = 5;
    const QString minimum = firstLine(root, QStringLiteral("proc/sys/vm/mmap_min_addr"));
    // 65536 stands in when the file is missing or blank; a text that is not a number gives 0.
    cpu.minimumAddress = minimum.isEmpty() ? 65536 : minimum.toInt();

    // On x86 the "lm" flag decides, not the machine name, so a 32-bit i686 kernel on a 64-bit
    // processor still gives 64. Elsewhere the width follows the machine name.
    if (isX86(machine))
        cpu.dataWidth = longMode ? 64 : 32;
    else if (!machine.isEmpty())
        cpu.dataWidth = is64BitMachine(machine) ? 64 : 32;
    return cpu;
}

std::optional<MemoryFacts> readMemory(const QString &root)
{
    auto text = readText(pathUnder(root, QStringLiteral("proc/meminfo")));
    if (!text)
        return std::nullopt;
    std::optional<uint64_t> total, available, freeBytes;
    for (const QString &line : text->split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char(':'), 0, 0).trimmed();
        const QStringList parts = valueAfterColon(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        bool ok = false;
        uint64_t v = parts[0].toULongLong(&ok);
        if (!ok)
            continue;
        // The kernel's "kB" means 1024 bytes, so "16 kB" becomes 16384. A number without that unit
        // is taken as it stands.
        if (parts.size() > 1 && parts[1].compare(QLatin1String("kB"), Qt::CaseInsensitive) == 0)
            v *= 1024;
        if (key == QLatin1String("MemTotal"))
            total = v;
        else if (key == QLatin1String("MemAvailable"))
            available = v;
        else if (key == QLatin1String("MemFree"))
            freeBytes = v;
    }
    // The total is required, since the percentage is measured against it; without it the memory
    // text stays empty.
    if (!total)
        return std::nullopt;
    // MemAvailable also counts cache the kernel can give back, so it is preferred. Older kernels
    // do not report it, and MemFree then takes its place.
    return MemoryFacts{*total, available ? *available : freeBytes.value_or(0)};
}

QString osCaption(const QString &root)
{
    // The second path is tried when the first file cannot be opened or yields no name.
    for (const char *file : {"etc/os-release", "usr/lib/os-release"}) {
        auto text = readText(pathUnder(root, QString::fromLatin1(file)));
        if (!text)
            continue;
        QString name;
        for (const QString &line : text->split(QLatin1Char('\n'))) {
            const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
            // Takes everything after the first "=", so a value that contains the sign itself stays
            // whole.
            QString value = line.section(QLatin1Char('='), 1).trimmed();
            if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
                value = value.mid(1, value.size() - 2);
            // PRETTY_NAME ends the search at once wherever it stands, while NAME is only kept
            // until the whole file has been read, as a PRETTY_NAME may still follow.
            if (key == QLatin1String("PRETTY_NAME") && !value.isEmpty())
                return value;
            if (key == QLatin1String("NAME"))
                name = value;
        }
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Unknown OS");
}

QString osAddressWidth(const QString &machine)
{
    const QString m = machineName(machine);
    if (m.isEmpty())
        return {};
    return is64BitMachine(m) ? QStringLiteral("64") : QStringLiteral("32");
}

QString manufacturer(const QString &root) { return firstLine(root, QStringLiteral("sys/class/dmi/id/sys_vendor")); }

QString manufacturerModel(const QString &root)
{
    // The comma is written even when a part is empty, so the vendor is always what stands before
    // it.
    return manufacturer(root) + QLatin1Char(',') + firstLine(root, QStringLiteral("sys/class/dmi/id/product_name"));
}

int32_t monitorCount()
{
    // Screens are known only to a QGuiApplication; in a console program, or before the application
    // object exists, the count is 0.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return 0;
    return static_cast<int32_t>(QGuiApplication::screens().size());
}

QString cpuInfoText(const CpuFacts &cpu)
{
    // A negative speed is raised to 0 before the unsigned cast, which would otherwise make it
    // huge. 3192 MHz is 31.92 tenths, rounded to 32 and shown as "3.2GHz"; 3000 MHz shows as
    // "3GHz".
    const uint64_t tenthsGHz = roundRatioHalfEven(static_cast<uint64_t>(std::max(0, cpu.speedMHz)), 100);
    return QStringLiteral("CPU= ") + QString::number(cpu.processorType) + QLatin1Char(' ') +
           QString::number(cpu.processorCount) + QStringLiteral(" core") + QLatin1Char(' ') +
           numberText(tenthsGHz, 1) + QStringLiteral("GHz");
}

QString bytesSizeText(uint64_t b)
{
    constexpr uint64_t K = 1024;
    if (b < K)
        return QString::number(b) + QStringLiteral(" bytes");
    // The size is multiplied by 10 or 100 before the division to keep one or two decimals in whole
    // numbers: 1536 bytes give 15360 / 1024 = 15, shown as 1.5 KB. The unit is chosen before
    // rounding, so 1048575 bytes show as 1024 KB.
    if (b < K * K)
        return numberText(roundRatioHalfEven(b * 10, K), 1) + QStringLiteral(" KB");
    if (b < K * K * K)
        return numberText(roundRatioHalfEven(b * 100, K * K), 2) + QStringLiteral(" MB");
    if (b < K * K * K * K)
        return numberText(roundRatioHalfEven(b * 100, K * K * K), 2) + QStringLiteral(" GB");
    // Sizes from 1024 GB upward have no unit here and give an empty text.
    return {};
}

// 4 GB available of 16 GB gives 25 percent. A total of 0 gives 0 percent, because
// roundRatioHalfEven answers 0 for a zero denominator.
QString physicalMemoryText(const MemoryFacts &m)
{
    // Available bytes below 2^57 keep the product within 64 bits.
    const uint64_t percent = roundRatioHalfEven(m.availableBytes * 100, m.totalBytes);
    return bytesSizeText(m.totalBytes) + QStringLiteral(" (") + QString::number(percent) + QStringLiteral("% Free)");
}

// sysconf returns -1 on failure, which is stored as a page size of 0.
Class_CPUInfo::Class_CPUInfo(const QString &root, const QString &machine)
    : m_cpu(readCpu(root, machine)), m_pageSize(int32_t(std::max<long>(0, sysconf(_SC_PAGESIZE))))
{
}

int32_t Class_CPUInfo::MaximumApplicationAddress() const
{
    // The top of a 32-bit program's space, less the 64 KB guard below it; a 64-bit space does not
    // fit the 32-bit property.
    return INT32_MAX - 65536;
}

int32_t Class_CPUInfo::Reserved() const
{
    // Model goes to bits 24 to 31, stepping to bits 16 to 23 and family to the low 16 bits. Family
    // 6, model 158, stepping 10 give 0x9E0A0006, which reads as a negative number in the signed
    // result.
    const uint32_t revision = uint32_t(m_cpu.model & 0xFF) << 8 | uint32_t(m_cpu.stepping & 0xFF);
    return int32_t(revision << 16 | uint32_t(m_cpu.family & 0xFFFF));
}

int32_t Class_CPUInfo::ActiveProcessorMask() const
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Process id 0 asks for the calling thread's own affinity; a failed call gives an empty mask.
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 0;
    uint32_t mask = 0;
    // The result has 32 bits, so processors numbered 32 and above are left out. Processors 0 and 2
    // give 5, and processor 31 makes the signed result negative.
    for (int i = 0; i < 32; ++i)
        if (CPU_ISSET(i, &set))
            mask |= 1u << i;
    return int32_t(mask);
}

Class_Memstatus_2::Class_Memstatus_2(const QString &root) : m_memory(readMemory(root)) {}

QString Class_Memstatus_2::Mem_Tot_phys() const { return m_memory ? physicalMemoryText(*m_memory) : QString(); }

void Get_CPU_Info(const QString &root)
{
    try {
        const Class_CPUInfo cpu(root);
        globals::g_CPU_Info = cpuInfoText(cpu.facts());
        globals::g_OS_Version = Get_OS_Caption(root);
    } catch (const std::exception &e) {
        KXV_Error_Handler(QString::fromLocal8Bit(e.what()), 0, 3, QStringLiteral("Get_CPU_Info of Module Module_Strivela"));
    }
}

void Check_Bitness(const QString &root)
{
    try {
        const QString section = QStringLiteral("Settings");
        auto cached = [&](const QString &key, QString &target, const std::function<QString()> &query) {
            // "N/A" is the default for a missing key, so a stored "N/A" also leads to a new query.
            // Any other stored text wins over what the system would answer now.
            const QString stored = Read_INI(section, key, globals::g_INI_Path, QStringLiteral("N/A"));
            if (stored != QLatin1String("N/A")) {
                target = stored;
                return;
            }
            target = query();
            Write_INI(section, key, target, globals::g_INI_Path);
        };
        cached(QStringLiteral("osbitness"), globals::g_OS_Bitness, [] { return GetOsBitness(); });
        cached(QStringLiteral("cpubitness"), globals::g_CPU_Bitness, [&] { return Get_CPU_DataWidth(root); });
    } catch (const std::exception &e) {
        KXV_Error_Handler(QString::fromLocal8Bit(e.what()), 0, 3, QStringLiteral("Check_Bitness of Module Module_Strivela"));
    }
}

void Get_Physical_Memory(const QString &root)
{
    const Class_Memstatus_2 memory(root);
    // Without valid memory facts the global keeps its earlier text.
    if (memory.valid())
        globals::g_Phys_Memory = memory.Mem_Tot_phys();
}

namespace Module_OS_Version {

QString Get_OS_Caption(const QString &root) { return osCaption(root); }

QString GetOsBitness(const QString &machine)
{
    const QString width = osAddressWidth(machine);
    if (width.isEmpty()) // the machine could not be named: reported, and asked again at the next start
        KXV_Error_Handler(QStringLiteral("The machine's address width is unknown"), 0, 1,
                          QStringLiteral("GetOsBitness of Module Module_OS_Version"));
    return width;
}

QString Get_CPU_DataWidth(const QString &root)
{
    const int32_t width = readCpu(root).dataWidth;
    // A width that is not positive means unknown and becomes an empty text, as in GetOsBitness,
    // but without a report.
    return width > 0 ? QString::number(width) : QString();
}

QString Get_Manufacturer_Model(const QString &root) { return manufacturerModel(root); }
QString Get_Manufacturer(const QString &root) { return manufacturer(root); }

} // namespace Module_OS_Version

namespace Module_MonitorCount {
int32_t Monitor_Count() { return monitorCount(); }
} // namespace Module_MonitorCount

} // namespace computer_info
