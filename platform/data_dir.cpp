/*
 * Settles the folder for the program's data and carries the --data-dir option from the command
 * line to it. applyDataDirArgument stores the option in a static text that dataDir() looks at
 * first, so it has to run before any dataDir() call that should honour it. dataDir() works the
 * path out afresh on each call and remembers nothing.
 */
#include "platform/data_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

// A static inside a function is built at first use, so it is ready even for calls made during
// static initialisation.
QString &overrideDir()
{
    static QString dir;
    return dir;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString standardDir()
{
    // Without an application name Qt's per-application location has no folder of our own, so a
    // fixed one under the shared data location is used.
    if (QCoreApplication::applicationName().isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return base.isEmpty() ? QString() : base + QStringLiteral("/strivela");
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

} // namespace

QString dataDir(QString *error)
{
    QString dir = overrideDir();
    if (dir.isEmpty())
        dir = qEnvironmentVariable("STRIVELA_DATA_DIR");
    if (dir.isEmpty())
        dir = standardDir();
    if (dir.isEmpty()) {
        setError(error, QStringLiteral("No folder for the program's data could be found"));
        return {};
    }
    // A relative folder is resolved against the working directory at each call: "a/../b" in
    // /home/op becomes /home/op/b.
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir()) {
        setError(error, QStringLiteral("The data folder %1 is a file, not a folder").arg(dir));
        return {};
    }
    if (!info.exists() && !QDir().mkpath(dir)) {
        setError(error, QStringLiteral("The data folder %1 could not be created").arg(dir));
        return {};
    }
    return dir;
}

void setDataDirOverride(const QString &dir)
{
    overrideDir() = dir;
}

QString dataDirOverride()
{
    return overrideDir();
}

std::optional<QString> dataDirArgument(const QStringList &arguments, QString *error)
{
    static const QString option = QStringLiteral("--data-dir");
    // The first occurrence decides, and later ones are not looked at.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        QString value;
        if (arg == option) {
            if (i + 1 < arguments.size())
                value = arguments[i + 1];
        } else if (arg.startsWith(option + u'=')) {
            value = arg.mid(option.size() + 1);
        } else {
            continue;
        }
        // In "--data-dir --other" the next option is not taken for a folder. A folder whose name
        // begins so can be given as "./--name".
        if (value.isEmpty() || value.startsWith(QStringLiteral("--"))) {
            setError(error, QStringLiteral("The option --data-dir needs a folder"));
            return QString();
        }
        return value;
    }
    return std::nullopt;
}

bool applyDataDirArgument(const QStringList &arguments, QString *error)
{
    const QStringList args =
        arguments.isEmpty() && QCoreApplication::instance() ? QCoreApplication::arguments() : arguments;
    // Three outcomes: nullopt leaves the override alone and succeeds, an empty text fails with
    // *error already set, and a folder is stored.
    const std::optional<QString> dir = dataDirArgument(args, error);
    if (!dir)
        return true;
    if (dir->isEmpty())
        return false;
    setDataDirOverride(*dir);
    return true;
}

QString firstPlainArgument(const QStringList &arguments)
{
    // For "prog --data-dir d heat1" the result is "heat1". The form "--data-dir=d" carries its
    // value in the same argument, so nothing more is skipped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(u'-')) {
            if (arguments[i] == QLatin1String("--data-dir"))
                ++i; // its value
            continue;
        }
        return arguments[i];
    }
    return {};
}

} // namespace platform
