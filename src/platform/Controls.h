#pragma once
// Small controls the windows are built from.
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMouseEvent>

#include <functional>

class QAbstractButton;
class QWidget;

// A bold font of the given family and size in points.
QFont boldFont(const char* family, double pointSize);

// Masks a box for a password: every character typed shows as c ("*", "?").
// The style that draws the mask belongs to the box and goes with it.
void setPasswordCharacter(QLineEdit* box, QChar c);

// Gives a button an access key that its caption does not show: Alt with the
// letter presses it, as Alt with a caption's "&" letter does. Setting the
// caption again replaces it with the caption's own letter (or none), so a
// caption that changes needs the key set again after it.
void setAccessKey(QAbstractButton* button, QChar letter);

// Presses a button reached by its access key, at once: a check box or an
// option button takes the focus first, as a click on it would give it, then
// the button is clicked, so its action has run before the next key arrives.
// The application does this for every button (Application.h).
void pressByAccessKey(QAbstractButton* button);

// Whether a click on a control does something beyond putting the focus in
// (or, in a grid, moving the current cell): a button, a tick box or option,
// a pick box, a spin box or date, a menu, an editable grid with a cell being
// edited (the click ends the edit), or any control whose click signal the
// program listens to (a picture or label acting as a button, a grid whose
// Click runs something). A text box, a plain label or picture, a frame, a
// scroll bar and a grid nobody listens to only take the focus. Asked of a
// grid's viewport, the grid answers.
bool clickActs(const QWidget* w);

// A label that reports clicks: a transparent click area over artwork, or a
// captioned label acting as a button.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
    void doubleClicked();
protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit clicked();
        QLabel::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        emit doubleClicked();
        QLabel::mouseDoubleClickEvent(e);
    }
};

// A text box whose key presses reach its window first (the key code can be
// swallowed by setting it to 0), and which reports focus changes.
//
// LostFocus tells that the box has been left: the user went on to another
// control of its window (Tab, Backtab, a click, an access key, the program
// moving the focus), or the window closed. A message box, a popup menu or
// another program that takes the keyboard for a while does not leave the
// box: the focus comes back to it, and its text is as the user typed it,
// selected as the program left it. When the focus, once away, goes on to
// another control of the window without coming back, or the window is
// closed meanwhile, LostFocus comes then, once.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    // keyAscii: 13 for Enter, 8 for Backspace, else the character's code.
    void KeyPress(int& keyAscii);
    void KeyDown(int& keyCode, Qt::KeyboardModifiers mods);
    void GotFocus();
    void LostFocus();
protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;
private:
    // The focus went to another window or a popup: the box waits to learn
    // whether it comes back, or goes on to another control of the window.
    void awaitReturn();
    void stopAwaiting();
    bool awaiting() const { return !m_awaiting.isEmpty(); }
    // The focus went on elsewhere while it was away: the box is left.
    void leftWhileAway();

    QList<QMetaObject::Connection> m_awaiting;
};

// Calls a function with the key code of every key pressed on a control,
// before the control gets the key (which it still gets). Enter, on the main
// keyboard or the keypad, is reported as 13.
class KeyPressWatcher : public QObject {
public:
    KeyPressWatcher(QObject* watched, std::function<void(int)> f);
protected:
    bool eventFilter(QObject* o, QEvent* e) override;
private:
    std::function<void(int)> m_f;
};
