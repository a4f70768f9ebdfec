#include "platform/Db.h"

#include "platform/ServerLimit.h"
#include "platform/System.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QRegularExpression>
#include <QDateTime>
#include <QLocale>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

#include <QLibrary>

#include <sys/vfs.h>
#include <unistd.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
const char* kConnection = "quennor";

// The one wording of a save that gave way to another till, whichever server
// said so and how.
QString anotherTillHolds(const QString& detail)
{
    return QStringLiteral("Another till holds the database (it is saving, or a long search or report holds "
                          "it); the wait for it ran out. (%1)")
        .arg(detail);
}

// The server's native error numbers of a failure, as the driver gives them
// (it may join several with ';' or blanks), hold this one.
bool codesHold(const QString& codes, const QString& code)
{
    static const QRegularExpression sep(QStringLiteral("[;,\\s]+"));
    return codes.split(sep, Qt::SkipEmptyParts).contains(code);
}

bool hasNativeCode(const QSqlError& e, const char* code)
{
    return codesHold(e.nativeErrorCode(), QLatin1String(code));
}

// The server's numbers for the last statement that failed (see
// statementError), for the DbError it is thrown as.
QString g_failureCodes;

// The failure of a statement the program sent, with those numbers.
DbError statementFailure(const QString& why, const QString& sql)
{
    DbError e(why, sql);
    e.withCodes(g_failureCodes);
    return e;
}

// The program's own limit where the data source sets no Timeout.
int g_ownTimeoutSeconds = Database::kOwnServerTimeoutSeconds;

// The data source the connection is made to, as the administrator names it.
QString g_dataSource;

// A statement the driver gave up on because the server did not answer
// within the data source's Timeout (or the program's own limit, which the
// message names with the way to set another).
QString ranTooLong(const QString& detail)
{
    if (ServerLimit::ownLimit() && ServerLimit::seconds() > 0)
        return QStringLiteral("The database took longer than the program's own limit of %1 seconds allows, so the "
                              "work was stopped. The data source %2 sets no Timeout; to give the server another "
                              "limit, set Timeout (in seconds) in that data source. (%3)")
            .arg(QString::number(ServerLimit::seconds()), g_dataSource, detail);
    const QString limit = ServerLimit::seconds() > 0
        ? QStringLiteral(" (%1 seconds)").arg(ServerLimit::seconds())
        : QString();
    return QStringLiteral("The database took longer than the data source's Timeout allows%1, so the work was "
                          "stopped. (%2)")
        .arg(limit, detail);
}

// A connection that is gone: by the driver's SQLSTATE, the link failed
// (08S01), cannot be made (08001), is not open (08003), or failed during a
// transaction's end (08007). The server's driver reports the moment the
// link breaks under a statement as a message of its own (SQLSTATE 01000)
// numbered 20004 (a read failed), 20006 (a write failed) or 20017 (the
// server closed the connection); the connection is dead from then on.
bool linkFailure(const QSqlError& e, const QStringList& sqlStates)
{
    for (const QString& s : sqlStates)
        if (s == QLatin1String("08S01") || s == QLatin1String("08001") || s == QLatin1String("08003")
            || s == QLatin1String("08007"))
            return true;
    return hasNativeCode(e, "20004") || hasNativeCode(e, "20006") || hasNativeCode(e, "20017");
}

bool timedOut(const QStringList& sqlStates)
{
    return sqlStates.contains(QLatin1String("HYT00")) || sqlStates.contains(QLatin1String("S1T00"));
}

// The connection is gone (a statement met a link failure); it is opened
// again before the next statement outside a unit of work, or the next unit
// of work.
bool g_linkLost = false;
// The last failed statement was stopped by the driver's time limit.
bool g_lastTimedOut = false;

QString linkLostText(const QString& detail)
{
    return QStringLiteral("The connection to the database server was lost. (%1)").arg(detail);
}

QString unreachableText(const QString& detail)
{
    return QStringLiteral("The database server cannot be reached. (%1)").arg(detail);
}

