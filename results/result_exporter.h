#pragma once
// The "Results export" frame without its widgets: export format and folder
// (kept in the settings file), the alternative file name, and the two exports.
// Messages go through the dialogs seam; the window shows exportMessage() when
// an export returns true.
#include <QString>

#include "results/heat_export_data.h"

enum class ExportFormat { Csv = 1, Xml = 2 };

class ResultExporter {
public:
    // iniPath: the settings file (globals::g_INI_Path in the program).
    explicit ResultExporter(QString iniPath);

    // Load_Export_format: false (and CSV kept) when expformat is not 1 or 2.
    bool loadFormat();
    // Load_Export_Folder: export_folder, default the home folder.
    void loadFolder();

    ExportFormat format() const { return m_format; }
    void setFormat(ExportFormat format); // writes expformat
    const QString &exportFolder() const { return m_folder; }
    // The full path of the last file this exporter tried to write.
    const QString &exportPath() const { return m_exportPath; }

    // The folder choice: asks through the dialogs seam; cancel changes nothing.
    // True when a folder was chosen (and written to the settings file).
    bool chooseFolder();

    // Alt held at "Export": asks for an alternative name for this one export.
    void askAlternativeName(const QString &heatId);
    void setAlternativeName(const QString &name) { m_alternativeName = name; }
    const QString &alternativeName() const { return m_alternativeName; }

    // Check_Export_Folder: "Result export folder not found!" when missing.
    bool checkExportFolder() const;

    // Export_CSV_file / Export_New_XML_File. True only when the file was written.
    bool exportCsv(const HeatExportData &data, const ExporterIdentity &who);
    bool exportXml(const HeatExportData &data, const ExporterIdentity &who);

    // "Exported results to file:" CR LF and the path.
    static QString exportMessage(const QString &path);

private:
    QString m_iniPath;
    ExportFormat m_format = ExportFormat::Csv;
    QString m_folder;
    QString m_exportPath;
    QString m_alternativeName;
};

// Settings keys (section "Canoe").
inline const QString kExportSection = QStringLiteral("Canoe");
inline const QString kExportFolderKey = QStringLiteral("export_folder");
inline const QString kExportFormatKey = QStringLiteral("expformat");
