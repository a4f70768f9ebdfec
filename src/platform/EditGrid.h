#pragma once

// The editable grid of the bill, return and tally windows: the list grid with
// a cell editor on top.
//
// Editing. StartEdit opens an editor on the current cell when the grid's
// Editable switch is on, the column's edit flag is on, and the cell is neither
// fixed nor in a hidden column. On such a cell with no editor open, typing a
// character opens an editor that starts from that character, F2 opens one
// that keeps the text, and Enter counts as an edit that ends at once.
// While the editor is open:
//   - Enter ends the edit: the typed text goes into the cell, AfterEdit is
//     raised, the current column moves one to the right (from the last
//     column the cursor goes to the same column of the next row, and stays
//     on the last row), then CellCommit is raised, on the edited row.
//   - Up, Down, Page Up and Page Down end the edit the same way without the
//     move to the right (AfterEdit, then CellCommit, with the edited cell
//     current); then the cursor moves, unless the handlers placed it
//     elsewhere or opened an editor.
//   - After Enter, Up, Down, Page Up or Page Down has moved the cursor, the
//     cell it reached is opened for editing when it may be edited, unless
//     the handlers placed the cursor or opened an editor themselves. So the
//     cashier goes on typing from cell to cell. The caret stands at the end
//     of the cell's text; with SelectOnMove on (a sheet where each cell
//     reached takes a new value), the text is selected so that typing
//     replaces it, except in a column whose own select flag is off.
//   - A mouse press on another cell ends the edit the same way (no move to
//     the right, no editor opened); then the pressed cell becomes current.
//   - Left, Right, Home, End and the other keys work inside the editor.
//   - Escape is not the grid's: the editor stays open with its text and the
//     key goes on to the window (its cancel button).
//   - When the grid itself moves the cursor away (Row, Col or StartEdit on
//     another cell, a sort, Editable or a column flag switched off), the
//     editor closes and keeps its text in the cell, without events. When the
//     edited row is removed, the editor closes and its text is dropped.
//   - Leaving the grid for another control leaves the editor open.
//
// Cell texts while a cell is being edited. KeyDown is raised before the grid
// acts on the key; during KeyDown, TextMatrix of the edited cell is the cell's
// own text, without what has been typed since the editor opened, and
// a handler's write to it that changes that text replaces the editor's text
// too. At every other time TextMatrix of the edited cell is the text as typed
// so far, and a write to it replaces the editor's text.
//
// Typed and written texts. What the program writes with setTextMatrix is a
// cell's written text; what the user types over it (committed or not, or
// kept in the cell when the grid closes the editor) leaves the written text
// as it was, so that a window can tell a cell's own value from a typing
// that it has not taken (WrittenText).
//
// Events are raised synchronously, in the order given above.

#include "platform/FlexGrid.h"

#include <QPersistentModelIndex>

class GridCellEditor;

class EditGrid : public FlexGrid
{
    Q_OBJECT

public:
    // Where EditPosition puts the caret in the open editor.
    enum EditPlacement {
        editSelectAll = 0,    // the whole text selected: typing replaces it
        editCaretAtStart = 1,
        editCaretAtEnd = 2,   // also where StartEdit leaves the caret
        editCaretAtClick = 3, // where the mouse was pressed, while a click is
                              // being handled and it fell on the edited cell;
                              // otherwise at the end
    };

    explicit EditGrid(QWidget *parent = nullptr);
    ~EditGrid() override;

    // The grid-wide editing switch (on when the grid is made).
    bool Editable() const;
    void setEditable(bool editable);
    // The edit flag of a column (on for every column when it is made).
    bool ColEditable(int col) const;
    void setColEditable(int col, bool editable);

    // Opens the editor on the current cell, showing its text with the caret
    // at the end. Nothing happens when the cell may not be edited or it is
    // already being edited.
    void StartEdit();
    // Places the caret in the open editor (EditPlacement); nothing happens
    // when no editor is open.
    void EditPosition(int placement);

    // Off when the grid is made: a cell that Enter, Up, Down, Page Up or
    // Page Down reaches opens with the caret after its text. On: the text
    // is selected, so that typing replaces it, in the columns whose own
    // flag is on (every column when the grid is made); a column whose flag
    // is off keeps the caret after the text.
    bool SelectOnMove() const;
    void setSelectOnMove(bool select);
    bool ColSelectOnMove(int col) const;
    void setColSelectOnMove(int col, bool select);

    bool IsEditing() const;
    // The editor's text ("" when no editor is open).
    QString EditText() const;
    // The text the program last wrote into the cell, whatever the user has
    // typed over it since (TextMatrix shows what was typed).
    QString WrittenText(int row, int col) const;

    QString TextMatrix(int row, int col) const override;
    void setTextMatrix(int row, int col, const QString &text) override;

signals:
    // The edit of a cell ended: its text is in the cell and the edited cell
    // is still current.
    void AfterEdit(int row, int col);
    // The edit of the cell (row, col) ended by the cashier was committed; after
    // Enter the current column has already moved one to the right.
    void CellCommit(int row, int col);

protected:
    void raiseKeyDown(int &keyCode, int shift) override;
    bool performKey(QKeyEvent *event, int keyCode, int ch) override;
    void beforeRearrange() override;
    void currentCellMoved() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    friend class GridCellEditor;

    enum class EndMove { None, Right };

    bool canEdit(int row, int col) const;
    bool isEditedCell(int row, int col) const;
    void openEditor(int row, int col, const QString &text);
    void closeEditor(bool keepText);
    void endEditByCashier(EndMove move);
    void commitCell(int row, int col, EndMove move);
    void openIfEditable();
    // Puts typed text into a cell, keeping the cell's written text.
    void storeTyped(int row, int col, const QString &text);
    void dropLostEditor();
    void placeEditor();
    void editorKeyPress(QKeyEvent *event);

    GridCellEditor *m_editor = nullptr;
    QPersistentModelIndex m_editIndex;
    bool m_editorOpen = false;
    bool m_editable = true;
    bool m_selectOnMove = false;
    int m_keyDownDepth = 0;
    QVector<bool> m_colLocked; // true where a column's edit flag is off
    QVector<bool> m_colCaretOnMove; // true where a column's select flag is off
};