// `dead`: the driver says the connection under the failed statement is
// gone, whatever it reported for the statement itself. `cut`: the
// connection was shut down because the save ran past its limit.
QString errorText(const QSqlError& e, const QStringList& sqlStates = {}, bool dead = false, bool cut = false)
{
    QString t = e.driverText();
    const QString d = e.databaseText();
    if (!d.isEmpty() && d != t)
        t = t.isEmpty() ? d : t + ": " + d;
    if (t.isEmpty())
        t = QStringLiteral("unknown database error");
    if (cut)
        return ranTooLong(t);
    if (linkFailure(e, sqlStates))
        return linkLostText(t);
    // The driver's own limit per statement ran out (ODBC's SQLSTATE HYT00,
    // S1T00 in the spelling of ODBC 2 that the driver manager may hand back;
    // whatever words the driver uses).
    if (timedOut(sqlStates))
        return ranTooLong(t);
    if (dead)
        return linkLostText(t);
    // The wait for a lock ran out, or the server gave this unit of work up
    // to end a deadlock with another till's: say whose lock it is.
    // SQLite: "database is locked"; SQL Server: 1222 (lock time-out) and
    // 1205 (deadlock victim), by the server's error number.
    if (t.contains(QLatin1String("database is locked"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive)
        || hasNativeCode(e, "1222") || hasNativeCode(e, "1205"))
        return anotherTillHolds(t);
    return t;
}

// The ODBC handle Qt's SQL driver hands out (of a statement or of the
// connection), or null.
void* odbcHandle(const QVariant& h)
{
    if (!h.isValid() || h.metaType() != QMetaType::fromType<void*>())
        return nullptr;
    return *static_cast<void* const*>(h.constData());
}

// The ODBC handle of the connection behind Qt's SQL driver, or null.
void* connectionHandle(const QSqlDriver* driver) { return driver ? odbcHandle(driver->handle()) : nullptr; }

// The SQLSTATEs the driver reported for the last call on a statement, read
// from its ODBC handle (the SQL driver of Qt keeps the texts and numbers
// only).
QStringList sqlStates(const QSqlQuery& q)
{
    QStringList out;
    const QSqlResult* r = q.result();
    void* stmt = r ? odbcHandle(r->handle()) : nullptr;
    if (!stmt)
        return out;
    using GetDiagRec = short (*)(short, void*, short, unsigned char*, int*, unsigned char*, short, short*);
    static const auto get = reinterpret_cast<GetDiagRec>(QLibrary::resolve(QStringLiteral("odbc"), 2, "SQLGetDiagRec"));
    if (!get)
        return out;
    for (short i = 1; i < 20; ++i) {
        unsigned char state[8] = {0};
        unsigned char text[512];
        int native = 0;
        short len = 0;
        const short rc = get(3 /* SQL_HANDLE_STMT */, stmt, i, state, &native, text, short(sizeof text), &len);
        if (rc != 0 && rc != 1)
            break;
        out << QString::fromLatin1(reinterpret_cast<const char*>(state));
    }
    return out;
}

// Whether the driver holds the connection for dead (ODBC's
// SQL_ATTR_CONNECTION_DEAD). The server's driver answers from the state of
// its socket: a statement sent on a connection the server closed while it
// stood idle (a restart, a failover, a firewall's idle time-out) fails with
// words of no meaning ("Unknown error"), and the socket is then dead. A
// driver that does not answer the question counts as alive.
bool connectionDead(const QSqlQuery& q)
{
    void* dbc = connectionHandle(q.driver());
    if (!dbc)
        return false;
    using GetConnectAttr = SQLRETURN (*)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*);
    static const auto get =
        reinterpret_cast<GetConnectAttr>(QLibrary::resolve(QStringLiteral("odbc"), 2, "SQLGetConnectAttr"));
    SQLUINTEGER dead = SQL_CD_FALSE;
    return get && SQL_SUCCEEDED(get(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr))
        && dead == SQL_CD_TRUE;
}

// The message of a statement's failure. A connection found gone is let go
// at once (the program's hold on its socket too), so that the server ends
// its session and rolls back what it left open.
QString statementError(const QSqlQuery& q)
{
    g_failureCodes = q.lastError().nativeErrorCode();
    const QStringList states = sqlStates(q);
    const bool cut = ServerLimit::socketCut();
    const bool lost = cut || linkFailure(q.lastError(), states);
    const bool dead = !lost && connectionDead(q);
    if (lost || dead) {
        g_linkLost = true;
        ServerLimit::releaseSocket();
    }
    g_lastTimedOut = cut || timedOut(states);
    const QString why = errorText(q.lastError(), states, dead, cut);
    // A server that says why a statement failed has answered; a statement
    // it never answered leaves the rest of the action only what is left.
    if (lost || dead || g_lastTimedOut)
        ServerLimit::unanswered();
    else
        ServerLimit::heard();
    // The connection was shut at the limit: the action gives up on the
    // server, and its later steps fail at once with this.
    if (cut)
        ServerLimit::giveUp(why, DbError::Failed);
    return why;
}

// Reads what is left of a statement's answer (further results of a batch
// or a procedure) so that the server runs it to its end and the connection
// is free for the next statement. A failure met there is returned.
QString drain(QSqlQuery& q)
{
    QString failure;
    if (q.isActive()) {
        // Each part of the answer (a procedure's next result) is an answer.
        while (q.nextResult())
            ServerLimit::heard();
        if (q.lastError().isValid())
            failure = statementError(q);
    }
    q.finish();
    return failure;
}

// A statement of the layer's own (settings, the lock of a unit of work,
// commit, rollback) run as a plain batch read forward-only: a scrollable
// statement would make the server's driver open a server cursor around it.
// Its answer is read to the end. Returns the failure, empty when it ran.
QString runPlain(QSqlDatabase c, const QString& sql)
{
    const ServerLimit::Wait answer;
    QSqlQuery q(c);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        const QString why = statementError(q);
        q.finish();
        return why;
    }
    ServerLimit::heard();
    return drain(q);
}

// A database file on a network file system: its locks are not to be relied
// on, so its journal mode is left as it is.
bool onNetworkFileSystem(const QString& path)
{
    struct statfs fs;
    if (statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
        return true;
    default:
        return false;
    }
}

// The connection's driver is the server's (FreeTDS), by the name it gives
// itself.
bool serverDriver(const QSqlDatabase& c)
{
    void* dbc = connectionHandle(c.driver());
    if (!dbc)
        return false;
    using GetInfo = SQLRETURN (*)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*);
    static const auto get = reinterpret_cast<GetInfo>(QLibrary::resolve(QStringLiteral("odbc"), 2, "SQLGetInfo"));
    char name[128] = {0};
    SQLSMALLINT length = 0;
    return get && SQL_SUCCEEDED(get(dbc, SQL_DRIVER_NAME, name, SQLSMALLINT(sizeof name - 1), &length))
        && QByteArray(name).contains("tdsodbc");
}

// The wait cursor while the program waits for the database: set by the
// outermost unit of work, taken back when it ends.
void showWaitCursor(bool on)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (on)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}
} // namespace

// ---------------------------------------------------------------- Recordset

int Recordset::indexOf(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::field(int i) const
{
    if (EOF_())
        throw DbError(QStringLiteral("No current record."));
    if (i < 0 || i >= m_names.size())
        throw DbError(QStringLiteral("Field %1 is not in the result.").arg(i));
    return m_rows[m_pos][i];
}

QVariant Recordset::field(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' is not in the result.").arg(name));
    return field(i);
}

static QString variantText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(v.toDouble(), 'g', 15);
        return s;
    }
    default:
        return v.toString();
    }
}

