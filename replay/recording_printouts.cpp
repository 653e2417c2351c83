/*
 * Passes printouts to whichever functions the program has put into one shared target, and builds
 * the file properties page as plain values. Text and pictures are checked separately, so one may
 * print while the other is refused.
 */
#include "replay/recording_printouts.h"

#include "common/time_text.h"

#include <QRegularExpression>

namespace recording_print {

PrintTarget &printTarget()
{
    static PrintTarget target;
    return target;
}

bool print(const TextPrintout &printout)
{
    if (!printTarget().printText)
        return false;
    printTarget().printText(printout);
    return true;
}

bool print(const PicturePrintout &printout)
{
    if (!printTarget().printPicture)
        return false;
    printTarget().printPicture(printout);
    return true;
}

TextPrintout propertiesPrintout(const QString &fileName, const QString &properties, const QDateTime &when)
{
    TextPrintout out;
    out.fontFamily = QStringLiteral("Microsoft Sans Serif");
    out.pointSize = 12;
    out.lines << QStringLiteral("Strivela File Properties printout at: ") + General_Date_Time(when) << QString()
              << fileName;
    // "\r\n" stands first so that a pair counts as one break and does not leave an empty line
    // between.
    out.lines << properties.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    return out;
}

} // namespace recording_print
