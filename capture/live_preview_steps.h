#pragma once
// The live preview's steps run trapped: an error ends the step and goes to the error handler
// with the step's location text.
#include "common/error_trap.h"

#include <QString>

#include <utility>

namespace live_preview {

template <class Step>
void trapped(const char* location, Step&& step)
{
    Run_Trapped(QString::fromLatin1(location), std::forward<Step>(step), 10);
}

} // namespace live_preview