QString Recordset::text(int i) const { return variantText(field(i)); }
QString Recordset::text(const QString& name) const { return variantText(field(name)); }

static double variantNumber(const QVariant& v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    double d = v.toDouble(&ok);
    if (ok)
        return d;
    d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

QTime Recordset::time(const QString& name) const
{
    const QVariant v = field(name);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    const QString s = v.toString().trimmed();
    QTime t = QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QLocale::c().toTime(s, QStringLiteral("hh:mm:ss AP"));
    return t;
}

double Recordset::number(int i) const { return variantNumber(field(i)); }
double Recordset::number(const QString& name) const { return variantNumber(field(name)); }

QDate storedDate(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = sys::parseShortDate(s);
    return d;
}

QDate Recordset::date(int i) const { return storedDate(field(i)); }
QDate Recordset::date(const QString& name) const { return storedDate(field(name)); }

// ---------------------------------------------------------------- Database

Database::Database() : busyIndicator(showWaitCursor) {}

void Database::waitCursor(bool on) { showWaitCursor(on); }

void Database::busy(bool on)
{
    // Only the outermost wait sets the indicator and takes it back.
    if (on) {
        if (m_busyDepth++ == 0 && busyIndicator)
            busyIndicator(true);
    } else if (m_busyDepth > 0 && --m_busyDepth == 0 && busyIndicator) {
        busyIndicator(false);
    }
}

Database::Busy::Busy(Database& db) : m_db(db) { m_db.busy(true); }

Database::Busy::~Busy() { m_db.busy(false); }

Database::UserAnswers::UserAnswers(Database& db) : m_db(db)
{
    // Within a unit of work the wait cursor stays, as it always has.
    if (m_db.m_busyDepth == 0 || m_db.inTransaction())
        return;
    m_paused = true;
    if (m_db.busyIndicator)
        m_db.busyIndicator(false);
}

Database::UserAnswers::~UserAnswers()
{
    if (m_paused && m_db.m_busyDepth > 0 && m_db.busyIndicator)
        m_db.busyIndicator(true);
}

Database& Database::instance()
{
    static Database d;
    return d;
}

bool Database::open(const QString& dsn, const QString& user, const QString& password, QString* error)
{
    close();
    m_dsn = dsn;
    m_user = user;
    m_password = password;
    // The login and the connection's first statements are one action, under
    // the limit of the data source's connections; which server it is, and
    // so the limit of the actions to come, is known once connected.
    const int dsnTimeout = serverTimeoutSeconds(dsn);
    g_dataSource = dsn;
    ServerLimit::setSeconds(dsnTimeout > 0 ? dsnTimeout : g_ownTimeoutSeconds, dsnTimeout <= 0);
    bool connected = false;
    {
        const ServerLimit::Action login;
        connected = connectNow(error);
    }
    if (connected)
        return true;
    m_dsn.clear();
    m_user.clear();
    m_password.clear();
    return false;
}

bool Database::linkLost() const
{
    // A connection shut down at an action's limit is opened again before
    // the next statement.
    if (ServerLimit::takeCutAfterAction())
        g_linkLost = true;
    return g_linkLost && !m_dsn.isEmpty();
}

bool Database::restoreLink(QString* why)
{
    if (!linkLost())
        return true;
    if (m_txDepth > 0) {
        if (why)
            *why = QStringLiteral("a unit of work is still open");
        return false;
    }
    // The old connection goes first, whatever state the driver left it in;
    // the new one is made as at start-up, with the same data source and
    // login.
    dropConnection();
    QString failure;
    if (!connectNow(&failure)) {
        // The action underway gives up on the server: its later steps say
        // this at once instead of waiting for another login.
        ServerLimit::giveUp(unreachableText(failure), DbError::Unreachable);
        if (why)
            *why = failure;
        return false;
    }
    g_linkLost = false;
    return true;
}

QSqlDatabase Database::link()
{
    ensureLink();
    stopPastLimit();
    QSqlDatabase c = QSqlDatabase::database(m_connName, false);
    if (!c.isOpen())
        throw DbError(QStringLiteral("The database connection is not open."));
    return c;
}

void Database::noticeClosedByServer()
{
    if (!m_sqlite && !m_connName.isEmpty() && !g_linkLost && ServerLimit::peer() == ServerLimit::Peer::Closed)
        g_linkLost = true;
}

void Database::ensureLink()
{
    // A connection the server closed while the till stood idle is found
    // from its socket, before anything is sent on it.
    noticeClosedByServer();
    if (!linkLost())
        return;
    // Within a save whose time is up the connection is not opened again.
    stopPastLimit();
    QString why;
    if (!restoreLink(&why))
        throw DbError(unreachableText(why), {}, DbError::Unreachable);
}

QString Database::pastLimit(int* kind) const
{
    if (kind)
        *kind = DbError::Failed;
    int gaveUpKind = DbError::Failed;
    const QString gaveUp = ServerLimit::gaveUp(&gaveUpKind);
    if (gaveUp.isEmpty() && !ServerLimit::expired())
        return {};
    if (ServerLimit::findingOutcome())
        return QStringLiteral("The save's time ran out before the server could be asked.");
    // The action gave up on the server: the same failure, at once.
    if (!gaveUp.isEmpty()) {
        if (kind)
            *kind = gaveUpKind;
        return gaveUp;
    }
    return ranTooLong(QStringLiteral("the time ran out before its next step"));
}

void Database::stopPastLimit(const QString& sql) const
{
    int kind = DbError::Failed;
    const QString late = pastLimit(&kind);
    if (!late.isEmpty())
        throw DbError(late, sql, DbError::Kind(kind));
}

void Database::limitStatement(QSqlQuery& q) const
{
    const int seconds = ServerLimit::stepSeconds();
    const QSqlResult* r = q.result();
    void* stmt = r ? odbcHandle(r->handle()) : nullptr;
    if (seconds <= 0 || m_sqlite || !stmt)
        return;
    using SetStmtAttr = SQLRETURN (*)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    static const auto set =
        reinterpret_cast<SetStmtAttr>(QLibrary::resolve(QStringLiteral("odbc"), 2, "SQLSetStmtAttr"));
    if (set)
        set(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(seconds)), SQL_IS_UINTEGER);
}

