#pragma once
// The marks saves leave in the shop's database, by which a save whose answer
// was lost is looked up: every rule of the table App_SaveMark is here.
//
// Every save writes a mark of its own (a new identifier) in its own
// transaction: the mark there, the save was stored; not there, it was not.
// A save takes away only marks it wrote itself, by their identifiers, once
// their saves' outcomes are known (they are kept on the computer's record
// until then): never a mark another computer, a cloned one or another copy
// of the program may still look up.
//
// What is known of the table is concluded only from the server's answer
// about it: no such object (208), its creation refused (262), a right
// refused (229). Anything else (the server unreachable, a time-out, a
// deadlock) concludes nothing: the check runs again before the next save.
// A table that cannot be had or used is said once, with the statement that
// mends it, and saves go on without marks; a till never stops selling for it.
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class DbError;
class SaveJournal;

class SaveMarks {
public:
    SaveMarks(Database& db, SaveJournal& journal) : m_db(db), m_journal(journal) {}

    // Another database: nothing is known of its table yet.
    void forget();

    // The start's check: the table made where the shop's database has none
    // and the login may (one another till made meanwhile is used, and a
    // table without its index gets it); then a mark is written and taken
    // away again in a transaction rolled back, to learn whether the login
    // may use it. What stands in the way, to be said once; empty when all
    // is well, or when the server's answer concluded nothing.
    QString check();
    // Before a save: the check again while nothing is concluded yet.
    QString checkBeforeSave();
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
    // Within a save's transaction: takes away the marks of this record's
    // saves stored since (`done`), then writes this save's own. Throws
    // DbError.
    void write(const QString& mark, const QString& document, const QDateTime& sent, const QStringList& done);

    // What the table says of a save's mark. CannotTell: the table is gone or
    // may not be read, or the mark was written in a table made anew since,
    // so no answer about it is one. Throws DbError when the server cannot
    // be asked.
    enum class Look { Found, NotFound, CannotTell };
    Look lookUp(const QString& mark);

    // The statement that makes the table on this database.
    QString tableSql() const;
    // The statement that reads a mark: on the server it waits for a save
    // still under way instead of reading past it.
    QString lookUpSql() const;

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
    // The statements on a mark: its row written, and rows taken away by
    // their identifiers.
    void insert(const QString& mark, const QString& station, const QString& document, const QVariant& sent);
    void remove(const QStringList& marks);
    void conclude(Table table, bool readable = true);
    // What the check says of the table, once in a run for each finding.
    QString sayOnce(Table table, const QString& text);
    // Found gone: marks written before cannot be told by the table again.
    void tableLost();
    QString rightsText();
    QString unusableText(const QString& lacking, const QString& why);
    QString missingText(const QString& why);
    Database& m_db;
    SaveJournal& m_journal;
    Table m_table = Table::Unchecked;
    // The table's marks can be read (SELECT).
    bool m_read = true;
    // Marks written before the table was found gone.
    QSet<QString> m_unknowable;
    // What was said of the table in this run: each once.
    QSet<QString> m_said;
};
