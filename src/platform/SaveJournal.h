#pragma once
// Saves whose outcome the program did not learn, kept on the computer.
//
// Just before a save's commit goes to the database, the document it stores
// is written down here (with how to look it up); once the program knows the
// outcome it is taken off again. What is left when the program starts (the
// answer to the commit was lost, or the program was closed or killed before
// it came) is looked up then. One small file per data source and till, in
// the program's data folder; several copies of the program on one computer
// share it, each keeping only its own entries.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

// A document's name at the start of a sentence: "bill 58" gives "Bill 58".
QString documentTitle(const QString& document);
// The kind of a document: its name without its number ("bill", "held bill").
QString documentKind(const QString& document);

struct UnsettledSave {
    // How the user knows the document: "bill 58".
    QString document;
    // A count of the document's rows by its numbers: stored when it counts
    // one or more.
    QString countSql;
    QVariantList params;
    // When the commit was sent.
    QDateTime sent;
    // What the user is told when it turns out stored, and when not.
    QString whereFound;
    QString ifNotStored;
    QString till;
    // The copy of the program that sent it.
    qint64 pid = 0;

    QString kind() const { return documentKind(document); }
    // "Bill 58 of TILL1".
    QString title() const;
};

class SaveJournal {
public:
    // The folder the journals are kept in (the program's data folder unless
    // set, for tests).
    static void setFolder(const QString& folder);
    static QString folder();
    // Journals kept (the default) or not, for measuring what they cost.
    static void setEnabled(bool enabled);

    // The journal of a data source and till: loads what copies of the program
    // that are no longer running left in it.
    void open(const QString& dsn, const QString& till);
    void close();

    // Entries left by earlier runs, and by this run, that are not settled.
    const QList<UnsettledSave>& entries() const { return m_entries; }
    // Writes one down (replacing an entry of the same document).
    void add(UnsettledSave entry);
    // Takes one off, once its outcome is known.
    void remove(const QString& document);

private:
    void write(bool durable);
    QString m_path;
    QList<UnsettledSave> m_entries;
};
