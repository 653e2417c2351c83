#pragma once
// The live preview's steps run trapped: an error ends the step and goes to the error handler
// with the step's location text.
#include "common/error_trap.h"

#include <QString>

#include <utility>

namespace live_preview {

template <class Step>
void trapped(const char* stepName, Step&& step)
{
    Run_Trapped(QString::fromLatin1(stepName) + QStringLiteral(" of Form Frm_fullscreen"), std::forward<Step>(step),
                10);
}

} // namespace live_preview
