#pragma once
// Program-wide values of the capture engine, read by it and the floors above.
#include <QString>

namespace capture_globals {

// Name and format text of the last successful source selection.
inline QString g_Current_FriendlyName;
inline QString g_Current_PropertyString;

} // namespace capture_globals
