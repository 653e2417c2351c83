/*
 * Chooses where printing goes from one specification text, which is looked up afresh at every
 * call. "0" stands for no printer, "pdf:" followed by a file name for a PDF file, and other texts,
 * including an empty one, for the printers of the system. The three queries test it in the same
 * order, so a new form has to be added to each of them.
 */
#include "common/printer_target.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace printing {

namespace {
QString &overrideSpec()
{
    static QString spec;
    return spec;
}

QString activeSpec()
{
    // A set override wins over the environment variable; setting it to an empty text brings the
    // variable back into force.
    if (!overrideSpec().isEmpty())
        return overrideSpec();
    return QString::fromLocal8Bit(qgetenv("STRIVELA_SIM_PRINTERS"));
}
} // namespace

void setPrinterOverride(const QString &spec) { overrideSpec() = spec; }

int printerCount()
{
    const QString spec = activeSpec();
    if (spec == QLatin1String("0"))
        return 0;
    if (spec.startsWith(QLatin1String("pdf:")))
        return 1;
    return static_cast<int>(QPrinterInfo::availablePrinterNames().size());
}

QString defaultPrinterName()
{
    const QString spec = activeSpec();
    if (spec == QLatin1String("0"))
        return {};
    if (spec.startsWith(QLatin1String("pdf:")))
        return QStringLiteral("PDF");
    QString name = QPrinterInfo::defaultPrinterName();
    // With printers installed but none marked as default, the first one in the list lends its
    // name.
    if (name.isEmpty() && !QPrinterInfo::availablePrinterNames().isEmpty())
        name = QPrinterInfo::availablePrinterNames().constFirst();
    return name;
}

std::unique_ptr<QPrinter> defaultPrinter()
{
    const QString spec = activeSpec();
    if (spec == QLatin1String("0"))
        return nullptr;
    if (spec.startsWith(QLatin1String("pdf:"))) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        // Drops the four characters of the prefix: "pdf:out/page.pdf" writes to "out/page.pdf".
        printer->setOutputFileName(spec.mid(4));
        return printer;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a system default the result is null even when printerCount is above 0, so callers
    // have to test the pointer itself.
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace printing
