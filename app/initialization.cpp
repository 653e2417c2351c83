/*
 * Takes the program through its start-up steps in a fixed order: data folder and settings file
 * first, then library checks, saved settings and the event log. Strivela_Initialization wraps
 * runSteps, which keeps a step number up to date so that an error report can tell how far it came.
 * Later steps read the settings through g_INI_Path, so the data folder must be set before them.
 * g_Initialised is set near the end, so a run that stopped earlier is repeated in full by the next
 * call.
 */
#include "app/initialization.h"

#include "app/app_hooks.h"
#include "app/app_resources.h"
#include "common/computer_info.h"
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "app/shutdown.h"
#include "platform/app_title.h"
#include "platform/capture_source.h"
#include "platform/clock.h"
#include "platform/data_dir.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>

namespace initialization {

namespace {
// Empty optional: the environment variable has not been read yet. An empty list means that nothing
// is reported missing.
std::optional<QStringList> s_missing;

// Contains both version texts that Verify_Phidgets looks for, so the check passes when no hook
// supplies a version.
const QString kSimulatedControlBoxLibrary =
    QStringLiteral("Phidget COM Library 2.1.8 - Phidget21 - Version 2.1.8 (simulated interface kit)");

void messageOk(const QString &text)
{
    platform::dialogs().messageBox(text, platform::vbOKOnly, globals::g_App_Title);
}

// The saved timing method, written back in its canonical form.
void applyTimingMethod()
{
    // Only the exact text "frametimestamp" selects that method, and a missing key counts as it.
    // Any other text, "FrameTimestamp" for example, is saved back as "framecount".
    const QString timing = Read_INI(QStringLiteral("Settings"), QStringLiteral("timing"), globals::g_INI_Path,
                                    QStringLiteral("frametimestamp"));
    auto &replay = appHooks().replay;
    if (timing == QStringLiteral("frametimestamp")) {
        if (replay.setTimingFrametimestamp)
            replay.setTimingFrametimestamp();
        Write_INI(QStringLiteral("Settings"), QStringLiteral("timing"), QStringLiteral("frametimestamp"), globals::g_INI_Path);
    } else {
        if (replay.setTimingFramecount)
            replay.setTimingFramecount();
        Write_INI(QStringLiteral("Settings"), QStringLiteral("timing"), QStringLiteral("framecount"), globals::g_INI_Path);
    }
}

// The steps after the early return; line carries the step reached, for the error report.
void runSteps(int &line)
{
    using namespace globals;
    // The caller owns this variable, so after an exception it still holds the last step reached.
    // Set it before the work of a new step.
    line = 50;
    // Tick values from 2,147,483,648 up become negative here, so elapsed time has to be taken as
    // an unsigned 32-bit difference.
    g_Program_Start_Tick = static_cast<int32_t>(platform::timeGetTime());
    line = 60;
    QString dirError;
    const QString dataFolder = platform::dataDir(&dirError);
    // A missing data folder is traced but does not stop the start-up; the steps below test
    // g_INI_Path for being empty.
    if (dataFolder.isEmpty())
        Trace_Line(QStringLiteral("data folder not available: ") + dirError);
    setDataFolder(dataFolder); // also the settings file and marathon paths
    g_Strivela_Block = true;
    g_Golf_Block = false;
    line = 100;
    Trace_Line(QStringLiteral("*Version  ") + g_Version + QStringLiteral(" Compile date  ") + BUILD_STAMP);
    line = 110;
    g_Computer_Name = Computer_Name();
    m_Manufacturer_Model = computer_info::Get_Manufacturer_Model();
    Trace_Line(QStringLiteral("g_Computer_Name = ") + g_Computer_Name);
    Trace_Line(QStringLiteral("m_Manufacturer_Model = ") + m_Manufacturer_Model);
    line = 120;
    g_System_Directory = QLibraryInfo::path(QLibraryInfo::LibrariesPath);
    // Zero counts as not set. 80 then holds until Load_Initial_Quality reads the saved value at
    // step 310.
    if (g_Initial_Quality == 0)
        g_Initial_Quality = 80;
    Trace_Line(QStringLiteral("g_System_Directory = ") + g_System_Directory);
    line = 160;
    // These two checks and Verify_VexaCap5 only warn and the start-up goes on, unlike the
    // control-box check at step 250.
    if (libraryMissing(QStringLiteral("msxml6.dll")))
        messageOk(QStringLiteral("An important system file (msxml6.dll) is missing in this Windows installation!"));
    if (libraryMissing(QStringLiteral("IJL11.DLL")))
        messageOk(QStringLiteral("An important system file (IJL11.DLL) is missing in this Strivela installation!"));
    line = 180;
    Verify_VexaCap5();

    line = 190;
    if (!g_INI_Path.isEmpty() && QFile::exists(g_INI_Path)) {
        Trace_Line(QStringLiteral("INI file found"));
    } else {
        Trace_Line(QStringLiteral("INI file not found"));
        const int answer = platform::dialogs().messageBox(kCreateIniQuestion, platform::vbYesNo, g_App_Title);
        // Any answer other than Yes ends the program.
        if (answer != platform::vbYes) {
            shutdown::endNow(0);
            return;
        }
        // Opening for writing is enough to create the empty file.
        QFile created(g_INI_Path);
        if (!g_INI_Path.isEmpty() && created.open(QIODevice::WriteOnly))
            created.close();
        QCoreApplication::processEvents();
        Do_Sleep(500, true);
    }
    line = 200;
    // Existence is tested again because creating the file may have failed.
    if (!g_INI_Path.isEmpty() && QFile::exists(g_INI_Path))
        Write_INI(QStringLiteral("settings"), QStringLiteral("dummyparam"), QStringLiteral("dummyvalue"), g_INI_Path);

    line = 210;
    if (appHooks().loadSettings)
        appHooks().loadSettings();
    else
        Trace_Line(QStringLiteral("Strivela_Initialization: no settings window"));
    // The settings hook returns nothing, so this is how a program end requested during loading is
    // noticed; the same test follows Load_Initial_Quality.
    if (shutdown::programEnded())
        return;
    line = 220;
    // Message boxes shown before this step carry the earlier value of g_App_Title.
    g_App_Title = platform::applicationTitle();
    line = 240;
    g_Timing_Correction = readNumberSetting(QStringLiteral("Settings"), QStringLiteral("timingcorrection"), 0,
                                            -86'400'000, 86'400'000);
    line = 250;
    // With a wrong version the operator sees two messages, the version found and then this one.
    // With no library only this one appears.
    if (!Verify_Phidgets()) {
        messageOk(kPhidgetSoftwareError);
        shutdown::endNow(0);
        return;
    }
    line = 260;
    g_Monitor_Count = static_cast<int16_t>(computer_info::Monitor_Count());
    line = 270;
    computer_info::Check_Bitness();
    computer_info::Get_CPU_Info();
    computer_info::Get_Physical_Memory();
    line = 280;
    // "Not saved" and "-1" stand in for keys that are absent from the settings file.
    m_saved_Friendly_name = Read_INI(QStringLiteral("capturesettings"), QStringLiteral("friendlyname"), g_INI_Path,
                                     QStringLiteral("Not saved"));
    m_saved_Video_prop_num = Read_INI(QStringLiteral("capturesettings"), QStringLiteral("videoproperty"), g_INI_Path,
                                      QStringLiteral("-1"));
    line = 290;
    // Must follow step 110, since computerLine reads g_Computer_Name.
    Write_Event_Log(startLine());
    Write_Event_Log(computerLine());
    line = 300;
    if (g_Pop_Sound.isEmpty())
        g_Pop_Sound = Load_Custom_Resource(QStringLiteral("101"));
    line = 310;
    Load_Initial_Quality();
    if (shutdown::programEnded())
        return;
    line = 320;
    // The upper limit is the largest int16_t, so the cast cannot change the value: a saved 40000
    // is refused and gives 200 instead of wrapping to a negative length.
    g_Lane_Line_Length = static_cast<int16_t>(
        readNumberSetting(QStringLiteral("setting"), QStringLiteral("Lanelinelength"), 200, 1, 32767));
    line = 330;
    // From here on another call of Strivela_Initialization returns early, even if one of the two
    // steps below throws.
    g_Initialised = true;
    Trace_Line(QStringLiteral("Strivela_Initialization, end"));
    line = 350;
    if (auto &player = appHooks().programPlayer.setIdString)
        player(QStringLiteral("obj_KX3_Player"));
    line = 360;
    applyTimingMethod();
}
} // namespace

// A hook's answer is passed on as it is, including nullopt; the simulated text is used only when
// no hook is set.
std::optional<QString> controlBoxLibraryVersion()
{
    if (const auto &version = appHooks().controlBoxLibraryVersion)
        return version();
    return kSimulatedControlBoxLibrary;
}

// Replaces the whole list. After this call the environment variable is no longer read, even if the
// list is empty.
void setMissingLibraries(const QStringList &names) { s_missing = names; }

bool libraryMissing(const QString &name)
{
    // Read once and then kept, so later changes to the variable have no effect. "a.dll,,b.dll"
    // gives two names; blanks around a comma stay part of the name and prevent a match.
    if (!s_missing)
        s_missing = qEnvironmentVariable("STRIVELA_SIM_MISSING_LIBS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return s_missing->contains(name, Qt::CaseInsensitive);
}


int32_t readNumberSetting(const QString &section, const QString &key, int32_t def, int32_t min, int32_t max)
{
    const QString text = Read_INI(section, key, globals::g_INI_Path, QString::number(def));
    bool ok = false;
    // Parsed as 64 bits so that a text such as "3000000000" fails the range test instead of
    // overflowing. " 200 " is accepted after trimming, while an empty text or "12.5" is not. A
    // missing key arrives as the text of def and passes without a log line, provided def lies
    // within the range.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (ok && value >= min && value <= max)
        return static_cast<int32_t>(value);
    Write_Event_Log(QStringLiteral("Setting ") + section + QLatin1Char('/') + key + QStringLiteral(" = \"") + text +
                    QStringLiteral("\" is no valid number, default ") + QString::number(def) + QStringLiteral(" used"));
    return def;
}

QString startLine()
{
    QString line = QStringLiteral("++++++++++ Strivela started,  Version: ") + globals::g_Version +
                   QStringLiteral(" Compiled at: ") + globals::BUILD_STAMP;
    // Relies on Test_Compiled having set g_Compiled earlier.
    if (!globals::g_Compiled)
        line += QStringLiteral(" IDE");
    return line;
}

QString computerLine()
{
    using namespace globals;
    return QStringLiteral(" Computer = ") + g_Computer_Name + QStringLiteral(" OS = ") + g_OS_Version + g_CPU_Info +
           QStringLiteral(" bitness: os = ") + g_OS_Bitness + QStringLiteral(" CPU = ") + g_CPU_Bitness;
}

} // namespace initialization

void Test_Compiled()
{
    try {
        // If this throws, g_Compiled keeps its previous value.
        globals::g_Compiled = platform::isCompiled();
        Trace_Line(QStringLiteral("Test_Compiled end"));
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 10, QStringLiteral("Test_Compiled of Module Module_canoe"));
    } catch (const std::exception &e) {
        KXV_Error_Handler(QString::fromLocal8Bit(e.what()), 5, 10, QStringLiteral("Test_Compiled of Module Module_canoe"));
    }
}

