/*
 * Emulates a TDS database server on a local port for tests, backed by a SQLite file. A listener on
 * its own thread creates one Connection per socket. Each Connection reassembles packets into
 * messages, answers prelogin and login, and turns batches and RPC calls into Requests. A test's
 * Script may answer a Request with a scripted Reply; otherwise the SQL is rewritten for SQLite and
 * run on the connection's own SQLite handle. Results are encoded as tokens and may be delayed,
 * split or dropped. The requests, counters and script are shared with the test thread under one
 * mutex, and the functions at the end point the program's ODBC driver at the endpoint.
 */
#include "TdsEndpoint.h"

#include "Fixture.h"
#include "app/Session.h"
#include "platform/Db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <cstring>

namespace tds {

// ------------------------------------------------------------------ wire

namespace {

// Packet types and tokens of the protocol.
enum : quint8 {
    // The values of the first byte of each packet header, which Connection::handle dispatches on.
    kPktBatch = 0x01,
    kPktReply = 0x04,
    kPktRpc = 0x03,
    kPktAttention = 0x06,
    kPktLogin7 = 0x10,
    kPktPrelogin = 0x12,
};
enum : quint8 {
    // The token bytes that open each item of a reply stream, covering the kinds this file writes.
    kTokColMetadata = 0x81,
    kTokRow = 0xD1,
    kTokDone = 0xFD,
    kTokDoneProc = 0xFE,
    kTokDoneInProc = 0xFF,
    kTokError = 0xAA,
    kTokReturnStatus = 0x79,
    kTokReturnValue = 0xAC,
    kTokLoginAck = 0xAD,
    kTokEnvChange = 0xE3,
};
enum : quint16 {
    // Status bits of a DONE token: more results follow, an error occurred, the row count is valid,
    // and an attention was acknowledged.
    kDoneMore = 0x0001,
    kDoneError = 0x0002,
    kDoneCount = 0x0010,
    kDoneAttn = 0x0020,
};
// A case-insensitive Latin collation: LCID 0x0409, ignore case, sort 52.
const char kCollation[5] = {0x09, 0x04, char(0xD0), 0x00, 0x34};

// Procedure names for RPCs that call a procedure by number. Index 0 is unused, so ids 1 to 15 map
// directly onto the table.
const char* const kProcNames[] = {nullptr,           "sp_cursor",       "sp_cursoropen",  "sp_cursorprepare",
                                  "sp_cursorexecute", "sp_cursorprepexec", "sp_cursorunprepare", "sp_cursorfetch",
                                  "sp_cursoroption",  "sp_cursorclose",  "sp_executesql",  "sp_prepare",
                                  "sp_execute",       "sp_prepexec",     "sp_prepexecrpc", "sp_unprepare"};

// Builds a little-endian byte stream: each wider write puts its low half first, so u16(0x1234)
// appends 0x34 and then 0x12.
class Writer {
public:
    QByteArray b;
    void u8(quint8 v) { b.append(char(v)); }
    void u16(quint16 v)
    {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void u64(quint64 v)
    {
        u32(quint32(v));
        u32(quint32(v >> 32));
    }
    // Appends the string's UTF-16 units exactly as they lie in memory, two bytes each; on a
    // little-endian host that is also the wire order.
    void ucs2(const QString& s) { b.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }
    void bvarchar(const QString& s)
    {
        // The one-byte prefix counts UTF-16 units, not bytes: "shop" is written as 0x04 followed
        // by 8 bytes.
        u8(quint8(s.size()));
        ucs2(s);
    }
    void usvarchar(const QString& s)
    {
        // Same layout with a two-byte count, which error message texts use.
        u16(quint16(s.size()));
        ucs2(s);
    }
    void raw(const char* p, int n) { b.append(p, n); }
};

// Reads little-endian values from a buffer it does not own. The first read past the end clears ok
// for good, and every later read gives zero or empty, so a parser can check ok once after a run of
// reads.
class Reader {
public:
    explicit Reader(const QByteArray& data, int pos = 0) : b(data), p(pos) {}
    // Held by reference, so the QByteArray must outlive the Reader.
    const QByteArray& b;
    int p;
    bool ok = true;
    bool has(int n)
    {
        if (p + n > b.size())
            ok = false;
        return ok;
    }
    quint8 u8()
    {
        if (!has(1))
            return 0;
        return quint8(b[p++]);
    }
    quint16 u16()
    {
        const quint16 lo = u8();
        // Low byte first: the bytes 0x34 0x12 give 0x1234.
        return quint16(lo | (u8() << 8));
    }
    quint32 u32()
    {
        const quint32 lo = u16();
        return lo | (quint32(u16()) << 16);
    }
    quint64 u64()
    {
        const quint64 lo = u32();
        return lo | (quint64(u32()) << 32);
    }
    QByteArray bytes(int n)
    {
        if (n < 0 || !has(n))
            return {};
        const QByteArray out = b.mid(p, n);
        p += n;
        return out;
    }
    QString ucs2(int chars)
    {
        // chars counts UTF-16 units of two bytes each. A buffer that is too short gives an empty
        // string, because bytes() then returns nothing.
        const QByteArray raw = bytes(chars * 2);
        return QString(reinterpret_cast<const QChar*>(raw.constData()), raw.size() / 2);
    }
};

// Reads the bytes as UTF-16 units in host order; an odd trailing byte is left out by the division.
QString utf16le(const QByteArray& raw) { return QString(reinterpret_cast<const QChar*>(raw.constData()), raw.size() / 2); }

// Little-endian unsigned integer of n bytes.
quint64 leValue(const QByteArray& raw)
{
    quint64 v = 0;
    // Walks from the last byte down, so the first byte ends up lowest: 0x01 0x02 gives 0x0201.
    for (int i = raw.size() - 1; i >= 0; --i)
        v = (v << 8) | quint8(raw[i]);
    return v;
}

qint64 leSigned(const QByteArray& raw)
{
    const quint64 v = leValue(raw);
    // Sign-extends from the top bit of the given width: the single byte 0xFF gives -1, and the
    // bytes 0xFE 0xFF give -2.
    const int bits = int(raw.size()) * 8;
    // Widths of 8 bytes or more, and a width of zero, are returned unchanged.
    if (bits >= 64 || bits == 0)
        return qint64(v);
    const quint64 sign = quint64(1) << (bits - 1);
    return (v & sign) ? qint64(v | ~((sign << 1) - 1)) : qint64(v);
}

// Day zero of the 1900-based types (SMALLDATETIME, DATETIME). kBase0001 is day zero of DATE and of
// the DATETIME2 family.
const QDate kBase1900(1900, 1, 1);
const QDate kBase0001(1, 1, 1);

QTime timeOfScaled(quint64 units, int scale)
{
    // One unit is 10^-scale seconds. For example, 12345 at scale 2 is 123.45 s, rounded to 123450
    // ms, which is 00:02:03.450.
    double seconds = double(units);
    for (int i = 0; i < scale; ++i)
        seconds /= 10.0;
    return QTime(0, 0).addMSecs(qint64(seconds * 1000.0 + 0.5));
}

// Bytes taken by a scaled time: scales 0 to 2 use 3 bytes, 3 to 4 use 4, and higher scales use 5.
int timeBytes(int scale) { return scale <= 2 ? 3 : scale <= 4 ? 4 : 5; }

// The type of a parameter and how its value is laid out.
struct TypeInfo {
    // The type byte exactly as sent. It decides both how the value is read and which QVariant type
    // it decodes into.
    quint8 type = 0;
    // Either the fixed size or the length read from the type info; a value of 0xFFFF on the long
    // types sets plp.
    int maxLen = 0;
    int precision = 0;
    int scale = 0;
    // Set when the value comes in chunks (a total, then the chunks, then a zero-length chunk)
    // rather than with a single length.
    bool plp = false;
};

// Types that carry no length on the wire. *size is written only when the function returns true.
bool isFixed(quint8 t, int* size)
{
    switch (t) {
    case 0x1F: *size = 0; return true;   // NULL
    case 0x30: *size = 1; return true;   // INT1
    case 0x32: *size = 1; return true;   // BIT
    case 0x34: *size = 2; return true;   // INT2
    case 0x38: *size = 4; return true;   // INT4
    case 0x3A: *size = 4; return true;   // DATETIM4
    case 0x3B: *size = 4; return true;   // FLT4
    case 0x3C: *size = 8; return true;   // MONEY
    case 0x3D: *size = 8; return true;   // DATETIME
    case 0x3E: *size = 8; return true;   // FLT8
    case 0x7A: *size = 4; return true;   // MONEY4
    case 0x7F: *size = 8; return true;   // INT8
    default: return false;
    }
}

// Reads the TYPE_INFO of an RPC parameter: the type byte, then whatever length, precision, scale
// or collation that type carries. An unknown type clears r.ok, so the caller stops reading
// parameters.
TypeInfo readTypeInfo(Reader& r)
{
    TypeInfo ti;
    ti.type = r.u8();
    int size = 0;
    if (isFixed(ti.type, &size)) {
        ti.maxLen = size;
        return ti;
    }
    switch (ti.type) {
    case 0x24: case 0x26: case 0x68: case 0x6D: case 0x6E: case 0x6F: // GUID INTN BITN FLTN MONEYN DATETIMN
    case 0x25: case 0x27: case 0x2D: case 0x2F:                       // old byte-length binary and char
        // A one-byte maximum length; the value itself then comes with a one-byte length of its
        // own.
        ti.maxLen = r.u8();
        break;
    case 0x37: case 0x3F: case 0x6A: case 0x6C: // DECIMAL NUMERIC DECIMALN NUMERICN
        ti.maxLen = r.u8();
        // Precision is read only to get past it; decodeValue uses the scale alone.
        ti.precision = r.u8();
        ti.scale = r.u8();
        break;
    case 0x28: // DATEN
        // DATE carries nothing beyond its type byte.
        break;
    case 0x29: case 0x2A: case 0x2B: // TIMEN DATETIME2N DATETIMEOFFSETN
        ti.scale = r.u8();
        break;
    case 0xA5: case 0xAD: // BIGVARBIN BIGBINARY
        // A maximum length of 0xFFFF marks a MAX type, whose value is sent in chunks.
        ti.maxLen = r.u16();
        ti.plp = ti.maxLen == 0xFFFF;
        break;
    case 0xA7: case 0xAF: case 0xE7: case 0xEF: // BIGVARCHR BIGCHAR NVARCHAR NCHAR
        ti.maxLen = r.u16();
        // Skips the 5-byte collation. Single-byte text is later decoded as UTF-8 or Latin-1, not
        // by this collation.
        r.bytes(5);
        ti.plp = ti.maxLen == 0xFFFF;
        break;
    case 0x22: // IMAGE
        ti.maxLen = int(r.u32());
        break;
    case 0x23: case 0x63: // TEXT NTEXT
        ti.maxLen = int(r.u32());
        r.bytes(5);
        break;
    case 0xF1: { // XML
        // A flag byte; when it is set, three names follow (with one-byte, one-byte and two-byte
        // character counts), and all three are skipped.
        if (r.u8()) {
            r.bytes(r.u8() * 2);
            r.bytes(r.u8() * 2);
            r.bytes(r.u16() * 2);
        }
        // XML values always arrive in chunks.
        ti.plp = true;
        break;
    }
    default:
        r.ok = false;
    }
    return ti;
}

// Single-byte text types, which decodeValue reads as UTF-8 or Latin-1. isNCharType lists the types
// sent as UTF-16, XML among them.
bool isCharType(quint8 t) { return t == 0xA7 || t == 0xAF || t == 0x23 || t == 0x27 || t == 0x2F; }
bool isNCharType(quint8 t) { return t == 0xE7 || t == 0xEF || t == 0x63 || t == 0xF1; }

// Builds a typed null, so that a NULL parameter keeps the QVariant type its non-null values would
// get: a NULL NVARCHAR gives a null QString, and any unlisted type gives a null double.
QVariant nullOf(quint8 t)
{
    if (isCharType(t) || isNCharType(t))
        return QVariant(QMetaType::fromType<QString>());
    switch (t) {
    case 0x26: case 0x30: case 0x34: case 0x38: case 0x7F: return QVariant(QMetaType::fromType<qlonglong>());
    case 0x32: case 0x68: return QVariant(QMetaType::fromType<bool>());
    case 0x28: return QVariant(QMetaType::fromType<QDate>());
    case 0x29: return QVariant(QMetaType::fromType<QTime>());
    case 0x2A: case 0x2B: case 0x3A: case 0x3D: case 0x6F: return QVariant(QMetaType::fromType<QDateTime>());
    case 0x22: case 0x24: case 0x25: case 0x2D: case 0xA5: case 0xAD: return QVariant(QMetaType::fromType<QByteArray>());
    default: return QVariant(QMetaType::fromType<double>());
    }
}

// Turns a value's bytes into a QVariant according to its type: integers become qlonglong; floats,
// money and decimals become double; dates and times become QDate, QTime or QDateTime; text becomes
// QString; anything else is returned as the raw bytes.
QVariant decodeValue(quint8 t, const TypeInfo& ti, const QByteArray& raw)
{
    if (isNCharType(t))
        return utf16le(raw);
    if (isCharType(t)) {
        // The client's single-byte text; UTF-8 when it reads as such.
        const QString s = QString::fromUtf8(raw);
        // Bytes that are not valid UTF-8 decode with replacement characters; in that case each
        // byte is taken as one Latin-1 character instead.
        return s.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(raw) : s;
    }
    switch (t) {
    case 0x26: case 0x30: case 0x34: case 0x38: case 0x7F:
        // One byte is read as unsigned (0 to 255) and wider values as signed: 0xFF alone is 255,
        // but 0xFF 0xFF is -1.
        return raw.size() == 1 ? qlonglong(quint8(raw[0])) : qlonglong(leSigned(raw));
    case 0x32: case 0x68:
        return raw.size() > 0 && raw[0] != 0;
    case 0x3B: case 0x3E: case 0x6D:
        // The width decides between float and double, since FLTN can carry either.
        if (raw.size() == 4) {
            float f;
            std::memcpy(&f, raw.constData(), 4);
            return double(f);
        } else {
            double d;
            std::memcpy(&d, raw.constData(), 8);
            return d;
        }
    case 0x3C: case 0x7A: case 0x6E: {
        // Money is an integer count of ten-thousandths. 4 bytes are read directly; 8 bytes come as
        // the high signed half first, then the low half. For example, 12345 units is 1.2345.
        if (raw.size() == 4)
            return double(qint32(leValue(raw))) / 10000.0;
        const qint64 hi = qint32(leValue(raw.left(4)));
        const quint64 lo = quint32(leValue(raw.mid(4, 4)));
        return double(qint64((quint64(hi) << 32) | lo)) / 10000.0;
    }
    case 0x3A: case 0x3D: case 0x6F:
        if (raw.size() == 4) {
            const int days = int(leValue(raw.left(2)));
            const int minutes = int(leValue(raw.mid(2, 2)));
            // SMALLDATETIME layout: days since 1900-01-01, then minutes since midnight.
            return QDateTime(kBase1900.addDays(days), QTime(0, 0).addSecs(minutes * 60));
        } else {
            const qint64 days = qint32(leValue(raw.left(4)));
            const quint64 ticks = quint32(leValue(raw.mid(4, 4)));
            // DATETIME layout: signed days since 1900, then ticks of 1/300 s. The +150 rounds to
            // the nearest millisecond, so 300 ticks give exactly 1000 ms.
            return QDateTime(kBase1900.addDays(days), QTime(0, 0).addMSecs(qint64((ticks * 1000 + 150) / 300)));
        }
    case 0x37: case 0x3F: case 0x6A: case 0x6C: {
        // An empty value has no sign byte and decodes as an invalid QVariant.
        if (raw.isEmpty())
            return {};
        // The first byte is the sign, with nonzero meaning positive; the remaining bytes are the
        // little-endian magnitude.
        const bool positive = raw[0] != 0;
        // Up to 16 bytes of magnitude.
        unsigned __int128 m = 0;
        for (int i = int(raw.size()) - 1; i >= 1; --i)
            m = (m << 8) | quint8(raw[i]);
        // The scale moves the decimal point: a magnitude of 805 at scale 2 is 8.05.
        double d = double(m);
        for (int i = 0; i < ti.scale; ++i)
            d /= 10.0;
        return positive ? d : -d;
    }
    case 0x28:
        // Days since 0001-01-01.
        return kBase0001.addDays(qint64(leValue(raw)));
    case 0x29:
        return timeOfScaled(leValue(raw), ti.scale);
    case 0x2A: case 0x2B: {
        // DATETIME2 puts the scaled time first, its width set by the scale, followed by 3 bytes of
        // days. Any offset bytes of DATETIMEOFFSET after those are not read.
        const int tb = timeBytes(ti.scale);
        const QTime time = timeOfScaled(leValue(raw.left(tb)), ti.scale);
        const QDate date = kBase0001.addDays(qint64(leValue(raw.mid(tb, 3))));
        return QDateTime(date, time);
    }
    default:
        return raw;
    }
}

// Reads one value laid out as its type says.
QVariant readValue(Reader& r, const TypeInfo& ti)
{
    // The length is found in one of four ways: fixed types by their size, chunked types by a total
    // and chunks, and the rest by a two-byte, four-byte or one-byte length prefix.
    const quint8 t = ti.type;
    int size = 0;
    if (isFixed(t, &size))
        return t == 0x1F ? QVariant() : decodeValue(t, ti, r.bytes(size));
    if (ti.plp) {
        const quint64 total = r.u64();
        // A total of all ones marks NULL.
        if (total == ~quint64(0))
            return nullOf(t);
        QByteArray all;
        // Chunks are read until a zero-length chunk or the end of the data; the total read first
        // is not checked against them.
        for (;;) {
            const quint32 chunk = r.u32();
            if (!r.ok || chunk == 0)
                break;
            all += r.bytes(int(chunk));
        }
        return decodeValue(t, ti, all);
    }
    switch (t) {
    case 0xA5: case 0xAD: case 0xA7: case 0xAF: case 0xE7: case 0xEF: {
        const quint16 n = r.u16();
        // For these two-byte-length types, a length of 0xFFFF marks NULL.
        if (n == 0xFFFF)
            return nullOf(t);
        return decodeValue(t, ti, r.bytes(n));
    }
    case 0x22: case 0x23: case 0x63: {
        const quint32 n = r.u32();
        if (n == 0xFFFFFFFF)
            return nullOf(t);
        return decodeValue(t, ti, r.bytes(int(n)));
    }
    default: {
        const quint8 n = r.u8();
        // With a one-byte length, 0 means NULL, so an empty value of these types reads as NULL.
        if (n == 0)
            return nullOf(t);
        return decodeValue(t, ti, r.bytes(n));
    }
    }
}

// ------------------------------------------------------------------ SQLite

QString valueText(const QVariant& v)
{
    // Dates are written as ISO text, the same form runOnSqlite reads back into dates.
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: return v.toString();
    }
}

void bindValue(sqlite3_stmt* st, int i, const QVariant& v)
{
    // Both a null and an invalid QVariant bind SQL NULL.
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong: case QMetaType::Int: case QMetaType::UInt: case QMetaType::ULongLong:
    // Booleans bind as 0 or 1.
    case QMetaType::Bool:
        sqlite3_bind_int64(st, i, v.toLongLong());
        return;
    case QMetaType::Double: case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed at the end of this
        // block.
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        // Strings, and every other type, bind as UTF-8 text.
        const QByteArray u = valueText(v).toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

// Picks a column kind from the declared type: anything containing "int" is Int; real, float,
// double, money, decimal or numeric is Float; everything else is Text. runOnSqlite uses this only
// for columns that returned no non-null values.
Column::Type typeOfDeclared(const char* decl)
{
    const QString d = QString::fromLatin1(decl ? decl : "").toLower();
    if (d.contains(QLatin1String("int")))
        return Column::Int;
    if (d.contains(QLatin1String("real")) || d.contains(QLatin1String("floa")) || d.contains(QLatin1String("doub"))
        || d.contains(QLatin1String("money")) || d.contains(QLatin1String("dec")) || d.contains(QLatin1String("num")))
        return Column::Float;
    return Column::Text;
}

// Runs the program's SQL on SQLite: each statement's rows or count, or the
// error it met.
QList<Reply::Item> runOnSqlite(sqlite3* db, const QString& tsql, const QVariantList& values)
{
    QList<Reply::Item> out;
    // The driver sends "?" as @P1, @P2, ...; SQLite takes them back as "?"
    // bound in the order they appear.
    static const QRegularExpression named(QStringLiteral("@P(\\d+)\\b"));
    QList<int> order;
    // sqliteForm first strips locking hints and rewrites row limits. Then every @Pn becomes "?",
    // and order records which value each "?" takes: "... @P2 ... @P1" gives order [1, 0].
    QString text = sqliteForm(tsql);
    {
        QString rewritten;
        int last = 0;
        for (auto it = named.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            rewritten += text.mid(last, m.capturedStart() - last) + QLatin1Char('?');
            // Pn counts from 1, but values are indexed from 0.
            order << m.captured(1).toInt() - 1;
            last = int(m.capturedEnd());
        }
        text = rewritten + text.mid(last);
    }
    const QByteArray utf8 = text.toUtf8();
    const char* tail = utf8.constData();
    int nextParam = 0;
    // Appends an error item numbered 50000 carrying the SQLite message; statements that already
    // ran keep their items ahead of it in out.
    auto fail = [&](const QString& why) {
        Reply::Item e;
        e.kind = Reply::Item::Error;
        e.number = 50000;
        e.text = QStringLiteral("SQLite: ") + why;
        out << e;
    };
    // A batch may hold several statements; each prepare reads one statement and sets next to the
    // rest of the text.
    while (tail && *tail) {
        sqlite3_stmt* st = nullptr;
        const char* next = nullptr;
        // A prepare error ends the batch, so no later statement runs.
        if (sqlite3_prepare_v2(db, tail, -1, &st, &next) != SQLITE_OK) {
            fail(QString::fromUtf8(sqlite3_errmsg(db)));
            return out;
        }
        tail = next;
        if (!st)
            continue; // blanks or a comment
        const int nParams = sqlite3_bind_parameter_count(st);
        // Parameters are numbered across the whole batch, so the second statement's first "?"
        // takes the next value. When order is shorter than the parameters, the values are taken in
        // sequence.
        for (int i = 1; i <= nParams; ++i, ++nextParam) {
            const int index = nextParam < order.size() ? order[nextParam] : nextParam;
            // Past the end of values, value() gives an invalid QVariant, which binds NULL.
            bindValue(st, i, values.value(index));
        }
        const int nCols = sqlite3_column_count(st);
        Reply::Item item;
        // A statement with columns gives a Rows item even when it returns no rows; a statement
        // without columns gives a Count item.
        item.kind = nCols > 0 ? Reply::Item::Rows : Reply::Item::Count;
        QList<int> seen(nCols, 0); // 1 integer, 2 real, 4 text/blob
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < nCols; ++c) {
                // SQLite types each value rather than each column, so seen collects every kind met
                // in a column.
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    row << QVariant(qlonglong(sqlite3_column_int64(st, c)));
                    seen[c] |= 1;
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(st, c));
                    seen[c] |= 2;
                    break;
                case SQLITE_NULL:
                    row << QVariant();
                    break;
                // Text and blob values are both read as UTF-8 text.
                default:
                    row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                      sqlite3_column_bytes(st, c)));
                    seen[c] |= 4;
                }
            }
            item.rows << row;
        }
        // A step error ends the batch; the rows already read from this statement are not returned.
        if (rc != SQLITE_DONE) {
            fail(QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_finalize(st);
            return out;
        }
        if (nCols > 0) {
            for (int c = 0; c < nCols; ++c) {
                Column col;
                col.name = QString::fromUtf8(sqlite3_column_name(st, c));
                // Any text makes the column Text; otherwise any real makes it Float; otherwise it
                // is Int. A column holding only NULLs falls back to its declared type.
                col.type = seen[c] & 4   ? Column::Text
                    : seen[c] & 2        ? Column::Float
                    : seen[c] & 1        ? Column::Int
                                         : typeOfDeclared(sqlite3_column_decltype(st, c));
                item.columns << col;
            }
            // A column declared as a date goes as a date and time, as the
            // server's date columns do, when every value reads as one.
            for (int c = 0; c < nCols; ++c) {
                // Expressions have no declared type; fromLatin1 of a null pointer gives an empty
                // string, which never contains "date".
                const QString decl = QString::fromLatin1(sqlite3_column_decltype(st, c)).toLower();
                if (!decl.contains(QLatin1String("date")))
                    continue;
                bool all = true;
                QList<QVariant> dates;
                for (const QVariantList& row : item.rows) {
                    if (row[c].isNull()) {
                        dates << QVariant();
                        continue;
                    }
                    const QString t = row[c].toString().trimmed();
                    // A value counts as a date when its first 10 characters are an ISO date and,
                    // if the value is longer, characters 12 to 19 are HH:mm:ss. A bare date gets
                    // midnight. A single failure leaves the whole column as it was.
                    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
                    const QTime tm = t.size() > 10 ? QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
                    if (!d.isValid() || !tm.isValid()) {
                        all = false;
                        break;
                    }
                    dates << QVariant(QDateTime(d, tm));
                }
                if (!all)
                    continue;
                // The column is changed only after every row has passed, so a mixed column keeps
                // its text.
                item.columns[c].type = Column::DateTime;
                for (int r = 0; r < item.rows.size(); ++r)
                    item.rows[r][c] = dates[r];
            }
            // A column read as text carries its numbers as text.
            for (QVariantList& row : item.rows)
                for (int c = 0; c < nCols; ++c)
                    if (item.columns[c].type == Column::Text && !row[c].isNull())
                        row[c] = row[c].typeId() == QMetaType::Double
                            ? QString::number(row[c].toDouble(), 'g', 17)
                            : row[c].toString();
                    else if (item.columns[c].type == Column::Float && !row[c].isNull())
                        row[c] = row[c].toDouble();
        } else {
            // sqlite3_changes gives the rows changed by the most recent INSERT, UPDATE or DELETE
            // on this handle.
            item.count = sqlite3_changes(db);
        }
        sqlite3_finalize(st);
        out << item;
    }
    return out;
}

