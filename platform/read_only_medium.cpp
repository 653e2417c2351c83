/*
 * Answers from the replacement check when one is set, else from the mount flags that statvfs
 * reports for the path.
 */
#include "platform/read_only_medium.h"

#include <QFile>
#include <sys/statvfs.h>

namespace platform {

namespace {
std::function<bool(const QString &)> &override()
{
    static std::function<bool(const QString &)> check;
    return check;
}
} // namespace

bool onReadOnlyMedium(const QString &path)
{
    if (override())
        return override()(path);
    struct statvfs fs{};
    // An empty path, or one statvfs cannot look up, counts as not read-only.
    if (path.isEmpty() || statvfs(QFile::encodeName(path).constData(), &fs) != 0)
        return false;
    return (fs.f_flag & ST_RDONLY) != 0;
}

void setReadOnlyMediumCheck(std::function<bool(const QString &)> check) { override() = std::move(check); }

} // namespace platform
