#pragma once
// The print jobs as the operator starts them: result page, single finish picture, picture series
// and the printer test, each on the chosen target (the printer, or the page picture shown in the
// print preview). A job's page goes out only when the whole page was drawn; a job that fails
// leaves neither a page on the printer nor a drawing in the preview.
#include "results/results_rows.h"

#include <QString>
#include <functional>

class Frm_kanot_2;
class PictureBox;

namespace printing {

class PrintSurface;

struct PrintHooks {
    std::function<void()> checkPrinter;       // counts the printers and sets the page size
    std::function<PictureBox *()> pagePicture; // the results window's page picture, null while it is not loaded
    std::function<results::ShownRows()> shownRows; // the rows the results window shows
};
PrintHooks &printHooks();

// The replay window's share at its load, after the printers were counted: page margins, the
// preview window (hidden), the footer line and the event logo.
void setUpPrinting(Frm_kanot_2 &replay);

// True when a recording is open; else the message "No file open!".
bool Check_File_Open();
// The target follows the "Preview" option: the page picture, else the printer when there is one.
void Handle_Preview();

// The results window's print commands.
void Handle_Print_results();
void Handle_Print_Single();
void Handle_Print_Series();
// A page with the page frame alone.
void Printer_Test();
// The grid of the finish pictures of every place with a real time, below the result list, each
// stamped with its place. An error is reported and ends the job without its page.
void Print_Series_HD(PrintSurface &surface);

// Ends a job: the page into the preview (its picture shown, the page picture blank again), or to
// the printer, after which the application title is the job title again. False when the page did
// not go out; a refusing printer shows "Printer error", any other failure goes to the error handler.
bool Printer_End(const PrintSurface &surface);

// One page on the default printer, whatever the target; false when there is no printer or it
// refused the page.
bool printOnDefaultPrinter(const PrintSurface &surface, const QString &docName, bool oneSided);

// One job: the title (folded) names the document; the page frame (Print_Static_Content) comes
// first, and a frame that could not be drawn ends the job. body draws the page below the frame
// and returns normally when done. The page goes out at the end; an error of body ends the job
// with nothing out, and the error goes to the error handler with the location text.
void runPrintJob(const QString &title, const QString &location, const std::function<void(PrintSurface &)> &body);

} // namespace printing
