// The marks of saves of copies of the program that keep no record on the
// computer, on the shop's server through the FreeTDS driver (the test's TDS
// endpoint): each copy's marks are its own, so that a save of one never
// takes away a mark the other still has to look up.
#include "ChildRun.h"
#include "Fixture.h"
#include "LostAnswer.h"
#include "SaleDriver.h"
#include "TdsEndpoint.h"
#include "TillServer.h"

#include "app/Session.h"
#include "platform/LostAnswers.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/SaveJournal.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>

using namespace testenv;

namespace {
const QString kUser = QStringLiteral("till");
const QString kPassword = QStringLiteral("s3cret");
const QString kMilk = QStringLiteral("6281000010013");  // item 1, 5.75
const QString kBread = QStringLiteral("6281000010099"); // item 9, 2.30
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 5, 7));
const char* kShift = "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', '08:00:00', 100, 0, 100, 0, 1);\n";
const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Bill!");

// The other copy, this test program started again: on the data source
// DSN, with the system identifier SYSTEM (another computer's own
// installation; unset: this computer's).
ChildRun childRun("QUENNOR_STATIONS");

bool isChild() { return childRun.isChild(); }

QString stored(const QString& sql) { return tds::sqliteRows(databasePath(), sql).join(QLatin1Char('\n')); }

// A bill of milk and bread rung up by the scanner, 10 received.
void ringUp()
{
    openSale();
    QTRY_VERIFY(readyToScan());
    scanLines({kMilk, kBread});
    typeKey(Qt::Key_F7);
    typeKeys(QStringLiteral("10"));
}

// The record of saves of the data source on this computer.
QString recordOf(const QString& dsn)
{
    return QDir(SaveJournal::folder()).filePath(QStringLiteral("unsettled-saves-%1-TILL1.json").arg(dsn));
}

// A folder stands where the record's file goes: it cannot be written, by
// any user.
bool spoil(const QString& record)
{
    QFile::remove(record);
    return QDir().mkpath(record);
}

// Tender pressed again on bill `bill`, whose lost save's commit ran or not.
// Not stored, while another computer's bill of that number holds the same:
// the cashier is asked first, and stores it once checked.
void tenderAgain(int bill, bool commitRuns)
{
    Messages::clear();
    if (!commitRuns)
        Messages::answer(MbResult::Yes);
    typeKey(Qt::Key_F2);
    if (commitRuns) {
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        return;
    }
    QCOMPARE(Messages::texts().size(), 2);
    QVERIFY2(Messages::texts()[0].startsWith(
                 QStringLiteral("It is not known whether bill %1 of TILL1 (total 8.05, 2 lines) was stored: its mark "
                                "is not in the table of marks, but a bill of that number holding the same, sent by "
                                "cashier 2 at ")
                     .arg(bill)),
             qPrintable(Messages::texts()[0]));
    QCOMPARE(Messages::texts()[1], kSaved);
}

} // namespace

class TestStations : public QObject {
    Q_OBJECT
    tds::TillServer m_server{kUser, kPassword};

    // A data source of its own naming the FreeTDS driver and the endpoint,
    // in the fixture's odbc.ini (which the other copy reads as well).
    QString addDataSource() { return m_server.addDataSource(QStringLiteral("dsnStations"), 2); }

    // Another copy of the program on this computer (this test program as a
    // process of its own) started on the data source: it rings up a bill
    // and tenders it. The messages it showed, one a line.
    static QStringList runOtherCopy(const QString& dsn, const QString& system = {})
    {
        return childRun.run(QStringLiteral("other copy"),
                              {{QStringLiteral("DSN"), dsn}, {QStringLiteral("SYSTEM"), system}});
    }

