// The results export: format, folder, and the heat handed to the exporter.
#include "results/frm_results.h"

#include "common/drawing_helpers.h"
#include "common/globals.h"
#include "common/key_helpers.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "common/print_state.h"
#include "common/printer_target.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "platform/dialogs.h"
#include "replay/attach_time.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_tables.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "results/export_drive_kind.h"
#include "results/heat_correction.h"
#include "results/print_commands.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {
// Filled afresh for each export, so the time is that of the export and not of the window's
// opening.
ExporterIdentity thisComputer()
{
    ExporterIdentity who;
    who.computerName = globals::g_Computer_Name;
    who.programId = globals::g_Program_ID;
    who.version = globals::g_Version;
    who.buildStamp = globals::BUILD_STAMP;
    who.now = time_text::now();
    return who;
}
} // namespace

// Reads the path back from the exporter, so it belongs after an export. Raising the frame puts it
// above its sibling widgets, and the focus lets the keyboard confirm it.
void Frm_results::Show_Export_Mess()
{
    m_Text_export_mess->setPlainText(ResultExporter::exportMessage(m_exporter.exportPath()));
    m_Frm_export_mess->show();
    m_Frm_export_mess->raise();
    m_Cmd_result_export_OK->setFocus();
}

void Frm_results::Load_Export_format()
{
    // The format is loaded in either case; g_Compiled only decides whether a failed load is
    // reported.
    if (!m_exporter.loadFormat() && globals::g_Compiled)
        KXV_Error_Handler(QStringLiteral("Invalid property value"), 380, 0,
                          QStringLiteral("Load_Export_format of Form Frm_results"));
    // Set from whatever format the exporter holds now, so the buttons match what an export will
    // use, even after a failed load.
    m_Opt_exp_format[m_exporter.format() == ExportFormat::Csv ? 0 : 1]->setChecked(true);
}

void Frm_results::Load_Export_Folder()
{
    Run_Trapped("Load_Export_Folder of Form Frm_results", [this] {
        // Must run before the folder is read back for the label, the tool tip and the drive kind.
        m_exporter.loadFolder();
        Wrap_Path(*m_Pict_export_folder, m_exporter.exportFolder());
        m_Pict_export_folder->setToolTip(m_exporter.exportFolder());
        Update_capture_folder_Remote();
    });
}

void Frm_results::Pict_export_folder_Click()
{
    Run_Trapped("Pict_export_folder_Click of Form Frm_results", [this] {
        // A choice that returns false leaves the shown path alone, while the drive kind below is
        // worked out again either way.
        if (m_exporter.chooseFolder())
            Load_Export_Folder();
        Update_capture_folder_Remote();
    });
}

bool Frm_results::Check_Export_Folder()
{
    // Set only when the check completes, so one that ends in a trapped error counts as no folder
    // and Cmd_export_Click writes nothing.
    bool found = false;
    Run_Trapped("Check_Export_Folder of Form Frm_results", [this, &found] { found = m_exporter.checkExportFolder(); });
    return found;
}

void Frm_results::Update_capture_folder_Remote()
{
    const QString text = driveKindOfFolder(m_exporter.exportFolder());
    // An empty drive kind leaves the text in m_Pict_remote as it was.
    if (!text.isEmpty())
        Wrap_Text(*m_Pict_remote, text);
}

HeatExportData Frm_results::exportData() const
{
    // Taken from m_rows, the same texts the labels show, so the export agrees with the window at
    // the moment of the press.
    return results::heatExportData(m_rows, m_heatId, obj_KX3_Player());
}

void Frm_results::exportFinished(bool written)
{
    // The confirmation appears only for a file that was written.
    if (written)
        Show_Export_Mess();
}

void Frm_results::Export_CSV_file()
{
    Run_Trapped("Export_CSV_file of Frm_results", [this] { exportFinished(m_exporter.exportCsv(exportData(), thisComputer())); });
}

void Frm_results::Export_New_XML_File()
{
    Run_Trapped("Export_New_XML_File of Form Frm_results",
            [this] { exportFinished(m_exporter.exportXml(exportData(), thisComputer())); });
}

void Frm_results::Cmd_export_Click()
{
    Run_Trapped("Cmd_export_Click of Form Frm_results", [this] {
        // Holding Alt during the press asks for another file name. This comes before the folder
        // check, so a name may be typed and then dropped when the check fails.
        if (Alt_Down())
            m_exporter.askAlternativeName(m_heatId);
        if (Check_Export_Folder()) {
            // Each export method traps its own errors, so a failed one still comes back here and
            // the typed name is cleared.
            if (m_exporter.format() == ExportFormat::Csv)
                Export_CSV_file();
            else
                Export_New_XML_File();
        }
        // A typed name serves the press of "Export" it was typed for, whatever the format.
        m_exporter.setAlternativeName({});
    });
}
