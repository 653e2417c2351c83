/*
 * Holds one program-wide hook set; installing replaces every member, including those left empty.
 */
#include "capture/capture_hooks.h"

namespace {
CaptureHooks &installed()
{
    static CaptureHooks hooks;
    return hooks;
}
} // namespace

const CaptureHooks &captureHooks() { return installed(); }

void installCaptureHooks(CaptureHooks hooks) { installed() = std::move(hooks); }
