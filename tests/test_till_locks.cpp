// Several tills on one embedded database: a reader (a report, a long search)
// never holds up a save, and a save held up by another till's save waits as
// long as the data source's Timeout says, with the wait cursor, then refuses
// plainly and keeps the bill.
#include "Fixture.h"
#include "SaleDriver.h"
#include "TillServer.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmdroppayout.h"
#include "platform/LostAnswers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"
#include "platform/SaveMarks.h"
#include "returns/frmSalesreturn.h"
#include "sale/frmItemSale.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QtTest>

using namespace testenv;

namespace {

const QString kMilk = QStringLiteral("6281000010013"); // 5.75
const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Bill!");

// Another program on the same database file: it runs the given SQL, says
// "ready" and keeps its transaction open until it is stopped.
class OtherConnection {
public:
    explicit OtherConnection(const QString& sql)
    {
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        m_p.start(QStringLiteral("sqlite3"), {databasePath()});
        m_p.write((sql + QStringLiteral("\nselect 'ready';\n")).toUtf8());
        while (!m_out.contains("ready") && m_p.waitForReadyRead(10000))
            m_out += m_p.readAll();
    }
    ~OtherConnection()
    {
        m_p.closeWriteChannel(); // the open transaction ends with the program
        if (!m_p.waitForFinished(5000))
            m_p.kill();
        m_p.waitForFinished(5000);
    }
    bool ready() const { return m_out.contains("ready"); }
    QByteArray output() const { return m_out; }

private:
    QProcess m_p;
    QByteArray m_out;
};

// One milk on the bill, paid, ready for Tender.
frmItemSale& billOfMilk()
{
    auto& w = openSale();
    scanAndConfirm(kMilk);
    w.txtAmoundReceived->setText(QStringLiteral("10"));
    return w;
}

// Another till's save under way: it holds the database.
const QString kAnotherTillWrites = QStringLiteral("BEGIN IMMEDIATE; INSERT INTO POS_PaymentModes VALUES (9, 'X');");

// The save pressed: Tender or Hold of the bill on screen (`w`), or the
// till opening's Change with 100 in the drawer.
void press(const QString& save, frmItemSale* w)
{
    if (save == QLatin1String("Tender")) {
        w->cmdSave->click();
    } else if (save == QLatin1String("Hold")) {
        w->cmdholdrecall->click();
    } else {
        auto& opening = form<frmdroppayout>();
        opening.txtdropamount->setText(QStringLiteral("100"));
        opening.cmdchange->click();
    }
}

// A bill sold on another till: invoice 57, two rice on line 2.
const char* kSoldBill =
    "INSERT INTO POS_ItemSale VALUES (7, 57, '2026-11-20', 1, 'Cash Customer', 'TILL2', 1, '2', 3, 5,"
    " 0, 0, 138, 0, 138, 0, 0, '', '11:00:00', 0, 1, 1);\n"
    "INSERT INTO POS_SalesDetailes VALUES (7, 1, 1, '6281000010013', 5.75, 1, 1, 1),"
    " (7, 2, 17, '6281000010174', 57.5, 2, 1, 1), (7, 3, 9, '6281000010099', 2.3, 3, 1, 1);\n";

// The return window opened as the tile menu opens it, with the bill of
// invoice 57 fetched by typing its number and line 2 (the rice) ticked.
frmSalesreturn& riceTickedForReturn()
{
    openWindow(QStringLiteral("frmSalesreturn"));
    auto& w = form<frmSalesreturn>();
    w.activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
    [&] { QTRY_COMPARE(focusedName(), QStringLiteral("TxtInVoiceNo")); }();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("57"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EditGrid* g = w.FlxItemDetailes;
    [&] { QCOMPARE(g->TextMatrix(2, frmSalesreturn::colItemId), QStringLiteral("17")); }();
    const QModelIndex tick = g->model()->index(2, frmSalesreturn::colCheck);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(tick).center());
    [&] { QCOMPARE(g->TextMatrix(2, frmSalesreturn::colCheck), QStringLiteral("1")); }();
    return w;
}

// The failure SQL Server reports for a lock wait that ran out, or for a
// unit of work it chose to end a deadlock with another till's.
DbError serverFailure(const QString& kind)
{
    const bool deadlock = kind == QLatin1String("deadlock");
    const QSqlError e(QStringLiteral("[FreeTDS][SQL Server]"),
                      deadlock ? QStringLiteral("Transaction (Process ID 57) was deadlocked on lock resources with "
                                                "another process and has been chosen as the deadlock victim. "
                                                "Rerun the transaction.")
                               : QStringLiteral("Lock request time out period exceeded."),
                      QSqlError::StatementError, deadlock ? QStringLiteral("1205") : QStringLiteral("1222"));
    return DbError(Database::errorMessage(e));
}

} // namespace

