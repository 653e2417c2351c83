#pragma once
// File names of exported result files. A name built from a recording's texts
// (Heat ID, the heat number in its file name) or typed by the operator is one
// file-name component: it cannot name another folder.
#include <QString>
#include <optional>

// Every character that is unsafe in a file name (path separators, control
// characters, characters Windows refuses) becomes "_".
QString safeFileNameComponent(const QString &name);

// The old replacement of ":", "-" and "," by "_", applied to a file name only
// (so an export folder "Results-2021" stays as it is).
QString replaceNameSeparators(const QString &fileName);

// "SV_Result_Heat" + Heat ID + ".csv", or the alternative name + ".csv".
QString csvFileName(const QString &heatId, const QString &alternativeName = {});

// The text between the last "Heat" (else "heat") of the recording's base name
// and the next "_"; empty when there is none.
QString heatNumberFromFileName(const QString &recordingPath);

// "SV_Result_Heat" + the heat number of the recording's file name + ".xml".
QString xmlFileName(const QString &recordingPath);

// The reason pathInsideFolder gives for a file that is a symbolic link, and the operator's message.
inline const QString kResultFileIsLink = QStringLiteral("the file is a link");
QString resultFileIsLinkText(const QString &path);

// The full path of fileName inside folder; nullopt (with a reason) when the
// folder does not exist or the path would not lie directly inside it.
std::optional<QString> pathInsideFolder(const QString &folder, const QString &fileName, QString *error = nullptr);
