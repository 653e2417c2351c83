/*
 * Builds, stores and reads back the settings entry of each heat panel. startedValue and
 * parseStarted are a pair: the field order written by one is what the other takes apart, so they
 * must change together. read and restore share "N/A" as the mark of a missing entry, which lets a
 * caller save an entry and later put it back.
 */
#include "station/active_heats.h"

#include "common/globals.h"
#include "common/ini_access.h"
#include "platform/ini_file.h"

#include <limits>

namespace station::active_heats {

namespace {
const QString kStarted = QStringLiteral("started");

std::optional<int32_t> number(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // The text is read as 64 bits first, so 3000000000 is refused here instead of wrapping when
    // narrowed. Empty text fails through ok.
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return int32_t(v);
}
} // namespace

QString keyOf(int panel)
{
    return QStringLiteral("Heat") + QString::number(panel);
}

QString startedValue(const QString &path, int32_t startLocalMs, const QString &heatId, int32_t bufferSize)
{
    return path + QStringLiteral(",started,") + QString::number(startLocalMs) + QLatin1Char(',') + heatId +
           QLatin1Char(',') + QString::number(bufferSize);
}

QString abortedValue(const QString &path)
{
    return path + QStringLiteral(",aborted");
}

std::optional<StartedHeat> parseStarted(const QString &value)
{
    // The path ends with ".kx3" (it may hold "," in its folder); the Heat ID lies between the start
    // time and the last field, so it may hold "," too.
    qsizetype pathEnd = value.indexOf(QStringLiteral(".kx3,"), 0, Qt::CaseInsensitive);
    if (pathEnd >= 0)
        pathEnd += 4;
    else
        pathEnd = value.indexOf(QLatin1Char(','));
    // Refuses a value without a comma, such as "N/A", and one with an empty path.
    if (pathEnd <= 0)
        return std::nullopt;
    const QString rest = value.mid(pathEnd + 1);
    const qsizetype stateEnd = rest.indexOf(QLatin1Char(','));
    if (stateEnd < 0 || rest.left(stateEnd) != kStarted)
        return std::nullopt;
    const QString afterState = rest.mid(stateEnd + 1);
    const qsizetype msEnd = afterState.indexOf(QLatin1Char(','));
    // The outer commas bound the Heat ID. In "36000000,7,1,50000" they stand at 8 and 12, so the
    // ID is the 3 characters from 9, "7,1".
    const qsizetype sizeStart = afterState.lastIndexOf(QLatin1Char(','));
    // "36000000,50000" has one comma, found from both ends. An empty ID between two commas is
    // accepted.
    if (msEnd < 0 || sizeStart == msEnd) // no Heat ID field
        return std::nullopt;
    const auto ms = number(afterState.left(msEnd));
    const auto size = number(afterState.mid(sizeStart + 1));
    if (!ms || !size)
        return std::nullopt;
    StartedHeat heat;
    heat.path = value.left(pathEnd);
    heat.startLocalMs = *ms;
    heat.heatId = afterState.mid(msEnd + 1, sizeStart - msEnd - 1);
    heat.bufferSize = *size;
    return heat;
}

QString read(int panel)
{
    // A long folder, event name and Heat ID go past the usual cap: cut, the entry would lose its heat.
    const std::optional<QString> value =
        platform::IniFile::read(globals::g_INI_Path, kSection, keyOf(panel), std::numeric_limits<int>::max());
    // An empty entry reads the same as a missing one, so restore removes the key in both cases.
    return value && !value->isEmpty() ? *value : QStringLiteral("N/A");
}

bool write(int panel, const QString &value)
{
    return Write_INI(kSection, keyOf(panel), value, globals::g_INI_Path) == 1;
}

void restore(int panel, const QString &value)
{
    // Writing the mark itself would leave a key where there was none.
    if (value == QLatin1String("N/A"))
        Delete_INI_Key(kSection, keyOf(panel), globals::g_INI_Path);
    else
        write(panel, value);
}

void removeAll()
{
    for (int i = 0; i < kPanels; ++i)
        Delete_INI_Key(kSection, keyOf(i), globals::g_INI_Path);
}

bool anyStarted()
{
    for (int i = 0; i < kPanels; ++i)
        if (parseStarted(read(i)))
            return true;
    return false;
}

} // namespace station::active_heats
