#include "platform/Controls.h"

#include "platform/EditGrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QProxyStyle>
#include <QWindow>

namespace {
// Draws the password mask of a box with a chosen character.
class PasswordCharacterStyle : public QProxyStyle {
public:
    explicit PasswordCharacterStyle(QChar c) : m_char(c) {}
    int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_char.unicode();
        return QProxyStyle::styleHint(hint, opt, w, ret);
    }
private:
    QChar m_char;
};

// Whether anything listens to a signal of an object. QObject keeps the
// question to the object itself; asked through a class of our own it may be
// put about any object.
struct SignalListeners : QObject {
    static bool any(const QObject* o, const QMetaMethod& signal)
    {
        return (o->*(&SignalListeners::isSignalConnected))(signal);
    }
};

// The signals a single click raises: on our own controls (Click), on Qt's
// (clicked, pressed, released, toggled, a link), and on a list's rows and
// cells.
bool clickSignal(const QByteArray& name)
{
    static const QList<QByteArray> names{"Click",         "clicked",     "pressed",     "released",
                                         "toggled",       "cellClicked", "cellPressed", "itemClicked",
                                         "itemPressed",   "linkActivated"};
    return names.contains(name);
}

// A click signal of the control that the program listens to. The signals a
// list view declares itself (pressed, clicked) are left out: Qt's own lists
// listen to them to raise their row and cell signals, which are asked
// instead.
bool clickListened(const QWidget* w)
{
    const QMetaObject* mo = w->metaObject();
    const int viewOwn = qobject_cast<const QAbstractItemView*>(w) ? QAbstractItemView::staticMetaObject.methodCount()
                                                                   : 0;
    for (int i = viewOwn; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && clickSignal(m.name()) && SignalListeners::any(w, m))
            return true;
    }
    return false;
}
} // namespace

bool clickActs(const QWidget* w)
{
    if (!w)
        return false;
    // A grid's cells are its viewport's: the grid answers for it.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()))
        if (area->viewport() == w)
            return clickActs(area);
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QMenuBar*>(w)
        || qobject_cast<const QMenu*>(w))
        return true;
    if (const auto* box = qobject_cast<const QGroupBox*>(w); box && box->isCheckable())
        return true;
    // A press on another cell ends the edit under way (AfterEdit, CellCommit).
    if (const auto* grid = qobject_cast<const EditGrid*>(w); grid && grid->IsEditing())
        return true;
    return clickListened(w);
}

QFont boldFont(const char* family, double pointSize)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(pointSize);
    f.setBold(true);
    return f;
}

void setPasswordCharacter(QLineEdit* box, QChar c)
{
    box->setEchoMode(QLineEdit::Password);
    auto* style = new PasswordCharacterStyle(c);
    style->setParent(box);
    box->setStyle(style);
}

void setAccessKey(QAbstractButton* button, QChar letter)
{
    // The same key a caption's "&" letter gives: Alt with the upper-case letter.
    const auto key = static_cast<Qt::Key>(letter.toUpper().unicode());
    button->setShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, key)));
}

void pressByAccessKey(QAbstractButton* button)
{
    if (!button->isEnabled())
        return;
    if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
}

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

void TextBox::focusInEvent(QFocusEvent* e)
{
    // Back from another window or a popup: the box was never left.
    stopAwaiting();
    QLineEdit::focusInEvent(e);
    emit GotFocus();
}

void TextBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    stopAwaiting();
    // Another window (a message box, another program) or a popup has the
    // keyboard for now; the window system may say so late, once the
    // program has put the focus back in the box and the user is typing. A
    // window closing with the focus in the box says so too: its hiding
    // follows, and leaves the box then.
    const Qt::FocusReason reason = e->reason();
    if ((reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) && window()->isVisible()) {
        awaitReturn();
        return;
    }
    emit LostFocus();
}

void TextBox::hideEvent(QHideEvent* e)
{
    QLineEdit::hideEvent(e);
    // Closed or hidden by the program while the focus was away; a window
    // minimised by the user comes back as it was.
    if (!e->spontaneous() && awaiting())
        leftWhileAway();
}

void TextBox::awaitReturn()
{
    // Another control of the window takes the focus: at once when the
    // program puts it there (the window need not have the keyboard), or
    // when the window has the keyboard back with it.
    const auto movedTo = [this](QObject* now) {
        auto* w = qobject_cast<QWidget*>(now);
        if (w && w != this && w->window() == window())
            leftWhileAway();
    };
    m_awaiting << connect(qApp, &QApplication::focusChanged, this,
                          [movedTo](QWidget*, QWidget* now) { movedTo(now); });
    if (QWindow* handle = window()->windowHandle())
        m_awaiting << connect(handle, &QWindow::focusObjectChanged, this, movedTo);
}

void TextBox::stopAwaiting()
{
    for (const QMetaObject::Connection& c : std::as_const(m_awaiting))
        disconnect(c);
    m_awaiting.clear();
}

void TextBox::leftWhileAway()
{
    stopAwaiting();
    emit LostFocus();
}

KeyPressWatcher::KeyPressWatcher(QObject* watched, std::function<void(int)> f) : QObject(watched), m_f(std::move(f))
{
    watched->installEventFilter(this);
}

bool KeyPressWatcher::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        m_f((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) ? 13 : k->key());
    }
    return QObject::eventFilter(o, e);
}
