#include "platform/LostAnswers.h"
#include "platform/PendingSave.h"

#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/SaveLookUp.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QWidget>

namespace {
// The documents the windows hold on screen now.
QSet<QString>& heldDocuments()
{
    static QSet<QString> held;
    return held;
}

// The documents let go by a window closed before their outcome was known.
QSet<QString>& letGoDocuments()
{
    static QSet<QString> letGo;
    return letGo;
}

// A key that only moves the focus or the cursor, or reads.
bool movesOnly(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// A widget whose value an arrow key or the wheel changes (a pick box, a
// spin box, a date, a tick box or option).
bool arrowsChange(const QObject* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || (qobject_cast<const QAbstractButton*>(w) && static_cast<const QAbstractButton*>(w)->isCheckable());
}

// A widget a click only puts the focus in (a box, a plain label, a grid
// whose click only moves the current cell), not one whose click does
// something (Controls.h: clickActs), whatever kind of widget it is.
bool focusesOnly(const QObject* o)
{
    return !clickActs(qobject_cast<const QWidget*>(o));
}
} // namespace

bool TypingRefusal::tell(bool typing, bool endOfTyping)
{
    if ((typing || endOfTyping) && m_refusing) {
        m_refusing = !endOfTyping;
        return false;
    }
    m_refusing = typing;
    return true;
}

bool TypingRefusal::tell(const QKeyEvent* k)
{
    const QString text = k->text();
    return tell(!text.isEmpty() && text.at(0).isPrint(), k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter);
}

bool TypingRefusal::modifierOnly(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr;
}

PendingSave::PendingSave(QWidget* window) : QObject(window), m_window(window) {}

PendingSave::~PendingSave()
{
    if (isHeld())
        heldDocuments().remove(m_held.document);
    if (m_filtering && qApp)
        qApp->removeEventFilter(this);
}

void PendingSave::allow(QWidget* button) { m_allowed << button; }

void PendingSave::refuseClicksOn(QWidget* list) { m_clickRefused << list; }

void PendingSave::allowKey(int key, Qt::KeyboardModifiers modifiers) { m_allowedKeys << qMakePair(key, modifiers); }

void PendingSave::lookUpBy(std::initializer_list<QWidget*> buttons, std::initializer_list<int> keys,
                           const QString& how)
{
    for (QWidget* b : buttons)
        allow(b);
    for (int k : keys)
        allowKey(k);
    setHowToSettle(how);
}

void PendingSave::hold(const UnitOfWork& work)
{
    if (isHeld())
        heldDocuments().remove(m_held.document);
    m_held = work.sent();
    if (m_held.document.isEmpty())
        m_held.document = work.document();
    heldDocuments().insert(m_held.document);
    letGoDocuments().remove(m_held.document);
    m_typing.reset();
    m_heldInCommand = UnitOfWork::Command::current();
    // Every key and click on the window passes here first while it lasts.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

void PendingSave::release()
{
    heldDocuments().remove(m_held.document);
    m_held = {};
    m_typing.reset();
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
}

bool PendingSave::heldOnScreen(const QString& document) { return heldDocuments().contains(document); }

bool PendingSave::letGo(const QString& document) { return letGoDocuments().contains(document); }

PendingSave::Outcome PendingSave::lookUp(Then then) { return settle(false, then); }

bool PendingSave::windowClosing() { return settle(true, Then::Clear) != Outcome::Unknown; }

bool PendingSave::goesOn(const std::function<void()>& afterStored, Then then)
{
    switch (lookUp(then)) {
    case Outcome::NotStored:
        return true;
    case Outcome::Stored:
        if (afterStored)
            afterStored();
        return false;
    case Outcome::Unknown:
        break;
    }
    return false;
}

PendingSave::Outcome PendingSave::settle(bool closing, Then then)
{
    if (!isHeld())
        return Outcome::NotStored;
    const UnsettledSave held = m_held;
    LostAnswers::Finding found;
    try {
        found = lostAnswers().lookUp(held);
    } catch (const DbError& why) {
        sys::beep();
        if (!closing) {
            msgBox(QStringLiteral("%1 %2 stays on screen as it was sent; once the server can be reached, %3. It is "
                                  "never stored twice. (%4)")
                       .arg(stillNotKnownText(held.name()), documentTitle(held.document), m_how, why.message()),
                   MbIcon::Exclamation);
            return Outcome::Unknown;
        }
        // The window closes: the document stays on the record, never taken
        // for what a window shows later.
        release();
        letGoDocuments().insert(held.document);
        msgBox(QStringLiteral("%1 It stays on this computer's record: it is looked up when a window of its kind next "
                              "opens, or when the program next starts. Do not enter it again until then. (%2)")
                   .arg(stillNotKnownText(held.name()), why.message()),
               MbIcon::Exclamation);
        return Outcome::NotStored;
    }
    if (found.unsure()) {
        // Neither stored nor not stored: the user, who can check, decides;
        // by default it stays held as it was sent.
        if (UnitOfWork::askUnchecked(held,
                                     then == Then::Store ? UnitOfWork::Ask::StoreOrKeep : UnitOfWork::Ask::ClearOrKeep,
                                     found)
            == UnitOfWork::Unchecked::Keep)
            return Outcome::Unknown;
        release();
        lostAnswers().settle(held, true);
        return Outcome::NotStored;
    }
    release();
    if (found.found == LostAnswers::Found::NotStored) {
        // Not stored: the command goes on with the screen as it is, which is
        // the document as it was sent. One that would clear it says so
        // first, and the user may keep it to store it.
        if (then == Then::Clear) {
            const bool clear = msgBox(QStringLiteral("%1 was not stored. Clear it from the screen anyway? Yes clears "
                                                     "it; No keeps it on screen, and %2.")
                                          .arg(held.title(), m_howToStore),
                                      MbIcon::Question, MbButtons::YesNoKeep)
                == MbResult::Yes;
            lostAnswers().settle(held, true);
            return clear ? Outcome::NotStored : Outcome::Unknown;
        }
        lostAnswers().settle(held, false);
        return Outcome::NotStored;
    }
    // The record stays on the computer until the user has read the box: a
    // program killed before then tells it at its next start.
    lostAnswers().tell(held, found);
    return found.stored() ? Outcome::Stored : Outcome::NotStored;
}

QList<PendingSave::Told> PendingSave::tellEarlier(const QStringList& kinds)
{
    QList<Told> told;
    const QList<UnsettledSave> earlier = lostAnswers().unsettled();
    for (const UnsettledSave& e : earlier) {
        bool ofKind = false;
        for (const QString& k : kinds)
            ofKind = ofKind || e.kind().compare(k, Qt::CaseInsensitive) == 0;
        if (!ofKind || heldOnScreen(e.document))
            continue;
        LostAnswers::Finding found;
        try {
            found = lostAnswers().lookUp(e);
        } catch (const DbError&) {
            // Left for the window's first save, which asks first.
            return told;
        }
        // One an earlier run settled (and told) is not told again.
        if (found.found != LostAnswers::Found::Settled)
            told.append({e, found});
        lostAnswers().tell(e, found);
    }
    return told;
}

bool PendingSave::onWindow(const QObject* o) const
{
    const auto* w = qobject_cast<const QWidget*>(o);
    if (!w || !m_window)
        return false;
    const QWidget* top = w->window();
    if (top == m_window->window())
        return true;
    // A menu or list that pops up from the window counts as on it; a
    // message or dialog over it (the user's to answer) does not.
    if (top->windowType() == Qt::Popup && top->parentWidget())
        return onWindow(top->parentWidget());
    return false;
}

bool PendingSave::clickOnlyFocuses(const QObject* o) const
{
    for (const QPointer<QWidget>& list : m_clickRefused)
        if (list && (list == o || list->isAncestorOf(qobject_cast<const QWidget*>(o))))
            return false;
    return focusesOnly(o);
}

bool PendingSave::allowedWidget(const QObject* o) const
{
    for (const QPointer<QWidget>& a : m_allowed)
        if (a && (a == o || a->isAncestorOf(qobject_cast<const QWidget*>(o))))
            return true;
    return false;
}

void PendingSave::refuse(bool tell)
{
    // One key or click is told once, whatever it would have set off.
    const quint64 command = UnitOfWork::Command::current();
    if (!tell || (command != 0 && command == m_toldInCommand))
        return;
    m_toldInCommand = command;
    sys::beep();
    msgBox(QStringLiteral("%1 may already be stored: %2. It stays on screen as it was sent, and nothing on it can be "
                          "changed, nor another started, until it is looked up: %3.")
               .arg(documentTitle(m_held.document), answerLostText(), m_how),
           MbIcon::Information);
}

bool PendingSave::keyAllowed(int key, Qt::KeyboardModifiers modifiers) const
{
    for (const auto& allowed : m_allowedKeys)
        if (allowed.first == key && allowed.second == (modifiers & ~Qt::KeypadModifier))
            return true;
    return false;
}

bool PendingSave::eventFilter(QObject* watched, QEvent* e)
{
    if (!isHeld())
        return false;
    // A menu item's or the window's own shortcut (Alt and a letter gets
    // this far): only the look-up keys go on.
    if (e->type() == QEvent::Shortcut && !watched->isWidgetType()) {
        QObject* owner = watched->parent();
        while (owner && !owner->isWidgetType())
            owner = owner->parent();
        if (!owner || !onWindow(owner)
            || (m_heldInCommand != 0 && UnitOfWork::Command::current() == m_heldInCommand))
            return false;
        const QKeySequence sequence = static_cast<QShortcutEvent*>(e)->key();
        if (sequence.count() == 1 && keyAllowed(sequence[0].key(), sequence[0].keyboardModifiers()))
            return false;
        refuse(m_typing.tell(false, false));
        return true;
    }
    if (!onWindow(watched))
        return false;
    if (m_heldInCommand != 0 && UnitOfWork::Command::current() == m_heldInCommand)
        return false;
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const int key = k->key();
        if (TypingRefusal::modifierOnly(key))
            return false;
        if (keyAllowed(key, k->modifiers()))
            return false;
        const bool plain = (k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
        // Enter or Space on a look-up button presses it.
        const bool presses = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        if (presses && allowedWidget(watched))
            return false;
        // Tab moves the focus on wherever it stands; the arrows do only on
        // a widget whose value they do not change.
        const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
        if (plain && movesOnly(key) && (tab || !arrowsChange(watched)))
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // Taken as a plain key, so that no other command runs; its key
            // press is refused below. A mnemonic of an allowed button
            // (Alt and its letter) goes on to that button.
            if (k->modifiers() & Qt::AltModifier)
                return false;
            e->accept();
            return true;
        }
        refuse(m_typing.tell(k));
        return true;
    }
    case QEvent::Shortcut:
        // A button's mnemonic: only the allowed buttons take theirs.
        if (allowedWidget(watched))
            return false;
        refuse(m_typing.tell(false, false));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (allowedWidget(watched))
            return false;
        if (e->type() == QEvent::MouseButtonPress && clickOnlyFocuses(watched))
            return false;
        refuse(m_typing.tell(false, false));
        return true;
    case QEvent::MouseButtonRelease:
        return !allowedWidget(watched) && !clickOnlyFocuses(watched);
    case QEvent::Wheel:
        return arrowsChange(watched);
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}
