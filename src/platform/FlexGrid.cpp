/*
 * Wraps QTableWidget in an int-coded, property-style grid with caption rows and columns, a
 * selection rectangle, sorting, and key, mouse and focus signals. Row 0 is the caption row: when
 * there are fixed rows it is hidden, and its texts and column alignments are copied into the
 * horizontal header by applyHeaderItem. Each move of the current cell resets RowSel and ColSel to
 * that cell and emits EnterCell, RowColChange and SelChange. Keys run keyPressEvent → processKey →
 * KeyDown with a virtual code → KeyPress with a character code → performKey, which passes only
 * navigation keys on to the table. moveCursor keeps the cursor out of fixed rows and columns.
 */
#include "platform/FlexGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

// Item data role that carries a cell's bold type; the delegate draws it, so
// the cell keeps the grid's font family when the font changes.
constexpr int BoldRole = Qt::UserRole + 1;

// Item data role of column 0 that carries the row's RowData. (EditGrid keeps
// Qt::UserRole + 2 for the written texts.)
constexpr int RowDataRole = Qt::UserRole + 3;

// Room left around a caption when a format string sets a column's width.
constexpr int CaptionPadding = 8;

// Default width of a new column, in pixels.
constexpr int DefaultColumnWidth = 64;

// Row height for a font: the line height and a little room.
int rowHeightFor(const QFont &font)
{
    // A font whose line height is 16 pixels gives rows 22 pixels high.
    return QFontMetrics(font).height() + 6;
}

bool isNumber(const QString &text, double *value = nullptr)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

// The number a text starts with, blanks skipped; 0 when it starts with none.
double leadingNumber(const QString &text)
{
    // Traces: " -12.5 kg" gives -12.5; "1 000" gives 1000 because inner blanks are skipped;
    // "1.2.3" stops at the second point and gives 1.2; "abc", "-" and "." give 0.
    QString digits;
    bool seenPoint = false;
    bool seenDigit = false;
    int i = 0;
    const QString t = text.trimmed();
    // A sign is taken only as the first character after trimming.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        digits += t[i++];
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit()) {
            digits += ch;
            seenDigit = true;
        } else if (ch == u'.' && !seenPoint) {
            digits += ch;
            seenPoint = true;
        } else if (ch != u' ') {
            break;
        }
    }
    // A sign or point with no digit still counts as no number.
    if (!seenDigit)
        return 0.0;
    return digits.toDouble();
}

int compareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Returns the order for ascending settings only; callers flip it for descending ones. Generic
// settings compare numerically when both texts are numbers, so "9" sorts before "10". A number
// sorts before a text, and two texts compare without case. Every setting not listed here,
// including the plain string ones, compares with case.
int compareCells(int setting, const QString &a, const QString &b)
{
    switch (setting) {
    case FlexGrid::flexSortGenericAscending:
    case FlexGrid::flexSortGenericDescending: {
        double x = 0, y = 0;
        const bool nx = isNumber(a, &x);
        const bool ny = isNumber(b, &y);
        if (nx && ny)
            return compareNumbers(x, y);
        if (nx != ny)
            return nx ? -1 : 1; // numbers before texts
        return QString::compare(a, b, Qt::CaseInsensitive);
    }
    case FlexGrid::flexSortNumericAscending:
    case FlexGrid::flexSortNumericDescending:
        return compareNumbers(leadingNumber(a), leadingNumber(b));
    case FlexGrid::flexSortStringNoCaseAscending:
    case FlexGrid::flexSortStringNoCaseDescending:
        return QString::compare(a, b, Qt::CaseInsensitive);
    default:
        return QString::compare(a, b, Qt::CaseSensitive);
    }
}

// Only these four settings sort downward; every other setting counts as ascending.
bool isDescending(int setting)
{
    return setting == FlexGrid::flexSortGenericDescending
        || setting == FlexGrid::flexSortNumericDescending
        || setting == FlexGrid::flexSortStringNoCaseDescending
        || setting == FlexGrid::flexSortStringDescending;
}

