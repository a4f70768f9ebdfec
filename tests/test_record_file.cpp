// The record of saves whose answer was lost, as its file meets the other
// copies of the program and the other users of one computer: a copy stopped
// while it holds the record's lock, and a file left beside the record that
// this user may not write.
#include "Fixture.h"
#include "OtherCopy.h"

#include "app/Session.h"
#include "platform/LostAnswers.h"
#include "platform/Db.h"
#include "platform/SaveJournal.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testenv;

namespace {
const QString kDsn = QStringLiteral("dsnORVEL_X3");
const QString kTill = QStringLiteral("TILL1");
const QString kJournalName = QStringLiteral("unsettled-saves-dsnORVEL_X3-TILL1.json");
// Longer than any start or save may take, however busy the computer: one
// still going then waits for good.
constexpr std::chrono::seconds kForGood(60);
// Users other than the one the program runs as.
constexpr uid_t kAnotherUser = 65534;
constexpr uid_t kYetAnotherUser = 65533;

// What the shop is told when the record cannot be kept.
QString cannotKeep(const QString& folder, const QString& why)
{
    return QStringLiteral("A save whose answer from the database server is lost cannot be followed past a restart "
                          "of the program: its record cannot be kept in the folder %1 (%2). Saving goes on, and "
                          "while the program runs such a save is still looked up before another of its kind is "
                          "stored.")
        .arg(folder, why);
}

// Bill n of TILL1, not stored, as a run writes it down at its commit.
UnsettledSave bill(int n)
{
    UnsettledSave e;
    e.document = QStringLiteral("bill %1").arg(n);
    e.countSql = QStringLiteral("select count(*), count(*) from POS_ItemSale where SalesId=?");
    e.params = {n};
    e.mark = QStringLiteral("7d1e0c52-90a4-4d3e-8f0b-2b7c9a1e5d%1").arg(n, 2, 10, QLatin1Char('0'));
    e.till = kTill;
    e.ifNotStored = QStringLiteral("ring it up again");
    return e;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The documents a record file names, in its order.
QStringList documentsIn(const QString& path)
{
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(contentOf(path)).array()) {
        const QString document = v.toObject().value(QStringLiteral("document")).toString();
        if (!document.isEmpty())
            out << document;
    }
    return out;
}

QStringList documentsOf(const QList<UnsettledSave>& entries)
{
    QStringList out;
    for (const UnsettledSave& e : entries)
        out << (e.earlier ? QStringLiteral("earlier ") : QString()) + e.document;
    return out;
}

// Runs one step of the program aside and waits for it no longer than
// kForGood: false when it still goes on then. The stopped copy is ended
// first in that case, so that the step ends before the test goes on.
bool endsInTime(const std::function<void()>& step, StoppedCopy& holder)
{
    std::future<void> running = std::async(std::launch::async, step);
    if (running.wait_for(kForGood) == std::future_status::ready)
        return true;
    holder.end();
    running.wait();
    return false;
}

// The program run by a shop's user: a process of the superuser writes and
// takes away any file whatever its permissions and owner, and gives that
// up until this goes out of scope. A process of another user has nothing
// to give up.
class AsShopUser {
public:
    AsShopUser()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_head, m_before) != 0)
            return;
        __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3];
        std::copy(std::begin(m_before), std::end(m_before), std::begin(caps));
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            caps[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        m_dropped = ::syscall(SYS_capset, &m_head, caps) == 0;
    }
    ~AsShopUser()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_head, m_before);
    }
    AsShopUser(const AsShopUser&) = delete;
    AsShopUser& operator=(const AsShopUser&) = delete;

private:
    __user_cap_header_struct m_head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_before[_LINUX_CAPABILITY_U32S_3]{};
    bool m_dropped = false;
};

// Sets or clears a file's immutable attribute (chattr +i / -i): false when
// the file system or this process cannot.
bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// A save as a window makes it: a till's payment mode stored in one unit of
// work, `during` run inside it (before the commit goes out).
void saveOne(int id, const std::function<void()>& during = {})
{
    UnitOfWork work(QStringLiteral("payment mode %1").arg(id));
    work.describe(QStringLiteral("code %1").arg(id));
    try {
        work.run([&] {
            db().exec(QStringLiteral("insert into POS_PaymentModes values (?, ?)"), {id, QStringLiteral("X%1").arg(id)});
            if (during)
                during();
        });
    } catch (const DbError& e) {
        QFAIL(qPrintable(e.message()));
    }
}

} // namespace

class TestRecordFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_record;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // A data folder of each test's own.
        static int tests = 0;
        m_folder = QDir(m_dir.path()).filePath(QStringLiteral("data%1").arg(++tests));
        SaveJournal::setFolder(m_folder);
        m_record = QDir(m_folder).filePath(kJournalName);
    }

    // Another copy of the program is stopped while it holds the record's
    // lock. A copy started meanwhile does not wait for it for good: its
    // start and its saves go on, each save still followed while it runs,
    // and it says once that the record cannot be kept, naming the lock file
    // and the other copy. The record is left as it is meanwhile. Once that
    // copy is gone, the next save writes the record again, with what an
    // ended run left on it; the next start tells all of them.
    void copyStoppedHoldingTheLockKeepsNoneWaiting()
    {
        {
            SaveJournal ended;
            ended.open(kDsn, kTill);
            ended.add(bill(6));
            ended.close();
        }
        const QByteArray before = contentOf(m_record);
        QCOMPARE(documentsIn(m_record), QStringList{QStringLiteral("bill 6")});

        StoppedCopy other(m_record + QStringLiteral(".lock"));
        QVERIFY(other.holding());
        SaveJournal journal;
        QVERIFY2(endsInTime([&] { journal.open(kDsn, kTill); }, other),
                 "the start still waits for the stopped copy's lock");
        const QString told = cannotKeep(m_folder, QStringLiteral("another copy of the program has held its lock file "
                                                                 "%1.lock for more than 5 seconds; a copy that is "
                                                                 "stopped holds it until it goes on or ends")
                                                      .arg(m_record));
        QCOMPARE(journal.takeProblems(), QStringList{told});

        // Waited for once in the run: the saves after it go on at once, and
        // each save the record could not name is told so.
        for (int time = 0; time < 2; ++time) {
            QElapsedTimer later;
            later.start();
            QVERIFY2(endsInTime([&] { journal.add(bill(7)); }, other),
                     "the save still waits for the stopped copy's lock");
            QVERIFY2(later.elapsed() < 4000, qPrintable(QStringLiteral("waited again: %1 ms").arg(later.elapsed())));
            QCOMPARE(journal.takeProblems(), QStringList{told});
        }
        QCOMPARE(documentsOf(journal.entries()), QStringList{QStringLiteral("bill 7")});
        QVERIFY(journal.allMarks().contains(bill(7).mark));
        QCOMPARE(contentOf(m_record), before);

        other.end();
        journal.add(bill(8));
        QCOMPARE(journal.takeProblems(), QStringList());
        QCOMPARE(documentsIn(m_record),
                 (QStringList{QStringLiteral("bill 6"), QStringLiteral("bill 7"), QStringLiteral("bill 8")}));
        journal.close();

        SaveJournal next;
        next.open(kDsn, kTill);
        QCOMPARE(next.takeProblems(), QStringList());
        QCOMPARE(documentsOf(next.entries()), (QStringList{QStringLiteral("earlier bill 6"),
                                                           QStringLiteral("earlier bill 7"),
                                                           QStringLiteral("earlier bill 8")}));
        next.close();
    }

    // The file the record's new text is written into first ("....json.new")
    // was left by a copy the shop ran as another user, readable by that
    // user alone. Where the folder lets the program take it away, the
    // record is kept without a word. Where it does not (a shared folder
    // that lets each user take away only their own files, a folder that
    // allows no change, a file made unchangeable), the program says once
    // that the record cannot be kept, naming that file and why; the record
    // and that file are left as they were, and the saves still followed
    // while it runs. Once the file is taken away, the next save writes the
    // record again.
    void newTextFileThisUserMayNotWrite_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("immutable");
        QTest::addColumn<QString>("why"); // empty: taken away and made anew
        QTest::newRow("folder allows taking it away") << QStringLiteral("own") << false << QString();
        QTest::newRow("shared folder, each user takes away their own")
            << QStringLiteral("sticky") << false
            << QStringLiteral("cannot be written over (Permission denied) nor taken away (Operation not permitted)");
        QTest::newRow("folder allows no change")
            << QStringLiteral("unchangeable") << false
            << QStringLiteral("cannot be written over (Permission denied) nor taken away (Permission denied)");
        QTest::newRow("file made unchangeable")
            << QStringLiteral("own") << true
            << QStringLiteral("cannot be written over (Operation not permitted) nor taken away (Operation not "
                              "permitted)");
    }
    void newTextFileThisUserMayNotWrite()
    {
        QFETCH(QString, folder);
        QFETCH(bool, immutable);
        QFETCH(QString, why);
        const bool root = ::geteuid() == 0;
        if (folder == QLatin1String("sticky") && !root)
            QSKIP("only the superuser gives a folder to another user");
        const QByteArray dir = QFile::encodeName(m_folder);
        QVERIFY(QDir().mkpath(m_folder));
        if (folder == QLatin1String("sticky")) {
            QVERIFY(::chown(dir.constData(), kAnotherUser, kAnotherUser) == 0);
            QVERIFY(::chmod(dir.constData(), S_ISVTX | 0777) == 0);
        }
        const QString left = m_record + QStringLiteral(".new");
        const QByteArray leftText("[{\"document\": \"left by another user\"}]");
        const auto cleanUp = qScopeGuard([&] {
            setImmutable(left, false);
            ::chmod(dir.constData(), 0700);
        });

        SaveJournal journal;
        {
            AsShopUser user;
            journal.open(kDsn, kTill);
            journal.add(bill(7));
            QCOMPARE(journal.takeProblems(), QStringList());
            QCOMPARE(documentsIn(m_record), QStringList{QStringLiteral("bill 7")});
        }

        // Left by a copy of another user, readable by that user alone.
        {
            QFile f(left);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::NewOnly));
            QCOMPARE(f.write(leftText), leftText.size());
        }
        QVERIFY(QFile::setPermissions(left, QFileDevice::ReadOwner));
        if (root)
            QVERIFY(::chown(QFile::encodeName(left).constData(), kYetAnotherUser, kYetAnotherUser) == 0);
        if (immutable && !setImmutable(left, true))
            QSKIP("the file system or this process cannot make a file unchangeable");
        if (folder == QLatin1String("unchangeable"))
            QVERIFY(::chmod(dir.constData(), 0555) == 0);
        const QByteArray before = contentOf(m_record);

        {
            AsShopUser user;
            journal.add(bill(8));
            QCOMPARE(documentsOf(journal.entries()), (QStringList{QStringLiteral("bill 7"), QStringLiteral("bill 8")}));
            if (why.isEmpty()) {
                QCOMPARE(journal.takeProblems(), QStringList());
                QCOMPARE(documentsIn(m_record), (QStringList{QStringLiteral("bill 7"), QStringLiteral("bill 8")}));
                QVERIFY(!QFileInfo::exists(left));
                journal.close();
                return;
            }
            QCOMPARE(journal.takeProblems(),
                     QStringList{cannotKeep(m_folder, QStringLiteral("the file %1 ").arg(left) + why)});
            QCOMPARE(contentOf(m_record), before);
            journal.add(bill(9));
            QCOMPARE(journal.takeProblems(), QStringList());
            QCOMPARE(contentOf(m_record), before);
            QCOMPARE(documentsOf(journal.entries()),
                     (QStringList{QStringLiteral("bill 7"), QStringLiteral("bill 8"), QStringLiteral("bill 9")}));
        }
        // Left as it was, for the shop to look into.
        QCOMPARE(contentOf(left), leftText);
        if (root)
            QCOMPARE(QFileInfo(left).ownerId(), kYetAnotherUser);

        // Whoever may takes it away (and lets the folder be changed again).
        QVERIFY(!immutable || setImmutable(left, false));
        if (folder == QLatin1String("unchangeable"))
            QVERIFY(::chmod(dir.constData(), 0700) == 0);
        QVERIFY(QFile::remove(left));
        {
            AsShopUser user;
            journal.add(bill(10));
            QCOMPARE(journal.takeProblems(), QStringList());
            QCOMPARE(documentsIn(m_record), (QStringList{QStringLiteral("bill 7"), QStringLiteral("bill 8"),
                                                         QStringLiteral("bill 9"), QStringLiteral("bill 10")}));
        }
        journal.close();
    }

    // A save of the program while another copy is stopped holding the
    // record's lock: the record is written down before the save's
    // transaction begins, so nothing local is waited for while the server
    // holds the save's locks; the lock is waited for once in the run, and
    // the saves after it go on at once. Where no copy holds it, the record
    // on the disk names the save before its transaction begins.
    void savesNeverWaitForTheRecordInsideTheirTransaction()
    {
        testenv::freshDatabase();
        lostAnswers().prepare();
        // The connection opened again with this test's data folder.
        QString why;
        closeDataSource();
        QVERIFY2(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        lostAnswers().prepare();

        // No other copy: named on the disk (with its mark) as the work runs.
        QStringList namedWhileRunning;
        QString markWhileRunning;
        saveOne(21, [&] {
            namedWhileRunning = documentsIn(m_record);
            markWhileRunning = QString::fromUtf8(contentOf(m_record));
        });
        QCOMPARE(namedWhileRunning, QStringList{QStringLiteral("payment mode 21")});
        QVERIFY2(markWhileRunning.contains(QLatin1String("\"mark\":\"")) && !markWhileRunning.contains("\"mark\":\"\""),
                 qPrintable(markWhileRunning));
        QCOMPARE(documentsIn(m_record), QStringList());

        StoppedCopy other(m_record + QStringLiteral(".lock"));
        QVERIFY(other.holding());
        QElapsedTimer inside;
        qint64 longestInside = 0;
        qint64 longestAfterTheFirst = 0;
        const auto hook = db().beforeStatement;
        db().beforeStatement = [&](const QString& sql) {
            if (sql == QLatin1String("COMMIT"))
                longestInside = std::max(longestInside, inside.elapsed());
        };
        for (int id = 22; id <= 24; ++id) {
            QElapsedTimer whole;
            whole.start();
            saveOne(id, [&] { inside.start(); });
            if (id > 22)
                longestAfterTheFirst = std::max(longestAfterTheFirst, whole.elapsed());
        }
        db().beforeStatement = hook;
        // Nothing of the wait between the work and its commit, and only the
        // first save waited.
        QVERIFY2(longestInside < 2000, qPrintable(QStringLiteral("%1 ms inside a transaction").arg(longestInside)));
        QVERIFY2(longestAfterTheFirst < 3000,
                 qPrintable(QStringLiteral("a later save took %1 ms").arg(longestAfterTheFirst)));
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from POS_PaymentModes where PayCode between 21 and "
                                            "24")).toInt(),
                 4);
        other.end();
        closeDataSource();
    }

    // A link or another kind of file stands where the record's own files
    // go ("....json.new", "....json.lock"): left by another user of a
    // shared folder, or put there to have the record written elsewhere. It
    // is never written through: the file it leads to keeps what it held,
    // no file is made where a dangling link points, and the record is kept
    // as ever. Where it cannot be taken away, the message names it.
    void recordsOwnFilesAreNeverWrittenThroughALink_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("kind"); // symlink, dangling, hardlink, fifo, folder
        QTest::addColumn<QString>("why");  // empty: taken away and made anew
        QTest::newRow("link at .new to a file") << ".new" << "symlink" << QString();
        QTest::newRow("link at .new to nowhere") << ".new" << "dangling" << QString();
        QTest::newRow("second name of a file at .new") << ".new" << "hardlink" << QString();
        QTest::newRow("pipe at .new") << ".new" << "fifo" << QString();
        QTest::newRow("folder with a file in it at .new")
            << ".new" << "folder" << QStringLiteral("cannot be written over (it is not a plain file) nor taken away");
        QTest::newRow("link at .lock to a file") << ".lock" << "symlink" << QString();
        QTest::newRow("link at .lock to nowhere") << ".lock" << "dangling" << QString();
    }
    void recordsOwnFilesAreNeverWrittenThroughALink()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QVERIFY(QDir().mkpath(m_folder));
        const QString victim = QDir(m_dir.path()).filePath(QStringLiteral("victim-%1").arg(QTest::currentDataTag()));
        const QString nowhere = victim + QStringLiteral(".nowhere");
        const QByteArray held("what the shop keeps here\n");
        {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(held), held.size());
        }
        QFile::remove(nowhere);
        const QString at = m_record + suffix;
        const QByteArray atPath = QFile::encodeName(at);
        if (kind == QLatin1String("symlink"))
            QVERIFY(::symlink(QFile::encodeName(victim).constData(), atPath.constData()) == 0);
        else if (kind == QLatin1String("dangling"))
            QVERIFY(::symlink(QFile::encodeName(nowhere).constData(), atPath.constData()) == 0);
        else if (kind == QLatin1String("hardlink"))
            QVERIFY(::link(QFile::encodeName(victim).constData(), atPath.constData()) == 0);
        else if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(atPath.constData(), 0600) == 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(at + QStringLiteral("/inside")));

        SaveJournal journal;
        journal.open(kDsn, kTill);
        journal.add(bill(7));
        journal.add(bill(8));
        const QStringList problems = journal.takeProblems();
        // The file it leads to holds what it held; nothing made elsewhere.
        QCOMPARE(contentOf(victim), held);
        QVERIFY(!QFileInfo::exists(nowhere));
        if (why.isEmpty()) {
            QCOMPARE(problems, QStringList());
            QCOMPARE(documentsIn(m_record), (QStringList{QStringLiteral("bill 7"), QStringLiteral("bill 8")}));
            // What stands there now is the program's own plain file, or
            // nothing.
            const QFileInfo now(at);
            QVERIFY(!now.isSymLink());
            QVERIFY(!now.exists() || now.isFile());
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems[0].contains(QStringLiteral("the file %1 ").arg(at) + why), qPrintable(problems[0]));
            QVERIFY(QFileInfo(at).isDir());
            QCOMPARE(documentsOf(journal.entries()), (QStringList{QStringLiteral("bill 7"), QStringLiteral("bill 8")}));
        }
        journal.close();
    }

    // The computer renamed while a save's outcome is not known (the till's
    // name is taken from it, and the record's file name from that): the
    // next start reads the record kept under the former name and tells
    // its entries. An entry of another data source is left where it is.
    void recordUnderTheComputersFormerNameIsRead()
    {
        {
            // Written by this installation, as every save names it.
            UnsettledSave six = bill(6);
            six.computer = QStringLiteral("TILL1PC");
            six.system = sys::systemId();
            SaveJournal before;
            before.open(kDsn, kTill);
            before.add(six);
            before.close();
            SaveJournal otherSource;
            otherSource.open(QStringLiteral("dsnOTHER"), kTill);
            otherSource.add(bill(9));
            otherSource.close();
        }
        SaveJournal renamed;
        renamed.open(kDsn, QStringLiteral("SHOPP"));
        QCOMPARE(renamed.takeProblems(), QStringList());
        QCOMPARE(documentsOf(renamed.entries()), QStringList{QStringLiteral("earlier bill 6")});
        QCOMPARE(renamed.entries().first().till, kTill);
        // On the new name's record now, off the former one.
        QCOMPARE(documentsIn(QDir(m_folder).filePath(QStringLiteral("unsettled-saves-dsnORVEL_X3-SHOPP.json"))),
                 QStringList{QStringLiteral("bill 6")});
        QCOMPARE(documentsIn(m_record), QStringList());
        QCOMPARE(documentsIn(QDir(m_folder).filePath(QStringLiteral("unsettled-saves-dsnOTHER-TILL1.json"))),
                 QStringList{QStringLiteral("bill 9")});
        renamed.close();
    }

    // After the one wait of a run for a copy stopped while it held the
    // record's lock, another copy that runs holds it for a while (its own
    // write on a slow disk). The save waits for it and is named on the disk
    // before its transaction, without a word; a program that then ends
    // before the commit answered leaves it for the next start to tell.
    void runningCopyIsWaitedForAfterTheOneWaitOfARun()
    {
        QVERIFY(QDir().mkpath(m_folder));
        SaveJournal journal;
        {
            StoppedCopy stopped(m_record + QStringLiteral(".lock"));
            QVERIFY(stopped.holding());
            QVERIFY2(endsInTime([&] { journal.open(kDsn, kTill); }, stopped), "the start waits for good");
            QCOMPARE(journal.takeProblems().size(), 1);
        }
        // Another copy, running, holds the lock for 1.5 s.
        QVERIFY(copyHoldsTheLockFor(m_record + QStringLiteral(".lock"), 1500));
        QElapsedTimer waited;
        waited.start();
        journal.add(bill(3));
        const qint64 took = waited.elapsed();
        QVERIFY2(took >= 1000, qPrintable(QStringLiteral("written after %1 ms").arg(took)));
        QCOMPARE(journal.takeProblems(), QStringList());
        QCOMPARE(documentsIn(m_record), QStringList{QStringLiteral("bill 3")});
        // Ended before its commit answered: the next start has it.
        journal.close();
        SaveJournal next;
        next.open(kDsn, kTill);
        QCOMPARE(documentsOf(next.entries()), QStringList{QStringLiteral("earlier bill 3")});
        next.close();
    }

    // Records under other names in the data folder that are not this run's:
    // another computer's sharing the folder (another till's name, another
    // system), what the version before wrote under a former name (it names
    // no data source), and a data source whose name begins with this one's.
    // None is taken over, none gets a settled row from this run, and each
    // stays on its own record for the run whose it is. The first two are
    // told at the start as that record's to check; the other data source's
    // is not this data source's to tell.
    void recordsThatAreNotThisRunsAreLeftOnTheirOwn()
    {
        UnsettledSave other = bill(3);
        other.till = QStringLiteral("TILL2");
        other.computer = QStringLiteral("TILL2PC");
        other.system = QStringLiteral("another-system-0002");
        {
            SaveJournal till2;
            till2.open(kDsn, QStringLiteral("TILL2"));
            till2.add(other);
            till2.close();
            SaveJournal prefixed;
            prefixed.open(kDsn + QStringLiteral("-OLD"), kTill);
            prefixed.add(bill(4));
            prefixed.close();
        }
        const QString till2File = QDir(m_folder).filePath(QStringLiteral("unsettled-saves-dsnORVEL_X3-TILL2.json"));
        const QString oldFile = QDir(m_folder).filePath(QStringLiteral("unsettled-saves-dsnORVEL_X3-OLDPC.json"));
        const QString prefixedFile =
            QDir(m_folder).filePath(QStringLiteral("unsettled-saves-dsnORVEL_X3-OLD-TILL1.json"));
        {
            // The version before: no data source, no run of today's naming.
            UnsettledSave old = bill(5);
            old.till = QStringLiteral("OLDPC");
            old.computer = QStringLiteral("OLDPC");
            old.system = sys::systemId();
            QJsonObject o{{QStringLiteral("document"), old.document}, {QStringLiteral("mark"), old.mark},
                          {QStringLiteral("sql"), old.countSql},      {QStringLiteral("till"), old.till},
                          {QStringLiteral("computer"), old.computer}, {QStringLiteral("system"), old.system},
                          {QStringLiteral("redo"), old.ifNotStored},  {QStringLiteral("owner"), QStringLiteral("4242")}};
            QFile f(oldFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(QJsonArray{o}).toJson());
        }
        for (int start = 0; start < 2; ++start) {
            SaveJournal journal;
            journal.open(kDsn, kTill);
            QCOMPARE(journal.takeProblems(), QStringList());
            QCOMPARE(documentsOf(journal.entries()), QStringList());
            QCOMPARE(journal.settledOnDisk(), QStringList());
            const QStringList told = journal.othersToCheck();
            QCOMPARE(told.size(), 2);
            QVERIFY2(told.join(QLatin1Char('\n')).contains(QStringLiteral("Bill 3 of TILL2 is named in the record %1,").arg(till2File)),
                     qPrintable(told.join(QLatin1Char('\n'))));
            QVERIFY2(told.join(QLatin1Char('\n')).contains(QStringLiteral("Bill 5 of OLDPC is named in the record %1,").arg(oldFile)),
                     qPrintable(told.join(QLatin1Char('\n'))));
            journal.add(bill(7));
            journal.remove(QStringLiteral("bill 7"), false, true);
            QCOMPARE(journal.settledOnDisk(), QStringList());
            journal.close();
            QCOMPARE(documentsIn(till2File), QStringList{QStringLiteral("bill 3")});
            QCOMPARE(documentsIn(oldFile), QStringList{QStringLiteral("bill 5")});
            QCOMPARE(documentsIn(prefixedFile), QStringList{QStringLiteral("bill 4")});
        }
        // Each is its own run's to tell.
        SaveJournal till2;
        till2.open(kDsn, QStringLiteral("TILL2"));
        QCOMPARE(documentsOf(till2.entries()), QStringList{QStringLiteral("earlier bill 3")});
        till2.close();
        SaveJournal prefixed;
        prefixed.open(kDsn + QStringLiteral("-OLD"), kTill);
        QCOMPARE(documentsOf(prefixed.entries()), QStringList{QStringLiteral("earlier bill 4")});
        prefixed.close();
    }

    // The folder of the running copies' locks ("running") is a link to a
    // folder elsewhere: nothing there is read, written or taken away, the
    // message names it, and saving goes on as when the record cannot be
    // kept. A pipe, or a link to one, left at a run's ".named" file by a
    // killed run: the start finishes, and sets it aside.
    void runningFolderIsNeverFollowed()
    {
        const QString elsewhere = QDir(m_dir.path()).filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        // A file there of the lock's naming, free: a start would take it away.
        const QString lockLike = QDir(elsewhere).filePath(QStringLiteral("0f3c2b1a-1111-4222-8333-944445555666"));
        {
            QFile f(lockLike);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept\n");
        }
        QVERIFY(QDir().mkpath(m_folder));
        const QString runs = QDir(m_folder).filePath(QStringLiteral("running"));
        QVERIFY(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(runs).constData()) == 0);
        SaveJournal journal;
        journal.open(kDsn, kTill);
        journal.add(bill(7));
        const QStringList problems = journal.takeProblems();
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].contains(QStringLiteral("%1 is a link to another place").arg(runs)), qPrintable(problems[0]));
        QCOMPARE(documentsOf(journal.entries()), QStringList{QStringLiteral("bill 7")});
        journal.close();
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{QFileInfo(lockLike).fileName()});
        QCOMPARE(contentOf(lockLike), QByteArray("kept\n"));
        QVERIFY(QFileInfo(runs).isSymLink());
    }

    void pipeAtANamedFileHoldsNoStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "fifo";
        QTest::newRow("link to a pipe") << "link";
        QTest::newRow("link to a file elsewhere") << "file";
    }
    void pipeAtANamedFileHoldsNoStart()
    {
        QFETCH(QString, kind);
        // A run that ended while its save was under way.
        const QString owner = QStringLiteral("0f3c2b1a-1111-4222-8333-944445555777");
        UnsettledSave seven = bill(7);
        seven.owner = owner;
        QVERIFY(QDir().mkpath(QDir(m_folder).filePath(QStringLiteral("running"))));
        {
            QFile f(m_record);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QJsonObject o{{QStringLiteral("document"), seven.document}, {QStringLiteral("mark"), seven.mark},
                          {QStringLiteral("till"), seven.till},          {QStringLiteral("dsn"), kDsn},
                          {QStringLiteral("redo"), seven.ifNotStored},  {QStringLiteral("owner"), owner}};
            f.write(QJsonDocument(QJsonArray{o}).toJson());
        }
        const QString named = QDir(m_folder).filePath(QStringLiteral("running/%1.named").arg(owner));
        const QString pipe = QDir(m_dir.path()).filePath(QStringLiteral("pipe-%1").arg(QTest::currentDataTag()));
        const QString victim = QDir(m_dir.path()).filePath(QStringLiteral("victim-named"));
        ::unlink(QFile::encodeName(pipe).constData());
        if (kind == QLatin1String("fifo")) {
            QVERIFY(::mkfifo(QFile::encodeName(named).constData(), 0600) == 0);
        } else if (kind == QLatin1String("link")) {
            QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
            QVERIFY(::symlink(QFile::encodeName(pipe).constData(), QFile::encodeName(named).constData()) == 0);
        } else {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(QJsonArray{QJsonObject{{QStringLiteral("mark"), seven.mark},
                                                         {QStringLiteral("document"), QStringLiteral("bill 99")}}})
                        .toJson());
            f.close();
            QVERIFY(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(named).constData()) == 0);
        }
        SaveJournal journal;
        std::future<void> start = std::async(std::launch::async, [&] { journal.open(kDsn, kTill); });
        if (start.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Let the start go, so that the test ends.
            const int fd = ::open(QFile::encodeName(kind == QLatin1String("fifo") ? named : pipe).constData(),
                                  O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            start.wait();
            QFAIL("the start waits on the pipe");
        }
        QCOMPARE(documentsOf(journal.entries()), QStringList{QStringLiteral("earlier bill 7")});
        // Set aside, not read: nothing of what it leads to was taken.
        QVERIFY(!QFileInfo(named).exists() && !QFileInfo(named).isSymLink());
        if (kind == QLatin1String("file"))
            QVERIFY(QFileInfo::exists(victim));
        journal.close();
    }
};

QUENNOR_TEST_MAIN(TestRecordFile)
#include "test_record_file.moc"
