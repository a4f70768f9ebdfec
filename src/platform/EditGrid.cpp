#include "platform/EditGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

// The cell editor: a frameless line edit over the edited cell. Its keys go
// through the grid, so KeyDown and KeyPress are raised for them as for keys
// that reach the grid itself.
class GridCellEditor : public QLineEdit
{
public:
    explicit GridCellEditor(EditGrid *grid) : QLineEdit(grid->viewport()), m_grid(grid)
    {
        setFrame(false);
        setTextMargins(2, 0, 2, 0);
        setAutoFillBackground(true);
        hide();
    }

    // Lets the line edit act on a key the grid handed over; returns whether it used it.
    bool typeKey(QKeyEvent *event)
    {
        event->accept();
        QLineEdit::keyPressEvent(event);
        return event->isAccepted();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override { m_grid->editorKeyPress(event); }

private:
    EditGrid *m_grid;
};

namespace {

// On a cell the user has typed over: the text the program wrote into it.
constexpr int WrittenTextRole = Qt::UserRole + 2;

// A flag of each column, on for every column until one is turned off:
// `off` holds true where it is off.
bool columnFlag(const QVector<bool> &off, int col)
{
    return col >= 0 && (col >= off.size() || !off[col]);
}

void setColumnFlag(QVector<bool> &off, int col, bool on)
{
    if (col < 0)
        return;
    if (col >= off.size())
        off.resize(col + 1, false);
    off[col] = !on;
}

// Marks the span during which KeyDown handlers run.
struct DepthGuard
{
    explicit DepthGuard(int &depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int &m_depth;
};

} // namespace

EditGrid::EditGrid(QWidget *parent) : FlexGrid(parent)
{
    m_editor = new GridCellEditor(this);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &EditGrid::dropLostEditor);
    connect(model(), &QAbstractItemModel::columnsRemoved, this, &EditGrid::dropLostEditor);
    connect(model(), &QAbstractItemModel::modelReset, this, &EditGrid::dropLostEditor);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &EditGrid::placeEditor);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &EditGrid::placeEditor);
}

EditGrid::~EditGrid()
{
    // The table takes its model and the editor down after this part of the
    // grid is gone: no more calls into it.
    disconnect(model(), nullptr, this, nullptr);
    disconnect(horizontalHeader(), nullptr, this, nullptr);
    disconnect(verticalHeader(), nullptr, this, nullptr);
    m_editorOpen = false;
}

// ---------------------------------------------------------------- switches

bool EditGrid::Editable() const { return m_editable; }

void EditGrid::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable)
        closeEditor(true);
}

bool EditGrid::SelectOnMove() const { return m_selectOnMove; }

void EditGrid::setSelectOnMove(bool select) { m_selectOnMove = select; }

bool EditGrid::ColSelectOnMove(int col) const { return columnFlag(m_colCaretOnMove, col); }

void EditGrid::setColSelectOnMove(int col, bool select) { setColumnFlag(m_colCaretOnMove, col, select); }

bool EditGrid::ColEditable(int col) const { return columnFlag(m_colLocked, col); }

void EditGrid::setColEditable(int col, bool editable)
{
    if (col < 0)
        return;
    setColumnFlag(m_colLocked, col, editable);
    if (!editable && IsEditing() && m_editIndex.column() == col)
        closeEditor(true);
}

bool EditGrid::canEdit(int row, int col) const
{
    return m_editable && ColEditable(col) && row >= FixedRows() && col >= FixedCols()
        && row < Rows() && col < Cols() && !isColumnHidden(col);
}

// ---------------------------------------------------------------- editing

bool EditGrid::IsEditing() const { return m_editorOpen && m_editIndex.isValid(); }

QString EditGrid::EditText() const { return IsEditing() ? m_editor->text() : QString(); }

bool EditGrid::isEditedCell(int row, int col) const
{
    return IsEditing() && m_editIndex.row() == row && m_editIndex.column() == col;
}

void EditGrid::StartEdit()
{
    if (!currentIndex().isValid())
        return;
    const int row = Row();
    const int col = Col();
    if (isEditedCell(row, col)) {
        if (hasFocus())
            m_editor->setFocus();
        return;
    }
    if (!canEdit(row, col))
        return;
    openEditor(row, col, cellText(row, col));
}