// The code packs both axes: code / 3 picks left, centre or right, and code % 3 picks top, middle
// or bottom. For example, 5 gives 1 and 2, so it is centred and at the bottom.
Qt::Alignment alignmentFor(int code)
{
    Qt::Alignment h;
    switch (code / 3) {
    case 0: h = Qt::AlignLeft; break;
    case 1: h = Qt::AlignHCenter; break;
    default: h = Qt::AlignRight; break;
    }
    Qt::Alignment v;
    switch (code % 3) {
    case 0: v = Qt::AlignTop; break;
    case 1: v = Qt::AlignVCenter; break;
    default: v = Qt::AlignBottom; break;
    }
    return h | v;
}

} // namespace

// Draws the cells the way the grid wants them: the column's alignment, bold
// type from the cell, and caption colours for fixed cells.
class FlexGridDelegate : public QStyledItemDelegate
{
public:
    explicit FlexGridDelegate(FlexGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    // General alignment depends on each cell's text, so the alignment is worked out per cell here
    // rather than stored on the item. Fixed cells lose the Selected state, so they keep button
    // colours even inside a selection rectangle.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = m_grid->cellAlignment(index.column(), option->text);
        if (index.data(BoldRole).toBool())
            option->font.setBold(true);
        if (m_grid->isFixedCell(index.row(), index.column())) {
            option->backgroundBrush = m_grid->palette().button();
            option->palette.setColor(QPalette::Text, m_grid->palette().color(QPalette::ButtonText));
            option->state &= ~QStyle::State_Selected;
        }
    }

private:
    FlexGrid *m_grid;
};

// Starts with 2 by 2 cells and a hidden row 0. m_colAlign must have one entry per column; setCols
// keeps it that way.
FlexGrid::FlexGrid(QWidget *parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    // Qualified because FlexGrid's own setSelectionMode takes int codes; the view itself always
    // selects one range at a time.
    QAbstractItemView::setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setItemDelegate(new FlexGridDelegate(this));

    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeightFor(font()));
    QHeaderView *header = horizontalHeader();
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(DefaultColumnWidth);
    // Header clicks do nothing; rows are reordered only through setSort.
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);

    setColumnCount(2);
    m_colAlign = QVector<int>(2, flexAlignGeneral);
    setRowCount(2);
    setRowHidden(0, true);
    refreshHeader();

    connect(this, &QTableWidget::currentCellChanged, this, &FlexGrid::onCurrentCellChanged);
    // The application-wide signal lets focus moves into or out of child widgets count as focus for
    // the grid. The cast skips this when the application has no widgets.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &FlexGrid::onFocusChanged);
    // Puts the current cell on the first row under the hidden caption row.
    setCurrent(1, 0);
}

FlexGrid::~FlexGrid()
{
    // No events while the table takes its rows down.
    disconnect(this, &QTableWidget::currentCellChanged, this, &FlexGrid::onCurrentCellChanged);
    // The application-wide connection is dropped as well, so focus changes during teardown reach
    // no handler.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        disconnect(app, &QApplication::focusChanged, this, &FlexGrid::onFocusChanged);
}

// ---------------------------------------------------------------- rows, columns

int FlexGrid::Rows() const { return rowCount(); }

// Never goes below the fixed rows: with one fixed row, setRows(0) gives 1. When the current row is
// cut off, the cursor moves to the new last row in the same column. ensureCurrent then places it
// if the view has none.
void FlexGrid::setRows(int rows)
{
    rows = std::max(rows, m_fixedRows);
    const int old = rowCount();
    if (rows == old)
        return;
    const int row = Row();
    const int col = Col();
    setRowCount(rows);
    // Growing from zero rows creates a new row 0, which must be hidden again as the caption row.
    if (m_fixedRows > 0 && old == 0)
        setRowHidden(0, true);
    if (rows < old && row >= rows && rows > 0)
        setCurrent(rows - 1, col);
    ensureCurrent();
}

int FlexGrid::Cols() const { return columnCount(); }

