#pragma once

// The list grid of the windows: a read-only grid addressed by row and column
// numbers, where row 0 holds the column captions. It keeps the operations and
// the events the windows were written against (Rows, TextMatrix, Row, Col,
// FormatString, Sort, RemoveItem, Click, KeyPress, ...), on top of QTableWidget.
//
// Row numbering is that of the windows: row 0 is the caption row. While the
// grid has a fixed row, row 0 stays a real row of the table (TextMatrix(0, c)
// reads and writes the captions) but it is shown in the table's column header,
// so the captions stay in sight while a long list scrolls. Further fixed rows
// and fixed columns are ordinary rows and columns drawn in the caption colours.
//
// Keys: KeyDown and KeyPress are raised for every key; arrows, Home, End and
// the page keys move the current cell. A key the grid does not use (Enter,
// Escape, letters, function keys) and no handler swallowed goes on to the
// window, so its default and cancel buttons still see Enter and Escape.
//
// Cells are created only when a text is written into them, so a list of
// thousands of rows fills quickly; switch Redraw off around a large fill.

#include <QPoint>
#include <QString>
#include <QTableWidget>
#include <QVariant>
#include <QVector>

class QKeyEvent;
class FlexGridDelegate;

class FlexGrid : public QTableWidget
{
    Q_OBJECT

public:
    // Column alignment codes (setColAlignment).
    enum Alignment {
        flexAlignLeftTop = 0,
        flexAlignLeftCenter = 1,
        flexAlignLeftBottom = 2,
        flexAlignCenterTop = 3,
        flexAlignCenterCenter = 4,
        flexAlignCenterBottom = 5,
        flexAlignRightTop = 6,
        flexAlignRightCenter = 7,
        flexAlignRightBottom = 8,
        flexAlignGeneral = 9, // text to the left, numbers to the right
    };

    // Sort settings (setSort). Rows under the fixed rows are sorted on the
    // columns Col..ColSel; the current row number is not changed.
    enum SortSetting {
        flexSortNone = 0,
        flexSortGenericAscending = 1,   // numbers as numbers, other texts without case
        flexSortGenericDescending = 2,
        flexSortNumericAscending = 3,   // every cell read as a number (no number reads as 0)
        flexSortNumericDescending = 4,
        flexSortStringNoCaseAscending = 5,
        flexSortStringNoCaseDescending = 6,
        flexSortStringAscending = 7,
        flexSortStringDescending = 8,
        flexSortCustom = 9,             // no comparison of our own: nothing happens
    };

    // Selection modes (setSelectionMode with one of these codes).
    enum SelectionSetting {
        flexSelectionFree = 0,
        flexSelectionByRow = 1,
        flexSelectionByColumn = 2,
    };

    // Key codes that KeyDown reports (the Windows virtual-key numbering the
    // windows compare against).
    enum KeyCode {
        VkBack = 8, VkTab = 9, VkReturn = 13, VkShift = 16, VkControl = 17, VkMenu = 18,
        VkEscape = 27, VkSpace = 32, VkPrior = 33, VkNext = 34, VkEnd = 35, VkHome = 36,
        VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40, VkInsert = 45, VkDelete = 46,
        VkNumpad0 = 96, VkMultiply = 106, VkAdd = 107, VkSubtract = 109, VkDecimal = 110,
        VkDivide = 111, VkF1 = 112, VkF12 = 123,
        VkSemicolon = 186, VkEqual = 187, VkComma = 188, VkMinus = 189, VkPeriod = 190,
        VkSlash = 191, VkBackquote = 192, VkOpenBracket = 219, VkBackslash = 220,
        VkCloseBracket = 221, VkQuote = 222,
    };

    // Shift-state bits that KeyDown reports.
    enum ShiftBits { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

    // Pixels per twip on the screen: column widths are given in twips.
    static constexpr int TwipsPerPixel = 15;

    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    // Row count, the fixed rows included. Raising it appends empty rows at
    // the bottom; lowering it cuts rows off the bottom (never the fixed rows).
    int Rows() const;
    void setRows(int rows);
    // Column count. Raising appends empty columns, lowering cuts them.
    int Cols() const;
    void setCols(int cols);

    int FixedRows() const;
    void setFixedRows(int rows);
    int FixedCols() const;
    void setFixedCols(int cols);

    // The current cell. Setting Row (Col) also sets RowSel (ColSel) to it.
    // Values outside the grid are ignored.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    // The far corner of the selected range that starts at (Row, Col).
    int RowSel() const;
    void setRowSel(int row);
    int ColSel() const;
    void setColSel(int col);

    // The first row shown under the fixed rows.
    int TopRow() const;
    void setTopRow(int row);

