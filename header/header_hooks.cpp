/*
 * Keeps one program-wide set of hooks, which each install replaces whole.
 */
#include "header/header_hooks.h"

namespace {
HeaderHooks &installed()
{
    static HeaderHooks hooks;
    return hooks;
}
} // namespace

const HeaderHooks &headerHooks() { return installed(); }

void installHeaderHooks(HeaderHooks hooks) { installed() = std::move(hooks); }