// Mirrors setRows for columns. New columns start with general alignment, and refreshHeader gives
// them header items.
void FlexGrid::setCols(int cols)
{
    cols = std::max(cols, m_fixedCols);
    const int old = columnCount();
    if (cols == old)
        return;
    const int row = Row();
    const int col = Col();
    setColumnCount(cols);
    m_colAlign.resize(cols);
    for (int c = old; c < cols; ++c)
        m_colAlign[c] = flexAlignGeneral;
    if (cols < old && col >= cols && cols > 0)
        setCurrent(row, cols - 1);
    refreshHeader();
    ensureCurrent();
}

int FlexGrid::FixedRows() const { return m_fixedRows; }

// Clamped to the existing rows. Only row 0 is hidden and shown in the header; other fixed rows
// stay visible and are drawn as fixed cells by the delegate.
void FlexGrid::setFixedRows(int rows)
{
    rows = std::clamp(rows, 0, rowCount());
    if (rows == m_fixedRows)
        return;
    m_fixedRows = rows;
    if (rowCount() > 0)
        setRowHidden(0, m_fixedRows > 0);
    refreshHeader();
    viewport()->update();
}

int FlexGrid::FixedCols() const { return m_fixedCols; }

// Changes only how cells are drawn and where the cursor may go; no column is hidden.
void FlexGrid::setFixedCols(int cols)
{
    m_fixedCols = std::clamp(cols, 0, columnCount());
    viewport()->update();
}

// ---------------------------------------------------------------- current cell

int FlexGrid::Row() const { return std::max(currentRow(), 0); }

// setCurrent triggers onCurrentCellChanged, which collapses both RowSel and ColSel. When the cell
// does not move, only RowSel collapses and ColSel keeps its span.
void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    setCurrent(row, Col());
    m_rowSel = row;
    applySelection();
}

int FlexGrid::Col() const { return std::max(currentColumn(), 0); }

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= columnCount())
        return;
    setCurrent(Row(), col);
    m_colSel = col;
    applySelection();
}

int FlexGrid::RowSel() const { return m_rowSel; }

// RowSel is the far corner of the selection rectangle; the current cell is the other. For example,
// current (2,1), ColSel 1 and setRowSel(5) select rows 2 to 5 of column 1. SelChange is emitted
// only when the value really changes.
void FlexGrid::setRowSel(int row)
{
    if (row < 0 || row >= rowCount() || row == m_rowSel)
        return;
    m_rowSel = row;
    applySelection();
    emit SelChange();
}

int FlexGrid::ColSel() const { return m_colSel; }

void FlexGrid::setColSel(int col)
{
    if (col < 0 || col >= columnCount() || col == m_colSel)
        return;
    m_colSel = col;
    applySelection();
    emit SelChange();
}

// rowAt(0) is -1 when no row covers the top of the viewport. The fallback is the first non-fixed
// row, clamped to the last row, so an empty grid reads 0.
int FlexGrid::TopRow() const
{
    const int row = rowAt(0);
    return row < 0 ? std::min(m_fixedRows, std::max(rowCount() - 1, 0)) : row;
}

// scrollTo needs a visible column, so a hidden current column is replaced by the first visible
// one. If every column is hidden, the current one is used anyway.
void FlexGrid::setTopRow(int row)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    int col = Col();
    if (isColumnHidden(col)) {
        for (int c = 0; c < columnCount(); ++c) {
            if (!isColumnHidden(c)) {
                col = c;
                break;
            }
        }
    }
    executeDelayedItemsLayout(); // the scroll range must know every row
    scrollTo(model()->index(row, col), QAbstractItemView::PositionAtTop);
}

// Out-of-range cells are ignored. Staying on the same cell is a no-op, so no duplicate cell
// signals are emitted.
void FlexGrid::setCurrent(int row, int col)
{
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return;
    if (currentRow() == row && currentColumn() == col)
        return;
    setCurrentCell(row, col);
}

// Picks the first non-fixed cell, or the last cell when every row or column is fixed. For example,
// one fixed row and one row in all gives row 0.
void FlexGrid::ensureCurrent()
{
    if (rowCount() == 0 || columnCount() == 0)
        return;
    if (currentIndex().isValid())
        return;
    const int row = std::min(m_fixedRows, rowCount() - 1);
    const int col = std::min(m_fixedCols, columnCount() - 1);
    setCurrent(row, col);
}

