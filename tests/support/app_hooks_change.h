#pragma once
// Changes some of the installed app hooks and keeps the rest.
#include "app/app_hooks.h"

#include <utility>

namespace strivela::test {

template <class Change> void changeAppHooks(Change change)
{
    AppHooks hooks = appHooks();
    change(hooks);
    installAppHooks(std::move(hooks));
}

} // namespace strivela::test
