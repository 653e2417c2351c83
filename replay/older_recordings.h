#pragma once
#include <QString>

namespace replay {

// The open dialog's filter: this program's recordings first, then the older DV-based ones.
QString openDialogFilter();
// .kx1, .kx2, .dv, .sdv and DV in .avi: opened by the general open routine, with no check of this program's header.
bool isOlderRecording(const QString &path);

} // namespace replay