void Strivela_Initialization()
{
    Trace_Line(QStringLiteral("Strivela_Initialization, begin"));
    // Must come before the try block, because the handlers below choose by g_Compiled: false
    // passes the exception on to the caller, true reports it with the step number.
    Test_Compiled();
    if (globals::g_Initialised)
        return;
    int line = 40;
    try {
        initialization::runSteps(line);
    } catch (const KxvError &e) {
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(e, line, QStringLiteral("Strivela_Initialization of Module Module_canoe"));
    } catch (const std::exception &e) {
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(QString::fromLocal8Bit(e.what()), 5, line,
                          QStringLiteral("Strivela_Initialization of Module Module_canoe"));
    }
}

void Verify_VexaCap5()
{
    bool usable = !initialization::libraryMissing(QStringLiteral("VexaCap5.dll"));
    if (usable) {
        try {
            // Constructing the object is the test itself. An exception of any type counts as not
            // usable, and the object is destroyed at once.
            platform::CaptureLibrary probe;
        } catch (...) {
            usable = false;
        }
    }
    if (!usable)
        platform::dialogs().messageBox(
            QStringLiteral("An important system file (VexaCap5.dll) is missing or not registred in this Strivela installation!"),
            platform::vbOKOnly, globals::g_App_Title);
}

