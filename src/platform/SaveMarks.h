#pragma once
// The marks saves leave in the shop's database, by which a save whose answer
// was lost is looked up: every rule of the table App_SaveMark is here.
//
// Every save writes a mark of its own (a new identifier) in its own
// transaction: the mark there, the save was stored. Its absence says "not
// stored" only from the very table it was written in with every row written
// since still there: the table keeps a row of its own (its identity), which
// each save's record names, and which goes whenever the table loses rows
// (dropped and made anew, emptied, pruned by the administrator's statement,
// which is also run after the table is put back from a copy). A save whose
// table's row is gone cannot be looked up.
// A save takes away only marks it wrote itself, by their identifiers, once
// no record on the disk names their saves.
//
// What is known of the table is concluded only from the server's answer
// about it: no such object (208), a right refused (229), or, after 208, its
// creation refused for lack of a right or a schema (262, 2760 and their
// like); on the embedded database, its creation refused because the file
// may not be written or opened (read-only, a right refused). Anything else
// concludes nothing (a full filegroup, or the embedded database's file held
// by another till past the wait, is said with the server's words): the
// check runs again before the next save. A table that cannot
// be had or used is said once, with the statement that mends it, and saves
// go on without marks and send nothing to it until it is checked again at
// the next login; a till never stops selling for it.
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class DbError;

class SaveMarks {
public:
    explicit SaveMarks(Database& db) : m_db(db) {}

    // Another database: nothing is known of its table yet.
    void forget();

    // The start's check: the table made where the shop's database has none
    // and the login may (one another till made meanwhile is used, and a
    // table without its index gets it); then a mark is written and taken
    // away again in a transaction rolled back, to learn whether the login
    // may use it; then the table's own row read (made when it has none).
    // What stands in the way, to be said once; empty when all is well, or
    // when the server's answer concluded nothing.
    QString check();
    // Before a save: the check again while nothing is concluded yet, and the
    // table's own row read when it is not known yet (throws DbError).
    QString checkBeforeSave();
    // At a user's login: a table found missing or unusable is checked again
    // (it may have been made, or the rights given, since).
    QString checkAtLogin();
    // A statement of a save's mark failed for the table (gone, or a right
    // taken back): nothing was stored. What is missing is then found out by
    // check() as the start does (the table made again where the login may),
    // and the save goes on, without its mark unless the table is usable.
    bool isTableFailure(const DbError& e) const;

    // Marks are written now (the table is there and may be written, or
    // nothing is known against it).
    bool writing() const { return m_table != Table::Missing && m_table != Table::Unusable; }
    // The table was found there and usable by the last check.
    bool usable() const { return m_table == Table::Usable; }
    // The table's own row as last read or made (empty when none is known).
    QString identity() const { return m_identity; }
    // Within a save's transaction, its steps on the table. Takes away the
    // marks of this computer's saves settled whose records are off the disk
    // (`done`).
    void takeAway(const QStringList& done);
    // Rows for the saves this computer settled but whose records the disk
    // may still name (`settled`): their look-up at a later start then tells
    // nothing again. Also outside a save, at once. Throws DbError.
    void markSettled(const QStringList& settled);
    // Writes the save's own mark, while the table's row it knows is there:
    // false when that row is gone (the table lost rows since): nothing was
    // written, and checkBeforeSave() reads or makes a row before the save
    // runs again. Throws DbError.
    bool writeMark(const QString& mark, const QString& document);

    // What the table says of a save's mark written with the table's row
    // `table`. NotFound only while that row is there; CannotTell when the
    // save left no mark, the table is gone or may not be read, or it has
    // lost rows since. Throws DbError when the server cannot be asked.
    // Settled: the row of a save this computer settled but could not take
    // off its record (see write).
    // CannotRead: the table is gone or may not be read (as against a table
    // read that lost the save's row since, or a record naming none).
    enum class Look { Found, NotFound, CannotTell, CannotRead, Settled };
    Look lookUp(const QString& mark, const QString& table);

    // The statement that makes the table on this database.
    QString tableSql() const;
    // The statement that reads a mark and the table's row: on the server it
    // waits for a save still under way instead of reading past it.
    QString lookUpSql() const;
    // What the table's own row has in its Station column.
    static QString tableRowStation();
    // What a settled save's row has in its Station column.
    static QString settledRowStation();

private:
    enum class Table {
        // Not checked on this connection (the start checks): marks are
        // written.
        Unchecked,
        // A check concluded nothing: marks are written, and the check runs
        // again before the next save.
        Unknown,
        Usable,
        // No table, and it cannot be made with this login.
        Missing,
        // There, but this login lacks a right on it (SELECT: not even its
        // marks can be read).
        Unusable,
    };
    // What one step of the check found: `table` is its conclusion when the
    // step ends the check (with what is to be said), else the check goes on.
    struct Step {
        enum Next { GoOn, Conclude, StartOver } next = GoOn;
        Table table = Table::Unknown;
        QString said;
        bool readable = true;
    };
    Step checkOnce();
    Step probe(bool* there);
    Step make();
    void index();
    Step rights();
    // Made when there is none. Throws DbError when `throwing`.
    void readIdentity(bool throwing = false);
    // The statements on a mark: its row written, and rows taken away by
    // their identifiers.
    void insert(const QString& mark, const QString& station, const QString& document);
    void remove(const QStringList& marks);
    // This till's label on its marks, for the administrator's look.
    static QString station();
    void conclude(Table table, bool readable = true);
    // What the check says of the table, once in a run for each finding.
    QString sayOnce(Table table, const QString& text);
    // The server answered for good (not a silence, a time-out, a lock
    // time-out or a deadlock).
    bool answered(const DbError& e) const;
    // A refusal that holds until the administrator acts (a right or schema
    // the login lacks; the embedded database's file read-only or refused),
    // not a passing condition (another till's lock on the file).
    bool lastingRefusal(const DbError& e) const;
    QString notMadeText(const QString& why);
    QString rightsText();
    QString unusableText(const QString& lacking, const QString& why);
    QString missingText(const QString& why);
    Step unusable(const QString& lacking, const DbError& e, bool readable);
    Step missing(const DbError& e);
    Database& m_db;
    Table m_table = Table::Unchecked;
    // The table's marks can be read (SELECT).
    bool m_read = true;
    QString m_identity;
    // What was said of the table in this run: each once.
    QSet<QString> m_said;
};
