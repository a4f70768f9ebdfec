// The sales-return window: fetching a sold bill, ticking lines, the save
// with its stock change, the return ticket and its duplicate, and the hand
// over to and from the sale window.
#include "Fixture.h"
#include "SaleDriver.h"

#include "app/AmountInWords.h"
#include "app/NumberText.h"
#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"
#include "platform/System.h"
#include "returns/frmSalesInvoiceEnquiry.h"
#include "returns/frmSalesReturnInvoiceEnquiry.h"
#include "returns/frmSalesreturn.h"
#include "sale/frmItemSale.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace testenv;

namespace {

const QString kMilk = QStringLiteral("6281000010013");  // item 1, MLK001 Fresh Milk 1L
const QString kBread = QStringLiteral("6281000010099"); // item 9, BRD001 Arabic Bread
const QString kRice = QStringLiteral("6281000010174");  // item 17, RCE005 Basmati Rice 5kg

const QString kPressEnter = QStringLiteral("Press Enter Key to Print Bill!");
const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Return Bill!");

// Earlier sales, so that the bill tendered in a test is sale 100 with the
// invoice number 121; a sale 7 printed as invoice 57 (57.50 x 2 and two
// more lines), dated days before; the cashier's open shift.
const char* kFixture =
    "INSERT INTO POS_ItemSale VALUES (99, 120, '2026-11-30', 1, 'Cash Customer', 'TILL1', 2, '1', 1, 1,"
    " 5, 0.75, 5.75, 0, 5.75, 0, 0, 'Five riyals', '10:00:00', 0, 1, 1);\n"
    "INSERT INTO POS_ItemSale VALUES (7, 57, '2026-11-20', 1, 'Cash Customer', 'TILL2', 1, '2', 3, 5,"
    " 0, 0, 138, 0, 138, 0, 0, '', '11:00:00', 0, 1, 1);\n"
    "INSERT INTO POS_SalesDetailes VALUES (7, 1, 1, '6281000010013', 5.75, 1, 1, 1),"
    " (7, 2, 17, '6281000010174', 57.5, 2, 1, 1), (7, 3, 9, '6281000010099', 2.3, 3, 1, 1);\n"
    "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', '08:00:00', 100, 0, 100, 0, 1);\n";

frmSalesreturn& ret() { return form<frmSalesreturn>(); }
EditGrid* rgrid() { return ret().FlxItemDetailes; }
QString rcell(int r, int c) { return rgrid()->TextMatrix(r, c); }

QStringList rline(int r)
{
    QStringList l;
    for (int c = 0; c <= frmSalesreturn::colAmount; ++c)
        l << rcell(r, c);
    return l;
}

QStringList rtotals()
{
    auto& w = ret();
    return {w.txtTotItems->text(), w.txtTotQty->text(), w.txtGrossAmount->text(), w.txtVATAmount->text(),
            w.txtNetAmount->text(), w.txtAmoundReceived->text(), w.txtBalanceAmount->text()};
}

// Types into whatever has the focus, as a keyboard does.
void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), k, m); }

void clickCell(int r, int c)
{
    EditGrid* g = rgrid();
    const QModelIndex i = g->model()->index(r, c);
    g->scrollTo(i);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
}

// A bill tendered on the sale window: milk x2, bread, rice.
void tenderDemoBill()
{
    auto& s = openSale();
    scanAndConfirm(kMilk, QStringLiteral("2"));
    scanAndConfirm(kBread);
    scanAndConfirm(kRice);
    s.txtAmoundReceived->setText(QStringLiteral("100"));
    Messages::clear();
    press(&s, Qt::Key_F2);
    QCOMPARE(countRows(QStringLiteral("POS_ItemSale"), QStringLiteral("SalesId = 100 and InvNo = 121")), 1);
    Messages::clear();
    printer().clearDocuments();
}

// Fetches a bill by typing its number into the focused invoice box.
void fetch(const QString& invNo)
{
    QCOMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
    type(invNo);
    key(Qt::Key_Return);
}

double stock(int item, const QString& barcode)
{
    return db()
        .scalar(QStringLiteral("select ItemQty from Item_Stock where Item_ID = ? and barcode_no = ?"), {item, barcode})
        .toDouble();
}

} // namespace

