// Saves whose answer was lost, met again when the program is started anew:
// each start is a process of its own (this test program run as a child),
// all of them on one database and one data folder, as copies of the program
// on one till computer share them.
#include "ChildRun.h"
#include "Fixture.h"
#include "SaleDriver.h"

#include "app/Session.h"
#include "platform/LostAnswers.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/SaveJournal.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace testenv;

namespace {
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 5, 7));
const char* kShift = "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', '08:00:00', 100, 0, 100, 0, 1);\n";
const QString kNotStored = QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was not stored: ring it up again.");
const QString kStored = QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was stored at 09:05; it is in the bill list.");
const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Bill!");
const QString kJournalName = QStringLiteral("unsettled-saves-dsnORVEL_X3-TILL1.json");
// Said by a child that could read the record file it was to be refused.
const QString kRecordReadable = QStringLiteral("the record file could be read");

// This test program started again, and what it is asked to do there.
ChildRun childRun("QUENNOR_RESTART");

bool isChild() { return childRun.isChild(); }

// Takes a leading flag off a child's role: true when it was there.
bool takeFlag(QString& role, const QString& flag)
{
    if (!role.startsWith(flag))
        return false;
    role.remove(0, flag.size());
    return true;
}

// A process of the superuser reads and writes any file whatever its
// permissions; a child standing for a shop's user gives that up.
void dropFileOverride()
{
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &head, caps) != 0)
        return;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        caps[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
    ::syscall(SYS_capset, &head, caps);
}

// The program's own message boxes on screen: each is read and OK pressed,
// but the program is killed (a power cut) while the one that says what
// became of bill 1 is on screen. What was read is written out first.
void killWhileTheNoticeIsOnScreen()
{
    setMsgBoxResponder(nullptr);
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [] {
        static QStringList read;
        static QPointer<QMessageBox> seen;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == seen || !box->isVisible())
            return;
        seen = box;
        read << box->text();
        if (box->text().startsWith(QLatin1String("Bill 1 of TILL1"))) {
            childRun.writeMessages(read);
            ::raise(SIGKILL);
        }
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && box->isAncestorOf(focused) ? focused : box, Qt::Key_Return);
    });
    watch->start(20);
}

QString stored(const QString& sql) { return rowTexts(sql).join(QLatin1Char('\n')); }

// A bill of milk and bread rung up by the scanner, 10 received, and Tender.
void ringUpAndTender() { ringUpMilkAndBreadAndTender(); }
// The record of bill 7 of TILL1 as a run writes it down at its commit (the
// bill then not in the database).
UnsettledSave unstoredBill7()
{
    UnsettledSave e;
    e.document = QStringLiteral("bill 7");
    e.countSql = QStringLiteral("select count(*), count(*) from POS_ItemSale where SalesId=?");
    e.params = {7};
    e.mark = QStringLiteral("7d1e0c52-90a4-4d3e-8f0b-2b7c9a1e5d37");
    // Written while the table of marks held its own row, which is there still.
    e.table = QStringLiteral("7ab1e000-90a4-4d3e-8f0b-2b7c9a1e5d37");
    runSql(QStringLiteral("INSERT OR IGNORE INTO App_SaveMark VALUES ('%1', '(table)', 'the table', NULL);").arg(e.table));
    e.till = QStringLiteral("TILL1");
    e.ifNotStored = QStringLiteral("ring it up again");
    return e;
}

// The station an earlier version of the program wrote its marks under on
// this computer: the till, the computer's name and a digest of the path of
// the record.
QString earlierVersionsStation()
{
    const QString path = QFileInfo(QDir(SaveJournal::folder()).filePath(kJournalName)).absoluteFilePath();
    return QStringLiteral("TILL1@%1/%2")
        .arg(QSysInfo::machineHostName(),
             QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(12)));
}

} // namespace

class TestRestart : public QObject {
    Q_OBJECT

    // What the database holds in the end, read by the test itself: our
    // till's bills ("id|number|total"), how many bill lines, the stock of
    // milk and bread.
    static void storedAre(const QString& bills, const QString& lines, const QString& stock)
    {
        QString why;
        QVERIFY2(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale "
                                       "where TillID = 'TILL1'")),
                 bills);
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailes")), lines);
        QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (1, 9) order by Item_ID")),
                 stock);
    }
    // Starts the program as a process of its own in the given role; the
    // messages it showed, one a line.
    static QStringList runChild(const QString& role, bool killed = false)
    {
        return childRun.run(role, {}, killed);
    }
    // The same, started by `wrapper` (a program and its arguments, the
    // child's command line after them) when given; `killed` says whether it
    // was killed.
    static QStringList runChildUnder(const QStringList& wrapper, const QString& role, bool* killed)
    {
        return childRun.runTellingKilled(role, {}, killed, 60000, wrapper);
    }

