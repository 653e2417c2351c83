/*
 * Writes the shown heat results to a CSV or XML file, and keeps the operator's format and folder
 * in the INI file. Both exports test their input, build the whole content in memory and settle the
 * target path before they write. m_exportPath is set before the writing, so it names a finished
 * file only when the export returned true.
 */
#include "results/result_exporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/ini_access.h"
#include "common/event_log.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "platform/dialogs.h"
#include "platform/atomic_file.h"
#include "results/class_strivela_result_xml.h"
#include "results/export_file_name.h"
#include "results/export_report.h"
#include "results/heat_result_csv.h"
#include "results/race_result_xml_export.h"
#include "results/xml_export_target.h"

namespace {
const QString kFolderNotFound = QStringLiteral("Can't find export folder!");

// Looks at the owner's write permission of an existing file; a file that does not exist yet counts
// as not protected.
bool isWriteProtected(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !(QFile::permissions(path) & QFileDevice::WriteOwner);
}
// The office must be able to tell why a name in the file differs from the recording's.
void logForgedFields(const HeatExportData &data, const ExporterIdentity &who)
{
    const std::pair<QString, QString> fields[] = {
        {QStringLiteral("event name"), data.eventName},
        {QStringLiteral("Heat ID"), data.heatId},
        {QStringLiteral("creation date"), data.creationDate},
        {QStringLiteral("computer name"), who.computerName},
    };
    for (const auto &[what, text] : fields) {
        // At most one entry is logged per field, and a replaced character takes precedence: "A;B"
        // is logged as replaced, and its start is not tested. The creation date is exempt from the
        // formula test.
        if (csvFieldText(text) != text)
            Write_Event_Log(QStringLiteral("CSV export: \";\" or line break in the ") + what + QStringLiteral(" replaced by \"_\""));
        else if (what != QLatin1String("creation date") && csvFreeText(text) != text)
            Write_Event_Log(QStringLiteral("CSV export: formula start in the ") + what + QStringLiteral(" written after \"'\""));
    }
}
} // namespace

ResultExporter::ResultExporter(QString iniPath) : m_iniPath(std::move(iniPath)) {}

// An absent entry reads as "1", which means CSV. Any other value than "1" or "2" gives false and
// leaves m_format as it was.
bool ResultExporter::loadFormat()
{
    const QString text = Read_INI(kExportSection, kExportFormatKey, m_iniPath, QStringLiteral("1"));
    if (text == QLatin1String("1"))
        m_format = ExportFormat::Csv;
    else if (text == QLatin1String("2"))
        m_format = ExportFormat::Xml;
    else
        return false;
    return true;
}

void ResultExporter::loadFolder()
{
    // A fresh installation has no drive C: here; start in the home folder.
    m_folder = Read_INI(kExportSection, kExportFolderKey, m_iniPath, QDir::homePath());
    Trace_Items("*Temp_folder = " + m_folder);
}

void ResultExporter::setFormat(ExportFormat format)
{
    m_format = format;
    // The enum's number is what goes into the file, so the values of ExportFormat must agree with
    // the "1" and "2" that loadFormat accepts.
    Write_INI(kExportSection, kExportFormatKey, QString::number(static_cast<int>(format)), m_iniPath);
}

bool ResultExporter::chooseFolder()
{
    const QString chosen = platform::dialogs().chooseFolder(QStringLiteral("Export target"), m_folder);
    // An empty answer means no folder was chosen; the folder in use and the INI file stay
    // unchanged.
    if (chosen.isEmpty())
        return false;
    m_folder = chosen;
    Write_INI(kExportSection, kExportFolderKey, chosen, m_iniPath);
    // Reads the entry back, so m_folder holds what the next start will find.
    loadFolder();
    return true;
}

// The name is kept until an exportCsv call gets far enough to use it.
void ResultExporter::askAlternativeName(const QString &heatId)
{
    m_alternativeName = platform::dialogs().inputBox(QStringLiteral("Give alternative export file name"),
                                                     QStringLiteral("Enter filename"), QStringLiteral("Heat") + heatId);
}

