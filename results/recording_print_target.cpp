/*
 * Supplies the callbacks that print for the recording tool windows: a printout is drawn on a blank
 * PrintSurface and goes straight to the default printer, whatever the preview setting. The
 * callbacks tell the operator about a failure, while printPictureAtScreenSize leaves that to its
 * caller.
 */
#include "results/recording_print_target.h"

#include "common/globals.h"
#include "platform/dialogs.h"
#include "results/print_commands.h"
#include "results/print_surface.h"

#include <QPointF>
#include <QSizeF>

namespace printing {

namespace {

// Reads the global page size at each call, so a changed size applies from the next printout.
PrintSurface blankPage() { return PrintSurface(QSizeF(globals::g_Page_Width, globals::g_Page_Height)); }

void endJob(const PrintSurface &page, bool oneSided)
{
    if (!printOnDefaultPrinter(page, globals::g_App_Title, oneSided))
        platform::dialogs().messageBox(QStringLiteral("Printer error"), platform::vbOKOnly);
}

} // namespace

recording_print::PrintTarget recordingPrintTarget()
{
    recording_print::PrintTarget target;
    target.printText = [](const recording_print::TextPrintout &printout) {
        PrintSurface page = blankPage();
        // The font must be set before the lines are printed, because each line records the font of
        // that moment.
        page.setFontName(printout.fontFamily);
        page.setFontSize(printout.pointSize);
        page.setCurrentPos(QPointF(0, 0));
        for (const QString &line : printout.lines)
            page.printText(line);
        endJob(page, false);
    };
    target.printPicture = [](const recording_print::PicturePrintout &printout) {
        if (!printPictureAtScreenSize(printout.picture, printout.oneSided))
            platform::dialogs().messageBox(QStringLiteral("Printer error"), platform::vbOKOnly);
    };
    return target;
}

bool printPictureAtScreenSize(const QImage &picture, bool oneSided)
{
    // At 15 twips per pixel, a picture 640 pixels wide takes 9600 twips on paper.
    PrintSurface page = blankPage();
    page.drawPicture(QPointF(0, 0), picture);
    return printOnDefaultPrinter(page, globals::g_App_Title, oneSided);
}

} // namespace printing
