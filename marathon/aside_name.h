#pragma once
// Where a file the program cannot use is kept for a look by hand: path.bad, path.bad2, ...
#include <QFileInfo>
#include <QString>

namespace marathon {

inline QString asideName(const QString &path)
{
    QString candidate = path + QStringLiteral(".bad");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".bad") + QString::number(n);
    return candidate;
}

} // namespace marathon
