#pragma once
#include <QString>

class cls_VideoFile_handler;

namespace replay {

// The open dialog's filter: this program's recordings first, then the older DV-based ones.
QString openDialogFilter();
// .kx1, .kx2, .dv, .sdv and DV in .avi: opened by the general open routine, with no check of this program's header.
// The kind is the one the video file object chose for the name it was given.
bool isOlderRecording(const cls_VideoFile_handler &player);

} // namespace replay
