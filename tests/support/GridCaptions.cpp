/*
 * Measures each shown header section against its trimmed caption in the header's own font, and
 * reports the captions wider than their column.
 */
#include "GridCaptions.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

namespace testenv {

QStringList cutCaptions(const QTableWidget* grid)
{
    QStringList cut;
    const QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics metrics(header->font());
    for (int c = 0; c < grid->columnCount(); ++c) {
        const int width = header->sectionSize(c);
        // Hidden or zero-width columns are not on screen, so they are skipped. A column without a
        // header item measures as an empty caption and is never reported.
        if (grid->isColumnHidden(c) || width == 0)
            continue;
        const QTableWidgetItem* it = grid->horizontalHeaderItem(c);
        const QString caption = it ? it->text().trimmed() : QString();
        if (metrics.horizontalAdvance(caption) > width)
            cut << caption;
    }
    return cut;
}

} // namespace testenv
