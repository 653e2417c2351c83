#pragma once
#include <QString>

namespace platform {

// The application title "Strivela HDMI": the caption of every message box that names none of
// its own, and the program-wide g_App_Title.
QString applicationTitle();

} // namespace platform
