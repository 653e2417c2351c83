/*
 * Composes the names of export files and places them in the export folder. csvFileName and
 * xmlFileName clean the names they build, while pathInsideFolder cleans nothing: it refuses a name
 * that cleaning would still change, and then checks where the path really leads.
 */
#include "results/export_file_name.h"

#include <QDir>
#include <QFileInfo>

#include "replay/place_helpers.h"

namespace {
const QString kResultPrefix = QStringLiteral("SV_Result_Heat");

bool unsafeInFileName(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
        return true;
    switch (c.unicode()) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return true;
    default:
        return false;
    }
}
} // namespace

QString safeFileNameComponent(const QString &name)
{
    QString safe = name;
    // Replaces one character by one, so the length stays: 7/2:A becomes 7_2_A. Different names can
    // end up the same.
    for (QChar &c : safe) {
        if (unsafeInFileName(c))
            c = QLatin1Char('_');
    }
    // "." and ".." are folders, not files.
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe.fill(QLatin1Char('_'));
    return safe;
}

QString replaceNameSeparators(const QString &fileName)
{
    QString result = fileName;
    for (QChar &c : result) {
        if (c == QLatin1Char(':') || c == QLatin1Char('-') || c == QLatin1Char(','))
            c = QLatin1Char('_');
    }
    return result;
}

QString csvFileName(const QString &heatId, const QString &alternativeName)
{
    // Heat ID 12-3 gives SV_Result_Heat12-3.csv at first and SV_Result_Heat12_3.csv after the
    // separators are replaced.
    const QString base = alternativeName.isEmpty() ? kResultPrefix + heatId : alternativeName;
    return replaceNameSeparators(safeFileNameComponent(base + QStringLiteral(".csv")));
}

QString heatNumberFromFileName(const QString &recordingPath)
{
    return judging::Heat_number_from_Filename(recordingPath); // searches the file's own name only
}

QString xmlFileName(const QString &recordingPath)
{
    return safeFileNameComponent(kResultPrefix + heatNumberFromFileName(recordingPath) + QStringLiteral(".xml"));
}

QString resultFileIsLinkText(const QString &path)
{
    return QStringLiteral("The result file ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" is a link: nothing is written through a link. Remove the link or choose another export folder.");
}

std::optional<QString> pathInsideFolder(const QString &folder, const QString &fileName, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return fail(QStringLiteral("folder not found"));
    // Comparing with the cleaned form rejects separators and the dot names without a second list
    // of characters.
    if (fileName.isEmpty() || fileName != safeFileNameComponent(fileName))
        return fail(QStringLiteral("unsafe file name"));
    const QString path = dir.absoluteFilePath(fileName);
    const QFileInfo info(path);
    // Canonical paths have links and dot parts resolved, so this compares the real folders and not
    // their spellings.
    if (QDir(info.absolutePath()).canonicalPath() != dir.canonicalPath())
        return fail(QStringLiteral("file name leaves the export folder"));
    // The folder test looks at the parent, so a link lying directly in the folder passes it and
    // needs its own test. Its shared reason text can be told from the other reasons.
    if (info.isSymLink())
        return fail(kResultFileIsLink);
    return path;
}
