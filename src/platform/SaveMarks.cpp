#include "platform/SaveMarks.h"

#include "platform/Db.h"
#include "platform/System.h"

#include <QUuid>

#include <functional>
#include <optional>

namespace {
// The server's own answers about the table (SQL Server's numbers; the
// embedded database says it in words).
bool noSuchTable(const DbError& e)
{
    return e.hasCode(208) || e.message().contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}
bool rightRefused(const DbError& e) { return e.hasCode(229); }

// The embedded database's driver gives SQLite's own number for a failure
// and its words. Another connection holds the file (SQLITE_BUSY 5: a till
// saving past the wait the data source allows; SQLITE_LOCKED 6): that
// passes once it lets go.
bool fileHeld(const DbError& e)
{
    if (e.hasCode(5) || e.hasCode(6))
        return true;
    const QString t = e.message();
    return t.contains(QLatin1String("database is locked"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("database schema is locked"), Qt::CaseInsensitive);
}

// The file may not be written, or opened, by this computer until someone
// acts on it: read-only (SQLITE_READONLY 8), a right refused (SQLITE_PERM 3,
// SQLITE_AUTH 23), or a file it may not open (SQLITE_CANTOPEN 14).
bool fileRefused(const DbError& e)
{
    for (const int code : {3, 8, 14, 23})
        if (e.hasCode(code))
            return true;
    const QString t = e.message();
    for (const char* words : {"readonly", "read-only", "not authorized", "authorization denied",
                              "access permission denied", "unable to open database"})
        if (t.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

const char* kIndexName = "ix_App_SaveMark_Station";
// The index, for the administrator's look at a station's marks (made
// unless it is there: the embedded database's own form).
QString indexSql(bool unlessThere = false)
{
    return QStringLiteral("create index %1%2 on App_SaveMark (Station)")
        .arg(unlessThere ? QStringLiteral("if not exists ") : QString(), QLatin1String(kIndexName));
}

const QString kProbe = QStringLiteral("select count(*) from App_SaveMark where 1 = 0");
const QString kAllRights = QStringLiteral("SELECT, INSERT and DELETE");

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
} // namespace

QString SaveMarks::tableRowStation() { return QStringLiteral("(table)"); }

QString SaveMarks::settledRowStation() { return QStringLiteral("(settled)"); }

QString SaveMarks::station()
{
    // No earlier version's clean-up matches this form ("till/record",
    // "till@computer/...").
    const QString system = sys::systemId();
    return QStringLiteral("%1 on %2%3")
        .arg(sys::tillId(), sys::computerName(), system.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(system))
        .left(200);
}

void SaveMarks::insert(const QString& mark, const QString& station, const QString& document)
{
    // SentAt is the server's clock, as the clean-up statement compares it.
    m_db.exec(QStringLiteral("insert into App_SaveMark (MarkId, Station, Document, SentAt) values (?, ?, ?, "
                             "current_timestamp)"),
              {mark, station, document.left(200)});
}

void SaveMarks::forget()
{
    conclude(Table::Unchecked);
    m_identity.clear();
    m_said.clear();
}

void SaveMarks::conclude(Table table, bool readable)
{
    m_table = table;
    m_read = table != Table::Missing && readable;
}

QString SaveMarks::sayOnce(Table table, const QString& text)
{
    // A check that meets the same again (the same rights lacking) says
    // nothing more in this run.
    const QString key = QString::number(int(table)) + QLatin1Char(':') + text.section(QLatin1String(" ("), 0, 0);
    if (m_said.contains(key))
        return {};
    m_said.insert(key);
    return text;
}

bool SaveMarks::answered(const DbError& e) const
{
    return !m_db.linkLost() && !Database::lastStatementTimedOut() && !e.hasCode(1222) && !e.hasCode(1205)
        && e.kind() != DbError::Unreachable;
}

QString SaveMarks::tableSql() const
{
    if (m_db.isSqlite())
        return QStringLiteral("CREATE TABLE IF NOT EXISTS App_SaveMark (MarkId TEXT COLLATE NOCASE PRIMARY KEY, "
                              "Station TEXT COLLATE NOCASE NOT NULL, Document TEXT COLLATE NOCASE NOT NULL, "
                              "SentAt TEXT)");
    return QStringLiteral("create table App_SaveMark (MarkId nvarchar(36) not null primary key, Station nvarchar(200) "
                          "not null, Document nvarchar(200) not null, SentAt datetime null)");
}

QString SaveMarks::lookUpSql() const
{
    // Under READ_COMMITTED_SNAPSHOT a plain read answers from before a
    // commit still on its way (one whose answer was lost): the locking read
    // waits for it instead.
    if (m_db.isSqlite())
        return QStringLiteral("select MarkId, Station from App_SaveMark where MarkId in (?, ?)");
    return QStringLiteral("select MarkId, Station from App_SaveMark with (readcommittedlock) where MarkId in (?, ?)");
}

bool SaveMarks::lastingRefusal(const DbError& e) const
{
    // The embedded database: a file it may not write or open stays so; a
    // lock another till holds, and anything else, passes.
    if (m_db.isSqlite())
        return answered(e) && !fileHeld(e) && fileRefused(e);
    // A right or a schema the login lacks: 229 and 230 (a right on an
    // object or column), 262 (CREATE TABLE), 297 and 300 (a right the user
    // lacks), 916 (the database may not be used), 2760 (the schema is
    // missing or may not be used), 15247 and 15151 (no such right or
    // principal).
    for (const int code : {229, 230, 262, 297, 300, 916, 2760, 15151, 15247})
        if (e.hasCode(code))
            return true;
    return false;
}

QString SaveMarks::notMadeText(const QString& why)
{
    return QStringLiteral("The shop's database has no table App_SaveMark, and it could not be made now (%1). Saving "
                          "goes on, and the till tries again before its next save; until the table is there, a save "
                          "whose answer from the database server is lost cannot be looked up: check such a document "
                          "before entering it again.")
        .arg(why);
}

QString SaveMarks::rightsText()
{
    if (m_db.isSqlite())
        return QStringLiteral("Every till must be able to read and write the database file.");
    // The database user the administrator gives the rights to: this login's.
    QString user;
    try {
        if (!m_db.linkLost())
            user = m_db.scalar(QStringLiteral("select user_name()")).toString().trimmed();
    } catch (const DbError&) {
    }
    user = user.isEmpty() ? QStringLiteral("<the database user of the tills' login>")
                          : user.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QStringLiteral("Every till's login needs SELECT, INSERT and DELETE on App_SaveMark: grant select, insert, "
                          "delete on App_SaveMark to [%1]")
        .arg(user);
}

QString SaveMarks::unusableText(const QString& lacking, const QString& why)
{
    return QStringLiteral("The shop's database has the table App_SaveMark, but this till's login lacks %1 on it "
                          "(%2). Saving goes on without marks, but a save whose answer from the database server is "
                          "lost cannot be looked up then: check such a document before entering it again. Ask the "
                          "database administrator for the rights; the till uses them from the next login. %3")
        .arg(lacking, why, rightsText());
}

QString SaveMarks::missingText(const QString& why)
{
    return QStringLiteral("The shop's database has no table App_SaveMark, and it could not be made with this login "
                          "(%1). Saving goes on, but a save whose answer from the database server is lost cannot be "
                          "looked up without it: check such a document before entering it again. Ask the database "
                          "administrator to add the table (the till uses it from the next login): %2; %4. %3")
        .arg(why, tableSql(), rightsText(), indexSql());
}

SaveMarks::Step SaveMarks::unusable(const QString& lacking, const DbError& e, bool readable)
{
    return {Step::Conclude, Table::Unusable, sayOnce(Table::Unusable, unusableText(lacking, e.message())), readable};
}

SaveMarks::Step SaveMarks::missing(const DbError& e)
{
    return {Step::Conclude, Table::Missing, sayOnce(Table::Missing, missingText(e.message()))};
}

SaveMarks::Step SaveMarks::probe(bool* there)
{
    *there = false;
    try {
        m_db.scalar(kProbe);
        *there = true;
        return {};
    } catch (const DbError& e) {
        if (rightRefused(e))
            return unusable(kAllRights, e, false);
        if (!noSuchTable(e))
            return {Step::Conclude, Table::Unknown, {}};
        return {};
    }
}

SaveMarks::Step SaveMarks::make()
{
    // Another till starting at the same moment may make it first (SQL
    // Server: 2714): that one is used. Any other refusal the server gives
    // for good (262, 2760: no right on the schema, ...) is said once.
    try {
        m_db.exec(tableSql());
    } catch (const DbError& e) {
        if (!e.hasCode(2714)) {
            if (lastingRefusal(e))
                return missing(e);
            // Anything else passes (a full filegroup, a log that must
            // grow, the embedded database's file held by another till):
            // said with the server's words, and the check runs again
            // before the next save. A server that said nothing (a
            // silence, a time-out, its lock wait run out) is not heard of.
            if (!answered(e) && !(m_db.isSqlite() && fileHeld(e)))
                return {Step::Conclude, Table::Unknown, {}};
            return {Step::Conclude, Table::Unknown, sayOnce(Table::Unknown, notMadeText(e.message()))};
        }
    }
    bool there = false;
    const Step looked = probe(&there);
    if (looked.next != Step::GoOn)
        return looked;
    // Gone again between its creation and this look: once more from the
    // start.
    return there ? Step{} : Step{Step::StartOver, Table::Unknown, {}};
}

void SaveMarks::index()
{
    // For the administrator's look at a station's marks: made when missing
    // (a table another till made may lack it yet). Saves do not need it: a
    // failure here is let be (1913: another till made it meanwhile).
    try {
        if (m_db.isSqlite()) {
            m_db.exec(indexSql(true));
            return;
        }
        int have = -1;
        try {
            have = m_db.scalar(QStringLiteral("select count(*) from sys.indexes where name = ? and object_id = "
                                              "object_id(N'App_SaveMark')"),
                               {QString::fromLatin1(kIndexName)})
                       .toInt();
        } catch (const DbError&) {
        }
        if (have <= 0)
            m_db.exec(indexSql());
    } catch (const DbError&) {
    }
}

SaveMarks::Step SaveMarks::rights()
{
    // A mark is written and taken away as a save does, in a transaction
    // rolled back: a right the login lacks would otherwise fail every save.
    QStringList lacking;
    std::optional<DbError> refusal;
    try {
        Transaction tx(m_db, QStringLiteral("Quennor save marks"));
        const QString mark = newId();
        const auto tryStatement = [&](const QString& right, const std::function<void()>& statement) {
            try {
                statement();
            } catch (const DbError& e) {
                if (!rightRefused(e))
                    throw;
                lacking << right;
                if (!refusal)
                    refusal = e;
            }
        };
        tryStatement(QStringLiteral("INSERT"),
                     [&] { insert(mark, station().left(194) + QStringLiteral("/probe"), QStringLiteral("probe")); });
        tryStatement(QStringLiteral("DELETE"), [&] { remove({mark}); });
        // Nothing of it stays: the transaction is rolled back here.
    } catch (const DbError& e) {
        // Dropped since the probe found it: the check starts over.
        if (noSuchTable(e))
            return {Step::StartOver, Table::Unknown, {}};
        return {Step::Conclude, Table::Unknown, {}};
    }
    if (!lacking.isEmpty())
        return unusable(lacking.join(QStringLiteral(" and ")), *refusal, true);
    return {};
}

namespace {
const QString kTableRowText = QStringLiteral("the table's own row: marks are looked up while it is here");
}

void SaveMarks::readIdentity(bool throwing)
{
    // The table's own row: read, or written when the table has none by a
    // statement of its own, committed at once (never within a save). A row
    // another till made is used; two tills making one at the same moment
    // keep the first of the two.
    const auto first = [this] {
        const Recordset rs = m_db.query(
            QStringLiteral("select MarkId from App_SaveMark where Station = ? order by MarkId"), {tableRowStation()});
        return rs.EOF_() ? QString() : rs.text(0);
    };
    try {
        m_identity = first();
        if (!m_identity.isEmpty())
            return;
        const QString made = newId();
        insert(made, tableRowStation(), kTableRowText);
        m_identity = first();
        if (m_identity.isEmpty())
            // Emptied again at once: the next save finds it out.
            return;
        if (m_identity != made)
            remove({made});
    } catch (const DbError&) {
        m_identity.clear();
        if (throwing)
            throw;
    }
}

SaveMarks::Step SaveMarks::checkOnce()
{
    bool there = false;
    Step step = probe(&there);
    if (step.next == Step::GoOn && !there)
        step = make();
    if (step.next != Step::GoOn)
        return step;
    index();
    step = rights();
    if (step.next != Step::GoOn)
        return step;
    readIdentity();
    return {Step::Conclude, Table::Usable, {}};
}

QString SaveMarks::check()
{
    Step step = checkOnce();
    if (step.next == Step::StartOver)
        step = checkOnce();
    if (step.next == Step::StartOver)
        step = {Step::Conclude, Table::Unknown, {}};
    conclude(step.table, step.readable);
    return step.said;
}

QString SaveMarks::checkBeforeSave()
{
    if (m_table == Table::Unknown)
        return check();
    // The table's own row is read before the save begins (a read, which
    // waits for no other till's save), and made in a short transaction of
    // its own where the table lost it, so that the save's mark finds it
    // there.
    if (writing() && m_identity.isEmpty()) {
        try {
            readIdentity(true);
        } catch (const DbError& e) {
            // The table gone or a right taken back: the save meets it and
            // finds out what is missing. Anything else fails the save, as
            // its own first statement would.
            if (!isTableFailure(e))
                throw;
        }
    }
    return {};
}

QString SaveMarks::checkAtLogin() { return writing() ? QString() : check(); }

bool SaveMarks::isTableFailure(const DbError& e) const { return noSuchTable(e) || rightRefused(e); }

void SaveMarks::remove(const QStringList& marks)
{
    QStringList places;
    QVariantList params;
    for (const QString& m : marks) {
        places << QStringLiteral("?");
        params << m;
    }
    m_db.exec(QStringLiteral("delete from App_SaveMark where MarkId in (%1)").arg(places.join(QLatin1Char(','))),
              params);
}

void SaveMarks::takeAway(const QStringList& done)
{
    if (!done.isEmpty())
        remove(done);
}

void SaveMarks::markSettled(const QStringList& settled)
{
    // A save settled here, not stored, whose record could not be taken off
    // the disk: a row says so, until no record names it.
    for (const QString& m : settled)
        m_db.exec(QStringLiteral("insert into App_SaveMark (MarkId, Station, Document, SentAt) select ?, ?, ?, "
                                 "current_timestamp where not exists (select 1 from App_SaveMark where MarkId = ?)"),
                  {m, settledRowStation(), QStringLiteral("settled by %1").arg(station()).left(200), m});
}

bool SaveMarks::writeMark(const QString& mark, const QString& document)
{
    // Written only while the table's own row is there, so that a mark is
    // never in a table that lost rows without the save knowing it. A row
    // found gone is read (or made) again before the save runs again.
    const bool written = !m_identity.isEmpty()
        && m_db.exec(QStringLiteral("insert into App_SaveMark (MarkId, Station, Document, SentAt) select ?, ?, ?, "
                                    "current_timestamp where exists (select 1 from App_SaveMark where MarkId = ?)"),
                     {mark, station(), document.left(200), m_identity})
            > 0;
    if (!written)
        m_identity.clear();
    return written;
}

SaveMarks::Look SaveMarks::lookUp(const QString& mark, const QString& table)
{
    // A database without the table, or whose table this login may not read,
    // holds no mark to look the save up by.
    if (mark.isEmpty())
        return Look::CannotTell;
    if (!m_read)
        return Look::CannotRead;
    try {
        const Recordset rs = m_db.query(lookUpSql(), {mark, table.isEmpty() ? mark : table});
        bool tableThere = false;
        for (Recordset row = rs; !row.EOF_(); row.MoveNext()) {
            if (row.text(0).compare(mark, Qt::CaseInsensitive) == 0)
                return row.text(1) == settledRowStation() ? Look::Settled : Look::Found;
            tableThere = true;
        }
        // Its absence tells only while the table holds every row written
        // since (a record of an older version names no table row).
        return tableThere ? Look::NotFound : Look::CannotTell;
    } catch (const DbError& e) {
        if (noSuchTable(e) || rightRefused(e))
            return Look::CannotRead;
        throw;
    }
}