    // The other computer, a process of its own whose data folder stands
    // where this one's does: `image` put there (a copy of this computer's
    // folder), or a folder of its own. This computer's folder is back in
    // its place afterwards.
    QStringList runOnOtherComputer(const QString& dsn, const QString& image = {})
    {
        const QString folder = SaveJournal::folder();
        const QString ours = folder + QStringLiteral(".this-computer");
        QDir(ours).removeRecursively();
        if (!QDir().rename(folder, ours) || (!image.isEmpty() && !QDir().rename(image, folder)))
            return {QStringLiteral("<the data folders could not be swapped>")};
        // A cloned image keeps the system's identifier; another computer has
        // one of its own.
        const QStringList shown = runOtherCopy(dsn, image.isEmpty() ? QStringLiteral("0ther0system") : QString());
        QDir(folder).removeRecursively();
        if (!QDir().rename(ours, folder))
            return {QStringLiteral("<this computer's data folder could not be put back>")};
        return shown;
    }

private slots:
    void initTestCase()
    {
        sys::setNowOverride([] { return kNow; });
    }

    void init()
    {
        if (isChild())
            return;
        m_server.init(QString::fromLatin1(kShift));
    }

    void cleanup() { m_server.cleanup(); }

    // Two copies on one computer whose record cannot be written (from the
    // start, or from the save whose answer is lost on). The first copy's
    // Tender reaches the server and is stored, but its answer is lost; the
    // other copy rings up and stores a bill meanwhile. The first copy's
    // next Tender finds bill 1 stored: it is stored once, and the cashier
    // is told it was saved.
    void copiesWithoutARecordKeepTheirOwnMarks_data()
    {
        QTest::addColumn<bool>("fromTheStart");
        QTest::newRow("from the start") << true;
        QTest::newRow("from the lost save on") << false;
    }
    void copiesWithoutARecordKeepTheirOwnMarks()
    {
        QFETCH(bool, fromTheStart);
        const QString dsn = addDataSource();
        const QString record = recordOf(dsn);
        QVERIFY(QDir().mkpath(SaveJournal::folder()));
        if (fromTheStart)
            QVERIFY(spoil(record));
        const auto cleared = qScopeGuard([&] { QDir(record).removeRecursively(); });
        QString why;
        QVERIFY2(openDataSource(dsn, kUser, kPassword, &why), qPrintable(why));
        Messages::clear();
        lostAnswers().prepare();
        reportUnsettledSaves();
        QCOMPARE(Messages::shown().size(), fromTheStart ? 1 : 0);
        if (!fromTheStart)
            QVERIFY(spoil(record));
        logInAs(2, QStringLiteral("cashier"));
        ringUp();
        tds::loseNextCommitAnswer(*m_server, true);
        Messages::clear();
        typeKey(Qt::Key_F2);
        QStringList told = Messages::texts();
        QCOMPARE(told.size(), fromTheStart ? 1 : 2);
        if (!fromTheStart)
            QVERIFY2(told.takeFirst().startsWith(QStringLiteral("A save whose answer from the database server is "
                                                                "lost cannot be followed past a restart of the "
                                                                "program: its record cannot be kept in the folder ")
                                                 + SaveJournal::folder() + QStringLiteral(" (")),
                     qPrintable(told.join(QLatin1Char('\n'))));
        QVERIFY2(told[0].startsWith(QStringLiteral("It is not known yet whether bill 1 was stored")),
                 qPrintable(told[0]));
        QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark where Document = 'bill 1'")),
                 QStringLiteral("1"));
        m_server->setScript(nullptr);
        m_server->resume();