class TestTillLocks : public QObject {
    Q_OBJECT
    QList<bool> m_busy;

private slots:
    void initTestCase() { printer().setOutputMode(Printer::OutputMode::RecordOnly); }

    void init()
    {
        freshDatabase({}, true);
        // As the program starts: the table of marks made ready.
        lostAnswers().prepare();
        logInAs(2, QStringLiteral("cashier"));
        m_busy.clear();
        db().busyIndicator = [this](bool on) { m_busy << on; };
    }

    void cleanup()
    {
        setDataSourceTimeout(kDefaultTimeoutMs);
        db().busyIndicator = Database::waitCursor;
    }

    void embeddedDatabaseKeepsWriteAheadLog()
    {
        QCOMPARE(db().journalMode(), QStringLiteral("wal"));
        // Set in the file: another program opening it finds the same.
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {databasePath(), QStringLiteral("PRAGMA journal_mode;")});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("wal"));
    }

    void billSavedWhileAnotherConnectionReads()
    {
        setDataSourceTimeout(3000);
        auto& w = billOfMilk();
        // A report holds its read open all the while.
        OtherConnection report(QStringLiteral("BEGIN; SELECT count(*) FROM Item_Master; SELECT count(*) FROM "
                                              "POS_ItemSale;"));
        QVERIFY2(report.ready(), report.output().constData());
        QElapsedTimer t;
        t.start();
        Messages::clear();
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        QCOMPARE(countRows(QStringLiteral("POS_SalesDetailes")), 1);
        QCOMPARE(m_busy, (QList<bool>{true, false}));
    }

    void saveBlockedByAnotherWriterWaitsTimeoutThenRefuses_data()
    {
        QTest::addColumn<QString>("save");
        QTest::newRow("Tender") << "Tender";
        QTest::newRow("Hold") << "Hold";
        QTest::newRow("till opening") << "till opening";
    }
    void saveBlockedByAnotherWriterWaitsTimeoutThenRefuses()
    {
        QFETCH(QString, save);
        const int timeout = 1500;
        setDataSourceTimeout(timeout);
        frmItemSale* w = save == QLatin1String("till opening") ? nullptr : &billOfMilk();
        OtherConnection till2(kAnotherTillWrites);
        QVERIFY2(till2.ready(), till2.output().constData());

        Messages::clear();
        m_busy.clear();
        QElapsedTimer t;
        t.start();
        press(save, w);
        const qint64 waited = t.elapsed();
        // The data source's Timeout, not twice or three times as long.
        QVERIFY2(waited >= timeout - 100 && waited < timeout * 3 / 2, qPrintable(QString::number(waited)));
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().contains(QStringLiteral("Another till holds the database")),
                 qPrintable(Messages::last()));
        // The wait cursor was shown for the wait and is gone.
        QCOMPARE(m_busy, (QList<bool>{true, false}));
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_ItemSaleHold")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash")), 0);
        if (w) {
            // The bill stays on screen for another try.
            QCOMPARE(cell(1, 2), kMilk);
            QCOMPARE(w->txtNetAmount->text().toDouble(), 5.75);
        } else {
            QVERIFY(formLoaded<frmdroppayout>());
            QCOMPARE(form<frmdroppayout>().txtdropamount->text(), QStringLiteral("100"));
        }
    }

    // The start's check of the table of marks met another till's lock, so
    // nothing is known of the table: the save checks it again before its
    // transaction, and waits there too. The wait cursor is up from the
    // moment the save is pressed until it has ended, over every statement
    // it sends, and gone when the message says why nothing was stored.
    void waitCursorOverTheWholeSave_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("said");
        QTest::newRow("Tender") << "Tender" << "The bill could not be saved; nothing of it was stored";
        QTest::newRow("Hold") << "Hold"
                              << "The bill could not be held; it is still on screen and nothing was stored.";
        QTest::newRow("till opening") << "till opening" << "The database could not complete the request; nothing was changed.";
    }
    void waitCursorOverTheWholeSave()
    {
        QFETCH(QString, save);
        QFETCH(QString, said);
        const int timeout = 1000;
        setDataSourceTimeout(timeout);
        frmItemSale* w = save == QLatin1String("till opening") ? nullptr : &billOfMilk();
        OtherConnection till2(kAnotherTillWrites);
        QVERIFY2(till2.ready(), till2.output().constData());
        // The start, while the other till holds the database: its check
        // concludes nothing and says nothing.
        Messages::clear();
        startOnTheOpenDataSource();
        QCOMPARE(Messages::texts(), QStringList());

        QElapsedTimer t;
        struct Turn {
            qint64 at;
            bool on;
        };
        QList<Turn> turns;
        db().busyIndicator = [&](bool on) {
            turns << Turn{t.elapsed(), on};
            Database::waitCursor(on);
        };
        const auto cursorUp = [] {
            return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        // Every statement of the save, from its check of the table of marks
        // on (the window's own reads before the save may come first).
        QStringList withoutCursor;
        int statements = 0;
        bool saving = false;
        db().beforeStatement = [&](const QString& sql) {
            saving = saving || !turns.isEmpty() || sql.contains(QLatin1String("App_SaveMark"));
            if (!saving)
                return;
            ++statements;
            if (!cursorUp())
                withoutCursor << QStringLiteral("%1 ms: %2").arg(t.elapsed()).arg(sql.left(80));
        };
        qint64 boxAt = -1;
        bool cursorAtBox = true;
        Messages::whileShown(QString(), [&] {
            boxAt = t.elapsed();
            cursorAtBox = QGuiApplication::overrideCursor() != nullptr;
        });
        Messages::clear();
        t.start();
        press(save, w);
        db().beforeStatement = nullptr;
        db().busyIndicator = Database::waitCursor;

        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(said), qPrintable(Messages::last()));
        QVERIFY2(Messages::last().contains(QStringLiteral("Another till holds the database")),
                 qPrintable(Messages::last()));
        // Up once, within a moment of the press, over every statement of the
        // save, and down only as the message comes.
        QString seen;
        for (const Turn& turn : turns)
            seen += QStringLiteral("%1 at %2 ms; ").arg(turn.on ? QStringLiteral("up") : QStringLiteral("down")).arg(turn.at);
        QVERIFY2(statements > 0, qPrintable(seen));
        QVERIFY2(withoutCursor.isEmpty(), qPrintable(seen + withoutCursor.join(QLatin1Char('\n'))));
        QVERIFY2(turns.size() == 2 && turns[0].on && !turns[1].on, qPrintable(seen));
        QVERIFY2(turns[0].at < 200, qPrintable(seen));
        QVERIFY2(boxAt >= 0, "no message was shown");
        QVERIFY2(turns[1].at <= boxAt && boxAt - turns[1].at < 200,
                 qPrintable(seen + QStringLiteral("message at %1 ms").arg(boxAt)));
        QVERIFY(!cursorAtBox);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // Nothing of it was stored.
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_SalesDetailes")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_ItemSaleHold")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash")), 0);
        QCOMPARE(countRows(QStringLiteral("App_SaveMark"), QStringLiteral("Station <> '%1'").arg(SaveMarks::tableRowStation())), 0);
        if (w)
            QCOMPARE(cell(1, 2), kMilk);
        else
            QCOMPARE(form<frmdroppayout>().txtdropamount->text(), QStringLiteral("100"));
    }

    // Two tills return the same bill line at the same moment: the second
    // one's check waits for the first one's save and sees it, so the piece
    // is refunded once.
    void returnRacingAnotherTillNeverReturnsMoreThanSold()
    {
        ReportControl::setShowWindows(false);
        db().exec(QString::fromLatin1(kSoldBill).section(QLatin1Char('\n'), 0, 0));
        db().exec(QString::fromLatin1(kSoldBill).section(QLatin1Char('\n'), 1, 1));
        auto& w = riceTickedForReturn();
        Messages::clear();
        // The other till has checked the line and is writing its return of
        // both pieces; it commits a moment later.
        OtherConnection till2(QStringLiteral(
            "BEGIN IMMEDIATE;\n"
            "INSERT INTO POS_SalesReturn VALUES (50, 57, '2026-12-05', 'TILL2', 1, 1, 1, 2, 100, 15, 115, 0, 115,"
            " 0, 0, '', '09:00:00', 0, 1, 1);\n"
            "INSERT INTO POS_SalesReturnsDetails VALUES (50, 2, 17, '6281000010174', 57.5, 2, 1, 1);\n"
            "select 'ready';\n"
            ".shell sleep 1\n"
            "COMMIT;"));
        QVERIFY2(till2.ready(), till2.output().constData());
        QTest::keyClick(&w, Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Line 2: only 0 can still be returned on this bill.")});
        QCOMPARE(db().scalar(QStringLiteral("select sum(SalesQty) from POS_SalesReturnsDetails where SLNO = 2"))
                     .toDouble(),
                 2.0);
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturn")), 1);
        w.Unload();
    }

    // SQL Server's lock time-out (1222) or deadlock (1205) in the middle of
    // a save: the window says another till holds the database, as on the
    // embedded database, and nothing of the save is stored.
    void serverLockFailureMidSaveStoresNothing_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("kind");
        for (const char* save : {"Tender", "return"})
            for (const char* kind : {"lock time-out", "deadlock"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(save, kind))) << save << kind;
    }
    void serverLockFailureMidSaveStoresNothing()
    {
        QFETCH(QString, save);
        QFETCH(QString, kind);
        ReportControl::setShowWindows(false);
        const bool tender = save == QLatin1String("Tender");
        frmItemSale* sale = nullptr;
        frmSalesreturn* ret = nullptr;
        if (tender) {
            sale = &billOfMilk();
        } else {
            db().exec(QString::fromLatin1(kSoldBill).section(QLatin1Char('\n'), 0, 0));
            db().exec(QString::fromLatin1(kSoldBill).section(QLatin1Char('\n'), 1, 1));
            ret = &riceTickedForReturn();
        }
        const double stockBefore =
            db().scalar(QStringLiteral("select sum(ItemQty) from Item_Stock")).toDouble();
        // The stock step, after the header and lines are written.
        db().beforeStatement = [kind](const QString& sql) {
            if (sql.startsWith(QLatin1String("update Item_Stock")))
                throw serverFailure(kind);
        };
        Messages::clear();
        if (tender)
            sale->cmdSave->click();
        else
            QTest::keyClick(ret, Qt::Key_F2);
        db().beforeStatement = nullptr;
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().contains(QStringLiteral("Another till holds the database")),
                 qPrintable(Messages::last()));
        QCOMPARE(m_busy.last(), false);
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), tender ? 0 : 1);
        QCOMPARE(countRows(QStringLiteral("POS_SalesDetailes")), tender ? 0 : 3);
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturn")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturnsDetails")), 0);
        QCOMPARE(db().scalar(QStringLiteral("select sum(ItemQty) from Item_Stock")).toDouble(), stockBefore);
        if (tender) {
            // The bill stays on screen for another try.
            QCOMPARE(cell(1, 2), kMilk);
        } else {
            // The ticked rice stays on screen (the unticked lines are gone
            // as before any save).
            const EditGrid* g = ret->FlxItemDetailes;
            QCOMPARE(g->TextMatrix(1, frmSalesreturn::colItemId), QStringLiteral("17"));
            QCOMPARE(g->TextMatrix(1, frmSalesreturn::colCheck), QStringLiteral("1"));
            ret->Unload();
        }
    }

    // ------------------------------------------------------------ temporary folders

    void testRunRemovesItsTemporaryFolder()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUENNOR_FOLDER_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childUsesTemporaryFolder")});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QCOMPARE(child.exitCode(), 0);
        const QRegularExpression folder(QStringLiteral("folder: (\\S+)"));
        const auto m = folder.match(output);
        QVERIFY2(m.hasMatch(), qPrintable(output));
        QVERIFY(!m.captured(1).isEmpty());
        // The database, the data source and the printouts went with it.
        QVERIFY2(!QFileInfo::exists(m.captured(1)), qPrintable(m.captured(1)));
    }

    // Runs only in the child started above: a test that makes a database
    // and a printout in the fixture's folder.
    void childUsesTemporaryFolder()
    {
        if (qEnvironmentVariableIsEmpty("QUENNOR_FOLDER_CHILD"))
            QSKIP("runs in a child process");
        const QString dir = QFileInfo(databasePath()).absolutePath();
        QVERIFY(QFileInfo::exists(databasePath()));
        qInfo("folder: %s", qPrintable(dir));
    }

    void waitCursorShownByDefault()
    {
        db().busyIndicator = Database::waitCursor;
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        bool shown = false;
        db().beforeStatement = [&](const QString& sql) {
            if (sql.startsWith(QLatin1String("insert into POS_OpeningCash")))
                shown = QGuiApplication::overrideCursor()
                    && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        auto& opening = form<frmdroppayout>();
        opening.txtdropamount->setText(QStringLiteral("100"));
        opening.cmdchange->click();
        db().beforeStatement = nullptr;
        QVERIFY(shown);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

QUENNOR_TEST_MAIN(TestTillLocks)
#include "test_till_locks.moc"
