/*
 * Splits, joins, wraps and cleans path texts, and looks up a few facts about files and the
 * computer. The text helpers work on the string alone and never touch the disk, so the paths need
 * not exist. ParsePath and File_Suffix show their own failures and return an empty text, while
 * File_Size throws.
 */
#include "common/file_name_helpers.h"

#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/text_helpers.h"
#include "common/time_text.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include <new>

namespace {
// Gives -1 when neither separator occurs, so that + 1 is the start of the file name in either
// case.
qsizetype lastSeparator(const QString &path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}
} // namespace

QString ParsePath(const QString &path, int16_t partCode, bool dropSeparator)
{
    try {
        if (path.isEmpty())
            return {};
        // For "/a/b.txt" sep is 2: the folder is "/a/", or "/a" with dropSeparator, and the name
        // is "b.txt".
        const qsizetype sep = lastSeparator(path);
        QString folder;
        if (sep >= 0)
            folder = path.left(dropSeparator ? sep : sep + 1);
        const QString fileName = path.mid(sep + 1);
        if (partCode == kPathPartFolder)
            return folder;
        if (partCode == kPathPartFileName)
            return fileName;
        return path;
    } catch (const std::exception &e) {
        const auto *kxv = dynamic_cast<const KxvError *>(&e);
        // A KxvError gives its own number, running out of memory gives 7, and anything else 0.
        const QString number = QString::number(kxv ? kxv->number() : dynamic_cast<const std::bad_alloc *>(&e) ? 7 : 0);
        platform::dialogs().messageBox(number + QLatin1Char(' ') + number + QStringLiteral(" *Error in ParsePath"),
                                       platform::vbOKOnly);
        return {};
    }
}

QString Join_Path(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (isSeparator(folder.back()))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QStringList Path_Lines(const QString &path, const std::function<bool(const QString &line)> &fits)
{
    QStringList lines{QString()};
    qsizetype nameStart = 0;
    // Runs one step past the end so that the last name, which has no separator, is added too. If
    // three characters fit, "/a/bc" gives "/a/" and "bc".
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path[i]))
            continue;
        const QString name = path.mid(nameStart, i + 1 - nameStart); // with its separator
        // An empty line takes the name without asking fits(), so an overlong name cannot cause
        // endless new lines.
        if (!lines.last().isEmpty() && !fits(lines.last() + name))
            lines.append(QString());
        lines.last() += name;
        nameStart = i + 1;
    }
    return lines;
}

QString File_Suffix(const QString &fileName)
{
    try {
        const int32_t dot = InStr_Last(fileName, QStringLiteral("."));
        // The position counts from 1, so used as a 0-based index it points just past the dot:
        // "a.txt" gives 2 and "txt".
        return dot > 0 ? fileName.mid(dot) : QString();
    } catch (const std::exception &e) {
        platform::dialogs().messageBox(QStringLiteral("File suffix error! ") + QString::fromLocal8Bit(e.what()),
                                       platform::vbOKOnly);
        return {};
    }
}

int64_t File_Size(const QString &path)
{
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    // A folder counts as not found.
    if (!info.exists() || info.isDir())
        throw KxvError(kxv_err::FileNotFound, QStringLiteral("File not found"));
    return info.size();
}

// "C:\a-b\x-1.txt" becomes "C:\a-b\x_1.txt". Each character is replaced by exactly one other, so
// the length and the positions stay valid during the loop.
QString Safe_Name(const QString &text)
{
    QString result = text;
    // Only the file-name part changes; a drive letter's ":" in the first two characters stays.
    const qsizetype from = std::max<qsizetype>(2, lastSeparator(text) + 1);
    for (qsizetype i = from; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c == QLatin1Char(':') || c == QLatin1Char('-') || c == QLatin1Char(','))
            result[i] = QLatin1Char('_');
    }
    return result;
}

std::optional<QString> Program_File_Date(const QString &exePath)
{
    // A development run returns before exePath is looked at.
    if (!globals::g_Compiled)
        return QStringLiteral("(development run)");
    const QFileInfo exe(exePath);
    if (!exe.isFile())
        return std::nullopt;
    return General_Date_Time(exe.lastModified());
}

QString Computer_Name()
{
    return QSysInfo::machineHostName().left(255);
}

QString System_Folder()
{
    return QStringLiteral("/usr/lib");
}