void EditGrid::EditPosition(int placement)
{
    if (!IsEditing())
        return;
    switch (placement) {
    case editSelectAll:
        m_editor->selectAll();
        break;
    case editCaretAtStart:
        m_editor->setCursorPosition(0);
        break;
    case editCaretAtEnd:
        m_editor->end(false);
        break;
    case editCaretAtClick: {
        QPoint pos;
        if (pressPosition(&pos) && m_editor->geometry().contains(pos))
            m_editor->setCursorPosition(m_editor->cursorPositionAt(pos - m_editor->pos()));
        else
            m_editor->end(false);
        break;
    }
    default:
        break;
    }
}

void EditGrid::openEditor(int row, int col, const QString &text)
{
    if (m_editorOpen)
        closeEditor(true);
    QWidget *win = window();
    const bool takeFocus = hasFocus() || (win && win->focusWidget() == this);
    m_editIndex = QPersistentModelIndex(model()->index(row, col));
    m_editorOpen = true;
    m_editor->setAlignment((cellAlignment(col, text) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    m_editor->setText(text);
    executeDelayedItemsLayout(); // rows just added must be known to the scroll range
    scrollTo(m_editIndex);
    placeEditor();
    m_editor->show();
    m_editor->raise();
    if (takeFocus)
        m_editor->setFocus(Qt::OtherFocusReason);
}

void EditGrid::closeEditor(bool keepText)
{
    if (!m_editorOpen)
        return;
    const QPersistentModelIndex index = m_editIndex;
    const QString text = m_editor->text();
    m_editorOpen = false;
    m_editIndex = QPersistentModelIndex();
    QWidget *win = window();
    if (m_editor->hasFocus() || (win && win->focusWidget() == m_editor))
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
    if (keepText && index.isValid())
        storeTyped(index.row(), index.column(), text);
}

void EditGrid::storeTyped(int row, int col, const QString &text)
{
    const QString written = WrittenText(row, col);
    storeText(row, col, text);
    if (QTableWidgetItem *it = item(row, col))
        if (it->data(WrittenTextRole).isValid() || text != written)
            it->setData(WrittenTextRole, text == written ? QVariant() : QVariant(written));
}

void EditGrid::dropLostEditor()
{
    if (m_editorOpen && !m_editIndex.isValid())
        closeEditor(false);
}

void EditGrid::endEditByCashier(EndMove move)
{
    if (!IsEditing())
        return;
    const int row = m_editIndex.row();
    const int col = m_editIndex.column();
    closeEditor(true);
    commitCell(row, col, move);
}

void EditGrid::commitCell(int row, int col, EndMove move)
{
    emit AfterEdit(row, col);
    // Enter goes on to the next column, or from the last column to the
    // same column of the next row.
    int toRow = -1, toCol = -1;
    if (move == EndMove::Right && Row() == row && Col() == col) {
        if (col + 1 < Cols()) {
            toRow = row;
            toCol = col + 1;
            setCol(toCol);
        } else if (row + 1 < Rows()) {
            toRow = row + 1;
            toCol = col;
            setRow(toRow);
        }
    }
    emit CellCommit(row, col);
    if (toRow >= 0 && !IsEditing() && Row() == toRow && Col() == toCol)
        openIfEditable();
}

void EditGrid::openIfEditable()
{
    // The cell reached is ready for typing: the caret after its text, or
    // its text selected, so that what is typed replaces it, while the
    // arrows and Home or End edit it.
    if (!IsEditing() && currentIndex().isValid() && canEdit(Row(), Col())) {
        openEditor(Row(), Col(), cellText(Row(), Col()));
        if (m_selectOnMove && ColSelectOnMove(Col()))
            m_editor->selectAll();
    }
}

void EditGrid::placeEditor()
{
    if (!m_editorOpen)
        return;
    if (!m_editIndex.isValid()) {
        closeEditor(false);
        return;
    }
    if (isColumnHidden(m_editIndex.column())) {
        closeEditor(true);
        return;
    }
    m_editor->setGeometry(visualRect(m_editIndex));
}

// ---------------------------------------------------------------- cell texts

QString EditGrid::TextMatrix(int row, int col) const
{
    if (m_keyDownDepth == 0 && isEditedCell(row, col))
        return m_editor->text();
    return FlexGrid::TextMatrix(row, col);
}

QString EditGrid::WrittenText(int row, int col) const
{
    if (const QTableWidgetItem *it = item(row, col)) {
        const QVariant written = it->data(WrittenTextRole);
        if (written.isValid())
            return written.toString();
    }
    return cellText(row, col);
}

void EditGrid::setTextMatrix(int row, int col, const QString &text)
{
    FlexGrid::setTextMatrix(row, col, text);
    if (QTableWidgetItem *it = item(row, col))
        if (it->data(WrittenTextRole).isValid())
            it->setData(WrittenTextRole, QVariant());
    if (m_keyDownDepth == 0 && isEditedCell(row, col))
        m_editor->setText(text);
}

// ---------------------------------------------------------------- keys

void EditGrid::raiseKeyDown(int &keyCode, int shift)
{
    const bool editing = IsEditing();
    const QPersistentModelIndex index = m_editIndex;
    const QString before = editing ? cellText(index.row(), index.column()) : QString();
    {
        DepthGuard guard(m_keyDownDepth);
        FlexGrid::raiseKeyDown(keyCode, shift);
    }
    // A handler that rewrote the edited cell decides what the editor holds.
    if (editing && IsEditing() && m_editIndex == index) {
        const QString after = cellText(index.row(), index.column());
        if (after != before)
            m_editor->setText(after);
    }
}

bool EditGrid::performKey(QKeyEvent *event, int keyCode, int ch)
{
    // The editor takes ch, which a KeyPress handler may have changed.
    auto typeIntoEditor = [this, event, ch]() {
        const QString text = event->text();
        if (ch >= 32 && !(text.size() == 1 && text[0].unicode() == ch)) {
            QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(QChar(char16_t(ch))));
            return m_editor->typeKey(&replaced);
        }
        return m_editor->typeKey(event);
    };

    if (IsEditing()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            endEditByCashier(EndMove::Right);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const int row = Row();
            const int col = Col();
            endEditByCashier(EndMove::None);
            if (!IsEditing() && Row() == row && Col() == col) {
                FlexGrid::performKey(event, keyCode, ch);
                if (Row() != row)
                    openIfEditable();
            }
            return true;
        }
        case Qt::Key_Escape:
            return false;
        default:
            return typeIntoEditor();
        }
    }

    const bool editable = currentIndex().isValid() && canEdit(Row(), Col());
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && editable) {
        // An editable cell takes Enter as an edit that ends at once.
        commitCell(Row(), Col(), EndMove::Right);
        return true;
    }
    if (event->key() == Qt::Key_F2 && mods == Qt::NoModifier) {
        StartEdit();
        return IsEditing();
    }
    if (ch >= 32 && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && editable) {
        openEditor(Row(), Col(), QString());
        typeIntoEditor();
        return true;
    }
    return FlexGrid::performKey(event, keyCode, ch);
}

