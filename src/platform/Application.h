#pragma once
#include <QApplication>

// The application object. A database failure that reaches the event loop is
// shown to the user instead of ending the program; any transaction still
// open has been rolled back by then.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows a database failure in plain words.
void showDbError(const QString& what);
