#pragma once
// The name of a heat's new recording.
#include <QDateTime>
#include <QString>

namespace station {

// folder + "/" + event name + "Heat" + Heat ID + " " + "yyyy-mm-dd hh:nn:ss" + ".kx3", with every ":", "-"
// and "," of the file-name part turned into "_" (the folder is kept as it is, so it stays findable); a "/" or
// "\" in the event name or the Heat ID becomes "_" too, and so does each dot the name would begin with.
QString Heat_File_Name(const QString &folder, const QString &eventName, const QString &heatId, const QDateTime &when);

} // namespace station