bool Database::openConnection(int limit, int ownStatementLimit, QString* error)
{
    // Within an action the login waits only as long as the action has left.
    const int step = ServerLimit::stepSeconds();
    const int loginLimit = step > 0 && (limit <= 0 || step < limit) ? step : limit;
    m_connName = QString::fromLatin1(kConnection);
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connName);
    // The server's driver takes a limit for its statements only as it logs
    // in, from the data source or from the connection string ("Timeout",
    // in seconds): it then holds for every statement, the plain batches of
    // the layer among them. The embedded database's driver reads the same
    // key as its own wait for a lock, in milliseconds, so the key is given
    // only to a driver known to be the server's.
    c.setDatabaseName(ownStatementLimit > 0 ? m_dsn + QStringLiteral(";Timeout=%1").arg(ownStatementLimit) : m_dsn);
    if (loginLimit > 0)
        c.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginLimit));
    c.setUserName(m_user);
    c.setPassword(m_password);
    const QList<ServerLimit::Socket> before = ServerLimit::sockets();
    const ServerLimit::Wait login;
    if (c.open()) {
        ServerLimit::holdSocketSince(before);
        ServerLimit::heard();
        return true;
    }
    if (error)
        *error = errorText(c.lastError());
    c = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connName);
    m_connName.clear();
    return false;
}

bool Database::connectNow(QString* error)
{
    const QString dsn = m_dsn;
    // Where the data source sets no Timeout, the program sets its own limit
    // on the login at once, and on the statements of the server's driver.
    // Which driver the data source names is known once it is connected:
    // the first connection to the server is then made again with the limit,
    // before it runs any statement.
    const int dsnTimeout = serverTimeoutSeconds(dsn);
    const int ownLimit = dsnTimeout > 0 ? 0 : g_ownTimeoutSeconds;
    // The login waits as long as the limit of the data source's connections
    // (its Timeout, or the program's own).
    const int limit = dsnTimeout > 0 ? dsnTimeout : ownLimit;
    if (!openConnection(limit, m_serverDriver ? ownLimit : 0, error))
        return false;
    if (ownLimit > 0 && !m_serverDriver && serverDriver(QSqlDatabase::database(m_connName, false))) {
        m_serverDriver = true;
        dropConnection();
        if (!openConnection(limit, ownLimit, error))
            return false;
    }
    QSqlDatabase c = QSqlDatabase::database(m_connName, false);
    // The login is made only once the connection's first statements are
    // answered: a server that takes the login and then falls silent is as
    // unreachable as one that refuses it.
    g_linkLost = false;
    const auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        // Gone: the next action opens it again.
        c = QSqlDatabase();
        dropConnection();
        g_linkLost = true;
        return false;
    };
    // Which server is behind the data source decides the dialect: only a
    // server that answers the probe with a refusal of its own is a server;
    // a probe the connection failed under, or that got no answer, answers
    // nothing.
    g_lastTimedOut = false;
    const QString probe = runPlain(c, QStringLiteral("select sqlite_version()"));
    if (!probe.isEmpty() && (g_linkLost || g_lastTimedOut))
        return failed(probe);
    m_sqlite = probe.isEmpty();
    if (m_sqlite) {
        // Tills wait for each other rather than fail while another one
        // saves. The driver waits for a lock as long as the data source's
        // Timeout says and retries on its own; SQLite's own busy wait would
        // come on top of it (a wait twice as long as asked), so it is off.
        runPlain(c, QStringLiteral("PRAGMA busy_timeout = 0"));
        runPlain(c, QStringLiteral("PRAGMA foreign_keys = OFF"));
        useWriteAheadLog(c);
        ServerLimit::setSeconds(0);
    } else {
        // A shop's SQL Server. Counts of touched rows are read by some
        // steps, whatever the server's default for NOCOUNT. A till held up
        // by another waits for a row lock as long as for the unit-of-work
        // lock, then gives up with a clear refusal instead of waiting on.
        // Both run as plain batches: inside a server cursor's call they
        // would be undone when the call returns.
        ServerLimit::setSeconds(dsnTimeout > 0 ? dsnTimeout : m_serverDriver ? ownLimit : 0, dsnTimeout <= 0);
        m_lockTimeoutMs = lockTimeoutMsFor(dsnTimeout);
        for (const QString& setting :
             {QStringLiteral("SET NOCOUNT OFF"), QStringLiteral("SET LOCK_TIMEOUT %1").arg(m_lockTimeoutMs)}) {
            const QString why = runPlain(c, setting);
            if (!why.isEmpty())
                return failed(why);
        }
    }
    m_txDepth = 0;
    return true;
}

int Database::serverTimeoutSeconds(const QString& dsn)
{
    // The data source's Timeout, in seconds as the server's ODBC driver
    // reads it; none (or 0) means no limit.
    // Read through the ODBC installer library, which the server's driver
    // loads anyway. It is not linked into the program: its cache of the
    // ini files would then also serve the embedded database's driver,
    // which must see a data source changed while the program runs.
    using GetProfile = int (*)(const char*, const char*, const char*, char*, int, const char*);
    QLibrary installer(QStringLiteral("odbcinst"), 2);
    const auto get = reinterpret_cast<GetProfile>(installer.resolve("SQLGetPrivateProfileString"));
    char value[64] = {0};
    if (get) {
        const QByteArray section = dsn.toLocal8Bit();
        get(section.constData(), "Timeout", "", value, int(sizeof value), "odbc.ini");
    }
    // Let go again, so that the library (and its cache) stays only as long
    // as a driver holds it: this is read before the embedded database's
    // driver connects too.
    installer.unload();
    bool ok = false;
    const int seconds = QString::fromLatin1(value).trimmed().toInt(&ok);
    return ok && seconds > 0 ? seconds : 0;
}

