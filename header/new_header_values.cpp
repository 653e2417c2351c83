/*
 * Fills the values that Create_Header records when no hook supplies its own. Many are copied from
 * globals, which must be set before the call. The clock, the uptimes and the executable's path are
 * read during the call.
 */
#include "header/new_header_values.h"

#include "common/error_handler.h"
#include "common/globals.h"
#include "common/time_text.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The program's own running time (the computer's uptime would be a wrong answer here).
QString programUptimeText() {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
    // is 512 ms. The next line caps the result at the largest int32_t, so it cannot turn negative.
    const uint32_t elapsed = uint32_t(Mill_Time()) - uint32_t(globals::g_Program_Start_Tick);
    const int32_t ms = int32_t(std::min<uint32_t>(elapsed, 0x7FFFFFFFu));
    const int32_t days = ms / 86400000;
    const QString time = Display_Mill_Time(ms % 86400000, false);
    return days > 0 ? QStringLiteral("%1 d%2").arg(days).arg(time) : time;
}

} // namespace

NewHeaderValues currentNewHeaderValues() {
    using namespace globals;
    NewHeaderValues v;
    v.currentFileName = g_Current_File_Name;
    v.creationDate = time_text::now().toString(QStringLiteral("yy-MM-dd HH:mm:ss"));
    v.computerName = g_Computer_Name;
    v.cpuInfo = g_CPU_Info;
    v.cpuBitness = g_CPU_Bitness;
    v.physMemory = g_Phys_Memory;
    v.osBitness = g_OS_Bitness;
    v.captureProperty = g_Capture_Property;
    v.actualSample = g_Actual_Sample;
    v.manufacturerModel = m_Manufacturer_Model;
    v.phidgetSerial = g_Phidget_Serial;
    v.programId = g_Program_ID;
    v.exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    v.progVersion = g_Compiled ? QStringLiteral("Compiled") : QStringLiteral("IDE");
    // value() gives an empty string for a missing part, so "3.2" leaves progRevision empty.
    const QStringList parts = g_Version.split(QLatin1Char('.'));
    v.progMajor = parts.value(0);
    v.progMinor = parts.value(1);
    v.progRevision = parts.value(2);
    v.compileDate = BUILD_STAMP;
    v.computerUptime = Uptime_Text();
    v.programUptime = programUptimeText();
    v.exeFileDate = FileDate();
    v.osVersion = g_OS_Version;
    v.marathonMode = g_Marathon_Mode;
    v.golfBlock = g_Golf_Block;
    v.strivelaBlock = g_Strivela_Block;
    v.kennoraxBlock = g_Kennorax_Block;
    return v;
}
