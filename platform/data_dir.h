#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The program's data folder (settings file, logs, dumps). In order of precedence:
// 1. a folder set by setDataDirOverride (the start-up passes `--data-dir DIR` here),
// 2. the environment variable STRIVELA_DATA_DIR,
// 3. the per-user application data folder (QStandardPaths::AppLocalDataLocation).
// The folder is created when missing. When it cannot be made, the result is empty and *error says why;
// an error text is never handed out as a path.
QString dataDir(QString *error = nullptr);

// An empty text removes the override.
void setDataDirOverride(const QString &dir);
QString dataDirOverride();

// The folder given by `--data-dir DIR` or `--data-dir=DIR`; nullopt when the option is absent.
// An option without a folder sets *error and gives an empty text.
std::optional<QString> dataDirArgument(const QStringList &arguments, QString *error = nullptr);

// Takes `--data-dir` from the arguments (QCoreApplication::arguments() when none are given)
// into the override. False, with *error, when the option has no folder.
bool applyDataDirArgument(const QStringList &arguments = {}, QString *error = nullptr);

// The first argument after the program's own name that is no option (the value after a lone
// "--data-dir" is skipped): the recording named on the command line. Empty when there is none.
QString firstPlainArgument(const QStringList &arguments);

} // namespace platform