void FlexGrid::applySelection()
{
    if (!selectionModel() || !currentIndex().isValid())
        return;
    // The rectangle spans the current cell and the RowSel/ColSel corner in either direction, so
    // RowSel may lie above the current row.
    const int r1 = std::min(Row(), m_rowSel), r2 = std::max(Row(), m_rowSel);
    const int c1 = std::min(Col(), m_colSel), c2 = std::max(Col(), m_colSel);
    if (r1 == r2 && c1 == c2)
        return; // the current cell alone: the view already shows it
    const QItemSelection range(model()->index(r1, c1), model()->index(r2, c2));
    // ClearAndSelect replaces any earlier rectangle rather than adding to it.
    selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
}

// Negative indices arrive when the current cell is cleared, and they are ignored. currentCellMoved
// runs before the three signals, which all fire on every real move.
void FlexGrid::onCurrentCellChanged(int row, int col, int, int)
{
    if (row < 0 || col < 0)
        return;
    m_rowSel = row;
    m_colSel = col;
    currentCellMoved();
    emit EnterCell();
    emit RowColChange();
    emit SelChange();
}

// ---------------------------------------------------------------- cell texts

QString FlexGrid::cellText(int row, int col) const
{
    // A cell with no item and an empty cell both read as an empty string.
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

QTableWidgetItem *FlexGrid::ensureItem(int row, int col)
{
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        // Without ItemIsEditable, cells cannot be typed into through the view.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, col, it);
    }
    return it;
}

// Writing an empty text to a cell with no item creates no item. A write to row 0 also updates that
// column's header caption.
void FlexGrid::storeText(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return;
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        if (text.isEmpty())
            return;
        it = ensureItem(row, col);
    }
    it->setText(text);
    if (row == 0)
        applyHeaderItem(col);
}

QString FlexGrid::TextMatrix(int row, int col) const { return cellText(row, col); }

void FlexGrid::setTextMatrix(int row, int col, const QString &text) { storeText(row, col, text); }

QString FlexGrid::Text() const { return TextMatrix(Row(), Col()); }

void FlexGrid::setText(const QString &text) { setTextMatrix(Row(), Col(), text); }

// Refuses fixed rows and the last non-fixed row, and returns false for them. For example, one
// fixed row and two rows in all cannot lose a row.
bool FlexGrid::RemoveItem(int row)
{
    if (row < m_fixedRows || row >= rowCount() || rowCount() - m_fixedRows <= 1)
        return false;
    const int current = Row();
    const int col = Col();
    removeRow(row);
    // A current row below the removed one moves up with its content. A current row at the removed
    // index stays there, clamped to the new last row: with current 3 of 4 rows, removing 3 gives
    // 2.
    const int wanted = current > row ? current - 1 : std::min(current, rowCount() - 1);
    setCurrent(wanted, col);
    ensureCurrent();
    return true;
}

// Fields are separated by tabs, and fields past the last column are dropped: "a\tb\tc" in two
// columns stores a and b. An index below the fixed rows is raised to the first non-fixed row.
void FlexGrid::AddItem(const QString &text, int index)
{
    // New rows go under the fixed rows.
    if (index < 0 || index > rowCount())
        index = rowCount();
    index = std::max(index, m_fixedRows);
    insertRow(index);
    const QStringList cells = text.split(u'\t');
    for (int c = 0; c < cells.size() && c < columnCount(); ++c)
        storeText(index, c, cells[c]);
    ensureCurrent();
}

// Removes every item, including row 0 captions, RowData and bold flags. The row and column counts,
// widths and alignments stay. beforeRearrange runs first, and refreshHeader then empties the
// header captions.
void FlexGrid::Clear()
{
    beforeRearrange();
    clearContents();
    refreshHeader();
}

// RowData lives on column 0's item under its own role, so it travels with that item when setSort
// moves rows.
QVariant FlexGrid::RowData(int row) const
{
    const QTableWidgetItem *it = item(row, 0);
    return it ? it->data(RowDataRole) : QVariant();
}

