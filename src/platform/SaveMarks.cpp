#include "platform/SaveMarks.h"

#include "platform/Db.h"
#include "platform/SaveJournal.h"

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
bool creationRefused(const DbError& e) { return e.hasCode(262); }

const char* kIndexName = "ix_App_SaveMark_Station";
// The index, for the administrator's look at a station's marks (made
// unless it is there: the embedded database's own form).
QString indexSql(bool unlessThere = false)
{
    return QStringLiteral("create index %1%2 on App_SaveMark (Station)")
        .arg(unlessThere ? QStringLiteral("if not exists ") : QString(), QLatin1String(kIndexName));
}
} // namespace

void SaveMarks::insert(const QString& mark, const QString& station, const QString& document, const QVariant& sent)
{
    m_db.exec(QStringLiteral("insert into App_SaveMark (MarkId, Station, Document, SentAt) values (?, ?, ?, ?)"),
              {mark, station, document.left(200), sent});
}

void SaveMarks::forget()
{
    conclude(Table::Unchecked);
    m_unknowable.clear();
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
        return QStringLiteral("select count(*) from App_SaveMark where MarkId = ?");
    return QStringLiteral("select count(*) from App_SaveMark with (readcommittedlock) where MarkId = ?");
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
                          "database administrator for the rights. %3")
        .arg(lacking, why, rightsText());
}

QString SaveMarks::missingText(const QString& why)
{
    return QStringLiteral("The shop's database has no table App_SaveMark, and it could not be made with this login "
                          "(%1). Saving goes on, but a save whose answer from the database server is lost cannot be "
                          "looked up without it: check such a document before entering it again. Ask the database "
                          "administrator to add the table: %2; %4. %3")
        .arg(why, tableSql(), rightsText(), indexSql());
}

void SaveMarks::tableLost()
{
    // The table was found gone: one there again later (made here or by
    // another till) holds none of the marks written before, so the saves
    // this computer still has to look up by them cannot be told by it.
    for (const QString& m : m_journal.allMarks())
        m_unknowable.insert(m);
}

QString SaveMarks::check()
{
    // Nothing concluded: marks are written, and asked for, as before.
    const auto unknown = [this] {
        conclude(Table::Unknown);
        return QString();
    };
    const auto unusable = [&](const QString& lacking, const DbError& e, bool readable) {
        conclude(Table::Unusable, readable);
        return sayOnce(Table::Unusable, unusableText(lacking, e.message()));
    };
    const auto missing = [&](const DbError& e) {
        conclude(Table::Missing);
        return sayOnce(Table::Missing, missingText(e.message()));
    };
    const QString probe = QStringLiteral("select count(*) from App_SaveMark where 1 = 0");
    bool there = false;
    try {
        m_db.scalar(probe);
        there = true;
    } catch (const DbError& e) {
        if (rightRefused(e))
            return unusable(QStringLiteral("SELECT, INSERT and DELETE"), e, false);
        if (!noSuchTable(e))
            return unknown();
        tableLost();
    }
    if (!there) {
        // Made here. Another till starting at the same moment may make it
        // first (SQL Server: 2714): that one is used.
        try {
            m_db.exec(tableSql());
        } catch (const DbError& e) {
            if (creationRefused(e) || rightRefused(e))
                return missing(e);
            if (!e.hasCode(2714))
                return unknown();
        }
        try {
            m_db.scalar(probe);
        } catch (const DbError& e) {
            if (rightRefused(e))
                return unusable(QStringLiteral("SELECT, INSERT and DELETE"), e, false);
            if (noSuchTable(e))
                return missing(e);
            return unknown();
        }
    }
    // Its index, for the administrator's look at a station's marks: made
    // when missing (a table another till made may lack it yet). Saves do
    // not need it: a failure here is let be.
    const QString name = QLatin1String(kIndexName);
    try {
        if (m_db.isSqlite()) {
            m_db.exec(indexSql(true));
        } else {
            int have = -1;
            try {
                have = m_db.scalar(QStringLiteral("select count(*) from sys.indexes where name = ? and object_id = "
                                                  "object_id(N'App_SaveMark')"),
                                   {name})
                           .toInt();
            } catch (const DbError&) {
            }
            if (have <= 0)
                m_db.exec(indexSql());
        }
    } catch (const DbError&) {
        // 1913: another till made it meanwhile.
    }

    // A mark is written and taken away as a save does, in a transaction
    // rolled back: a right the login lacks would otherwise fail every save.
    QStringList lacking;
    std::optional<DbError> refusal;
    try {
        Transaction tx(QStringLiteral("Quennor save marks"));
        const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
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
        tryStatement(QStringLiteral("INSERT"), [&] {
            insert(mark, m_journal.station().left(194) + QStringLiteral("/probe"), QStringLiteral("probe"), QVariant());
        });
        tryStatement(QStringLiteral("DELETE"), [&] { remove({mark}); });
        // Nothing of it stays: the transaction is rolled back here.
    } catch (const DbError& e) {
        if (noSuchTable(e))
            return missing(e);
        return unknown();
    }
    if (!lacking.isEmpty())
        return unusable(lacking.join(QStringLiteral(" and ")), *refusal, true);
    conclude(Table::Usable);
    return {};
}

QString SaveMarks::checkBeforeSave() { return m_table == Table::Unknown ? check() : QString(); }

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

void SaveMarks::write(const QString& mark, const QString& document, const QDateTime& sent, const QStringList& done)
{
    if (!done.isEmpty())
        remove(done);
    insert(mark, m_journal.station(), document, sent);
}

SaveMarks::Look SaveMarks::lookUp(const QString& mark)
{
    // A database without the table, or whose table this login may not read
    // (found so by a check, or by the look-up itself: the table dropped, or
    // a backup from before it restored), holds no mark to look the save up
    // by; nor does a table made anew since the mark was written.
    if (mark.isEmpty() || !m_read || m_unknowable.contains(mark))
        return Look::CannotTell;
    try {
        return m_db.scalar(lookUpSql(), {mark}).toInt() > 0 ? Look::Found : Look::NotFound;
    } catch (const DbError& e) {
        if (noSuchTable(e))
            tableLost();
        if (noSuchTable(e) || rightRefused(e))
            return Look::CannotTell;
        throw;
    }
}
