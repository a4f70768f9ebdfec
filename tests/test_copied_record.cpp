// The record of saves on the computer when it cannot be rewritten (a full
// disk) or is not this till's own any more (a data folder copied onto
// another computer, a backup put back): a bill in the bill list is never
// told as one to ring up again. Each start of the program is a process of
// its own (this test program run as a child), on the embedded database or
// on the shop's server through the FreeTDS driver (the test's TDS endpoint).
#include "ChildRun.h"
#include "Fixture.h"
#include "LostAnswer.h"
#include "OtherCopy.h"
#include "SaleDriver.h"
#include "TdsEndpoint.h"
#include "TillServer.h"

#include "app/Session.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/SaveJournal.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace testenv;

namespace {
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 5, 7));
const char* kShift = "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', '08:00:00', 100, 0, 100, 0, 1);\n";
const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Bill!");
const QString kEmbedded = QStringLiteral("dsnORVEL_X3");
const QString kUser = QStringLiteral("till");
const QString kPassword = QStringLiteral("s3cret");

// What a bill of milk and bread is told as when it turns out stored, and
// when not.
QString storedText(int bill)
{
    return QStringLiteral("Bill %1 of TILL1 (total 8.05, 2 lines) was stored at 09:05; it is in the bill list.").arg(bill);
}
QString notStoredText(int bill)
{
    return QStringLiteral("Bill %1 of TILL1 (total 8.05, 2 lines) was not stored: ring it up again.").arg(bill);
}

// This test program started again, and what it is asked to do there: on
// the data source DSN with the login LOGIN (none on the embedded database),
// as the computer named COMPUTER with the system identifier SYSTEM when they
// are given.
ChildRun childRun("QUENNOR_COPIED");

bool isChild() { return childRun.isChild(); }

// Rows read straight from the shop's database file, whichever way the
// program reaches it.
QString stored(const QString& sql) { return tds::sqliteRows(databasePath(), sql).join(QLatin1Char('\n')); }

QString bills()
{
    return stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale "
                                 "where TillID = 'TILL1' order by SalesId"));
}
QString linesPerBill()
{
    return stored(QStringLiteral("select SalesId, count(*) from POS_SalesDetailes group by SalesId order by SalesId"));
}
QString stockOfMilkAndBread()
{
    return stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (1, 9) order by Item_ID"));
}
// The documents whose marks the table of save marks holds.
// Bills 1 to `count`, each of milk and bread, stored once with its two
// lines, and their stock taken once (milk 120 and bread 100 before them).
void billsEachStoredOnce(int count)
{
    QStringList each, lines;
    for (int bill = 1; bill <= count; ++bill) {
        each << QStringLiteral("%1|%1|8.05").arg(bill);
        lines << QStringLiteral("%1|2").arg(bill);
    }
    QCOMPARE(bills(), each.join(QLatin1Char('\n')));
    QCOMPARE(linesPerBill(), lines.join(QLatin1Char('\n')));
    QCOMPARE(stockOfMilkAndBread(), QStringLiteral("%1\n%2").arg(120 - count).arg(100 - count));
}

QString markedDocuments()
{
    return stored(QStringLiteral("select Document from App_SaveMark where Document like 'bill %' order by Document"));
}

