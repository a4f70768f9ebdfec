#pragma once
// What a window reads from the database to start a document or to load:
// the next number, the user, the tax row, a list to choose from.
//
// When the server does not answer, the window still opens or goes on: what
// could not be read is owed, and the window's next action that needs it
// reads it again first. While the server still cannot answer, that action is
// refused with the server's own failure (never with a message about what the
// user typed or about the user's account), and nothing is stored without it.
#include <QString>

#include <functional>

class StartData {
public:
    // `what` names the document or window in a message ("The new bill").
    explicit StartData(QString what) : m_what(std::move(what)) {}

    // Reads now. A database failure leaves the reading owed and returns
    // false with the failure's words in `failure`; nothing is said.
    bool read(std::function<void()> reading, QString* failure = nullptr);
    // The same, saying the failure: "<what> could not read its data: ...".
    bool readOrSay(std::function<void()> reading);
    // Before an action that needs what is read: the reading owed, if any,
    // runs again. False when it still fails: the user has been told, and the
    // action must stop.
    bool ready();
    bool owed() const { return bool(m_owed); }
    // Nothing is owed any more (the window let go of its document).
    void forget() { m_owed = nullptr; }
    // "<what> could not read its data: <failure>", after the note that the
    // document the user's command stored is stored, when it stored one.
    QString failureText(const QString& failure) const;

private:
    QString m_what;
    std::function<void()> m_owed;
};
