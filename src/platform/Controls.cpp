#include "platform/Controls.h"

void TextBox::keyPressEvent(QKeyEvent* e)
{
    int code = e->key();
    emit KeyDown(code, e->modifiers());
    if (code == 0)
        return;
    int ascii = 0;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        ascii = 13;
    else if (e->key() == Qt::Key_Backspace)
        ascii = 8;
    else if (e->key() == Qt::Key_Escape)
        ascii = 27;
    else if (!e->text().isEmpty())
        ascii = e->text().at(0).unicode();
    if (ascii != 0) {
        emit KeyPress(ascii);
        if (ascii == 0)
            return;
    }
    if (ascii == 13) {
        // Enter goes on to the window (default button), as in a plain box.
        e->ignore();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
