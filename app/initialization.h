#pragma once
// The one-time initialisation the start-up window runs first, and its checks.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// Brings the program into a usable state (folders, settings file, library checks, saved settings,
// computer information, event-log start lines, hidden windows). Some checks end the program at
// once (see shutdown::endNow). A call after a complete run only re-evaluates g_Compiled.
void Strivela_Initialization();

void Test_Compiled();
void Verify_VexaCap5();
// The control-box library check, in a module of its own.
namespace Module_verify_phidget {
bool Verify_Phidgets();
}
using Module_verify_phidget::Verify_Phidgets;
// g_Initial_Quality from key initial_q, through the legacy start window's quality options.
void Load_Initial_Quality();
void Load_Event_name();

namespace initialization {

inline const QString kCreateIniQuestion = QStringLiteral(".INI file not found! Create one? (No exits program)");
inline const QString kPhidgetSoftwareError = QStringLiteral("Phidget software error!");

// The control-box library's version text (the app hooks'); nullopt when the library cannot be
// loaded.
std::optional<QString> controlBoxLibraryVersion();

// System libraries the checks report missing ("msxml6.dll", "IJL11.DLL", "VexaCap5.dll"), for
// trying the warnings without breaking an installation. STRIVELA_SIM_MISSING_LIBS (comma-separated)
// sets it at start.
void setMissingLibraries(const QStringList &names);
bool libraryMissing(const QString &name);

// A whole number from the settings file; a text that is no number in [min, max] gives def and
// an event-log line naming the key.
int32_t readNumberSetting(const QString &section, const QString &key, int32_t def, int32_t min, int32_t max);

// The two event-log start lines.
QString startLine();
QString computerLine();

} // namespace initialization
