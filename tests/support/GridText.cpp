/*
 * Reads FlexGrid cells through TextMatrix, always starting at row 1 so the header row is left out.
 */
#include "GridText.h"

#include "platform/FlexGrid.h"

namespace testenv {

QStringList gridColumn(const FlexGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

QStringList gridRows(const FlexGrid* g, int firstCol, int lastCol)
{
    // A negative lastCol means the last column: with 4 columns and the defaults, each row reads
    // cells 0 to 3 as "a|b|c|d".
    const int last = lastCol < 0 ? g->Cols() - 1 : lastCol;
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = firstCol; c <= last; ++c)
            cells << g->TextMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace testenv