// ------------------------------------------------------------------ answers

Column::Type typeOfValues(const QList<QVariantList>& rows, int c)
{
    // Picks the kind of a scripted column from its values, ignoring nulls. The bits are 1 for
    // integer, 2 for real, 4 for other, 8 for bool and 16 for date.
    int seen = 0;
    for (const QVariantList& r : rows) {
        const QVariant& v = r.value(c);
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
            seen |= 1;
            break;
        case QMetaType::Double: case QMetaType::Float: seen |= 2; break;
        case QMetaType::Bool: seen |= 8; break;
        case QMetaType::QDateTime: case QMetaType::QDate: seen |= 16; break;
        default: seen |= 4;
        }
    }
    // Any other value makes the column Text, and so do dates mixed with anything else. Only dates
    // give DateTime. Any real gives Float. Only bools give Bit. Integers, with or without bools,
    // give Int. An all-null column is Text.
    if (seen & 4 || (seen & 16 && seen != 16))
        return Column::Text;
    if (seen == 16)
        return Column::DateTime;
    if (seen & 2)
        return Column::Float;
    if (seen == 8)
        return Column::Bit;
    if (seen & 1)
        return Column::Int;
    return Column::Text;
}

// Writes a COLMETADATA token. Every column is nullable and uses INTN 8, FLTN 8, BITN 1 or DATETIMN
// 8; text columns are NVARCHAR with the fixed collation. plp says, per column, whether its text is
// sent in chunks.
void putColMetadata(Writer& w, const QList<Column>& cols, const QList<bool>& plp)
{
    w.u8(kTokColMetadata);
    w.u16(quint16(cols.size()));
    for (int i = 0; i < cols.size(); ++i) {
        w.u32(0);      // user type
        w.u16(0x0001); // nullable
        switch (cols[i].type) {
        case Column::Int: w.u8(0x26); w.u8(8); break;
        case Column::Float: w.u8(0x6D); w.u8(8); break;
        case Column::Bit: w.u8(0x68); w.u8(1); break;
        case Column::DateTime: w.u8(0x6F); w.u8(8); break;
        case Column::Text:
            w.u8(0xE7);
            // 0xFFFF declares a MAX column, whose values go in chunks. 8000 is the byte length of
            // a regular column, which holds 4000 characters.
            w.u16(plp[i] ? 0xFFFF : 8000);
            w.raw(kCollation, 5);
            break;
        }
        w.bvarchar(cols[i].name);
    }
}

