// The table of save marks (App_SaveMark) losing its rows while a save still
// has to be looked up by its mark, on the shop's SQL Server through the real
// FreeTDS ODBC driver against the test's TDS endpoint, and on the embedded
// database: a table dropped and made again, or emptied, holds no answer
// about the marks written before, so such a save is told as one that
// cannot be looked up, never as not stored, and is never stored twice. A
// table the login may not make is said once at the start and left alone by
// every save after; another till's lock on the embedded database's file at
// its creation passes, and the next save makes it. A commit whose answer
// timed out is looked up on a connection of its own once the rollback on
// its session failed.
#include "ChildRun.h"
#include "Fixture.h"
#include "HeldDocument.h"
#include "Keyboard.h"
#include "LostAnswer.h"
#include "OtherConnection.h"
#include "SaleDriver.h"
#include "TdsEndpoint.h"
#include "TillServer.h"

#include "app/Session.h"
#include "platform/LostAnswers.h"
#include "platform/Db.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/SaveJournal.h"
#include "platform/SaveMarks.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

using namespace testenv;

namespace {

// The start said once that the table of marks could not be made now, with
// the database's words (`words`): a passing condition, tried again before
// the next save, never a missing right.
void passingCreationSaid(const QString& said, const QString& words)
{
    QVERIFY2(said.startsWith(QStringLiteral("The shop's database has no table App_SaveMark, and it could not be "
                                            "made now (")),
             qPrintable(said));
    QVERIFY2(said.contains(words), qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("). Saving goes on, and the till tries again before its next save; until "
                                          "the table is there, a save whose answer from the database server is lost "
                                          "cannot be looked up: check such a document before entering it again.")),
             qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("login")), qPrintable(said));
}
const QString kUser = QStringLiteral("till");
const QString kPassword = QStringLiteral("s3cret");
const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Bill!");
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 5, 7));
// The cashier's shift, open on this till.
const char* kShift = "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', '08:00:00', 100, 0, 100, 0, 1);\n";

const QString kLockBatch = QStringLiteral("sp_getapplock");
const QString kCommit = QStringLiteral("if @@trancount > 0 commit transaction");
const QString kRollback = QStringLiteral("if @@trancount > 0 rollback transaction");
// The look-up of a mark, whatever it selects.
const QString kLookUp = QStringLiteral("from App_SaveMark with (readcommittedlock)");

// What SQL Server says.
using tds::kNoObject;
using tds::kNoSchema;
using tds::kSessionBusy;

// The bill rung up by ringUpMilkAndBreadAndTender, as its messages name it.
const QString kBill = QStringLiteral("bill 1 of TILL1 (total 8.05, 2 lines)");
const QString kNotStored = QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was not stored: ring it up again.");
// Why its save cannot be looked up.
const QString kNotKnown = QStringLiteral("It is not known whether bill 1 of TILL1 (total 8.05, 2 lines) was stored: "
                                         "the mark its save wrote in the database cannot be read now (the table of "
                                         "marks is gone, cannot be read, or has lost rows since)");
// What a start tells of it.
const QString kNotKnownAtStart = kNotKnown + QStringLiteral(". Check whether it is stored before entering it again.");
// What Tender asks of it, and says when the cashier keeps it.
const QString kAsked = kNotKnown + QStringLiteral(", so only a look at what is stored can tell.");
const QString kKept = QStringLiteral("Nothing was stored now. It is still not known whether bill 1 of TILL1 (total "
                                     "8.05, 2 lines) was stored; Bill 1 stays on screen as it was sent.");
const QString kLostAtTender = QStringLiteral("It is not known yet whether bill 1 was stored");
const QString kNotSaved = QStringLiteral("The bill could not be saved; nothing of it was stored");

// This test program started again on the embedded database, and what it is
// asked to do there.
ChildRun childRun("QUENNOR_MARKS_TABLE");

bool isChild() { return childRun.isChild(); }

QString stored(const QString& sql) { return tds::sqliteRows(databasePath(), sql).join(QLatin1Char('\n')); }

