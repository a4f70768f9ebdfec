#pragma once
// An option button (a radio button of an option group) with the keyboard
// behaviour the shop's windows rely on.
//
//  - The group: the OptionButtons with the same parent widget (a frame or the
//    window) form one group; at most one of them is selected.
//  - Click: runs whenever the option becomes selected: a mouse click, Space,
//    an arrow key, receiving the focus, or Value set by code (setValue(true)
//    or setChecked(true)). It runs after the group's other option has been
//    unselected, so a handler sees the new choice. Clicking an option that
//    is already selected runs nothing.
//  - Focus selects: an option that receives the focus while it is not
//    selected becomes selected and runs its Click, whatever moved the focus
//    there (Tab, Backtab, an arrow key, setFocus by the program), except a
//    mouse press (the click that follows selects it) and a popup closing.
//  - One Tab stop per group: Tab and Backtab enter a group at its selected
//    option, or at its first option (in Tab order) when none is selected,
//    and the next Tab leaves the group. Arrow keys move within the group.
//    Hidden and disabled options are skipped.
//  - Access key: Alt with the caption's "&" letter selects the option at
//    once and runs its Click, as the focus does (Application.h); a letter
//    other controls of the window share only moves the focus.
//
// Windows create them with Form::addOptionButton, placed in twips.
#include <QRadioButton>

class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(const QString& caption, QWidget* parent = nullptr);

    // Selected or not. Setting true on an unselected option selects it and
    // runs its Click; setting false unselects it and runs nothing, leaving
    // the group without a choice (QRadioButton::setChecked(false) would be
    // refused by an exclusive group).
    bool Value() const { return isChecked(); }
    void setValue(bool on);

    // The options of this option's group, in Tab order (this one included).
    QList<OptionButton*> groupMembers() const;
    // The group's selected option, or null.
    OptionButton* selectedInGroup() const;

signals:
    void Click();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;
};
