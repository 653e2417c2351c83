/*
 * Works out the target paths for renaming and copying recordings and changes nothing on disk.
 */
#include "replay/file_commands.h"

#include "common/file_name_helpers.h"

#include <QDir>
#include <QFileInfo>

namespace file_commands {

// On success the plan holds the path and an empty message; a refused answer gives an empty path
// and the message to show.
RenamePlan renameTarget(const QString &oldPath, const QString &answer)
{
    QString name = answer.trimmed();
    // Both kinds of slash are refused, so the answer cannot lead out of the recording's folder.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {{}, QStringLiteral("Only a file name is accepted; the recording stays in its folder.")};
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {{}, QStringLiteral("Bad file name: ") + answer};
    for (const QChar c : name)
        if (c.unicode() < 0x20)
            return {{}, QStringLiteral("Bad file name: ") + answer};
    // Without a suffix of its own the new name keeps the recording's, which tells its kind.
    if (File_Suffix(name).isEmpty()) { // nothing after a last "."
        // Renaming old.kx3 to "race" gives race.kx3; "kx3" is also used when the old name has no
        // suffix.
        const QString own = File_Suffix(QFileInfo(oldPath).fileName());
        name += QLatin1Char('.') + (own.isEmpty() ? QStringLiteral("kx3") : own);
    }
    const QString folder = QFileInfo(oldPath).absolutePath();
    return {QDir(folder).filePath(name), {}};
}

QString iniRenameTarget(const QString &iniPath)
{
    const QFileInfo info(iniPath);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not start a suffix: heat.ini becomes heat.inx, but .ini becomes
    // .ini.inx.
    const QString base = dot > 0 ? name.left(dot) : name;
    return QDir(info.path()).filePath(base + QStringLiteral(".inx"));
}

QString copyTarget(const QString &destinationFolder, const QString &lastCapturedFile)
{
    return QDir(destinationFolder).filePath(ParsePath(lastCapturedFile, kPathPartFileName));
}

} // namespace file_commands
