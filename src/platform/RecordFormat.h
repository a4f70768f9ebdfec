#pragma once
// The text of the record of lost saves: how each save, and each mark kept
// for a later save to take away, is written in a journal file (JSON) and
// read back from it.
#include "platform/SaveJournal.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace record {

// A save as a journal file holds it, and back.
QJsonObject toJson(const UnsettledSave& e);
UnsettledSave fromJson(const QJsonObject& o);

// What a journal file holds: the saves not settled, and the marks of saves
// known stored that a later save of their run is to take away (each with the
// run that holds it).
struct DoneMark {
    QString owner;
    QString mark;
    SaveJournal::MarkState state = SaveJournal::MarkState::Stored;
};
struct OnFile {
    QList<UnsettledSave> entries;
    QList<DoneMark> done;
};

// The entries of a journal's text; false when the text is not a journal.
// Every entry that names a document is kept, whether or not it can be
// looked up: one that cannot is told so, never dropped without a word.
bool parseEntries(const QByteArray& bytes, OnFile* out);
// The text of a journal file that holds `all` (empty when it holds nothing).
QByteArray journalText(const OnFile& all);
// The marks of the other runs' entries on a file.
QStringList marksOf(const OnFile& onFile, const QString& owner);

} // namespace record
