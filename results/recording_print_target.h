#pragma once
// Where the recording tool windows' printouts go: one page each on the default printer, without
// the page frame of the result pages.
#include "replay/recording_printouts.h"

namespace printing {

// Text lines from the top of the page; a picture at (0, 0) at its own size. Without a printer
// the operator is told "Printer error" and nothing is printed.
recording_print::PrintTarget recordingPrintTarget();

// One page on the default printer holding the picture at (0, 0) at its size on the screen;
// false when there is no printer or it refused the page (nothing is told to the operator).
bool printPictureAtScreenSize(const QImage &picture, bool oneSided);

} // namespace printing