// Clearing RowData on a row with no column 0 item creates no item. The cell's text is left
// unchanged.
void FlexGrid::setRowData(int row, const QVariant &value)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    QTableWidgetItem *it = item(row, 0);
    if (!it) {
        if (!value.isValid())
            return;
        it = ensureItem(row, 0);
    }
    it->setData(RowDataRole, value);
}

// ---------------------------------------------------------------- look

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= columnCount() || isColumnHidden(col))
        return 0;
    return columnWidth(col) * TwipsPerPixel;
}

// Zero or negative widths hide the column, and its pixel width is kept for later. Other widths
// round to the nearest pixel but never below 1, so a tiny positive width still shows the column.
void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= columnCount())
        return;
    if (twips <= 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, std::max(1, static_cast<int>(std::lround(twips / double(TwipsPerPixel)))));
}

int FlexGrid::ColAlignment(int col) const
{
    return (col >= 0 && col < m_colAlign.size()) ? m_colAlign[col] : flexAlignGeneral;
}

// Codes outside the valid range are ignored. The header caption is realigned along with the cells.
void FlexGrid::setColAlignment(int col, int alignment)
{
    if (col < 0 || col >= columnCount() || alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
        return;
    m_colAlign[col] = alignment;
    applyHeaderItem(col);
    viewport()->update();
}

// General alignment right-aligns texts that parse as numbers and left-aligns the rest, both
// vertically centred. "12" goes right, while "12 kg" goes left.
Qt::Alignment FlexGrid::cellAlignment(int col, const QString &text) const
{
    const int code = ColAlignment(col);
    if (code == flexAlignGeneral)
        return (isNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    return alignmentFor(code);
}

bool FlexGrid::isFixedCell(int row, int col) const
{
    return row < m_fixedRows || col < m_fixedCols;
}

bool FlexGrid::CellFontBold() const
{
    const QTableWidgetItem *it = item(Row(), Col());
    return it && it->data(BoldRole).toBool();
}

// Clearing bold on a cell with no item creates no item. Without a current cell nothing changes.
void FlexGrid::setCellFontBold(bool bold)
{
    if (!currentIndex().isValid())
        return;
    QTableWidgetItem *it = bold ? ensureItem(Row(), Col()) : item(Row(), Col());
    if (it)
        it->setData(BoldRole, bold);
}

QString FlexGrid::FormatString() const { return m_formatString; }

// The column part before ';' lists captions separated by '|'. A leading '<', '^' or '>' sets that
// column's alignment and is removed from the caption. The row part lists column 0 texts from row 0
// down. For example, "<Name|>Qty;|Apple|Pear" makes two columns, Name and Qty, and puts Apple and
// Pear in rows 1 and 2. Updates are held off so everything is drawn once.
void FlexGrid::setFormatString(const QString &format)
{
    m_formatString = format;
    QString columnPart = format;
    QString rowPart;
    const int semicolon = format.indexOf(u';');
    const bool hasRowPart = semicolon >= 0;
    if (hasRowPart) {
        columnPart = format.left(semicolon);
        rowPart = format.mid(semicolon + 1);
    }

    const bool wasRedraw = updatesEnabled();
    setUpdatesEnabled(false);
    if (!columnPart.isEmpty()) {
        const QStringList parts = columnPart.split(u'|');
        setCols(parts.size());
        const QFontMetrics metrics(font());
        for (int c = 0; c < parts.size(); ++c) {
            QString caption = parts[c];
            if (!caption.isEmpty()) {
                const QChar lead = caption[0];
                int alignment = -1;
                if (lead == u'<')
                    alignment = flexAlignLeftCenter;
                else if (lead == u'^')
                    alignment = flexAlignCenterCenter;
                else if (lead == u'>')
                    alignment = flexAlignRightCenter;
                if (alignment >= 0) {
                    caption.remove(0, 1);
                    m_colAlign[c] = alignment;
                }
            }
            storeText(0, c, caption);
            // Called again because storeText skips the header when an empty caption creates no
            // item, and a prefix may have changed the alignment.
            applyHeaderItem(c);
            setColumnHidden(c, false);
            // Each column is sized to its caption; an empty caption leaves only CaptionPadding
            // pixels.
            setColumnWidth(c, metrics.horizontalAdvance(caption) + CaptionPadding);
        }
    }
    if (hasRowPart) {
        // The row part starts with the caption row's cell; its first part is
        // written only when no column part gave column 0 its caption.
        const QStringList parts = rowPart.split(u'|');
        if (parts.size() > rowCount())
            setRows(parts.size());
        for (int r = 0; r < parts.size(); ++r) {
            if (r == 0 && !columnPart.isEmpty())
                continue;
            storeText(r, 0, parts[r]);
        }
    }
    setUpdatesEnabled(wasRedraw);
}

void FlexGrid::refreshHeader()
{
    QHeaderView *header = horizontalHeader();
    // The header is shown only while fixed rows exist, since only then is the caption row hidden.
    header->setVisible(m_fixedRows > 0);
    for (int c = 0; c < columnCount(); ++c)
        applyHeaderItem(c);
}

void FlexGrid::applyHeaderItem(int col)
{
    if (col < 0 || col >= columnCount())
        return;
    QTableWidgetItem *header = horizontalHeaderItem(col);
    if (!header) {
        header = new QTableWidgetItem;
        setHorizontalHeaderItem(col, header);
    }
    // With zero rows there is no caption row, so the header caption is emptied.
    const QString caption = rowCount() > 0 ? cellText(0, col) : QString();
    if (header->text() != caption)
        header->setText(caption);
    const Qt::Alignment alignment = cellAlignment(col, caption);
    // The header keeps only the column's horizontal alignment and is always vertically centred.
    // Properties are set only when they change.
    const Qt::Alignment wanted = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    if (header->textAlignment() != int(wanted))
        header->setTextAlignment(wanted);
}

// ---------------------------------------------------------------- sort

void FlexGrid::setSort(int setting)
{
    // Only settings strictly between none and custom sort, and fewer than two non-fixed rows leave
    // nothing to do. The keys are the columns from Col to ColSel in order, and the first column
    // that differs decides. stable_sort keeps tied rows in their old order in both directions. For
    // example, ("b","x"), ("a","y"), ("a","x") sorted ascending on both columns gives (a,x),
    // (a,y), (b,x).
    if (setting <= flexSortNone || setting >= flexSortCustom)
        return;
    const int first = m_fixedRows;
    const int count = rowCount() - first;
    const int cols = columnCount();
    if (count < 2 || cols == 0)
        return;
    beforeRearrange();

    const int c1 = std::min(Col(), m_colSel);
    const int c2 = std::max(Col(), m_colSel);
    const bool descending = isDescending(setting);

    QVector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int c = c1; c <= c2; ++c) {
            const int cmp = compareCells(setting, cellText(first + a, c), cellText(first + b, c));
            if (cmp != 0)
                return descending ? cmp > 0 : cmp < 0;
        }
        return false;
    });

    const bool wasRedraw = updatesEnabled();
    setUpdatesEnabled(false);
    // All items are taken out before any are put back, so no setItem overwrites an item still
    // waiting to move. Empty cells come back as null and stay empty. The current cell keeps its
    // position while rows move under it.
    QVector<QTableWidgetItem *> items(count * cols, nullptr);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < cols; ++c)
            items[i * cols + c] = takeItem(first + i, c);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < cols; ++c)
            if (QTableWidgetItem *it = items[order[i] * cols + c])
                setItem(first + i, c, it);
    setUpdatesEnabled(wasRedraw);
}