QString requestLog(const QList<tds::Request>& rs)
{
    QStringList out;
    for (const tds::Request& r : rs)
        out << QStringLiteral("#%1 %2").arg(r.connection).arg(r.describe().left(160));
    return out.join(QLatin1Char('\n'));
}

// Bill 1 stored once and its stock taken once (milk 120 and bread 100
// before it), or not stored at all.
void billStored(bool once)
{
    QCOMPARE(stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale")),
             once ? QStringLiteral("1|1|8.05") : QString());
    QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailes")),
             once ? QStringLiteral("2") : QStringLiteral("0"));
    QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (1, 9) order by Item_ID")),
             once ? QStringLiteral("119\n99") : QStringLiteral("120\n100"));
}

// The cashier's first bill tendered: saved, stored once, with its mark.
void firstBillStoredWithItsMark()
{
    Messages::clear();
    ringUpMilkAndBreadAndTender();
    QCOMPARE(Messages::texts(), QStringList{kSaved});
    billStored(true);
    QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark where Document = 'bill 1'")),
             QStringLiteral("1"));
}

// The sale window in front again, as the cashier clicks it.
void backToTheSale()
{
    auto& w = sale();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

class TestMarksTable : public QObject {
    Q_OBJECT
    tds::TillServer m_server{kUser, kPassword};

    tds::Endpoint& server() { return *m_server; }

    void connectTill(int timeoutSeconds = 3) { m_server.connectTill(timeoutSeconds); }

    // The till started on the server and the cashier logged in.
    void startTill(int timeoutSeconds = 3)
    {
        connectTill(timeoutSeconds);
        Messages::clear();
        startOnTheOpenDataSource();
        QCOMPARE(Messages::texts(), QStringList());
        logInAs(2, QStringLiteral("cashier"));
    }

    // Bill 1 tendered: its commit reaches the server and runs there, or
    // not, then the connection drops and the server is down, so that the
    // bill stays on screen, its outcome not known. The server is back
    // afterwards.
    void tenderWhoseAnswerIsLost(bool commitRuns)
    {
        tds::loseNextCommitAnswer(server(), commitRuns);
        Messages::clear();
        ringUpMilkAndBreadAndTender();
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(kLostAtTender), qPrintable(Messages::last()));
        QCOMPARE(lostAnswers().unsettled().size(), 1);
        QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark where Document = 'bill 1'")),
                 commitRuns ? QStringLiteral("1") : QStringLiteral("0"));
        server().setScript(nullptr);
        server().resume();
    }

    // The commit of the save that writes its mark does not run, its answer
    // is lost and the server stops. (A first run that met the table's own
    // row gone was rolled back; the row's own statement comes next.)
    void loseTheCommitOfTheMarkedSave()
    {
        auto marking = std::make_shared<bool>(false);
        auto done = std::make_shared<bool>(false);
        tds::Endpoint* endpoint = &server();
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (r.text.contains(QLatin1String("where exists (select 1 from App_SaveMark")))
                *marking = true;
            else if (r.values.value(1).toString() == QLatin1String("(table)"))
                *marking = false;
            if (*done || !*marking || !r.text.startsWith(kCommit))
                return false;
            *done = true;
            out.drop();
            out.then([endpoint] { endpoint->stop(); });
            return true;
        });
    }

    // The program ended, its record of the lost save left on the disk.
    static void switchOff()
    {
        forms::releaseAll();
        closeDataSource();
    }

    // The program started again on the same data source: what its start
    // says.
    static QStringList startAgain()
    {
        forms::releaseAll();
        QString why;
        [&] { QVERIFY2(tds::reopenProgram(kUser, kPassword, &why), qPrintable(why)); }();
        Messages::clear();
        startOnTheOpenDataSource();
        return Messages::texts();
    }

    // Starts this test program as a process of its own on the embedded
    // database in the given role; the messages it showed, one a line.
    static QStringList runChild(const QString& role, bool killed = false)
    {
        return childRun.run(role, {}, killed);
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
        m_server.init(QString::fromLatin1(kShift));
    }

    void cleanup() { m_server.cleanup(); }

    // Bill 1's commit ran, but its answer was lost while the server was
    // down. Meanwhile the table of marks was dropped and made again: by
    // another till's start (which wrote the table's own row of its own), by
    // the administrator's statement (no row of its own yet), or by this
    // till's next save (the till opening, which met the table gone).
    // The bill's mark went with the old table. Tender again asks the cashier
    // instead of storing the bill a second time; by default the bill stays
    // as it was sent, and once the cashier answers that it is stored it is
    // cleared without storing. Started again instead, the program tells the
    // bill as one that cannot be looked up, never as not stored.
    void lostAnswerAfterTheTableWasMadeAgain_data()
    {
        QTest::addColumn<QString>("madeBy");
        QTest::addColumn<bool>("restart");
        const QString anotherTill = QStringLiteral("another till's start");
        const QString administrator = QStringLiteral("the administrator");
        const QString thisTill = QStringLiteral("this till's next save");
        QTest::newRow("made by another till's start, Tender again") << anotherTill << false;
        QTest::newRow("made by another till's start, program started again") << anotherTill << true;
        QTest::newRow("made by the administrator, Tender again") << administrator << false;
        QTest::newRow("made by the administrator, program started again") << administrator << true;
        QTest::newRow("made by this till's next save, Tender again") << thisTill << false;
        QTest::newRow("made by this till's next save, program started again") << thisTill << true;
    }
    void lostAnswerAfterTheTableWasMadeAgain()
    {
        QFETCH(QString, madeBy);
        QFETCH(bool, restart);
        const bool byThisTill = madeBy.startsWith(QLatin1String("this till"));
        startTill();
        tenderWhoseAnswerIsLost(true);

        runSql(QStringLiteral("DROP TABLE App_SaveMark;"));
        if (byThisTill) {
            // The server says what it says of a table that is not there
            // until this till's save makes it again.
            auto gone = std::make_shared<bool>(true);
            server().setScript([=](const tds::Request& r, tds::Reply& out) {
                if (!*gone || !r.text.contains(QLatin1String("App_SaveMark")))
                    return false;
                if (r.text.startsWith(QLatin1String("create table App_SaveMark"))) {
                    *gone = false;
                    return false;
                }
                out.error(208, kNoObject);
                return true;
            });
            Messages::clear();
            openTillWith(QStringLiteral("500"));
            QCOMPARE(Messages::texts(), QStringList());
            QCOMPARE(stored(QStringLiteral("select TillID, DropAmount from POS_OpeningCash where EntryID = 6")),
                     QStringLiteral("TILL1|500"));
            server().setScript(nullptr);
        } else if (madeBy.startsWith(QLatin1String("another till"))) {
            // Another till's start: the table made with the program's own
            // statement, and the table's own row that till wrote.
            runSql(lostAnswers().marks().tableSql() + QStringLiteral(";\nINSERT INTO App_SaveMark VALUES "
                                                                "('0b7e4d2a-6c1f-4e8b-9a53-2f6d8c1e7a40', "
                                                                "'(table)', 'the table''s own row', "
                                                                "'2026-12-05 09:06:00');"));
        } else {
            // The administrator's statement, as the program gives it.
            runSql(lostAnswers().marks().tableSql() + QLatin1Char(';'));
        }
        QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark where Document = 'bill 1'")),
                 QStringLiteral("0"));

        if (restart) {
            switchOff();
            QCOMPARE(startAgain(), QStringList{kNotKnownAtStart});
            QVERIFY(!Messages::texts().contains(kNotStored));
            QCOMPARE(lostAnswers().unsettled().size(), 0);
            billStored(true);
            // Told once.
            QCOMPARE(startAgain(), QStringList());
            return;
        }

        if (byThisTill)
            backToTheSale();
        // Tender again: asked, and by default kept as it was sent.
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::shown().size(), 2);
        QVERIFY2(Messages::texts().first().startsWith(kAsked), qPrintable(Messages::texts().first()));
        QCOMPARE(Messages::shown().first().icon, MbIcon::Question);
        QCOMPARE(Messages::last(), kKept);
        QVERIFY(!Messages::texts().contains(kSaved));
        billStored(true);
        QCOMPARE(lostAnswers().unsettled().size(), 1);
        QCOMPARE(sale().TxtInVoiceNo->text(), QStringLiteral("1"));

        // The cashier finds it in the bill list: No, it is stored.
        Messages::clear();
        Messages::answer(MbResult::No);
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(kAsked), qPrintable(Messages::last()));
        billStored(true);
        QCOMPARE(lostAnswers().unsettled().size(), 0);
    }

    // Bill 1's answer was lost (its commit ran, or not) and the program
    // ended with its record on the disk; while the till is switched off the
    // administrator empties the table of marks. The next start tells the
    // bill as one that cannot be looked up, never as not stored, and once.
    void tableEmptiedWhileTheTillIsOff_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::newRow("the commit ran") << true;
        QTest::newRow("the commit did not run") << false;
    }
    void tableEmptiedWhileTheTillIsOff()
    {
        QFETCH(bool, commitRuns);
        startTill();
        tenderWhoseAnswerIsLost(commitRuns);
        switchOff();
        runSql(QStringLiteral("DELETE FROM App_SaveMark;"));
        QCOMPARE(startAgain(), QStringList{kNotKnownAtStart});
        QCOMPARE(lostAnswers().unsettled().size(), 0);
        billStored(commitRuns);
        QCOMPARE(startAgain(), QStringList());
    }

    // The same on the embedded database: the program killed as its Tender
    // commits, before or after the commit ran; while it is off the table
    // is emptied, or dropped and made again by another till's start (with
    // the table's own row that till wrote). The next start tells the bill
    // as not known, never as not stored; the one after says nothing.
    void tableThatLostItsRowsWhileTheTillIsOffEmbedded_data()
    {
        QTest::addColumn<QString>("killed");
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<bool>("madeAgain");
        QTest::newRow("killed before the commit, table emptied") << QStringLiteral("before commit") << false << false;
        QTest::newRow("killed after the commit, table emptied") << QStringLiteral("after commit") << true << false;
        QTest::newRow("killed after the commit, table made again by another till")
            << QStringLiteral("after commit") << true << true;
    }
    void tableThatLostItsRowsWhileTheTillIsOffEmbedded()
    {
        QFETCH(QString, killed);
        QFETCH(bool, commitRuns);
        QFETCH(bool, madeAgain);
        // Not the server's test: the endpoint is not used.
        m_server.reset();
        const QString tableSql = lostAnswers().marks().tableSql();
        closeDataSource();
        runChild(killed, true);
        QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark where Document = 'bill 1'")),
                 commitRuns ? QStringLiteral("1") : QStringLiteral("0"));
        if (madeAgain)
            runSql(QStringLiteral("DROP TABLE App_SaveMark;\n") + tableSql
                   + QStringLiteral(";\nINSERT INTO App_SaveMark VALUES ('0b7e4d2a-6c1f-4e8b-9a53-2f6d8c1e7a40', "
                                    "'(table)', 'the table''s own row', '2026-12-05 09:06:00');"));
        else
            runSql(QStringLiteral("DELETE FROM App_SaveMark;"));
        QCOMPARE(runChild(QStringLiteral("start")), QStringList{kNotKnownAtStart});
        QCOMPARE(runChild(QStringLiteral("start")), QStringList());
        billStored(commitRuns);
    }

    // The shop's database has no table of marks and the server refuses to
    // make it for good (no right on the schema): from the start, or once
    // the table, there at the start's first look, is dropped while the
    // start still checks it (the check then starts over). The start says so
    // once, with the server's words and the statement that makes it; then
    // each Tender stores its bill once, sends its work once, and sends
    // nothing on the table.
    void tableRefusedAtTheStartIsLeftAlone_data()
    {
        QTest::addColumn<bool>("midway");
        QTest::newRow("no table from the start") << false;
        QTest::newRow("table dropped while the start checks it") << true;
    }
    void tableRefusedAtTheStartIsLeftAlone()
    {
        QFETCH(bool, midway);
        connectTill();
        auto gone = std::make_shared<bool>(!midway);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (!r.text.contains(QLatin1String("App_SaveMark")))
                return false;
            if (!*gone) {
                // Dropped just as the start writes its probe of the rights.
                if (!r.text.startsWith(QLatin1String("insert into App_SaveMark")))
                    return false;
                *gone = true;
            }
            if (r.text.startsWith(QLatin1String("create table App_SaveMark")))
                out.error(2760, kNoSchema, 16, 1);
            else
                out.error(208, kNoObject);
            return true;
        });
        Messages::clear();
        startOnTheOpenDataSource();
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().icon, MbIcon::Exclamation);
        const QString said = Messages::last();
        QVERIFY2(said.startsWith(QStringLiteral("The shop's database has no table App_SaveMark, and it could not be "
                                                "made with this login (")),
                 qPrintable(said));
        QVERIFY2(said.contains(kNoSchema), qPrintable(said));
        QVERIFY2(said.contains(lostAnswers().marks().tableSql()), qPrintable(said));
        QCOMPARE(server().requestsWith(QStringLiteral("create table App_SaveMark")).size(), 1);

        logInAs(2, QStringLiteral("cashier"));
        server().clearRequests();
        for (int bill = 1; bill <= 2; ++bill) {
            Messages::clear();
            ringUpMilkAndBreadAndTender();
            QCOMPARE(Messages::texts(), QStringList{kSaved});
            QCOMPARE(server().requestsWith(QStringLiteral("insert into POS_ItemSale")).size(), bill);
            QCOMPARE(server().requestsWith(QStringLiteral("insert into POS_SalesDetailes")).size(), 2 * bill);
        }
        const QList<tds::Request> rs = server().requests();
        for (const tds::Request& r : rs)
            QVERIFY2(!r.text.contains(QLatin1String("App_SaveMark")), qPrintable(requestLog(rs)));
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale "
                                       "order by SalesId")),
                 QStringLiteral("1|1|8.05\n2|2|8.05"));
        QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (1, 9) order by Item_ID")),
                 QStringLiteral("118\n98"));
    }

    // The table of marks put back from last night's copy while bill 1's
    // answer was lost (its commit ran): the copy holds the same table's
    // row but not the bill's mark, while bill 1 is stored. Tender again
    // asks the cashier, naming who sent the bill of that number stored and
    // when, instead of storing it a second time; by default the bill stays
    // as it was sent. The cashier then checks and answers that it is
    // stored: cleared without storing. Stored once, stock taken once.
    void tableRestoredFromACopyStoresNothingTwice()
    {
        startTill();
        tenderWhoseAnswerIsLost(true);
        // The copy: every row but the bill's mark.
        runSql(QStringLiteral("DELETE FROM App_SaveMark WHERE Document = 'bill 1';"));

        backToTheSale();
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts().size(), 2);
        const QString asked = Messages::texts()[0];
        QVERIFY2(asked.startsWith(QStringLiteral("It is not known whether bill 1 of TILL1 (total 8.05, 2 lines) was "
                                                 "stored: its mark is not in the table of marks, but a bill of that "
                                                 "number holding the same, sent by cashier 2 at 09:05:07, is stored, "
                                                 "while this one was sent by cashier 2 at 09:05:07.")),
                 qPrintable(asked));
        QCOMPARE(Messages::texts()[1], kKept);
        billStored(true);
        QCOMPARE(lostAnswers().unsettled().size(), 1);

        // Checked: it is stored, so it is cleared without storing again.
        Messages::clear();
        Messages::answer(MbResult::No);
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts().size(), 1);
        QVERIFY2(Messages::texts()[0].startsWith(QStringLiteral("It is not known whether bill 1 of TILL1")),
                 qPrintable(Messages::texts()[0]));
        billStored(true);
        QCOMPARE(lostAnswers().unsettled().size(), 0);
    }

    // The administrator's clean-up statement emptied the table's own row:
    // the first save after it makes a new one in a short transaction of
    // its own before its save's, so that when that save's commit does not
    // run it is looked up and told not stored (Tender again stores it),
    // never only asked about.
    void firstSaveAfterTheCleanUpIsToldNotStored()
    {
        startTill();
        runSql(QStringLiteral("DELETE FROM App_SaveMark WHERE Station = '(table)';"));
        loseTheCommitOfTheMarkedSave();
        Messages::clear();
        ringUpMilkAndBreadAndTender();
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(kLostAtTender), qPrintable(Messages::last()));
        QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark where Station = '(table)'")),
                 QStringLiteral("1"));
        server().setScript(nullptr);
        server().resume();
        billStored(false);

        backToTheSale();
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        billStored(true);
        QCOMPARE(lostAnswers().unsettled().size(), 0);
    }

    // The same for a purchase, a customer and a supplier: its look-up once
    // the server is back finds it not stored, and it is stored once.
    void firstBackOfficeSaveAfterTheCleanUpIsToldNotStored_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        QTest::newRow("purchase") << "purchase"
                                  << "select p.PurchaseId, p.InvNo, count(*) from Item_Purchase p join "
                                     "Item_PurchaseDetails d on d.purchaseId = p.PurchaseId group by 1, 2"
                                  << "1|41|2";
        QTest::newRow("customer") << "customer" << "select custcode, custname from POS_CustomerMaster where custcode > 3"
                                  << "4|Party 41";
        QTest::newRow("supplier") << "supplier"
                                  << "select supcode, supname from Item_SupplierMaster where supcode > 2"
                                  << "3|Party 41";
    }
    void firstBackOfficeSaveAfterTheCleanUpIsToldNotStored()
    {
        QFETCH(QString, window);
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        connectTill();
        QCOMPARE(lostAnswers().prepare(), QString());
        runSql(QStringLiteral("DELETE FROM App_SaveMark WHERE Station = '(table)';"));
        Form* w = nullptr;
        std::function<void()> save, lookUp;
        typeDocument(window, w, save, lookUp);
        if (QTest::currentTestFailed())
            return;
        loseTheCommitOfTheMarkedSave();
        Messages::clear();
        save();
        QVERIFY2(Messages::texts().join(QLatin1Char('\n')).contains(QStringLiteral("It is not known yet whether")),
                 qPrintable(Messages::texts().join(QLatin1Char('\n'))));
        server().setScript(nullptr);
        server().resume();
        QCOMPARE(stored(sql), QString());

        Messages::clear();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        lookUp();
        for (const QString& text : Messages::texts())
            QVERIFY2(!text.startsWith(QLatin1String("It is not known whether")), qPrintable(text));
        QCOMPARE(stored(sql), rows);
        QCOMPARE(lostAnswers().unsettled().size(), 0);
    }

    // The table cannot be made at the start for a passing reason (its
    // filegroup full): said with the server's words, never as a right the
    // login lacks, and checked again before the next save, which makes it
    // once the server may and writes the bill's mark there.
    void passingConditionAtTheCreationIsNotARefusal()
    {
        connectTill();
        const QString full = QStringLiteral("Could not allocate space for object 'dbo.App_SaveMark' in database "
                                            "'shop' because the 'PRIMARY' filegroup is full.");
        runSql(QStringLiteral("DROP TABLE App_SaveMark;"));
        auto refusing = std::make_shared<bool>(true);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (!*refusing || !r.text.startsWith(QLatin1String("create table App_SaveMark")))
                return false;
            out.error(1105, full, 17, 2);
            return true;
        });
        Messages::clear();
        startOnTheOpenDataSource();
        QCOMPARE(Messages::texts().size(), 1);
        const QString said = Messages::last();
        passingCreationSaid(said, full);
        *refusing = false;
        logInAs(2, QStringLiteral("cashier"));
        firstBillStoredWithItsMark();
        if (QTest::currentTestFailed())
            return;
        // Sent at by the server's clock, as the clean-up statement compares
        // it, not the till's.
        const QString sentAt = stored(QStringLiteral("select SentAt from App_SaveMark where Document = 'bill 1'"));
        QVERIFY2(!sentAt.isEmpty() && !sentAt.startsWith(QLatin1String("2026-12-05 09:05")), qPrintable(sentAt));
    }

    // The same on the embedded database: another till holds the file's
    // write lock past the data source's Timeout while the start makes the
    // table. That passes: said once with the driver's words, never as
    // something the login may not do, and once the other till lets go the
    // next save makes the table and writes the bill's mark there. A
    // database that may not be written (its data source opens it
    // read-only) refuses for good: said as a table the login cannot make,
    // and not tried again before the save.
    void embeddedCreationHeldUpOrRefused_data()
    {
        // The other till's SQL, left open; none: the database read-only.
        QTest::addColumn<QString>("otherTill");
        QTest::newRow("another till saving (BEGIN IMMEDIATE)")
            << QStringLiteral("BEGIN IMMEDIATE; INSERT INTO POS_PaymentModes VALUES (9, 'X');");
        QTest::newRow("another till's exclusive lock (BEGIN EXCLUSIVE)")
            << QStringLiteral("BEGIN EXCLUSIVE; UPDATE Item_Stock SET ItemQty = ItemQty WHERE Item_ID = 1;");
        QTest::newRow("database read-only") << QString();
    }
    void embeddedCreationHeldUpOrRefused()
    {
        QFETCH(QString, otherTill);
        const bool readOnly = otherTill.isEmpty();
        // Not the server's test: the endpoint is not used.
        m_server.reset();
        const auto timeoutBack = qScopeGuard([] { setDataSourceTimeout(kDefaultTimeoutMs); });
        runSql(QStringLiteral("DROP TABLE App_SaveMark;"));
        std::unique_ptr<OtherConnection> till2;
        if (readOnly) {
            // A data source of its own name: the driver manager keeps what
            // it read of one for a while.
            static int serial = 0;
            const QString dsn = QStringLiteral("dsnORVEL_X3_readonly%1").arg(++serial);
            QFile ini(odbcIniPath());
            QVERIFY(ini.open(QIODevice::Append));
            ini.write(QStringLiteral("\n[%1]\nDriver=SQLite3\nDatabase=file:%2?mode=ro\nTimeout=1000\n")
                          .arg(dsn, databasePath())
                          .toUtf8());
            ini.close();
            db().close();
            Messages::clear();
            QString why;
            QVERIFY2(startOn(dsn, QString(), QString(), &why), qPrintable(why));
        } else {
            setDataSourceTimeout(1000);
            till2 = std::make_unique<OtherConnection>(otherTill);
            QVERIFY2(till2->ready(), till2->output().constData());
            Messages::clear();
            startOnTheOpenDataSource();
        }
        QCOMPARE(Messages::texts().size(), 1);
        const QString said = Messages::last();
        QCOMPARE(stored(QStringLiteral("select count(*) from sqlite_master where name = 'App_SaveMark'")),
                 QStringLiteral("0"));
        logInAs(2, QStringLiteral("cashier"));
        if (readOnly) {
            QVERIFY2(said.startsWith(QStringLiteral("The shop's database has no table App_SaveMark, and it could not "
                                                    "be made with this login (")),
                     qPrintable(said));
            QVERIFY2(said.contains(QLatin1String("attempt to write a readonly database")), qPrintable(said));
            QVERIFY2(said.contains(lostAnswers().marks().tableSql()), qPrintable(said));
            // Tender: the database refuses the bill itself; nothing more is
            // said of the table.
            Messages::clear();
            ringUpMilkAndBreadAndTender();
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(kNotSaved), qPrintable(Messages::last()));
            QVERIFY2(!Messages::last().contains(QLatin1String("App_SaveMark")), qPrintable(Messages::last()));
            billStored(false);
            return;
        }
        passingCreationSaid(said, QStringLiteral("database is locked"));

        // The other till is done; the cashier's first bill.
        till2->letGo();
        firstBillStoredWithItsMark();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark where Station = '(table)'")),
                 QStringLiteral("1"));
    }

    // A commit whose answer comes after the data source's Timeout on a
    // connection still open: the program rolls back what may be left, but
    // the rollback fails (the server refuses it, the session still busy, or
    // its answer too comes after the Timeout). The mark is then looked up
    // on a new connection, never on the session that may still hold its
    // own uncommitted mark: the bill is told saved where the commit ran,
    // and not stored where it did not (Tender again stores it). A late
    // rollback uses up the save's time: the bill stays on screen, and Tender
    // again looks it up. Either way it is stored once.
    void lookUpAfterAFailedRollbackUsesANewConnection_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<bool>("rollbackLate"); // else refused
        QTest::newRow("the commit ran, rollback refused") << true << false;
        QTest::newRow("the commit did not run, rollback refused") << false << false;
        QTest::newRow("the commit ran, rollback past the Timeout") << true << true;
        QTest::newRow("the commit did not run, rollback past the Timeout") << false << true;
    }
    void lookUpAfterAFailedRollbackUsesANewConnection()
    {
        QFETCH(bool, commitRuns);
        QFETCH(bool, rollbackLate);
        startTill(2);
        auto locked = std::make_shared<bool>(false);
        auto committing = std::make_shared<bool>(false);
        auto refused = std::make_shared<bool>(false);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            *locked = *locked || r.text.contains(kLockBatch);
            if (*locked && !*committing && r.text.startsWith(kCommit)) {
                *committing = true;
                if (commitRuns)
                    out.fromDatabase();
                out.after(8000);
                return true;
            }
            if (*committing && !*refused && r.text.startsWith(kRollback)) {
                *refused = true;
                if (rollbackLate)
                    out.after(8000);
                else
                    out.error(3980, kSessionBusy, 16, 1);
                return true;
            }
            return false;
        });
        server().clearRequests();
        Messages::clear();
        ringUpMilkAndBreadAndTender();
        QVERIFY2(*refused, qPrintable(requestLog(server().requests())));
        server().setScript(nullptr);
        if (rollbackLate) {
            // The save's time ran out with the rollback: the bill stays on
            // screen as sent, and Tender again looks it up first.
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(kLostAtTender), qPrintable(Messages::last()));
            QCOMPARE(lostAnswers().unsettled().size(), 1);
            billStored(commitRuns);
        } else if (commitRuns) {
            QCOMPARE(Messages::texts(), QStringList{kSaved});
            billStored(true);
        } else {
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(kNotSaved), qPrintable(Messages::last()));
            billStored(false);
        }
        if (rollbackLate || !commitRuns) {
            // Tender again: found stored, or stored now; once.
            Messages::clear();
            typeKey(Qt::Key_F2);
            QCOMPARE(Messages::texts(), QStringList{kSaved});
            billStored(true);
        }
        QCOMPARE(lostAnswers().unsettled().size(), 0);
        // Every look-up of the mark went on a connection other than the one
        // the commit and the failed rollback went on.
        const QList<tds::Request> rs = server().requests();
        const QString log = requestLog(rs);
        int commitOn = 0;
        for (const tds::Request& r : rs)
            if (r.text.startsWith(kCommit) && commitOn == 0)
                commitOn = r.connection;
        const QList<tds::Request> lookUps = server().requestsWith(kLookUp);
        QVERIFY2(commitOn > 0 && !lookUps.isEmpty(), qPrintable(log));
        for (const tds::Request& r : lookUps)
            QVERIFY2(r.connection != commitOn, qPrintable(log));
    }

    // ------------------------------------------------------------ children

    // Runs only as the program started above on the embedded database: its
    // start, then in the role "before commit" / "after commit" a bill
    // tendered and the program killed as the commit goes out, before it
    // runs or once it ran.
    void child()
    {
        if (!isChild())
            QSKIP("runs in a child process");
        const QString role = childRun.takeOver(kNow);
        const auto written = childRun.messagesWrittenAtEnd();
        QString why;
        QVERIFY2(startOn(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        if (role.endsWith(QLatin1String("commit"))) {
            killAtCommit(role.startsWith(QLatin1String("after")));
            logInAs(2, QStringLiteral("cashier"));
            ringUpMilkAndBreadAndTender();
            QFAIL("the commit went out");
        }
        forms::releaseAll();
        closeDataSource();
    }
};

QUENNOR_TEST_MAIN(TestMarksTable)
#include "test_marks_table.moc"
