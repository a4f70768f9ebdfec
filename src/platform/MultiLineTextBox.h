#pragma once
// A text box of several lines (addresses): Enter starts a new line, Tab
// leaves the box for the next control. clearTextBoxes empties it like any
// other text box of the window.
#include <QPlainTextEdit>

class MultiLineTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MultiLineTextBox(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    // Selects the whole text, as the single-line boxes do when the focus is
    // put on them with their text selected.
    void selectAllText();

signals:
    void GotFocus();
    void LostFocus();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};
