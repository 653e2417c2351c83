#pragma once
// What the recording header asks of the program around it. Empty members keep the program's own
// behaviour; tests and the fuzz targets install their own.
#include "header/new_header_values.h"

#include <QString>
#include <functional>

struct HeaderHooks {
    // Messages to the operator (dump done, no XML data, parse failure in a development run);
    // empty = a message box.
    std::function<void(const QString &text)> showMessage{};
    // The computer and program values a new header records; empty = the values the program holds.
    std::function<NewHeaderValues()> newHeaderValues{};
};

const HeaderHooks &headerHooks();
void installHeaderHooks(HeaderHooks hooks);