class TestReturns : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        freshDatabase(QString::fromLatin1(kFixture), true);
        db().beforeStatement = nullptr;
        sys::setNowOverride([] { return QDateTime(QDate(2026, 12, 5), QTime(9, 5, 7)); });
        ReportControl::setShowWindows(false);
        Messages::clear();
    }
    void cleanup() { db().beforeStatement = nullptr; }

    // ------------------------------------------------------------ the main road

    void demoReturnFromTheSaleWindow()
    {
        tenderDemoBill();
        auto& s = sale();
        scanAndConfirm(kBread); // a bill in progress when the customer comes back
        QCOMPARE(cell(1, frmItemSale::colBarcode), kBread);
        const double milk = stock(1, kMilk), rice = stock(17, kRice), bread = stock(9, kBread);

        s.activateWindow();
        QTest::keyClick(&s, Qt::Key_F11, Qt::ControlModifier);
        auto& w = ret();
        QVERIFY(w.isVisible());
        QVERIFY(!s.isEnabled());
        QCOMPARE(w.windowTitle(), QStringLiteral("Sales Return Invoice"));
        // The sale window's shortcuts are idle under the return window.
        s.mnutender->trigger();
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 3);
        QCOMPARE(w.entryMode, qint16(1));
        QCOMPARE(w.TxtSalesId->text(), QStringLiteral("1"));
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Cash Customer"));
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CASH"));
        QCOMPARE(w.txttillno->text(), QStringLiteral("TILL1"));
        QCOMPARE(w.txtuserid->text(), QStringLiteral("2"));
        QCOMPARE(w.TxtUserName->text(), QStringLiteral("cashier"));

        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_COMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
        fetch(QStringLiteral("121"));
        QCOMPARE(Messages::texts(), QStringList{kPressEnter});
        QCOMPARE(Messages::shown().last().title, applicationTitle());
        QVERIFY(!s.isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
        QCOMPARE(rgrid()->Col(), int(frmSalesreturn::colItemId));
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("121"));
        QCOMPARE(w.DtpInvDate->date(), QDate(2026, 12, 5));
        QCOMPARE(w.txtopencode->text(), QStringLiteral("5"));
        QCOMPARE(rgrid()->Rows(), 4);
        const QString milkRate = rcell(1, frmSalesreturn::colSalesRate);
        const QString riceRate = rcell(3, frmSalesreturn::colSalesRate);
        QCOMPARE(rline(1), (QStringList{"", "1", "1", kMilk, "MLK001", rcell(1, 5), milkRate, "2",
                                        format00(2 * val(milkRate))}));
        QVERIFY(rcell(1, frmSalesreturn::colDescription).endsWith(QStringLiteral(" [5% Vat Return]")));
        QCOMPARE(rcell(2, frmSalesreturn::colItemId), QStringLiteral("9"));
        QCOMPARE(rcell(3, frmSalesreturn::colItemId), QStringLiteral("17"));

        // Tick milk and rice, then bring milk down to one.
        clickCell(1, frmSalesreturn::colCheck);
        clickCell(3, frmSalesreturn::colCheck);
        QCOMPARE(rcell(1, 0), QStringLiteral("1"));
        QCOMPARE(rcell(2, 0), QString());
        clickCell(1, frmSalesreturn::colQty);
        type(QStringLiteral("1"));
        key(Qt::Key_Return);
        QCOMPARE(rcell(1, frmSalesreturn::colQty), QStringLiteral("1"));
        QCOMPARE(rcell(1, frmSalesreturn::colAmount), milkRate);
        const double net = round2(val(milkRate) + val(riceRate));
        const double vat = round2(net * 15 / 115);
        QCOMPARE(rtotals(), (QStringList{"2", "2", format00(net - vat), format00(vat), format00(net), format00(net),
                                         "0"}));

        press(&w, Qt::Key_F2);
        QCOMPARE(Messages::texts(), (QStringList{kPressEnter, kSaved}));
        QCOMPARE(Messages::shown().last().title, applicationTitle());
        QCOMPARE(rowFields(QStringLiteral("select * from POS_SalesReturn")),
                 (QList<QStringList>{{"1", "121", "2026-12-05", "TILL1", "2", "1", "2", "2",
                                      plainNumber(net - vat), plainNumber(vat), plainNumber(net), "0",
                                      plainNumber(net), "0", "0", amountInWords(net), "09:05:07", "5", "1", "1"}}));
        QCOMPARE(rowTexts(QStringLiteral("select * from POS_SalesReturnsDetails order by SLNO")),
                 (QStringList{"1|1|1|" + kMilk + "|" + plainNumber(val(milkRate)) + "|1|1|1",
                              "1|3|17|" + kRice + "|" + plainNumber(val(riceRate)) + "|1|1|1"}));
        QCOMPARE(stock(1, kMilk), milk + 1);
        QCOMPARE(stock(17, kRice), rice + 1);
        QCOMPARE(stock(9, kBread), bread);

        // The ticket, statement by statement where it matters.
        const PrintedDocument doc = printer().lastDocument();
        const QStringList lines = doc.plainLines();
        if (qEnvironmentVariableIsSet("SHOW_TICKET"))
            for (const QString& l : lines)
                qDebug().noquote() << "[" + l + "]";
        QVERIFY(doc.findLine(QStringLiteral("RETURN / EXCHANGE TICKET")) >= 0);
        QVERIFY(lines.contains(QStringLiteral(" VAT No       310123456700003")));
        QVERIFY(lines.contains(QStringLiteral("    INV DATE:       - 05/Dec/2026")));
        QVERIFY(lines.contains(QStringLiteral("    User ID/UserName    2    cashier")));
        const int head = lines.indexOf(QStringLiteral(" ITEM #            QTY   EXT.PRICE"));
        QVERIFY(head > 0);
        QCOMPARE(lines.at(head + 2), QStringLiteral(" MLK001"));
        QVERIFY(lines.at(head + 3).startsWith(QStringLiteral(" Fresh Milk")));
        QCOMPARE(lines.at(head + 4), QStringLiteral("                   1.00    ") + milkRate);
        QCOMPARE(lines.at(head + 5), QStringLiteral(" RCE005"));
        QVERIFY(lines.contains(QStringLiteral(" Return No:  =   121")));
        QVERIFY(lines.contains(QStringLiteral(" RETURN AMT =  ") + format00(net)));
        QVERIFY(lines.contains(QStringLiteral(" VAT AMT    =  ") + format00(vat)));
        QVERIFY(lines.contains(QStringLiteral(" TRANS TYPE =  CASH")));
        const PrintedLine& amt = doc.lines.at(doc.findLine(QStringLiteral("RETURN AMT")));
        QCOMPARE(amt.items.first().size, 11.0);
        QVERIFY(amt.items.first().bold);
        QCOMPARE(doc.lines.at(doc.findLine(QStringLiteral("Welcome"))).items.first().size, 8.0);

        // A new return: empty grid, next number, focus in the grid.
        QCOMPARE(rgrid()->Rows(), 1);
        QCOMPARE(w.TxtSalesId->text(), QStringLiteral("2"));
        QCOMPARE(w.TxtInVoiceNo->text(), QString());
        QCOMPARE(w.entryMode, qint16(1));
        QCOMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));

        // F1: the duplicate of that return, with its stored totals.
        Messages::clear();
        press(&w, Qt::Key_F1);
        QCOMPARE(Messages::texts(), QStringList{kPressEnter});
        const PrintedDocument dup = printer().lastDocument();
        const QStringList dl = dup.plainLines();
        QVERIFY(dup.findLine(QStringLiteral("DUPLICATE BILL")) >= 0);
        QCOMPARE(dup.lines.at(dup.findLine(QStringLiteral("RETURN INVOICE"))).items.first().fontName,
                 QStringLiteral("Lucida Sans Unicode"));
        QVERIFY(dl.contains(QStringLiteral("  ITEMS/QTY  2/2")));
        QVERIFY(dl.contains(QStringLiteral("  INV NO:    = 121")));
        QVERIFY(dl.contains(QStringLiteral(" GROSS AMT  =  ") + format00(net - vat)));
        QVERIFY(dl.contains(QStringLiteral(" VAT AMT    =  ") + format00(vat)));
        QVERIFY(dl.contains(QStringLiteral("    INV TIME:       - 09:05:07 AM")));
        const int rn = dup.findLine(QStringLiteral("RETURN AMOUNT"));
        QCOMPARE(dl.at(rn), QStringLiteral("  RETURN AMOUNT"));
        QCOMPARE(dl.at(rn + 1), QStringLiteral("            =  ") + format00(net));
        QCOMPARE(w.TxtInVoiceNo->text(), QString());
        QCOMPARE(rgrid()->Rows(), 3); // the reprinted lines stay
        QVERIFY(!s.isEnabled());

        // F4 clears; F9 hands the cashier back to the sale window.
        press(&w, Qt::Key_F4);
        QCOMPARE(rgrid()->Rows(), 1);
        press(&w, Qt::Key_F9);
        QTRY_VERIFY(!formLoaded<frmSalesreturn>() || !ret().isVisible());
        QVERIFY(s.isEnabled());
        QVERIFY(s.isVisible());
        QCOMPARE(cell(1, frmItemSale::colBarcode), kBread);
        QCOMPARE(s.TxtInVoiceNo->text(), QStringLiteral("101"));
    }
};

QUENNOR_TEST_MAIN(TestReturns)
#include "test_returns.moc"