void putDateTime(Writer& w, const QDateTime& dt)
{
    // The inverse of the DATETIME decoding: signed days since 1900, then milliseconds turned into
    // rounded 1/300 s ticks. For example, 1000 ms gives (300000+500)/1000 = 300.
    w.u32(quint32(qint32(kBase1900.daysTo(dt.date()))));
    w.u32(quint32((qint64(dt.time().msecsSinceStartOfDay()) * 300 + 500) / 1000));
}

void putRow(Writer& w, const QList<Column>& cols, const QList<bool>& plp, const QVariantList& row)
{
    // Writes one ROW token, each value laid out as putColMetadata declared its column. A length of
    // zero means NULL, except for text columns.
    w.u8(kTokRow);
    for (int i = 0; i < cols.size(); ++i) {
        const QVariant v = row.value(i);
        const bool null = v.isNull() || !v.isValid();
        switch (cols[i].type) {
        case Column::Int:
            if (null) { w.u8(0); break; }
            w.u8(8);
            // Always 8 bytes, to match the declared INTN 8.
            w.u64(quint64(v.toLongLong()));
            break;
        case Column::Float: {
            if (null) { w.u8(0); break; }
            const double d = v.toDouble();
            w.u8(8);
            // The double's bytes are copied in host byte order.
            w.raw(reinterpret_cast<const char*>(&d), 8);
            break;
        }
        case Column::Bit:
            if (null) { w.u8(0); break; }
            w.u8(1);
            w.u8(v.toBool() ? 1 : 0);
            break;
        case Column::DateTime:
            if (null) { w.u8(0); break; }
            w.u8(8);
            // A QDate is sent as midnight of that day.
            putDateTime(w, v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime());
            break;
        case Column::Text: {
            // A double written as text keeps 17 significant digits, so it reads back as the same
            // double.
            const QString s = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : valueText(v);
            if (plp[i]) {
                // Chunked text writes an all-ones total for NULL. Otherwise it writes the total in
                // bytes, one chunk holding the whole string, and a zero chunk to end it; an empty
                // string sends no chunk.
                if (null) { w.u64(~quint64(0)); break; }
                w.u64(quint64(s.size()) * 2);
                if (!s.isEmpty()) {
                    w.u32(quint32(s.size()) * 2);
                    w.ucs2(s);
                }
                w.u32(0);
            } else {
                // Regular text marks NULL with a length of 0xFFFF, so an empty string, with length
                // 0, stays distinct from NULL.
                if (null) { w.u16(0xFFFF); break; }
                w.u16(quint16(s.size() * 2));
                w.ucs2(s);
            }
            break;
        }
        }
    }
}

