#pragma once
// The program-wide values that every subsystem reads, with their defaults.
// They live for the whole run and are touched only on the UI thread.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/build_info.h"

// Width and height of a picture or crop, in pixels.
struct SizeWH {
    int16_t width = 0;
    int16_t height = 0;
    bool operator==(const SizeWH &) const = default;
};

// The three marathon files in the data folder.
struct MarathonPaths {
    QString resultsCsv;
    QString heatFile;
    QString resultsXml;
};

namespace globals {

// Identity and build.
inline bool g_Compiled = platform::isCompiled();
inline bool g_Initialised = false;
inline bool g_Exiting = false;
inline const QString g_Program_ID = QStringLiteral("Strivela_HDMI, Full v.");
inline QString g_Version = platform::programVersion();
// The version text of the print footer, built by the replay window's load.
inline QString g_Build_Version;
extern const QString BUILD_STAMP; // "yyyy-mm-dd hh:nn", fixed when the program is built
inline QString g_App_Title = QStringLiteral("Strivela HDMI");
inline int32_t g_Program_Start_Tick = 0;
inline int32_t g_Replay_Load_Tick = 0;

// Folders and files.
inline QString g_Data_Folder;
inline QString g_INI_Path;
inline QString g_System_Directory;
inline MarathonPaths g_Marathon_Paths;

// Settings.
inline int16_t g_Initial_Quality = 0; // 0 until the start-up sets it (80 when still 0)
inline SizeWH g_Capture_Crop;
inline SizeWH g_Image_Size;
inline bool g_Rotated_Camera = false;
inline bool g_Marathon_Mode = false;
inline QString g_Event_Name = QStringLiteral("NOEVENT");
inline int16_t g_Lane_Line_Length = 200;
inline int32_t g_Timing_Correction = 0;
inline QString m_saved_Friendly_name = QStringLiteral("Not saved");
inline QString m_saved_Video_prop_num = QStringLiteral("-1");

// Computer information.
inline QString g_Computer_Name;
inline QString m_Manufacturer_Model;
inline QString g_CPU_Info;
inline QString g_OS_Version;
inline QString g_OS_Bitness;
inline QString g_CPU_Bitness;
inline QString g_Phys_Memory;
inline int16_t g_Monitor_Count = 1;

// Performance, printer, desktop and sound.
inline QString g_Benchmark_Report;
inline bool g_Direct_Write = false; // true after the start-up
inline int32_t g_Frame_Border_Width = 0;
inline int16_t g_Printer_Count = 0;
inline int32_t g_Page_Width = 11904;  // twips; the A4 fallback when no printer answers
inline int32_t g_Page_Height = 16834;
inline bool g_Taskbar_Hidden = false;
inline QByteArray g_Pop_Sound;
inline bool g_Fault_Flag = false;

// Which blocks a new recording header is built with.
inline bool g_Strivela_Block = true;
inline bool g_Golf_Block = false;
// The same flag under the name the golf header rebuild gives it.
inline bool &g_Golf_Program = g_Golf_Block;
inline bool g_Kennorax_Block = false;

// Capture station values that lower floors (header, trace, error report) read.
inline bool g_Capturing = false;
inline int32_t g_Init_Files_Count = 0;
inline int32_t g_Started_Heats_Count = 0;
inline int32_t g_Captured_Segments_Count = 0;
inline bool g_Phidget_Check_Passed = false;
inline bool g_Control_Box_Opened = false;
// The same flag under the name the about box reads it by.
inline bool &g_Phidget_Opened = g_Control_Box_Opened;
inline bool p_Phidget_Attached = false;
inline bool g_Phidget_Type_OK = false;
inline QString g_Phidget_Serial;
inline QString g_Phidget_Library_Version;
inline QString g_Current_File_Name;
inline QString g_Capture_Property;
inline QString g_Actual_Sample; // "<frame size>, <n> fps" of the last New file, empty before
inline QString g_Last_Captured_File;
inline QString g_Current_Folder;
inline bool g_Lanes_Shown = false;
inline bool g_Goalline_Shown = false;
inline QString g_DV_Fourcc; // always empty in this program
inline int16_t g_Preread_Option = 0;
// What the picture area shows: 1 live preview, 10 an opened recording, 0 otherwise.
inline int16_t g_Display_Mode = 0;

// Puts every value back to its default (tests, and a restart of the program).
void resetToDefaults();

// Sets g_Data_Folder and the paths built from it (settings file, marathon files).
void setDataFolder(const QString &folder);

// File names in the data folder.
inline const QString kIniFileName = QStringLiteral("Strivela_HDMI.ini");
inline const QString kEventLogFileName = QStringLiteral("Strivela_eventlog.txt");
inline const QString kErrorLogFileName = QStringLiteral("Strivela_errlog.txt");

} // namespace globals
