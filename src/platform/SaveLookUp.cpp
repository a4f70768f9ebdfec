#include "platform/SaveLookUp.h"

#include "platform/Db.h"
#include "platform/SaveMarks.h"
#include "platform/System.h"

#include <QRegularExpression>
#include <QStringList>

SaveLookUp::Finding SaveLookUp::lookUp(Database& db, SaveMarks& marks, const UnsettledSave& save)
{
    Finding f;
    // The mark its save wrote in its own transaction decides: there, the
    // save was stored; not there (in the very table it was written in), it
    // was not. Nothing else decides it.
    const SaveMarks::Look look = marks.lookUp(save.mark, save.table);
    if (look == SaveMarks::Look::Settled) {
        f.found = Found::Settled;
        return f;
    }
    if (look != SaveMarks::Look::Found && !save.writtenHere()) {
        // A record copied from another computer (an image, a backup put
        // back): that computer may have settled it since.
        f.found = Found::Elsewhere;
        return f;
    }
    switch (look) {
    case SaveMarks::Look::CannotRead:
        f.unreadable = true;
        f.found = Found::NoMark;
        return f;
    case SaveMarks::Look::CannotTell:
        f.found = Found::NoMark;
        return f;
    case SaveMarks::Look::NotFound:
        f.found = Found::NotStored;
        // One of its kind, till and number holding what it held may be
        // stored since (a copy of the record told the same, or a save
        // pressed again after one that failed): that only words the
        // message.
        // A new document only: a change holds, besides what it sent, all
        // that it left as it was, and a deletion holds nothing.
        if (!save.matchSql.isEmpty() && !save.deletion && !isChangeDocument(save.document)) {
            try {
                const Recordset rs = db.query(save.matchSql, save.matchParams);
                f.matched = !rs.EOF_();
                if (f.matched) {
                    QStringList who;
                    for (int i = 0; i < save.matchLabels.size() && i < rs.fieldCount(); ++i)
                        if (!rs.isNull(i))
                            who << sentByWord(save.matchLabels.at(i), rs.text(i));
                    f.like = who.join(QLatin1Char(' '));
                }
            } catch (const DbError&) {
            }
        }
        return f;
    case SaveMarks::Look::Found:
    case SaveMarks::Look::Settled:
        break;
    }
    f.found = Found::Stored;
    if (save.countSql.isEmpty())
        return f;
    // What it holds now words the message alone.
    const Recordset rs = db.query(save.countSql, save.params);
    if (rs.EOF_()) {
        f.found = Found::StoredDeleted;
        return f;
    }
    Recordset row = rs;
    bool asSent = true;
    for (; !row.EOF_(); row.MoveNext()) {
        asSent = asSent && row.number(0) > 0;
        f.stateHolds = f.stateHolds && row.number(1) > 0;
    }
    if (!asSent) {
        f.found = Found::StoredChanged;
        // What it holds now, of what its save wrote and is shown by name:
        // each value no longer as sent.
        QStringList now;
        for (int i = 0; i < save.labels.size() && 2 * i + 3 < rs.fieldCount(); ++i) {
            if (rs.number(2 * i + 3) > 0)
                continue;
            QString label = save.labels.at(i);
            const bool money = label.startsWith(QLatin1Char('$'));
            if (money)
                label = label.mid(1);
            const int at = 2 * i + 2;
            QString value;
            if (rs.isNull(at) || rs.text(at).trimmed().isEmpty())
                value = QStringLiteral("none");
            else if (money)
                value = QString::number(rs.number(at), 'f', 2);
            else if (rs.fieldType(at) == QMetaType::Double)
                value = QString::number(rs.number(at), 'g', 15);
            else
                value = rs.text(at).trimmed();
            now << label + QLatin1Char(' ') + value;
        }
        f.now = now.join(QStringLiteral(", "));
    }
    return f;
}

