#pragma once
// The frame every printed page begins with: border, product logo, event title or event logo,
// recording information box and footer.
#include "common/print_state.h"
#include "results/print_surface.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace printing {

struct PageFrameContent {
    QString eventName;     // the open recording's event name
    QString fileName;      // its full path
    QString created;       // its creation date text
    QString lastModified;  // its last-modified date text
    QImage eventLogo;      // the operator's event logo; null: the event name is the title
    QString footerText;
    PrintMargins margins;
};

// The product logo "STRIVELA_LOGGA", 200 by 109 pixels.
QImage productLogo();

// The largest bold Arial size from 110 down to 8 in steps of 2 at which the text is narrower and
// lower than the area (twips), else 8.
int titleFontSize(const QString &text, double areaWidth, double areaHeight);

// The information box's lines for the recording's path: "File name: " and the path, broken after
// folder separators into lines of at most 60 characters where the path allows; a name between
// two separators, the recording's own file name above all, is never broken.
QStringList fileNameLines(const QString &fileName);

// Draws the page frame and sets resultsStartY and Footer_Y_position of the state. False when the
// frame could not be drawn: no printer to print on shows "Printer error", any other error goes to
// the error handler.
bool Print_Static_Content(PrintSurface &surface, const PageFrameContent &content, PrintState &state);

} // namespace printing
