#pragma once
// Puts the program together: the hooks by which lower floors reach the start-up, exit and
// settings, and the links between the replay window, the results window, the capture station,
// the live preview and the source window.
// Runs once in main before the start-up window loads; tests run it too.
#include <QString>
#include <QStringList>

class Frm_kanot_2;

void Wire_Program();

namespace program_setup {

// The replay window, loaded hidden on first use and joined to the judging, the results window,
// the capture station and the exit; a recording named on the command line opens once it is joined.
Frm_kanot_2 &replayWindow();

// Shows the replay window as the operator's window and, in sprint mode, the results window
// beside it.
void showReplay();

// The replay window's "Video Capture": the recording closed as by "Close File", the replay and
// results windows hidden, the capture station shown.
void showCaptureStation();

// Test seam for whole-program runs (STRIVELA_OPERATOR_STEPS): steps separated by ";", each the
// object name or caption of a button or menu command ("Command_Go", "Go!", "Exit"). Each step is
// pressed in the first visible window that has it, the active window first, once the program has
// been idle for a moment; a step no visible window has is reported on stderr and skipped. Other
// forms: "Name=text", "hold:Name=ms", "key:Name=keys", "wait:ms", "waitfor:name" (until that
// file is in the data folder) and "mark:name" (writes that empty file there). A step that opens a modal window lets the later steps run inside it.
void runOperatorSteps(const QString &steps);

} // namespace program_setup
