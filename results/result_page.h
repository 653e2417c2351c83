#pragma once
// The result page: a heading with the Heat ID, a column heading and one line per place in a
// monospaced font, exactly as the results window shows the rows.
#include "common/print_state.h"
#include "results/print_surface.h"
#include "results/results_rows.h"

#include <QStringList>

namespace printing {

// " " + place in 3 + lane in 6 + two blanks + time and difference, or the words of a result code;
// the rows end at the first row without a place.
QStringList resultPageLines(const results::ShownRows &rows);

// The list below the page frame; sets Y_Pos_After_Results of the state.
void drawResultList(PrintSurface &surface, const QString &heatId, const results::ShownRows &rows, PrintState &state);

} // namespace printing
