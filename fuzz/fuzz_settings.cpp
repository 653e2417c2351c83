// Reads arbitrary bytes as the settings file through the program's own loaders, then writes a
// value into it: nothing may crash, and a value written must read back.
#include "common/ini_access.h"
#include "fuzz/fuzz_support.h"
#include "platform/ini_file.h"
#include "replay/elapsed_time.h"
#include "lanes/lane_model.h"
#include "results/result_exporter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("Strivela.ini"), data, size);
    if (path.isEmpty())
        return 0;
    globals::g_INI_Path = path;
    for (const QString &section : platform::IniFile::sections(path))
        for (const QString &key : platform::IniFile::keys(path, section))
            (void)Read_INI(section, key, path);
    LaneModel lanes;
    lanes.Load_Lane_Settings(path, false);
    lanes.Load_Lane_Settings(path, true);
    lanes.Load_options(path);
    judging::Apply_Timing_Setting(path);
    ResultExporter exporter(path);
    (void)exporter.loadFormat();
    exporter.loadFolder();
    const QString value = QStringLiteral("C:\\Strivela 42");
    if (Write_INI(QStringLiteral("Canoe"), QStringLiteral("fuzz_key"), value, path) == 1
        && Read_INI(QStringLiteral("Canoe"), QStringLiteral("fuzz_key"), path) != value)
        std::abort(); // a value stored without error must come back as written
    return 0;
}