int Database::lockTimeoutMsFor(int timeoutSeconds)
{
    // The server's driver gives up on a statement that has not answered
    // within the Timeout. A till held up by another's lock must hear the
    // server's own refusal first (nothing stored, the rollback sent), so
    // the lock wait is half the Timeout: the other half is left for the
    // answer to come back.
    return timeoutSeconds > 0 ? timeoutSeconds * 1000 / 2 : kDefaultLockTimeoutMs;
}

int Database::serverLockTimeoutMs(const QString& dsn) { return lockTimeoutMsFor(serverTimeoutSeconds(dsn)); }

void Database::setOwnServerTimeoutSeconds(int seconds)
{
    g_ownTimeoutSeconds = seconds > 0 ? seconds : kOwnServerTimeoutSeconds;
}

QString Database::errorMessage(const QSqlError& e, const QStringList& sqlStates) { return errorText(e, sqlStates); }

QString Database::unreachableMessage(const QString& detail) { return unreachableText(detail); }

QString Database::statementMessage(const QSqlQuery& q) { return statementError(q); }

QString Database::finishStatement(QSqlQuery& q) { return drain(q); }

QString Database::likeText(const QString& typed) const
{
    return m_sqlite ? typed : tsqlLikeText(typed);
}

QString Database::tsqlLikeText(const QString& typed)
{
    // On SQL Server "[" opens a character class; "[[]" is the bracket
    // itself. "]" outside a class, "%" and "_" need nothing.
    QString t = typed;
    t.replace(QLatin1Char('['), QStringLiteral("[[]"));
    return t;
}

QString Database::unitOfWorkLockSql(const QString& resource, int timeoutMs)
{
    // One batch: the transaction begins and takes the exclusive application
    // lock of its kind of work, owned by the transaction (released by its
    // commit or rollback). The result: 0 or 1 granted, -1 timed out, -2
    // cancelled, -3 chosen as a deadlock victim, -999 a call error.
    QString name = resource;
    name.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("set nocount on; begin transaction; declare @r int; "
                          "exec @r = sp_getapplock @Resource = N'%1', @LockMode = 'Exclusive', "
                          "@LockOwner = 'Transaction', @LockTimeout = %2; set nocount off; select @r")
        .arg(name)
        .arg(timeoutMs);
}

