#pragma once
// Paths and file names. Paths are joined with "/"; the helpers split on both "/" and "\".
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

constexpr int16_t kPathPartFolder = 16;
constexpr int16_t kPathPartFileName = 0;

// Part code 16: the folder up to and including the last separator (without it when
// dropSeparator); part code 0: the file name after it; any other code: the whole path.
// A path without a separator is a bare file name (its folder is empty). A failure shows the error
// number twice and " *Error in ParsePath", and gives an empty text.
QString ParsePath(const QString &path, int16_t partCode, bool dropSeparator = false);

// folder + "/" + name (no doubled separator; an empty folder gives the name).
QString Join_Path(const QString &folder, const QString &name);

// The path in lines broken only after its folder separators ("/" or "\"): a line takes the next
// name with its separator while fits() holds for the longer line. A name that fits no line of
// its own stands alone on its line, unbroken.
QStringList Path_Lines(const QString &path, const std::function<bool(const QString &line)> &fits);

// The text after the last "." of the name, or empty when there is none.
QString File_Suffix(const QString &fileName);

// Size in bytes; an empty path gives 0. A missing file throws KxvError 53.
int64_t File_Size(const QString &path);

// Every ":", "-" and "," of the file-name part (from the third character of the
// text on) becomes "_"; the folder part is kept as it is.
QString Safe_Name(const QString &text);

// Date and time of the program's executable in the general date-time form; a marker text in a
// development run; nothing when the file cannot be read. FileDate (error handler) reports that.
std::optional<QString> Program_File_Date(const QString &exePath);

// The computer's name.
QString Computer_Name();

// The folder of the system's shared libraries.
QString System_Folder();
