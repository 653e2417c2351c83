#pragma once
// What the ground floor asks of the floors above it. The program fills this once at start-up;
// tests install their own.
#include <cstdlib>
#include <functional>

struct CommonHooks {
    // "Exit program" of the error report window ends the program at once.
    std::function<void()> exitProgram = [] { std::exit(0); };
    // The one-time initialisation that Read_INI runs when it is called before the settings file
    // is known; nothing while empty.
    std::function<void()> initialise{};
};

const CommonHooks &commonHooks();
void installCommonHooks(CommonHooks hooks);