// ---------------------------------------------------------------- redraw, selection

bool FlexGrid::Redraw() const { return m_redraw; }

// Drives the widget's update switch directly. Turning redraw back on repaints the viewport once.
void FlexGrid::setRedraw(bool redraw)
{
    if (redraw == m_redraw)
        return;
    m_redraw = redraw;
    setUpdatesEnabled(redraw);
    if (redraw)
        viewport()->update();
}

int FlexGrid::SelectionMode() const { return m_selectionMode; }

// Unknown codes are ignored. The current cell is reselected as a whole row or column to match the
// new behaviour.
void FlexGrid::setSelectionMode(int setting)
{
    if (setting < flexSelectionFree || setting > flexSelectionByColumn)
        return;
    m_selectionMode = setting;
    switch (setting) {
    case flexSelectionByRow: setSelectionBehavior(QAbstractItemView::SelectRows); break;
    case flexSelectionByColumn: setSelectionBehavior(QAbstractItemView::SelectColumns); break;
    default: setSelectionBehavior(QAbstractItemView::SelectItems); break;
    }
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (setting == flexSelectionByRow)
        flags |= QItemSelectionModel::Rows;
    else if (setting == flexSelectionByColumn)
        flags |= QItemSelectionModel::Columns;
    if (currentIndex().isValid())
        selectionModel()->select(currentIndex(), flags);
}

