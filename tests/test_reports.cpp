// The report control, its formula language, the report engine and every
// report template, on the demo shop with a month of bills, returns and
// purchases.
#include "Fixture.h"

#include "platform/Db.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"
#include "platform/ReportPreview.h"
#include "platform/ReportProcedures.h"
#include "platform/ReportRender.h"
#include "platform/ReportTemplate.h"
#include "platform/System.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace testenv;
using report::Band;

namespace {

// July 2021 in the shop. Bills (SalesId: date, user, pay code, shift opened):
//   1: 01/Jul u5 cash, shift 1 (30/Jun)    5: 30/Jun u5 cash, shift 1 (30/Jun)
//   2: 15/Jul u5 card, shift 2 (15/Jul)    6: 20/Jul u5 cash, shift 2 (15/Jul)
//   3: 31/Jul 18:30 u2 pay 0, shift 3      7: 10/Jul u2 cash, no shift
//   4: 01/Aug u2 cash, shift 4 (01/Aug)    8: 31/Jul 09:00 u2 card, shift 3 (31/Jul)
const char* kShop = R"SQL(
INSERT INTO App_UserManagement (id, uname, upassword, username, UType) VALUES (5, 'noura', 'pw', 'Noura Cashier', '2');
INSERT INTO App_WarehouseMaster (warehouseid, name) VALUES (2, 'Branch Store');
INSERT INTO Item_Master VALUES (32, 'GFT050', 'Gift Card 50', 'بطاقة هدية', 5, 6, 50, 50, 1, 1, 1, '2021-06-01', 0, 0, '6281000010327', 1);

INSERT INTO POS_OpeningCash VALUES (1, 'TILL1', 5, '2021-06-30', '08:00:00', 100, 0, 100, 1, 1);
INSERT INTO POS_OpeningCash VALUES (2, 'TILL1', 5, '2021-07-15', '08:00:00', 100, 0, 100, 1, 1);
INSERT INTO POS_OpeningCash VALUES (3, 'TILL2', 2, '2021-07-31', '08:00:00', 100, 0, 100, 1, 1);
INSERT INTO POS_OpeningCash VALUES (4, 'TILL2', 2, '2021-08-01', '08:00:00', 100, 0, 100, 0, 1);

INSERT INTO POS_ItemSale VALUES (1, 101, '2021-07-01', 1, 'Cash Customer', 'TILL1', 5, '1', 2, 3, 12.00, 1.80, 13.80, 0, 20, 6.20, 0, 'Thirteen', '10:00:00', 1, 1, 1);
INSERT INTO POS_ItemSale VALUES (2, 102, '2021-07-15', 1, 'Cash Customer', 'TILL1', 5, '2', 2, 2, 30.00, 4.50, 34.50, 0, 0, 0, 34.50, 'Thirty Four', '11:00:00', 2, 1, 1);
INSERT INTO POS_ItemSale VALUES (3, 103, '2021-07-31 18:30:00', 1, 'Cash Customer', 'TILL2', 2, '0', 1, 6, 6.00, 0.90, 6.90, 0, 6.90, 0, 0, 'Six', '18:30:00', 3, 1, 1);
INSERT INTO POS_ItemSale VALUES (4, 104, '2021-08-01', 1, 'Cash Customer', 'TILL2', 2, '1', 1, 3, 15.00, 2.25, 17.25, 0, 17.25, 0, 0, 'Seventeen', '09:00:00', 4, 1, 1);
INSERT INTO POS_ItemSale VALUES (5, 105, '2021-06-30', 1, 'Cash Customer', 'TILL1', 5, '1', 1, 2, 4.00, 0.60, 4.60, 0, 4.60, 0, 0, 'Four', '17:00:00', 1, 1, 1);
INSERT INTO POS_ItemSale VALUES (6, 106, '2021-07-20', 2, 'Al Noor Restaurant', 'TILL1', 5, '1', 1, 2, 13.01, 1.95, 14.96, 0, 14.96, 0, 0, 'Fourteen', '12:00:00', 2, 1, 1);
INSERT INTO POS_ItemSale VALUES (7, 107, '2021-07-10', 1, 'Cash Customer', 'TILL1', 2, '1', 1, 1, 20.00, 3.00, 23.00, 0, 23, 0, 0, 'Twenty Three', '13:00:00', 0, 1, 1);
INSERT INTO POS_ItemSale VALUES (8, 108, '2021-07-31 09:00:00', 1, 'Cash Customer', 'TILL2', 2, '2', 2, 2, 48.48, 7.27, 55.75, 0, 0, 0, 55.75, 'Fifty Five', '09:00:00', 3, 1, 1);

INSERT INTO POS_SalesDetailes VALUES (1, 1, 1, '6281000010013', 5.75, 2, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (1, 2, 9, '6281000010099', 2.30, 1, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (2, 1, 1, '6281000010013', 5.75, 1, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (2, 2, 20, '6281000010204', 28.75, 1, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (3, 1, 12, '6281000010129', 1.15, 6, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (4, 1, 1, '6281000010013', 5.75, 3, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (5, 1, 9, '6281000010099', 2.30, 2, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (6, 1, 14, '6281000010143', 7.48, 2, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (7, 1, 23, '6281000010235', 23, 1, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (8, 1, 32, '6281000010327', 50, 1, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (8, 2, 1, '6281000010013', 5.75, 1, 1, 1);

INSERT INTO POS_SalesReturn VALUES (1, 102, '2021-07-16', 'TILL1', 5, '1', 1, 1, 5.00, 0.75, 5.75, 0, 5.75, 0, 0, 'Five', '10:00:00', 2, 1, 1);
INSERT INTO POS_SalesReturn VALUES (2, 101, '2021-07-02', 'TILL1', 5, '1', 1, 1, 2.00, 0.30, 2.30, 0, 2.30, 0, 0, 'Two', '09:00:00', 1, 1, 1);
INSERT INTO POS_SalesReturnsDetails VALUES (1, 1, 1, '6281000010013', 5.75, 1, 1, 1);
INSERT INTO POS_SalesReturnsDetails VALUES (2, 2, 9, '6281000010099', 2.30, 1, 1, 1);

INSERT INTO Item_Purchase VALUES (1, 5001, '2021-07-05', '10:00:00', 'TILL1', 1, 1, 'Al Wadi Dairy Supplies', 'Cr', 18, 'weekly', 2, 2, 30, 196, 29.4, 0, 225.4, 'Two Hundred', 0, 1, 1, 1);
INSERT INTO Item_Purchase VALUES (2, 5002, '2021-07-20', '11:00:00', 'TILL1', 1, 2, 'Najd Foods Trading', 'Dr', 19, '', 1, 1, 5, 190, 28.5, 10, 208.5, 'Two Hundred', 0, 2, 1, 1);
INSERT INTO Item_Purchase VALUES (3, 5003, '2021-08-02', '11:00:00', 'TILL1', 1, 1, 'Al Wadi Dairy Supplies', 'Cr', 18, '', 1, 1, 10, 46, 6.9, 0, 52.9, 'Fifty Two', 0, 3, 2, 1);
INSERT INTO Item_PurchaseDetails VALUES (1, 1, 1, 'Milk and Eggs', 'Fresh Milk 1L', 4.6, 20, 5.75, 92, '6281000010013', 1);
INSERT INTO Item_PurchaseDetails VALUES (1, 6, 2, 'Cheese and Butter', 'Cheddar Cheese 200g', 10.4, 10, 12.65, 104, '1', 1);
INSERT INTO Item_PurchaseDetails VALUES (2, 17, 1, 'Rice and Staples', 'Basmati Rice 5kg', 38, 5, 49.45, 190, '1', 1);
INSERT INTO Item_PurchaseDetails VALUES (3, 1, 1, 'Milk and Eggs', 'Fresh Milk 1L', 4.6, 10, 5.75, 46, '1', 1);

INSERT INTO Item_PurchaseReturn VALUES (1, '2021-07-10', 5001, 1, 1, 'Al Wadi Dairy Supplies', 1, 1, 2, 9.2, 1.38, 10.58, 'damaged', 1);
INSERT INTO Item_PurchaseReturnDetails VALUES (1, 1, 1, '6281000010013', 'Fresh Milk 1L', 4.6, 2, 9.2);

INSERT INTO Item_DamageEntry VALUES (1, '2021-07-12', 1, 3, '6281000010037', 2, 3.9, 'Leaking pack', 1);

INSERT INTO Item_OpeningStock VALUES (1, 15, '2021-06-01', 'TILL1', 1, 'Shop opening', 0, 2, 8, 62, 0, 5, 57, 'Fifty Seven', 0, 1, 1, 1);
INSERT INTO Item_OpeningStockDetails VALUES (1, 2, 1, 'Milk and Eggs', 'Fresh Milk 2L', 8, 5, 10.35, 40, 1, 1);
INSERT INTO Item_OpeningStockDetails VALUES (1, 3, 2, 'Milk and Eggs', 'Laban 1L', 7.333, 3, 9, 22, 1, 1);

-- Purchases and opening stock raised the items' stock in the item master.
UPDATE Item_Master SET StockIn = StockIn + 30 WHERE itemid = 1;
UPDATE Item_Master SET StockIn = StockIn + 10 WHERE itemid = 6;
UPDATE Item_Master SET StockIn = StockIn + 5 WHERE itemid = 17;
UPDATE Item_Master SET StockIn = StockIn + 5 WHERE itemid = 2;
UPDATE Item_Master SET StockIn = StockIn + 3 WHERE itemid = 3;
)SQL";

// The date ranges the report window writes for 1 to 31 July 2021.
const QString S = QStringLiteral("{POS_OpeningCash.EntryDate}>=date(2021,7,1) and {POS_OpeningCash.EntryDate}<=date(2021,7,31)");
// The same July bounds on each bill's own invoice date rather than on its shift's opening date.
// Bill 105 (30/Jun) and bill 104 (01/Aug) fall outside, so six bills remain. The upper bound is
// compiled as "before 1 August", so bills 108 (31/Jul 09:00) and 103 (31/Jul 18:30) still count.
const QString I = QStringLiteral("{POS_ItemSale.InvDate}>=date(2021,7,1) and {POS_ItemSale.InvDate}<=date(2021,7,31)");
// July bounds on the return date. Both sales returns (16/Jul and 02/Jul) fall inside.
const QString R = QStringLiteral("{POS_SalesReturn.RETDate}>=date(2021,7,1) and {POS_SalesReturn.RETDate}<=date(2021,7,31)");
// July bounds on the purchase invoice date. Purchases 5001 (05/Jul) and 5002 (20/Jul) fall inside;
// 5003 (02/Aug) falls outside.
const QString P = QStringLiteral("{Item_Purchase.InvDate}>=date(2021,7,1) and {Item_Purchase.InvDate}<=date(2021,7,31)");
// July bounds on the purchase return date. They keep the single return of 10/Jul.
const QString PR = QStringLiteral("{Item_PurchaseReturn.ReturnDate}>=date(2021,7,1) and {Item_PurchaseReturn.ReturnDate}<=date(2021,7,31)");

// The path keeps the backslash form the windows build. failuresAreReportedNotShown shows that the
// control still finds the template when the name differs only in letter case, as with
// "RPTSALESDAYBOOK.RPT".
QString templateFile(const QString& name)
{
    // As the windows write it: the program folder, "\Reports", the file.
    return ReportControl::programFolder() + QStringLiteral("\\Reports\\") + name;
}

// Runs a report as the windows do: file, formula, maximised, destination, run.
bool runReport(ReportControl& rpt, const QString& name, const QString& formula, int destination = 0)
{
    // The properties are set in the windows' order, and none of them runs anything. Only the
    // setAction(1) below starts a run, as propertiesKeepTheirLastValue checks.
    rpt.setReportFileName(templateFile(name));
    rpt.setSelectionFormula(formula);
    // State 2 is the value previewOpensMaximisedAndBelongsToTheControl sees as a maximised preview
    // window.
    rpt.setWindowState(2);
    // Destination 0 opens a preview and 1 prints with no preview. Destination 3 is refused with a
    // message in failuresAreReportedNotShown.
    rpt.setDestination(destination);
    // The run count is taken first, so the result is true only when this action added exactly one
    // run and that run has no error text. A formula that cannot be read still records a run with
    // its error, so the count alone would not tell success.
    const int before = int(ReportControl::runs().size());
    // Action 1 is the only value that runs the report; setAction(0) leaves the run list unchanged.
    rpt.setAction(1);
    return ReportControl::runs().size() == before + 1 && ReportControl::lastRun().error.isEmpty();
}

// The first cell of every row of the last report.
QStringList firstCells()
{
    // The list stays empty when the last run made no document, such as after a formula or template
    // error. Callers then compare against an empty list instead of dereferencing a null document.
    QStringList out;
    const auto doc = ReportControl::lastRun().document;
    if (!doc)
        return out;
    // Only Detail band lines are taken, so headings, group headers, totals and the no-data line
    // never appear among the invoice numbers.
    for (const report::ReportLine& l : doc->lines(Band::Detail))
        out << l.cell(0);
    return out;
}

// Returns the last run's document, or a shared empty document when that run produced none. Checks
// can then read bands and counts without a null test.
const report::ReportDocument& lastDocument()
{
    // A function-local static: one empty document is built on first use and reused by every call
    // that finds no document.
    static report::ReportDocument empty;
    const auto& doc = ReportControl::lastRun().document;
    return doc ? *doc : empty;
}

// The call text the stock window sends: the procedure name followed directly by two quoted dates
// in dd/Mon/yyyy form, with no blank before the first quote. stockAnalysisFillsTheWorkTable also
// passes ISO dates and checks that text that is no date throws DbError.
QString stockCall()
{
    // 01/Jul/2021 to 31/Jul/2021 matches the July ranges above, so the work table holds the same
    // period as the formulas.
    return QStringLiteral("sp_GetStockPeriodicAnalyzer'01/Jul/2021','31/Jul/2021'");
}

} // namespace

// QtTest runs each private slot as a test. initTestCase runs once before all of them, and init
// runs before each, rebuilding the shop database and clearing the recorded runs. Data slots ending
// in _data feed rows to the slot of the same name without the suffix.
class TestReports : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test in the class.
    void initTestCase()
    {
        // RecordOnly keeps printer-destination runs from reaching a real device;
        // printerDestinationPrintsWithoutPreview switches to Pdf for one check.
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        // Fixing the clock at 02/Aug/2021 09:30 makes the "Printed on" footer predictable, and
        // puts every July row in the past.
        sys::setNowOverride([] { return QDateTime(QDate(2021, 8, 2), QTime(9, 30)); });
    }

    // Runs before each test, so no test sees another's rows, runs or printer mode.
    void init()
    {
        // Reloads the demo shop plus the July bills, returns and purchases of kShop. A test that
        // adds rows, like the two hundred TILL3 bills, or deletes from the stock work table,
        // affects only itself.
        freshDatabase(QString::fromUtf8(kShop), true);
        // Clearing the recorded runs lets a test count runs from zero;
        // propertiesKeepTheirLastValue expects an empty list before its first action.
        ReportControl::clearRuns();
        // Previews are created but not shown. previewOpensMaximisedAndBelongsToTheControl turns
        // showing on for itself, and this call turns it off again for the next test.
        ReportControl::setShowWindows(false);
        // Resets the mode printerDestinationPrintsWithoutPreview changes to Pdf, so later printer
        // runs record again.
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
    }

    // ------------------------------------------------------------- formulas

    void formulaSelectsRows_data()
    {
        // Each row pairs a selection formula with the invoice numbers the day book must list, in
        // its printed order.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("invoices");
        // Ordered by date, then time. On 31/Jul bill 108 (09:00) comes before 103 (18:30),
        // although 103 has the lower bill id.
        const QStringList july{"101", "107", "102", "106", "108", "103"}; // in date and time order
        // With no formula the report reads every bill, from 105 (30/Jun) to 104 (01/Aug).
        QTest::newRow("empty formula: every bill") << QString() << QStringList{"105", "101", "107", "102", "106", "108", "103", "104"};
        // A formula of blanks only counts as no formula, so it does not fail the way " And " does.
        QTest::newRow("blanks only: every bill") << QStringLiteral("   ") << QStringList{"105", "101", "107", "102", "106", "108", "103", "104"};
        QTest::newRow("number equal") << QStringLiteral("{POS_ItemSale.InvNo} = 101") << QStringList{"101"};
        QTest::newRow("no blanks around the operator") << QStringLiteral("{POS_ItemSale.InvNo}=101") << QStringList{"101"};
        // Bills of user 2 only: 107, 108, 103 and 104, in date order.
        QTest::newRow("not equal") << QStringLiteral("{POS_ItemSale.UserId} <> 5") << QStringList{"107", "108", "103", "104"};
        // The net amounts are 13.80, 34.50, 6.90, 17.25, 4.60, 14.96, 23.00 and 55.75. Exactly
        // 17.25 (bill 104) is kept, so >= includes its bound.
        QTest::newRow("decimal number") << QStringLiteral("{POS_ItemSale.NetAmount} >= 17.25") << QStringList{"107", "102", "108", "104"};
        // A leading minus is read as part of the number; every user id is above -1.
        QTest::newRow("negative number") << QStringLiteral("{POS_ItemSale.UserId} > -1") << QStringList{"105", "101", "107", "102", "106", "108", "103", "104"};
        QTest::newRow("single-quoted text") << QStringLiteral("{POS_ItemSale.TillID} = 'TILL2'") << QStringList{"108", "103", "104"};
        // Table and field names match in any letter case, and "till2" finds the TILL2 bills, so
        // text values also compare without regard to case here.
        QTest::newRow("double-quoted text, names in any case") << QStringLiteral("{pos_itemsale.tillid} = \"till2\"") << QStringList{"108", "103", "104"};
        QTest::newRow("invoice dates: July") << I << july;
        // The <= date(2021,7,31) bound becomes "before 1 August", which is why the 09:00 and 18:30
        // bills of the 31st both qualify.
        QTest::newRow("one day includes its times") << QStringLiteral("{POS_ItemSale.InvDate}>=date(2021,7,31) and {POS_ItemSale.InvDate}<=date(2021,7,31)") << QStringList{"108", "103"};
        // Equality with a date also means the whole day: both bills of 31/Jul.
        QTest::newRow("date equal") << QStringLiteral("{POS_ItemSale.InvDate} = date(2021,7,31)") << QStringList{"108", "103"};
        // The negation of the whole-day match leaves out both bills of 31/Jul and keeps the other
        // six.
        QTest::newRow("date not equal") << QStringLiteral("{POS_ItemSale.InvDate} <> date(2021,7,31)") << QStringList{"105", "101", "107", "102", "106", "104"};
        // Only bill 105 (30/Jun) is before the 1st.
        QTest::newRow("date before") << QStringLiteral("{POS_ItemSale.InvDate} < date(2021,7,1)") << QStringList{"105"};
        // After 31/Jul means from 1 August on, so only bill 104 qualifies.
        QTest::newRow("date after") << QStringLiteral("{POS_ItemSale.InvDate} > date(2021,7,31)") << QStringList{"104"};
        // S filters on the opening date of the bill's shift, not on the bill date. User 5's bills
        // are 101 and 105 (shift 1, opened 30/Jun) and 102 and 106 (shift 2, opened 15/Jul). Only
        // shift 2 opened in July, so bill 101 of 01/Jul drops out.
        QTest::newRow("a cashier's shifts in July") << QStringLiteral("{POS_ItemSale.UserId} = 5 And ") + S << QStringList{"102", "106"};
        QTest::newRow("worked example: user 5, Span Cards") << QStringLiteral("{POS_ItemSale.UserId} = 5 And {POS_OpeningCash.EntryDate}>=date(2021,7,1) and {POS_OpeningCash.EntryDate}<=date(2021,7,31)") << QStringList{"102", "106"};
        // User 2's bills are 103 (pay 0), 104 (shift opened 01/Aug), 107 (no shift) and 108 (card,
        // shift 3, opened 31/Jul). Only 108 passes all three conditions.
        QTest::newRow("cash for a cashier: pay code not 0") << QStringLiteral("{POS_ItemSale.Payment}<>0 and ") + S + QStringLiteral(" And {POS_ItemSale.UserId} = 2") << QStringList{"108"};
        // The shifts opened in July are 2 and 3, holding bills 102, 103, 106 and 108. Only 106 has
        // pay code 1.
        QTest::newRow("All with Span Cards: pay code 1, shifts") << QStringLiteral("{POS_ItemSale.UserId} <> 0 And {POS_ItemSale.Payment}=1 and ") + S << QStringList{"106"};
        // Every bill has company 1, so this matches the plain invoice-date range.
        QTest::newRow("All: company and invoice dates") << QStringLiteral("{POS_ItemSale.CompanyID} = 1 And ") + I << july;
        // User 5 with pay code 1 is bills 105, 101 and 106; 102 paid by card.
        QTest::newRow("AND in capitals") << QStringLiteral("{POS_ItemSale.UserId} = 5 AND {POS_ItemSale.Payment} = 1") << QStringList{"105", "101", "106"};
        // No user 99. The run still succeeds and prints a single no-data line instead of detail
        // rows.
        QTest::newRow("nothing found") << QStringLiteral("{POS_ItemSale.UserId} = 99") << QStringList{};
    }
    // Runs the day book with each formula and checks the listed invoices. On failure QVERIFY2
    // prints the last message, which names what went wrong.
    void formulaSelectsRows()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, invoices);
        ReportControl rpt;
        QVERIFY2(runReport(rpt, QStringLiteral("rptSalesDayBook.rpt"), formula), qPrintable(Messages::last()));
        // A run that succeeds shows no message box at all.
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(firstCells(), invoices);
        // A report with no rows must still produce one NoData line rather than a blank page.
        if (invoices.isEmpty())
            QCOMPARE(lastDocument().lines(Band::NoData).size(), 1);
    }

    // Checks that formula values go to the database as bound parameters and never become part of
    // the SQL text.
    void valuesAreBoundNeverSpliced()
    {
        // A quote inside a text is part of the value: nothing reaches the SQL.
        const QString formula = QStringLiteral("{POS_ItemSale.TillID} = 'x'' or ''1''=''1'");
        ReportControl rpt;
        QVERIFY(runReport(rpt, QStringLiteral("rptSalesDayBook.rpt"), formula));
        QCOMPARE(firstCells(), QStringList{});
        const ReportControl::Run run = ReportControl::lastRun();
        // The quoted pieces of the value do not appear in the statement; only the placeholder
        // does.
        QVERIFY(!run.sql.contains(QLatin1String("'1'")));
        QVERIFY(run.sql.contains(QLatin1String("POS_ItemSale.TillID = ?")));
        // The whole text, with its quotes undoubled, arrives as one parameter.
        QCOMPARE(run.params, QVariantList{QStringLiteral("x' or '1'='1")});

        // Dates become whole-day bounds.
        QVERIFY(runReport(rpt, QStringLiteral("rptSalesDayBook.rpt"), I));
        // date(2021,7,1) stays the lower bound, and the <= 31 July bound becomes 1 August, read as
        // "before" that day.
        QCOMPARE(ReportControl::lastRun().params, (QVariantList{QDate(2021, 7, 1), QDate(2021, 8, 1)}));
    }

    // Each row pairs a broken day-book formula with a phrase the refusal message must contain.
    void malformedFormulaGivesMessage_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("says");
        QTest::newRow("value missing") << QStringLiteral("{POS_ItemSale.UserId} = ") << QStringLiteral("A number, a quoted text or date(Y,M,D) is expected after {POS_ItemSale.UserId} =");
        // " And " is what a window writes when it joins two empty conditions. Here the text is
        // actually run, so it is refused.
        QTest::newRow("two empty parts") << QStringLiteral(" And ") << QStringLiteral("A condition is missing before \"and\"");
        QTest::newRow("ends after and") << QStringLiteral("{POS_ItemSale.UserId} = 5 and") << QStringLiteral("The formula ends after \"and\"");
        QTest::newRow("brace not closed") << QStringLiteral("{POS_ItemSale.UserId = 5") << QStringLiteral("has no closing brace");
        QTest::newRow("field without table") << QStringLiteral("{UserId} = 5") << QStringLiteral("A field is written {Table.Field}");
        QTest::newRow("unknown field") << QStringLiteral("{POS_ItemSale.Nope} = 1") << QStringLiteral("The table POS_ItemSale has no field Nope");
        QTest::newRow("table the report does not read") << QStringLiteral("{Item_Purchase.InvNo} = 1") << QStringLiteral("The report does not read the table Item_Purchase");
        QTest::newRow("or") << QStringLiteral("{POS_ItemSale.UserId} = 5 or {POS_ItemSale.UserId} = 2") << QStringLiteral("\"or\" cannot be used here");
        QTest::newRow("not") << QStringLiteral("not {POS_ItemSale.UserId} = 5") << QStringLiteral("\"not\" cannot be used here");
        // "==" is read as "=" followed by a second "=" where a value should be, hence the "value
        // expected" wording rather than an unknown operator.
        QTest::newRow("double equals") << QStringLiteral("{POS_ItemSale.UserId} == 5") << QStringLiteral("is expected after {POS_ItemSale.UserId} =");
        QTest::newRow("no operator") << QStringLiteral("{POS_ItemSale.UserId} 5") << QStringLiteral("A comparison (=, <>, <, >, <=, >=) is expected");
        QTest::newRow("no and between") << QStringLiteral("{POS_ItemSale.UserId} = 5 {POS_ItemSale.Payment} = 1") << QStringLiteral("\"and\" is expected between two conditions");
        // The day is checked against the month, so 30 February is refused.
        QTest::newRow("invalid date") << QStringLiteral("{POS_ItemSale.InvDate} >= date(2021,2,30)") << QStringLiteral("date(2021,2,30) is not a valid date");
        QTest::newRow("date with two numbers") << QStringLiteral("{POS_ItemSale.InvDate} >= date(2021,7)") << QStringLiteral("A date is written date(Y,M,D)");
        QTest::newRow("date field with text") << QStringLiteral("{POS_ItemSale.InvDate} >= '2021-07-01'") << QStringLiteral("is a date field; compare it with date(Y,M,D)");
        QTest::newRow("number field with text") << QStringLiteral("{POS_ItemSale.UserId} = '5'") << QStringLiteral("is a number field; compare it with a number");
        QTest::newRow("text field with number") << QStringLiteral("{POS_ItemSale.TillID} = 5") << QStringLiteral("is a text field; compare it with a quoted text");
        QTest::newRow("number field with date") << QStringLiteral("{POS_ItemSale.UserId} = date(2021,7,1)") << QStringLiteral("is a number field");
        QTest::newRow("quote not closed") << QStringLiteral("{POS_ItemSale.TillID} = 'TILL1") << QStringLiteral("has no closing quote");
        QTest::newRow("letters after a number") << QStringLiteral("{POS_ItemSale.UserId} = 5abc") << QStringLiteral("\"5abc\" is not a number");
        // The semicolon is refused while the formula is read, so nothing after it reaches the
        // database; the test that uses these rows counts the bills afterwards.
        QTest::newRow("SQL after the formula") << QStringLiteral("{POS_ItemSale.UserId} = 5; delete from POS_ItemSale") << QStringLiteral("The character \";\" cannot be read here");
        // Text inside braces that is not Table.Field is refused as a field, whatever it contains.
        QTest::newRow("SQL as a field") << QStringLiteral("{POS_ItemSale.UserId; delete from POS_ItemSale} = 1") << QStringLiteral("A field is written {Table.Field}");
    }
    // A formula that cannot be read must stop the run with one message box and leave the database
    // unchanged.
    void malformedFormulaGivesMessage()
    {
        QFETCH(QString, formula);
        QFETCH(QString, says);
        ReportControl rpt;
        // runReport returns false because the recorded run carries an error.
        QVERIFY(!runReport(rpt, QStringLiteral("rptSalesDayBook.rpt"), formula));
        QCOMPARE(Messages::shown().size(), 1);
        const QString text = Messages::last();
        // The message opens with a fixed sentence naming the template, then adds the reason and
        // the formula as written.
        QVERIFY2(text.startsWith(QLatin1String("The report rptSalesDayBook.rpt cannot run: its selection formula cannot be read.")), qPrintable(text));
        QVERIFY2(text.contains(says), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Formula: ") + formula), qPrintable(text));
        QCOMPARE(Messages::shown().first().icon, MbIcon::Exclamation);
        QCOMPARE(Messages::shown().first().title, productName());
        // No report, and nothing touched.
        QVERIFY(rpt.previews().isEmpty());
        QVERIFY(!ReportControl::lastRun().document);
        QCOMPARE(ReportControl::lastRun().error, text);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from POS_ItemSale")).toInt(), 8);
    }

    // Compiles formulas against a catalog built by hand, without a template or database.
    void formulaCompilerOnItsOwn()
    {
        report::FieldCatalog catalog;
        // A catalog of one table T with a date, a number and an untyped field. The untyped field
        // accepts a quoted text here.
        catalog.addField(QStringLiteral("T"), QStringLiteral("D"), report::FieldType::Date);
        catalog.addField(QStringLiteral("T"), QStringLiteral("N"), report::FieldType::Number);
        catalog.addField(QStringLiteral("T"), QStringLiteral("U"), report::FieldType::Unknown);
        report::CompiledFormula c;
        QString error;
        // Names match in any case ({t.d}), and "And", "and" and "AND" all join conditions.
        QVERIFY(report::compileFormula(QStringLiteral("{t.d} >= date(2021,7,1) And {T.D} <= date(2021,7,31) and {T.N} < 2.5 AND {T.U} = 'x'"),
                                       catalog, &c, &error));
        // Each condition becomes a placeholder, joins are written as lowercase "and", and <= on a
        // date becomes < on the next day.
        QCOMPARE(c.where, QStringLiteral("T.D >= ? and T.D < ? and T.N < ? and T.U = ?"));
        // The parameters follow the conditions in order: 2021-07-01, 2021-08-01 (the day after the
        // 31st), 2.5 and "x".
        QCOMPARE(c.params, (QVariantList{QDate(2021, 7, 1), QDate(2021, 8, 1), 2.5, QStringLiteral("x")}));
        // The period keeps the dates as written, 1 to 31 July, not the exclusive 1 August bound.
        // The day book's "From 01/Jul/2021 To 31/Jul/2021" heading shows the same dates.
        QCOMPARE(c.periodFrom, QDate(2021, 7, 1));
        QCOMPARE(c.periodTo, QDate(2021, 7, 31));
        // Reusing the same CompiledFormula: an empty formula succeeds and leaves the where text
        // empty.
        QVERIFY(report::compileFormula(QString(), catalog, &c, &error));
        QVERIFY(c.where.isEmpty());
        QVERIFY(!report::compileFormula(QStringLiteral("{T.N} = 1 and"), catalog, &c, &error));
        // "{T.N} = 1 and" is 13 characters long, so character 14 is just past its end, where the
        // missing condition should start.
        QCOMPARE(error, QStringLiteral("The formula ends after \"and\"; a condition is missing. (at character 14)"));
    }

    // ------------------------------------------------------------- the control

    void propertiesKeepTheirLastValue()
    {
        ReportControl rpt;
        rpt.setReportFileName(templateFile(QStringLiteral("rptSalesDayBook.rpt")));
        rpt.setSelectionFormula(QStringLiteral("{POS_ItemSale.InvNo} = 101"));
        rpt.setWindowState(2);
        rpt.setDestination(0);
        QVERIFY(ReportControl::runs().isEmpty()); // setting properties runs nothing

        rpt.setAction(1);
        QCOMPARE(ReportControl::runs().size(), 1);
        // Each run opens its own preview; the second run adds a second window instead of reusing
        // the first.
        QCOMPARE(rpt.previews().size(), 1);
        QCOMPARE(firstCells(), QStringList{"101"});

        // The same settings again: the report again.
        rpt.setAction(1);
        QCOMPARE(ReportControl::runs().size(), 2);
        QCOMPARE(rpt.previews().size(), 2);
        QCOMPARE(ReportControl::runs()[0].formula, ReportControl::runs()[1].formula);

        // Only the formula set: file, state and destination stay.
        rpt.setSelectionFormula(QStringLiteral("{POS_ItemSale.InvNo} = 102"));
        QCOMPARE(ReportControl::runs().size(), 2);
        rpt.setAction(1);
        // The third run used the new formula with the file, state and destination left from the
        // first settings.
        const ReportControl::Run third = ReportControl::lastRun();
        QCOMPARE(third.templateName, QStringLiteral("rptSalesDayBook.rpt"));
        QCOMPARE(third.windowState, 2);
        QCOMPARE(third.destination, 0);
        QCOMPARE(firstCells(), QStringList{"102"});

        // The stock routine's pattern: the window sets the file and the joined
        // empty parts afterwards, and does not run again.
        rpt.setReportFileName(templateFile(QStringLiteral("rptStockWareHouseWise.rpt")));
        rpt.setSelectionFormula(QStringLiteral(" And "));
        // The joined empty text is stored without complaint while no action runs. The
        // malformed-formula data shows that running it would be refused.
        QCOMPARE(ReportControl::runs().size(), 3);
        QCOMPARE(rpt.reportFileName(), templateFile(QStringLiteral("rptStockWareHouseWise.rpt")));
        QCOMPARE(rpt.selectionFormula(), QStringLiteral(" And "));
        QCOMPARE(rpt.windowState(), 2);
        QCOMPARE(rpt.destination(), 0);

        // An Action other than 1 does nothing.
        rpt.setAction(0);
        QCOMPARE(ReportControl::runs().size(), 3);
        QVERIFY(Messages::shown().isEmpty());

        // Each control keeps its own settings.
        ReportControl other;
        // A new control starts with no file and state 0, unaffected by the first control's
        // settings.
        QVERIFY(other.reportFileName().isEmpty());
        QCOMPARE(other.windowState(), 0);
    }

    // Checks the preview window: maximised, modeless, titled, paged, able to save a PDF, and
    // destroyed with its control.
    void previewOpensMaximisedAndBelongsToTheControl()
    {
        // Previews are shown for this test only; init hides them again for the next one.
        ReportControl::setShowWindows(true);
        // QPointer turns null when the preview is deleted, which lets the end of the test see it
        // go with the control.
        QPointer<ReportPreview> preview;
        {
            ReportControl rpt;
            QVERIFY(runReport(rpt, QStringLiteral("rptSalesDayBook.rpt"), I));
            QCOMPARE(rpt.previews().size(), 1);
            preview = rpt.previews().first();
            QVERIFY(preview->isVisible());
            QVERIFY(preview->windowState() & Qt::WindowMaximized);
            // The title comes from the template when the control has no title of its own.
            QCOMPARE(preview->windowTitle(), QStringLiteral("Sales Day Book"));
            QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("lblPage"))->text(), QStringLiteral("Page 1 of 1"));
            QVERIFY(preview->findChild<QPushButton*>(QStringLiteral("cmdPrint")));
            QVERIFY(preview->findChild<QPushButton*>(QStringLiteral("cmdSavePdf")));
            // The window that ran it is not blocked: the preview is modeless.
            QVERIFY(!preview->isModal());

            // Save as PDF writes the whole report.
            const QString pdf = QDir(Printer::pdfFolder()).filePath(QStringLiteral("daybook-test.pdf"));
            // The old file is removed first, so a non-zero size proves this save wrote it.
            QFile::remove(pdf);
            QVERIFY(preview->savePdf(pdf));
            QVERIFY(QFileInfo(pdf).size() > 0);

            // A title given to the control names the window.
            rpt.setWindowTitle(QStringLiteral("Customers List"));
            // The title set just before this second run names its preview, overriding the customer
            // template's own title.
            QVERIFY(runReport(rpt, QStringLiteral("rptCustomerReport.rpt"), QStringLiteral("{POS_CustomerMaster.custcode} <> 0")));
            QCOMPARE(rpt.previews().last()->windowTitle(), QStringLiteral("Customers List"));
        }
        // The control went out of scope with the braces above, and its previews were deleted with
        // it.
        QVERIFY(preview.isNull());
    }

    // Checks destination 1: the report is printed, or written to a PDF, and no preview opens.
    void printerDestinationPrintsWithoutPreview()
    {
        ReportControl rpt;
        QVERIFY(runReport(rpt, QStringLiteral("rptOpeningStockBill.rpt"), QStringLiteral("{Item_OpeningStock.Open_NO} = 15"), 1));
        QVERIFY(rpt.previews().isEmpty());
        QVERIFY(Messages::shown().isEmpty());
        const report::ReportDocument& doc = lastDocument();
        // Opening stock 15 has two lines, numbered 1 and 2.
        QCOMPARE(firstCells(), (QStringList{"1", "2"}));
        // Laban: quantity 3, rate 7.333 shown as 7.33, sale rate 9, and amount 22 from the stored
        // line.
        QCOMPARE(doc.lines(Band::Detail)[1].cells(),
                 (QStringList{"2", "Milk and Eggs", "Laban 1L", "3", "7.33", "9.00", "22.00"}));
        QVERIFY(doc.body.first().cell(0).contains(QLatin1String("Opening No : 15")));
        // A bill prints its captions under its own heading.
        QCOMPARE(doc.body[3].band, Band::ColumnHeader);
        QCOMPARE(doc.lines(Band::ColumnHeader).size(), 1);
        // Quantity total 5 + 3 = 8 and amount 40 + 22 = 62.00, repeated in the footer as the gross
        // amount.
        QCOMPARE(doc.lines(Band::GroupTotal).first().cell(3), QStringLiteral("8"));
        QCOMPARE(doc.lines(Band::GroupTotal).first().cell(6), QStringLiteral("62.00"));
        QVERIFY(doc.lines(Band::GroupFooter).first().cell(0) == QLatin1String("Gross Amount : 62.00"));

        // With no printer on the machine the report goes to a PDF file in the
        // printouts folder, as the printer does.
        printer().setOutputMode(Printer::OutputMode::Pdf);
        // With the printer in Pdf mode, destination 1 writes a file, and the run records its path.
        QVERIFY(runReport(rpt, QStringLiteral("rptPurchaseBill.rpt"), QStringLiteral("{Item_Purchase.InvNo} = 5001"), 1));
        const QString pdf = ReportControl::lastRun().pdfPath;
        QVERIFY(pdf.startsWith(Printer::pdfFolder()));
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(rpt.previews().isEmpty());
    }

    // Checks that a missing template, a failing database and an unknown destination each end in a
    // message and no preview.
    void failuresAreReportedNotShown()
    {
        ReportControl rpt;
        // A template that is not there.
        QVERIFY(!runReport(rpt, QStringLiteral("rptNoSuchReport.rpt"), QString()));
        // A missing file is reported with its name and the Reports folder, before any data is
        // read.
        QCOMPARE(Messages::last(), QStringLiteral("The report template rptNoSuchReport.rpt cannot be found in the Reports folder."));
        // A database that fails while the report reads.
        Messages::clear();
        // The hook throws for any statement reading POS_ItemSale, standing for a disk failure
        // during the read.
        db().beforeStatement = [](const QString& sql) {
            if (sql.contains(QLatin1String("from POS_ItemSale")))
                throw DbError(QStringLiteral("disk I/O error"));
        };
        const bool ran = runReport(rpt, QStringLiteral("rptSalesDayBook.rpt"), I);
        // The hook is removed before any check, so a failing QVERIFY cannot leave it in place for
        // later statements.
        db().beforeStatement = nullptr;
        QVERIFY(!ran);
        QCOMPARE(Messages::last(), QStringLiteral("The report rptSalesDayBook.rpt could not read its data.\n\nThe table "
                                                  "POS_ItemSale cannot be read: disk I/O error"));
        // An unknown destination.
        Messages::clear();
        // The control still holds the day book file and the July formula from the run above; only
        // the destination changes.
        rpt.setDestination(3);
        rpt.setAction(1);
        QCOMPARE(Messages::last(), QStringLiteral("The report rptSalesDayBook.rpt cannot be sent to destination 3."));
        QVERIFY(rpt.previews().isEmpty());
        // Names in other letter case find the file (as on the shop's system).
        Messages::clear();
        // The upper-case name resolves to the same template.
        QVERIFY(runReport(rpt, QStringLiteral("RPTSALESDAYBOOK.RPT"), I));
    }

    // ------------------------------------------------------------- layout

    void dayBookGroupsByDayWithTotals()
    {
        ReportControl rpt;
        QVERIFY(runReport(rpt, QStringLiteral("rptSalesDayBook.rpt"), QStringLiteral("{POS_ItemSale.CompanyID} = 1 And ") + I));
        const report::ReportDocument& doc = lastDocument();
        // The plain text of page 0: company name, title, period, a blank or rule line, and then
        // the captions.
        const QStringList page = doc.pageText(0);
        QCOMPARE(page[0], QStringLiteral("Quennor Market"));
        QCOMPARE(page[1], QStringLiteral("Sales Day Book"));
        QCOMPARE(page[2], QStringLiteral("From 01/Jul/2021 To 31/Jul/2021"));
        QVERIFY(page[4].startsWith(QLatin1String("Invoice No Time")));
        // The footer uses the clock fixed in initTestCase.
        QVERIFY(page.last().startsWith(QLatin1String("Printed on 02/Aug/2021 09:30")));
        QVERIFY(page.last().endsWith(QLatin1String("Page 1 of 1")));

        QStringList headers;
        for (const report::ReportLine& l : doc.lines(Band::GroupHeader))
            headers << l.cell(0);
        // One group header for each day that has July bills: 01, 10, 15, 20 and 31 July.
        QCOMPARE(headers, (QStringList{"Date : 01/Jul/2021", "Date : 10/Jul/2021", "Date : 15/Jul/2021",
                                       "Date : 20/Jul/2021", "Date : 31/Jul/2021"}));
        const QList<report::ReportLine> dayTotals = doc.lines(Band::GroupTotal);
        QCOMPARE(dayTotals.size(), 5);
        const report::ReportLine last = dayTotals.last();
        // 31/Jul holds bills 108 and 103: quantity 2 + 6 = 8, net 55.75 + 6.90 = 62.65.
        QCOMPARE(last.cell(0), QStringLiteral("Total of 31/Jul/2021 - bills : 2"));
        QCOMPARE(last.cell(7), QStringLiteral("8"));       // quantity
        QCOMPARE(last.cell(11), QStringLiteral("62.65"));  // net
        const report::ReportLine grand = doc.lines(Band::GrandTotal).first();
        QCOMPARE(grand.cell(0), QStringLiteral("Grand Total - bills : 6"));
        // Gross 12 + 30 + 6 + 20 + 13.01 + 48.48 = 129.49. Net 13.80 + 34.50 + 6.90 + 14.96 +
        // 23.00 + 55.75 = 148.91.
        QCOMPARE(grand.cell(8), QStringLiteral("129.49")); // gross
        QCOMPARE(grand.cell(11), QStringLiteral("148.91"));
        // A bill line as printed.
        const report::ReportLine bill = doc.lines(Band::Detail).first();
        // The bill line shows the user's login name (noura), the time on a 12-hour clock, pay code
        // 1 as CASH, and amounts with two decimals.
        QCOMPARE(bill.cells(), (QStringList{"101", "10:00:00 AM", "TILL1", "noura", "Cash Customer", "CASH", "2", "3",
                                            "12.00", "1.80", "0.00", "13.80"}));
        // The net amount is the last column, so it ends the line's plain text.
        QVERIFY(doc.plain(bill).endsWith(QLatin1String("13.80")));
    }

    // Checks reports that fold bills into one line per till and day, and reports summed per item.
    void foldedAndSummedReports()
    {
        ReportControl rpt;
        // One line a till and day.
        QVERIFY(runReport(rpt, QStringLiteral("rptSalesPointWiseSale.rpt"), QStringLiteral("{POS_ItemSale.UserId} <> 0 And ") + I));
        const report::ReportDocument& days = lastDocument();
        // One line for each day with bills. Both 31/Jul bills are on TILL2 and fold into one line.
        QCOMPARE(firstCells(), (QStringList{"01/Jul/2021", "10/Jul/2021", "15/Jul/2021", "20/Jul/2021", "31/Jul/2021"}));
        QCOMPARE(days.lines(Band::Detail).last().cells(),
                 (QStringList{"31/Jul/2021", "2", "8", "54.48", "8.17", "0.00", "62.65"}));
        QCOMPARE(days.lines(Band::GroupHeader).first().cell(0), QStringLiteral("Sales Point (Till) : TILL1"));
        // TILL1 took four July bills: 101, 107, 102 and 106.
        QCOMPARE(days.lines(Band::GroupTotal).first().cell(1), QStringLiteral("4"));
        QCOMPARE(days.lines(Band::GrandTotal).first().cell(6), QStringLiteral("148.91"));

        // One line an item, summed by the database, per item group.
        QVERIFY(runReport(rpt, QStringLiteral("rptSalesItemWise.rpt"), I + QStringLiteral(" And {POS_ItemSale.CompanyID} = 1")));
        const report::ReportDocument& items = lastDocument();
        QStringList groups;
        for (const report::ReportLine& l : items.lines(Band::GroupHeader))
            groups << l.cell(0);
        QVERIFY(groups.contains(QStringLiteral("Item Group : Milk and Eggs")));
        // Found by its item code in the first cell; item groups may place it anywhere among the
        // detail lines.
        report::ReportLine milk;
        for (const report::ReportLine& l : items.lines(Band::Detail))
            if (l.cell(0) == QLatin1String("MLK001"))
                milk = l;
        // Fresh Milk sold 2 + 1 + 1 = 4 in July across bills 101, 102 and 108, at 5.75 each,
        // making 23.00.
        QCOMPARE(milk.cells(), (QStringList{"MLK001", "Fresh Milk 1L", "3", "4", "23.00"}));
        // The item lines sum to the same 148.91 net as the day book.
        QCOMPARE(items.lines(Band::GrandTotal).first().cell(4), QStringLiteral("148.91"));
    }

    void longReportsRunOverPages()
    {
        // Two hundred bills on one day: the captions repeat on every page and
        // the pages are numbered.
        QString sql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                     "INSERT INTO POS_ItemSale (SalesId, InvNo, InvDate, TillID, UserID, Payment, NetAmount, CompanyID) "
                                     "SELECT 1000 + i, 1000 + i, '2021-07-05', 'TILL3', 2, 1, 1, 1 FROM n;");
        // The recursive CTE inserts 200 bills, numbered 1001 to 1200, on TILL3 on 05/Jul, each
        // with a net amount of 1.
        runSql(sql);
        ReportControl rpt;
        QVERIFY(runReport(rpt, QStringLiteral("rptSalesDayBook.rpt"), QStringLiteral("{POS_ItemSale.TillID} = 'TILL3'")));
        const report::ReportDocument& doc = lastDocument();
        QVERIFY(doc.pageCount() > 3);
        int rows = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QList<report::ReportLine> lines = doc.pageLines(p);
            // Every page repeats the captions, and its last line carries "Page n of m" in its
            // second cell.
            QVERIFY(std::any_of(lines.begin(), lines.end(), [](const report::ReportLine& l) { return l.band == Band::ColumnHeader; }));
            QCOMPARE(lines.last().cell(1), QStringLiteral("Page %1 of %2").arg(p + 1).arg(doc.pageCount()));
            for (const report::ReportLine& l : lines)
                rows += l.band == Band::Detail;
        }
        // Each bill appears exactly once across the pages, and the grand total is 200 x 1 =
        // 200.00.
        QCOMPARE(rows, 200);
        QCOMPARE(doc.lines(Band::GrandTotal).first().cell(11), QStringLiteral("200.00"));

        // The preview pages through it.
        ReportPreview* preview = rpt.previews().first();
        auto* label = preview->findChild<QLabel*>(QStringLiteral("lblPage"));
        auto* next = preview->findChild<QPushButton*>(QStringLiteral("cmdNextPage"));
        auto* last = preview->findChild<QPushButton*>(QStringLiteral("cmdLastPage"));
        QCOMPARE(label->text(), QStringLiteral("Page 1 of %1").arg(doc.pageCount()));
        next->click();
        // Pages count from 0, so one click of Next shows the second page.
        QCOMPARE(preview->currentPage(), 1);
        last->click();
        QCOMPARE(label->text(), QStringLiteral("Page %1 of %1").arg(doc.pageCount()));
        // On the last page Next is disabled.
        QVERIFY(!next->isEnabled());
        QTest::keyClick(preview, Qt::Key_PageUp);
        // PageUp from the last page (count - 1) moves back one page, to count - 2.
        QCOMPARE(preview->currentPage(), doc.pageCount() - 2);
    }

    // ------------------------------------------------------------- stock analysis

    void stockAnalysisFillsTheWorkTable()
    {
        // Makes the sp_GetStockPeriodicAnalyzer call text work with db().exec.
        registerReportProcedures();
        // The work table is emptied first, so its rows come from this call alone.
        db().exec(QStringLiteral("delete from rptStockPeriodicAnalyzer"));
        db().exec(stockCall());
        // Fresh Milk 1L: 120 held before any recorded movement (150 in the
        // item master less the 30 of the purchase lines); July: +20 bought,
        // +1 returned by a customer, -4 sold, -2 returned to the supplier; the
        // August sale and purchase come later.
        Recordset rs = db().query(QStringLiteral("select OpeningQty, InQty, OutQty, StockQty, WarehouseID, FromDate, ToDate "
                                                 "from rptStockPeriodicAnalyzer where Item_ID = 1"));
        QVERIFY(!rs.EOF_());
        QCOMPARE(rs.number(0), 120.0);
        // In 21 = 20 bought + 1 returned by a customer. Out 6 = 4 sold + 2 returned to the
        // supplier. Stock 120 + 21 - 6 = 135.
        QCOMPARE(rs.number(1), 21.0);
        QCOMPARE(rs.number(2), 6.0);
        QCOMPARE(rs.number(3), 135.0);
        QCOMPARE(rs.number(4), 1.0);
        QCOMPARE(rs.date(5), QDate(2021, 7, 1));
        QCOMPARE(rs.date(6), QDate(2021, 7, 31));
        // Item 1 has a single row for July: warehouse 1 only.
        rs.MoveNext();
        QVERIFY(rs.EOF_());
        // Laban: opening stock in June, two damaged in July.
        QCOMPARE(db().scalar(QStringLiteral("select StockQty from rptStockPeriodicAnalyzer where Item_ID = 3")).toDouble(), 91.0);
        // The gift card was sold without stock: minus one.
        QCOMPARE(db().scalar(QStringLiteral("select StockQty from rptStockPeriodicAnalyzer where Item_ID = 32")).toDouble(), -1.0);
        // 32 rows for July, one of them the gift card with minus stock.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from rptStockPeriodicAnalyzer")).toInt(), 32);

        ReportControl rpt;
        QVERIFY(runReport(rpt, QStringLiteral("rptStockWareHouseWise.rpt"), QString()));
        // With no formula every work-table row prints, the minus-stock gift card included.
        QCOMPARE(lastDocument().detailRows, 32);
        QVERIFY(firstCells().contains(QStringLiteral("GFT050")));
        QVERIFY(lastDocument().body.first().cell(0).contains(QLatin1String("Period : 01/Jul/2021 to 31/Jul/2021")));
        // StockQty >= 1 drops the gift card's -1 row, leaving 31.
        QVERIFY(runReport(rpt, QStringLiteral("rptStockWareHouseWise.rpt"), QStringLiteral("{rptStockPeriodicAnalyzer.StockQty}>=1")));
        QCOMPARE(lastDocument().detailRows, 31);
        QVERIFY(!firstCells().contains(QStringLiteral("GFT050")));

        // August: the branch's purchase gives the item a row there too.
        db().exec(QStringLiteral("delete from rptStockPeriodicAnalyzer"));
        // ISO dates are accepted as well as the dd/Mon/yyyy form.
        db().exec(QStringLiteral("sp_GetStockPeriodicAnalyzer'2021-08-01','2021-08-31'"));
        // Purchase 5003 of 02/Aug puts 10 of item 1 into warehouse 2.
        QCOMPARE(db().scalar(QStringLiteral("select StockQty from rptStockPeriodicAnalyzer where Item_ID = 1 and WarehouseID = 2")).toDouble(), 10.0);
        // Warehouse 1: the July closing stock of 135 less bill 104's 3 sold on 01/Aug is 132.
        QCOMPARE(db().scalar(QStringLiteral("select StockQty from rptStockPeriodicAnalyzer where Item_ID = 1 and WarehouseID = 1")).toDouble(), 132.0);
        // A text that is no date is refused.
        QVERIFY_THROWS_EXCEPTION(DbError, db().exec(QStringLiteral("sp_GetStockPeriodicAnalyzer'soon','later'")));
    }

    // ------------------------------------------------------------- templates

    void everyTemplateRunsWithItsCallersFormulas_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("rows");
        // The barcode suffix for Fresh Milk, appended to the sales barcode rows.
        const QString milk = QStringLiteral(" And {POS_SalesDetailes.BatchNo} = '6281000010013'");
        const QString spA = QStringLiteral("{Item_Purchase.SalesPointCode} = 1 And ");
        const QString prA = QStringLiteral("{Item_PurchaseReturn.SalesPointCode} = 1 And ");
        // Sales (cashier 5, or "All").
        QTest::newRow("day book, cashier, Cash") << "rptSalesDayBook.rpt" << QStringLiteral("{POS_ItemSale.Payment}<>0 and ") + S + QStringLiteral(" And {POS_ItemSale.UserId} = 5") << 0 << 2;
        QTest::newRow("day book, cashier, Span Cards or Both") << "rptSalesDayBook.rpt" << QStringLiteral("{POS_ItemSale.UserId} = 5 And ") + S << 0 << 2;
        QTest::newRow("day book, All, Cash or Both") << "rptSalesDayBook.rpt" << QStringLiteral("{POS_ItemSale.CompanyID} = 1 And ") + I << 0 << 6;
        QTest::newRow("day book, All, Span Cards") << "rptSalesDayBook.rpt" << QStringLiteral("{POS_ItemSale.UserId} <> 0 And {POS_ItemSale.Payment}=1 and ") + S << 0 << 1;
        QTest::newRow("sales point wise, cashier") << "rptSalesPointWiseSale.rpt" << QStringLiteral("{POS_ItemSale.UserId} = 5 And ") + S << 0 << 2;
        QTest::newRow("sales point wise, All") << "rptSalesPointWiseSale.rpt" << QStringLiteral("{POS_ItemSale.UserId} <> 0 And ") + I << 0 << 5;
        QTest::newRow("invoice wise, cashier, Cash") << "rptSalesInvoiceWise.rpt" << QStringLiteral("{POS_ItemSale.UserId} = 5 And {POS_ItemSale.Payment}=1 and ") + S << 0 << 1;
        QTest::newRow("invoice wise, cashier") << "rptSalesInvoiceWise.rpt" << QStringLiteral("{POS_ItemSale.UserId} = 5 And ") + S << 0 << 3;
        QTest::newRow("invoice wise, All, Cash") << "rptSalesInvoiceWise.rpt" << QStringLiteral("{POS_ItemSale.CompanyID} = 1 And {POS_ItemSale.Payment}=1 and ") + I << 0 << 4;
        // Lines of the July bills: 101 (2), 102 (2), 103, 106, 107 and 108 (2), making 9.
        QTest::newRow("invoice wise, All") << "rptSalesInvoiceWise.rpt" << QStringLiteral("{POS_ItemSale.CompanyID} = 1 And ") + I << 0 << 9;
        QTest::newRow("item wise, cashier") << "rptSalesItemWise.rpt" << QStringLiteral("{POS_ItemSale.UserId} = 5 And ") + S << 0 << 3;
        // Seven distinct items are sold in July bills: 1, 9, 20, 12, 14, 23 and 32.
        QTest::newRow("item wise, All") << "rptSalesItemWise.rpt" << I + QStringLiteral(" And {POS_ItemSale.CompanyID} = 1") << 0 << 7;
        QTest::newRow("barcode, cashier") << "rptSalesBatchNoWise.rpt" << QStringLiteral("{POS_ItemSale.UserId} = 5 And ") + S + milk << 0 << 1;
        // Fresh Milk appears in bills 101, 102 and 108.
        QTest::newRow("barcode, All") << "rptSalesBatchNoWise.rpt" << QStringLiteral("{POS_ItemSale.UserId} <> 0 And ") + I + milk << 0 << 3;
        // An empty barcode matches no sales line, so the report prints its no-data line.
        QTest::newRow("barcode of blanks") << "rptSalesBatchNoWise.rpt" << QStringLiteral("{POS_ItemSale.UserId} <> 0 And ") + I + QStringLiteral(" And {POS_SalesDetailes.BatchNo} = ''") << 0 << 0;
        QTest::newRow("particular item, cashier") << "rptSalesPerticularItemWise.rpt" << QStringLiteral("{POS_SalesDetailes.itemid}=1 And ") + S << 0 << 2;
        // Item 1 is in bills 101, 102 and 108.
        QTest::newRow("particular item, All") << "rptSalesPerticularItemWise.rpt" << QStringLiteral("{POS_SalesDetailes.itemid}=1 And ") + I << 0 << 3;
        QTest::newRow("bill copy") << "rptSalesBillWise.rpt" << QStringLiteral("{POS_ItemSale.InvNo} = 101") << 0 << 2;
        // Sales returns.
        QTest::newRow("returns date wise, cashier") << "rptSalesReturnDayBook.rpt" << QStringLiteral("{POS_SalesReturn.UserId} = 5 And ") + R << 0 << 2;
        QTest::newRow("returns date wise, All") << "rptSalesReturnDayBook.rpt" << QStringLiteral("{POS_SalesReturn.UserId} <> 0 And ") + R << 0 << 2;
        QTest::newRow("returns sales point wise") << "rptSalesReturnSalesPointWise.rpt" << QStringLiteral("{POS_SalesReturn.UserId} <> 0 And ") + R << 0 << 2;
        QTest::newRow("returns item wise") << "rptSalesReturnsItemWise.rpt" << QStringLiteral("{POS_SalesReturn.UserId} = 5 And ") + R << 0 << 2;
        QTest::newRow("returns particular item") << "rptSalesReturnsItemWise.rpt" << QStringLiteral("{POS_SalesReturnsDetails.itemid}=1 And ") + S << 0 << 1;
        QTest::newRow("returns particular item, none picked") << "rptSalesReturnsItemWise.rpt" << QStringLiteral("{POS_SalesReturnsDetails.itemid}=0 And ") + S << 0 << 0;
        QTest::newRow("return bill") << "rptSalesReturnBillWise.rpt" << QStringLiteral("{POS_SalesReturn.InvNo} = 102") << 0 << 1;
        // Purchases (sales point 1).
        QTest::newRow("purchase day book, Cash") << "rptPurchaseDayBook.rpt" << spA + QStringLiteral("{Item_Purchase.Payment}=1 and ") + P << 0 << 1;
        QTest::newRow("purchase day book, Span Cards") << "rptPurchaseDayBook.rpt" << spA + QStringLiteral("{Item_Purchase.Payment}=2 and ") + P << 0 << 1;
        QTest::newRow("purchase day book, Both") << "rptPurchaseDayBook.rpt" << spA + P << 0 << 2;
        // Sales point 0 matches no purchase, so this row expects no detail lines.
        QTest::newRow("purchase day book, All sales points") << "rptPurchaseDayBook.rpt" << QStringLiteral("{Item_Purchase.SalesPointCode} = 0 And ") + P << 0 << 0;
        QTest::newRow("purchases sales point wise") << "rptPurchaseSalesPointWise.rpt" << spA + P << 0 << 2;
        // Purchases 5001 and 5002 hold items 1, 6 and 17.
        QTest::newRow("purchases item wise") << "rptPurchaseItemWise.rpt" << spA + P << 0 << 3;
        QTest::newRow("purchases particular item") << "rptPurchaseItemWise.rpt" << spA + P + QStringLiteral(" And {Item_PurchaseDetails.itemid} = 1") << 0 << 1;
        QTest::newRow("purchases invoice wise, Cash") << "rptPurchaseBillWise.rpt" << spA + QStringLiteral("{Item_Purchase.Payment}=1 and ") + P << 0 << 1;
        QTest::newRow("purchases invoice wise") << "rptPurchaseBillWise.rpt" << spA + P << 0 << 3;
        QTest::newRow("purchases particular batch") << "rptPurchaseBatchWise.rpt" << spA + P + QStringLiteral(" And {Item_PurchaseDetails.BarcodeNo} = '6281000010013'") << 0 << 1;
        // The purchase bill goes to the printer (destination 1), so no preview is expected.
        QTest::newRow("purchase bill") << "rptPurchaseBill.rpt" << QStringLiteral("{Item_Purchase.InvNo} = 5001") << 1 << 2;
        // Purchase returns.
        QTest::newRow("purchase returns date wise") << "rptPurchaseReturnDayBook.rpt" << prA + PR << 0 << 1;
        QTest::newRow("purchase returns sales point wise") << "rptPurchaseReturnSalesPointWise.rpt" << prA + PR << 0 << 1;
        QTest::newRow("purchase returns item wise") << "rptPurchaseReturnsItemWise.rpt" << prA + PR << 0 << 1;
        QTest::newRow("purchase returns particular item") << "rptPurchaseReturnsItemWise.rpt" << prA + PR + QStringLiteral(" And {Item_PurchaseReturnDetails.iteMID} = 1") << 0 << 1;
        QTest::newRow("purchase returns, no item picked") << "rptPurchaseReturnsItemWise.rpt" << prA + PR + QStringLiteral(" And {Item_PurchaseReturnDetails.iteMID} = 0") << 0 << 0;
        // Stock.
        QTest::newRow("stock with minus stock") << "rptStockWareHouseWise.rpt" << QString() << 0 << 32;
        QTest::newRow("stock, sales point wise") << "rptStockWareHouseWise.rpt" << QStringLiteral("{rptStockPeriodicAnalyzer.StockQty}>=1") << 0 << 31;
        QTest::newRow("expiry list") << "rptExpiryList_Stock.rpt" << QStringLiteral("{Item_Stock.WarehouseID} = 1 And {Item_Stock.ExpDate}>=date(2027,3,1) and {Item_Stock.ExpDate}<=date(2027,3,31)") << 0 << 8;
        QTest::newRow("expiry list, All") << "rptExpiryList_Stock.rpt" << QStringLiteral("{Item_Stock.WarehouseID} = 0 And {Item_Stock.ExpDate}>=date(2027,3,1) and {Item_Stock.ExpDate}<=date(2027,3,31)") << 0 << 0;
        QTest::newRow("damage stock") << "rptDamageItemWise.rpt" << QStringLiteral("{Item_DamageEntry.SalesPointCode} = 1 And {Item_DamageEntry.EntryDate}>=date(2021,7,1) and {Item_DamageEntry.EntryDate}<=date(2021,7,31)") << 0 << 1;
        QTest::newRow("opening-stock bill") << "rptOpeningStockBill.rpt" << QStringLiteral("{Item_OpeningStock.Open_NO} = 15") << 1 << 2;
        // Catalogue and parties.
        QTest::newRow("item groups") << "rptMerchandizeCategoryReport.rpt" << QString() << 0 << 11;
        QTest::newRow("items of a group") << "rptStockItemsReport.rpt" << QStringLiteral("{Item_MerchandizeCategory.MCID}= 1") << 0 << 5;
        QTest::newRow("customers") << "rptCustomerReport.rpt" << QStringLiteral("{POS_CustomerMaster.custcode} <> 0") << 0 << 3;
        QTest::newRow("suppliers") << "rptSupplierReport.rpt" << QStringLiteral("{Item_SupplierMaster.supCode} <> 0") << 0 << 2;
    }
    // Runs every template with its caller's formula, then paints the first page of the result.
    void everyTemplateRunsWithItsCallersFormulas()
    {
        QFETCH(QString, file);
        QFETCH(QString, formula);
        QFETCH(int, destination);
        QFETCH(int, rows);
        // Refilling the stock work table for July gives the stock templates their rows. The table
        // is cleared first, so only this call's rows are present.
        registerReportProcedures();
        db().exec(QStringLiteral("delete from rptStockPeriodicAnalyzer"));
        db().exec(stockCall());

        ReportControl rpt;
        QVERIFY2(runReport(rpt, file, formula, destination), qPrintable(Messages::last()));
        QVERIFY(Messages::shown().isEmpty());
        // Destination 0 opens one preview; printing opens none.
        QCOMPARE(rpt.previews().size(), destination == 0 ? 1 : 0);
        const report::ReportDocument& doc = lastDocument();
        QCOMPARE(doc.detailRows, rows);
        QVERIFY(doc.pageCount() >= 1);
        QVERIFY(!doc.title.isEmpty());
        if (rows == 0)
            QCOMPARE(doc.lines(Band::NoData).size(), 1);
        // Every page paints (fonts, cells, rules).
        QImage image(600, 850, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // One factor for both axes fits the page's width into 600 pixels and keeps its
        // proportions.
        painter.scale(600.0 / doc.pageSize().width(), 600.0 / doc.pageSize().width());
        report::paintPage(painter, doc, 0);
        painter.end();
    }

    // Each row names a template, formula, row key and column, and gives the text that cell must
    // show plus the grand total of the last total column.
    void computedAmountsKeepTheirDecimals_data()
    {
        // Each report's first row holds a whole-number amount; the rows
        // after it must still show their pence.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("row");      // first cell of the row
        QTest::addColumn<QString>("column");   // column id
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("grandTotal");
        const QString spA = QStringLiteral("{Item_Purchase.SalesPointCode} = 1 And ");
        // Bill 107 (coffee 1 x 23) comes first, then 108 (gift card 50, milk 5.75).
        QTest::newRow("line amount after a whole first line") << "rptSalesInvoiceWise.rpt" << QStringLiteral("{POS_ItemSale.InvNo} >= 107") << "2" << "Amount" << "5.75" << "78.75";
        // Ajwa dates 20 x 30.00 come first; bread 98 x 1.60 later.
        QTest::newRow("stock value after a whole first value") << "rptStockWareHouseWise.rpt" << QString() << "BRD001" << "Value" << "156.80" << "12464.90";
        // Average purchase rate: the amount over the quantity, never a whole division.
        QTest::newRow("average rate of whole sums") << "rptPurchaseItemWise.rpt" << spA + P << "CHS001" << "Rate" << "10.40" << "386.00";
        // Fresh Milk bought in July: 92 over 20 gives 4.60; the August purchase is outside the
        // range.
        QTest::newRow("average rate, later item") << "rptPurchaseItemWise.rpt" << spA + P << "MLK001" << "Rate" << "4.60" << "386.00";
    }
    // Finds the named column and the last total column, then compares one row's cell and the grand
    // total.
    void computedAmountsKeepTheirDecimals()
    {
        QFETCH(QString, file);
        QFETCH(QString, formula);
        QFETCH(QString, row);
        QFETCH(QString, column);
        QFETCH(QString, shows);
        QFETCH(QString, grandTotal);
        // Refills the stock work table, because the stock row reads it.
        registerReportProcedures();
        db().exec(QStringLiteral("delete from rptStockPeriodicAnalyzer"));
        db().exec(stockCall());
        ReportControl rpt;
        QVERIFY2(runReport(rpt, file, formula), qPrintable(Messages::last()));
        const report::ReportDocument& doc = lastDocument();
        int col = -1;
        int amountCol = -1;
        for (int i = 0; i < doc.columns.size(); ++i) {
            if (doc.columns[i].id == column)
                col = i;
            if (doc.columns[i].total)
                amountCol = i; // the last total column: the amount or value
        }
        QVERIFY(col >= 0);
        QStringList found;
        for (const report::ReportLine& l : doc.lines(Band::Detail))
            if (l.cell(0) == row)
                found << l.cell(col);
        // Exactly one detail line must carry the row key, and it must show the expected text.
        QCOMPARE(found, QStringList{shows});
        QCOMPARE(doc.lines(Band::GrandTotal).size(), 1);
        QCOMPARE(doc.lines(Band::GrandTotal).first().cell(amountCol), grandTotal);
    }

    // Checks that the sales point total lines in the purchase and purchase-return reports carry
    // the sales point's full name.
    void salesPointTotalsShowTheWholeName()
    {
        ReportControl rpt;
        QVERIFY(runReport(rpt, QStringLiteral("rptPurchaseSalesPointWise.rpt"), QStringLiteral("{Item_Purchase.SalesPointCode} = 1 And ") + P));
        // Exactly one line holds "Total of Main Store " followed by more text, for sales point 1.
        QVERIFY(lastDocument().plainLines().filter(QStringLiteral("Total of Main Store ")).size() == 1);
        QVERIFY(runReport(rpt, QStringLiteral("rptPurchaseReturnSalesPointWise.rpt"), QStringLiteral("{Item_PurchaseReturn.SalesPointCode} = 1 And ") + PR));
        QVERIFY(lastDocument().plainLines().filter(QStringLiteral("Total of Main Store ")).size() == 1);
    }

    // Checks that the Reports folder holds exactly the 28 templates the windows use, and that each
    // one loads.
    void everyTemplateFileIsUsed()
    {
        // The 28 template names the windows run, each present and readable.
        const QStringList names{
            "rptSalesDayBook.rpt", "rptSalesPointWiseSale.rpt", "rptSalesInvoiceWise.rpt", "rptSalesItemWise.rpt",
            "rptSalesBatchNoWise.rpt", "rptSalesPerticularItemWise.rpt", "rptSalesBillWise.rpt",
            "rptSalesReturnDayBook.rpt", "rptSalesReturnSalesPointWise.rpt", "rptSalesReturnsItemWise.rpt",
            "rptSalesReturnBillWise.rpt", "rptPurchaseDayBook.rpt", "rptPurchaseSalesPointWise.rpt",
            "rptPurchaseItemWise.rpt", "rptPurchaseBillWise.rpt", "rptPurchaseBatchWise.rpt", "rptPurchaseBill.rpt",
            "rptPurchaseReturnDayBook.rpt", "rptPurchaseReturnSalesPointWise.rpt", "rptPurchaseReturnsItemWise.rpt",
            "rptStockWareHouseWise.rpt", "rptExpiryList_Stock.rpt", "rptDamageItemWise.rpt", "rptOpeningStockBill.rpt",
            "rptMerchandizeCategoryReport.rpt", "rptStockItemsReport.rpt", "rptCustomerReport.rpt", "rptSupplierReport.rpt"};
        QCOMPARE(names.size(), 28);
        const QStringList files = QDir(sourceDir() + QStringLiteral("/Reports")).entryList({"*.rpt"}, QDir::Files);
        // With 28 distinct names and 28 files, each file on disk is one of the listed templates
        // only if every name also loads below.
        QCOMPARE(files.size(), 28);
        for (const QString& n : names) {
            QString why;
            // On failure the message shows the template's name and the loader's reason.
            QVERIFY2(report::loadTemplate(ReportControl::resolveTemplate(templateFile(n)), &why), qPrintable(n + ": " + why));
        }
    }

    // Each row is template text with one fault and a phrase the parser's reason must contain.
    void templateTextsThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("says");
        // A minimal start with a title and a source table, four text lines long. Each row appends
        // the part that breaks it.
        const QString head = QStringLiteral("[report]\ntitle = T\n[data]\nfrom = POS_ItemSale\n");
        QTest::newRow("no title") << QStringLiteral("[data]\nfrom = POS_ItemSale\n[columns]\nA | A | 1\n") << QStringLiteral("no title");
        QTest::newRow("no columns") << head << QStringLiteral("no columns");
        QTest::newRow("unknown section") << head + QStringLiteral("[pictures]\n") << QStringLiteral("unknown section [pictures]");
        // The join is the fifth text line, and it lacks the "left join ... on" form.
        QTest::newRow("bad join") << head + QStringLiteral("join = POS_SalesDetailes\n[columns]\nA | A | 1\n") << QStringLiteral("line 5: a join reads");
        // [columns] is the fifth text line and the column the sixth. Its fourth field, the width,
        // is not a number.
        QTest::newRow("bad width") << head + QStringLiteral("[columns]\nA | A | 1 | wide\n") << QStringLiteral("line 6: the width \"wide\"");
        QTest::newRow("bad format") << head + QStringLiteral("[columns]\nA | A | 1 | 5 | left | 0.0\n") << QStringLiteral("unknown format \"0.0\"");
        // The sixth field, the format, is left empty; the seventh, the total, is unknown.
        QTest::newRow("bad total") << head + QStringLiteral("[columns]\nA | A | 1 | 5 | left | | avg\n") << QStringLiteral("unknown total \"avg\"");
        // Folding is allowed only on the innermost group; here the first of two groups folds.
        QTest::newRow("outer group folded") << head + QStringLiteral("[group]\nby = a\nfold = yes\n[group]\nby = b\n[columns]\nA | A | 1\n") << QStringLiteral("only the innermost group");
        // POS_ItemSale is already the source table, so joining it again is refused.
        QTest::newRow("same table twice") << head + QStringLiteral("join = left join POS_ItemSale on 1 = 1\n[columns]\nA | A | 1\n") << QStringLiteral("used twice");
    }
    void templateTextsThatCannotBeRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, says);
        QString why;
        // The path is given for the message only. The reason starts with the file's base name and
        // the text line where it failed.
        QVERIFY(!report::parseTemplate(text, QStringLiteral("/x/rptBroken.rpt"), &why));
        QVERIFY2(why.startsWith(QLatin1String("rptBroken.rpt, line ")), qPrintable(why));
        QVERIFY2(why.contains(says), qPrintable(why));
    }

    // Runs once after every test; restores window showing and the real clock.
    void cleanupTestCase()
    {
        ReportControl::setShowWindows(true);
        sys::setNowOverride(nullptr);
    }
};

// test_reports.moc, included after this, holds the meta-object code for TestReports. QtTest needs
// it to find the private slots, because the Q_OBJECT class is declared in this .cpp file.
QUENNOR_TEST_MAIN(TestReports)
#include "test_reports.moc"