void Database::useWriteAheadLog(QSqlDatabase& c)
{
    // In write-ahead-log mode a reader (a report, a long search) never
    // holds up another till's save. The mode is kept in the file, so it is
    // set once; all tills of the file must then run on the one computer
    // that holds it, which a local file means.
    QSqlQuery files(c);
    files.setForwardOnly(true);
    if (!files.exec(QStringLiteral("PRAGMA database_list")))
        return;
    QString path;
    while (files.next())
        if (files.value(1).toString() == QLatin1String("main"))
            path = files.value(2).toString();
    files.finish();
    if (path.isEmpty() || !QFileInfo::exists(path) || onNetworkFileSystem(path))
        return;
    QSqlQuery mode(c);
    mode.setForwardOnly(true);
    if (!mode.exec(QStringLiteral("PRAGMA journal_mode")) || !mode.next())
        return;
    const QString current = mode.value(0).toString();
    mode.finish();
    if (current.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return;
    // Another till with the file open keeps the mode as it is; the next
    // start tries again.
    runPlain(c, QStringLiteral("PRAGMA journal_mode = WAL"));
}

QString Database::journalMode()
{
    if (!m_sqlite)
        return {};
    return scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower();
}

void Database::close()
{
    dropConnection();
    m_serverDriver = false;
    m_txDepth = 0;
    m_dsn.clear();
    m_user.clear();
    m_password.clear();
    g_linkLost = false;
}

void Database::dropConnection()
{
    if (m_connName.isEmpty())
        return;
    {
        QSqlDatabase c = QSqlDatabase::database(m_connName, false);
        if (c.isOpen())
            c.close();
    }
    QSqlDatabase::removeDatabase(m_connName);
    m_connName.clear();
    ServerLimit::releaseSocket();
}

bool Database::isOpen() const
{
    return !m_connName.isEmpty() && QSqlDatabase::database(m_connName, false).isOpen();
}

void Database::registerProcedure(const QString& name, Procedure proc)
{
    m_procedures.insert(name.toLower(), std::move(proc));
}

QString Database::translate(const QString& sql) const
{
    return m_sqlite ? limitForm(sql) : sql;
}

QString Database::limitForm(const QString& sql)
{
    // select [distinct] top(N) ...  ->  select [distinct] ... LIMIT N
    static const QRegularExpression top(
        QStringLiteral("^(\\s*select\\s+(?:distinct\\s+)?)top\\s*\\(?\\s*(\\d+)\\s*\\)?\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = top.match(sql);
    if (!m.hasMatch())
        return sql;
    QString rest = sql.mid(m.capturedEnd());
    QString out = m.captured(1) + rest;
    while (out.endsWith(' ') || out.endsWith(';'))
        out.chop(1);
    return out + QStringLiteral(" LIMIT ") + m.captured(2);
}

static QVariant bindable(const QVariant& v, bool sqlite)
{
    if (!sqlite)
        return v;
    // On the embedded database dates and times are kept as ISO text, which
    // sorts and compares correctly.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v;
    }
}

bool Database::runProcedure(const QString& sql)
{
    static const QRegularExpression call(QStringLiteral("^\\s*(?:exec(?:ute)?\\s+)?(\\w+)\\s*(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    const auto m = call.match(sql);
    if (!m.hasMatch())
        return false;
    const auto it = m_procedures.constFind(m.captured(1).toLower());
    if (it == m_procedures.constEnd())
        return false;
    // Arguments: quoted texts or bare values separated by commas.
    QStringList args;
    const QString rest = m.captured(2);
    int i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && (rest[i].isSpace() || rest[i] == ','))
            ++i;
        if (i >= rest.size())
            break;
        QString a;
        if (rest[i] == '\'') {
            ++i;
            while (i < rest.size()) {
                if (rest[i] == '\'') {
                    if (i + 1 < rest.size() && rest[i + 1] == '\'') {
                        a += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                a += rest[i++];
            }
        } else {
            while (i < rest.size() && rest[i] != ',')
                a += rest[i++];
            a = a.trimmed();
        }
        args << a;
    }
    it.value()(args);
    return true;
}

namespace {

// Parameters bound straight through ODBC, kept until the statement has run.
// On a server every text goes as a Unicode (nvarchar) parameter: the SQL
// driver of Qt binds texts as 8-bit when the server's driver does not say it
// converts to wide characters (FreeTDS does not), and the server's driver
// then converts them to the server's single-byte code page, which has no
// Arabic letters.
struct NativeParams {
    std::vector<QByteArray> buffers;
    std::vector<SQLLEN> lengths;
};

template <class T>
QByteArray bytesOf(const T& v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), int(sizeof v));
}

QString bindNative(QSqlQuery& q, const QVariantList& params, NativeParams& keep)
{
    const QSqlResult* r = q.result();
    void* stmt = r ? odbcHandle(r->handle()) : nullptr;
    if (!stmt)
        return QStringLiteral("The statement has no ODBC handle to bind its values to.");
    using BindParameter = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN,
                                        SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    static const auto bind =
        reinterpret_cast<BindParameter>(QLibrary::resolve(QStringLiteral("odbc"), 2, "SQLBindParameter"));
    if (!bind)
        return QStringLiteral("The ODBC driver manager cannot bind values.");
    const int n = int(params.size());
    keep.buffers.assign(n, QByteArray());
    keep.lengths.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        const QVariant& v = params[i];
        QByteArray& b = keep.buffers[i];
        SQLLEN& len = keep.lengths[i];
        SQLSMALLINT cType = SQL_C_WCHAR, sqlType = SQL_WVARCHAR, scale = 0;
        SQLULEN size = 0;
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
        case QMetaType::SChar: case QMetaType::UChar:
            b = bytesOf(SQLINTEGER(v.toInt()));
            cType = SQL_C_SLONG;
            sqlType = SQL_INTEGER;
            break;
        case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong:
        case QMetaType::ULongLong:
            b = bytesOf(SQLBIGINT(v.toLongLong()));
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            break;
        case QMetaType::Double: case QMetaType::Float:
            b = bytesOf(SQLDOUBLE(v.toDouble()));
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            break;
        case QMetaType::Bool:
            b = bytesOf(SQLCHAR(v.toBool() ? 1 : 0));
            cType = SQL_C_BIT;
            sqlType = SQL_BIT;
            break;
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            if (!d.isValid())
                len = SQL_NULL_DATA;
            SQL_DATE_STRUCT ds{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
            b = bytesOf(ds);
            cType = SQL_C_TYPE_DATE;
            sqlType = SQL_TYPE_DATE;
            size = 10;
            break;
        }
        case QMetaType::QTime: {
            // A time of day is stored as its text, as on the embedded
            // database: a TIME parameter would arrive with seven decimals.
            const QTime t = v.toTime();
            const QString text = t.toString(QStringLiteral("HH:mm:ss"));
            b = QByteArray(reinterpret_cast<const char*>(text.utf16()), int(text.size() * 2));
            size = 8;
            len = t.isValid() ? SQLLEN(b.size()) : SQL_NULL_DATA;
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid())
                len = SQL_NULL_DATA;
            SQL_TIMESTAMP_STRUCT ts{SQLSMALLINT(dt.date().year()), SQLUSMALLINT(dt.date().month()),
                                    SQLUSMALLINT(dt.date().day()),  SQLUSMALLINT(dt.time().hour()),
                                    SQLUSMALLINT(dt.time().minute()), SQLUSMALLINT(dt.time().second()),
                                    SQLUINTEGER(dt.time().msec()) * 1000000u};
            b = bytesOf(ts);
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            size = 23;
            scale = 3;
            break;
        }
        case QMetaType::QByteArray:
            b = v.toByteArray();
            cType = SQL_C_BINARY;
            sqlType = b.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
            size = SQLULEN(qMax<qsizetype>(1, b.size()));
            len = SQLLEN(b.size());
            break;
        default: {
            // A null text is Null, as on the embedded database: the text
            // itself is asked (a QVariant holding a null QString is not
            // null, and converting it gives an empty text).
            const bool nullText = v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->isNull();
            const QString t = v.toString();
            b = QByteArray(reinterpret_cast<const char*>(t.utf16()), int(t.size() * 2));
            sqlType = t.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            size = SQLULEN(qMax<qsizetype>(1, t.size()));
            len = nullText ? SQL_NULL_DATA : SQLLEN(b.size());
            break;
        }
        }
        if (v.isNull() || !v.isValid())
            len = SQL_NULL_DATA;
        if (b.isEmpty())
            b = QByteArray(2, '\0'); // somewhere to point at
        const SQLRETURN rc = bind(stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, cType, sqlType, size, scale, b.data(),
                                  SQLLEN(b.size()), &len);
        if (!SQL_SUCCEEDED(rc))
            return QStringLiteral("Value %1 of the statement cannot be bound.").arg(i + 1);
    }
    return {};
}

// What a statement's run came to: its failure, or empty when the server
// answered it.
QString answered(const QSqlQuery& q, bool ran)
{
    if (!ran)
        return statementError(q);
    ServerLimit::heard();
    return {};
}

} // namespace

