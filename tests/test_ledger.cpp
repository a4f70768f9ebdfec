// Ledger accounts and vouchers: numbering, the rows written, and working
// inside a caller's transaction.
#include "Fixture.h"

#include "app/AccountModule.h"
#include "platform/Db.h"

#include <QtTest>

using namespace testenv;

namespace {
// Seed accounts for most tests: four ledgers whose highest id is 40, so a seeded database gives 41
// as the next ledger id unless another table names a higher one.
const char* kAccounts =
    "insert into AC_SubGroups values(1,'Cash In Hand',1,0,1,0,0,0,0,'2026-12-01',1,1);\n"
    "insert into AC_SubGroups values(3,'Purchase Account',2,0,3,0,0,0,0,'2026-12-01',1,1);\n"
    "insert into AC_SubGroups values(14,'Discount Received',2,0,14,0,0,0,0,'2026-12-01',1,1);\n"
    "insert into AC_SubGroups values(40,'Najd Foods Trading',4,0,10,1,0,0,0,'2026-12-01',1,1);\n";

// One purchase voucher with Vno 41 and TransNo 12; tests that load it expect the next voucher
// number to be 42 and the next transaction number to be 13.
const char* kVoucher41 =
    "insert into AC_Voucher(Vno,VDate,ByAspect,ToAspect,Amount,Narration,vType,TransNo,UVNo,wid,wid1) "
    "values(41,'2026-11-30',3,1,10,'Invoice No : 7','PURCHASE',12,'@',1,1);\n";

// Reads back the voucher row with the given number; callers check EOF_ before reading fields when
// the row may be absent.
Recordset voucher(qint64 vno)
{
    Recordset rs = db().query(QStringLiteral("select * from AC_Voucher where Vno=?"), {vno});
    return rs;
}

// Reads the AC_SubGroups row for one ledger id, so a test can check every column that createLedger
// wrote.
Recordset ledger(qint64 id)
{
    return db().query(QStringLiteral("select * from AC_SubGroups where Ledgerid=?"), {id});
}
} // namespace

class TestLedger : public QObject {
    Q_OBJECT
private slots:
    // Each test starts from a database holding only the seed accounts. lastVoucherNo is cleared
    // because createLedger copies it into the new row. The statement hook is cleared so a failure
    // injected by one test cannot reach the next.
    void init()
    {
        freshDatabase(QString::fromLatin1(kAccounts));
        lastVoucherNo = 0;
        db().beforeStatement = nullptr;
    }
    // Cleared again after each test, so a test that stops before its own reset still leaves the
    // hook empty.
    void cleanup() { db().beforeStatement = nullptr; }

    void numbersStartAtOneOnEmptyTables()
    {
        // Reloads with no seed rows, overriding init, so every number source has nothing to take a
        // maximum of and must start at one.
        freshDatabase();
        QCOMPARE(nextLedgerId(), 1);
        QCOMPARE(nextTransNo(), 1);
        QCOMPARE(nextVoucherNo(), 1);
        // The first ledger takes id 1, matching what nextLedgerId gave on the empty table.
        QCOMPARE(createLedger(QStringLiteral("First"), 3, 0, 9, 0, QDate(2026, 12, 1), 1), 1);
        QCOMPARE(postVoucher(QDate(2026, 12, 1), 1, 0, 5, QStringLiteral("Opening Balance"), QStringLiteral("@"), 1,
                             1, 1),
                 1);
    }