// Writes a DONE-family token: the status, a zero command field and an 8-byte row count. When
// lastDone is given, it receives the token's offset, so encodeReply can patch the status later.
void putDone(Writer& w, quint8 token, quint16 status, qint64 count, int* lastDone)
{
    if (lastDone)
        *lastDone = int(w.b.size());
    w.u8(token);
    w.u16(status);
    w.u16(0);
    w.u64(quint64(count));
}

void putError(Writer& w, int number, int state, int severity, const QString& text)
{
    Writer body;
    body.u32(quint32(number));
    body.u8(quint8(state));
    body.u8(quint8(severity));
    body.usvarchar(text);
    body.bvarchar(QStringLiteral("ENDPOINT"));
    body.bvarchar(QString());
    body.u32(1);
    w.u8(kTokError);
    w.u16(quint16(body.b.size()));
    w.b += body.b;
}

void putEnvChange(Writer& w, quint8 type, const QString& now, const QString& before)
{
    // An ENVCHANGE token of one type, carrying the new and old values as strings with one-byte
    // lengths.
    Writer body;
    body.u8(type);
    body.bvarchar(now);
    body.bvarchar(before);
    w.u8(kTokEnvChange);
    w.u16(quint16(body.b.size()));
    w.b += body.b;
}

// The tokens of a reply. A batch ends each statement with DONE, a
// procedure with DONEINPROC and itself with DONEPROC; sp_prepexec and
// sp_prepare give their handle back as an output parameter.
// The tokens of a reply; `cuts`, when given, gets where each of its results
// ends.
QByteArray encodeReply(const QList<Reply::Item>& items, bool rpc, int handle, QList<int>* cuts = nullptr)
{
    Writer w;
    // In a batch each result ends with DONE, in an RPC with DONEINPROC. Every one of them is first
    // written with the "more" bit set.
    const quint8 doneToken = rpc ? kTokDoneInProc : kTokDone;
    int lastDone = -1;
    bool failed = false;
    bool status = false;
    for (const Reply::Item& it : items) {
        switch (it.kind) {
        case Reply::Item::Rows: {
            QList<Column> cols = it.columns;
            QList<bool> plp;
            for (int c = 0; c < cols.size(); ++c) {
                // A text column is sent in chunks when any of its values is longer than 4000
                // characters, the most the 8000-byte declaration holds; a single 4001-character
                // value switches the whole column.
                bool longText = false;
                if (cols[c].type == Column::Text)
                    for (const QVariantList& r : it.rows)
                        if (valueText(r.value(c)).size() > 4000)
                            longText = true;
                plp << longText;
            }
            putColMetadata(w, cols, plp);
            for (const QVariantList& r : it.rows)
                putRow(w, cols, plp, r);
            putDone(w, doneToken, kDoneMore | kDoneCount, it.rows.size(), &lastDone);
            // cuts records where each result ends, so that answer can send the results separately.
            if (cuts)
                *cuts << int(w.b.size());
            break;
        }
        case Reply::Item::Count:
            putDone(w, doneToken, kDoneMore | kDoneCount, it.count, &lastDone);
            if (cuts)
                *cuts << int(w.b.size());
            break;
        case Reply::Item::Error:
            putError(w, it.number, it.state, it.severity, it.text);
            // An error gets its own DONE with the error bit, so any later items still follow in
            // the same reply.
            putDone(w, doneToken, kDoneMore | kDoneError, 0, &lastDone);
            if (cuts)
                *cuts << int(w.b.size());
            // Marks the reply as failed: an RPC's default return status becomes 1, and its
            // DONEPROC gets the error bit.
            failed = true;
            break;
        case Reply::Item::Status:
            w.u8(kTokReturnStatus);
            w.u32(quint32(it.number));
            status = true;
            break;
        case Reply::Item::Database:
        case Reply::Item::Sql:
            // answer replaces Database and Sql items with their results before encoding, so
            // nothing is written for them here.
            break;
        }
    }
    if (rpc) {
        // An RPC always returns a status, which is 0 unless an error occurred or the script gave
        // its own status.
        if (!status) {
            w.u8(kTokReturnStatus);
            w.u32(failed ? 1 : 0);
        }
        // The prepared statement's handle goes back as the output parameter @handle. A handle of 0
        // means there is none.
        if (handle > 0) {
            w.u8(kTokReturnValue);
            w.u16(0);
            w.bvarchar(QStringLiteral("@handle"));
            // The status byte 0x01 marks an output parameter. After it come the user type, the
            // flags, the INTN type with a maximum length of 4, the actual length 4, and the value.
            w.u8(0x01);
            w.u32(0);
            w.u16(0x0001);
            w.u8(0x26);
            w.u8(4);
            w.u8(4);
            w.u32(quint32(handle));
        }
        // DONEPROC ends the RPC; its count is 0.
        putDone(w, kTokDoneProc, failed ? kDoneError : 0, 0, nullptr);
    } else if (lastDone >= 0) {
        // The last DONE says no more follows.
        const quint16 st = quint16(quint8(w.b[lastDone + 1]) | (quint8(w.b[lastDone + 2]) << 8)) & ~kDoneMore;
        w.b[lastDone + 1] = char(st & 0xFF);
        w.b[lastDone + 2] = char(st >> 8);
    } else {
        // A batch with no results still ends with a plain DONE.
        putDone(w, kTokDone, 0, 0, nullptr);
    }
    return w.b;
}

} // namespace