private slots:
    void initTestCase()
    {
        if (isChild())
            return;
        sys::setNowOverride([] { return kNow; });
    }

    void init()
    {
        if (isChild())
            return;
        freshDatabase(QString::fromLatin1(kShift), true);
    }

    // Killed as its Tender commits, before or after the commit ran; started
    // again twice. The first start says, once, what became of the bill (by
    // its number, total and lines); the cashier rings it up again where it
    // was not stored; the next start says nothing. Where another till took
    // the bill's number meanwhile, that bill is not taken for it. Where the
    // first start could not ask, the next Tender asks first; a bill found
    // stored then stops that Tender, as the bill on screen may be the same
    // sale rung up again.
    void killedTenderIsToldOnce_data()
    {
        QTest::addColumn<QString>("killed");
        QTest::addColumn<bool>("anotherTill");
        QTest::addColumn<bool>("unreachableAtStart"); // the first start cannot look it up
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("bills"); // our till's bills in the end
        QTest::newRow("before the commit") << QStringLiteral("before commit") << false << false << kNotStored
                                           << QStringLiteral("1|1|8.05");
        QTest::newRow("before the commit, not looked up at the first start")
            << QStringLiteral("before commit") << false << true << kNotStored << QStringLiteral("1|1|8.05");
        QTest::newRow("before the commit, another till took its number")
            << QStringLiteral("before commit") << true << false
            << kNotStored
            << QStringLiteral("2|2|8.05");
        QTest::newRow("after the commit")
            << QStringLiteral("after commit") << false << false
            << QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was stored at 09:05; it is in the bill list.")
            << QStringLiteral("1|1|8.05");
        QTest::newRow("after the commit, not looked up at the first start")
            << QStringLiteral("after commit") << false << true << kStored << QStringLiteral("1|1|8.05");
    }
    void killedTenderIsToldOnce()
    {
        QFETCH(QString, killed);
        QFETCH(bool, anotherTill);
        QFETCH(bool, unreachableAtStart);
        QFETCH(QString, told);
        QFETCH(QString, bills);
        closeDataSource();
        runChild(killed, true);
        if (anotherTill)
            runSql(QStringLiteral("INSERT INTO POS_ItemSale (SalesId, InvNo, InvDate, TillID, UserID, NetAmount, "
                                  "InvTime) VALUES (1, 1, '2026-12-05', 'TILL2', 3, 4.60, '09:06:00');"));
        // Not stored, the cashier rings it up again at once.
        const bool ringAgain = !told.contains(QLatin1String(" was stored at "));
        if (unreachableAtStart) {
            // Not known at that start; the next bill's Tender looks it up
            // first and names it, then stores the next bill.
            const QStringList shown = runChild(QStringLiteral("start unreachable and ring up"));
            // The bill on screen is stored, or stopped for the cashier to
            // check it, in words of its own (never that the save failed).
            const QStringList then = ringAgain
                ? QStringList{QStringLiteral("Record Saved; Press Enter Key to Print Bill!")}
                : QStringList{QStringLiteral("Nothing of the bill on screen (total 8.05, 2 lines) was stored. Check "
                                             "that it is not bill 1 of TILL1 (total 8.05, 2 lines) entered again; "
                                             "the next save stores it.")};
            QCOMPARE(shown.size(), 2 + then.size());
            QVERIFY2(shown[0].startsWith(QStringLiteral("It is not known yet whether Bill 1 of TILL1 (total 8.05, 2 "
                                                        "lines) was stored")),
                     qPrintable(shown[0]));
            QCOMPARE(shown.mid(1), QStringList{told} + then);
        } else {
            QCOMPARE(runChild(ringAgain ? QStringLiteral("start and ring up") : QStringLiteral("start")),
                     ringAgain ? (QStringList{told, QStringLiteral("Record Saved; Press Enter Key to Print Bill!")})
                               : QStringList{told});
        }
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());

        storedAre(bills, QStringLiteral("2"), QStringLiteral("119\n99"));
    }

    // Killed at a Tender's commit, before or after the commit ran; the next
    // start tells what became of the bill, at once or, when the server
    // cannot be asked then, before the next bill's Tender. The program is
    // killed (a power cut) while that message is on screen, before OK is
    // pressed: the start after tells it once more, the one after that says
    // nothing. The bill is stored once or not at all.
    void noticeKilledBeforeOkIsToldAgain_data()
    {
        QTest::addColumn<QString>("killed");
        QTest::addColumn<bool>("toldAtTender"); // the first start cannot look it up
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("bills"); // our till's bills in the end
        QTest::addColumn<QString>("stock"); // milk, bread
        QTest::newRow("not stored, told at the start")
            << QStringLiteral("before commit") << false << kNotStored << QString() << QStringLiteral("120\n100");
        QTest::newRow("stored, told at the start")
            << QStringLiteral("after commit") << false << kStored << QStringLiteral("1|1|8.05")
            << QStringLiteral("119\n99");
        QTest::newRow("not stored, told before the next Tender")
            << QStringLiteral("before commit") << true << kNotStored << QString() << QStringLiteral("120\n100");
        QTest::newRow("stored, told before the next Tender")
            << QStringLiteral("after commit") << true << kStored << QStringLiteral("1|1|8.05")
            << QStringLiteral("119\n99");
    }
    void noticeKilledBeforeOkIsToldAgain()
    {
        QFETCH(QString, killed);
        QFETCH(bool, toldAtTender);
        QFETCH(QString, told);
        QFETCH(QString, bills);
        QFETCH(QString, stock);
        closeDataSource();
        runChild(killed, true);
        const QStringList read = runChild(QStringLiteral("killed at the notice: ")
                                              + (toldAtTender ? QStringLiteral("start unreachable and ring up")
                                                              : QStringLiteral("start")),
                                          true);
        if (toldAtTender) {
            QCOMPARE(read.size(), 2);
            QVERIFY2(read[0].startsWith(QStringLiteral("It is not known yet whether Bill 1 of TILL1 (total 8.05, 2 "
                                                       "lines) was stored")),
                     qPrintable(read[0]));
            QCOMPARE(read[1], told);
        } else {
            QCOMPARE(read, QStringList{told});
        }
        QCOMPARE(runChild(QStringLiteral("start")), QStringList{told});
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());

        storedAre(bills, bills.isEmpty() ? QStringLiteral("0") : QStringLiteral("2"), stock);
    }

    // A record an earlier version of the program left names only the
    // process that wrote it. Whatever runs under that number now (here
    // this very test), the record is taken over and told; it has no mark
    // of its save to look up, so it is told as not known, never guessed
    // from the bill its number names.
    void recordOfAnEarlierVersionIsTold()
    {
        QDir().mkpath(SaveJournal::folder());
        QFile f(QDir(SaveJournal::folder()).filePath(kJournalName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QJsonObject record{
            {QStringLiteral("document"), QStringLiteral("bill 1")},
            {QStringLiteral("sql"), QStringLiteral("select count(*) from POS_ItemSale where SalesId=? and InvNo=?")},
            {QStringLiteral("params"), QJsonArray{QJsonArray{QStringLiteral("i"), QStringLiteral("1")},
                                                  QJsonArray{QStringLiteral("i"), QStringLiteral("1")}}},
            {QStringLiteral("sent"), QStringLiteral("2026-12-05T09:05:07")},
            {QStringLiteral("found"), QStringLiteral("it is in the bill list")},
            {QStringLiteral("redo"), QStringLiteral("ring it up again")},
            {QStringLiteral("till"), QStringLiteral("TILL1")},
            {QStringLiteral("pid"), QString::number(::getpid())}};
        f.write(QJsonDocument(QJsonArray{record}).toJson());
        f.close();
        closeDataSource();
        QCOMPARE(runChild(QStringLiteral("start")),
                 QStringList{QStringLiteral("It is not known whether bill 1 of TILL1 was stored: its save left no "
                                            "mark in the database to look it up by. Check whether it is stored "
                                            "before entering it again.")});
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
    }

    // Another copy of the program that is running keeps its records: a
    // copy started meanwhile neither tells them nor takes them.
    void runningCopyKeepsItsRecords()
    {
        SaveJournal running;
        running.open(QStringLiteral("dsnORVEL_X3"), QStringLiteral("TILL1"));
        running.add(unstoredBill7());
        closeDataSource();
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
        running.close();
        QCOMPARE(runChild(QStringLiteral("start")),
                 QStringList{QStringLiteral("Bill 7 of TILL1 was not stored: ring it up again.")});
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
    }

    // The record cannot grow (a full disk): it stays as it was, another
    // copy's entry whole, never half overwritten with this one's; the user
    // is told the record cannot be kept.
    void recordThatCannotGrowStaysWhole()
    {
        SaveJournal running;
        running.open(QStringLiteral("dsnORVEL_X3"), QStringLiteral("TILL1"));
        running.add(unstoredBill7());
        QFile file(QDir(SaveJournal::folder()).filePath(kJournalName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY(before.contains("bill 7"));

        SaveJournal second;
        second.open(QStringLiteral("dsnORVEL_X3"), QStringLiteral("TILL1"));
        (void)second.takeProblems();
        UnsettledSave bill8 = unstoredBill7();
        bill8.document = QStringLiteral("bill 8");
        bill8.details = QString(8000, QLatin1Char('x'));
        bill8.mark = QStringLiteral("8d1e0c52-90a4-4d3e-8f0b-2b7c9a1e5d38");
        {
            // No file of this process may grow past what the record holds.
            struct rlimit limit {};
            QVERIFY(::getrlimit(RLIMIT_FSIZE, &limit) == 0);
            const struct rlimit full { rlim_t(before.size()), limit.rlim_max };
            const auto previous = std::signal(SIGXFSZ, SIG_IGN);
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &full) == 0);
            second.add(bill8);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, previous);
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        const QStringList problems = second.takeProblems();
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].startsWith(QStringLiteral("A save whose answer from the database server is lost cannot "
                                                       "be followed past a restart of the program")),
                 qPrintable(problems[0]));
        // The other copy's mark is still among those kept.
        QVERIFY(second.allMarks().contains(unstoredBill7().mark));
        second.close();
        running.close();
    }

    // A run rewrites the record so that it shrinks: it takes over a long
    // entry and a short one that an ended run left, then settles the long
    // one. The run is killed at each step of its rewrites in turn (each
    // write, cut, sync and rename of the record's files, the first, the
    // second, ... until it runs through): the next run reads the record as
    // it was or as it became, the short entry there, the long one there or
    // not, and nothing is set aside as unreadable.
    void recordKilledAtAnyStepOfItsRewriteReadsWhole_data()
    {
        QTest::addColumn<QString>("call");
        for (const char* call :
             {"pwrite64", "write", "ftruncate", "fdatasync", "fsync", "rename", "renameat", "renameat2"})
            QTest::newRow(call) << QString::fromLatin1(call);
    }
    void recordKilledAtAnyStepOfItsRewriteReadsWhole()
    {
        QFETCH(QString, call);
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is not installed (tools/install-deps.sh installs it)");
        const UnsettledSave shortOne = unstoredBill7();
        UnsettledSave longOne = unstoredBill7();
        longOne.document = QStringLiteral("bill 8");
        longOne.details = QString(4000, QLatin1Char('x'));
        longOne.mark = QStringLiteral("8d1e0c52-90a4-4d3e-8f0b-2b7c9a1e5d38");
        QDir(SaveJournal::folder()).removeRecursively();
        QVERIFY(QDir().mkpath(SaveJournal::folder()));
        const QString folder = QFileInfo(SaveJournal::folder()).canonicalFilePath();
        const QString record = QDir(folder).filePath(kJournalName);
        for (int step = 1;; ++step) {
            QDir(folder).removeRecursively();
            {
                SaveJournal ended;
                ended.open(QStringLiteral("dsnORVEL_X3"), QStringLiteral("TILL1"));
                ended.add(longOne);
                ended.add(shortOne);
                QCOMPARE(ended.takeProblems(), QStringList());
                ended.close();
            }
            // Killed as it enters the call on a file of the record's (its
            // folder's for a sync of its list of files) for the step-th time.
            const QStringList killer{strace,
                                     QStringLiteral("-qq"),
                                     QStringLiteral("-f"),
                                     QStringLiteral("-o"),
                                     QStringLiteral("/dev/null"),
                                     QStringLiteral("-P"),
                                     record,
                                     QStringLiteral("-P"),
                                     record + QStringLiteral(".new"),
                                     QStringLiteral("-P"),
                                     folder,
                                     QStringLiteral("-e"),
                                     QStringLiteral("trace=?") + call,
                                     QStringLiteral("-e"),
                                     QStringLiteral("inject=?%1:signal=KILL:when=%2").arg(call).arg(step)};
            bool killed = false;
            const QStringList shown = runChildUnder(killer, QStringLiteral("settle the long bill"), &killed);
            if (QTest::currentTestFailed())
                return;

            SaveJournal next;
            next.open(QStringLiteral("dsnORVEL_X3"), QStringLiteral("TILL1"));
            const QString at = QStringLiteral("killed at %1 number %2").arg(call).arg(step);
            const QStringList problems = next.takeProblems();
            QVERIFY2(problems.isEmpty(), qPrintable(at + QStringLiteral(": ") + problems.join(QLatin1Char(' '))));
            QVERIFY2(QDir(folder).entryList({kJournalName + QStringLiteral(".unreadable-*")}).isEmpty(),
                     qPrintable(at));
            QStringList documents;
            for (const UnsettledSave& e : next.entries())
                documents << e.document;
            documents.sort();
            next.close();
            if (!killed) {
                // It ran through: the long one is settled.
                QCOMPARE(shown, QStringList());
                QCOMPARE(documents, QStringList{shortOne.document});
                break;
            }
            if (documents != QStringList{shortOne.document})
                QVERIFY2(documents == (QStringList{shortOne.document, longOne.document}),
                         qPrintable(at + QStringLiteral(": ") + documents.join(QStringLiteral(", "))));
        }
    }

    // A save takes away only marks its own record wrote for saves known
    // stored, by their identifiers: a mark a record still names (a running
    // copy's), one under the computer's station that no record names, one
    // of another computer and one an earlier version wrote all stay.
    // Another computer or a clone that shares the station never loses a
    // mark it may still look up.
    void marksStillNamedAreKept()
    {
        SaveJournal running;
        running.open(QStringLiteral("dsnORVEL_X3"), QStringLiteral("TILL1"));
        UnsettledSave held = unstoredBill7();
        running.add(held);
        const QString station = QStringLiteral("TILL1 on this computer");
        runSql(QStringLiteral("INSERT INTO App_SaveMark VALUES ('%1', '%2', 'bill 7', NULL);"
                              "INSERT INTO App_SaveMark VALUES ('no-record-names-it', '%2', 'bill 3', NULL);"
                              "INSERT INTO App_SaveMark VALUES ('another-computers', 'TILL1@elsewhere/0', 'bill 4', "
                              "NULL);"
                              "INSERT INTO App_SaveMark VALUES ('an-earlier-versions', '%3', 'bill 5', NULL);")
                   .arg(held.mark, station, earlierVersionsStation()));
        closeDataSource();
        QCOMPARE(runChild(QStringLiteral("start and ring up")), QStringList{kSaved});
        running.close();
        QString why;
        QVERIFY2(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        const QStringList marks =
            rowTexts(QStringLiteral("select MarkId, Station = '%1', Document from App_SaveMark where Station <> "
                                    "'(table)' order by Document")
                         .arg(station));
        QCOMPARE(marks.size(), 5);
        QVERIFY2(marks[0].endsWith(QStringLiteral("|bill 1")), qPrintable(marks[0]));
        QCOMPARE(marks[1], QStringLiteral("no-record-names-it|1|bill 3"));
        QCOMPARE(marks[2], QStringLiteral("another-computers|0|bill 4"));
        QCOMPARE(marks[3], QStringLiteral("an-earlier-versions|0|bill 5"));
        QCOMPARE(marks[4], held.mark + QStringLiteral("|1|bill 7"));
    }

    // Two computers of one name, the program's data folder at the same path
    // on each (a cloned image): a save killed at its commit on one, a bill
    // rung up on the other meanwhile, then the first started again. Each
    // keeps its own marks: the first is told what became of its bill, and
    // its next save leaves the other's mark alone. A mark found stored by
    // a look-up at a start leaves the table with the next save, once no
    // record names it.
    void computersOfOneNameKeepTheirOwnMarks_data()
    {
        QTest::addColumn<QString>("killed");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("bills");
        QTest::addColumn<QString>("marks"); // the documents whose marks are left in the end
        // Bill 1's mark, found stored by the start, goes with the next save
        // once no record names it.
        QTest::newRow("stored") << QStringLiteral("after commit") << kStored
                                << QStringLiteral("1|1|8.05\n2|2|8.05\n3|3|8.05")
                                << QStringLiteral("bill 2\nbill 3");
        // The other computer's bill took its number, holding the same: the
        // message says so, naming who sent each and when, and never "ring
        // it up again".
        QTest::newRow("not stored") << QStringLiteral("before commit")
                                    << QStringLiteral("It is not known whether bill 1 of TILL1 (total 8.05, 2 lines) "
                                                      "was stored: its mark is not in the table of marks, but a bill "
                                                      "of that number holding the same, sent by cashier 2 at ")
                                    << QStringLiteral("1|1|8.05\n2|2|8.05") << QStringLiteral("bill 1\nbill 2");
    }
    void computersOfOneNameKeepTheirOwnMarks()
    {
        QFETCH(QString, killed);
        QFETCH(QString, told);
        QFETCH(QString, bills);
        QFETCH(QString, marks);
        const QString folder = SaveJournal::folder();
        const QString first = folder + QStringLiteral(".first");
        const QString second = folder + QStringLiteral(".second");
        QDir(first).removeRecursively();
        QDir(second).removeRecursively();
        closeDataSource();
        // The first computer.
        runChild(killed, true);
        QVERIFY(QDir().rename(folder, first));
        // The second, its data folder at the same path.
        QCOMPARE(runChild(QStringLiteral("start and ring up")), QStringList{kSaved});
        QVERIFY(QDir().rename(folder, second));
        // The first once more.
        QVERIFY(QDir().rename(first, folder));
        const QStringList shown = runChild(QStringLiteral("start and ring up"));
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0] == told || (told.endsWith(QLatin1String(" at ")) && shown[0].startsWith(told)),
                 qPrintable(shown[0]));
        QCOMPARE(shown[1], kSaved);
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
        QDir(second).removeRecursively();

        QString why;
        QVERIFY2(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale "
                                       "where TillID = 'TILL1'")),
                 bills);
        QCOMPARE(stored(QStringLiteral("select Document from App_SaveMark where Station <> '(table)' order by "
                                       "Document")),
                 marks);
    }

    // A save that left neither a mark nor a look-up of its own (a delete on
    // a database without the table of marks) stays on the record: the next
    // start tells it as one that cannot be looked up, once.
    void saveWithoutMarkOrLookUpIsToldAtTheNextStart()
    {
        closeDataSource();
        {
            SaveJournal ended;
            ended.open(QStringLiteral("dsnORVEL_X3"), QStringLiteral("TILL1"));
            UnsettledSave deletion;
            deletion.document = QStringLiteral("deletion of customer 4");
            deletion.till = QStringLiteral("TILL1");
            deletion.ifNotStored = QStringLiteral("delete it again");
            ended.add(deletion);
            ended.close();
        }
        QCOMPARE(runChild(QStringLiteral("start")),
                 QStringList{QStringLiteral("It is not known whether deletion of customer 4 of TILL1 was stored: its "
                                            "save left no mark in the database to look it up by. Check whether it is "
                                            "stored before entering it again.")});
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
    }

    // A till's computer run once, then its disk copied as the next till's
    // image: the same system identifier, the same computer name, the same
    // record (a common way to set up tills). The first till's Tender is
    // killed at its commit once it ran; the clone rings up a bill. The
    // clone's save takes away no mark the first till may still look up:
    // the first till's next start tells its bill stored, and every bill is
    // stored once.
    void cloneOfATillLeavesTheFirstTillsMarks()
    {
        const QString folder = SaveJournal::folder();
        const QString clone = folder + QStringLiteral(".clone");
        const QString first = folder + QStringLiteral(".first");
        QDir(clone).removeRecursively();
        QDir(first).removeRecursively();
        closeDataSource();
        QCOMPARE(runChild(QStringLiteral("start and ring up")), QStringList{kSaved});
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder, clone}), 0);
        runChild(QStringLiteral("after commit"), true);
        // The clone, on its own computer.
        QVERIFY(QDir().rename(folder, first));
        QVERIFY(QDir().rename(clone, folder));
        QCOMPARE(runChild(QStringLiteral("start and ring up")), QStringList{kSaved});
        QVERIFY(QDir(folder).removeRecursively());
        // The first till once more.
        QVERIFY(QDir().rename(first, folder));
        QString told = kStored;
        told.replace(QStringLiteral("Bill 1 "), QStringLiteral("Bill 2 "));
        QCOMPARE(runChild(QStringLiteral("start")), QStringList{told});
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());

        QString why;
        QVERIFY2(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale "
                                       "where TillID = 'TILL1'")),
                 QStringLiteral("1|1|8.05\n2|2|8.05\n3|3|8.05"));
    }

    // Two copies of the program on one computer, the record's file not to
    // be written (a folder stands where it goes) from the start or from
    // the running copy's save on: each keeps its records in memory only. A
    // save of the other copy leaves the running copy's mark alone, and its
    // bill, stored, is looked up as stored.
    void copiesWithoutARecordKeepTheirOwnMarks_data()
    {
        QTest::addColumn<bool>("fromTheStart");
        QTest::newRow("from the start") << true;
        QTest::newRow("from the running copy's save on") << false;
    }
    void copiesWithoutARecordKeepTheirOwnMarks()
    {
        QFETCH(bool, fromTheStart);
        const QString folder = SaveJournal::folder();
        const QString record = QDir(folder).filePath(kJournalName);
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const auto spoil = [&] {
            QFile::remove(record);
            QVERIFY(QDir().mkpath(record));
        };
        if (fromTheStart)
            spoil();
        SaveJournal running;
        running.open(QStringLiteral("dsnORVEL_X3"), QStringLiteral("TILL1"));
        QCOMPARE(running.takeProblems().size(), fromTheStart ? 1 : 0);
        if (!fromTheStart)
            spoil();
        // Its save of bill 7 is stored, with its mark; its answer is lost.
        UnsettledSave held = unstoredBill7();
        held.sent = kNow;
        held.whereFound = QStringLiteral("it is in the bill list");
        running.add(held);
        const QString station = QStringLiteral("TILL1 on this computer");
        runSql(QStringLiteral("INSERT INTO POS_ItemSale (SalesId, InvNo, InvDate, TillID, UserID, NetAmount, InvTime) "
                              "VALUES (7, 7, '2026-12-05', 'TILL1', 2, 4.60, '09:05:07');"
                              "INSERT INTO App_SaveMark VALUES ('%1', '%2', 'bill 7', NULL);")
                   .arg(held.mark, station));
        closeDataSource();
        const QStringList shown = runChild(QStringLiteral("start and ring up"));
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].startsWith(QStringLiteral("A save whose answer from the database server is lost cannot be "
                                                    "followed past a restart of the program: its record cannot be "
                                                    "kept in the folder ")
                                     + folder + QStringLiteral(" (")),
                 qPrintable(shown[0]));
        QCOMPARE(shown[1], kSaved);

        QString why;
        QVERIFY2(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        QCOMPARE(rowTexts(QStringLiteral("select MarkId, Document from App_SaveMark where Station = ?"), {station}),
                 QStringList{held.mark + QStringLiteral("|bill 7")});
        QCOMPARE(rowTexts(QStringLiteral("select Document from App_SaveMark where Station <> ? and Station <> "
                                         "'(table)'"),
                          {station}),
                 QStringList{QStringLiteral("bill 8")});
        QCOMPARE(LostAnswers::text(held, lostAnswers().lookUp(held)),
                 QStringLiteral("Bill 7 of TILL1 was stored at 09:05; it is in the bill list."));
        running.close();
        QDir(record).removeRecursively();
    }

    // The record cannot be kept: the data folder is a file, or a folder
    // stands where the record's file goes. The start says so once, naming
    // the folder; the Tender still stores the bill, without a word more.
    // A record file that is no record is kept aside, not overwritten.
    void recordThatCannotBeKeptIsSaid_data()
    {
        QTest::addColumn<QString>("spoilt");
        QTest::newRow("data folder is a file") << QStringLiteral("folder a file");
        QTest::newRow("a folder where the record goes") << QStringLiteral("record a folder");
        QTest::newRow("record unreadable") << QStringLiteral("record unreadable");
    }
    void recordThatCannotBeKeptIsSaid()
    {
        QFETCH(QString, spoilt);
        const QString folder = SaveJournal::folder();
        QDir(folder).removeRecursively();
        const QString record = QDir(folder).filePath(kJournalName);
        if (spoilt == QLatin1String("folder a file")) {
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (spoilt == QLatin1String("record a folder")) {
            QVERIFY(QDir().mkpath(record));
        } else {
            QVERIFY(QDir().mkpath(folder));
            QFile f(record);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"document\": \"bill 3\", ");
        }
        closeDataSource();
        const QStringList messages = runChild(QStringLiteral("start and ring up"));
        QFile::remove(folder);
        QCOMPARE(messages.size(), 2);
        if (spoilt == QLatin1String("record unreadable")) {
            QVERIFY2(messages[0].startsWith(QStringLiteral("The record of saves whose answer from the database server "
                                                           "was lost could not be read; it is kept aside as ")
                                            + record + QStringLiteral(".unreadable-")),
                     qPrintable(messages[0]));
            const QStringList aside = QDir(folder).entryList({kJournalName + QStringLiteral(".unreadable-*")});
            QCOMPARE(aside.size(), 1);
            QFile kept(QDir(folder).filePath(aside[0]));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("{\"document\": \"bill 3\", "));
        } else {
            QVERIFY2(messages[0].startsWith(QStringLiteral("A save whose answer from the database server is lost "
                                                           "cannot be followed past a restart of the program: its "
                                                           "record cannot be kept in the folder ")
                                            + folder + QStringLiteral(" (")),
                     qPrintable(messages[0]));
        }
        QCOMPARE(messages[1], QStringLiteral("Record Saved; Press Enter Key to Print Bill!"));
        QString why;
        QVERIFY2(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QStringLiteral("1"));
    }

    // The record file is there but cannot be read (no permission). Each
    // start names it and says it may name saves to check; it is left as it
    // is. Meanwhile the program keeps its own record in a file beside it:
    // a Tender stores the bill, and a Tender killed at its commit is told
    // at the next start. Once the file can be read again, what it names is
    // told.
    void recordThatCannotBeReadIsLeftAsItIs_data()
    {
        QTest::addColumn<bool>("killedAtCommit");
        QTest::newRow("Tender") << false;
        QTest::newRow("killed at the Tender's commit") << true;
    }
    void recordThatCannotBeReadIsLeftAsItIs()
    {
        QFETCH(bool, killedAtCommit);
        // What a run that has ended left: bill 7, not stored.
        {
            SaveJournal ended;
            ended.open(QStringLiteral("dsnORVEL_X3"), QStringLiteral("TILL1"));
            ended.add(unstoredBill7());
            ended.close();
        }
        const QString record = QDir(SaveJournal::folder()).filePath(kJournalName);
        QByteArray before;
        {
            QFile f(record);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        QVERIFY(before.contains("bill 7"));
        QVERIFY(QFile::setPermissions(record, QFileDevice::Permissions()));
        auto readable = qScopeGuard(
            [&] { QFile::setPermissions(record, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
        closeDataSource();
        if (runChild(QStringLiteral("record withheld: probe")) == QStringList{kRecordReadable})
            QSKIP("this process and its children read a file whatever its permissions");

        const QString held = QStringLiteral("The record of saves whose answer from the database server was lost "
                                            "cannot be read: %1 (Permission denied). It may name saves whose outcome "
                                            "is not known: check the last documents of this till before entering any "
                                            "again. The file is left as it is; this run keeps its own record beside "
                                            "it, in %1.spare.")
                                 .arg(record);
        if (killedAtCommit) {
            runChild(QStringLiteral("record withheld: before commit"), true);
            QCOMPARE(runChild(QStringLiteral("record withheld: start")), (QStringList{held, kNotStored}));
        } else {
            QCOMPARE(runChild(QStringLiteral("record withheld: start and ring up")), (QStringList{held, kSaved}));
        }
        QCOMPARE(runChild(QStringLiteral("record withheld: start")), QStringList{held});

        readable.dismiss();
        QVERIFY(QFile::setPermissions(record, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        {
            QFile f(record);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
        QCOMPARE(runChild(QStringLiteral("start")),
                 QStringList{QStringLiteral("Bill 7 of TILL1 was not stored: ring it up again.")});
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
        QString why;
        QVERIFY2(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale")),
                 killedAtCommit ? QString() : QStringLiteral("1|1|8.05"));
    }

    // ------------------------------------------------------------ children

    // Runs only as a child started above: the program started on the test's
    // database and data folder, doing what its role says.
    void child()
    {
        if (!isChild())
            QSKIP("runs in a child process");
        QString role = childRun.takeOver(kNow);
        const bool killedAtNotice = takeFlag(role, QStringLiteral("killed at the notice: "));
        const bool withheld = takeFlag(role, QStringLiteral("record withheld: "));
        if (role == QLatin1String("settle the long bill")) {
            // Takes over what an ended run left, bills 8 and 7, and settles
            // bill 8 (the longer record).
            SaveJournal journal;
            journal.open(QStringLiteral("dsnORVEL_X3"), QStringLiteral("TILL1"));
            journal.remove(QStringLiteral("bill 8"), true, true);
            childRun.writeMessages(journal.takeProblems());
            journal.close();
            return;
        }
        if (withheld) {
            // Run as a shop's user, whom the record file's permissions refuse.
            if (::geteuid() == 0)
                dropFileOverride();
            const QString record = QDir(SaveJournal::folder()).filePath(kJournalName);
            const int fd = ::open(QFile::encodeName(record).constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                childRun.writeMessages({kRecordReadable});
                return;
            }
            if (role == QLatin1String("probe")) {
                childRun.writeMessages({});
                return;
            }
        }
        const auto writeMessages = childRun.messagesWrittenAtEnd();
        if (killedAtNotice)
            killWhileTheNoticeIsOnScreen();
        QString why;
        QVERIFY2(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        // The start's check of the table of marks, as the program's start.
        lostAnswers().prepare();
        if (role.endsWith(QLatin1String("commit"))) {
            // Killed as the commit goes out, before it runs or once it ran
            // (the answer never read).
            killAtCommit(role.startsWith(QLatin1String("after")));
            ringUpAndTender();
            QFAIL("the commit went out");
        }
        if (role.contains(QLatin1String("unreachable")))
            failStatement(QStringLiteral("select MarkId, Station from App_SaveMark where MarkId in"), QStringLiteral("server gone"));
        reportUnsettledSaves();
        db().beforeStatement = nullptr;
        if (role.endsWith(QLatin1String("ring up"))) {
            logInAs(2, QStringLiteral("cashier"));
            ringUpAndTender();
        }
        forms::releaseAll();
        closeDataSource();
    }
};

QUENNOR_TEST_MAIN(TestRestart)
#include "test_restart.moc"
