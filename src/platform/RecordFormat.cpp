/*
 * Turns the record of unsettled saves to and from compact JSON. The record is one array whose
 * objects are either a save (UnsettledSave, through toJson and fromJson) or a done mark, told
 * apart by a non-empty "done" key. Lookup values are stored as [kind, text] pairs, so that reading
 * them back restores their types. journalText writes saves first, then marks, and gives empty
 * bytes for an empty record; parseEntries reads blank bytes as an empty record and refuses
 * anything that is not a JSON array.
 */
#include "platform/RecordFormat.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTime>
#include <QVariant>

namespace {
// A value of a lookup as written down: its kind and its text. Times and
// dates keep their kind, so that the look-up binds them as the save did.
QJsonArray paramToJson(const QVariant& v)
{
    // Null is tested before the type, so a null value of any type reads back as a null QVariant
    // rather than as an empty text.
    if (v.isNull())
        return {QStringLiteral("n"), QString()};
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Bool:
        // Bool is written as a number (true gives "1"), and every integer kind reads back as a
        // qlonglong.
        return {QStringLiteral("i"), QString::number(v.toLongLong())};
    case QMetaType::Double: case QMetaType::Float:
        // Seventeen significant digits bring back the same double: 0.1 is written as
        // "0.10000000000000001".
        return {QStringLiteral("d"), QString::number(v.toDouble(), 'g', 17)};
    case QMetaType::QTime:
        return {QStringLiteral("t"), v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"))};
    case QMetaType::QDate:
        return {QStringLiteral("D"), v.toDate().toString(Qt::ISODate)};
    case QMetaType::QDateTime:
        return {QStringLiteral("T"), v.toDateTime().toString(Qt::ISODateWithMs)};
    default:
        return {QStringLiteral("s"), v.toString()};
    }
}

// A missing or malformed pair gives an empty kind and an empty text, which ends as an empty
// string.
QVariant paramFromJson(const QJsonValue& j)
{
    const QJsonArray a = j.toArray();
    const QString kind = a.at(0).toString();
    const QString text = a.at(1).toString();
    if (kind == QLatin1String("i"))
        return text.toLongLong();
    if (kind == QLatin1String("d"))
        return text.toDouble();
    if (kind == QLatin1String("t"))
        return QTime::fromString(text, QStringLiteral("HH:mm:ss.zzz"));
    if (kind == QLatin1String("D"))
        return QDate::fromString(text, Qt::ISODate);
    if (kind == QLatin1String("T"))
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    if (kind == QLatin1String("n"))
        return QVariant();
    // Kind "s" and any unknown kind come back as text.
    return text;
}

QJsonArray paramsToJson(const QVariantList& values)
{
    QJsonArray params;
    for (const QVariant& v : values)
        params.append(paramToJson(v));
    return params;
}

// SettledRow leaves the switch and is written as "row"; the return after the switch also covers
// any value outside the enum.
QString stateText(SaveJournal::MarkState state)
{
    switch (state) {
    case SaveJournal::MarkState::Stored:
        return QStringLiteral("stored");
    case SaveJournal::MarkState::Settled:
        return QStringLiteral("settled");
    case SaveJournal::MarkState::SettledRow:
        break;
    }
    return QStringLiteral("row");
}

// An older version's record names stored marks alone.
SaveJournal::MarkState stateOf(const QString& text)
{
    // A missing "state" key gives an empty text, which reads as Stored.
    if (text == QLatin1String("settled"))
        return SaveJournal::MarkState::Settled;
    if (text == QLatin1String("row"))
        return SaveJournal::MarkState::SettledRow;
    return SaveJournal::MarkState::Stored;
}
} // namespace