QString Database::execWith(QSqlQuery& q, const QVariantList& params)
{
    instance().limitStatement(q);
    if (instance().m_sqlite || params.isEmpty()) {
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params[i]);
        return answered(q, q.exec());
    }
    NativeParams keep;
    const QString why = bindNative(q, params, keep);
    if (!why.isEmpty())
        return why;
    // Run with the values bound above (Qt binds none of its own).
    return answered(q, q.exec());
}

static QSqlQuery prepared(const QString& conn, const QString& sql, const QVariantList& params, bool sqlite)
{
    QSqlDatabase c = QSqlDatabase::database(conn, false);
    if (!c.isOpen())
        throw DbError(QStringLiteral("The database connection is not open."), sql);
    QSqlQuery q(c);
    q.setForwardOnly(true);
    g_failureCodes.clear();
    if (!q.prepare(sql)) {
        const QString why = statementError(q);
        throw statementFailure(why, sql);
    }
    QVariantList values;
    for (const QVariant& v : params)
        values << bindable(v, sqlite);
    // The failure is read before the statement is let go: letting it go
    // cancels whatever of its answer is still pending.
    const QString why = Database::execWith(q, values);
    if (!why.isEmpty()) {
        q.finish();
        throw statementFailure(why, sql);
    }
    return q;
}

Recordset Database::query(const QString& sql, const QVariantList& params)
{
    if (m_txDepth > 0)
        return read(sql, params);
    // One action under the one limit: the connection opened again when it
    // was lost, the statement and its second run.
    const ServerLimit::Action action;
    ensureLink();
    // A lookup (a select outside a unit of work: a scan, a finder, a list)
    // that finds the connection lost (the server restarted, or the
    // connection was cut while the till stood idle) runs once more on the
    // connection opened again; while the server cannot be reached it says
    // so. Nothing else is run twice: a statement that writes may have been
    // carried out.
    static const QRegularExpression lookup(QStringLiteral("^\\s*select\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!lookup.match(sql).hasMatch())
        return read(sql, params);
    try {
        return read(sql, params);
    } catch (const DbError&) {
        // Run once more only when the action has time left for it: a
        // connection gone silent has taken it all.
        if (!linkLost() || ServerLimit::expired())
            throw;
    }
    ensureLink();
    return read(sql, params);
}

Recordset Database::read(const QString& sql, const QVariantList& params)
{
    stopPastLimit(sql);
    if (beforeStatement)
        beforeStatement(sql);
    const QString text = translate(sql);
    if (m_sqlite && params.isEmpty() && runProcedure(text))
        return {};
    // The statement's release is part of the wait for it.
    const ServerLimit::Wait answer;
    QSqlQuery q = prepared(m_connName, text, params, m_sqlite);
    Recordset rs;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        rs.m_names << rec.fieldName(i);
        rs.m_types << rec.field(i).metaType().id();
    }
    const int n = rec.count();
    while (q.next()) {
        // Rows coming in are answers: a long result on a slow link that
        // keeps coming is not cut.
        ServerLimit::heard();
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        rs.m_rows.push_back(std::move(row));
    }
    if (q.lastError().isValid()) {
        const QString why = statementError(q);
        q.finish();
        throw statementFailure(why, sql);
    }
    // A procedure may answer more than the rows read: its later results
    // are read too, so that it runs to its end.
    const QString later = drain(q);
    if (!later.isEmpty())
        throw statementFailure(later, sql);
    ServerLimit::heard();
    return rs;
}

int Database::exec(const QString& sql, const QVariantList& params)
{
    const ServerLimit::Action action;
    if (m_txDepth == 0)
        ensureLink();
    stopPastLimit(sql);
    if (beforeStatement)
        beforeStatement(sql);
    const QString text = translate(sql);
    if (m_sqlite && params.isEmpty() && runProcedure(text))
        return 0;
    const ServerLimit::Wait answer;
    QSqlQuery q = prepared(m_connName, text, params, m_sqlite);
    const int touched = q.numRowsAffected();
    // Everything the statement answers is read (a procedure's counts and
    // rows), so that it runs to its end instead of being cancelled when
    // the statement is let go.
    const QString later = drain(q);
    if (!later.isEmpty())
        throw statementFailure(later, sql);
    ServerLimit::heard();
    return touched;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    Recordset rs = query(sql, params);
    if (rs.EOF_() || rs.fieldCount() == 0)
        return {};
    return rs.field(0);
}

static void checkName(const QString& name)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(name).hasMatch())
        throw DbError(QStringLiteral("Invalid table or column name '%1'.").arg(name));
}

