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

namespace testenv {

// Once per test program, before any test.
void init();

// Source tree (schema, demo data, templates).
QString sourceDir();

// Closes the connection, builds a new database from the schema plus the
// given SQL (and the demo shop when asked), and opens it again. Releases
// every window and resets the current user.
void freshDatabase(const QString& extraSql = {}, bool withDemo = false);

// Runs SQL straight on the test database file, outside the program.
void runSql(const QString& sql);
QString databasePath();
QString odbcIniPath();

// Messages shown since the last clear, and the answers to give.
struct Messages {
    static QList<MsgBoxCall>& shown();
    static void answer(MbResult r); // queued for the next question
    static void clear();
    static QStringList texts();
    static QString last();
};

// How many times the program asked to end.
int programEnds();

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
        return QTest::qExec(&tc, argc, argv);                                                            \
    }