// The data folder on a small disk of its own (a tmpfs of 256 KB mounted
// over it, in a mount namespace of this process and the processes it starts,
// so that nothing outlives the test program), which can be filled up and
// given room again. Not available where this process may not mount.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : m_folder(folder)
    {
        // Once for the test program: empty when it has a namespace of its own.
        static const QString noNamespace = []() -> QString {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return QStringLiteral("no mount namespace of its own: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return {};
        }();
        if (!noNamespace.isEmpty()) {
            m_why = noNamespace;
            return;
        }
        QDir().mkpath(folder);
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
            m_why = QStringLiteral("no tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }

    // Another file takes up all the room left: true once a write of it met
    // a full disk.
    bool fill()
    {
        const int fd = ::open(QFile::encodeName(filler()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        bool full = false;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                full = errno == ENOSPC;
                break;
            }
        }
        ::close(fd);
        return full;
    }
    // Room made again.
    bool makeRoom() { return QFile::remove(filler()); }

private:
    QString filler() const { return QDir(m_folder).filePath(QStringLiteral("downloads.bin")); }
    QString m_folder;
    QString m_why;
    bool m_mounted = false;
};

} // namespace

class TestCopiedRecord : public QObject {
    Q_OBJECT
    tds::TillServer m_server{kUser, kPassword};

    // A data source of its own naming the FreeTDS driver and the endpoint,
    // in the fixture's odbc.ini (which the children read as well).
    QString addServerDataSource() { return m_server.addDataSource(QStringLiteral("dsnCopied"), 5); }

    // The program started as a process of its own on the data source, as
    // the computer `computer` (name and system identifier; this one when
    // empty), doing what `role` says. The messages it showed, one a line.
    static QStringList runChild(const QString& role, const QString& dsn = kEmbedded, bool killed = false,
                                const QStringList& computer = {})
    {
        QMap<QString, QString> more{{QStringLiteral("DSN"), dsn},
                                    {QStringLiteral("LOGIN"), dsn == kEmbedded ? QString() : kUser}};
        if (computer.size() == 2) {
            more.insert(QStringLiteral("COMPUTER"), computer[0]);
            more.insert(QStringLiteral("SYSTEM"), computer[1]);
        }
        return childRun.run(role, more, killed, 120000);
    }

    // The data source (the shop's server through FreeTDS, else the embedded
    // database) with the program closed, and the data folder on a small
    // disk (not mounted where this process may not mount).
    std::unique_ptr<SmallDisk> onSmallDisk(bool server, QString* dsn)
    {
        *dsn = server ? addServerDataSource() : kEmbedded;
        closeDataSource();
        return std::make_unique<SmallDisk>(SaveJournal::folder());
    }

    // The program started on the data source, saying nothing, the cashier
    // logged in, and bill 1 stored as usual.
    static void startAndStoreBillOne(const QString& dsn, bool server)
    {
        QString why;
        Messages::clear();
        QVERIFY2(startOn(dsn, server ? kUser : QString(), server ? kPassword : QString(), &why), qPrintable(why));
        QCOMPARE(Messages::texts(), QStringList());
        logInAs(2, QStringLiteral("cashier"));
        ringUpMilkAndBreadAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
    }

private slots:
    void initTestCase() { sys::setNowOverride([] { return kNow; }); }

    void init()
    {
        if (isChild())
            return;
        m_server.init(QString::fromLatin1(kShift));
    }

    void cleanup()
    {
        if (isChild())
            return;
        m_server.cleanup([] { db().beforeStatement = nullptr; });
    }

    // The disk fills up just as the commit of bill 2 goes out: its record
    // was written down, but from then on the record cannot be rewritten.
    // Bill 1 was stored as usual; bill 2 is stored and its answer comes
    // back, but its record stays on the disk; bill 3 is stored meanwhile.
    // No save takes away bill 2's mark while the record on the disk names
    // it. Room is made; then the program is started again, or a bill is
    // rung up first (its record on the disk names bill 2 no more). No start
    // ever tells a stored bill as one to ring up again, and every bill is
    // stored once.
    void fullDiskKeepsTheStuckBillsMark_data()
    {
        QTest::addColumn<bool>("server");        // FreeTDS and the shop's server, else the embedded database
        QTest::addColumn<bool>("billAfterRoom"); // a bill rung up once room is made, before the restart
        QTest::addColumn<QStringList>("told");   // by the start after
        QTest::addColumn<QString>("marks");      // the bills whose marks are left in the end
        for (const bool server : {false, true}) {
            const QString on = server ? QStringLiteral("server, ") : QStringLiteral("embedded, ");
            QTest::newRow(qPrintable(on + QStringLiteral("started again once room is made")))
                << server << false << QStringList{storedText(2), kSaved}
                << QStringLiteral("bill 3\nbill 4");
            QTest::newRow(qPrintable(on + QStringLiteral("a bill once room is made, then started again")))
                << server << true << QStringList{kSaved} << QStringLiteral("bill 5");
        }
    }
    void fullDiskKeepsTheStuckBillsMark()
    {
        QFETCH(bool, server);
        QFETCH(bool, billAfterRoom);
        QFETCH(QStringList, told);
        QFETCH(QString, marks);
        const QString folder = SaveJournal::folder();
        QString dsn;
        const std::unique_ptr<SmallDisk> small = onSmallDisk(server, &dsn);
        SmallDisk& disk = *small;
        if (!disk.mounted())
            QSKIP(qPrintable(QStringLiteral("the data folder cannot be put on a small disk here (%1)").arg(disk.why())));
        startAndStoreBillOne(dsn, server);
        if (QTest::currentTestFailed())
            return;

        // The disk is full from the moment bill 2's mark goes with its save:
        // its record was written down just before.
        const QString record =
            QDir(folder).filePath(QStringLiteral("unsettled-saves-%1-TILL1.json").arg(dsn));
        bool filled = false;
        QByteArray recordWhenFull;
        db().beforeStatement = [&](const QString& sql) {
            if (filled || !sql.startsWith(QLatin1String("insert into App_SaveMark (MarkId")))
                return;
            filled = disk.fill();
            QFile f(record);
            if (f.open(QIODevice::ReadOnly))
                recordWhenFull = f.readAll();
        };
        Messages::clear();
        ringUpMilkAndBreadAndTender();
        QVERIFY(filled);
        QVERIFY2(recordWhenFull.contains("\"bill 2\""), recordWhenFull.constData());
        const QStringList tenderedWhenFull = Messages::texts();
        QCOMPARE(tenderedWhenFull.size(), 2);
        QCOMPARE(tenderedWhenFull.count(kSaved), 1);
        const QString cannotKeep = tenderedWhenFull[tenderedWhenFull[0] == kSaved ? 1 : 0];
        QVERIFY2(cannotKeep.startsWith(QStringLiteral("A save whose answer from the database server is lost cannot be "
                                                      "followed past a restart of the program: its record cannot be "
                                                      "kept in the folder %1 (No space left on device).")
                                           .arg(folder)),
                 qPrintable(cannotKeep));
        // Its record stays on the disk, naming bill 2 as not settled.
        {
            QFile f(record);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), recordWhenFull);
        }
        QCOMPARE(markedDocuments(), QStringLiteral("bill 2"));

        // Bill 3, the disk still full: stored, told once more of nothing.
        Messages::clear();
        ringUpMilkAndBreadAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(markedDocuments(), QStringLiteral("bill 2\nbill 3"));

        QVERIFY(disk.makeRoom());
        if (billAfterRoom) {
            // Its record on the disk names neither bill 2 nor bill 3 now:
            // their marks go with this save.
            Messages::clear();
            ringUpMilkAndBreadAndTender();
            QCOMPARE(Messages::texts(), QStringList{kSaved});
            QCOMPARE(markedDocuments(), QStringLiteral("bill 4"));
        }
        forms::releaseAll();
        db().beforeStatement = nullptr;
        closeDataSource();

        // Started again: told what the record on the disk still names, then
        // a bill rung up; the start after that says nothing.
        QCOMPARE(runChild(QStringLiteral("start and ring up"), dsn), told);
        QCOMPARE(runChild(QStringLiteral("start"), dsn), QStringList());
        QCOMPARE(bills(), QStringLiteral("1|1|8.05\n2|2|8.05\n3|3|8.05\n4|4|8.05")
                              + (billAfterRoom ? QStringLiteral("\n5|5|8.05") : QString()));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailes")),
                 QString::number(billAfterRoom ? 10 : 8));
        QCOMPARE(stockOfMilkAndBread(), billAfterRoom ? QStringLiteral("115\n95") : QStringLiteral("116\n96"));
        QCOMPARE(markedDocuments(), marks);
    }

    // The disk full as bill 2's first Tender fails before its commit (its
    // record cannot be taken off the disk), then Tender again stores it; the
    // disk stays full until the program is closed. Started again once room
    // is made, the first Tender's record is never told (it was settled and
    // told then), and the stored one never reached the disk: nothing is.
    // Or the customer leaves after that first Tender failed and the program
    // is closed with no later save: that Tender was told at the time, and
    // is never told again.
    void fullDiskSettledSaveIsNotToldAgain_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("tenderAgain");
        QTest::newRow("embedded, Tender again") << false << true;
        QTest::newRow("server, Tender again") << true << true;
        QTest::newRow("embedded, closed with no later save") << false << false;
        QTest::newRow("server, closed with no later save") << true << false;
    }
    void fullDiskSettledSaveIsNotToldAgain()
    {
        QFETCH(bool, server);
        QFETCH(bool, tenderAgain);
        const QString folder = SaveJournal::folder();
        QString dsn;
        const std::unique_ptr<SmallDisk> small = onSmallDisk(server, &dsn);
        SmallDisk& disk = *small;
        if (!disk.mounted())
            QSKIP(qPrintable(QStringLiteral("the data folder cannot be put on a small disk here (%1)").arg(disk.why())));
        startAndStoreBillOne(dsn, server);
        if (QTest::currentTestFailed())
            return;

        // Bill 2's first Tender: the disk fills as its mark goes, and the
        // save fails there (nothing stored).
        bool filled = false;
        db().beforeStatement = [&](const QString& sql) {
            if (filled || !sql.startsWith(QLatin1String("insert into App_SaveMark (MarkId")))
                return;
            filled = disk.fill();
            throw DbError(QStringLiteral("disk I/O error"), sql);
        };
        Messages::clear();
        ringUpMilkAndBreadAndTender();
        QVERIFY(filled);
        QVERIFY2(Messages::texts().join(QLatin1Char('\n')).contains(QStringLiteral("disk I/O error")),
                 qPrintable(Messages::texts().join(QLatin1Char('\n'))));
        QCOMPARE(bills(), QStringLiteral("1|1|8.05"));
        db().beforeStatement = nullptr;
        if (tenderAgain) {
            // Tender again, the disk still full: stored once.
            Messages::clear();
            typeKey(Qt::Key_F2);
            QVERIFY2(Messages::texts().contains(kSaved), qPrintable(Messages::texts().join(QLatin1Char('\n'))));
            QCOMPARE(bills(), QStringLiteral("1|1|8.05\n2|2|8.05"));
        }
        forms::releaseAll();
        closeDataSource();

        QVERIFY(disk.makeRoom());
        QCOMPARE(runChild(QStringLiteral("start and ring up"), dsn), QStringList{kSaved});
        QCOMPARE(runChild(QStringLiteral("start"), dsn), QStringList());
        billsEachStoredOnce(tenderAgain ? 3 : 2);
        // The settled row went once no record named that Tender.
        QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark where Station = '(settled)'")),
                 QStringLiteral("0"));
    }

    // A Tender killed before its commit ran; the disk then fills. The next
    // start tells that bill not stored, and the cashier rings it up again,
    // the disk still full. Once room is made, the start after that tells
    // nothing: the bill told not stored was settled with the re-entry, and
    // every bill is stored once.
    void billToldNotStoredAndRungUpAgainOnAFullDisk_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded") << false;
    }
    void billToldNotStoredAndRungUpAgainOnAFullDisk()
    {
        QFETCH(bool, server);
        QString dsn;
        const std::unique_ptr<SmallDisk> small = onSmallDisk(server, &dsn);
        SmallDisk& disk = *small;
        if (!disk.mounted())
            QSKIP(qPrintable(QStringLiteral("the data folder cannot be put on a small disk here (%1)").arg(disk.why())));
        QVERIFY(runChild(QStringLiteral("before commit"), dsn, true).isEmpty());
        QCOMPARE(bills(), QString());
        QVERIFY(disk.fill());

        QString why;
        Messages::clear();
        QVERIFY2(startOn(dsn, server ? kUser : QString(), server ? kPassword : QString(), &why), qPrintable(why));
        QVERIFY2(Messages::texts().contains(notStoredText(1)), qPrintable(Messages::texts().join(QLatin1Char('\n'))));
        logInAs(2, QStringLiteral("cashier"));
        Messages::clear();
        ringUpMilkAndBreadAndTender();
        QVERIFY2(Messages::texts().contains(kSaved), qPrintable(Messages::texts().join(QLatin1Char('\n'))));
        QCOMPARE(bills(), QStringLiteral("1|1|8.05"));
        forms::releaseAll();
        db().close();

        QVERIFY(disk.makeRoom());
        const QStringList told = runChild(QStringLiteral("start"), dsn);
        QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
        QCOMPARE(runChild(QStringLiteral("start"), dsn), QStringList());
        billsEachStoredOnce(1);
    }

    // Another copy of the program was stopped while it held the record's
    // lock as this one started: the start waited for it once. That copy
    // ended; another, running, holds the lock for 1.5 s (its own write on a
    // slow disk) as the cashier presses Tender, and the program is killed
    // before the commit ran. The Tender waited for that copy and was
    // written down: the next start tells the bill not stored, once.
    void tenderAfterTheOneWaitOfARunIsToldAfterAKill()
    {
        db().close();
        runChild(QStringLiteral("a copy held the record: before commit"), kEmbedded, true);
        QCOMPARE(bills(), QString());
        QCOMPARE(runChild(QStringLiteral("start")), QStringList{notStoredText(1)});
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
    }

    // Two tills whose computers share one data folder (a network home
    // folder), and a record the version before left under this computer's
    // former name. TILL2's Tender is killed before its commit ran. TILL1's
    // start tells TILL2's bill and the older record's as those records' to
    // check, takes neither off, and writes no settled row for them; TILL2's
    // start then tells its own bill not stored, once.
    void tillsSharingADataFolderEachTellTheirOwn()
    {
        runSql(QStringLiteral("INSERT INTO POS_OpeningCash VALUES (6, 'TILL2', 2, '2026-12-05', '08:00:00', 100, 0, "
                              "100, 0, 1);"));
        const QStringList till2{QStringLiteral("TILL2PC"), QStringLiteral("till2-system-0002")};
        db().close();
        runChild(QStringLiteral("before commit"), kEmbedded, true, till2);
        const QString till2File =
            QDir(SaveJournal::folder()).filePath(QStringLiteral("unsettled-saves-dsnORVEL_X3-TILL2.json"));
        QVERIFY(QFile::exists(till2File));
        const QString oldFile =
            QDir(SaveJournal::folder()).filePath(QStringLiteral("unsettled-saves-dsnORVEL_X3-SHOP1.json"));
        {
            // The version before named no data source.
            QFile f(oldFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("[{\"document\":\"bill 7\",\"details\":\"total 3.45, 1 line\",\"mark\":"
                                   "\"5b0c52aa-90a4-4d3e-8f0b-2b7c9a1e5d07\",\"till\":\"SHOP1\",\"computer\":"
                                   "\"SHOP1PC\",\"system\":\"%1\",\"redo\":\"ring it up again\",\"owner\":\"1234\"}]")
                        .arg(sys::systemId())
                        .toUtf8());
        }
        const QString checkTill2 = QStringLiteral("Bill 1 of TILL2 (total 8.05, 2 lines) is named in the record %1, "
                                                  "which another till, or an earlier version of the program, keeps in "
                                                  "this data folder: it is that record's to look up, not this till's, "
                                                  "and it is left there. Check whether it is stored before entering "
                                                  "it again.")
                                       .arg(till2File);
        const QString checkOld = QStringLiteral("Bill 7 of SHOP1 (total 3.45, 1 line) is named in the record %1, "
                                                "which another till, or an earlier version of the program, keeps in "
                                                "this data folder: it is that record's to look up, not this till's, "
                                                "and it is left there. Check whether it is stored before entering it "
                                                "again.")
                                     .arg(oldFile);
        QCOMPARE(runChild(QStringLiteral("start")), (QStringList{checkOld, checkTill2}));
        QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark where Station = '(settled)'")),
                 QStringLiteral("0"));
        // The older record is told by every till that reads it.
        QCOMPARE(runChild(QStringLiteral("start"), kEmbedded, false, till2),
                 (QStringList{checkOld, QStringLiteral("Bill 1 of TILL2 (total 8.05, 2 lines) was not stored: ring it "
                                                       "up again.")}));
        QCOMPARE(runChild(QStringLiteral("start"), kEmbedded, false, till2), QStringList{checkOld});
        // TILL2's is settled; the older record's stays for its check.
        QCOMPARE(runChild(QStringLiteral("start")), QStringList{checkOld});
        QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark where Station = '(settled)'")),
                 QStringLiteral("0"));
        QCOMPARE(bills(), QString());
    }

    // A Tender without a mark (the table of marks cannot be made with this
    // login), its program killed once its commit ran, after another till
    // took the number the bill had on screen: the clock has milliseconds.
    // The next start names the bill by the number it was stored under.
    void savedUnderAnotherNumberIsNamedByIt()
    {
        runSql(QStringLiteral("DROP TABLE IF EXISTS App_SaveMark;"));
        db().close();
        childRun.run(QStringLiteral("without marks, another till first: after commit"),
                     {{QStringLiteral("DSN"), kEmbedded}, {QStringLiteral("DATABASE"), databasePath()}}, true, 120000);
        QCOMPARE(stored(QStringLiteral("select SalesId, TillID from POS_ItemSale order by SalesId")),
                 QStringLiteral("1|TILL2\n2|TILL1"));
        const QStringList told = runChild(QStringLiteral("start"));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("It is not known whether bill 2 of TILL1 (total 8.05, 2 lines) was "
                                                   "stored: its save left no mark")),
                 qPrintable(told[0]));
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
    }

    // A till's data folder copied while a save's outcome is not known: on
    // the embedded database the program killed as its Tender commits, on
    // the shop's server through FreeTDS the commit's answer lost; the
    // commit ran, or not. The till settles it: started again it looks the
    // bill up stored, or is told it was not stored and the cashier rings it
    // up again; on the server its Tender pressed again finds it stored or
    // stores it now. It rings up the next bill. The copy is then started,
    // on another computer (another name and system, or the same name on
    // another system: a cloned image), or on this one (a backup put back),
    // and rings up a bill. It tells the bill as stored,
    // as the other computer's to look up, or as one of the same number
    // holding the same in the bill list: never as one to ring up again.
    // Every bill is stored once.
    void copiedRecordNeverSaysRingUpAgain_data()
    {
        QTest::addColumn<bool>("server");          // FreeTDS and the shop's server, else the embedded database
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<QStringList>("computer"); // the copy's name and system; this one when empty
        QTest::addColumn<QString>("told");          // what the copy is told of bill 1
        const QStringList another{QStringLiteral("TILL1SPARE"), QStringLiteral("spare-system-0001")};
        const QString elsewhere =
            QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was sent from the computer TILL1PC, whose record of "
                           "it was copied onto this one: it is that computer's to look up, not this till's. Check "
                           "whether it is stored before entering it again.");
        // Its mark is gone from the table (taken away once the till's own
        // record no longer named it), while bill 1 holding the same is
        // stored: told as not known, naming who sent each and when.
        const QString sameNumber =
            QStringLiteral("It is not known whether bill 1 of TILL1 (total 8.05, 2 lines) was stored: its mark is not "
                           "in the table of marks, but a bill of that number holding the same, sent by cashier 2 at ");
        for (const bool server : {false, true}) {
            const QString on = server ? QStringLiteral("server, ") : QStringLiteral("embedded, ");
            QTest::newRow(qPrintable(on + QStringLiteral("stored, copy on another computer")))
                << server << true << another << elsewhere;
            QTest::newRow(qPrintable(on + QStringLiteral("stored, copy put back on this computer")))
                << server << true << QStringList() << sameNumber;
            QTest::newRow(qPrintable(on + QStringLiteral("not stored, copy on another computer")))
                << server << false << another << elsewhere;
            QTest::newRow(qPrintable(on + QStringLiteral("not stored, copy on a computer of the same name")))
                << server << false << QStringList{QStringLiteral("TILL1PC"), QStringLiteral("cloned-system-0002")}
                << elsewhere;
            QTest::newRow(qPrintable(on + QStringLiteral("not stored, copy put back on this computer")))
                << server << false << QStringList() << sameNumber;
        }
    }
    void copiedRecordNeverSaysRingUpAgain()
    {
        QFETCH(bool, server);
        QFETCH(bool, commitRuns);
        QFETCH(QStringList, computer);
        QFETCH(QString, told);
        const QString folder = SaveJournal::folder();
        const QString copy = folder + QStringLiteral(".copy");
        const QString till = folder + QStringLiteral(".till");
        QDir(copy).removeRecursively();
        QDir(till).removeRecursively();
        const QString dsn = server ? addServerDataSource() : kEmbedded;
        closeDataSource();

        if (server) {
            QString why;
            Messages::clear();
            QVERIFY2(startOn(dsn, kUser, kPassword, &why), qPrintable(why));
            QCOMPARE(Messages::texts(), QStringList());
            logInAs(2, QStringLiteral("cashier"));
            tds::loseNextCommitAnswer(*m_server, commitRuns);
            ringUpMilkAndBreadAndTender();
            QCOMPARE(Messages::texts().size(), 1);
            QVERIFY2(Messages::texts()[0].startsWith(QStringLiteral("It is not known yet whether bill 1 was stored")),
                     qPrintable(Messages::texts()[0]));
        } else {
            runChild(commitRuns ? QStringLiteral("after commit") : QStringLiteral("before commit"), dsn, true);
        }
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder, copy}), 0);

        // The till settles it (a bill not stored rung up again), then rings
        // up the next bill.
        if (server) {
            m_server->setScript(nullptr);
            m_server->resume();
            Messages::clear();
            typeKey(Qt::Key_F2);
            QCOMPARE(Messages::texts(), QStringList{kSaved});
            Messages::clear();
            ringUpMilkAndBreadAndTender();
            QCOMPARE(Messages::texts(), QStringList{kSaved});
            forms::releaseAll();
            closeDataSource();
        } else {
            QCOMPARE(runChild(QStringLiteral("start and ring up"), dsn),
                     (QStringList{commitRuns ? storedText(1) : notStoredText(1), kSaved}));
            QCOMPARE(runChild(QStringLiteral("start and ring up"), dsn), QStringList{kSaved});
        }
        QCOMPARE(runChild(QStringLiteral("start"), dsn), QStringList());

        // The copy in the data folder's place.
        QVERIFY(QDir().rename(folder, till));
        QVERIFY(QDir().rename(copy, folder));
        const QStringList shown = runChild(QStringLiteral("start and ring up"), dsn, false, computer);
        for (const QString& text : shown)
            QVERIFY2(!text.contains(QLatin1String("ring it up again")), qPrintable(text));
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0] == told || (told.endsWith(QLatin1String(" at ")) && shown[0].startsWith(told)),
                 qPrintable(shown[0]));
        QCOMPARE(shown[1], kSaved);
        QCOMPARE(runChild(QStringLiteral("start"), dsn, false, computer), QStringList());
        QVERIFY(QDir(folder).removeRecursively());
        // The till's own data folder back: nothing more to tell.
        QVERIFY(QDir().rename(till, folder));
        QCOMPARE(runChild(QStringLiteral("start"), dsn), QStringList());

        // Bill 1 (stored by its lost save, or rung up again), the till's
        // next bills and the copy's: each once.
        billsEachStoredOnce(!server && commitRuns ? 4 : 3);
    }

    // ------------------------------------------------------------ children

    // Runs only as a child started above: the program started on the data
    // source and data folder given, as the computer given, doing what its
    // role says.
    void child()
    {
        if (!isChild())
            QSKIP("runs in a child process");
        const QString role = childRun.takeOver(kNow);
        if (!childRun.value("COMPUTER").isEmpty()) {
            sys::setComputerNameOverride(childRun.value("COMPUTER"));
            sys::setSystemIdOverride(childRun.value("SYSTEM"));
        }
        const auto written = childRun.messagesWrittenAtEnd();
        const QString login = childRun.value("LOGIN");
        QString step = role;
        const QString lock = QDir(SaveJournal::folder()).filePath(QStringLiteral("unsettled-saves-%1-TILL1.json.lock")
                                                                      .arg(childRun.value("DSN")));
        std::unique_ptr<StoppedCopy> stopped;
        if (step.startsWith(QLatin1String("a copy held the record: "))) {
            step = step.section(QStringLiteral(": "), 1);
            QDir().mkpath(SaveJournal::folder());
            stopped = std::make_unique<StoppedCopy>(lock);
            QVERIFY(stopped->holding());
        }
        if (step.startsWith(QLatin1String("without marks, another till first: "))) {
            // The table of marks cannot be made with this login; the clock
            // has milliseconds; another till takes bill 1 as this one's
            // Tender begins.
            step = step.section(QStringLiteral(": "), 1);
            sys::setNowOverride([] { return kNow.addMSecs(250); });
            failStatement(QStringLiteral("CREATE TABLE IF NOT EXISTS App_SaveMark"),
                          QStringLiteral("not authorized"));
        }
        QString why;
        QVERIFY2(startOn(childRun.value("DSN"), login, login.isEmpty() ? QString() : kPassword, &why),
                 qPrintable(why));
        if (role.endsWith(QLatin1String("commit"))) {
            // Killed as the commit goes out, before it runs or once it ran
            // (the answer never read).
            killAtCommit(step.startsWith(QLatin1String("after")));
            if (stopped) {
                // Waited for once, at the start; gone now. Another copy
                // takes the lock as the cashier rings the bill up.
                stopped.reset();
                QVERIFY(copyHoldsTheLockFor(lock, 1500));
            } else if (step != role) {
                const auto kill = db().beforeStatement;
                db().beforeStatement = [kill, taken = false](const QString& sql) mutable {
                    if (!taken && sql == QLatin1String("BEGIN IMMEDIATE")) {
                        taken = true;
                        QProcess other;
                        other.start(QStringLiteral("sqlite3"), {childRun.value("DATABASE")});
                        other.write("INSERT INTO POS_ItemSale (SalesId, InvNo, InvDate, TillID, UserID, NetAmount, "
                                    "InvTime) VALUES (1, 1, '2026-12-05', 'TILL2', 3, 4.60, '09:06:00');\n");
                        other.closeWriteChannel();
                        other.waitForFinished(60000);
                        if (other.exitCode() != 0 || !other.readAllStandardError().isEmpty())
                            qFatal("another till could not store its bill");
                    }
                    kill(sql);
                };
            }
            logInAs(2, QStringLiteral("cashier"));
            ringUpMilkAndBreadAndTender();
            QFAIL("the commit went out");
        }
        if (role.endsWith(QLatin1String("ring up"))) {
            logInAs(2, QStringLiteral("cashier"));
            ringUpMilkAndBreadAndTender();
        }
        forms::releaseAll();
        closeDataSource();
    }
};

QUENNOR_TEST_MAIN(TestCopiedRecord)
#include "test_copied_record.moc"
