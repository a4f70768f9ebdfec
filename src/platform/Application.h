#pragma once
#include <QApplication>

// The application object. A database failure that reaches the event loop is
// shown to the user instead of ending the program; any transaction still
// open has been rolled back by then.
//
// Access keys: Alt with a button's letter presses the button at once, in
// every window (Qt's own answer is a click animated for about 0.1 s, and keys
// typed meanwhile reached the control that had the focus before the button's
// action moved it). A letter that several enabled controls of the window
// share only moves the focus from one of them to the next, as Qt does.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Makes a window the active one, with the keyboard: the program's own
// choice. When a window closes, the program gives the keyboard back to the
// window it chose last (or to a newer one the user went to), never to an
// older one; a window the user or the window manager minimises moves it
// nowhere.
void giveKeyboardTo(QWidget* window);

// Shows a database failure in plain words. When the user's command has
// stored a document before it failed, the message says that the document
// is stored and what followed it failed, never that nothing was changed.
void showDbError(const QString& what);
// A failure's words as the user's command tells them: after "Bill 17 is
// stored. What was to follow it could not be done:" when the command stored
// a document before it; as they are otherwise.
QString afterStoredText(const QString& why);
