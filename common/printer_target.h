#pragma once
#include <QString>
#include <memory>

class QPrinter;

// The default printer, with a stand-in for machines without one: STRIVELA_SIM_PRINTERS=0 means no
// printer, STRIVELA_SIM_PRINTERS=pdf:<file> prints into that PDF file. Tests may set the same
// text through setPrinterOverride.
namespace printing {

// The default printer, or nullptr when no printer is installed.
std::unique_ptr<QPrinter> defaultPrinter();
// Number of printers the system knows (the PDF stand-in counts as one).
int printerCount();
// The default printer's device name ("PDF" for the PDF stand-in), empty without a printer.
QString defaultPrinterName();
// "" = the environment and the system; "0" = none; "pdf:<file>" = a PDF file.
void setPrinterOverride(const QString &spec);

} // namespace printing
