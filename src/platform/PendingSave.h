#pragma once
// A document on a window whose save's outcome is not known yet: the database
// server was told to store it, but its answer did not come back and the
// server could not be asked.
//
// Until its outcome is known the window keeps the document exactly as it
// was sent. Every key and click that would change it or start another
// (typing in a box, Enter, a line added, taken back or deleted, a pick
// list, a button, a picture or label that acts as one, a tick box or
// option) is refused with one message naming the document and saying what
// to press; moving the focus (Tab, the arrows in a box or a grid, a click
// into a box or onto a grid whose click only moves its cursor) and reading
// pass, and so do the window's own look-up commands (the buttons and keys
// given to allow()). What a click does decides, not the kind of control
// (Controls.h: clickActs).
//
// Those commands look it up first (lookUp): found stored, one box names it
// by its number and what it holds and the window goes on as after its own
// save; found not stored, it is let go and the command goes on (Save stores
// it, Cancel clears it as ever); while the server still cannot be asked the
// user is told so and the document stays held. A window closed while it is
// still not known leaves it on the computer's record: a window of its kind
// opened later, or the program's next start, looks it up and tells it once
// (tellEarlier).
#include "platform/LostAnswers.h"
#include "platform/Db.h"
#include "platform/SaveJournal.h"

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QKeyEvent;
class QWidget;
class UnitOfWork;

// Keys over a document that cannot change now are refused with a message,
// once for a whole text typed or scanned (its keys and its Enter).
class TypingRefusal {
public:
    // True when the key is to be told (the first of a text, or any other
    // key); false for the further keys of a text already refused.
    bool tell(bool typing, bool endOfTyping);
    // The same for a key pressed: a printable key is typing, Enter ends it.
    bool tell(const QKeyEvent* key);
    void reset() { m_refusing = false; }
    // A key that is only a modifier (Ctrl, Shift, Alt, ...).
    static bool modifierOnly(int key);

private:
    bool m_refusing = false;
};

class PendingSave : public QObject {
public:
    // `window`: the window whose keys and clicks are watched while a
    // document is held (it and every widget on it).
    explicit PendingSave(QWidget* window);
    ~PendingSave() override;

    // Buttons that still work while a document is held: they look it up.
    void allow(QWidget* button);
    // A list on the window whose click takes up another document: clicks on
    // it are refused as a button's are.
    void refuseClicksOn(QWidget* list);
    // Keys that do (with exactly these modifiers).
    void allowKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // What the refusal tells the user to press ("press Save (F7) to look it
    // up and store it if it was not, or Cancel to look it up and clear it").
    void setHowToSettle(const QString& text) { m_how = text; }
    // What stores a document found not stored that the user keeps on screen
    // rather than clear it, as the box asking about it says ("Save stores
    // it"; a deletion held: "Delete deletes it").
    void setHowToStore(const QString& text) { m_howToStore = text; }
    // All three at once (the keys without modifiers).
    void lookUpBy(std::initializer_list<QWidget*> buttons, std::initializer_list<int> keys, const QString& how);

    // After a save whose outcome is not known (the unit of work threw
    // OutcomeUnknown): holds the document it sent. The failure's own message
    // is the window's to show.
    void hold(const UnitOfWork& work);
    bool isHeld() const { return !m_held.document.isEmpty(); }
    const UnsettledSave& held() const { return m_held; }

    // Refuses a change the window itself meets while a document is held (a
    // click whose meaning only the window knows), with the one message.
    void refuseChange() { refuse(m_typing.tell(false, false)); }

    enum class Outcome {
        // Found stored: the user was told; the window goes on as after its
        // own save.
        Stored,
        // Found not stored (and, for a command that clears it, the user
        // chose to let it go), or nothing was held, or the user chose to
        // store or clear one that cannot be looked up: the command goes on.
        NotStored,
        // The command stops: still not known (the user was told; the
        // document stays held), or the user chose to keep a document found
        // not stored on screen (an ordinary document from now on, which
        // Save stores).
        Unknown,
    };
    // What the command underway does with the document once it may go on:
    // stores it (Save, a Delete pressed again), or clears or replaces it
    // (Cancel, New, a Find/Edit, Close).
    enum class Then { Store, Clear };
    // Looks the document held up (NotStored when none is held). The box
    // for a stored document names it and what it holds ("Purchase 3 of
    // TILL1 (supplier 2, invoice 41) was stored at 10:41; ..."), and says
    // when it was changed or deleted since. A command that clears a
    // document found not stored says so first and lets the user keep it.
    // One whose save cannot be looked up (it left no mark, its mark cannot
    // be read, or its mark is not there while one of its number holding the
    // same is stored) is never taken for stored or not stored: the user chooses (UnitOfWork::askUnchecked),
    // and by default it stays held.
    Outcome lookUp(Then then = Then::Store);
    // The same before a command of the window: true when the command goes
    // on (nothing held, or found not stored); found stored, `afterStored`
    // runs (the window goes on as after its own save) and the answer is
    // false; still not known, false.
    bool goesOn(const std::function<void()>& afterStored, Then then = Then::Store);
    // The window is about to close (its Close, a key that closes it, its
    // X): true when it may. A document held is looked up when the server
    // can be asked, and asked about as Cancel asks: found stored, the user
    // is told and it closes; found not stored, or one that cannot be looked
    // up, the user chooses, and by default (No) the window stays open with
    // the document as it was sent (found not stored, an ordinary document
    // from then on). While the server cannot be asked the user is told that
    // it stays on the computer's record, to be looked up when a window of
    // its kind next opens or the program next starts, and it closes.
    bool windowClosing();

    // When a window opens: documents of these kinds whose outcome is not
    // known and that no window holds (a window closed since, an earlier run
    // of the program) are looked up and told, once each; a document that
    // cannot be looked up now is left for the window's first save, which
    // asks again before it stores anything. Gives what was told, for a
    // window that goes on with a document found stored.
    struct Told {
        UnsettledSave save;
        LostAnswers::Finding found;
    };
    static QList<Told> tellEarlier(const QStringList& kinds);

    // A document some window holds on screen (a save of another document
    // of its kind leaves it to that window).
    static bool heldOnScreen(const QString& document);
    // A document whose window closed while its outcome was still not known:
    // never the document a window shows now, whatever that shows.
    static bool letGo(const QString& document);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Looks the document up; a window closing while the server cannot be
    // asked lets it go (NotStored then: the window closes).
    Outcome settle(bool closing, Then then);
    void release();
    // Tells the user (unless a text already refused goes on).
    void refuse(bool tell);
    bool allowedWidget(const QObject* w) const;
    // A click there only puts the focus in (a box, a grid whose click only
    // moves its cursor): nothing listens to its click and nothing was
    // refused on it.
    bool clickOnlyFocuses(const QObject* w) const;
    bool keyAllowed(int key, Qt::KeyboardModifiers modifiers) const;
    bool onWindow(const QObject* w) const;
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_allowed;
    QList<QPointer<QWidget>> m_clickRefused;
    QList<QPair<int, Qt::KeyboardModifiers>> m_allowedKeys;
    QString m_how;
    QString m_howToStore = QStringLiteral("Save stores it");
    UnsettledSave m_held;
    TypingRefusal m_typing;
    // The user's command during which the document was taken to hold: the
    // rest of that key or click (its way up to the window) is not refused.
    quint64 m_heldInCommand = 0;
    // The command last told why it was refused.
    quint64 m_toldInCommand = 0;
    bool m_filtering = false;
};