qint64 Database::nextKey(const QString& table, const QString& column)
{
    checkName(table);
    checkName(column);
    if (m_txDepth == 0)
        throw DbError(QStringLiteral("A new key of %1 must be taken inside a transaction.").arg(table));
    const QString lock = m_sqlite ? QString() : QStringLiteral(" with (updlock, holdlock)");
    const QVariant v = scalar(QStringLiteral("select max(%1) from %2%3").arg(column, table, lock));
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

qint64 Database::peekNextKey(const QString& table, const QString& column)
{
    checkName(table);
    checkName(column);
    const QVariant v = scalar(QStringLiteral("select max(%1) from %2").arg(column, table));
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

void Database::begin(const QString& resource)
{
    if (m_txDepth > 0) {
        ++m_txDepth;
        return;
    }
    // A connection lost since the last unit of work is opened again first.
    ensureLink();
    ++m_txDepth;
    m_txFailed = false;
    // A save may wait for another till: the cashier sees the wait cursor
    // until the unit of work ends, however it ends.
    busy(true);
    try {
        if (m_sqlite) {
            // Take the write lock at once: two tills reading the same maximum
            // and then both writing would otherwise fail or collide.
            exec(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            try {
                beginOnServer(resource);
            } catch (const DbError&) {
                // The lock batch is the first thing a unit of work sends. A
                // connection found gone under it (the server closed it in a
                // way its socket did not show) carried nothing of the work,
                // and the server let go of what the batch began with the
                // connection: it is opened again and the batch sent once
                // more, within what the action has left.
                if (!g_linkLost || !pastLimit().isEmpty())
                    throw;
                m_txDepth = 0;
                ensureLink();
                m_txDepth = 1;
                beginOnServer(resource);
            }
        }
    } catch (...) {
        m_txDepth = 0;
        busy(false);
        throw;
    }
}

void Database::beginOnServer(const QString& resource)
{
    // The unit of work is exclusive from its first statement, as BEGIN
    // IMMEDIATE makes it on the embedded database: its checks see every
    // earlier save, and no other till's save slips between its checks and
    // its writes. Saves last milliseconds; a till waits for another's at
    // most the lock time-out.
    QSqlDatabase c = QSqlDatabase::database(m_connName, false);
    if (!c.isOpen())
        throw DbError(QStringLiteral("The database connection is not open."));
    // Within a save the wait for the lock takes at most half of what the
    // save has left, so that the server's refusal comes back within it.
    const int step = ServerLimit::stepSeconds();
    const QString sql = unitOfWorkLockSql(resource, step > 0 ? qMin(m_lockTimeoutMs, step * 500) : m_lockTimeoutMs);
    stopPastLimit(sql);
    if (beforeStatement)
        beforeStatement(sql);
    int granted = -999;
    QString why;
    {
        // A plain batch read forward-only: as a server cursor the batch
        // could not be fetched from. The statement is let go before the
        // rollback below, which otherwise finds the connection busy with
        // its answer and never reaches the server.
        const ServerLimit::Wait answer;
        QSqlQuery q(c);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            why = statementError(q);
            q.finish();
        } else {
            ServerLimit::heard();
            if (q.next())
                granted = q.value(0).toInt();
            else if (q.lastError().isValid())
                why = statementError(q);
            const QString later = drain(q);
            if (why.isEmpty())
                why = later;
        }
    }
    if (!why.isEmpty()) {
        endOnServer(false);
        throw DbError(why, sql);
    }
    if (granted < 0) {
        endOnServer(false);
        throw DbError(granted == -1 || granted == -3
                          ? anotherTillHolds(QStringLiteral("sp_getapplock %1").arg(granted))
                          : QStringLiteral("The database refused the lock of this save (sp_getapplock %1).")
                                .arg(granted),
                      sql);
    }
    ServerLimit::heard();
}

void Database::endOnServer(bool commit)
{
    // A deadlock victim's transaction is already rolled back by the server.
    const QString sql = commit ? QStringLiteral("if @@trancount > 0 commit transaction")
                               : QStringLiteral("if @@trancount > 0 rollback transaction");
    const QString why = runPlain(QSqlDatabase::database(m_connName, false), sql);
    if (!why.isEmpty() && commit)
        throw DbError(why, sql);
}

void Database::commit()
{
    if (m_txDepth == 0)
        return;
    if (--m_txDepth > 0)
        return;
    if (m_txFailed) {
        ++m_txDepth;
        rollback();
        throw DbError(QStringLiteral("The transaction was rolled back."));
    }
    struct EndOfWork {
        Database* d;
        ~EndOfWork() { d->busy(false); }
    } end{this};
    if (m_sqlite) {
        try {
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            runPlain(QSqlDatabase::database(m_connName, false), QStringLiteral("ROLLBACK"));
            throw;
        }
    } else {
        // A commit is not sent once the save's time is up: nothing is stored.
        if (!pastLimit().isEmpty()) {
            endOnServer(false);
            stopPastLimit();
        }
        try {
            endOnServer(true);
        } catch (const DbError& e) {
            // The commit was sent, but its answer did not come back: within
            // the data source's Timeout, or at all (the connection failed).
            // The server may have stored the work or not. On a connection
            // still usable, a transaction still open is rolled back, so that
            // the work is either stored whole or not at all; whether it is
            // stored is then found out by the unit of work.
            if (g_linkLost || g_lastTimedOut) {
                // A rollback that fails leaves the transaction open on this
                // session, where the look-up would read its own uncommitted
                // mark: the connection is let go, and the look-up opens a
                // new one (the server rolls back what a closed one left).
                if (!g_linkLost
                    && !runPlain(QSqlDatabase::database(m_connName, false),
                                 QStringLiteral("if @@trancount > 0 rollback transaction"))
                            .isEmpty()) {
                    g_linkLost = true;
                    ServerLimit::releaseSocket();
                }
                // Finding out whether it is stored may take the save's
                // time up to the moment its connection is shut down.
                ServerLimit::findOutcome();
                throw DbError(e.message(), e.sql(), DbError::OutcomeUnknown);
            }
            endOnServer(false);
            throw;
        }
    }
}

void Database::rollback()
{
    if (m_txDepth == 0)
        return;
    if (--m_txDepth > 0) {
        m_txFailed = true;
        return;
    }
    busy(false);
    try {
        if (m_sqlite) {
            runPlain(QSqlDatabase::database(m_connName, false), QStringLiteral("ROLLBACK"));
        } else {
            endOnServer(false);
        }
    } catch (...) {
    }
}

Transaction::Transaction(const QString& resource) : Transaction(Database::instance(), resource) {}

Transaction::Transaction(Database& db, const QString& resource) : m_db(db) { m_db.begin(resource); }

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_db.commit();
}

bool Database::lastStatementTimedOut() { return g_lastTimedOut; }

bool DbError::hasCode(int number) const { return codesHold(m_codes, QString::number(number)); }

QString DbError::saveFailure(const QString& notStored) const
{
    return m_kind == Failed ? notStored + QStringLiteral("\n\n") + m_message : m_message;
}