// Rewrites a statement for SQLite: Database::limitForm's rewrite comes first, then table hints
// such as WITH (UPDLOCK, ROWLOCK) are removed together with the whitespace before them.
QString sqliteForm(const QString& tsql)
{
    QString s = Database::limitForm(tsql);
    static const QRegularExpression hint(
        QStringLiteral("\\s+with\\s*\\(\\s*(?:updlock|holdlock|rowlock|nolock|readcommittedlock)"
                       "(?:\\s*,\\s*(?:updlock|holdlock|rowlock|nolock|readcommittedlock))*\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    s.replace(hint, QString());
    return s;
}

QString Request::describe() const
{
    switch (kind) {
    case Batch: return QStringLiteral("batch: ") + text;
    case Rpc: return QStringLiteral("rpc %1: %2").arg(procedure, text);
    case Attention: return QStringLiteral("attention");
    }
    return {};
}

// ------------------------------------------------------------------ Reply

Reply& Reply::rows(const QStringList& names, const QList<QVariantList>& rws)
{
    // Each column's kind is chosen from its values by typeOfValues, so a column of qlonglong
    // becomes Int and a column of double becomes Float.
    QList<Column> cols;
    for (int i = 0; i < names.size(); ++i)
        cols << Column{names[i], typeOfValues(rws, i)};
    return rows(cols, rws);
}

Reply& Reply::rows(const QList<Column>& columns, const QList<QVariantList>& rws)
{
    Item it;
    it.kind = Item::Rows;
    it.columns = columns;
    it.rows = rws;
    // Each builder call appends an item, and items are encoded in the order they were added, so
    // rows(...).count(1) gives a result set followed by a count.
    items << it;
    return *this;
}

Reply& Reply::count(qint64 n)
{
    Item it;
    it.kind = Item::Count;
    it.count = n;
    items << it;
    return *this;
}

Reply& Reply::error(int number, const QString& text, int severity, int state)
{
    Item it;
    it.kind = Item::Error;
    it.number = number;
    it.text = text;
    it.severity = severity;
    it.state = state;
    items << it;
    return *this;
}

Reply& Reply::returnStatus(int status)
{
    Item it;
    it.kind = Item::Status;
    it.number = status;
    items << it;
    return *this;
}

Reply& Reply::after(int ms)
{
    // Delay in milliseconds before the answer goes; 0 sends it at once.
    delayMs = ms;
    return *this;
}

Reply& Reply::inParts(int gapMs)
{
    // When this is above 0, each result goes as its own part: the first after delayMs, and each
    // later one gapMs after the one before.
    partGapMs = gapMs;
    return *this;
}

Reply& Reply::sql(const QString& sqliteSql)
{
    Item it;
    it.kind = Item::Sql;
    // SQL run on SQLite as it stands, with no parameters, in place of this item.
    it.text = sqliteSql;
    items << it;
    return *this;
}

Reply& Reply::drop()
{
    // The connection is dropped instead of being answered.
    dropAfter = true;
    return *this;
}

Reply& Reply::then(std::function<void()> f)
{
    // Runs on the endpoint's thread right after the answer was sent, scheduled or dropped.
    afterwards = std::move(f);
    return *this;
}

Reply& Reply::fromDatabase()
{
    // A placeholder that is replaced by whatever the database gives for the request.
    Item it;
    it.kind = Item::Database;
    items << it;
    return *this;
}

// ------------------------------------------------------------------ endpoint

struct Endpoint::Impl {
    // Guards the requests, the script, the login data, the silent flag and the counters, which the
    // test thread reads while connections fill them.
    mutable QMutex mutex;
    QList<Request> requests;
    Script script;
    QString user, password, databasePath;
    quint16 port = 0;
    // Logins refused for a wrong user or password.
    int refused = 0;
    // Connections accepted so far; it also supplies each connection's id, starting at 1.
    int connections = 0;
    QTcpServer* server = nullptr; // lives on the endpoint's thread
    bool silent = false;          // new connections are accepted and left silent
};

namespace {

// One client connection: its packets, its login, its SQLite connection
// (with the transaction the lock batch opens), its prepared statements.
class Connection : public QObject {
public:
    // Takes ownership of the socket, and deletes itself when the peer disconnects. m_late sends
    // the queued answer parts: each timeout sends one part, marking only the last as ending the
    // message, and restarts the timer while parts remain.
    Connection(QTcpSocket* s, Endpoint::Impl* d, int id) : m_sock(s), m_d(d), m_id(id)
    {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this] { onData(); });
        connect(s, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
        m_late.setSingleShot(true);
        connect(&m_late, &QTimer::timeout, this, [this] {
            if (m_lateAnswer.isEmpty())
                return;
            const QByteArray part = m_lateAnswer.takeFirst();
            send(kPktReply, part, m_lateAnswer.isEmpty());
            if (!m_lateAnswer.isEmpty())
                m_late.start(m_partGapMs);
        });
    }
    ~Connection() override
    {
        if (m_lite)
            sqlite3_close_v2(m_lite);
    }

    // The connection goes, as when the network fails: what it left open is
    // rolled back, nothing more is answered.
    void drop()
    {
        // Rolls back on this connection's own SQLite handle, releasing the write lock that BEGIN
        // IMMEDIATE took, before the socket goes.
        if (m_inTransaction)
            exec("ROLLBACK");
        m_inTransaction = false;
        m_late.stop();
        m_lateAnswer.clear();
        // abort closes the socket at once and discards any data still pending.
        m_sock->abort();
        deleteLater();
    }

    // Nothing is answered any more: what arrives is read and thrown away,
    // an answer still pending never goes, and the socket stays open.
    void fallSilent()
    {
        m_silent = true;
        m_late.stop();
        m_lateAnswer.clear();
    }

private:
    QTcpSocket* m_sock;
    Endpoint::Impl* m_d;
    int m_id;
    // Bytes received that do not yet form a whole packet.
    QByteArray m_in;
    // The payloads of the current message's packets, collected until a packet with the end bit
    // arrives.
    QByteArray m_message;
    // Announced to the client at login, and used by send to split payloads into packets.
    int m_packetSize = 4096;
    // Packet numbers count up and wrap around after 255.
    quint8 m_packetId = 1;
    bool m_loggedIn = false;
    sqlite3* m_lite = nullptr;
    // Set from a lock batch's BEGIN IMMEDIATE until a @@trancount batch commits or rolls back, or
    // the connection is dropped.
    bool m_inTransaction = false;
    // SQL text by prepared handle, for sp_execute.
    QHash<int, QString> m_prepared;
    int m_nextHandle = 1;
    QTimer m_late;
    // The parts of an answer still to go, and the time between them.
    QList<QByteArray> m_lateAnswer;
    int m_partGapMs = 0;
    bool m_silent = false;

    void onData()
    {
        if (m_silent) {
            m_sock->readAll();
            return;
        }
        m_in += m_sock->readAll();
        while (m_in.size() >= 8) {
            // The header is a type byte, then a status byte whose bit 0 ends the message, then a
            // big-endian two-byte length that includes the 8-byte header. An incomplete packet
            // waits for more data.
            const int len = (quint8(m_in[2]) << 8) | quint8(m_in[3]);
            if (len < 8 || m_in.size() < len)
                break;
            const quint8 type = quint8(m_in[0]);
            const bool last = quint8(m_in[1]) & 0x01;
            // Only the payloads are kept; the header's other fields are not used.
            m_message += m_in.mid(8, len - 8);
            m_in.remove(0, len);
            if (!last)
                continue;
            const QByteArray msg = m_message;
            m_message.clear();
            handle(type, msg);
        }
    }

    // `last`: the payload ends the message (its last packet says so).
    void send(quint8 type, const QByteArray& payload, bool last = true)
    {
        // Splits the payload into packets of at most m_packetSize bytes, header included: a
        // 9000-byte payload at 4096 goes as 4088, 4088 and 824 bytes. The loop runs once even for
        // an empty payload.
        const int room = m_packetSize - 8;
        int pos = 0;
        do {
            const int n = qMin(room, int(payload.size()) - pos);
            QByteArray pkt;
            pkt.append(char(type));
            // Only the final packet of the last part gets the end bit; earlier parts of a late
            // answer leave it clear, so the client keeps reading.
            pkt.append(char(last && pos + n >= payload.size() ? 0x01 : 0x00));
            // The length is big-endian, unlike the little-endian token data.
            pkt.append(char((n + 8) >> 8));
            pkt.append(char((n + 8) & 0xFF));
            pkt.append(char(0x00));
            pkt.append(char(0x33)); // the session's id
            pkt.append(char(m_packetId++));
            pkt.append(char(0));
            pkt += payload.mid(pos, n);
            m_sock->write(pkt);
            pos += n;
        } while (pos < payload.size());
        m_sock->flush();
    }

    void handle(quint8 type, const QByteArray& msg)
    {
        switch (type) {
        // Unknown packet types get no answer.
        case kPktPrelogin: answerPrelogin(); return;
        case kPktLogin7: answerLogin(msg); return;
        case kPktBatch: onBatch(msg); return;
        case kPktRpc: onRpc(msg); return;
        case kPktAttention: onAttention(); return;
        default: return;
        }
    }

    void answerPrelogin()
    {
        // VERSION, ENCRYPTION (not supported: no TLS), INSTOPT, THREADID, MARS (off).
        struct Option {
            quint8 token;
            QByteArray data;
        };
        const QList<Option> options = {
            {0x00, QByteArray("\x10\x00\x07\xD0\x00\x00", 6)},
            {0x01, QByteArray("\x02", 1)},
            {0x02, QByteArray("\x00", 1)},
            {0x03, QByteArray("\x00\x00\x00\x00", 4)},
            {0x04, QByteArray("\x00", 1)},
        };
        QByteArray head, data;
        // Offsets count from the start of the message: five entries of five bytes plus the 0xFF
        // terminator put the first data at offset 26.
        const int start = int(options.size()) * 5 + 1;
        for (const Option& o : options) {
            const int off = start + int(data.size());
            head.append(char(o.token));
            head.append(char(off >> 8));
            head.append(char(off & 0xFF));
            head.append(char(o.data.size() >> 8));
            head.append(char(o.data.size() & 0xFF));
            data += o.data;
        }
        head.append(char(0xFF));
        send(kPktReply, head + data);
    }

    // A login field is a two-byte offset and a two-byte character count at a fixed position in the
    // message; the text itself is UTF-16 at that offset.
    static QString loginText(const QByteArray& m, int at, bool password = false)
    {
        Reader r(m, at);
        const int off = r.u16();
        const int chars = r.u16();
        QByteArray raw = m.mid(off, chars * 2);
        if (password)
            for (char& c : raw) {
                // Undoes the client's password encoding one byte at a time: XOR with 0xA5, then
                // swap the high and low four bits.
                const quint8 x = quint8(c) ^ 0xA5;
                c = char(((x << 4) & 0xF0) | (x >> 4));
            }
        return utf16le(raw);
    }

    void answerLogin(const QByteArray& m)
    {
        // Positions 40 and 44 hold the offset and length of the user name and of the password.
        const QString user = loginText(m, 40);
        QString password = loginText(m, 44, true);
        // The driver counts the terminating zero of the password.
        while (password.endsWith(QChar(0)))
            password.chop(1);
        Writer w;
        QString wantUser, wantPassword, path;
        {
            QMutexLocker lock(&m_d->mutex);
            wantUser = m_d->user;
            wantPassword = m_d->password;
            path = m_d->databasePath;
        }
        // An empty user is refused even when the endpoint was set up with an empty user.
        if (user != wantUser || password != wantPassword || user.isEmpty()) {
            {
                QMutexLocker lock(&m_d->mutex);
                ++m_d->refused;
            }
            putError(w, 18456, 1, 14, QStringLiteral("Login failed for user '%1'.").arg(user));
            putDone(w, kTokDone, kDoneError, 0, nullptr);
            send(kPktReply, w.b);
            return;
        }
        // Each logged-in connection opens its own SQLite handle, read-write, without creating a
        // missing file.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_lite, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            putError(w, 4060, 1, 11, QStringLiteral("Cannot open the database of the endpoint."));
            putDone(w, kTokDone, kDoneError, 0, nullptr);
            send(kPktReply, w.b);
            return;
        }
        // Waits up to 5 s on another connection's lock before a statement gives up as busy.
        sqlite3_busy_timeout(m_lite, 5000);
        m_loggedIn = true;
        // The login reply is a sequence of environment changes (database, collation, language,
        // packet size), followed by LOGINACK and DONE.
        putEnvChange(w, 1, QStringLiteral("shop"), QStringLiteral("master"));
        // The collation, as a byte value.
        {
            Writer body;
            body.u8(7);
            body.u8(5);
            body.raw(kCollation, 5);
            body.u8(0);
            w.u8(kTokEnvChange);
            w.u16(quint16(body.b.size()));
            w.b += body.b;
        }
        putEnvChange(w, 2, QStringLiteral("us_english"), QString());
        // The packet size is sent as both the new and the old value.
        putEnvChange(w, 4, QString::number(m_packetSize), QString::number(m_packetSize));
        {
            Writer body;
            body.u8(1);
            body.raw("\x74\x00\x00\x04", 4);
            body.bvarchar(QStringLiteral("Microsoft SQL Server"));
            body.raw("\x10\x00\x07\xD0", 4);
            w.u8(kTokLoginAck);
            w.u16(quint16(body.b.size()));
            w.b += body.b;
        }
        putDone(w, kTokDone, 0, 0, nullptr);
        send(kPktReply, w.b);
    }

    // Batches and RPCs may start with an ALL_HEADERS block whose first four bytes give its total
    // length. Returns where the payload starts, or 0 when that length does not fit the message.
    static int skipAllHeaders(const QByteArray& m)
    {
        if (m.size() < 4)
            return 0;
        Reader r(m);
        const quint32 total = r.u32();
        // ALL_HEADERS is at least its own length; anything else means none.
        return total >= 4 && total <= quint32(m.size()) ? int(total) : 0;
    }

    void onBatch(const QByteArray& m)
    {
        Request req;
        req.kind = Request::Batch;
        req.connection = m_id;
        // The batch text follows the headers as UTF-16.
        req.text = utf16le(m.mid(skipAllHeaders(m)));
        answer(req, false, 0);
    }

    void onRpc(const QByteArray& m)
    {
        Reader r(m, skipAllHeaders(m));
        Request req;
        req.kind = Request::Rpc;
        req.connection = m_id;
        const quint16 nameLen = r.u16();
        int procId = 0;
        // A name length of 0xFFFF means a procedure id follows instead of a name; for example, id
        // 10 is sp_executesql.
        if (nameLen == 0xFFFF) {
            procId = r.u16();
            req.procedure = procId > 0 && procId <= 15 ? QString::fromLatin1(kProcNames[procId])
                                                       : QStringLiteral("proc#%1").arg(procId);
        } else {
            req.procedure = r.ucs2(nameLen);
        }
        r.u16(); // option flags
        // Parameters run to the end of the message. Each is a name with a one-byte length, a
        // status byte whose bit 0 marks an output parameter, a TYPE_INFO and a value. An
        // unreadable type info ends the list.
        while (r.ok && r.p < m.size()) {
            const quint8 peek = quint8(m[r.p]);
            if (peek == 0x80 || peek == 0xFF)
                break; // a further RPC of a batch: not sent by the program
            Param p;
            p.name = r.ucs2(r.u8());
            const quint8 status = r.u8();
            p.output = status & 0x01;
            const TypeInfo ti = readTypeInfo(r);
            if (!r.ok)
                break;
            p.type = ti.type;
            p.plp = ti.plp;
            p.value = readValue(r, ti);
            req.params << p;
        }
        const QString proc = req.procedure.toLower();
        // Decides where the statement's values start. sp_executesql sends the text, then the
        // declarations, then the values; sp_prepexec sends the handle, the declarations and the
        // text before its values; sp_prepare sends no values.
        int firstValue = 0;
        if (proc == QLatin1String("sp_executesql")) {
            req.text = req.params.value(0).value.toString();
            firstValue = 2;
        } else if (proc == QLatin1String("sp_prepexec")) {
            req.text = req.params.value(2).value.toString();
            firstValue = 3;
        } else if (proc == QLatin1String("sp_prepare")) {
            req.text = req.params.value(2).value.toString();
            firstValue = int(req.params.size());
        } else if (proc == QLatin1String("sp_execute")) {
            // sp_execute finds its SQL by the handle that an earlier sp_prepexec or sp_prepare on
            // this connection returned; an unknown handle gives empty text.
            req.text = m_prepared.value(req.params.value(0).value.toInt());
            firstValue = 1;
        } else if (proc == QLatin1String("sp_cursoropen") || proc == QLatin1String("sp_cursorprepexec")) {
            // For cursor calls, the statement is the first string parameter that does not start
            // with '@', which skips the declarations. No values are kept.
            for (const Param& p : req.params)
                if (p.value.typeId() == QMetaType::QString && req.text.isEmpty()
                    && !p.value.toString().startsWith(QLatin1Char('@')))
                    req.text = p.value.toString();
            firstValue = int(req.params.size());
        } else {
            firstValue = 0;
        }
        for (int i = firstValue; i < req.params.size(); ++i)
            req.values << req.params[i].value;
        int handle = 0;
        if (proc == QLatin1String("sp_prepexec") || proc == QLatin1String("sp_prepare")) {
            // Handles count from 1 on each connection.
            handle = m_nextHandle++;
            m_prepared.insert(handle, req.text);
        } else if (proc == QLatin1String("sp_unprepare")) {
            m_prepared.remove(req.params.value(0).value.toInt());
        }
        answer(req, true, handle);
    }

    void onAttention()
    {
        Request req;
        req.kind = Request::Attention;
        req.connection = m_id;
        {
            // Logged like any other request, so tests can see the cancel.
            QMutexLocker lock(&m_d->mutex);
            m_d->requests << req;
        }
        // A late answer still pending ends here; the driver then waits for
        // the acknowledgement only.
        m_late.stop();
        m_lateAnswer.clear();
        Writer w;
        putDone(w, kTokDone, kDoneAttn, 0, nullptr);
        // The reply acknowledges the attention with the attention bit in a DONE.
        send(kPktReply, w.b);
    }

    void exec(const char* sql)
    {
        // Runs SQL without reading a result and ignores its errors; a connection that never logged
        // in has no handle.
        if (m_lite)
            sqlite3_exec(m_lite, sql, nullptr, nullptr, nullptr);
    }

    // What a server would answer, from the SQLite database.
    QList<Reply::Item> fromDatabase(const Request& req)
    {
        const QString t = req.text.trimmed();
        const QString low = t.toLower();
        const QString proc = req.procedure.toLower();
        QList<Reply::Item> out;
        // Server cursors get an error reply rather than rows.
        if (req.kind == Request::Rpc && proc.startsWith(QLatin1String("sp_cursor"))) {
            Reply r;
            r.error(16937, QStringLiteral("The endpoint opens no server cursors (%1).").arg(req.procedure));
            return r.items;
        }
        // Only the calls that carry a statement to run go on to SQLite.
        if (req.kind == Request::Rpc && proc != QLatin1String("sp_executesql") && proc != QLatin1String("sp_prepexec")
            && proc != QLatin1String("sp_execute"))
            return out; // sp_prepare, sp_unprepare, other procedures: nothing to read
        // A batch that asks for an application lock starts a write transaction with BEGIN
        // IMMEDIATE, which waits up to the busy timeout for other connections. The answer is a
        // single unnamed row holding 0.
        if (low.contains(QLatin1String("sp_getapplock"))) {
            if (!m_inTransaction) {
                exec("BEGIN IMMEDIATE");
                m_inTransaction = true;
            }
            Reply r;
            r.rows(QList<Column>{Column{QString(), Column::Int}}, {{QVariant(qlonglong(0))}});
            return r.items;
        }
        // A batch that reads @@trancount is taken as the end of the unit of work: COMMIT when its
        // text mentions commit, ROLLBACK otherwise. Nothing is returned.
        if (low.contains(QLatin1String("@@trancount"))) {
            if (m_inTransaction)
                exec(low.contains(QLatin1String("commit")) ? "COMMIT" : "ROLLBACK");
            m_inTransaction = false;
            return out;
        }
        // Settings, and the driver's own catalogue questions: nothing to read.
        if (low.startsWith(QLatin1String("set ")) || low.startsWith(QLatin1String("use ")) || low.isEmpty()
            || low.startsWith(QLatin1String("sp_datatype_info")))
            return out;
        // A request for SQLite's version gets error 195, the answer of a server without that
        // function.
        if (low.contains(QLatin1String("sqlite_version"))) {
            Reply r;
            r.error(195, QStringLiteral("'sqlite_version' is not a recognized built-in function name."), 15, 10);
            return r.items;
        }
        // Everything else runs on this connection's SQLite handle with the request's values.
        return runOnSqlite(m_lite, t, req.values);
    }

    void answer(const Request& req, bool rpc, int handle)
    {
        // The script is copied under the lock and then called without it, so the script may call
        // endpoint members that take the same mutex.
        Endpoint::Script script;
        {
            QMutexLocker lock(&m_d->mutex);
            m_d->requests << req;
            script = m_d->script;
        }
        Reply reply;
        // Before login, every request gets a login error.
        if (!m_loggedIn) {
            reply.error(18456, QStringLiteral("Not logged in."), 14);
        } else if (!script || !script(req, reply)) {
            reply = Reply();
            reply.fromDatabase();
        }
        QList<Reply::Item> items;
        // Database and Sql items are run here, in order, so a reply may mix scripted results with
        // real ones.
        for (const Reply::Item& it : reply.items)
            if (it.kind == Reply::Item::Database)
                items += fromDatabase(req);
            else if (it.kind == Reply::Item::Sql)
                items += runOnSqlite(m_lite, it.text, {});
            else
                items << it;
        // A dropped connection sends nothing; afterwards still runs below.
        if (reply.dropAfter) {
            drop();
        } else {
            QList<int> cuts;
            const QByteArray tokens = encodeReply(items, rpc, handle, &cuts);
            // Cuts at or before the previous one, or at the very end, are skipped, and whatever
            // follows the last cut (return status, DONEPROC) goes with the final part. For
            // example, cuts [40, 90] in 100 bytes give parts of 40, 50 and 10 bytes.
            if (reply.partGapMs > 0) {
                // Each result on its own; the last part carries the rest.
                m_lateAnswer.clear();
                int from = 0;
                for (int cut : std::as_const(cuts)) {
                    if (cut <= from || cut >= tokens.size())
                        continue;
                    m_lateAnswer << tokens.mid(from, cut - from);
                    from = cut;
                }
                m_lateAnswer << tokens.mid(from);
                m_partGapMs = reply.partGapMs;
                // The first part waits delayMs; after that, the parts go m_partGapMs apart.
                m_late.start(reply.delayMs);
            } else if (reply.delayMs > 0) {
                // A delayed answer goes whole when the timer fires.
                m_lateAnswer = {tokens};
                m_late.start(reply.delayMs);
            } else {
                send(kPktReply, tokens);
            }
        }
        // Also runs after drop, since drop only schedules the Connection's deletion.
        if (reply.afterwards)
            reply.afterwards();
    }
};

// Accepts connections on the endpoint's thread and keeps guarded pointers to them, so dropAll and
// silenceAll skip connections already deleted after a disconnect.
class Listener : public QTcpServer {
public:
    explicit Listener(Endpoint::Impl* d) : m_d(d) {}

    void dropAll()
    {
        for (const QPointer<Connection>& c : std::as_const(m_connections))
            if (c)
                c->drop();
        // Dropped connections delete themselves later, so the list is emptied now.
        m_connections.clear();
    }

    void silenceAll()
    {
        for (const QPointer<Connection>& c : std::as_const(m_connections))
            if (c)
                c->fallSilent();
    }

protected:
    void incomingConnection(qintptr fd) override
    {
        // The socket is created here, on the endpoint's thread, so it and its Connection both live
        // there.
        auto* s = new QTcpSocket;
        s->setSocketDescriptor(fd);
        int id;
        {
            QMutexLocker lock(&m_d->mutex);
            // Ids start at 1 and keep counting across stop and resume.
            id = ++m_d->connections;
        }
        auto* c = new Connection(s, m_d, id);
        // Owned by the listener, so that stopping it takes every connection.
        c->setParent(this);
        m_connections << c;
        bool silent;
        {
            QMutexLocker lock(&m_d->mutex);
            silent = m_d->silent;
        }
        // While newcomers are to be silent, new connections are accepted but never answered.
        if (silent)
            c->fallSilent();
    }

private:
    Endpoint::Impl* m_d;
    QList<QPointer<Connection>> m_connections;
};

} // namespace