        const QStringList other = runOtherCopy(dsn);
        QCOMPARE(other.size(), 2);
        QVERIFY2(other[0].startsWith(QStringLiteral("A save whose answer from the database server is lost cannot be "
                                                    "followed past a restart of the program: its record cannot be "
                                                    "kept in the folder ")
                                     + SaveJournal::folder() + QStringLiteral(" (")),
                 qPrintable(other[0]));
        QCOMPARE(other[1], kSaved);

        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale "
                                       "order by SalesId")),
                 QStringLiteral("1|1|8.05\n2|2|8.05"));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailes")), QStringLiteral("4"));
    }

    // Two computers of one name, the program's data folder at the same path
    // on each (a cloned image). The first (this process) tenders bill 1; its
    // commit reaches the server and runs there, or not, and its answer is
    // lost. The second (a process of its own, its own data folder in that
    // place) rings up and stores a bill meanwhile. The first, its folder
    // back, tenders again: its bill is looked up by its mark, found stored
    // and told saved, or stored now; never twice. Neither computer's save
    // takes away a mark of the other's.
    void computersOfOneNameKeepTheirOwnMarks_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<QString>("othersBill");  // the other computer's bill, as stored
        QTest::addColumn<QString>("ourMarks");    // the documents marked under our station in the end
        QTest::addColumn<QString>("othersMarks"); // under any other station
        QTest::newRow("the lost bill's commit ran") << true << QStringLiteral("2|2|8.05") << QStringLiteral("bill 1")
                                                    << QStringLiteral("bill 2");
        QTest::newRow("the lost bill's commit did not run")
            << false << QStringLiteral("1|1|8.05") << QStringLiteral("bill 2") << QStringLiteral("bill 1");
    }
    void computersOfOneNameKeepTheirOwnMarks()
    {
        QFETCH(bool, commitRuns);
        QFETCH(QString, othersBill);
        QFETCH(QString, ourMarks);
        QFETCH(QString, othersMarks);
        const QString dsn = addDataSource();
        const QString folder = SaveJournal::folder();
        QVERIFY(QDir().mkpath(folder));
        QString why;
        QVERIFY2(openDataSource(dsn, kUser, kPassword, &why), qPrintable(why));
        Messages::clear();
        lostAnswers().prepare();
        reportUnsettledSaves();
        QCOMPARE(Messages::texts(), QStringList());
        logInAs(2, QStringLiteral("cashier"));
        ringUp();
        m_server->clearRequests();
        tds::loseNextCommitAnswer(*m_server, commitRuns);
        Messages::clear();
        typeKey(Qt::Key_F2);
        const QStringList told = Messages::texts();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("It is not known yet whether bill 1 was stored")),
                 qPrintable(told[0]));
        // The mark of the lost save and the station it went under, as sent.
        // (The table's own row is written first when this till has not met it.)
        QList<tds::Request> marked;
        for (const tds::Request& r : m_server->requestsWith(QStringLiteral("insert into App_SaveMark")))
            if (r.values.value(1).toString() != QLatin1String("(table)"))
                marked << r;
        QCOMPARE(marked.size(), 1);
        QCOMPARE(marked[0].values.size(), 4);
        const QString mark = marked[0].values[0].toString();
        const QString station = marked[0].values[1].toString();
        QVERIFY(!mark.isEmpty());
        QCOMPARE(lostAnswers().unsettled().size(), 1);
        QCOMPARE(lostAnswers().unsettled()[0].mark, mark);
        const QString marksSql = QStringLiteral("select Document from App_SaveMark where Station %1 '%2' "
                                                "and Station <> '(table)' order by Document");
        const auto marksOf = [&](bool our) {
            return stored(marksSql.arg(our ? QStringLiteral("=") : QStringLiteral("<>"), station));
        };
        QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark where MarkId = '%1'").arg(mark)),
                 commitRuns ? QStringLiteral("1") : QStringLiteral("0"));
        m_server->setScript(nullptr);
        m_server->resume();

        // The other computer: its own data folder at the same path.
        QCOMPARE(runOnOtherComputer(dsn), QStringList{kSaved});
        // Our record still names the lost save's mark, and the other
        // computer's save left it where it was.
        QCOMPARE(lostAnswers().unsettled().size(), 1);
        QCOMPARE(lostAnswers().unsettled()[0].mark, mark);
        QCOMPARE(stored(QStringLiteral("select Document from App_SaveMark where MarkId = '%1'").arg(mark)),
                 commitRuns ? QStringLiteral("bill 1") : QString());
        QCOMPARE(marksOf(true), commitRuns ? QStringLiteral("bill 1") : QString());
        QCOMPARE(marksOf(false), othersMarks);
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale "
                                       "order by SalesId")),
                 commitRuns ? QStringLiteral("1|1|8.05\n2|2|8.05") : othersBill);

        // This computer once more: Tender again. Not stored, while the
        // other computer's bill of that number holds the same: the cashier
        // is asked first, and stores it once checked.
        tenderAgain(1, commitRuns);
        QCOMPARE(lostAnswers().unsettled().size(), 0);
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale "
                                       "order by SalesId")),
                 QStringLiteral("1|1|8.05\n2|2|8.05"));
        QCOMPARE(stored(QStringLiteral("select SalesId, count(*) from POS_SalesDetailes group by SalesId "
                                       "order by SalesId")),
                 QStringLiteral("1|2\n2|2"));
        QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (1, 9) order by Item_ID")),
                 QStringLiteral("118\n98"));
        QCOMPARE(marksOf(true), ourMarks);
        QCOMPARE(marksOf(false), othersMarks);
    }

    // A till run once, then its disk copied as the next till's image: the
    // same system identifier, the same computer name, the same record (its
    // data folder copied as it is). The first till's Tender has its answer
    // lost, its commit run or not; the clone (a process of its own, the
    // copied folder in that place) rings up and stores a bill meanwhile.
    // The clone's save takes away no mark of the first till's: the first
    // till's Tender again tells its bill saved, or stores it now; every
    // bill is stored once and its stock taken once.
    void cloneOfATillLeavesTheFirstTillsMarks_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::newRow("the lost bill's commit ran") << true;
        QTest::newRow("the lost bill's commit did not run") << false;
    }
    void cloneOfATillLeavesTheFirstTillsMarks()
    {
        QFETCH(bool, commitRuns);
        const QString dsn = addDataSource();
        const QString folder = SaveJournal::folder();
        const QString clone = folder + QStringLiteral(".clone");
        QDir(clone).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QString why;
        QVERIFY2(openDataSource(dsn, kUser, kPassword, &why), qPrintable(why));
        logInAs(2, QStringLiteral("cashier"));
        // Run once: a bill stored as usual.
        ringUp();
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        // The image taken.
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder, clone}), 0);

        ringUp();
        tds::loseNextCommitAnswer(*m_server, commitRuns);
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts().size(), 1);
        QVERIFY2(Messages::texts()[0].startsWith(QStringLiteral("It is not known yet whether bill 2 was stored")),
                 qPrintable(Messages::texts()[0]));
        m_server->setScript(nullptr);
        m_server->resume();

        // The clone, on its own computer.
        QCOMPARE(runOnOtherComputer(dsn, clone), QStringList{kSaved});

        // The first till: Tender again. Not stored, while the clone's bill
        // of that number holds the same: the cashier is asked first, and
        // stores it once checked.
        tenderAgain(2, commitRuns);
        QCOMPARE(lostAnswers().unsettled().size(), 0);
        QCOMPARE(stored(QStringLiteral("select count(*), count(distinct InvNo) from POS_ItemSale")),
                 QStringLiteral("3|3"));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailes")), QStringLiteral("6"));
        QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (1, 9) order by Item_ID")),
                 QStringLiteral("117\n97"));
    }

    // ------------------------------------------------------------ children

    // Runs only as the other copy started above: the program started on the
    // data source, which rings up a bill and tenders it.
    void child()
    {
        if (!isChild())
            QSKIP("runs in a child process");
        childRun.takeOver(kNow);
        sys::setSystemIdOverride(childRun.value("SYSTEM"));
        const auto written = childRun.messagesWrittenAtEnd();
        QString why;
        QVERIFY2(openDataSource(childRun.value("DSN"), kUser, kPassword, &why), qPrintable(why));
        lostAnswers().prepare();
        reportUnsettledSaves();
        logInAs(2, QStringLiteral("cashier"));
        ringUp();
        typeKey(Qt::Key_F2);
        forms::releaseAll();
        closeDataSource();
    }
};

QUENNOR_TEST_MAIN(TestStations)
#include "test_stations.moc"
