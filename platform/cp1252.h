#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// Windows-1252 text at file boundaries (settings file, logs, recording headers).
// The five bytes the code page leaves undefined (0x81 0x8D 0x8F 0x90 0x9D) decode to the
// control characters of the same number, so every byte sequence survives a round trip.
QString fromCp1252(const QByteArray &bytes);

// Characters the code page cannot hold become "?" (one per character, also for
// characters outside the basic plane).
QByteArray toCp1252(const QString &text);

// True when every character of text can be written in Windows-1252 unchanged.
bool isCp1252Representable(const QString &text);

} // namespace platform