// ---------------------------------------------------------------- keys

int FlexGrid::shiftState(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= CtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= AltMask;
    return shift;
}

namespace {

// A Shift, Ctrl or Alt key counts in its own shift state, whatever the
// platform reports for the event of the modifier key itself.
int shiftStateOf(const QKeyEvent *event)
{
    int shift = FlexGrid::shiftState(event->modifiers());
    switch (event->key()) {
    case Qt::Key_Shift: shift |= FlexGrid::ShiftMask; break;
    case Qt::Key_Control: shift |= FlexGrid::CtrlMask; break;
    case Qt::Key_Alt: shift |= FlexGrid::AltMask; break;
    default: break;
    }
    return shift;
}

} // namespace

// Letter and main digit keys keep their Qt codes, which match the virtual codes, while keypad
// digits and operators map to their numpad codes. Shifted punctuation reports the key it is typed
// on, so '!' reads as the 1 key and '+' off the keypad as the '=' key. Keys not listed give 0, and
// processKey then raises no KeyDown for them.
int FlexGrid::virtualKeyCode(const QKeyEvent *event)
{
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key; // 65..90
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VkNumpad0 + (key - Qt::Key_0) : key; // 48..57
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VkF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkReturn;
    case Qt::Key_Escape: return VkEscape;
    case Qt::Key_Backspace: return VkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VkTab;
    case Qt::Key_Space: return VkSpace;
    case Qt::Key_PageUp: return VkPrior;
    case Qt::Key_PageDown: return VkNext;
    case Qt::Key_End: return VkEnd;
    case Qt::Key_Home: return VkHome;
    case Qt::Key_Left: return VkLeft;
    case Qt::Key_Up: return VkUp;
    case Qt::Key_Right: return VkRight;
    case Qt::Key_Down: return VkDown;
    case Qt::Key_Insert: return VkInsert;
    case Qt::Key_Delete: return VkDelete;
    case Qt::Key_Shift: return VkShift;
    case Qt::Key_Control: return VkControl;
    case Qt::Key_Alt: return VkMenu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Period: return keypad ? VkDecimal : VkPeriod;
    case Qt::Key_Comma: return keypad ? VkDecimal : VkComma;
    case Qt::Key_Slash: return keypad ? VkDivide : VkSlash;
    case Qt::Key_Minus: return keypad ? VkSubtract : VkMinus;
    case Qt::Key_Plus: return keypad ? VkAdd : VkEqual;
    case Qt::Key_Asterisk: return keypad ? int(VkMultiply) : int(Qt::Key_8);
    case Qt::Key_Equal: return VkEqual;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VkSemicolon;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VkQuote;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VkOpenBracket;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VkCloseBracket;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VkBackslash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VkBackquote;
    case Qt::Key_Less: return VkComma;
    case Qt::Key_Greater: return VkPeriod;
    case Qt::Key_Question: return VkSlash;
    case Qt::Key_Underscore: return VkMinus;
    case Qt::Key_Exclam: return Qt::Key_1;
    case Qt::Key_At: return Qt::Key_2;
    case Qt::Key_NumberSign: return Qt::Key_3;
    case Qt::Key_Dollar: return Qt::Key_4;
    case Qt::Key_Percent: return Qt::Key_5;
    case Qt::Key_AsciiCircum: return Qt::Key_6;
    case Qt::Key_Ampersand: return Qt::Key_7;
    case Qt::Key_ParenLeft: return Qt::Key_9;
    case Qt::Key_ParenRight: return Qt::Key_0;
    default: return 0;
    }
}

