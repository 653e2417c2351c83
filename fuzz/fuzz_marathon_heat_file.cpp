// Loads arbitrary bytes as marathon.xml, reads and writes every heat's values, looks up a
// competitor and saves: nothing may crash, a damaged file is set aside, and a saved file must load again.
#include "common/kxv_error.h"
#include "fuzz/fuzz_support.h"
#include "marathon/marathon_heat_file.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QTemporaryDir &scratch = fuzz::setUp();
    QDir folder(scratch.filePath(QStringLiteral("heats")));
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    const QString path = folder.filePath(QStringLiteral("marathon.xml"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    marathon::MarathonHeatFile file(path);
    file.setPresent(true);
    const marathon::HeatFileLoad load = file.Load_Marathon_file();
    if (!load.ok) {
        // Never emptied in place: either set aside or still there as it was.
        if (load.keptAs.isEmpty() != QFile::exists(path))
            std::abort();
        (void)file.Find_Heat_from_Competitor(QStringLiteral("12"));
        return 0;
    }
    const QString competitor = QString::fromLatin1(reinterpret_cast<const char *>(data), int(std::min<size_t>(size, 8)));
    (void)file.Find_Heat_from_Competitor(competitor);
    for (int heat = 0; heat <= marathon::kHeatCount + 1; ++heat) {
        try {
            const QString start = file.value(heat, marathon::HeatField::Start);
            file.setValue(heat, marathon::HeatField::Start, marathon::Normalise_Start_Time(start));
            file.setValue(heat, marathon::HeatField::Num, competitor);
        } catch (const KxvError &) {
            // heats 0 and 61 are no heats
        }
    }
    try {
        file.setEventName(QStringLiteral("a\x01<b>'\""));
    } catch (const KxvError &) {
    }
    if (file.Save_Marathon_File() == marathon::MarathonHeatFile::SaveOutcome::Saved) {
        marathon::MarathonHeatFile again(path);
        if (!again.Load_Marathon_file().ok)
            std::abort(); // a file saved as a success must read again
        // ... and read back equal (line breaks as XML reads them: CR LF and CR become LF).
        auto lines = [](QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')); };
        auto read = [&](const marathon::MarathonHeatFile &f, int heat, marathon::HeatField field) {
            try {
                return lines(f.value(heat, field));
            } catch (const KxvError &) {
                return QStringLiteral("<none>");
            }
        };
        for (int heat = 1; heat <= marathon::kHeatCount; ++heat)
            for (auto field : {marathon::HeatField::Num, marathon::HeatField::Name, marathon::HeatField::HighCompetitor,
                               marathon::HeatField::Start})
                if (read(file, heat, field) != read(again, heat, field))
                    std::abort();
    }
    return 0;
}
