#pragma once
// The pictures and sounds the program carries: start pictures and the pop sound.
#include <QByteArray>
#include <QString>

// Registers the resources of this library (needed once, before the first look-up).
void Init_App_Resources();

// A resource of type "custom" by name, looked up without regard to case ("c1_european_jpg",
// "101"); empty when there is none.
QByteArray Load_Custom_Resource(const QString &name);