    void numbersAreHighestPlusOneAndRepeatUntilUsed()
    {
        // With accounts up to 40 and voucher 41 with TransNo 12 loaded, each number is the highest
        // stored value plus one: 41, 13 and 42.
        runSql(QString::fromLatin1(kVoucher41));
        QCOMPARE(nextLedgerId(), 41);
        QCOMPARE(nextTransNo(), 13);
        // Asking twice returns the same value because reading reserves nothing; a number is used
        // up only once a row holding it is written.
        QCOMPARE(nextTransNo(), 13);
        QCOMPARE(nextVoucherNo(), 42);
        QCOMPARE(nextVoucherNo(), 42);
        // Reading a number writes nothing.
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), 1);
        // There are still four seed accounts, so none of the reads inserted a ledger.
        QCOMPARE(countRows(QStringLiteral("AC_SubGroups")), 4);
    }

    void voucherRowAndLastVoucherNoCarriedIntoNextLedger()
    {
        runSql(QString::fromLatin1(kVoucher41));
        // Taken before posting so the test can check that posting a voucher does not move the
        // ledger numbering.
        const qint64 expectedLedger = nextLedgerId();
        // Voucher 41 exists, so the new voucher gets 42 and postVoucher returns it.
        QCOMPARE(postVoucher(QDate(2026, 12, 5), 3, 40, 1500, QStringLiteral("Invoice No : 123 Najd Foods Trading"),
                             QStringLiteral("PURCHASE"), 13, 1, 1),
                 42);
        // postVoucher leaves the number it used in lastVoucherNo for the next createLedger to pick
        // up.
        QCOMPARE(lastVoucherNo, 42);

        Recordset v = voucher(42);
        QVERIFY(!v.EOF_());
        QCOMPARE(v.date("VDate"), QDate(2026, 12, 5));
        // VDate is stored as ISO text, and the test reads it both as a date and as the raw string.
        QCOMPARE(v.text("VDate"), QStringLiteral("2026-12-05"));
        QCOMPARE(v.number("ByAspect"), 3.0);
        QCOMPARE(v.number("ToAspect"), 40.0);
        // The amount 1500 is stored with no decimal places, as the text "1500".
        QCOMPARE(v.text("Amount"), QStringLiteral("1500"));
        QCOMPARE(v.text("Narration"), QStringLiteral("Invoice No : 123 Najd Foods Trading"));
        QCOMPARE(v.text("vType"), QStringLiteral("PURCHASE"));
        QCOMPARE(v.number("TransNo"), 13.0);
        QCOMPARE(v.text("UVNo"), QStringLiteral("@"));
        QCOMPARE(v.number("wid"), 1.0);
        QCOMPARE(v.number("wid1"), 1.0);

        // The new account carries the voucher number, then the number is spent.
        const qint32 id = createLedger(QStringLiteral("Al Noor Restaurant"), 3, 0, 9, 0, QDate(2026, 12, 5), 2);
        // This is the same id nextLedgerId gave before the voucher, since vouchers do not count
        // toward ledger ids here.
        QCOMPARE(id, expectedLedger);
        // createLedger resets lastVoucherNo to zero after copying it, so one voucher number goes
        // into one ledger only.
        QCOMPARE(lastVoucherNo, 0);
        Recordset l = ledger(id);
        QVERIFY(!l.EOF_());
        QCOMPARE(l.fieldCount(), 12);
        // The full row in column order: id, name, group 3, opening 0, account code 9, party flag
        // 0, two zero columns, voucher number 42, open date as text, 1, and the last createLedger
        // argument, 2.
        const QVariantList expected{id, QStringLiteral("Al Noor Restaurant"), 3, 0, 9, 0, 0, 0, 42,
                                    QStringLiteral("2026-12-05"), 1, 2};
        // Compared as text, so an integer column matches, for example, QVariant(3).toString(),
        // which is "3".
        for (int i = 0; i < 12; ++i)
            QCOMPARE(l.text(i), expected[i].toString());
        QCOMPARE(l.text("subgroupname"), QStringLiteral("Al Noor Restaurant"));
        QCOMPARE(l.number("opening"), 0.0);
        QCOMPARE(l.number("currentbalance"), 0.0);
        QCOMPARE(l.number("vno"), 42.0);
        QCOMPARE(l.date("OpenDate"), QDate(2026, 12, 5));
        QCOMPARE(l.number("wid"), 2.0);

        // A second account with no voucher in between carries 0.
        const qint32 id2 = createLedger(QStringLiteral("Najd Foods"), 4, 250.5, 10, 1, QDate(2026, 12, 6), 1);
        // Ids rise by one for each ledger created.
        QCOMPARE(id2, id + 1);
        Recordset l2 = ledger(id2);
        QCOMPARE(l2.number("vno"), 0.0);
        QCOMPARE(l2.number("GroupID"), 4.0);
        QCOMPARE(l2.number("AccountCode"), 10.0);
        QCOMPARE(l2.number("PartyFlag"), 1.0);
        QCOMPARE(l2.number("ReservedFlag"), 0.0);
        QCOMPARE(l2.number("StatusFlag"), 1.0);
        QCOMPARE(l2.text("opening"), QStringLiteral("250.5"));
        QCOMPARE(l2.text("currentbalance"), QStringLiteral("250.5"));
    }

    // Each row posts one voucher into an empty voucher table, so the number returned is always 1.
    // storedAmount is the text the Amount column reads back.
    void callersPostTheirSides_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("debited");
        QTest::addColumn<int>("credited");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("narration");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("transNo");
        QTest::addColumn<int>("wid");
        QTest::addColumn<int>("wid1");
        QTest::addColumn<QString>("storedAmount");
        const QDate today(2026, 12, 5);
        // Opening-balance rows debit or credit one account against 0 and use the vType "@".
        QTest::newRow("customer debit opening")
            << today << 16 << 0 << 250.0 << "Opening Balance" << "@" << 7 << 2 << 2 << "250";
        // A zero amount is still written as a row.
        QTest::newRow("customer credit opening, zero")
            << today << 0 << 16 << 0.0 << "Opening Balance" << "@" << 7 << 2 << 2 << "0";
        QTest::newRow("supplier debit opening")
            << today.addDays(-100) << 40 << 0 << 12.5 << "Opening Balance" << "@" << 8 << 1 << 1 << "12.5";
        QTest::newRow("supplier credit opening")
            << today.addDays(-100) << 0 << 40 << 99.99 << "Opening Balance" << "@" << 8 << 1 << 1 << "99.99";
        QTest::newRow("purchase on credit") << today << 3 << 40 << 1035.0 << "Invoice No : 123 Najd Foods" << "PURCHASE"
                                            << 9 << 1 << 1 << "1035";
        QTest::newRow("cash purchase")
            << today << 3 << 1 << 57.5 << "Invoice No : 124 Cash Supplier" << "PURCHASE" << 10 << 1 << 1 << "57.5";
        QTest::newRow("purchase discount")
            << today << 3 << 14 << 10.0 << "Invoice No : 124" << "PURCHASE" << 10 << 1 << 1 << "10";
        // 1.23456 reads back as "1.2346": the amount keeps four decimal places, rounding the
        // fifth.
        QTest::newRow("four decimals kept") << today << 3 << 14 << 1.23456 << "Invoice No : 125" << "PURCHASE" << 11
                                            << 1 << 1 << "1.2346";
    }
    void callersPostTheirSides()
    {
        QFETCH(QDate, date);
        QFETCH(int, debited);
        QFETCH(int, credited);
        QFETCH(double, amount);
        QFETCH(QString, narration);
        QFETCH(QString, type);
        QFETCH(int, transNo);
        QFETCH(int, wid);
        QFETCH(int, wid1);
        QFETCH(QString, storedAmount);
        const qint64 vno = postVoucher(date, debited, credited, amount, narration, type, transNo, wid, wid1);
        QCOMPARE(vno, 1);
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), 1);
        // Every argument lands in its own column, and UVNo reads "@" in every case.
        Recordset v = voucher(vno);
        QCOMPARE(v.date("VDate"), date);
        QCOMPARE(v.number("ByAspect"), double(debited));
        QCOMPARE(v.number("ToAspect"), double(credited));
        QCOMPARE(v.text("Amount"), storedAmount);
        QCOMPARE(v.text("Narration"), narration);
        QCOMPARE(v.text("vType"), type);
        QCOMPARE(v.number("TransNo"), double(transNo));
        QCOMPARE(v.text("UVNo"), QStringLiteral("@"));
        QCOMPARE(v.number("wid"), double(wid));
        QCOMPARE(v.number("wid1"), double(wid1));
    }

    void purchaseVouchersBalance()
    {
        // A credit purchase of net 1035 with a discount of 10: purchases are
        // debited with net + discount, the supplier and the discount account
        // credited with the same total.
        const qint64 trans = nextTransNo();
        postVoucher(QDate(2026, 12, 5), 3, 40, 1035, QStringLiteral("Invoice No : 123 Najd Foods Trading"),
                    QStringLiteral("PURCHASE"), trans, 1, 1);
        postVoucher(QDate(2026, 12, 5), 3, 14, 10, QStringLiteral("Invoice No : 123"), QStringLiteral("PURCHASE"),
                    trans, 1, 1);
        // Debits to purchases: 1035 + 10 = 1045.
        QCOMPARE(db().scalar(QStringLiteral("select sum(Amount) from AC_Voucher where ByAspect=3 and TransNo=?"),
                             {trans}).toDouble(),
                 1045.0);
        // Credits to the supplier (40) and the discount account (14): again 1035 + 10 = 1045.
        QCOMPARE(db().scalar(QStringLiteral("select sum(Amount) from AC_Voucher where ToAspect in (40,14) and "
                                            "TransNo=?"),
                             {trans}).toDouble(),
                 1045.0);
        // Two distinct voucher numbers for one transaction, so each postVoucher call takes a fresh
        // number.
        QCOMPARE(db().scalar(QStringLiteral("select count(distinct Vno) from AC_Voucher where TransNo=?"), {trans})
                     .toInt(),
                 2);
        // Now that the transaction number is used, the next one is one higher.
        QCOMPARE(nextTransNo(), trans + 1);
    }

    void textsAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The apostrophe is kept, so SQL quoting does not break or alter the text.
        QTest::newRow("apostrophe") << "O'Brien's Shop" << "O'Brien's Shop";
        // Square brackets are stored as parentheses.
        QTest::newRow("brackets") << "Store [North]" << "Store (North)";
        // Leading and trailing blanks are trimmed before storing.
        QTest::newRow("blanks around") << "  Al Wadi  " << "Al Wadi";
        QTest::newRow("arabic") << QStringLiteral("مؤسسة النور") << QStringLiteral("مؤسسة النور");
    }
    void textsAreStoredAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The same typed text goes through createLedger as the name and through postVoucher as the
        // narration, and both must store it the same way.
        const qint32 id = createLedger(typed, 3, 0, 9, 0, QDate(2026, 12, 5), 1);
        QCOMPARE(ledger(id).text("subgroupname"), stored);
        const qint64 vno =
            postVoucher(QDate(2026, 12, 5), id, 0, 0, typed, QStringLiteral("@"), 1, 1, 1);
        QCOMPARE(voucher(vno).text("Narration"), stored);
    }

    void ledgerIdsBeyondSixteenBits()
    {
        // A ledger with id 32767 makes the next id 32768, one past the largest signed 16-bit
        // value.
        runSql(QStringLiteral("insert into AC_SubGroups values(32767,'Last small',3,0,9,0,0,0,0,'2026-12-01',1,1);\n"));
        QCOMPARE(nextLedgerId(), 32768);
        const qint32 id = createLedger(QStringLiteral("Big"), 3, 0, 9, 0, QDate(2026, 12, 5), 1);
        QCOMPARE(id, 32768);
        postVoucher(QDate(2026, 12, 5), id, 0, 5, QStringLiteral("Opening Balance"), QStringLiteral("@"), 1, 1, 1);
        // ByAspect holds the id unchanged, so the debited account is not cut to 16 bits.
        QCOMPARE(voucher(1).number("ByAspect"), 32768.0);
    }

    // An account deleted with its customer leaves its opening row and
    // vouchers: its id is never given to a new account.
    void idsStillNamedAreNotGivenAgain_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("next");
        // A detail row naming id 45 pushes the next id past the highest account, 40, to 46.
        QTest::newRow("opening row") << "insert into AC_SubGroupDetails values(45,100,1,1,'2026-08-27',1);" << 46;
        QTest::newRow("debited in a voucher")
            << "insert into AC_Voucher(Vno,VDate,ByAspect,ToAspect,Amount,Narration,vType,TransNo,UVNo,wid,wid1) "
               "values(1,'2026-12-01',47,0,100,'Opening Balance','@',1,'@',1,1);"
            << 48;
        QTest::newRow("credited in a voucher")
            << "insert into AC_Voucher(Vno,VDate,ByAspect,ToAspect,Amount,Narration,vType,TransNo,UVNo,wid,wid1) "
               "values(1,'2026-12-01',0,50,100,'Opening Balance','@',1,'@',1,1);"
            << 51;
        // A detail row naming 12, below the accounts, leaves the next id at 41.
        QTest::newRow("below the accounts") << "insert into AC_SubGroupDetails values(12,0,1,1,'2026-08-27',0);" << 41;
    }
    void idsStillNamedAreNotGivenAgain()
    {
        QFETCH(QString, left);
        QFETCH(int, next);
        runSql(left);
        // provisionalLedgerId and nextLedgerId agree, and createLedger then uses that same id.
        QCOMPARE(provisionalLedgerId(), next);
        QCOMPARE(nextLedgerId(), next);
        QCOMPARE(createLedger(QStringLiteral("New Customer"), 3, 0, 9, 0, QDate(2026, 12, 5), 1), next);
    }

    // What a customer save does: numbers, ledger, balance update and voucher
    // in the caller's one transaction.
    void numbersTakenInsideCallersTransaction()
    {
        // TransNo 12 and Vno 41 are loaded, so inside the transaction the voucher, transaction and
        // ledger numbers are 42, 13 and 41.
        runSql(QString::fromLatin1(kVoucher41));
        {
            Transaction tx;
            QVERIFY(db().inTransaction());
            // All three numbers are taken before any row is written, as a customer save does, and
            // the writes that follow use them.
            const qint64 vno = nextVoucherNo();
            const qint64 trans = nextTransNo();
            const qint64 ledgerId = nextLedgerId();
            QCOMPARE(createLedger(QStringLiteral("New Customer"), 3, 0, 9, 0, QDate(2026, 12, 5), 1), ledgerId);
            // createLedger must neither commit nor end the caller's transaction.
            QVERIFY(db().inTransaction());
            // The balance is updated between the ledger and the voucher, as the save does.
            db().exec(QStringLiteral("update ac_SubGroups set opening=?, currentbalance =  ? WHERE ledgerid=?"),
                      {300, 300, ledgerId});
            QCOMPARE(postVoucher(QDate(2026, 12, 5), qint32(ledgerId), 0, 300, QStringLiteral("Opening Balance"),
                                 QStringLiteral("@"), trans, 1, 1),
                     vno);
            QVERIFY(db().inTransaction());
            // Without this commit, leaving the scope undoes everything, as the next test shows.
            tx.commit();
        }
        QVERIFY(!db().inTransaction());
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), 2);
        // The ledger created inside is 41 and holds the opening of 300 set by the update.
        QCOMPARE(ledger(41).number("opening"), 300.0);
        // Voucher 42 carries transaction number 13, taken at the start.
        QCOMPARE(voucher(42).number("TransNo"), 13.0);
    }

    void callerRollbackTakesEverythingBack()
    {
        {
            // No commit: leaving the scope rolls back both the ledger and the voucher.
            Transaction tx;
            createLedger(QStringLiteral("Gone"), 3, 0, 9, 0, QDate(2026, 12, 5), 1);
            postVoucher(QDate(2026, 12, 5), 41, 0, 300, QStringLiteral("Opening Balance"), QStringLiteral("@"), 1, 1,
                        1);
            // No commit: the caller's save failed further on.
        }
        QCOMPARE(countRows(QStringLiteral("AC_SubGroups")), 4);
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), 0);
    }

    void failingVoucherUndoesTheCallersLedger()
    {
        // Makes the voucher insert throw DbError with the message "disk full".
        failStatement(QStringLiteral("insert into ac_voucher"), QStringLiteral("disk full"));
        bool failed = false;
        try {
            Transaction tx;
            // createLedger succeeds; the voucher insert then throws, and leaving the try scope
            // rolls back the ledger too.
            createLedger(QStringLiteral("Half"), 4, 0, 10, 1, QDate(2026, 12, 5), 1);
            postVoucher(QDate(2026, 12, 5), 0, 41, 300, QStringLiteral("Opening Balance"), QStringLiteral("@"), 1, 1,
                        1);
            tx.commit();
        } catch (const DbError& e) {
            failed = true;
            QCOMPARE(e.message(), QStringLiteral("disk full"));
        }
        // The hook is cleared before the checks below, which run statements of their own.
        db().beforeStatement = nullptr;
        QVERIFY(failed);
        // The rollback also ended the transaction.
        QVERIFY(!db().inTransaction());
        QCOMPARE(countRows(QStringLiteral("AC_SubGroups")), 4);
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), 0);
        // The connection works on afterwards.
        QCOMPARE(createLedger(QStringLiteral("Next"), 4, 0, 10, 1, QDate(2026, 12, 5), 1), 41);
    }
};

QUENNOR_TEST_MAIN(TestLedger)
#include "test_ledger.moc"