namespace Module_verify_phidget {

bool Verify_Phidgets()
{
    // Only success is remembered. After a failure the next call checks again and may repeat its
    // message.
    if (globals::g_Phidget_Check_Passed)
        return true;
    Trace_Line(QStringLiteral("Verify_Phidgets, begin"));
    const std::optional<QString> version = initialization::controlBoxLibraryVersion();
    // No message box here, just the trace; runSteps tells the operator.
    if (!version) {
        Trace_Items(QStringLiteral("Phidgets error at line 10 Error number = 429 ActiveX component can't create object"));
        Trace_Line(QStringLiteral("Verify_Phidgets, Verify_Phidgets = False"));
        return false;
    }
    // Both texts must be present, so a mismatch in either one counts as a wrong version.
    if (version->contains(QStringLiteral("Phidget COM Library 2.1.8")) &&
        version->contains(QStringLiteral("Phidget21 - Version 2.1.8"))) {
        Trace_Line(QStringLiteral("Verify_Phidgets, Verify_Phidgets = True"));
        globals::g_Phidget_Check_Passed = true;
        return true;
    }
    platform::dialogs().messageBox(QStringLiteral("Wrong Phidget versions found!\r\nThis Strivela version needs version 2.1.8!\r\n"
                                                  "Found version:\r\n") + *version,
                                   platform::vbOKOnly, globals::g_App_Title);
    return false;
}

} // namespace Module_verify_phidget