namespace record {

QJsonObject toJson(const UnsettledSave& e)
{
    const QJsonArray params = paramsToJson(e.params);
    return {{QStringLiteral("id"), e.id},
            {QStringLiteral("document"), e.document},
            {QStringLiteral("details"), e.details},
            {QStringLiteral("mark"), e.mark},
            {QStringLiteral("sql"), e.countSql},
            {QStringLiteral("params"), params},
            {QStringLiteral("labels"), QJsonArray::fromStringList(e.labels)},
            {QStringLiteral("since"), e.stateSince},
            {QStringLiteral("sent"), e.sent.toString(Qt::ISODate)},
            {QStringLiteral("found"), e.whereFound},
            {QStringLiteral("redo"), e.ifNotStored},
            {QStringLiteral("till"), e.till},
            {QStringLiteral("dsn"), e.dsn},
            {QStringLiteral("owner"), e.owner},
            {QStringLiteral("table"), e.table},
            {QStringLiteral("deletion"), e.deletion},
            {QStringLiteral("computer"), e.computer},
            {QStringLiteral("system"), e.system},
            {QStringLiteral("match"), e.matchSql},
            {QStringLiteral("matchParams"), paramsToJson(e.matchParams)},
            {QStringLiteral("matchLabels"), QJsonArray::fromStringList(e.matchLabels)},
            {QStringLiteral("by"), e.sentBy}};
}

UnsettledSave fromJson(const QJsonObject& o)
{
    UnsettledSave e;
    e.id = o.value(QStringLiteral("id")).toString();
    e.document = o.value(QStringLiteral("document")).toString();
    e.details = o.value(QStringLiteral("details")).toString();
    e.mark = o.value(QStringLiteral("mark")).toString();
    e.countSql = o.value(QStringLiteral("sql")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("params")).toArray())
        e.params.append(paramFromJson(v));
    for (const QJsonValue& v : o.value(QStringLiteral("labels")).toArray())
        e.labels.append(v.toString());
    e.stateSince = o.value(QStringLiteral("since")).toString();
    // Qt::ISODate drops milliseconds, so "sent" reads back only to the second.
    e.sent = QDateTime::fromString(o.value(QStringLiteral("sent")).toString(), Qt::ISODate);
    e.whereFound = o.value(QStringLiteral("found")).toString();
    e.ifNotStored = o.value(QStringLiteral("redo")).toString();
    e.till = o.value(QStringLiteral("till")).toString();
    e.dsn = o.value(QStringLiteral("dsn")).toString();
    // A record of an older version names no owner (only a process number,
    // which another program may carry now): it is taken over.
    e.owner = o.value(QStringLiteral("owner")).toString();
    e.table = o.value(QStringLiteral("table")).toString();
    // A record without "deletion" reads as false.
    e.deletion = o.value(QStringLiteral("deletion")).toBool();
    e.computer = o.value(QStringLiteral("computer")).toString();
    e.system = o.value(QStringLiteral("system")).toString();
    e.matchSql = o.value(QStringLiteral("match")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("matchParams")).toArray())
        e.matchParams.append(paramFromJson(v));
    for (const QJsonValue& v : o.value(QStringLiteral("matchLabels")).toArray())
        e.matchLabels.append(v.toString());
    e.sentBy = o.value(QStringLiteral("by")).toString();
    return e;
}

// The output is cleared first, so a text that fails to parse leaves an empty record behind.
bool parseEntries(const QByteArray& bytes, OnFile* out)
{
    *out = {};
    // No file at all, or only whitespace, is an empty record, not an error.
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    // An element that is not an object reads as an empty object: it has no "done" key, and
    // fromJson gives it no document, so the check below drops it.
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QString done = o.value(QStringLiteral("done")).toString();
        if (!done.isEmpty()) {
            out->done.append({o.value(QStringLiteral("owner")).toString(), done,
                              stateOf(o.value(QStringLiteral("state")).toString())});
            continue;
        }
        UnsettledSave e = fromJson(o);
        // A save without a document is dropped.
        if (!e.document.isEmpty())
            out->entries.append(e);
    }
    return true;
}

QByteArray journalText(const OnFile& all)
{
    QJsonArray items;
    for (const UnsettledSave& e : all.entries)
        items.append(toJson(e));
    for (const DoneMark& d : all.done)
        items.append(QJsonObject{{QStringLiteral("done"), d.mark},
                                 {QStringLiteral("owner"), d.owner},
                                 {QStringLiteral("state"), stateText(d.state)}});
    // An empty record gives empty bytes, which parseEntries reads back as an empty record.
    return items.isEmpty() ? QByteArray() : QJsonDocument(items).toJson(QJsonDocument::Compact);
}

QStringList marksOf(const OnFile& onFile, const QString& owner)
{
    QStringList marks;
    for (const UnsettledSave& e : onFile.entries)
        if (e.owner != owner && !e.mark.isEmpty())
            marks << e.mark;
    return marks;
}

} // namespace record
