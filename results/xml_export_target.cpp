/*
 * Picks the file an XML export writes, or the reason it writes none. chooseXmlExportTarget passes
 * each candidate name through pathInsideFolder and then asks resultFileHoldsOtherHeat whether the
 * file there may be replaced. With heat 7_1 stored in SV_Result_Heat7.xml, an export of 7_2 finds
 * the other id and moves on to SV_Result_Heat7_2.xml. Nothing is written here, so the file can
 * still change before the export.
 */
#include "results/xml_export_target.h"

#include <QDir>
#include <QFileInfo>

#include "platform/dialogs.h"
#include "platform/xml_dom.h"
#include "results/export_file_name.h"

namespace {
const QString kFolderNotFound = QStringLiteral("Can't find export folder!");

// The operator's message for a path pathInsideFolder refused.
QString refusalText(const QString &why, const QString &folder, const QString &name)
{
    if (why == kResultFileIsLink)
        return resultFileIsLinkText(QDir(folder).filePath(name));
    return kFolderNotFound;
}
} // namespace

bool resultFileHoldsOtherHeat(const QString &path, const QString &heatId)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false; // nothing to keep; a folder in the way fails the write itself
    platform::xml::Document doc;
    if (!doc.loadFile(path))
        return true; // unreadable: what it holds is unknown, so it is not ours to replace
    // The attribute is compared with the ID as xmlSafeText gives it, not with the raw text. One
    // matching heat is enough; a readable file with no heat element counts as another heat's.
    const QString id = platform::xml::xmlSafeText(heatId);
    for (const platform::xml::Node &heat : doc.selectNodes(QStringLiteral("//heats/heat")))
        if (heat.attribute(QStringLiteral("id")) == id)
            return false;
    return true;
}

QString xmlFileNameOfHeatId(const QString &heatId)
{
    return safeFileNameComponent(QStringLiteral("SV_Result_Heat") + heatId + QStringLiteral(".xml"));
}

XmlExportTarget chooseXmlExportTarget(const QString &folder, const QString &recordingPath, const QString &heatId)
{
    XmlExportTarget target;
    QString why;
    const QString usualName = xmlFileName(recordingPath);
    const std::optional<QString> usual = pathInsideFolder(folder, usualName, &why);
    if (!usual) {
        target.refusal = refusalText(why, folder, usualName);
        return target;
    }
    if (!resultFileHoldsOtherHeat(*usual, heatId)) {
        target.path = *usual;
        return target;
    }
    const QString byIdName = xmlFileNameOfHeatId(heatId);
    // When both names are equal there is no second file to try: byId stays the usual path, the
    // check below finds the other heat again, and the operator is asked.
    std::optional<QString> byId = *usual;
    if (byIdName != usualName) {
        byId = pathInsideFolder(folder, byIdName, &why);
        if (!byId) {
            target.refusal = refusalText(why, folder, byIdName);
            return target;
        }
        target.renamed = true;
    }
    if (resultFileHoldsOtherHeat(*byId, heatId)) {
        const QString shown = QDir::toNativeSeparators(*byId);
        const int answer = platform::dialogs().messageBox(
            QStringLiteral("The file ") + shown + QStringLiteral(" holds the results of another heat. Replace it?"),
            platform::vbYesNo | platform::vbQuestion);
        if (answer != platform::vbYes) {
            target.refusal = QStringLiteral("Nothing exported: ") + shown +
                             QStringLiteral(" holds the results of another heat.");
            // A refused export has no new name to report, so the flag set above is taken back.
            target.renamed = false;
            return target;
        }
    }
    target.path = *byId;
    return target;
}