void Load_Initial_Quality()
{
    const QString text = Read_INI(QStringLiteral("settings"), QStringLiteral("initial_q"), globals::g_INI_Path,
                                  QStringLiteral("80"));
    const QualityOptions &options = appHooks().qualityOptions;
    // A saved text that matches no caption leaves g_Initial_Quality unchanged: "75" keeps the 80
    // set at step 120. When captions is set, isSelected and select must be set too, as they are
    // called without a test.
    if (!options.captions) {
        // Without the legacy start window its four captions still decide.
        if (QStringList{QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("85"), QStringLiteral("90")}.contains(text))
            globals::g_Initial_Quality = static_cast<int16_t>(text.toInt());
        if (auto &load = appHooks().replay.loadHidden)
            load();
        return;
    }
    const QStringList captions = options.captions(); // first touch: loads the legacy window
    for (int i = 0; i < captions.size(); ++i) {
        if (captions[i] != text)
            continue;
        // An option that is already selected is not selected again.
        if (!options.isSelected(i))
            options.select(i);
        globals::g_Initial_Quality = static_cast<int16_t>(text.toInt());
    }
}

void Load_Event_name()
{
    try {
        globals::g_Event_Name = Read_INI(QStringLiteral("Canoe"), QStringLiteral("event_name"), globals::g_INI_Path,
                                         QStringLiteral("NOEVENT"));
    } catch (const KxvError &e) {
        // Only KxvError is handled here; other exceptions reach the caller in either mode.
        if (!globals::g_Compiled)
            throw;
        KXV_Error_Handler(e, 10, QStringLiteral("Load_Event_name of Module Module_Strivela"));
    }
}
