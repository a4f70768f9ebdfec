/*
 * Shared test fixture: a temporary folder holding the SQLite database, its odbc.ini and the data
 * and print folders, plus hooks that replace message boxes and the program end. init sets this up
 * once per program and finish tears it down. freshDatabase gives each test a copy of a schema
 * template built once, applies the demo and extra SQL with the sqlite3 tool, and reopens the data
 * source. Message boxes are recorded, may run a queued action, and are answered from a queue or by
 * default. Query helpers turn result rows into text for comparisons.
 */
#include "Fixture.h"

#include "app/Session.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/SaveJournal.h"
#include "platform/System.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQueue>
#include <QTemporaryDir>
#include <QDateTime>

#include <cstdlib>
#include <memory>

namespace testenv {
namespace {
// Null until init and again after finish; databasePath and odbcIniPath dereference it, so they
// need init first.
QTemporaryDir* g_dir = nullptr;
QList<MsgBoxCall> g_shown;
// Answers given in advance, used one per message in order before the defaults apply.
QQueue<MbResult> g_answers;
// How long the user takes over each message before answering it.
int g_readMs = 0;
// What runs while a message is on screen, by a text the message contains.
QList<QPair<QString, std::function<void()>>> g_whileShown;
// Counts calls of the program-end handler, read by programEnds.
int g_ends = 0;
// Path of the schema-only template; empty until the first freshDatabase and again after finish.
QString g_template;

void sqliteRun(const QString& file, const QString& sql)
{
    QProcess p;
    // With -bail, sqlite3 stops at the first failing statement; a non-zero exit code or any stderr
    // output is fatal, so a broken script ends the test program.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file});
    if (!p.waitForStarted())
        qFatal("sqlite3 is needed by the tests");
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QByteArray err = p.readAllStandardError();
    if (p.exitCode() != 0 || !err.isEmpty())
        qFatal("sqlite3 failed: %s", err.constData());
}

QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(f.readAll());
}
} // namespace

QString sourceDir()
{
    // The environment variable wins over the path fixed at build time.
    const QByteArray env = qgetenv("QUENNOR_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(QUENNOR_SOURCE_DIR) : QString::fromLocal8Bit(env);
}

QString databasePath() { return g_dir->filePath(QStringLiteral("shop.db")); }
QString odbcIniPath() { return g_dir->filePath(QStringLiteral("odbc.ini")); }

namespace {
void writeOdbcIni(int timeoutMs)
{
    QFile ini(odbcIniPath());
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The data source name written here is the one freshDatabase and setDataSourceTimeout open.
    ini.write(QStringLiteral("[dsnORVEL_X3]\nDriver=SQLite3\nDatabase=%1\nTimeout=%2\n")
                  .arg(databasePath())
                  .arg(timeoutMs)
                  .toUtf8());
    ini.close();
}

// The database file with the journal files SQLite keeps beside it.
void removeDatabaseFiles(const QString& path)
{
    // For shop.db this removes shop.db, shop.db-wal, shop.db-shm and shop.db-journal.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}
} // namespace

void init()
{
    g_dir = new QTemporaryDir();
    // A program that ends without finish() (a benchmark, a test stopped
    // half-way by a failed check) still takes its folder away.
    std::atexit([] {
        if (g_dir)
            g_dir->remove();
    });
    writeOdbcIni(kDefaultTimeoutMs);
    // ODBCINI points the data source lookup at this folder's file before any data source is
    // opened.
    qputenv("ODBCINI", odbcIniPath().toLocal8Bit());
    qputenv("QUENNOR_PRINT_DIR", g_dir->filePath(QStringLiteral("printouts")).toLocal8Bit());

    // Each message is recorded first. Then the first whileShown action whose text occurs in the
    // message is taken off the list and run, once, followed by the simulated reading wait.
    setMsgBoxResponder([](const MsgBoxCall& c) {
        g_shown.append(c);
        for (int i = 0; i < g_whileShown.size(); ++i)
            if (c.text.contains(g_whileShown[i].first)) {
                const auto action = g_whileShown.takeAt(i).second;
                action();
                break;
            }
        if (g_readMs > 0)
            QTest::qWait(g_readMs);
        if (!g_answers.isEmpty())
            return g_answers.dequeue();
        // With no queued answer, an OK box gets OK, OK/Cancel and YesNoCancelKeep get Cancel, and
        // any other set gets No.
        switch (c.buttons) {
        case MbButtons::OK: return MbResult::OK;
        case MbButtons::OKCancel: return MbResult::Cancel;
        case MbButtons::YesNoCancelKeep: return MbResult::Cancel;
        default: return MbResult::No;
        }
    });
    // Ending the program only counts the end and releases the forms, so the test program keeps
    // running.
    setProgramEndHandler([] {
        ++g_ends;
        forms::releaseAll();
    });
    sys::setComputerNameOverride(QStringLiteral("TILL1PC"));
    SaveJournal::setFolder(g_dir->filePath(QStringLiteral("data")));
    printer().setOutputMode(Printer::OutputMode::RecordOnly);
}

void finish()
{
    // A second call, or a call without init, does nothing.
    if (!g_dir)
        return;
    forms::releaseAll();
    closeDataSource();
    g_template.clear();
    delete g_dir; // removes the folder and everything in it
    g_dir = nullptr;
}

void runSql(const QString& sql) { sqliteRun(databasePath(), sql); }

void freshDatabase(const QString& extraSql, bool withDemo)
{
    // Clears the per-test state: forms, the ending flag, the connection, the logged-in user,
    // messages and queued answers, whileShown actions, the beep count and the printer record.
    forms::releaseAll();
    forms::setEnding(false);
    closeDataSource();
    currentUserId = 0;
    currentUserName.clear();
    Messages::clear();
    g_whileShown.clear();
    sys::resetBeepCount();
    printer().reset();

    // The schema runs once per program into template.db; each test then copies that file instead
    // of running schema.sql again.
    if (g_template.isEmpty()) {
        g_template = g_dir->filePath(QStringLiteral("template.db"));
        sqliteRun(g_template, readFile(sourceDir() + QStringLiteral("/db/schema.sql")));
    }
    // The connection is already closed, and the old journal files go with the file, so none sits
    // beside the new copy.
    removeDatabaseFiles(databasePath());
    // Saves an earlier test left unsettled are not this database's.
    QDir(SaveJournal::folder()).removeRecursively();
    QFile::copy(g_template, databasePath());
    QString sql;
    if (withDemo)
        sql += readFile(sourceDir() + QStringLiteral("/db/demo.sql"));
    sql += extraSql;
    // Demo SQL runs before the test's own SQL, so a test can change demo rows; nothing runs when
    // both are blank.
    if (!sql.trimmed().isEmpty())
        sqliteRun(databasePath(), sql);

    QString why;
    if (!openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why))
        qFatal("cannot open the test database: %s", qPrintable(why));
}

void setDataSourceTimeout(int timeoutMs)
{
    // The connection is closed first, so the reopen reads the rewritten file with the new timeout.
    closeDataSource();
    writeOdbcIni(timeoutMs);
    QString why;
    if (!openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why))
        qFatal("cannot open the test database: %s", qPrintable(why));
}