bool ResultExporter::checkExportFolder() const
{
    if (!m_folder.isEmpty() && QFileInfo(m_folder).isDir())
        return true;
    showExportMessage(QStringLiteral("Result export folder not found!"));
    return false;
}

bool ResultExporter::exportCsv(const HeatExportData &data, const ExporterIdentity &who)
{
    // Tested here as well as in checkExportFolder, since the folder can disappear between the two
    // calls.
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir()) {
        showExportMessage(kFolderNotFound);
        return false;
    }
    // Only the first row is examined: without a place there, the heat counts as having no results.
    if (data.rows.empty() || data.rows.front().place.isEmpty()) {
        showExportMessage(QStringLiteral("Nothing to export!"));
        return false;
    }
    const QString name = csvFileName(data.heatId, m_alternativeName);
    // Good for one export, even if a later step fails. The refusals above return earlier and keep
    // the name for the next try.
    m_alternativeName.clear();
    QString refused;
    const std::optional<QString> path = pathInsideFolder(m_folder, name, &refused);
    if (!path) {
        // A link in the file's place gets its own message; other refusals are shown as a folder
        // problem.
        showExportMessage(refused == kResultFileIsLink ? resultFileIsLinkText(QDir(m_folder).filePath(name)) : kFolderNotFound);
        return false;
    }
    m_exportPath = *path;
    if (isWriteProtected(*path)) {
        showExportMessage(QStringLiteral("A write-protected file already exists!"));
        return false;
    }
    logForgedFields(data, who);
    QByteArray bytes;
    try {
        // Built completely before the file is touched, so an error here leaves an earlier export
        // as it was.
        bytes = buildHeatResultCsv(data, who.computerName);
    } catch (const KxvError &error) {
        reportExportError(error, QStringLiteral("Export_CSV_file of Frm_results"), m_exportPath + QLatin1Char('/') + m_folder);
        return false;
    }
    QString why;
    if (!writeFileAtomically(*path, bytes, &why)) {
        showExportMessage(QStringLiteral("Check export folder, getting error: ") + why);
        return false;
    }
    return true;
}

bool ResultExporter::exportXml(const HeatExportData &data, const ExporterIdentity &who)
{
    // A recording without a header (an older DV file) has no heat to write.
    if (data.recordingPath.isEmpty()) {
        showExportMessage(QStringLiteral("Nothing to export!"));
        return false;
    }
    Class_Strivela_result_XML doc;
    try {
        // Built before a target is chosen, so a build error leaves m_exportPath unchanged.
        buildCourseResultDocument(doc, data, who);
    } catch (const KxvError &error) {
        reportExportError(error, QStringLiteral("Export_New_XML_File of Form Frm_results"));
        return false;
    }
    const XmlExportTarget target = chooseXmlExportTarget(m_folder, data.recordingPath, data.heatId);
    // An empty path is the sign of a refusal, and target.refusal then holds the text to show.
    if (target.path.isEmpty()) {
        showExportMessage(target.refusal);
        return false;
    }
    m_exportPath = target.path;
    doc.XML_Filename(target.path);
    // No message is shown at this point when saving fails; the caller only gets false.
    if (!doc.Serialize())
        return false;
    if (target.renamed) // the export message shows the name written
        Trace_Items(QStringLiteral("*Export_New_XML_File, ") + xmlFileName(data.recordingPath) +
                    QStringLiteral(" holds another heat, written to ") + QFileInfo(target.path).fileName());
    return true;
}

// The path is shown with the platform's separators: on Windows "C:/Export/a.csv" appears as
// "C:\Export\a.csv".
QString ResultExporter::exportMessage(const QString &path)
{
    return QStringLiteral("Exported results to file:\r\n") + QDir::toNativeSeparators(path);
}
