/*
 * Turns the shown rows into fixed-width text lines and prints them under a heading at the left
 * margin. resultPageLines does the formatting without touching the surface, and drawResultList
 * sends its lines out one by one. The print state supplies the margin and start height and
 * receives the height below the list, so the page's earlier parts must have set resultsStartY
 * first.
 */
#include "results/result_page.h"

#include <cmath>

namespace printing {

QStringList resultPageLines(const results::ShownRows &rows)
{
    QStringList lines;
    for (const ShownResultRow &row : rows) {
        if (row.place.isEmpty())
            break;
        // These pieces fill 12 characters, 1 + 3 + 6 + 2, before the time. A place or lane wider
        // than its field is not cut but pushes the rest right.
        const QString start = QStringLiteral(" ") + row.place.rightJustified(3, QLatin1Char(' ')) +
                              row.lane.rightJustified(6, QLatin1Char(' ')) + QStringLiteral("  ");
        if (row.time == QLatin1String("DSQ"))
            lines << start + QStringLiteral(" Disqualified");
        else if (row.time == QLatin1String("DNF"))
            lines << start + QStringLiteral(" Did not finish");
        else if (row.time == QLatin1String("DNS"))
            lines << start + QStringLiteral(" Did not start");
        else
            lines << start + row.time + QStringLiteral("  ") + row.delta;
    }
    return lines;
}

void drawResultList(PrintSurface &surface, const QString &heatId, const results::ShownRows &rows, PrintState &state)
{
    const double left = state.margins.left + kBorderGap; // clear of the page border
    surface.setCurrentPos(QPointF(left, state.resultsStartY));
    surface.setFontSize(16);
    surface.printText(QStringLiteral("Results for Heat: ") + heatId);
    surface.setFontSize(10);
    surface.setCurrentX(left);
    surface.printText(QStringLiteral("\n"));
    surface.setFontName(QStringLiteral("Courier New"));
    surface.setFontSize(15);
    surface.setFontUnderline(true);
    surface.setCurrentX(left);
    surface.setFontBold(true);
    surface.printText(QStringLiteral("Place Lane       Time   Diff."));
    surface.setFontUnderline(false);
    for (const QString &line : resultPageLines(rows)) {
        surface.setCurrentX(left);
        surface.printText(line);
    }
    // Leaves 300 units under the last line and stores whole units.
    state.Y_Pos_After_Results = int16_t(std::nearbyint(surface.currentPos().y() + 300));
}

} // namespace printing
