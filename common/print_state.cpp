/*
 * Supplies the state shared by the printed pages and the pure helpers that work out margins, fold
 * letters and build the footer. The helpers only return their results; storing them in the shared
 * state is left to the caller.
 */
#include "common/print_state.h"

namespace printing {

PrintState &printState()
{
    // Created at the first call and returned by reference, so a change made by one caller is seen
    // by the next.
    static PrintState state;
    return state;
}

PrintMargins printMargins(int32_t pageWidth, int32_t pageHeight)
{
    PrintMargins m;
    // A page of 11904 by 16834 gives left 595.2, top 336.68, right 11308.8 and bottom 15992.3.
    // Right and bottom are positions on the page, not widths of the border.
    m.left = 0.05f * float(pageWidth);
    m.top = 0.02f * float(pageHeight);
    m.right = 0.95f * float(pageWidth);
    m.bottom = 0.95f * float(pageHeight);
    return m;
}

QString Fold_Swedish_Letters(const QString &text)
{
    QString folded = text;
    // The reference changes each letter in place, one for one, so the text keeps its length.
    for (QChar &c : folded) {
        switch (c.unicode()) {
        case 0x00E5: // å
        case 0x00E4: // ä
            c = QLatin1Char('a');
            break;
        case 0x00F6: // ö
            c = QLatin1Char('o');
            break;
        case 0x00C5: // Å
        case 0x00C4: // Ä
            c = QLatin1Char('A');
            break;
        case 0x00D6: // Ö
            c = QLatin1Char('O');
            break;
        default:
            break;
        }
    }
    return folded;
}

QString printFooterText(int printerCount, const QString &programId, const QString &dateTime,
                        const QString &buildVersion, const QString &computerName, const QString &printerName)
{
    if (printerCount <= 0)
        return {};
    return QStringLiteral("Printed by ") + programId + QStringLiteral(" at: ") + dateTime + QStringLiteral(" /") +
           buildVersion + QStringLiteral(" /Computer: ") + computerName + QStringLiteral(" /Printer: ") + printerName;
}

} // namespace printing
