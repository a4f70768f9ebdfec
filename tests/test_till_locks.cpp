// Several tills on one embedded database: a reader (a report, a long search)
// never holds up a save, and a save held up by another till's save waits as
// long as the data source's Timeout says, with the wait cursor, then refuses
// plainly and keeps the bill.
#include "Fixture.h"
#include "SaleDriver.h"

#include "app/Session.h"
#include "app/frmdroppayout.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "sale/frmItemSale.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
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

} // namespace

class TestTillLocks : public QObject {
    Q_OBJECT
    QList<bool> m_busy;

private slots:
    void initTestCase() { printer().setOutputMode(Printer::OutputMode::RecordOnly); }

    void init()
    {
        freshDatabase({}, true);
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
        frmItemSale* w = nullptr;
        if (save != QLatin1String("till opening"))
            w = &billOfMilk();
        OtherConnection till2(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO POS_PaymentModes VALUES (9, 'X');"));
        QVERIFY2(till2.ready(), till2.output().constData());

        Messages::clear();
        m_busy.clear();
        QElapsedTimer t;
        t.start();
        if (save == QLatin1String("Tender")) {
            w->cmdSave->click();
        } else if (save == QLatin1String("Hold")) {
            w->cmdholdrecall->click();
        } else {
            auto& opening = form<frmdroppayout>();
            opening.txtdropamount->setText(QStringLiteral("100"));
            opening.cmdchange->click();
        }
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
