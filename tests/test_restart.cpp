// Saves whose answer was lost, met again when the program is started anew:
// each start is a process of its own (this test program run as a child),
// all of them on one database and one data folder, as copies of the program
// on one till computer share them.
#include "Fixture.h"
#include "SaleDriver.h"

#include "app/Session.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/SaveJournal.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace testenv;

namespace {
const QString kMilk = QStringLiteral("6281000010013");  // item 1, 5.75
const QString kBread = QStringLiteral("6281000010099"); // item 9, 2.30
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 5, 7));
const char* kShift = "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', '08:00:00', 100, 0, 100, 0, 1);\n";
const QString kNotStored = QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was not stored: ring it up again.");
const QString kJournalName = QStringLiteral("unsettled-saves-dsnORVEL_X3-TILL1.json");

// What a child is asked to do, by the environment it is started with.
const char* kRole = "QUENNOR_RESTART_ROLE";
const char* kIni = "QUENNOR_RESTART_INI";
const char* kFolder = "QUENNOR_RESTART_FOLDER";
const char* kOut = "QUENNOR_RESTART_OUT";

bool isChild() { return !qEnvironmentVariableIsEmpty(kRole); }

QString stored(const QString& sql) { return rowTexts(sql).join(QLatin1Char('\n')); }

// A bill of milk and bread rung up by the scanner, 10 received, and Tender.
void ringUpAndTender()
{
    openSale();
    QTRY_VERIFY(readyToScan());
    for (const QString& code : {kMilk, kBread}) {
        scanIntoFocus(code);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        QTRY_VERIFY(readyToScan());
    }
    typeKey(Qt::Key_F7);
    typeKeys(QStringLiteral("10"));
    typeKey(Qt::Key_F2);
}
} // namespace

class TestRestart : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;

    // Starts the program as a process of its own in the given role; the
    // messages it showed, one a line.
    QStringList runChild(const QString& role, bool killed = false)
    {
        const QString out = QDir(m_folder.path()).filePath(QStringLiteral("messages.txt"));
        QFile::remove(out);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRole), role);
        env.insert(QString::fromLatin1(kIni), odbcIniPath());
        env.insert(QString::fromLatin1(kFolder), SaveJournal::folder());
        env.insert(QString::fromLatin1(kOut), out);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-silent"), QStringLiteral("child")});
        [&] { QVERIFY(child.waitForFinished(60000)); }();
        if (killed)
            [&] { QCOMPARE(child.exitStatus(), QProcess::CrashExit); }();
        else
            [&] {
                QCOMPARE(child.exitStatus(), QProcess::NormalExit);
                QCOMPARE(child.exitCode(), 0);
            }();
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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
    // the bill's number meanwhile, that bill is not taken for it.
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
            << QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was not stored (bill 1 is now another bill, "
                              "stored since): ring it up again.")
            << QStringLiteral("2|2|8.05");
        QTest::newRow("after the commit")
            << QStringLiteral("after commit") << false << false
            << QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was stored at 09:05; it is in the bill list.")
            << QStringLiteral("1|1|8.05");
    }
    void killedTenderIsToldOnce()
    {
        QFETCH(QString, killed);
        QFETCH(bool, anotherTill);
        QFETCH(bool, unreachableAtStart);
        QFETCH(QString, told);
        QFETCH(QString, bills);
        db().close();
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
            QCOMPARE(shown.size(), 3);
            QVERIFY2(shown[0].startsWith(QStringLiteral("It is not known yet whether Bill 1 of TILL1 (total 8.05, 2 "
                                                        "lines) was stored")),
                     qPrintable(shown[0]));
            QCOMPARE(shown.mid(1), (QStringList{told, QStringLiteral("Record Saved; Press Enter Key to Print Bill!")}));
        } else {
            QCOMPARE(runChild(ringAgain ? QStringLiteral("start and ring up") : QStringLiteral("start")),
                     ringAgain ? (QStringList{told, QStringLiteral("Record Saved; Press Enter Key to Print Bill!")})
                               : QStringList{told});
        }
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());

        QString why;
        QVERIFY2(db().open(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale "
                                       "where TillID = 'TILL1'")),
                 bills);
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailes")), QStringLiteral("2"));
        QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (1, 9) order by Item_ID")),
                 QStringLiteral("119\n99"));
    }

    // A record an earlier version of the program left names only the
    // process that wrote it. Whatever runs under that number now (here
    // this very test), the record is taken over and told.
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
        db().close();
        QCOMPARE(runChild(QStringLiteral("start")),
                 QStringList{QStringLiteral("Bill 1 of TILL1 was not stored: ring it up again.")});
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
    }

    // Another copy of the program that is running keeps its records: a
    // copy started meanwhile neither tells them nor takes them.
    void runningCopyKeepsItsRecords()
    {
        SaveJournal running;
        running.open(QStringLiteral("dsnORVEL_X3"), QStringLiteral("TILL1"));
        UnsettledSave e;
        e.document = QStringLiteral("bill 7");
        e.countSql = QStringLiteral("select count(*), count(*) from POS_ItemSale where SalesId=?");
        e.params = {7};
        e.till = QStringLiteral("TILL1");
        e.ifNotStored = QStringLiteral("ring it up again");
        running.add(e);
        db().close();
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
        running.close();
        QCOMPARE(runChild(QStringLiteral("start")),
                 QStringList{QStringLiteral("Bill 7 of TILL1 was not stored: ring it up again.")});
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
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
        db().close();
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
        QVERIFY2(db().open(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QStringLiteral("1"));
    }

    // ------------------------------------------------------------ children

    // Runs only as a child started above: the program started on the test's
    // database and data folder, doing what its role says.
    void child()
    {
        if (!isChild())
            QSKIP("runs in a child process");
        const QString role = qEnvironmentVariable(kRole);
        qputenv("ODBCINI", qgetenv(kIni));
        SaveJournal::setFolder(qEnvironmentVariable(kFolder));
        sys::setNowOverride([] { return kNow; });
        Messages::clear();
        const auto writeMessages = qScopeGuard([] {
            QFile out(qEnvironmentVariable(kOut));
            if (out.open(QIODevice::WriteOnly))
                out.write(Messages::texts().join(QLatin1Char('\n')).toUtf8());
        });
        QString why;
        QVERIFY2(db().open(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        if (role.endsWith(QLatin1String("commit"))) {
            // Killed as the commit goes out, before it runs or once it ran
            // (the answer never read).
            const bool after = role.startsWith(QLatin1String("after"));
            db().beforeStatement = [after](const QString& sql) {
                if (sql != QLatin1String("COMMIT"))
                    return;
                if (after)
                    QSqlDatabase::database(QStringLiteral("quennor"), false).exec(QStringLiteral("COMMIT"));
                ::raise(SIGKILL);
            };
            ringUpAndTender();
            QFAIL("the commit went out");
        }
        if (role.contains(QLatin1String("unreachable")))
            failStatement(QStringLiteral("select count(*), coalesce("), QStringLiteral("server gone"));
        reportUnsettledSaves();
        db().beforeStatement = nullptr;
        if (role.endsWith(QLatin1String("ring up"))) {
            logInAs(2, QStringLiteral("cashier"));
            ringUpAndTender();
        }
        forms::releaseAll();
        db().close();
    }
};

QUENNOR_TEST_MAIN(TestRestart)
#include "test_restart.moc"
