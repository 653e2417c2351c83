#pragma once
// Section `active_heats` of the settings file: one key per heat panel ("Heat0".."Heat2"), so that
// heats started when the program ended abnormally can be reloaded.
#include <QString>
#include <cstdint>
#include <optional>

namespace station::active_heats {

inline const QString kSection = QStringLiteral("active_heats");
constexpr int kPanels = 3;

QString keyOf(int panel); // "Heat" + panel

// path,started,<ms since local midnight>,<Heat ID>,<JPEG buffer size>
QString startedValue(const QString &path, int32_t startLocalMs, const QString &heatId, int32_t bufferSize);
// An aborted heat keeps its path but is no longer started.
QString abortedValue(const QString &path);

struct StartedHeat {
    QString path;
    int32_t startLocalMs = 0;
    QString heatId;
    int32_t bufferSize = 0;
};
// The started heat a value describes; nullopt when the value is not a started heat (finished, aborted,
// missing, or its numbers unreadable). The Heat ID may itself hold ",".
std::optional<StartedHeat> parseStarted(const QString &value);

// The settings file g_INI_Path.
QString read(int panel); // the whole entry, however long
// False after the failure was shown: the entry is not stored.
bool write(int panel, const QString &value);
// Puts back what read() gave: "N/A" removes the key.
void restore(int panel, const QString &value);
void removeAll();
bool anyStarted();

} // namespace station::active_heats
