#pragma once
// A small TDS 7.4 server on 127.0.0.1 that the real FreeTDS ODBC driver logs
// into, standing in for the shop's SQL Server in the tests. It records every
// request as it arrives (a SQL batch's text, an RPC's procedure and its
// parameters, a cancel) and answers from the test's script. What the script
// leaves alone is answered from a SQLite database (the test fixture's file):
// the program's SQL runs there the way Database::translate would run it,
// with `top(N)` read as LIMIT and locking hints dropped, so the real windows
// work over the wire. No encryption is offered: the login goes in clear.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QThread;

namespace tds {

// One parameter of an RPC as it arrived.
struct Param {
    QString name;
    QVariant value; // Null as a null QVariant of the type's kind
    quint8 type = 0; // the TDS type byte (0xE7 NVARCHAR, 0x26 INTN, ...)
    bool output = false;
    bool plp = false; // sent in chunks (a max type)
};

// One request as it arrived.
struct Request {
    enum Kind { Batch, Rpc, Attention };
    Kind kind = Batch;
    int connection = 0; // 1 for the first login, 2 for the next, ...
    QString procedure;  // RPC: "sp_prepexec", "sp_execute", "sp_cursoropen", ... (by id or by name)
    QString text;       // a batch's text; an RPC's SQL (the statement of sp_executesql, sp_prepexec,
                        // sp_prepare, sp_cursoropen; for sp_execute the statement prepared under its handle)
    QList<Param> params; // RPC: every parameter
    QVariantList values; // the statement's own parameter values (@P1, @P2, ...), in order

    // "batch: <text>", "rpc sp_prepexec: <text>", "attention".
    QString describe() const;
};

// A column of a result set.
struct Column {
    enum Type { Int, Float, Text, DateTime, Bit };
    QString name;
    Type type = Text;
};

// What the endpoint answers to one request.
class Reply {
public:
    // A result set: its rows (values as QVariants; a null QVariant is NULL).
    // The types are read from the values when not given.
    Reply& rows(const QStringList& names, const QList<QVariantList>& rows);
    Reply& rows(const QList<Column>& columns, const QList<QVariantList>& rows);
    // A statement that touched n rows.
    Reply& count(qint64 n);
    // An error as the server reports it.
    Reply& error(int number, const QString& text, int severity = 16, int state = 1);
    // A procedure's return status.
    Reply& returnStatus(int status);
    // The answer comes this late. A cancel (ATTENTION) from the driver in
    // the meantime ends it with an acknowledgement instead.
    Reply& after(int ms);
    // The answer comes in parts: each of its results (each item that ends
    // in a DONE) goes on its own, `gapMs` after the one before, as a server
    // sends a procedure's results while it runs.
    Reply& inParts(int gapMs);
    // The default answer from the database, here; more may follow.
    Reply& fromDatabase();
    // Once the items before it have run (a commit, say), the connection is
    // dropped without an answer; a transaction left open is rolled back,
    // as a server does when a connection goes.
    Reply& drop();
    // Called on the endpoint's thread once the items have run (and the
    // connection is dropped, when asked): to stop the endpoint, say.
    Reply& then(std::function<void()> afterwards);
    // The results of the given SQL run on the endpoint's SQLite database
    // (for a procedure's work), here.
    Reply& sql(const QString& sqliteSql);

    struct Item {
        enum Kind { Rows, Count, Error, Status, Database, Sql };
        Kind kind = Count;
        QList<Column> columns;
        QList<QVariantList> rows;
        qint64 count = 0;
        int number = 0, severity = 16, state = 1;
        QString text;
    };
    QList<Item> items;
    int delayMs = 0;
    int partGapMs = 0;
    bool dropAfter = false;
    std::function<void()> afterwards;
};

class Endpoint {
public:
    // Starts listening on 127.0.0.1 (an ephemeral port) on its own thread.
    // The login must carry this user name and password. Reads not scripted
    // go to the SQLite file at databasePath.
    Endpoint(const QString& user, const QString& password, const QString& databasePath);
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    quint16 port() const;

    // The test's script: called on the endpoint's thread for each request;
    // returns true when it has filled the reply, false for the default.
    // It must not touch the program's objects.
    using Script = std::function<bool(const Request&, Reply&)>;
    void setScript(Script script);

    // Every request so far (logins are not requests), and clearing them.
    QList<Request> requests() const;
    void clearRequests();
    // The requests of the given kind whose text contains the given text.
    QList<Request> requestsWith(const QString& text) const;
    // Stops taking connections, as a server that is down: every open
    // connection is dropped (its open transaction rolled back) and new ones
    // are refused, until resume() takes them again on the same port.
    void stop();
    void resume();
    // The network path goes silent, as when it stops carrying packets: every
    // open connection stays open, what arrives on it is read and thrown away
    // and nothing is answered any more (no reset, no close; an answer still
    // pending never goes). New connections are accepted and left as silent
    // (`Silent`), or refused (`Refused`), until resume() answers new ones
    // again; the silent ones stay silent.
    enum class Newcomers { Silent, Refused };
    void fallSilent(Newcomers newcomers);

    // How many logins were refused, and how many connections were made.
    int refusedLogins() const;
    int connections() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
    QThread* m_thread = nullptr;
};

// The program's SQL as the endpoint runs it on SQLite (exposed for tests).
QString sqliteForm(const QString& tsql);

// The program's connection through FreeTDS to the endpoint: a data source
// of its own in the fixture's odbc.ini (the driver manager keeps what it read
// of "dsnORVEL_X3" once the embedded database has been opened) naming the
// FreeTDS driver, the endpoint's port, TDS 7.4, the given Timeout (seconds;
// none when 0) and ClientCharset UTF-8, and a freetds.conf of our own so that no
// settings of the machine count. Returns false with the driver's message
// when the login fails.
bool connectProgram(const Endpoint& e, const QString& user, const QString& password, int timeoutSeconds,
                    QString* why = nullptr);
// Appends the data source `dsn`, naming the FreeTDS driver and the endpoint
// with the given Timeout (0: none), to the fixture's odbc.ini, which the
// processes this one starts read as well. False when it cannot be written.
bool writeDataSource(const Endpoint& e, const QString& dsn, int timeoutSeconds);
// Makes the FreeTDS driver of this process (and of the processes it starts)
// read only our own settings: a freetds.conf of our own, no log or version
// from the environment. Returns the folder of the server tests' files.
QString useOwnDriverSettings();
// The program's connection closed and opened again on the same data source,
// as when the program is started again.
bool reopenProgram(const QString& user, const QString& password, QString* why = nullptr);
// Closes the program's connection and gives the test fixture's data source
// back (the next freshDatabase opens the embedded database again).
void disconnectProgram();

// Rows read straight from a SQLite file, outside the program and the
// endpoint: fields joined by "|", Null as "".
QStringList sqliteRows(const QString& path, const QString& sql);

} // namespace tds
