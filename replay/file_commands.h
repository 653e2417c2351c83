#pragma once
// Where the replay window's file commands put a file: renaming a recording, renaming the
// settings file and copying the last finished recording. Plain path rules, no file is touched.
#include <QString>

namespace file_commands {

// The copy destination folder of "Test Copy"; empty at start and set by no command.
inline QString g_Copy_Destination_Folder;

// The new path of a recording renamed to answer, or the reason it is refused. The answer is a
// bare file name: the recording stays in its folder. Without a suffix ".kx3" is added.
struct RenamePlan {
    QString target;
    QString refusal; // empty when the rename may go ahead
};
RenamePlan renameTarget(const QString &oldPath, const QString &answer);

// The settings file's path with its extension changed to ".inx" (folders keep their names).
QString iniRenameTarget(const QString &iniPath);

// The copy of the last finished recording: its file name inside the destination folder.
QString copyTarget(const QString &destinationFolder, const QString &lastCapturedFile);

} // namespace file_commands
