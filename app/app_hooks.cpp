/*
 * Holds one process-wide AppHooks, empty at first; installing replaces the whole set at once.
 */
#include "app/app_hooks.h"

namespace {
AppHooks &installed()
{
    static AppHooks hooks;
    return hooks;
}
} // namespace

const AppHooks &appHooks() { return installed(); }

void installAppHooks(AppHooks hooks) { installed() = std::move(hooks); }

AppHooks &appHooksToChange() { return installed(); }
