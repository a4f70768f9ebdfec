/*
 * Implements both sides of a rerun of the test program. The parent passes the role, the odbc.ini
 * path, the data folder and a messages file path through prefixed environment variables. It then
 * starts its own executable with -silent child, waits for it, and reads the messages file back
 * line by line. The child reads those variables, takes over the parent's data source and folder,
 * and writes the messages it showed to that file. killAtCommit hooks db() statements so that the
 * process ends at a COMMIT.
 */
#include "ChildRun.h"

#include "Fixture.h"

#include "platform/Db.h"
#include "platform/SaveJournal.h"
#include "platform/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>

namespace testenv {

ChildRun::ChildRun(const char* prefix) : m_prefix(QString::fromLatin1(prefix)) {}

ChildRun::~ChildRun() = default;

QString ChildRun::name(const char* what) const { return m_prefix + QLatin1Char('_') + QString::fromLatin1(what); }

QStringList ChildRun::runTellingKilled(const QString& role, const QMap<QString, QString>& more, bool* killed,
                                       int waitMs, const QStringList& wrapper)
{
    // One temporary folder, made on first use, serves every run of this object. The old messages
    // file is removed so that a child which writes nothing gives an empty list, not the last
    // child's lines.
    if (!m_messages)
        m_messages = std::make_unique<QTemporaryDir>();
    const QString out = QDir(m_messages->path()).filePath(QStringLiteral("messages.txt"));
    QFile::remove(out);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(name("ROLE"), role);
    env.insert(name("INI"), odbcIniPath());
    env.insert(name("FOLDER"), SaveJournal::folder());
    env.insert(name("OUT"), out);
    // An empty value is skipped rather than set to empty.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        if (!it.value().isEmpty())
            env.insert(m_prefix + QLatin1Char('_') + it.key(), it.value());
    child.setProcessEnvironment(env);
    // Forwarded channels put the child's output straight into the parent's own.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // A wrapper's program and arguments go in front; with no wrapper, the first element is this
    // executable.
    const QStringList command = wrapper
        + QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("-silent"), QStringLiteral("child")};
    child.start(command.first(), command.mid(1));
    // QVERIFY and QCOMPARE return from the function they sit in, so each sits in a lambda: a
    // failed check is recorded, but the run goes on and still reads the messages.
    [&] { QVERIFY(child.waitForFinished(waitMs)); }();
    *killed = child.exitStatus() == QProcess::CrashExit;
    if (!*killed)
        [&] { QCOMPARE(child.exitCode(), 0); }();
    QFile f(out);
    // A missing file, as when a killed child never wrote it, gives an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList ChildRun::run(const QString& role, const QMap<QString, QString>& more, bool killed, int waitMs)
{
    bool wasKilled = false;
    const QStringList shown = runTellingKilled(role, more, &wasKilled, waitMs);
    [&] { QCOMPARE(wasKilled, killed); }();
    return shown;
}

bool ChildRun::isChild() const { return !qEnvironmentVariableIsEmpty(qPrintable(name("ROLE"))); }

QString ChildRun::role() const { return value("ROLE"); }

QString ChildRun::value(const char* what) const { return qEnvironmentVariable(qPrintable(name(what))); }

QString ChildRun::takeOver(const QDateTime& now) const
{
    // A data source opened after this reads the parent's odbc.ini and so uses the same database
    // file.
    qputenv("ODBCINI", qgetenv(qPrintable(name("INI"))));
    SaveJournal::setFolder(value("FOLDER"));
    sys::setNowOverride([now] { return now; });
    return role();
}

void ChildRun::writeMessages(const QStringList& texts) const
{
    QFile out(value("OUT"));
    if (out.open(QIODevice::WriteOnly))
        out.write(texts.join(QLatin1Char('\n')).toUtf8());
}

QScopeGuard<std::function<void()>> ChildRun::messagesWrittenAtEnd() const
{
    Messages::clear();
    const QString out = value("OUT");
    return QScopeGuard<std::function<void()>>(std::function<void()>([out] {
        QFile f(out);
        if (f.open(QIODevice::WriteOnly))
            f.write(Messages::texts().join(QLatin1Char('\n')).toUtf8());
    }));
}

void killAtCommit(bool afterItRan)
{
    // This replaces any earlier hook, and only the exact text COMMIT triggers it. With afterItRan
    // the commit is first sent on the raw connection named quennor, so it is done but its answer
    // never reaches the caller before the kill.
    db().beforeStatement = [afterItRan](const QString& sql) {
        if (sql != QLatin1String("COMMIT"))
            return;
        if (afterItRan)
            QSqlDatabase::database(QStringLiteral("quennor"), false).exec(QStringLiteral("COMMIT"));
        ::raise(SIGKILL);
    };
}

} // namespace testenv
