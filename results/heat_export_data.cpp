/*
 * Copies rows until the first empty place; a filled row after a gap is left out.
 */
#include "results/heat_export_data.h"

std::vector<ShownResultRow> rowsInUse(const std::vector<ShownResultRow> &rows)
{
    std::vector<ShownResultRow> used;
    for (const ShownResultRow &row : rows) {
        if (row.place.isEmpty())
            break;
        used.push_back(row);
    }
    return used;
}
