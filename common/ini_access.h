#pragma once
// Reading, writing and deleting single values of the settings file.
// Every call goes to the file: nothing is cached.
#include <QString>
#include <cstdint>
#include <functional>

// A value read holds at most this many characters.
constexpr int kIniValueMaxChars = 511;

// The value of section/key in the file at path; a missing or empty value gives
// def, or "N/A" when def is empty. An empty path runs the one-time
// initialisation first and then reads from g_INI_Path.
QString Read_INI(const QString &section, const QString &key, const QString &path, const QString &def = {});

// Writes value as text; 1 on success, 0 after the failure was shown to the operator.
int16_t Write_INI(const QString &section, const QString &key, const QString &value, const QString &path);

// Removes the key; nothing is reported, a missing key changes nothing.
void Delete_INI_Key(const QString &section, const QString &key, const QString &path);

namespace ini_access {
// Runs the one-time initialisation of the common hooks; nothing while none is installed.
void runInitialisation();
} // namespace ini_access
