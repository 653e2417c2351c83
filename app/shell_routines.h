#pragma once
// Small routines several windows use that belong to no window: full screen, printer and page
// size, the marathon windows together, and the file-copy progress step.
#include <cstdint>

class QWidget;

// Covers the screen and toggles the title bar (a second call brings it back). Always 0.
int16_t SetFormFullScreen(QWidget *window);
// g_Printer_Count, g_Page_Width and g_Page_Height (twips) from the default printer; an A4 page
// of 11904 by 16834 twips without a printer or when it cannot be read.
void Check_Printer();
// Shows or hides the marathon heat window and the set-time window; a shown set-time window is
// owned by the replay window.
void Show_Marathon_Windows(bool visible);
// Progress of a long file copy: lets pending events run; 0 = go on copying.
int32_t UpdateFileCopyStatus(int64_t totalFileSize, int64_t totalBytesTransferred, int64_t streamSize,
                             int64_t streamBytesTransferred, int32_t streamNumber, int32_t callbackReason,
                             void *sourceFile, void *destinationFile, void *userData);

namespace shell_routines {
// What Check_Printer asks: the number of printers and the default printer's page in twips
// (nullopt-like: false when it cannot be read). Tests replace it.
struct PrinterFacts {
    int printerCount = 0;
    bool pageKnown = false;
    int32_t pageWidthTwips = 0;
    int32_t pageHeightTwips = 0;
};
void setPrinterQuery(PrinterFacts (*query)());
} // namespace shell_routines
