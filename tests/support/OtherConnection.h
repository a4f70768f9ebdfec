#pragma once
// Another program on the test database file (the sqlite3 shell), as another
// till: it runs the given SQL and keeps its transaction open, with whatever
// lock the SQL took ("BEGIN IMMEDIATE; ..." holds the write lock), until it
// lets go.
#include <QByteArray>
#include <QProcess>
#include <QString>

namespace testenv {

class OtherConnection {
public:
    explicit OtherConnection(const QString& sql);
    // Lets go, if it has not yet.
    ~OtherConnection();
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    // Its SQL ran and it holds what it took.
    bool ready() const { return m_out.contains("ready"); }
    // What it printed (its failures, for a test's message).
    QByteArray output() const { return m_out; }
    // Its transaction ends (rolled back as the program ends) and every lock
    // it held goes.
    void letGo();

private:
    QProcess m_p;
    QByteArray m_out;
};

} // namespace testenv