QList<MsgBoxCall>& Messages::shown() { return g_shown; }
// Answers queue up for later messages in the order given.
void Messages::answer(MbResult r) { g_answers.enqueue(r); }
void Messages::readEachFor(int ms) { g_readMs = ms; }
void Messages::whileShown(const QString& text, std::function<void()> action)
{
    // Each action runs at most once, on the first later message that contains the text.
    g_whileShown.append({text, std::move(action)});
}
// Clears the recorded messages and queued answers, but not the whileShown actions or the reading
// time.
void Messages::clear()
{
    g_shown.clear();
    g_answers.clear();
}
QStringList Messages::texts()
{
    QStringList t;
    for (const auto& c : g_shown)
        t << c.text;
    return t;
}
// Empty when nothing has been shown.
QString Messages::last() { return g_shown.isEmpty() ? QString() : g_shown.last().text; }

int programEnds() { return g_ends; }

void failStatement(const QString& start, const QString& message, int nth)
{
    // The count lives in a shared pointer, so every copy of the hook shares it. With nth 3 and
    // start INSERT, the first two inserts run and the third throws; nth 0 fails every matching
    // statement. The hook replaces any earlier one.
    auto seen = std::make_shared<int>(0);
    db().beforeStatement = [=](const QString& sql) {
        if (sql.startsWith(start) && (++*seen == nth || nth == 0))
            throw DbError(message, sql);
    };
}

void logInAs(qint32 id, const QString& name)
{
    currentUserId = id;
    currentUserName = name;
}

QString focusedName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

QStringList fieldTexts(const Recordset& rs, const QString& nullText)
{
    QStringList out;
    // A NULL field becomes nullText; a time value is written as HH:mm:ss, and any other field as
    // its text.
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (rs.isNull(i))
            out << nullText;
        else if (rs.field(i).typeId() == QMetaType::QTime) // stored as HH:mm:ss
            out << rs.field(i).toTime().toString(QStringLiteral("HH:mm:ss"));
        else
            out << rs.text(i);
    return out;
}

QStringList rowTexts(const QString& sql, const QVariantList& params)
{
    QStringList out;
    // Each row becomes one line with its fields joined by |, so a row of 3 and Cash gives 3|Cash.
    for (Recordset rs = db().query(sql, params); !rs.EOF_(); rs.MoveNext())
        out << fieldTexts(rs).join(QLatin1Char('|'));
    return out;
}

QList<QStringList> rowFields(const QString& sql, const QVariantList& params)
{
    QList<QStringList> out;
    // NULLs show as <null>, which keeps them apart from empty text.
    for (Recordset rs = db().query(sql, params); !rs.EOF_(); rs.MoveNext())
        out << fieldTexts(rs, QStringLiteral("<null>"));
    return out;
}

int countRows(const QString& table, const QString& where)
{
    // The where text is pasted in as SQL, not bound, and empty means all rows: ("T", "a=1") runs
    // select count(*) from T where a=1.
    return db()
        .scalar(QStringLiteral("select count(*) from ") + table + (where.isEmpty() ? QString() : " where " + where))
        .toInt();
}

} // namespace testenv