namespace {

// The character code KeyPress reports for a key, 0 when it has none.
int characterCode(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const QString text = event->text();
    if (text.size() != 1)
        return 0;
    const QChar ch = text[0];
    if (ch.unicode() < 32 || ch.unicode() == 127)
        return 0;
    return ch.unicode();
}

} // namespace

// Every key goes through processKey; the table's own handling is reached only through performKey.
void FlexGrid::keyPressEvent(QKeyEvent *event) { processKey(event); }

void FlexGrid::changeEvent(QEvent *event)
{
    QTableWidget::changeEvent(event);
    // The default row height follows the new font.
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(rowHeightFor(font()));
}

void FlexGrid::processKey(QKeyEvent *event)
{
    int code = virtualKeyCode(event);
    if (code != 0) {
        // raiseKeyDown takes the code by reference, so a handler or override that zeroes it ends
        // processing here with the event accepted.
        raiseKeyDown(code, shiftStateOf(event));
        if (code == 0) {
            event->accept();
            return;
        }
    }
    int ch = characterCode(event);
    if (ch != 0) {
        emit KeyPress(ch);
        if (ch == 0) {
            event->accept();
            return;
        }
    }
    // Keys that performKey leaves unhandled are ignored, so they pass on to the parent widget.
    event->setAccepted(performKey(event, code, ch));
}

void FlexGrid::raiseKeyDown(int &keyCode, int shift) { emit KeyDown(keyCode, shift); }

// Only navigation keys reach the table's default handling, which moves the cursor through
// moveCursor. Tab, Enter and typed characters return false.
bool FlexGrid::performKey(QKeyEvent *event, int, int)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QTableWidget::keyPressEvent(event);
        return true;
    default:
        return false;
    }
}

void FlexGrid::inputMethodEvent(QInputMethodEvent *event)
{
    // No search-as-you-type: a list grid takes no text.
    event->ignore();
}

// Moves that would land in a fixed row or column are pushed to the first non-fixed one. For
// example, Up from row 1 with one fixed row stays on row 1, and Home lands on column m_fixedCols.
QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = QTableWidget::moveCursor(action, modifiers);
    if (!index.isValid())
        return index;
    const int row = std::max(index.row(), m_fixedRows);
    const int col = std::max(index.column(), m_fixedCols);
    // When every row or column is fixed, the clamped target lies outside the grid and the cursor
    // stays put.
    if (row >= rowCount() || col >= columnCount())
        return currentIndex();
    return model()->index(row, col);
}

// ---------------------------------------------------------------- mouse, focus

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    // Records where the press happened for pressPosition and clears any click suppression left by
    // an earlier double-click.
    m_pressValid = true;
    m_pressPos = event->position().toPoint();
    m_suppressClick = false;
    QTableWidget::mousePressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Click is emitted after the table has moved the current cell, so handlers see the clicked
    // cell. A release that ends a double-click emits no second Click.
    QTableWidget::mouseReleaseEvent(event);
    const bool afterDoubleClick = m_suppressClick;
    m_suppressClick = false;
    if (event->button() == Qt::LeftButton && !afterDoubleClick)
        emit Click();
    m_pressValid = false;
}

// Qt delivers press, release, double-click and release, so the first click still emits Click. Only
// the release after DblClick is suppressed.
void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressValid = true;
    m_pressPos = event->position().toPoint();
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_suppressClick = true;
        emit DblClick();
    }
}

// The position is valid only between a press and its release. Otherwise pos is left untouched and
// false is returned.
bool FlexGrid::pressPosition(QPoint *pos) const
{
    if (m_pressValid && pos)
        *pos = m_pressPos;
    return m_pressValid;
}

// Focus moving between the grid and its own children emits nothing; only moves across the grid's
// boundary emit GotFocus or LostFocus.
void FlexGrid::onFocusChanged(QWidget *old, QWidget *now)
{
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    if (!wasInside && isInside)
        emit GotFocus();
    else if (wasInside && !isInside)
        emit LostFocus();
}
