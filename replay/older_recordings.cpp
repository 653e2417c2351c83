/*
 * Builds the file-type choices of the open dialog and tells from a player's recording kind, not
 * from its file name, whether it holds an older recording.
 */
#include "replay/older_recordings.h"

#include "videofile/cls_videofile_handler.h"

namespace replay {

QString openDialogFilter()
{
    return QStringLiteral("Strivela Files (*.kx3);;Older recordings (*.kx1 *.kx2 *.dv *.sdv *.avi)");
}

bool isOlderRecording(const cls_VideoFile_handler &player)
{
    using Kind = videofile::RecordingKind;
    return player.Is_Kind(Kind::Kxv1) || player.Is_Kind(Kind::PlainDv) || player.Is_Kind(Kind::Sdv) ||
           player.Is_Kind(Kind::AviDv);
}

} // namespace replay
