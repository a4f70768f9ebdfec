#pragma once
// The one database connection of the program and the recordsets read from it.
//
// SQL is written in the shop server's dialect (SQL Server). On the embedded
// SQLite default the layer rewrites `top(N)` into `LIMIT N` and runs our own
// versions of the stored procedures. Every value that comes from outside the
// program is passed as a bound parameter (`?` placeholders).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QDate>
#include <QHash>
#include "platform/ServerLimit.h"
#include <functional>
#include <chrono>
#include <memory>
#include <stdexcept>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

class DbError : public std::runtime_error {
public:
    // What a failure of a unit of work left behind: nothing stored (the
    // work may be done again), nothing stored because the database server
    // cannot be reached, or a document whose commit was sent but whose
    // outcome could not be found out; or nothing stored because the save
    // stopped for the user to check something first (its words are whole).
    enum Kind { Failed, Unreachable, OutcomeUnknown, Stopped };
    DbError(const QString& message, const QString& sql = {}, Kind kind = Failed)
        : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql), m_kind(kind) {}
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }
    Kind kind() const { return m_kind; }
    // The message of a unit of work that did not store: `notStored` (the
    // window's own words, that nothing was stored and it may be saved
    // again) followed by the reason for a plain failure; the layer's own
    // complete words when the server cannot be reached or the outcome is
    // not known.
    QString saveFailure(const QString& notStored) const;
    // The server's own number for the failure of a statement (SQL Server's
    // 208, 229, ...) is among those it reported; the numbers as the driver
    // gave them, joined by ';' or blanks.
    bool hasCode(int number) const;
    DbError& withCodes(const QString& codes)
    {
        m_codes = codes;
        return *this;
    }
private:
    QString m_message;
    QString m_sql;
    Kind m_kind = Failed;
    QString m_codes;
};

// A forward-only result read by position or by (case-insensitive) name.
// On SQLite the driver types a computed column (an expression, not a table
// column) by its first row: a multi-row select of a computed amount must
// produce a REAL (cast(... as float)) or whole first values truncate the rest.
// The rows are fetched when the query runs, so the statement is closed at once.
// A stored date, whether the server returns a date, a date and time, or
// its text (ISO, or "dd/MMM/yyyy" with English months). Null, and a text
// that is no date, give an invalid date.
QDate storedDate(const QVariant& v);

class Recordset {
public:
    Recordset() = default;
    bool EOF_() const { return m_pos >= m_rows.size(); }
    bool atEnd() const { return EOF_(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void MoveNext() { ++m_pos; }
    int rowCount() const { return int(m_rows.size()); }
    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int i) const { return m_names.value(i); }
    // The type the driver gives a column (a QMetaType id).
    int fieldType(int i) const { return m_types.value(i, QMetaType::UnknownType); }
    int indexOf(const QString& name) const;

    QVariant field(int i) const;
    QVariant field(const QString& name) const;
    bool isNull(int i) const { return field(i).isNull(); }
    bool isNull(const QString& name) const { return field(name).isNull(); }
    // Null reads as an empty text.
    QString text(int i) const;
    QString text(const QString& name) const;
    // The value read as a number (Null and non-numeric read 0).
    double number(int i) const;
    double number(const QString& name) const;
    // The value read as a date (see storedDate).
    QDate date(int i) const;
    QDate date(const QString& name) const;
    // The value read as a time of day, whether the server returns a time, a
    // date and time, or its text ("HH:mm:ss", "hh:mm:ss AM"). Null, and a
    // text that is no time, give an invalid time.
    QTime time(const QString& name) const;

private:
    friend class Database;
    QStringList m_names;
    QVector<int> m_types;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
};

class Database {
public:
    static Database& instance();

    // Opens the ODBC data source with the given user and password.
    // On failure returns false and fills the driver's message. The
    // connection alone: a session opens the data source with the record of
    // its saves (openDataSource in app/Session.h).
    bool open(const QString& dsn, const QString& user, const QString& password, QString* error = nullptr);
    void close();
    bool isOpen() const;
    bool isSqlite() const { return m_sqlite; }
    // The connection itself, for a reader of its own that streams its rows
    // (the report engine): opened again first when it was lost, and within
    // an action that gave up on the server the same failure; throws DbError.
    QSqlDatabase link();

