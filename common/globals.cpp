/*
 * Holds the program-wide values and puts them into their start state. setDataFolder keeps the data
 * folder, the settings file path and the three marathon paths in step, so they should change
 * together through it. resetToDefaults calls it with an empty folder and then assigns the other
 * values one by one; a default changed in the header has to be changed there too.
 */
#include "common/globals.h"

#include "platform/app_title.h"

#include <QDir>

namespace globals {

// The header's extern declaration gives this constant external linkage; a namespace-level const
// without it would be private to this file.
const QString BUILD_STAMP = QStringLiteral(STRIVELA_BUILD_STAMP_TEXT);

void setDataFolder(const QString &folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    // Trailing slashes go because each path below adds its own: "D:/data//" becomes "D:/data". The
    // size test keeps a lone "/" from shrinking to an empty text, which would mean no folder.
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    g_Data_Folder = f;
    // With no folder the derived paths must be empty as well, otherwise they would point at the
    // root. Read_INI also takes an empty path as its sign to run the initialisation.
    if (f.isEmpty()) {
        g_INI_Path.clear();
        g_Marathon_Paths = {};
        return;
    }
    g_INI_Path = f + QLatin1Char('/') + kIniFileName;
    g_Marathon_Paths = {f + QStringLiteral("/marathon_results.csv"), f + QStringLiteral("/marathon.xml"),
                        f + QStringLiteral("/marathon_results.xml")};
}

void resetToDefaults()
{
    g_Compiled = platform::isCompiled();
    g_Initialised = false;
    g_Exiting = false;
    g_Version = platform::programVersion();
    g_App_Title = platform::applicationTitle();
    g_Program_Start_Tick = 0;
    g_Replay_Load_Tick = 0;

    setDataFolder({});
    g_System_Directory.clear();

    g_Initial_Quality = 0;
    g_Capture_Crop = {};
    g_Image_Size = {};
    g_Rotated_Camera = false;
    g_Marathon_Mode = false;
    g_Event_Name = QStringLiteral("NOEVENT");
    g_Lane_Line_Length = 200;
    g_Timing_Correction = 0;
    m_saved_Friendly_name = QStringLiteral("Not saved");
    m_saved_Video_prop_num = QStringLiteral("-1");

    g_Computer_Name.clear();
    m_Manufacturer_Model.clear();
    g_CPU_Info.clear();
    g_OS_Version.clear();
    g_OS_Bitness.clear();
    g_CPU_Bitness.clear();
    g_Phys_Memory.clear();
    g_Monitor_Count = 1;

    g_Benchmark_Report.clear();
    g_Direct_Write = false;
    g_Frame_Border_Width = 0;
    g_Printer_Count = 0;
    g_Page_Width = 11904;
    g_Page_Height = 16834;
    g_Taskbar_Hidden = false;
    g_Pop_Sound.clear();
    g_Fault_Flag = false;

    g_Strivela_Block = true;
    // g_Golf_Program is a reference to this flag, so it is reset here too.
    g_Golf_Block = false;
    g_Kennorax_Block = false;

    g_Capturing = false;
    g_Init_Files_Count = 0;
    g_Started_Heats_Count = 0;
    g_Captured_Segments_Count = 0;
    g_Phidget_Check_Passed = false;
    // g_Phidget_Opened refers to this same flag and follows it.
    g_Control_Box_Opened = false;
    p_Phidget_Attached = false;
    g_Phidget_Type_OK = false;
    g_Phidget_Serial.clear();
    g_Phidget_Library_Version.clear();
    g_Current_File_Name.clear();
    g_Capture_Property.clear();
    g_Actual_Sample.clear();
    g_Display_Mode = 0;
    g_Last_Captured_File.clear();
    g_Current_Folder.clear();
    g_Lanes_Shown = false;
    g_Goalline_Shown = false;
    g_DV_Fourcc.clear();
    g_Preread_Option = 0;
}

} // namespace globals