    // The text of a cell; "" for a cell never written and outside the grid.
    // Writes outside the grid are ignored.
    virtual QString TextMatrix(int row, int col) const;
    virtual void setTextMatrix(int row, int col, const QString &text);
    // The text of the current cell.
    QString Text() const;
    void setText(const QString &text);

    // Removes a row under the fixed rows; the rows below move up one place
    // and a current row below the removed one stays on its line. A fixed row,
    // a row outside the grid and the only row under the fixed rows are not
    // removed: the answer is then false and nothing changes.
    bool RemoveItem(int row);
    // Inserts a row at index (the end when index is -1 or past the end; never
    // among the fixed rows), its cells taken in order from the tab-separated
    // text.
    void AddItem(const QString &item, int index = -1);
    // Empties every cell (captions included) and its bold type; the row and
    // column counts stay.
    void Clear();

    // A value a window keeps with a row, never shown (invalid when none). It
    // travels with its row when rows above are removed or inserted and when
    // the rows are sorted, and goes when the row is removed or cut off, or
    // the grid is cleared.
    QVariant RowData(int row) const;
    void setRowData(int row, const QVariant &value);

    // Column width in twips; 0 hides the column, a positive width shows it.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // Alignment code of a column (Alignment); unknown codes are ignored.
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    // Bold type of the current cell.
    bool CellFontBold() const;
    void setCellFontBold(bool bold);

    // Captions, alignments and widths in one text: the column parts separated
    // by "|", each optionally led by "<" (left), "^" (centre) or ">" (right);
    // an optional ";" followed by "|"-separated captions of the rows, written
    // into column 0. Sets Cols to the number of column parts; each column is
    // as wide as its part, blanks included, in the grid's font.
    QString FormatString() const;
    void setFormatString(const QString &format);

    // Sorts the rows under the fixed rows (SortSetting) on the columns from Col
    // to ColSel. Equal keys keep their order.
    void setSort(int setting);

    // Off: the grid does not repaint (switch off around large fills).
    bool Redraw() const;
    void setRedraw(bool redraw);

    int SelectionMode() const;
    void setSelectionMode(int setting);
    using QTableWidget::setSelectionMode;

    // The key code of a key event as KeyDown reports it (0 for keys without one).
    static int virtualKeyCode(const QKeyEvent *event);
    // The shift state of modifiers as KeyDown reports it (ShiftBits).
    static int shiftState(Qt::KeyboardModifiers modifiers);

signals:
    void Click();
    void DblClick();
    // A key with a character (Enter 13, Backspace 8, Escape 27 and printable
    // characters). Setting keyAscii to 0 swallows the key; setting another
    // character makes the grid take that character instead.
    void KeyPress(int &keyAscii);
    // A key went down. Setting keyCode to 0 swallows the key: the grid does
    // not act on it and it goes no further.
    void KeyDown(int &keyCode, int shift);
    // The current cell changed (any cause).
    void EnterCell();
    void RowColChange();
    // The selected range changed.
    void SelChange();
    // The focus came into the grid from outside, or left it.
    void GotFocus();
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

    // Raises KeyDown and KeyPress for a key, then lets the grid act on it
    // (performKey). The event is accepted when a handler swallowed the key or
    // the grid used it; otherwise it is ignored and goes on to the parent.
    void processKey(QKeyEvent *event);
    virtual void raiseKeyDown(int &keyCode, int shift);
    // Acts on a key that no handler swallowed; ch is the character the grid
    // takes (0 when the key has none). Returns whether the key was used.
    virtual bool performKey(QKeyEvent *event, int keyCode, int ch);
    // Called before rows are moved by a sort and before Clear.
    virtual void beforeRearrange() {}
    // Called after the current cell changed, before the events are raised.
    virtual void currentCellMoved() {}

    // The stored text of a cell, bypassing any editor.
    QString cellText(int row, int col) const;
    void storeText(int row, int col, const QString &text);
    bool isFixedCell(int row, int col) const;
    Qt::Alignment cellAlignment(int col, const QString &text) const;
    // Viewport position of the last mouse press, valid while the press and
    // its release are handled.
    bool pressPosition(QPoint *pos) const;

private:
    friend class FlexGridDelegate;

    QTableWidgetItem *ensureItem(int row, int col);
    void setCurrent(int row, int col);
    void ensureCurrent();
    void refreshHeader();
    void applyHeaderItem(int col);
    void applySelection();
    void onCurrentCellChanged(int row, int col, int previousRow, int previousCol);
    void onFocusChanged(QWidget *old, QWidget *now);

    int m_fixedRows = 1;
    int m_fixedCols = 0;
    int m_rowSel = 0;
    int m_colSel = 0;
    int m_selectionMode = flexSelectionFree;
    bool m_redraw = true;
    bool m_suppressClick = false;
    bool m_pressValid = false;
    QPoint m_pressPos;
    QString m_formatString;
    QVector<int> m_colAlign;
};
