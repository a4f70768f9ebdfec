#pragma once
// What a grid shows, read the way the tests compare it: the rows below the
// header, a column at a time or a row at a time.
#include <QStringList>

class FlexGrid;

namespace testenv {

// One column's cells, from the first row below the header down.
QStringList gridColumn(const FlexGrid* g, int col);
// Every row below the header, its cells from firstCol to lastCol joined by
// "|" (lastCol -1: up to the last column).
QStringList gridRows(const FlexGrid* g, int firstCol = 0, int lastCol = -1);

} // namespace testenv
