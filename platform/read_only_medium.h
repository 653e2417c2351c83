#pragma once
// Whether a file lies on a medium that cannot be written at all (a CD-ROM, a file system
// mounted read-only), as opposed to a file that is only marked read-only.
#include <QString>
#include <functional>

namespace platform {

bool onReadOnlyMedium(const QString &path);
// Test seam: the answer for every path; empty restores the file system's own.
void setReadOnlyMediumCheck(std::function<bool(const QString &)> check);

} // namespace platform
