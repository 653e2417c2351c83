#pragma once
#include "common/kxv_error.h"
#include "platform/dialogs.h"

#include <QString>
#include <exception>

namespace avi_info_trap {

// The trap of the AVI information routines: an error shows its text (such as "Error in
// QueryInfo") and the routine gives back what it had so far.
template <typename F> void trapped(const char *text, F &&work)
{
    try {
        work();
    } catch (const std::exception &) {
        platform::dialogs().messageBox(QString::fromLatin1(text));
    }
}
template <typename T, typename F> T trapped(const char *text, T partial, F &&work)
{
    try {
        return work();
    } catch (const std::exception &) {
        platform::dialogs().messageBox(QString::fromLatin1(text));
        return partial;
    }
}

// The report of an error of ReadFile: "Access error!" for error 75, else its description,
// number, line and location joined without separators.
inline QString readFileReport(const std::exception &e, int line)
{
    int number = 7; // out of memory: what a failed allocation means here
    QString description = QStringLiteral("Out of memory");
    if (const auto *k = dynamic_cast<const KxvError *>(&e)) {
        number = k->number();
        description = k->description();
    }
    if (number == 75)
        return QStringLiteral("Access error!");
    return description + QString::number(number) + QString::number(line) +
           QStringLiteral("ReadFile of Class Module clsAVIInfo");
}

} // namespace avi_info_trap
