// Puts arbitrary bytes where the open marathon result file lies, opens it as the set-time window
// does at start, records, overrides and closes: nothing may crash, a damaged file is kept aside,
// and the closed file must read again.
#include "fuzz/fuzz_support.h"
#include "marathon/marathon_result_file.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QTemporaryDir &scratch = fuzz::setUp();
    QDir folder(scratch.filePath(QStringLiteral("results")));
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    marathon::MarathonResultFile file(folder.path());
    {
        QFile f(file.tempPath());
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const auto open = file.Check_For_Existing_Result_File(QStringLiteral("CAP"), QStringLiteral("BACK"), QStringLiteral("EV"));
    const int before = file.entries();
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), int(std::min<size_t>(size, 6)));
    const marathon::MarathonEntry entry{text, text, QStringLiteral("10:00:00"), text, QStringLiteral("01:00,00"),
                                        QStringLiteral("/cap/a.kx3"), 1};
    if (file.earlierEntry(entry.heatId, entry.competitor))
        file.Override_Result(entry);
    else if (file.Add_Marathon_XML(entry) && file.entries() != before + 1)
        std::abort();
    const auto closed = file.close({}, {}, {}, QDateTime(QDate(2026, 1, 1), QTime(1, 2, 3)));
    if (closed.ok) {
        Class_Strivela_result_XML again;
        if (!again.Load_Existing_XML(closed.closedPath).ok)
            std::abort();
    }
    (void)open;
    return 0;
}