void EditGrid::editorKeyPress(QKeyEvent *event)
{
    processKey(event);
    if (event->isAccepted())
        return;
    // A key neither the grid nor its handlers used goes to the window, as
    // it does when the grid itself has the key.
    if (QWidget *parent = parentWidget()) {
        event->accept();
        QCoreApplication::sendEvent(parent, event);
    }
    event->accept();
}

void EditGrid::inputMethodEvent(QInputMethodEvent *event)
{
    if (!IsEditing() && !event->commitString().isEmpty() && currentIndex().isValid() && canEdit(Row(), Col()))
        openEditor(Row(), Col(), QString());
    if (IsEditing()) {
        QCoreApplication::sendEvent(m_editor, event);
        return;
    }
    FlexGrid::inputMethodEvent(event);
}

// ---------------------------------------------------------------- cursor, mouse, focus

void EditGrid::beforeRearrange() { closeEditor(true); }

void EditGrid::currentCellMoved()
{
    if (m_editorOpen && !m_editIndex.isValid())
        closeEditor(false);
    else if (IsEditing() && (m_editIndex.row() != currentRow() || m_editIndex.column() != currentColumn()))
        closeEditor(true);
}

void EditGrid::mousePressEvent(QMouseEvent *event)
{
    endEditByCashier(EndMove::None);
    FlexGrid::mousePressEvent(event);
}

void EditGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    endEditByCashier(EndMove::None);
    FlexGrid::mouseDoubleClickEvent(event);
}

void EditGrid::focusInEvent(QFocusEvent *event)
{
    FlexGrid::focusInEvent(event);
    if (IsEditing())
        m_editor->setFocus(Qt::OtherFocusReason);
}

void EditGrid::scrollContentsBy(int dx, int dy)
{
    FlexGrid::scrollContentsBy(dx, dy);
    placeEditor();
}

void EditGrid::updateGeometries()
{
    FlexGrid::updateGeometries();
    placeEditor();
}
