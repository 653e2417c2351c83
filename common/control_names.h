#pragma once
// Gives each control of a window its own name: the name "Show active control" answers with, and
// the one tests and operator steps find the control by.
#include <QObject>
#include <QString>
#include <initializer_list>
#include <utility>

inline void nameControls(std::initializer_list<std::pair<QObject *, const char *>> controls)
{
    for (const auto &[control, name] : controls)
        control->setObjectName(QString::fromLatin1(name));
}
