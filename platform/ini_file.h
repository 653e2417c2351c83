#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Profile (INI) file functions with the semantics the program relies on:
// - section and key names match without regard to case ("Canoe" and "canoe" are one section);
//   surrounding blanks of names and values are ignored;
// - a section spelled twice in a file counts as one: a key is found in the first block that has it;
// - values are text; the file is Windows-1252; new lines end in CR LF;
// - no cache: every call reads the file, every change rewrites it at once, atomically (QSaveFile);
// - a change touches only its own line: comments, other sections, unreadable lines and their order stay.
// Lines starting with ";" are comments. A "[name" line without "]" still opens section "name".
class IniFile {
public:
    // The profile functions hand back at most this many characters of a value.
    static constexpr int kMaxValueChars = 511;

    // The value, capped at maxChars; nullopt when the file, section or key is missing.
    // A key written with an empty value gives an empty text (callers treat it as missing).
    static std::optional<QString> read(const QString &path, const QString &section, const QString &key,
                                       int maxChars = kMaxValueChars);

    // Creates the file, section and key as needed. Refuses (false, *error set, file untouched) a value
    // holding CR, LF or NUL, a name holding "[", "]", "=", CR, LF or NUL or starting with ";", an empty
    // name, a read-only or unreadable file, and a folder where the file cannot be written.
    static bool write(const QString &path, const QString &section, const QString &key, const QString &value,
                      QString *error = nullptr);

    // Removes every line of that key in that section. A missing key (or file) changes nothing and is no error.
    static bool removeKey(const QString &path, const QString &section, const QString &key,
                          QString *error = nullptr);

    // Key names of a section in file order, each spelling once (first spelling wins).
    static QStringList keys(const QString &path, const QString &section);

    // Section names in file order, each once.
    static QStringList sections(const QString &path);

    // Why a name or value would be refused; empty when it is acceptable.
    static QString nameProblem(const QString &name);
    static QString valueProblem(const QString &value);
};

} // namespace platform
