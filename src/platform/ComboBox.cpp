/*
 * ComboBox turns QComboBox into a list whose entries each carry a qint64 kept as item data.
 * ListIndex counts text typed over an editable box as no choice. Key presses go out through
 * KeyDown and KeyPress before the box handles them.
 */
#include "platform/ComboBox.h"

#include <QKeyEvent>

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    // activated comes only from the user's choice, so setListIndex raises no Click.
    connect(this, &QComboBox::activated, this, [this](int) { emit Click(); });
}

void ComboBox::AddItem(const QString& text, qint64 itemData)
{
    // Read before addItem, because Qt chooses the first entry added to an empty box.
    const bool hadNone = ListIndex() < 0;
    const QString typed = currentText();
    addItem(text, QVariant(itemData));
    // Adding an entry chooses nothing by itself.
    if (hadNone) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(typed);
    }
}

qint64 ComboBox::ItemData(int index) const
{
    if (index < 0 || index >= count())
        return 0;
    return itemData(index).toLongLong();
}

void ComboBox::Clear()
{
    clear();
    if (isEditable())
        setEditText(QString());
}

int ComboBox::ListIndex() const
{
    const int i = currentIndex();
    if (i < 0)
        return -1;
    // For example, with "Acme" chosen and the text typed down to "Acm", this gives -1.
    if (isEditable() && currentText() != itemText(i))
        return -1;
    return i;
}

void ComboBox::setListIndex(int index)
{
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(QString());
        return;
    }
    setCurrentIndex(index);
}

bool ComboBox::reportKey(QKeyEvent* e)
{
    // A KeyDown handler that sets the code to 0 swallows the key.
    int code = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) ? 13 : e->key();
    emit KeyDown(code);
    if (code == 0)
        return true;
    int ascii = 0;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        ascii = 13;
    else if (!e->text().isEmpty() && e->text().at(0).isPrint())
        ascii = e->text().at(0).unicode();
    // Only Enter and printable characters raise KeyPress, and a handler that zeroes the value
    // swallows the key.
    if (ascii != 0) {
        emit KeyPress(ascii);
        if (ascii == 0)
            return true;
    }
    return false;
}

void ComboBox::keyPressEvent(QKeyEvent* e)
{
    if (reportKey(e))
        return;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter goes on to the window, as in a text box.
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}
