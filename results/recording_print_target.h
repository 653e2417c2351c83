#pragma once
// Where the recording tool windows' printouts go: one page each on the default printer, without
// the page frame of the result pages.
#include "replay/recording_printouts.h"

namespace printing {

// Text lines from the top of the page; a picture at (0, 0) at its own size. Without a printer
// the operator is told "Printer error" and nothing is printed.
recording_print::PrintTarget recordingPrintTarget();

} // namespace printing
