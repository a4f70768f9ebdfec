#include "platform/SaveJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
QString g_folder;
bool g_enabled = true;

QString safeName(const QString& s)
{
    QString out = s;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    out.replace(unsafe, QStringLiteral("_"));
    return out;
}

// A value of a lookup as written down: its kind and its text.
QJsonArray paramToJson(const QVariant& v)
{
    if (v.isNull())
        return {QStringLiteral("n"), QString()};
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
        return {QStringLiteral("i"), QString::number(v.toLongLong())};
    case QMetaType::Double: case QMetaType::Float:
        return {QStringLiteral("d"), QString::number(v.toDouble(), 'g', 17)};
    default:
        return {QStringLiteral("s"), v.toString()};
    }
}

QVariant paramFromJson(const QJsonValue& j)
{
    const QJsonArray a = j.toArray();
    const QString kind = a.at(0).toString();
    const QString text = a.at(1).toString();
    if (kind == QLatin1String("i"))
        return text.toLongLong();
    if (kind == QLatin1String("d"))
        return text.toDouble();
    if (kind == QLatin1String("n"))
        return QVariant();
    return text;
}

QJsonObject toJson(const UnsettledSave& e)
{
    QJsonArray params;
    for (const QVariant& v : e.params)
        params.append(paramToJson(v));
    return {{QStringLiteral("document"), e.document},
            {QStringLiteral("sql"), e.countSql},
            {QStringLiteral("params"), params},
            {QStringLiteral("sent"), e.sent.toString(Qt::ISODate)},
            {QStringLiteral("found"), e.whereFound},
            {QStringLiteral("redo"), e.ifNotStored},
            {QStringLiteral("till"), e.till},
            {QStringLiteral("pid"), QString::number(e.pid)}};
}

UnsettledSave fromJson(const QJsonObject& o)
{
    UnsettledSave e;
    e.document = o.value(QStringLiteral("document")).toString();
    e.countSql = o.value(QStringLiteral("sql")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("params")).toArray())
        e.params.append(paramFromJson(v));
    e.sent = QDateTime::fromString(o.value(QStringLiteral("sent")).toString(), Qt::ISODate);
    e.whereFound = o.value(QStringLiteral("found")).toString();
    e.ifNotStored = o.value(QStringLiteral("redo")).toString();
    e.till = o.value(QStringLiteral("till")).toString();
    e.pid = o.value(QStringLiteral("pid")).toString().toLongLong();
    return e;
}

QList<UnsettledSave> parseEntries(const QByteArray& bytes)
{
    QList<UnsettledSave> out;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    for (const QJsonValue& v : doc.array()) {
        UnsettledSave e = fromJson(v.toObject());
        if (!e.document.isEmpty() && !e.countSql.isEmpty())
            out.append(e);
    }
    return out;
}

// The journal file opened and locked against the other copies of the
// program on this computer until it goes out of scope.
class LockedFile {
public:
    explicit LockedFile(const QString& path, bool create)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~LockedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd); // lets go of the lock too
    }
    bool isOpen() const { return m_fd >= 0; }
    QByteArray readAll() const
    {
        QByteArray all;
        char buf[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(m_fd, buf, sizeof buf, at);
            if (n <= 0)
                break;
            all.append(buf, int(n));
            at += n;
        }
        return all;
    }
    // Replaces the content; `durable` waits until it is on the disk.
    void replace(const QByteArray& content, bool durable) const
    {
        if (::pwrite(m_fd, content.constData(), size_t(content.size()), 0) != ssize_t(content.size()))
            return;
        if (::ftruncate(m_fd, off_t(content.size())) != 0)
            return;
        if (durable)
            ::fdatasync(m_fd);
    }

private:
    int m_fd = -1;
};

// The copy of the program with this process number is still running.
bool programRunning(qint64 pid)
{
    if (pid <= 0 || pid == qint64(::getpid()))
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // A number taken over by another program after a restart of the
    // computer is not ours.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return exe.isEmpty() || exe == QCoreApplication::applicationFilePath();
}
} // namespace

QString documentTitle(const QString& document)
{
    QString t = document;
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

QString documentKind(const QString& document)
{
    static const QRegularExpression number(QStringLiteral("\\s*-?\\d+$"));
    QString k = document;
    k.remove(number);
    return k.trimmed();
}

QString UnsettledSave::title() const
{
    const QString t = documentTitle(document);
    return till.isEmpty() ? t : t + QStringLiteral(" of ") + till;
}

void SaveJournal::setFolder(const QString& folder) { g_folder = folder; }

void SaveJournal::setEnabled(bool enabled) { g_enabled = enabled; }

QString SaveJournal::folder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

void SaveJournal::open(const QString& dsn, const QString& till)
{
    m_entries.clear();
    const QString dir = g_enabled ? folder() : QString();
    m_path = dir.isEmpty() ? QString()
                           : QDir(dir).filePath(QStringLiteral("unsettled-saves-%1-%2.json")
                                                    .arg(safeName(dsn), safeName(till)));
    if (m_path.isEmpty())
        return;
    QDir().mkpath(dir);
    // What a copy of the program that is gone left unsettled is this one's
    // to settle.
    bool adopted = false;
    {
        const LockedFile file(m_path, false);
        if (!file.isOpen())
            return;
        for (UnsettledSave& e : parseEntries(file.readAll()))
            if (!programRunning(e.pid)) {
                e.pid = ::getpid();
                m_entries.append(e);
                adopted = true;
            }
    }
    if (adopted)
        write(true);
}

void SaveJournal::close()
{
    m_entries.clear();
    m_path.clear();
}

void SaveJournal::add(UnsettledSave entry)
{
    entry.pid = ::getpid();
    for (int i = int(m_entries.size()) - 1; i >= 0; --i)
        if (m_entries[i].document == entry.document)
            m_entries.removeAt(i);
    m_entries.append(entry);
    // On the disk before the commit goes out: a power cut must not lose it.
    write(true);
}

void SaveJournal::remove(const QString& document)
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i)
        if (m_entries[i].document == document) {
            m_entries.removeAt(i);
            // Lost in a power cut, it only makes the next start look the
            // document up once more.
            write(false);
            return;
        }
}

void SaveJournal::write(bool durable)
{
    if (m_path.isEmpty())
        return;
    const LockedFile file(m_path, true);
    if (!file.isOpen())
        return;
    // Other copies' entries stay as they are: a running copy's are its own,
    // and what a copy that is gone left is settled at the next start.
    const qint64 own = ::getpid();
    QJsonArray all;
    for (const UnsettledSave& e : parseEntries(file.readAll()))
        if (e.pid != own)
            all.append(toJson(e));
    for (const UnsettledSave& e : m_entries)
        all.append(toJson(e));
    file.replace(all.isEmpty() ? QByteArray() : QJsonDocument(all).toJson(QJsonDocument::Compact), durable);
}