// Starts the endpoint's thread and creates the Listener on it, blocking until it listens on a free
// local port, so port() is already set when the constructor returns.
Endpoint::Endpoint(const QString& user, const QString& password, const QString& databasePath)
    : d(std::make_unique<Impl>())
{
    d->user = user;
    d->password = password;
    d->databasePath = databasePath;
    m_thread = new QThread;
    m_thread->start();
    Impl* impl = d.get();
    auto* starter = new QObject;
    starter->moveToThread(m_thread);
    QMetaObject::invokeMethod(
        starter,
        [impl, starter] {
            impl->server = new Listener(impl);
            // Port 0 lets the system choose a free port.
            impl->server->listen(QHostAddress::LocalHost, 0);
            impl->port = impl->server->serverPort();
            // The helper object only exists to run this lambda on the thread, and deletes itself
            // there.
            starter->deleteLater();
        },
        Qt::BlockingQueuedConnection);
}

// Deletes the listener, and with it the connections it owns, on the thread where they live, before
// stopping and deleting the thread.
Endpoint::~Endpoint()
{
    Impl* impl = d.get();
    auto* stopper = new QObject;
    stopper->moveToThread(m_thread);
    QMetaObject::invokeMethod(
        stopper,
        [impl, stopper] {
            delete impl->server;
            impl->server = nullptr;
            stopper->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

quint16 Endpoint::port() const { return d->port; }

// Runs on the endpoint's thread: at once when called there (from a
// script), else waiting for it.
static void onEndpointThread(QThread* thread, const std::function<void()>& job)
{
    // A script runs on this thread, and a blocking queued call made from there would wait for
    // itself, so the job runs directly.
    if (QThread::currentThread() == thread) {
        job();
        return;
    }
    auto* runner = new QObject;
    runner->moveToThread(thread);
    QMetaObject::invokeMethod(
        runner,
        [runner, job] {
            job();
            runner->deleteLater();
        },
        Qt::BlockingQueuedConnection);
}

void Endpoint::stop()
{
    Impl* impl = d.get();
    onEndpointThread(m_thread, [impl] {
        // Stops accepting and drops every live connection, each rolling back its open transaction.
        // resume listens again on the same port.
        impl->server->close();
        static_cast<Listener*>(impl->server)->dropAll();
    });
}

void Endpoint::resume()
{
    Impl* impl = d.get();
    onEndpointThread(m_thread, [impl] {
        {
            QMutexLocker lock(&impl->mutex);
            impl->silent = false;
        }
        // Only new connections stop being silent; connections already silent stay that way.
        if (!impl->server->isListening())
            impl->server->listen(QHostAddress::LocalHost, impl->port);
    });
}

void Endpoint::fallSilent(Newcomers newcomers)
{
    Impl* impl = d.get();
    onEndpointThread(m_thread, [impl, newcomers] {
        {
            QMutexLocker lock(&impl->mutex);
            // Silent keeps accepting newcomers but leaves them silent; Refused closes the
            // listener; any other value accepts and answers them. Existing connections fall silent
            // in every case.
            impl->silent = newcomers == Newcomers::Silent;
        }
        if (newcomers == Newcomers::Refused)
            impl->server->close();
        static_cast<Listener*>(impl->server)->silenceAll();
    });
}

void Endpoint::setScript(Script script)
{
    QMutexLocker lock(&d->mutex);
    // The script is called on the endpoint's thread for every batch and RPC, not on the test's
    // thread.
    d->script = std::move(script);
}

QList<Request> Endpoint::requests() const
{
    QMutexLocker lock(&d->mutex);
    // Returns a copy, so the test can read it while connections keep adding.
    return d->requests;
}

void Endpoint::clearRequests()
{
    QMutexLocker lock(&d->mutex);
    d->requests.clear();
}

QList<Request> Endpoint::requestsWith(const QString& text) const
{
    QList<Request> out;
    // A case-insensitive substring match on each request's SQL text.
    for (const Request& r : requests())
        if (r.text.contains(text, Qt::CaseInsensitive))
            out << r;
    return out;
}

int Endpoint::connections() const
{
    QMutexLocker lock(&d->mutex);
    return d->connections;
}

int Endpoint::refusedLogins() const
{
    QMutexLocker lock(&d->mutex);
    return d->refused;
}

// ------------------------------------------------------------------ the program's side

namespace {
QString serverDir()
{
    // Placed beside the fixture's ODBC ini file, in a tds folder that is created when missing.
    const QString dir = QFileInfo(testenv::odbcIniPath()).path() + QStringLiteral("/tds");
    QDir().mkpath(dir);
    return dir;
}
} // namespace

QString useOwnDriverSettings()
{
    const QString dir = serverDir();
    // Only our own settings: no freetds.conf of the machine or the user, no
    // log or version from the environment.
    QFile conf(dir + QStringLiteral("/freetds.conf"));
    conf.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Protocol 7.4 matches the TDS_Version that writeDataSource puts in each data source.
    conf.write("[global]\n\ttds version = 7.4\n\ttext size = 64512\n[127.0.0.1]\n\thost = 127.0.0.1\n");
    conf.close();
    qputenv("FREETDSCONF", QFile::encodeName(conf.fileName()));
    for (const char* v : {"FREETDS", "TDSVER", "TDSDUMP", "TDSDUMPCONFIG", "TDSHOST", "TDSPORT", "TDSQUERY", "DSQUERY"})
        qunsetenv(v);
    return dir;
}

namespace {
QString g_lastDsn;
}

bool connectProgram(const Endpoint& e, const QString& user, const QString& password, int timeoutSeconds, QString* why)
{
    // The program's current connection is closed before the driver settings change.
    closeDataSource();
    useOwnDriverSettings();
    // The driver manager reads ODBCINI once and keeps what it read of a data
    // source for a while: each connection gets a data source of its own name
    // in the fixture's file, beside the embedded database's.
    static int serial = 0;
    // Each call gives a name not used before in this run; the first call gives
    // dsnORVEL_X3_server1.
    const QString dsn = QStringLiteral("dsnORVEL_X3_server%1").arg(++serial);
    // Kept so that reopenProgram can reopen the same data source.
    g_lastDsn = dsn;
    writeDataSource(e, dsn, timeoutSeconds);
    return openDataSource(dsn, user, password, why);
}

bool writeDataSource(const Endpoint& e, const QString& dsn, int timeoutSeconds)
{
    QFile ini(testenv::odbcIniPath());
    // Appends, so every data source written stays in the file for the rest of the run.
    if (!ini.open(QIODevice::Append))
        return false;
    // A timeout of 0 or less writes no Timeout line.
    const QString timeout = timeoutSeconds > 0 ? QStringLiteral("Timeout=%1\n").arg(timeoutSeconds) : QString();
    ini.write(QStringLiteral("\n[%1]\nDriver=FreeTDS\nServer=127.0.0.1\nPort=%2\nTDS_Version=7.4\n"
                             "%3ClientCharset=UTF-8\n")
                  .arg(dsn)
                  .arg(e.port())
                  .arg(timeout)
                  .toUtf8());
    return true;
}

bool reopenProgram(const QString& user, const QString& password, QString* why)
{
    closeDataSource();
    // Opens the data source connectProgram wrote last; before any connectProgram call the name is
    // empty.
    return openDataSource(g_lastDsn, user, password, why);
}

void disconnectProgram()
{
    closeDataSource();
    // Also restores the data source timeout to the fixture's default.
    testenv::setDataSourceTimeout(testenv::kDefaultTimeoutMs);
}

// Reads a SQLite file directly, separately from any endpoint connection, returning one string per
// row with its columns joined by '|'. Errors come back as a single "<message>" row, so a test's
// comparison shows them.
QStringList sqliteRows(const QString& path, const QString& sql)
{
    QStringList out;
    sqlite3* lite = nullptr;
    // Opens read-only, so reading never takes a write lock. sqlite3_open_v2 can return a handle
    // even when it fails, so the handle is closed here too.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &lite, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(lite);
        return {QStringLiteral("<cannot open %1>").arg(path)};
    }
    sqlite3_busy_timeout(lite, 5000);
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    if (sqlite3_prepare_v2(lite, u.constData(), -1, &st, nullptr) != SQLITE_OK) {
        out << QStringLiteral("<%1>").arg(QString::fromUtf8(sqlite3_errmsg(lite)));
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList f;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                f << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            out << f.join(QLatin1Char('|'));
        }
    }
    // sqlite3_finalize does nothing with a null statement, so this line also serves the path where
    // prepare failed.
    sqlite3_finalize(st);
    sqlite3_close_v2(lite);
    return out;
}

} // namespace tds