QString SaveLookUp::text(const UnsettledSave& save, const Finding& found)
{
    const QString at = save.sent.time().toString(QStringLiteral("HH:mm"));
    const QString where = found.stateHolds || save.stateSince.isEmpty() ? save.whereFound : save.stateSince;
    switch (found.found) {
    case Found::Stored:
        return QStringLiteral("%1 was stored at %2; %3.").arg(save.title(), at, where);
    case Found::StoredChanged:
        return QStringLiteral("%1 was stored at %2 and has been changed since%3; %4.")
            .arg(save.title(), at,
                 found.now.isEmpty() ? QString() : QStringLiteral(" (it now holds %1)").arg(found.now), where);
    case Found::StoredDeleted:
        return QStringLiteral("%1 was stored at %2 and has been deleted since.").arg(save.title(), at);
    case Found::NotStored:
        if (found.matched)
            break;
        return QStringLiteral("%1 was not stored: %2.").arg(save.title(), save.ifNotStored);
    case Found::Elsewhere:
        if (!save.system.isEmpty() && save.system == sys::systemId())
            // The same installation under another name: the computer was
            // renamed since, or its disk copied onto this one.
            return QStringLiteral("%1 was sent from this computer when it was named %2 (or from another computer "
                                  "whose disk was copied from it): it cannot be told here whether it was stored. "
                                  "Check whether it is stored before entering it again.")
                .arg(save.title(), save.computer.isEmpty() ? QStringLiteral("(unnamed)") : save.computer);
        return QStringLiteral("%1 was sent from the computer %2, whose record of it was copied onto this one: it is "
                              "that computer's to look up, not this till's. Check whether it is stored before "
                              "entering it again.")
            .arg(save.title(), save.computer.isEmpty() ? QStringLiteral("(unnamed)") : save.computer);
    case Found::Settled:
        return {};
    case Found::NoMark:
        break;
    }
    return QStringLiteral("%1. Check whether it is stored before entering it again.").arg(notKnownText(save, found));
}

namespace {
// "a bill of that number holding the same" (only new documents are matched
// so: see lookUp).
QString likeOne(const UnsettledSave& save)
{
    const QString kind = save.kind();
    const QChar first = kind.isEmpty() ? QLatin1Char('x') : kind.at(0).toLower();
    const bool vowel = QStringLiteral("aeiou").contains(first);
    return QStringLiteral("%1 %2 of that number holding the same").arg(vowel ? QStringLiteral("an") : QStringLiteral("a"), kind);
}
} // namespace

QString sentByWord(const QString& label, const QString& value)
{
    if (label == QLatin1String("at")) {
        static const QRegularExpression time(QStringLiteral("\\d{1,2}:\\d{2}(:\\d{2})?"));
        const QRegularExpressionMatch m = time.match(value);
        return QStringLiteral("at ") + (m.hasMatch() ? m.captured() : value.trimmed());
    }
    return label + QLatin1Char(' ') + value.trimmed();
}

QString notKnownWhy(const UnsettledSave& save, const SaveLookUp::Finding& found)
{
    if (save.mark.isEmpty())
        return QStringLiteral("its save left no mark in the database to look it up by");
    if (found.found == SaveLookUp::Found::NotStored && found.matched) {
        // Sent by whom and when, against the one stored: another customer's
        // sale of the same total is never taken for it.
        const auto by = [](const QString& words) {
            return words.startsWith(QLatin1String("at ")) ? words : QStringLiteral("by ") + words;
        };
        const QString sent = save.sentBy.isEmpty()
            ? QStringLiteral("at %1").arg(save.sent.time().toString(QStringLiteral("HH:mm:ss")))
            : by(save.sentBy);
        return QStringLiteral("its mark is not in the table of marks, but %1%2 is stored, while this one was sent "
                              "%3. That may be this very one (the table of marks put back from a copy since) or "
                              "another entered since; %4")
            .arg(likeOne(save), found.like.isEmpty() ? QString() : QStringLiteral(", sent %1,").arg(by(found.like)),
                 sent, save.whereFound);
    }
    if (save.table.isEmpty() && !found.unreadable)
        return QStringLiteral("its record, written by an earlier version of the program, names no row of the table "
                              "of marks to look its mark up against");
    return QStringLiteral("the mark its save wrote in the database cannot be read now (the table of marks is gone, "
                          "cannot be read, or has lost rows since)");
}

QString notKnownText(const UnsettledSave& save, const SaveLookUp::Finding& found)
{
    return QStringLiteral("%1: %2").arg(notKnownWhether(save.name()), notKnownWhy(save, found));
}

QString notKnownWhether(const QString& document, NotKnown when, const QString& done)
{
    QString whether = QStringLiteral("It is not known whether");
    switch (when) {
    case NotKnown::Plain:
        break;
    case NotKnown::Yet:
        whether = QStringLiteral("It is not known yet whether");
        break;
    case NotKnown::Still:
        whether = QStringLiteral("It is still not known whether");
        break;
    }
    return QStringLiteral("%1 %2 was %3").arg(whether, document, done);
}

QString answerLostText(const QString& toldTo)
{
    return QStringLiteral("the database server was told to %1, but its answer did not come back").arg(toldTo);
}

QString notKnownYetText(const QString& document, const QString& done, const QString& toldTo)
{
    return QStringLiteral("%1: %2, and the server cannot be asked now.")
        .arg(notKnownWhether(document, NotKnown::Yet, done), answerLostText(toldTo));
}

QString stillNotKnownText(const QString& document, const QString& done)
{
    return QStringLiteral("%1: the database server cannot be asked now.")
        .arg(notKnownWhether(document, NotKnown::Still, done));
}
