#pragma once
// A drop-down list whose entries each carry a number of their own (a code
// the window reads back, such as a supplier code behind a supplier name).
//
// ListIndex is the chosen entry, -1 when there is none: also when the box
// is editable and its text has been typed over so that it no longer names
// the chosen entry. Click is raised when the user chooses an entry (mouse or
// keys in the open list); KeyPress and KeyDown report the keys typed into
// the box, Enter as 13, before the box acts on them.
#include <QComboBox>

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    // Appends an entry with its number.
    void AddItem(const QString& text, qint64 itemData = 0);
    // The number of an entry (0 outside the list).
    qint64 ItemData(int index) const;
    int ListCount() const { return count(); }
    // Removes every entry and empties the text.
    void Clear();

    int ListIndex() const;
    // Chooses an entry (-1: none, with an empty text). Raises no Click.
    void setListIndex(int index);

    QString Text() const { return currentText(); }

signals:
    void Click();
    void KeyPress(int& keyAscii);
    void KeyDown(int& keyCode);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Reports a key; true when a handler swallowed it.
    bool reportKey(QKeyEvent* e);
};
