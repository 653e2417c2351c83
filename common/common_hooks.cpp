/*
 * Keeps one program-wide set of hooks, built with its defaults on first use.
 */
#include "common/common_hooks.h"

namespace {
CommonHooks &installed()
{
    static CommonHooks hooks;
    return hooks;
}
} // namespace

const CommonHooks &commonHooks() { return installed(); }

void installCommonHooks(CommonHooks hooks) { installed() = std::move(hooks); }
