#pragma once
// What every test of the program stands on: a fresh SQLite database made
// from db/schema.sql behind the data source "dsnORVEL_X3" (a private
// odbc.ini), the offscreen platform, message boxes answered from a queue,
// a fixed computer name and clock, and printing recorded instead of output.
#include "platform/Application.h"
#include "platform/MsgBox.h"

#include <QList>
#include <QString>
#include <QTest>
#include <QVariantList>

#include <functional>

class Recordset;

namespace testenv {

// Once per test program, before any test.
void init();
// Once at the end of the test program (or benchmark): closes the database,
// releases every window and removes the temporary folder with everything
// in it (database, data source, printouts).
void finish();

// Source tree (schema, demo data, templates).
QString sourceDir();

// Closes the connection, builds a new database from the schema plus the
// given SQL (and the demo shop when asked), and opens it again. Releases
// every window and resets the current user.
void freshDatabase(const QString& extraSql = {}, bool withDemo = false);

// The data source's Timeout (how long the driver waits for another
// connection's lock) as the tests start with it.
inline constexpr int kDefaultTimeoutMs = 30000;
// Rewrites the data source with another Timeout and opens the connection
// again on the same database (the next freshDatabase keeps it; set it back
// with kDefaultTimeoutMs).
void setDataSourceTimeout(int timeoutMs);

// Runs SQL straight on the test database file, outside the program.
void runSql(const QString& sql);
QString databasePath();
QString odbcIniPath();

// Messages shown since the last clear, and the answers to give.
struct Messages {
    static QList<MsgBoxCall>& shown();
    static void answer(MbResult r); // queued for the next question
    // The user takes this long over each message before answering it (0:
    // answers at once).
    static void readEachFor(int ms);
    // Runs `action` once, while the next message whose text contains `text`
    // (any message for an empty text) is on screen, before it is answered:
    // the network path going silent, or answering again, while the user
    // reads it. Cleared by freshDatabase.
    static void whileShown(const QString& text, std::function<void()> action);
    static void clear();
    static QStringList texts();
    static QString last();
};

// How many times the program asked to end.
int programEnds();

// Makes the database fail every statement whose text begins with `start`,
// or only the nth of them (counted from 1) when nth is given, with the given
// message. Cleared by setting db().beforeStatement to nullptr.
void failStatement(const QString& start, const QString& message, int nth = 0);

// The current user as a login leaves it.
void logInAs(qint32 id, const QString& name);

// The object name of the control that has the focus ("" when none has).
QString focusedName();

// The rows of a query as the tests compare them. A field reads as its text
// (Recordset::text), a time of day as "HH:mm:ss", and Null as nullText.
QStringList fieldTexts(const Recordset& rs, const QString& nullText = {});
// Every row, its fields joined by "|" (Null as "").
QStringList rowTexts(const QString& sql, const QVariantList& params = {});
// Every row as its list of fields (Null as "<null>").
QList<QStringList> rowFields(const QString& sql, const QVariantList& params = {});
// How many rows a table holds, or how many meet the condition.
int countRows(const QString& table, const QString& where = {});

} // namespace testenv

// A Qt Test main that uses the program's own application object.
#define QUENNOR_TEST_MAIN(TestObject)                                                                    \
    int main(int argc, char** argv)                                                                     \
    {                                                                                                    \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        Application app(argc, argv);                                                                     \
        app.setQuitOnLastWindowClosed(false);                                                            \
        testenv::init();                                                                                 \
        TestObject tc;                                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                                       \
        const int rc = QTest::qExec(&tc, argc, argv);                                                    \
        testenv::finish();                                                                               \
        return rc;                                                                                       \
    }