    // Runs a statement and reads its rows. A select outside a unit of work
    // that meets a lost connection runs once more on the connection opened
    // again.
    Recordset query(const QString& sql, const QVariantList& params = {});
    // Runs a statement; returns the number of rows it touched.
    int exec(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or a null value.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // The next key of a table: its maximum plus one (1 for an empty table).
    // Must run inside a Transaction, which holds the lock that makes the
    // number unique between tills.
    qint64 nextKey(const QString& table, const QString& column);
    // The maximum plus one read outside a transaction, for a provisional
    // number shown on screen only.
    qint64 peekNextKey(const QString& table, const QString& column);

    bool inTransaction() const { return m_txDepth > 0; }

    // The connection was lost (the driver reported a communication-link
    // failure, or said the connection is dead after a statement failed).
    // The next statement outside a unit of work, and the next unit of work,
    // first open it again with the same data source and login; so they do
    // with a connection whose socket shows that the server closed it, before
    // anything is sent on it. A unit of work whose first batch (its lock)
    // finds the connection gone opens it again and sends that batch once
    // more: nothing of the work went.
    bool linkLost() const;
    // Opens the connection again now when it was lost; false, with the
    // driver's words, when the server cannot be reached.
    bool restoreLink(QString* why = nullptr);

    // Typed text made literal for a LIKE pattern on this server, except
    // "%" and "_", which keep their wildcard meaning.
    QString likeText(const QString& typed) const;
    // The same for SQL Server (exposed for tests).
    static QString tsqlLikeText(const QString& typed);

    // The message a failure of the driver reads as (exposed for tests): a
    // lock wait that ran out or a deadlock with another till says so.
    // A statement the driver stopped because the server had not answered
    // within the data source's Timeout, or the program's own limit where it
    // sets none (SQLSTATE HYT00 among sqlStates), says that in the
    // program's words.
    static QString errorMessage(const QSqlError& e, const QStringList& sqlStates = {});
    // The last statement that failed was given up for want of an answer
    // within the limit (the server said nothing about it).
    static bool lastStatementTimedOut();
    // "The database server cannot be reached." with the driver's words.
    static QString unreachableMessage(const QString& detail);
    // The message of a statement's failure, with the SQLSTATEs the driver
    // reported for it.
    static QString statementMessage(const QSqlQuery& q);
    // Reads the rest of a statement's answer (its further results) and lets
    // it go, so that the server runs it to its end and the connection is
    // free; the failure met there, or empty.
    static QString finishStatement(QSqlQuery& q);
    // Runs a prepared statement with its values bound: on a server through
    // ODBC directly, every text as Unicode. The failure, or empty.
    static QString execWith(QSqlQuery& q, const QVariantList& params);

    // On SQL Server each unit of work takes an exclusive application lock of
    // its kind of work when it begins. The batch that begins it (exposed
    // for tests).
    static QString unitOfWorkLockSql(const QString& resource, int timeoutMs);
    // The data source's Timeout in seconds (0 when it sets none). The
    // server's driver lets no statement run longer; a till waits for
    // another's lock (the unit-of-work lock and row locks) half of it, so
    // that the server's refusal comes back before the driver gives up, or
    // 30 seconds when the data source sets no Timeout (the program's own
    // limit then bounds the statements).
    static int serverTimeoutSeconds(const QString& dsn);
    static int lockTimeoutMsFor(int timeoutSeconds);
    static constexpr int kDefaultLockTimeoutMs = 30000;
    static int serverLockTimeoutMs(const QString& dsn);
    // A shop's server whose data source sets no Timeout gets the program's
    // own limit on its logins and statements, in seconds: longer than the
    // lock wait, so that another till's refusal still comes back first.
    static constexpr int kOwnServerTimeoutSeconds = 60;
    // Test seam: another limit for the connections made from now on (0
    // gives the default back).
    static void setOwnServerTimeoutSeconds(int seconds);

    // Our own versions of stored procedures for servers that have none.
    using Procedure = std::function<void(const QStringList& args)>;
    void registerProcedure(const QString& name, Procedure proc);

    // The SQL as it goes to the server (exposed for tests).
    QString translate(const QString& sql) const;
    // `select [distinct] top(N) ...` written as SQLite's `... LIMIT N`.
    static QString limitForm(const QString& sql);

    // Test seam: called before each statement; may throw to inject a failure.
    std::function<void(const QString& sql)> beforeStatement;

    // Called with true when a save or a unit of work begins (a save, hold
    // or till save, which may wait for another till) and with false when it
    // ends; once for the outermost of them. By default it shows the wait
    // cursor; tests may replace it.
    std::function<void(bool busy)> busyIndicator;
    // The default indicator: the application's wait cursor.
    static void waitCursor(bool on);
    // A wait the cashier sees while it lives (a save from its first look-up
    // to its end, however it ends; a unit of work holds one too): the
    // indicator is set by the outermost and taken back when that ends.
    class Busy {
    public:
        explicit Busy(Database& db);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        Database& m_db;
    };
    // A message a save shows outside its transaction waits for the user,
    // not the database: the indicator is taken back while it lives and set
    // again after. Nothing outside a wait, or within a unit of work.
    class UserAnswers {
    public:
        explicit UserAnswers(Database& db);
        ~UserAnswers();
        UserAnswers(const UserAnswers&) = delete;
        UserAnswers& operator=(const UserAnswers&) = delete;

    private:
        Database& m_db;
        bool m_paused = false;
    };

    // The journal mode of the embedded database ("wal", "delete", ...);
    // empty on a server.
    QString journalMode();

    // Within an action whose time is up (see ServerLimit), the time-out's
    // message; else empty.
    // `kind`: what the failure left (see DbError::Kind).
    QString pastLimit(int* kind = nullptr) const;

private:
    friend class Transaction;
    // Throws that message as the failure of the step `sql` not started.
    void stopPastLimit(const QString& sql = {}) const;
    // A statement made within an action waits only for what it has left.
    void limitStatement(QSqlQuery& q) const;
    Database();
    bool connectNow(QString* error);
    // Opens the connection to the data source: the login waits at most
    // `limit` seconds (none when 0), and every statement the program's own
    // limit `ownStatementLimit` when it is given (seconds; 0: none of ours).
    bool openConnection(int limit, int ownStatementLimit, QString* error);
    // Runs a statement and reads its rows (query() without its checks of
    // the connection).
    Recordset read(const QString& sql, const QVariantList& params);
    // Closes and lets go of the connection, if there is one.
    void dropConnection();
    // Marks the connection lost when its socket tells, without a word sent,
    // that the server closed it (never on the embedded database, nor where
    // the socket is not known).
    void noticeClosedByServer();
    // Opens the connection again first when it was lost or the server
    // closed it; throws DbError when it cannot.
    void ensureLink();
    void useWriteAheadLog(QSqlDatabase& c);
    void begin(const QString& resource);
    void beginOnServer(const QString& resource);
    void endOnServer(bool commit);
    void commit();
    void rollback();
    bool runProcedure(const QString& sql);
    QString m_connName;
    QString m_dsn, m_user, m_password;
    bool m_sqlite = false;
    // The data source's driver is the server's: learnt on its first
    // connection, kept for its connections made again.
    bool m_serverDriver = false;
    int m_txDepth = 0;
    bool m_txFailed = false;
    // The waits under way (see Busy): the indicator is set while any is.
    void busy(bool on);
    int m_busyDepth = 0;
    int m_lockTimeoutMs = kDefaultLockTimeoutMs;
    QHash<QString, Procedure> m_procedures;
};

inline Database& db() { return Database::instance(); }

// One unit of work: begins on construction, rolls back on destruction unless
// committed. Nested guards join the outer transaction. Units of work of one
// kind (the resource) exclude each other: every save of the tills and the
// back office is of the one default kind.
class Transaction {
public:
    static constexpr const char* kSaves = "Quennor saves";
    explicit Transaction(const QString& resource = QString::fromLatin1(kSaves));
    Transaction(Database& db, const QString& resource);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    // The unit of work is one action under the one limit, from its begin
    // to its end (part of the save's own when it is one).
    ServerLimit::Action m_action;
    Database& m_db;
    bool m_done = false;
};
