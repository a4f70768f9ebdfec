/*
 * Gives a plain text editor the text box's calls and focus signals: GotFocus and LostFocus fire
 * after the editor's own focus handling.
 */
#include "platform/MultiLineTextBox.h"

#include <QTextCursor>

MultiLineTextBox::MultiLineTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void MultiLineTextBox::setText(const QString& text)
{
    // Unchanged text is not set again, so the cursor and selection stay where the user left them.
    if (text == toPlainText())
        return;
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

void MultiLineTextBox::selectAllText() { selectAll(); }

void MultiLineTextBox::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    emit GotFocus();
}

void MultiLineTextBox::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    emit LostFocus();
}
