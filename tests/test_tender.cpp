// Tender, the payment dialog, the VAT QR code, the receipt and its duplicate:
// bills rung up on the real sale window over the demo shop, stored with
// their lines and stock, printed, and reprinted.
#include "Fixture.h"
#include "QrRead.h"
#include "Keyboard.h"
#include "SaleDriver.h"
#include "SaveRecord.h"
#include "SettledKeys.h"

#include "app/AmountInWords.h"
#include "app/NumberText.h"
#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "app/frmIntro.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/System.h"
#include "catalogue/frmFindItem.h"
#include "parties/frmFindCustomer.h"
#include "returns/frmSalesreturn.h"
#include "sale/Receipt.h"
#include "sale/VatQr.h"
#include "sale/frmAlert.h"
#include "sale/frmItemSale.h"
#include "sale/frmSearchHold.h"
#include "sale/frmconfirmadminuser.h"
#include "sale/frmpaymentmode.h"
#include "sale/frmrowdeleteuser.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

using namespace testenv;

namespace {

// Demo items (prices include VAT; the tax row is 15 per cent).
const QString kMilk = QStringLiteral("6281000010013");  // item 1, MLK001 Fresh Milk 1L 5.75, stock 120
const QString kBread = QStringLiteral("6281000010099"); // item 9, BRD001 Arabic Bread 2.30, stock 100
const QString kRice = QStringLiteral("6281000010174");  // item 17, RCE005 Basmati Rice 5kg 49.45, stock 40

const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Bill!");
const QString kHolded = QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!");
const QString kNetMessage =
    QStringLiteral("The Net amount can't be zero or negetive value, please change the values");
const QString kPickMode = QStringLiteral("Please Select a Payment Type from the list.");
QString typedNotEntered(const QString& code)
{
    return QStringLiteral("The code %1 is typed but not yet on the bill. Press Enter to add it to the bill, "
                          "or clear it, before Tender.")
        .arg(code);
}
// A price typed with more than two decimals: the banner as it is refused,
// and the message of the Tender or Hold that follows.
const QString kPriceBanner = QStringLiteral("Please Enter A Valid Sales Rate: two decimals at most.");
QString priceRefused(const QString& typed, const QString& item, const QString& kept, const QString& command)
{
    return QStringLiteral("The sales rate %1 typed for %2 was not taken: a price has two decimals at most, so the "
                          "line keeps %3. If an item was scanned into the price, it is not on the bill: scan it "
                          "again. Then press %4 again.")
        .arg(typed, item, kept, command);
}
// One text refused as a price, with the line it was typed into as that line
// stands at the Tender or Hold ("so the line keeps 5.75", "the line is no
// longer on the bill"); times is "" or " twice".
QString refusal(const QString& typed, const QString& item, const QString& line, const QString& times = QString())
{
    return QStringLiteral("The sales rate %1 typed%2 for %3 was not taken: a price has two decimals at most%4.")
        .arg(typed, times, item, line);
}
// The one message of the Tender or Hold that names them all.
QString pricesRefused(const QStringList& refusals, const QString& command)
{
    return refusals.join(QLatin1Char(' '))
        + QStringLiteral(" If an item was scanned into %1, it is not on the bill: scan it again. Then press %2 again.")
              .arg(refusals.size() > 1 ? QStringLiteral("a price") : QStringLiteral("the price"), command);
}
const QString kU = QStringLiteral("__________________________________");
const QString kH = QStringLiteral("----------------------------------");

// The shop as the tests find it: an earlier bill of the administrator on
// another till (sale 99, invoice 120), an open shift of the cashier on this
// till, a customer with a VAT number, and an item whose style code is empty.
const char* kFixture =
    "INSERT INTO POS_ItemSale VALUES (99, 120, '2026-12-01', 1, 'Cash Customer', 'TILL9', 1, '1', 1, 1,"
    " 5, 0.75, 5.75, 0, 5.75, 0, 0, 'Five riyals seventy five halalas only.', '10:00:00', 0, 1, 1);\n"
    "INSERT INTO POS_SalesDetailes VALUES (99, 1, 1, '6281000010013', 5.75, 1, 1, 1);\n"
    "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', '08:00:00', 100, 0, 100, 0, 1);\n"
    "INSERT INTO POS_CustomerMaster (custcode, custname, email) VALUES (7, 'Fahad Al Qahtani', '300111222300003');\n"
    "INSERT INTO Item_Master (itemid, itemcode, itemname, itemnameArabic, SalesRate, CostRate, EAN_Code) VALUES"
    " (201, NULL, 'Gift Wrap', NULL, 3.45, 1, '2000000000201');\n"
    "INSERT INTO Item_Stock (Item_ID, barcode_no, ItemQty, WarehouseID) VALUES (201, '2000000000201', 10, 1);\n"
    // An item whose barcode holds letters, found through the item finder.
    "INSERT INTO Item_Master (itemid, itemcode, itemname, itemnameArabic, SalesRate, CostRate, EAN_Code) VALUES"
    " (203, 'SCK042', 'Sport Socks', NULL, 11.5, 6, 'SC-0042');\n"
    "INSERT INTO Item_Stock (Item_ID, barcode_no, ItemQty, WarehouseID) VALUES (203, 'SC-0042', 20, 1);\n";

const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 5, 7));

// A line written straight into row r, as the item finder or a recall
// writes it.
void writeLine(int r, const QStringList& cells)
{
    if (grid()->Rows() <= r)
        grid()->setRows(r + 1);
    for (int c = 0; c < cells.size(); ++c)
        grid()->setTextMatrix(r, c, cells[c]);
}

// The demo bill: milk twice by its style code (folded into one line at
// the price plus VAT), bread and rice by barcode.
void ringUpDemoBill()
{
    scan(QStringLiteral("MLK001"));
    scan(QStringLiteral("MLK001"));
    scanAndConfirm(kBread);
    scanAndConfirm(kRice);
}

double stockOf(int item)
{
    return db().scalar(QStringLiteral("select ItemQty from Item_Stock where Item_ID=?"), {item}).toDouble();
}

// The text of one field (tag 1 to 5) of the payload a QR bitmap holds.
QString qrField(const QString& path, int tag) { return qrFields(decodeQr(path)).value(tag - 1); }

// The payload bytes built by hand, field by field.
QByteArray tlv(const QList<QByteArray>& values)
{
    QByteArray b;
    for (int i = 0; i < values.size(); ++i)
        b += char(i + 1) + QByteArray(1, char(values[i].size())) + values[i];
    return b;
}

// The printed items of a document in order: "size|column|text".
QStringList items(const PrintedDocument& doc)
{
    QStringList out;
    for (const PrintedLine& l : doc.lines)
        for (const PrintedItem& it : l.items)
            out << QStringLiteral("%1|%2|%3").arg(it.size).arg(it.column).arg(it.text);
    return out;
}

// What a receipt prints for the item of a style code, on the line that
// starts with it: "style|qty|price|amount" ("" when it is not printed).
QString printedFigures(const PrintedDocument& doc, const QString& style)
{
    const int at = doc.findLine(style);
    if (at < 0)
        return QString();
    QStringList figures{style};
    for (int column : {12, 20, 28})
        figures << (doc.lines[at].itemAt(column) ? doc.lines[at].itemAt(column)->text : QString());
    return figures.join(QLatin1Char('|'));
}

// The net a receipt prints.
QString printedNet(const PrintedDocument& doc)
{
    const int at = doc.findLine(QStringLiteral("المجموع"), doc.findLine(QStringLiteral("Discount")));
    return at >= 0 && doc.lines[at].itemAt(22) ? doc.lines[at].itemAt(22)->text : QString();
}

// Expected items of one size: pairs of column and text.
void add(QStringList& out, double size, const QList<QPair<int, QString>>& cols)
{
    for (const auto& c : cols)
        out << QStringLiteral("%1|%2|%3").arg(size).arg(c.first).arg(c.second);
}

struct Figures {
    QString arabic; // empty: no Arabic line
    QString description;
    QString style, qty, rate, amount;
};

// The receipt as laid out, with the given values, item for item.
QStringList expectedReceipt(const QMap<QString, QString>& v, const QList<Figures>& lines, bool duplicate)
{
    QStringList e;
    for (int i = 0; i < (duplicate ? 8 : 5); ++i)
        add(e, 14, {{2, ""}});
    if (duplicate) {
        add(e, 10, {{8, "DUPLICATE SALES BILL"}});
        add(e, 12, {{8, QStringLiteral("نسخه أضافيه ")}});
    }
    add(e, 10, {{2, ""}, {2, kU}, {2, QStringLiteral(" مؤسسة زنتا للتجارة ")}});
    add(e, 12, {{8, "SALES INVOICE"}, {6, QStringLiteral(" الفاتورة مبيعات")}});
    add(e, 16, {{2, kU}});
    add(e, 9, {{2, "(Main Road, Block Five, Ground Floor)"}, {4, "(Opp. Central Market)"}, {2, kH},
               {2, "Phone No:( 0500000000 )"}});
    if (duplicate)
        add(e, 9, {{2, "VAT No : "}, {14, v["vatno"]}});
    else
        add(e, 9, {{2, "VAT No"}, {15, v["vatno"]}});
    add(e, 9, {{2, kU}, {2, "Cust No"}, {10, v["custcode"]}, {2, "Customer"}, {10, v["custname"]},
               {2, "Cust VAT No"}, {13, v["custvat"]}, {2, kU},
               {5, QStringLiteral("التاريخ ")}, {20, " - "}, {23, v["date"]},
               {5, QStringLiteral(" الوقت ")}, {20, " - "}, {23, v["time"]},
               {5, "User Id/UserName "}, {24, v["userid"]}, {30, v["username"]}, {2, kU},
               {2, QStringLiteral("النوع")}, {duplicate ? 12 : 10, QStringLiteral(" الكمية ")},
               {20, QStringLiteral("السعر")}, {28, QStringLiteral("المجموع")}});
    if (duplicate)
        add(e, 9, {{2, "ITEM "}, {14, "QTY"}, {20, "PRICE"}, {28, "TOTAL"}});
    else
        add(e, 9, {{2, "ITEM "}, {13, "QTY"}, {20, "PRICE"}, {30, "AMT"}});
    add(e, 9, {{2, kU}});
    for (const Figures& f : lines) {
        if (!f.arabic.isEmpty())
            add(e, 9, {{2, f.arabic}});
        if (!f.description.isEmpty())
            add(e, 9, {{2, f.description + " (VAT 15%)"}});
        add(e, 9, {{2, f.style}, {12, f.qty}, {20, f.rate}, {28, f.amount}});
    }
    add(e, 9, {{2, kH}, {3, QStringLiteral("نوع الفاتورة :مبيعات")},
               {3, QStringLiteral("فاتورة رقم")}, {15, "="}, {18, v["invno"]},
               {1, QStringLiteral("عدد الاصناف :/اجمالي كمية :")}, {26, v["qty"]}, {28, "/" + v["items"]}});
    const double sz = duplicate ? 12 : 9;
    add(e, sz, {{10, "Gross "}, {18, "="}, {22, v["gross"]}});
    add(e, sz, {{10, duplicate ? "VAT" : "VAT 15%"}, {18, "="}, {22, v["vat"]}});
    add(e, sz, {{10, "Discount"}, {18, "="}, {22, v["discount"]}});
    add(e, 12, {{10, QStringLiteral("المجموع")}, {18, "="}, {22, v["net"]}});
    add(e, 9, {{15, QStringLiteral("المدفوع")}, {22, "="}, {25, v["received"]},
               {15, QStringLiteral("الباقي")}, {22, "="}, {25, v["balance"]}});
    if (v.contains("card"))
        add(e, 9, {{15, QStringLiteral("الشبكة")}, {22, "="}, {25, v["card"]}});
    add(e, 9, {{15, QStringLiteral("طريقة الدفع")}, {28, "="}, {30, v["paytype"]},
               {5, QStringLiteral("نقداً      =")}});
    if (duplicate)
        add(e, 9, {{2, kU}});
    add(e, duplicate ? 8 : 9, {{6, "Welcome to  ZENTA FASHION"}, {4, "For Exchange keep this invoice"}});
    return e;
}

// Pays through the payment dialog: the mode picked by typing `search` and
// Enter twice, then the card and cash amounts.
void payByDialog(const QString& search, const QString& card, const QString& cash)
{
    auto& w = sale();
    press(&w, Qt::Key_F12);
    QVERIFY(formLoaded<frmpaymentmode>());
    auto& d = form<frmpaymentmode>();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCoreApplication::processEvents();
    if (!search.isEmpty()) {
        QTest::keyClicks(d.txtPayment, search);
        QTest::keyClick(d.txtPayment, Qt::Key_Return);
        QTest::keyClick(d.flxPayment, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    d.txtamount->setText(card);
    d.txtcashamount->setText(cash);
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    QTRY_VERIFY(!formLoaded<frmpaymentmode>());
}

// Waits until the given window is the active one with the focus in the
// named control, as a cashier waits before typing.
void waitForFocusIn(QWidget* window, const QString& control)
{
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(focusedName(), control);
}

// The focus is in the sale window's bill grid.
bool focusInBill()
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == grid() || grid()->isAncestorOf(f));
}

// Clicks a cell of a grid, as the cashier does with the mouse.
void clickGridCell(EditGrid* g, int r, int c)
{
    const QModelIndex i = g->model()->index(r, c);
    g->scrollTo(i);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    QCoreApplication::processEvents();
}

// Clicks a cell of the bill grid.
void clickBillCell(int r, int c) { clickGridCell(grid(), r, c); }

// In the payment dialog, from the type box: the mode found by `search`
// picked from the list (none when empty), then Enter through the amount
// and the card number to OK, which Space presses.
void payModeByKeys(const QString& search)
{
    QCOMPARE(focusedName(), QStringLiteral("txtPayment"));
    if (!search.isEmpty()) {
        settleType(search);
        settleEnter(); // into the list
        QCOMPARE(focusedName(), QStringLiteral("flxPayment"));
        settleEnter(); // picked; on to the amount
    } else {
        settleEnter(); // nothing listed: on to the amount
    }
    QCOMPARE(focusedName(), QStringLiteral("txtamount"));
    settleEnter();
    QCOMPARE(focusedName(), QStringLiteral("txtdiscription"));
    settleEnter();
    QCOMPARE(focusedName(), QStringLiteral("cmdOk"));
    settleKey(Qt::Key_Space);
}

// Get Cash (F7), the cash typed into the received box, then Tender (F2).
void cashAndTender(const QString& cash)
{
    settleKey(Qt::Key_F7);
    QCOMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
    settleType(cash);
    settleKey(Qt::Key_F2);
}

// Types a road of keys into whatever has the focus, step by step:
//   scan:C   C typed, then Enter          type:T  T typed
//   Enter, Up, Down, PgUp, PgDn, Left, Backspace   the key
//   F7       Get Cash: the cursor goes to the cash received box
//   F2       Tender                       key:F7, key:F12  the key alone
//   card     Pay Mode (F12), the card mode picked, OK
//   hold     Hold (Ctrl+F1)               recall  the list (Ctrl+F1), Enter
//   unlisted the held-bill list (Ctrl+F1) closed with its Close button
//   F3:T     Find Item, T typed over the keyword and searched, the first
//            item found picked
//   click:R  a click on the description of line R
//   alert    the item-not-found alert is up; F6 there
//   net=N    the net amount shown is N    inQty   the cursor is in QTY, open
//   rate=R|P the SALES RATE cell of line R shows P, its AMOUNT QTY x P
//   priceBanner  the banner refuses a price of more than two decimals
//   inRate   the cursor is in SALES RATE, open, the caret after its text
//   noBanner the banner is hidden
//   sales=N  POS_ItemSale holds N bills   holds=N  POS_ItemSaleHold holds N
//   held=R|Q|N  the held line's rate and quantity, the held bill's net
//   return   the return window (Ctrl+F11), its invoice box ready
//   unreturn the return window closed (F9), back at the bill
//   delete   Delete Row (F8) on the current line, the administrator's
//            password typed, Grand pressed with Space
//   cancel   Cancel (F4), the cashier's name and password typed, Grand
//            pressed with Space
//   tick:R, rqty:R  a click on CHECK, or on QTY, of line R of the return grid
//   logout   Logout (F9): the tile menu     sales  its Sales tile: back at the bill
//   relogin  the tile menu's Logout, No to the question to exit, and the
//            cashier's name and password typed into the login window
void typeRoad(frmItemSale& w, const QString& keys)
{
    for (const QString& step : keys.split(QLatin1Char(' '))) {
        // What follows the first ":" or "=".
        const QString arg = step.mid(step.indexOf(QRegularExpression(QStringLiteral("[:=]"))) + 1);
        if (step.startsWith(QLatin1String("scan:"))) {
            settleType(arg);
            settleEnter();
        } else if (step.startsWith(QLatin1String("type:"))) {
            settleType(arg);
        } else if (step == QLatin1String("Enter")) {
            settleEnter();
        } else if (step == QLatin1String("F7")) {
            settleKey(Qt::Key_F7);
            QCOMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
        } else if (step == QLatin1String("F2")) {
            settleKey(Qt::Key_F2);
        } else if (step == QLatin1String("card")) {
            settleKey(Qt::Key_F12);
            waitForFocusIn(&form<frmpaymentmode>(), QStringLiteral("txtPayment"));
            payModeByKeys(QStringLiteral("2"));
            QTRY_VERIFY(!formLoaded<frmpaymentmode>());
            QVERIFY(QTest::qWaitForWindowActive(&w));
        } else if (step == QLatin1String("hold")) {
            settleKey(Qt::Key_F1, Qt::ControlModifier);
            QVERIFY2(!formLoaded<frmSearchHold>(), "Hold opened the held-bill list");
            QTRY_VERIFY(readyToScan());
        } else if (step == QLatin1String("recall")) {
            settleKey(Qt::Key_F1, Qt::ControlModifier);
            auto& list = form<frmSearchHold>();
            QVERIFY(QTest::qWaitForWindowActive(&list));
            QTRY_VERIFY(focused() == list.flxItemDetails);
            settleEnter();
            QTRY_VERIFY(!formLoaded<frmSearchHold>());
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTRY_VERIFY(readyToScan());
        } else if (step.startsWith(QLatin1String("net="))) {
            QCOMPARE(w.txtNetAmount->text(), arg);
        } else if (step.startsWith(QLatin1String("rate="))) {
            const int r = arg.section(QLatin1Char('|'), 0, 0).toInt();
            const QString rate = arg.section(QLatin1Char('|'), 1);
            QCOMPARE(cell(r, frmItemSale::colSalesRate), rate);
            QCOMPARE(cell(r, frmItemSale::colAmount),
                     format00(val(cell(r, frmItemSale::colQty)) * val(rate)));
        } else if (step == QLatin1String("inRate")) {
            QCOMPARE(grid()->Col(), int(frmItemSale::colSalesRate));
            QVERIFY(grid()->IsEditing());
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor);
            QVERIFY(!editor->hasSelectedText());
            QCOMPARE(editor->cursorPosition(), int(editor->text().size()));
        } else if (step == QLatin1String("noBanner")) {
            QVERIFY(!w.lblmsg->isVisible());
        } else if (step == QLatin1String("priceBanner")) {
            QVERIFY(w.lblmsg->isVisible());
            QCOMPARE(w.lblmsg->text(), kPriceBanner);
        } else if (step.startsWith(QLatin1String("sales="))) {
            QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), arg.toInt());
        } else if (step.startsWith(QLatin1String("holds="))) {
            QCOMPARE(countRows(QStringLiteral("POS_ItemSaleHold")), arg.toInt());
        } else if (step == QLatin1String("inQty")) {
            QCOMPARE(grid()->Col(), int(frmItemSale::colQty));
            QVERIFY(grid()->IsEditing());
        } else if (step.startsWith(QLatin1String("held="))) {
            QCOMPARE(rowTexts(QStringLiteral("select d.SalesRate, d.SalesQty, h.NetAmount from"
                                             " POS_SalesDetailesHold d join POS_ItemSaleHold h"
                                             " on h.SalesId = d.SalesId order by d.SLNO")),
                     QStringList{arg});
        } else if (const QHash<QString, Qt::Key> keys{{"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                                                      {"PgUp", Qt::Key_PageUp},   {"PgDn", Qt::Key_PageDown},
                                                      {"Left", Qt::Key_Left},     {"Backspace", Qt::Key_Backspace}};
                   keys.contains(step)) {
            settleKey(keys.value(step));
        } else if (step == QLatin1String("return")) {
            settleKey(Qt::Key_F11, Qt::ControlModifier);
            waitForFocusIn(&form<frmSalesreturn>(), QStringLiteral("TxtInVoiceNo"));
        } else if (step == QLatin1String("unreturn")) {
            settleKey(Qt::Key_F9);
            QTRY_VERIFY(!formLoaded<frmSalesreturn>());
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTRY_VERIFY(readyToScan());
        } else if (step == QLatin1String("delete") || step == QLatin1String("cancel")) {
            const bool cancel = step == QLatin1String("cancel");
            settleKey(cancel ? Qt::Key_F4 : Qt::Key_F8);
            QWidget* dialog = cancel ? static_cast<QWidget*>(&form<frmconfirmadminuser>()) : &form<frmrowdeleteuser>();
            waitForFocusIn(dialog, cancel ? QStringLiteral("txtusername") : QStringLiteral("txtconfirmpassword"));
            const QStringList typed = cancel ? QStringList{"cashier", "cash123"} : QStringList{"admin123"};
            for (const QString& t : typed) {
                settleType(t);
                settleEnter();
            }
            QCOMPARE(focusedName(), QStringLiteral("cmdGrand"));
            settleKey(Qt::Key_Space);
            QTRY_VERIFY(!formLoaded<frmconfirmadminuser>() && !formLoaded<frmrowdeleteuser>());
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTRY_VERIFY(readyToScan());
        } else if (step.startsWith(QLatin1String("tick:")) || step.startsWith(QLatin1String("rqty:"))) {
            clickGridCell(form<frmSalesreturn>().FlxItemDetailes, arg.toInt(),
                          step.startsWith(QLatin1String("tick:")) ? frmSalesreturn::colCheck : frmSalesreturn::colQty);
        } else if (step.startsWith(QLatin1String("key:F"))) {
            settleKey(Qt::Key(Qt::Key_F1 - 1 + arg.mid(1).toInt()));
        } else if (step == QLatin1String("unlisted")) {
            settleKey(Qt::Key_F1, Qt::ControlModifier);
            auto& list = form<frmSearchHold>();
            QVERIFY(QTest::qWaitForWindowActive(&list));
            QTest::mouseClick(list.cmdClose, Qt::LeftButton);
            QTRY_VERIFY(!formLoaded<frmSearchHold>());
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTRY_VERIFY(readyToScan());
        } else if (step.startsWith(QLatin1String("F3:"))) {
            settleKey(Qt::Key_F3);
            auto& finder = form<frmFindItem>();
            waitForFocusIn(&finder, QStringLiteral("txtKeyword"));
            retypeFocused(arg);
            settleEnter(); // the search; the list takes the focus
            QCOMPARE(focusedName(), QStringLiteral("flxItemDetails"));
            settleEnter(); // the first item found goes onto the bill
            QTRY_VERIFY(!formLoaded<frmFindItem>());
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTRY_VERIFY(focusInBill());
        } else if (step == QLatin1String("logout")) {
            settleKey(Qt::Key_F9);
            QTRY_VERIFY(formLoaded<frmDashboard>() && form<frmDashboard>().isVisible());
            QVERIFY(QTest::qWaitForWindowActive(&form<frmDashboard>()));
        } else if (step == QLatin1String("relogin")) {
            Messages::answer(MbResult::No);
            QTest::mouseClick(form<frmDashboard>().lblcmdlgout, Qt::LeftButton);
            QTRY_VERIFY(formLoaded<frmIntro>() && form<frmIntro>().isVisible());
            waitForFocusIn(&form<frmIntro>(), QStringLiteral("txtUserName"));
            settleType(QStringLiteral("cashier"));
            settleEnter();
            QCOMPARE(focusedName(), QStringLiteral("txtPassword"));
            settleType(QStringLiteral("cash123"));
            settleEnter();
            QTRY_VERIFY(formLoaded<frmDashboard>() && form<frmDashboard>().isVisible());
            QVERIFY(QTest::qWaitForWindowActive(&form<frmDashboard>()));
        } else if (step == QLatin1String("sales")) {
            QTest::mouseClick(form<frmDashboard>().lblcmdsales, Qt::LeftButton);
            QTRY_VERIFY(!formLoaded<frmDashboard>());
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTRY_VERIFY(readyToScan());
        } else if (step.startsWith(QLatin1String("click:"))) {
            clickBillCell(arg.toInt(), frmItemSale::colDescription);
        } else if (step == QLatin1String("alert")) {
            QTRY_VERIFY(formLoaded<frmAlert>() && form<frmAlert>().isVisible());
            QVERIFY(QTest::qWaitForWindowActive(&form<frmAlert>()));
            settleKey(Qt::Key_F6);
            QTRY_VERIFY(!formLoaded<frmAlert>());
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTRY_VERIFY(readyToScan());
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

// The given columns of each stored line of sale 100, in line order.
QStringList savedLines(const QString& columns)
{
    return rowTexts(QStringLiteral("select %1 from POS_SalesDetailes where SalesId=100 order by SLNO").arg(columns));
}

// The stock of the listed items ("1, 2, 9"), in item order.
QStringList stockLevels(const QString& items)
{
    return rowTexts(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (%1) order by Item_ID").arg(items));
}

// Opens the sale window on a new bill, types the road of the current table
// row ("keys") and checks the messages shown on the way ("messages").
void roadOnNewBill()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, messages);
    auto& w = openSale();
    Messages::clear();
    typeRoad(w, keys);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Messages::texts(), messages);
}

} // namespace

class TestTender : public QObject {
    Q_OBJECT

    QTemporaryDir m_qrDir;
    // A clock a test moves on by hand.
    QDateTime m_clock;

    QString qrPath(int invNo) const { return m_qrDir.filePath(QStringLiteral("%1.bmp").arg(invNo)); }

private slots:
    void initTestCase()
    {
        sys::setNowOverride([] { return kNow; });
        setQrCodeFolder(m_qrDir.path());
    }

    void init()
    {
        sys::setNowOverride([] { return kNow; });
        if (!qEnvironmentVariableIsEmpty("QUENNOR_TENDER_CHILD"))
            return;
        freshDatabase(QString::fromUtf8(kFixture), true);
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        db().beforeStatement = nullptr;
        for (const QString& f : QDir(m_qrDir.path()).entryList(QDir::Files))
            QFile::remove(m_qrDir.filePath(f));
    }

    // ------------------------------------------------------------ the main road

    void demoBillPaidCashAndCard()
    {
        auto& w = openSale();
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("100"));
        ringUpDemoBill();
        QCOMPARE(grid()->Rows(), 5); // three lines and the entry row
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("64.97"));
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("56.50"));
        QCOMPARE(w.txtVATAmount->text(), QStringLiteral("8.47"));

        payByDialog(QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("30"));
        QVERIFY(w.isEnabled());
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("2"));
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CARD"));
        QCOMPARE(w.txtcardamount->text(), QStringLiteral("40"));
        QCOMPARE(w.txtAmoundReceived->text(), QStringLiteral("30"));
        QCOMPARE(w.txtBalanceAmount->text(), QStringLiteral("5.03"));

        Messages::clear();
        SaveRecord record;
        press(&w, Qt::Key_F2);

        // The message has no title of its own: the application's shows.
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        // Were the answer to the commit lost, the bill would be found
        // stored; a bill of its number rung at another moment is another.
        QCOMPARE(record.check(QStringLiteral("update POS_ItemSale set InvTime = '09:05:08' where SalesId = 100")),
                 QStringLiteral("Bill 121 of TILL1 (total 64.97, 3 lines)"));
        QCOMPARE(Messages::shown().first().title, applicationTitle());
        QCOMPARE(Messages::shown().first().icon, MbIcon::Information);
        QCOMPARE(sys::beepCount(), 1);

        // The header, every column.
        QCOMPARE(rowFields(QStringLiteral("select * from POS_ItemSale where SalesId=100")),
                 (QList<QStringList>{{"100", "121", "2026-12-05", "1", "Cash Customer", "TILL1", "2", "2", "3", "4",
                                      "56.5", "8.47", "64.97", "0", "30", "5.03", "40",
                                      amountInWords(64.97), "09:05:07", "5", "1", "1"}}));
        QCOMPARE(amountInWords(64.97), QStringLiteral("Sixty four riyals and ninety seven halalas only."));
        // The lines, every column, in the bill's order.
        QCOMPARE(rowFields(QStringLiteral("select * from POS_SalesDetailes where SalesId=100 order by SLNO")),
                 (QList<QStringList>{{"100", "1", "1", kMilk, "6.61", "2", "1", "1"},
                                     {"100", "2", "9", kBread, "2.3", "1", "1", "1"},
                                     {"100", "3", "17", kRice, "49.45", "1", "1", "1"}}));
        // The stock, every column of the rows sold from.
        QCOMPARE(rowFields(QStringLiteral("select * from Item_Stock where Item_ID in (1, 9, 17) order by Item_ID")),
                 (QList<QStringList>{{"1", kMilk, "118", "1", "2027-03-15"},
                                     {"9", kBread, "99", "1", "2027-03-08"},
                                     {"17", kRice, "39", "1", "2028-01-31"}}));
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), 0);

        // The QR bitmap of invoice 121 holds the Base64 of these exact bytes.
        const QByteArray bytes = tlv({"Quennor Market", "310123456700003", "2026-12-05 09:05:07", "64.97", "8.47"});
        QCOMPARE(decodeQr(qrPath(121)), QString::fromLatin1(bytes.toBase64()));

        // The receipt, item by item at its columns, with the QR picture.
        const PrintedDocument doc = printer().lastDocument();
        QCOMPARE(printer().documents().size(), 1);
        QCOMPARE(doc.pictures.size(), 1);
        QCOMPARE(doc.pictures[0].source, qrPath(121));
        QVERIFY(doc.pictures[0].loaded);
        QCOMPARE(doc.pictures[0].x, 1400.0);
        QCOMPARE(doc.pictures[0].y, 100.0);
        const QMap<QString, QString> v{
            {"vatno", "310123456700003"}, {"custcode", "1"}, {"custname", "Cash Customer"}, {"custvat", ""},
            {"date", "05/Dec/2026"}, {"time", "09:05:07 AM"}, {"userid", " 2 "}, {"username", "cashier"},
            {"invno", "121"}, {"qty", "4"}, {"items", "3"}, {"gross", "56.50"}, {"vat", "8.47"},
            {"discount", ""}, {"net", "64.97"}, {"received", "30"}, {"balance", "5.03"}, {"card", "40.00"},
            {"paytype", "CARD"}};
        const QList<Figures> lines{
            {QStringLiteral("حليب طازج 1 لتر"), "Fresh Milk 1L", "MLK001", "2.00", "6.61", "13.22"},
            {QStringLiteral("خبز عربي"), "Arabic Bread", "BRD001", "1.00", "2.30", "2.30"},
            {QStringLiteral("أرز بسمتي 5 كيلو"), "Basmati Rice 5kg", "RCE005", "1.00", "49.45", "49.45"}};
        QCOMPARE(items(doc), expectedReceipt(v, lines, false));
        for (const PrintedLine& l : doc.lines)
            for (const PrintedItem& it : l.items) {
                QCOMPARE(it.fontName, QStringLiteral("Courier New"));
                QVERIFY(it.bold);
            }
        // Each item takes three lines; the figures stand on one line.
        const int fig = doc.findLine(QStringLiteral("MLK001"));
        QVERIFY(fig > 1);
        QCOMPARE(doc.lines[fig].items.size(), 4);
        QCOMPARE(doc.lines[fig - 1].text(), QStringLiteral("Fresh Milk 1L (VAT 15%)"));
        QCOMPARE(doc.lines[fig - 2].text(), QStringLiteral("حليب طازج 1 لتر"));
        QCOMPARE(doc.lines[fig].itemAt(12)->text, QStringLiteral("2.00"));

        // The next bill: fresh, with the next provisional number; the QR
        // picture of the bill just saved stays in the box.
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("101"));
        QCOMPARE(w.TxtSalesId->text(), QStringLiteral("101"));
        QCOMPARE(grid()->Rows(), 2);
        QCOMPARE(grid()->Col(), 2);
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("0.00"));
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("1"));
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CASH"));
        QVERIFY(!w.picCanvas->pixmap().isNull());
        QCOMPARE(w.billMode, qint16(1));
    }

    void cashDiscountAndFirstBill()
    {
        // No bill yet on the till: numbering starts at 1 for both numbers.
        runSql(QStringLiteral("delete from POS_ItemSale; delete from POS_SalesDetailes; delete from POS_OpeningCash;"));
        auto& w = openSale();
        scan(QStringLiteral("MLK001"));
        scanAndConfirm(kRice);
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("56.06"));
        w.TxtCashDiscound->setText(QStringLiteral("6.06"));
        w.txtAmoundReceived->setText(QStringLiteral("50"));
        Messages::clear();
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        // The net is stored after the discount, gross and VAT before it.
        QCOMPARE(rowFields(QStringLiteral("select SalesId, InvNo, GrosAmount, VatAmount, NetAmount, CashDiscound, "
                                          "AmountRecieved, BalanceAmount, Cardamount, Payment, ShiftEntryID, "
                                          "AmountInWords from POS_ItemSale")),
                 (QList<QStringList>{{"1", "1", "48.75", "7.31", "50", "6.06", "50", "0", "0", "1", "0",
                                      "Fifty riyals only."}}));
        // The QR total is the discounted net as plain text, its VAT the
        // VAT before the discount.
        const QByteArray bytes = tlv({"Quennor Market", "310123456700003", "2026-12-05 09:05:07", "50", "7.31"});
        QCOMPARE(decodeQr(qrPath(1)), QString::fromLatin1(bytes.toBase64()));
        const PrintedDocument doc = printer().lastDocument();
        QCOMPARE(printedNet(doc), QStringLiteral("50"));
        QCOMPARE(doc.lines[doc.findLine(QStringLiteral("Discount"))].itemAt(22)->text, QStringLiteral("6.06"));
        // Pay code 1: the card line shows 0.00.
        QCOMPARE(doc.lines[doc.findLine(QStringLiteral("الشبكة"))].itemAt(25)->text, QStringLiteral("0.00"));
    }

    // ------------------------------------------------------------ refusals

    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty bill") << "empty" << "please Enter at least one item to Save it" << "FlxItemDetailes";
        QTest::newRow("no invoice number") << "noinvoice" << "please Enter the Invoice Number" << "FlxItemDetailes";
        QTest::newRow("only entry rows") << "entryrows" << "No Item added in the Item List" << "";
        QTest::newRow("net zero") << "netzero" << kNetMessage << "txtNetAmount";
        QTest::newRow("discount takes the whole net") << "discount" << kNetMessage << "TxtCashDiscound";
        QTest::newRow("cash a halala short") << "short" << "Payment Not Enough." << "txtAmoundReceived";
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto& w = openSale();
        if (setup == QLatin1String("noinvoice")) {
            scanAndConfirm(kBread);
            w.TxtInVoiceNo->clear();
        } else if (setup == QLatin1String("entryrows")) {
            grid()->setRows(3);
        } else if (setup == QLatin1String("netzero")) {
            writeLine(1, {"1", "9", kBread, "BRD001", "Arabic Bread", "0", "1", "0.00", "0"});
            w.getTotQtyAmount();
        } else if (setup == QLatin1String("discount")) {
            scanAndConfirm(kBread);
            w.TxtCashDiscound->setText(QStringLiteral("2.30"));
            w.txtAmoundReceived->setText(QStringLiteral("10"));
        } else if (setup == QLatin1String("short")) {
            scanAndConfirm(kBread);
            w.txtAmoundReceived->setText(QStringLiteral("2.29"));
        }
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Messages::clear();
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{message});
        QCOMPARE(Messages::shown().first().title, productName());
        QCOMPARE(Messages::shown().first().icon, MbIcon::Information);
        if (!focus.isEmpty()) {
            // The grid's cell editor counts as the grid.
            QWidget* f = QApplication::focusWidget();
            while (f && f->objectName() != focus)
                f = f->parentWidget();
            QVERIFY2(f, qPrintable(QApplication::focusWidget()->objectName()));
        }
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        QCOMPARE(countRows(QStringLiteral("POS_SalesDetailes")), 1);
        QCOMPARE(stockOf(9), 100.0);
        QCOMPARE(sys::beepCount(), 0);
        QVERIFY(printer().documents().isEmpty());
        if (setup == QLatin1String("discount"))
            // The net is not discounted into the negative.
            QCOMPARE(w.txtNetAmount->text(), QStringLiteral("2.30"));
    }

    void quantityZeroShowsBanner()
    {
        auto& w = openSale();
        scanAndConfirm(kBread);
        scanAndConfirm(kMilk);
        grid()->setTextMatrix(1, 6, QStringLiteral("0"));
        Messages::clear();
        w.cmdSave->click();
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(w.lblmsg->isVisible());
        QCOMPARE(w.lblmsg->text(), QStringLiteral("Please Enter A Valid Qty."));
        QCOMPARE(grid()->Col(), 6);
        // The entry row is gone, the lines stay.
        QCOMPARE(grid()->Rows(), 3);
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
    }

    void paymentTestRoundsTheSum()
    {
        // 0.7 + 0.1 against 0.80 passes: the sum is taken to 15 digits.
        auto& w = openSale();
        writeLine(1, {"1", "9", kBread, "BRD001", "Arabic Bread", "0.80", "1", "0.80", "0.12"});
        w.getTotQtyAmount();
        w.txtAmoundReceived->setText(QStringLiteral("0.7"));
        w.txtcardamount->setText(QStringLiteral("0.1"));
        Messages::clear();
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
    }

    // ------------------------------------------------------------ faults mended

    void everyTotalledLineIsStored()
    {
        // Lines without a style code (from the finder or a recall) are bill
        // lines: they are totalled and stored, none dropped.
        auto& w = openSale();
        scanAndConfirm(kBread);
        const int r = grid()->Rows() - 1;
        writeLine(r, {"2", "201", "2000000000201", "", "Gift Wrap", "3.45", "1", "3.45", "0.52"});
        writeLine(r + 1, {"3", "201", "2000000000201", "", "Gift Wrap", "3.45", "2", "6.90", "0.52"});
        writeLine(r + 2, {}); // the entry row
        w.getTotQtyAmount();
        w.txtAmoundReceived->setText(QStringLiteral("20"));
        Messages::clear();
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(rowFields(QStringLiteral("select TotItems, TotQty, NetAmount from POS_ItemSale where SalesId=100")),
                 (QList<QStringList>{{"3", "4", "12.65"}}));
        QCOMPARE(rowFields(QStringLiteral("select SLNO, ItemId, SalesQty from POS_SalesDetailes where SalesId=100 "
                                          "order by SLNO")),
                 (QList<QStringList>{{"1", "9", "1"}, {"2", "201", "1"}, {"3", "201", "2"}}));
        QCOMPARE(stockOf(201), 7.0);
    }

    void lineBarcodeKeptWhileMovingThroughGrid()
    {
        // An item whose barcode holds letters, picked through the item
        // finder: moving through the grid over its line leaves the barcode
        // as it is, and the sale lowers the stock kept under it.
        auto& w = openSale();
        settleKey(Qt::Key_F3);
        auto& finder = form<frmFindItem>();
        waitForFocusIn(&finder, QStringLiteral("txtKeyword"));
        settleType(QStringLiteral("Sport"));
        settleEnter(); // the search; the list takes the focus
        QCOMPARE(focusedName(), QStringLiteral("flxItemDetails"));
        settleEnter(); // the first item found goes onto the bill
        QTRY_VERIFY(!formLoaded<frmFindItem>());
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(focusInBill());
        QCOMPARE(line(1, 7), (QStringList{"", "203", "SC-0042", "SCK042", "Sport Socks", "11.5", "1", "11.5"}));
        settleEnter(); // the quantity as it stands; the next entry row
        QCOMPARE(grid()->Rows(), 3);

        // A click on the line opens its barcode; Down moves on to the entry row.
        clickBillCell(1, frmItemSale::colDescription);
        QCOMPARE(grid()->Row(), 1);
        QCOMPARE(grid()->Col(), int(frmItemSale::colBarcode));
        settleKey(Qt::Key_Down);
        QCOMPARE(grid()->Row(), 2);
        QCOMPARE(cell(1, frmItemSale::colBarcode), QStringLiteral("SC-0042"));
        // And back up over it, and down again.
        clickBillCell(1, frmItemSale::colQty);
        settleKey(Qt::Key_Down);
        QCOMPARE(cell(1, frmItemSale::colBarcode), QStringLiteral("SC-0042"));

        Messages::clear();
        cashAndTender(QStringLiteral("20"));
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(rowFields(QStringLiteral("select SLNO, ItemId, BatchNo, SalesRate, SalesQty from POS_SalesDetailes"
                                          " where SalesId=100")),
                 (QList<QStringList>{{"1", "203", "SC-0042", "11.5", "1"}}));
        QCOMPARE(stockOf(203), 19.0);
    }

    void billStartAfterReturnWindowIsCashSale()
    {
        // A customer with a VAT number paying by card; the return window
        // opened and closed before the bill is paid: the bill start it
        // brings makes the bill a cash sale to the cash customer again.
        auto& w = openSale();
        QTest::mouseClick(w.cmdGo, Qt::LeftButton);
        auto& finder = form<frmFindCustomer>();
        waitForFocusIn(&finder, QStringLiteral("txtKeyword"));
        settleType(QStringLiteral("Al Noor"));
        settleEnter();
        settleEnter();
        QTRY_VERIFY(!formLoaded<frmFindCustomer>());
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Al Noor Restaurant"));
        QCOMPARE(w.txtCustVatNo->text(), QStringLiteral("310987654300003"));
        QTRY_VERIFY(readyToScan());
        scanAndConfirm(kRice);
        settleKey(Qt::Key_F12);
        auto& pay = form<frmpaymentmode>();
        waitForFocusIn(&pay, QStringLiteral("txtPayment"));
        payModeByKeys(QStringLiteral("2"));
        QTRY_VERIFY(!formLoaded<frmpaymentmode>());
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CARD"));
        QCOMPARE(w.txtcardamount->text(), QStringLiteral("49.45"));

        QTRY_VERIFY(focusInBill());
        settleKey(Qt::Key_F11, Qt::ControlModifier);
        auto& ret = form<frmSalesreturn>();
        waitForFocusIn(&ret, QStringLiteral("TxtInVoiceNo"));
        settleKey(Qt::Key_F9);
        QTRY_VERIFY(!formLoaded<frmSalesreturn>() || !ret.isVisible());
        QVERIFY(w.isEnabled());
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(focusInBill());
        // The line stays; the customer and the payment are the new bill's.
        QCOMPARE(cell(1, frmItemSale::colItemId), QStringLiteral("17"));
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Cash Customer"));
        QCOMPARE(w.txtCustVatNo->text(), QString());
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CASH"));
        QCOMPARE(w.txtcardamount->text(), QString());

        Messages::clear();
        cashAndTender(QStringLiteral("50"));
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(rowFields(QStringLiteral("select custcode, custname, Payment, NetAmount, AmountRecieved,"
                                          " BalanceAmount, Cardamount from POS_ItemSale where SalesId=100")),
                 (QList<QStringList>{{"1", "Cash Customer", "1", "49.45", "50", "0.55", "0"}}));
        const QMap<QString, QString> v{
            {"vatno", "310123456700003"}, {"custcode", "1"}, {"custname", "Cash Customer"}, {"custvat", ""},
            {"date", "05/Dec/2026"}, {"time", "09:05:07 AM"}, {"userid", " 2 "}, {"username", "cashier"},
            {"invno", "121"}, {"qty", "1"}, {"items", "1"}, {"gross", "43.00"}, {"vat", "6.45"},
            {"discount", ""}, {"net", "49.45"}, {"received", "50"}, {"balance", "0.55"}, {"card", "0.00"},
            {"paytype", "CASH"}};
        const QList<Figures> lines{
            {QStringLiteral("أرز بسمتي 5 كيلو"), "Basmati Rice 5kg", "RCE005", "1.00", "49.45", "49.45"}};
        QCOMPARE(items(printer().lastDocument()), expectedReceipt(v, lines, false));
        const QByteArray bytes = tlv({"Quennor Market", "310123456700003", "2026-12-05 09:05:07", "49.45", "6.45"});
        QCOMPARE(decodeQr(qrPath(121)), QString::fromLatin1(bytes.toBase64()));
    }

    // Get Cash and the cash typed in one go, as a quick cashier types them:
    // the first digit comes before the till has done all that Get Cash
    // asked for. The cash typed is what the bill is paid with.
    void cashTypedRightAfterGetCash()
    {
        openSale();
        ringUpDemoBill();
        Messages::clear();
        typeKey(Qt::Key_F7);
        typeText(QStringLiteral("70"));
        typeKey(Qt::Key_F2);
        QTRY_COMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(rowFields(QStringLiteral("select NetAmount, AmountRecieved, BalanceAmount from POS_ItemSale"
                                          " where SalesId=100")),
                 (QList<QStringList>{{"64.97", "70", "5.03"}}));
    }

    void billHasOneMoment()
    {
        // The bill is rung up at 09:05:07 and saved at 09:06:42: the stored
        // time, the QR code and the receipt all say 09:06:42, and so does
        // every duplicate, also after the program has been started again.
        QDateTime& clock = m_clock;
        clock = kNow;
        sys::setNowOverride([this] { return m_clock; });
        openSale();
        ringUpDemoBill();
        settleKey(Qt::Key_F7);
        settleType(QStringLiteral("70"));
        clock = kNow.addSecs(95);
        Messages::clear();
        settleKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(rowFields(QStringLiteral("select InvDate, InvTime, NetAmount, VatAmount from POS_ItemSale"
                                          " where SalesId=100")),
                 (QList<QStringList>{{"2026-12-05", "09:06:42", "64.97", "8.47"}}));
        const QString payload = QString::fromLatin1(
            tlv({"Quennor Market", "310123456700003", "2026-12-05 09:06:42", "64.97", "8.47"}).toBase64());
        QCOMPARE(decodeQr(qrPath(121)), payload);
        const QStringList original = items(printer().lastDocument());
        QVERIFY(original.contains(QStringLiteral("9|23|09:06:42 AM")));

        // The duplicates, later in the day: the same moment, the same code.
        const auto reprint = [&] {
            clock = kNow.addSecs(3 * 3600);
            printer().clearDocuments();
            Messages::clear();
            QTRY_VERIFY(readyToScan());
            settleKey(Qt::Key_F1);
            QCOMPARE(Messages::texts(), QStringList{"Press Enter Key to Print Bill!"});
            QCOMPARE(printer().documents().size(), 1);
            const PrintedDocument doc = printer().lastDocument();
            QVERIFY(items(doc).contains(QStringLiteral("9|23|09:06:42 AM")));
            QCOMPARE(doc.pictures.size(), 1);
            QCOMPARE(doc.pictures[0].source, qrPath(121));
            QCOMPARE(decodeQr(qrPath(121)), payload);
        };
        reprint();
        // The program started again: the bitmap is made anew from the
        // stored bill, and it is the same code.
        forms::releaseAll();
        openSale();
        reprint();
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 2);
    }

    void tenderWaitsForCodeTypedNotEntered_data()
    {
        QTest::addColumn<bool>("withLine");
        QTest::newRow("only the typed code") << false;
        QTest::newRow("a line and a typed code") << true;
    }
    void tenderWaitsForCodeTypedNotEntered()
    {
        QFETCH(bool, withLine);
        auto& w = openSale();
        if (withLine)
            scanAndConfirm(kMilk);
        QTRY_VERIFY(readyToScan());
        settleType(kBread);
        Messages::clear();
        settleKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{typedNotEntered(kBread)});
        QVERIFY(!w.lblmsg->isVisible());
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        // The code is still there, typed; Enter puts it on the bill.
        QTRY_VERIFY(readyToScan());
        QCOMPARE(cell(grid()->Row(), frmItemSale::colBarcode), kBread);
        settleEnter();
        settleEnter();
        settleEnter();
        Messages::clear();
        cashAndTender(QStringLiteral("10"));
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(rowTexts(QStringLiteral("select ItemId from POS_SalesDetailes where SalesId=100 order by SLNO")),
                 (withLine ? QStringList{"1", "9"} : QStringList{"9"}));
    }

    // A price or quantity changed in the grid is what the bill charges:
    // the stored line, the stored totals and the printed line agree, whether
    // the cell was confirmed with Enter or is still being typed into when
    // Get Cash, Pay Mode, Tender or Hold comes. Each road is a line of keys
    // into whatever has the focus (typeRoad).
    void typedPriceIsWhatTheBillCharges_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("stored");  // rate|qty of each stored line
        QTest::addColumn<QString>("header");      // items|qty|gross|VAT|net|cash|balance|card
        QTest::addColumn<QStringList>("printed"); // style|qty|price|amount of each printed line
        QTest::addColumn<QStringList>("stock");   // items 1, 2 and 9

        const QString recalled = QStringLiteral("You are successfully recalled holded Invoice No: 1");
        const QString milk2 = QStringLiteral("6281000010020"); // item 2, MLK002 Fresh Milk 2L 10.35, stock 80
        const QStringList seven{"7|1"};
        const QString sevenHeader = QStringLiteral("1|1|6.09|0.91|7|50|43|0");
        const QStringList sevenPrinted{"MLK002|1.00|7.00|7.00"};
        const QStringList sold{"120", "79", "100"};

        QTest::newRow("price entered, Get Cash, Tender")
            << "scan:" + milk2 + " type:7 Enter inQty net=7.00 F7 net=7.00 type:50 F2" << QStringList{kSaved}
            << seven << sevenHeader << sevenPrinted << sold;
        QTest::newRow("price typed, Get Cash, Tender")
            << "scan:" + milk2 + " type:7 F7 net=7.00 type:50 F2" << QStringList{kSaved} << seven << sevenHeader
            << sevenPrinted << sold;
        QTest::newRow("quantity typed, Get Cash, Tender")
            << "scan:" + milk2 + " Enter inQty type:3 F7 net=31.05 type:50 F2" << QStringList{kSaved}
            << QStringList{"10.35|3"} << "1|3|27|4.05|31.05|50|18.95|0" << QStringList{"MLK002|3.00|10.35|31.05"}
            << QStringList{"120", "77", "100"};
        QTest::newRow("price typed on the second line, Pay Mode by card, Tender")
            << "scan:6281000010099 Enter Enter scan:" + milk2 + " type:7 card F2" << QStringList{kSaved}
            << QStringList{"2.3|1", "7|1"} << "2|2|8.09|1.21|9.3|0|0|9.3"
            << QStringList{"BRD001|1.00|2.30|2.30", "MLK002|1.00|7.00|7.00"} << QStringList{"120", "79", "99"};
        // A scanner's next code read into the price: the huge total shows
        // and the cash does not cover it.
        QTest::newRow("scanner code in the price, Get Cash, Tender")
            << "scan:" + kMilk + " scan:" + milk2 + " net=6281000010020.00 F7 net=6281000010020.00 type:50 F2"
            << QStringList{"Payment Not Enough."} << QStringList{} << QString() << QStringList{}
            << QStringList{"120", "80", "100"};
        QTest::newRow("price entered, held, recalled, Tender")
            << "scan:" + milk2 + " type:7 Enter hold held=7|1|7 recall net=7.00 F7 type:50 F2"
            << QStringList{kHolded, recalled, kSaved} << seven << sevenHeader << sevenPrinted << sold;
        QTest::newRow("price typed, held, recalled, Tender")
            << "scan:" + milk2 + " type:7 hold held=7|1|7 recall net=7.00 F7 type:50 F2"
            << QStringList{kHolded, recalled, kSaved} << seven << sevenHeader << sevenPrinted << sold;
    }
    void typedPriceIsWhatTheBillCharges()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, header);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, stock);

        roadOnNewBill();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(savedLines(QStringLiteral("SalesRate, SalesQty")), stored);
        QCOMPARE(rowTexts(QStringLiteral("select TotItems, TotQty, GrosAmount, VatAmount, NetAmount, AmountRecieved,"
                                         " BalanceAmount, Cardamount from POS_ItemSale where SalesId=100")),
                 header.isEmpty() ? QStringList{} : QStringList{header});
        QCOMPARE(stockLevels(QStringLiteral("1, 2, 9")), stock);
        if (printed.isEmpty()) {
            QVERIFY(printer().documents().isEmpty());
            return;
        }
        QCOMPARE(printer().documents().size(), 1);
        const PrintedDocument doc = printer().lastDocument();
        QStringList lines;
        for (const QString& want : printed)
            lines << printedFigures(doc, want.section(QLatin1Char('|'), 0, 0));
        QCOMPARE(lines, printed);
        // The printed net is the stored one.
        QCOMPARE(printedNet(doc), header.section(QLatin1Char('|'), 4, 4));
    }

    // A line of the bill is never changed by a code typed into it, and no
    // typed code is stored: a code entered over a line goes onto the bill
    // as a line of its own (or is refused by the item-not-found alert, the
    // line kept), and a code typed but not entered stops Get Cash, Pay
    // Mode, Tender and Hold until Enter puts it on the bill. Each road is a
    // line of keys (typeRoad); every stored line carries a barcode of its
    // item, whose stock goes down.
    void codeTypedOverALineNeverChangesIt_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("sold");  // item|BatchNo|qty of each stored sale line
        QTest::addColumn<QStringList>("held");  // item|BatchNo|qty of each held line
        QTest::addColumn<QStringList>("stock"); // milk, eggs, bread, orange juice

        const QString eggs = QStringLiteral("6281000010051");  // item 5, EGG030 Eggs 30 Pieces 19.55, stock 25
        const QString juice = QStringLiteral("6281000010143"); // item 14, JCE001 Orange Juice 1L 7.48, stock 60
        const QString breadAndEggs = "scan:" + kBread + " Enter Enter scan:" + eggs + " Enter type:3 Enter";
        const QString milkAndBread = "scan:" + kMilk + " Enter Enter scan:" + kBread + " Enter Enter";
        const QString pay = QStringLiteral(" F7 type:100 F2");
        const QString b = "9|" + kBread + "|", e = "5|" + eggs + "|", j = "14|" + juice + "|",
                      m = "1|" + kMilk + "|";
        const QStringList untouched{"120", "25", "100", "60"};

        QTest::newRow("Up onto a line, a scan")
            << breadAndEggs + " Up scan:" + juice + " Enter Enter" + pay << QStringList{kSaved}
            << QStringList{b + "1", e + "3", j + "1"} << QStringList{} << QStringList{"120", "22", "99", "59"};
        QTest::newRow("Up onto a line, a scan of an item on the bill")
            << "scan:" + juice + " Enter Enter " + breadAndEggs + " Up scan:" + juice + " Enter Enter" + pay
            << QStringList{kSaved} << QStringList{b + "1", e + "3", j + "2"} << QStringList{}
            << QStringList{"120", "22", "99", "58"};
        QTest::newRow("Up onto a line, a scan of its own item")
            << breadAndEggs + " Up scan:" + eggs + " Enter Enter" + pay << QStringList{kSaved}
            << QStringList{b + "1", e + "3", e + "1"} << QStringList{} << QStringList{"120", "21", "99", "60"};
        QTest::newRow("Up onto a line, an unknown code")
            << breadAndEggs + " Up scan:999 alert" + pay << QStringList{kSaved} << QStringList{b + "1", e + "3"}
            << QStringList{} << QStringList{"120", "22", "99", "60"};
        QTest::newRow("Up onto a line, a separator, its price and quantity confirmed")
            << breadAndEggs + " Up type:99. Enter Enter Enter" + pay << QStringList{kSaved}
            << QStringList{b + "1", e + "3"} << QStringList{} << QStringList{"120", "22", "99", "60"};
        QTest::newRow("a click on a line, a scan")
            << milkAndBread + " click:1 scan:" + juice + " Enter Enter" + pay << QStringList{kSaved}
            << QStringList{m + "1", b + "1", j + "1"} << QStringList{} << QStringList{"119", "25", "99", "59"};
        QTest::newRow("a pick, Scan Items, a scan")
            << "F3:Arabic key:F6 scan:" + juice + " Enter Enter" + pay << QStringList{kSaved}
            << QStringList{b + "1", j + "1"} << QStringList{} << QStringList{"120", "25", "99", "59"};

        const QString typed999 = typedNotEntered(QStringLiteral("999"));
        QTest::newRow("typed over a line, Get Cash, cash, Tender")
            << milkAndBread + " Up type:999 key:F7 type:10 key:F2" << QStringList{typed999, typedNotEntered("99910")}
            << QStringList{} << QStringList{} << untouched;
        QTest::newRow("typed over a line, Scan Items, Tender")
            << milkAndBread + " Up type:999 key:F6 key:F2" << QStringList{typed999} << QStringList{}
            << QStringList{} << untouched;
        QTest::newRow("typed over a line, Pay Mode")
            << milkAndBread + " Up type:999 key:F12" << QStringList{typed999} << QStringList{} << QStringList{}
            << untouched;
        QTest::newRow("typed over a line, Hold") << milkAndBread + " Up type:999 hold" << QStringList{typed999}
                                                 << QStringList{} << QStringList{} << untouched;
        QTest::newRow("typed over a line, Tender, then Enter")
            << milkAndBread + " Up type:" + juice + " key:F2 Enter Enter Enter" + pay
            << QStringList{typedNotEntered(juice), kSaved} << QStringList{m + "1", b + "1", j + "1"}
            << QStringList{} << QStringList{"119", "25", "99", "59"};
        QTest::newRow("typed into the entry row, Hold, then Enter and Hold")
            << "scan:" + kMilk + " Enter Enter type:" + kBread + " hold Enter Enter Enter unlisted hold"
            << QStringList{typedNotEntered(kBread), kHolded} << QStringList{} << QStringList{m + "1", b + "1"}
            << untouched;
        // A scanner's code run into a price opened by Left is refused as a
        // price of more than two decimals; the Hold that follows names the
        // refusal and holds nothing, and stays Hold: the next press holds
        // the bill with the price kept.
        QTest::newRow("a scan run into a price opened by Left, Hold, then Hold")
            << milkAndBread + " Up key:F11 Up Left scan:" + juice + " priceBanner rate=1|5.75 hold holds=0"
                   " hold holds=1"
            << QStringList{priceRefused("5.756281000010143", "Fresh Milk 1L", "5.75", "Hold"), kHolded}
            << QStringList{} << QStringList{m + "1", b + "1"} << untouched;
    }
    void codeTypedOverALineNeverChangesIt()
    {
        QFETCH(QStringList, sold);
        QFETCH(QStringList, held);
        QFETCH(QStringList, stock);

        roadOnNewBill();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(savedLines(QStringLiteral("ItemId, BatchNo, SalesQty")), sold);
        QCOMPARE(rowTexts(QStringLiteral("select ItemId, BatchNo, SalesQty from POS_SalesDetailesHold order by SLNO")),
                 held);
        QCOMPARE(stockLevels(QStringLiteral("1, 5, 9, 14")), stock);
    }

    // A price refused on a line (a scanner's code run into milk's price,
    // opened by Left) belongs to that line: the next Tender or Hold names
    // it once, with the price the line shows, while the line stands with
    // its price refused, whatever windows were opened over the bill; it
    // goes with the line and with the bill, and never outlives them.
    void refusedPriceBelongsToItsLine_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("sold"); // item|rate|qty of each stored sale line
        QTest::addColumn<QStringList>("held"); // item|rate|qty of each held line

        const QString juice = QStringLiteral("6281000010143"); // item 14, JCE001 Orange Juice 1L 7.48
        const QString breadLine = "scan:" + kBread + " Enter Enter";
        // Up goes onto bread's barcode, F11 opens its quantity, Up goes to
        // milk's quantity and Left opens milk's price, the caret after it.
        const QString toMilkPrice = QStringLiteral(" Up key:F11 Up Left");
        const QString refused = "scan:" + kMilk + " Enter Enter " + breadLine + toMilkPrice + " scan:" + juice
                                + " priceBanner rate=1|5.75";
        const QString pay = QStringLiteral(" F7 type:200 F2");
        const auto named = [&juice](const QString& kept, const QString& command) {
            return priceRefused(kept + juice, QStringLiteral("Fresh Milk 1L"), kept, command);
        };
        const QString recalled = QStringLiteral("You are successfully recalled holded Invoice No: ");
        const QStringList milkAndBread{"1|5.75|1", "9|2.3|1"};

        QTest::newRow("the return window opened and closed, Tender")
            << refused + " return unreturn priceBanner" + pay + " sales=1 F2"
            << QStringList{named("5.75", "Tender"), kSaved} << milkAndBread << QStringList{};
        // The line deleted: the item scanned into its price is still
        // missing, and named with the line gone.
        QTest::newRow("the line deleted, Tender")
            << refused + " delete priceBanner" + pay + " sales=1 F2"
            << QStringList{pricesRefused({refusal("5.75" + juice, "Fresh Milk 1L",
                                                  "; the line is no longer on the bill")},
                                         "Tender"),
                           kSaved}
            << QStringList{"9|2.3|1"} << QStringList{};
        // A price and a quantity typed over the line after the refusal: the
        // item scanned into the price is still missing; the banner stays
        // through the Enter of the quantity, until Tender names it.
        QTest::newRow("a price and a quantity typed over the line, Tender")
            << refused + " Backspace type:9 Enter type:2 Enter priceBanner rate=1|5.79" + pay
                   + " noBanner sales=1 F2"
            << QStringList{pricesRefused({refusal("5.75" + juice, "Fresh Milk 1L",
                                                  ", so the line kept 5.75; its price is 5.79 now")},
                                         "Tender"),
                           kSaved}
            << QStringList{"1|5.79|2", "9|2.3|1"} << QStringList{};
        // A price typed without Enter, and the customer's next items scanned
        // one after another, each running into milk's price: every one of
        // them is named by the one Tender, the banner staying until then
        // (through Enter on the price and the quantity); Tender again stores
        // milk alone, and the next bill starts clean.
        const QString eggs = QStringLiteral("6281000010051");  // item 5, EGG030 Eggs 30 Pieces
        const QString laban = QStringLiteral("6281000010037"); // item 3, Laban 1L
        const auto keeps = [](const QString& typed) {
            return refusal(typed, QStringLiteral("Fresh Milk 1L"), QStringLiteral(", so the line keeps 5.75"));
        };
        QTest::newRow("three codes run into a price typed without Enter, Tender, the next bill")
            << "scan:" + kMilk + " type:5.7 scan:" + juice + " scan:" + eggs + " scan:" + laban
                   + " priceBanner rate=1|5.75 Enter Enter priceBanner" + pay + " noBanner sales=1 F2 noBanner "
                   + breadLine + " F7 type:10 F2 noBanner sales=3"
            << QStringList{pricesRefused({keeps("5.7" + juice), keeps("5.75" + eggs), keeps("5.75" + laban)},
                                         "Tender"),
                           kSaved, kSaved}
            << QStringList{"1|5.75|1"} << QStringList{};
        QTest::newRow("three codes run into a price typed without Enter, Hold")
            << "scan:" + kMilk + " type:5.7 scan:" + juice + " scan:" + eggs + " scan:" + laban
                   + " priceBanner hold noBanner holds=0 hold holds=1"
            << QStringList{pricesRefused({keeps("5.7" + juice), keeps("5.75" + eggs), keeps("5.75" + laban)},
                                         "Hold"),
                           kHolded}
            << QStringList{} << QStringList{"1|5.75|1"};
        QTest::newRow("Hold twice, the bill recalled, Tender")
            << refused + " hold holds=0 hold holds=1 recall" + pay
            << QStringList{named("5.75", "Hold"), kHolded, recalled + "1", kSaved} << milkAndBread << QStringList{};
        // After a hold the key offers Recall: the held-bill list is opened
        // and closed over the refused price (from the entry row) before Hold.
        QTest::newRow("Hold twice, another bill recalled, Tender")
            << breadLine + " hold " + refused + " key:F6 unlisted hold holds=1 hold holds=2 recall" + pay
            << QStringList{kHolded, named("5.75", "Hold"), kHolded, recalled + "1", kSaved}
            << QStringList{"9|2.3|1"} << milkAndBread;
        // A price typed and taken by Get Cash without Enter is milk's price:
        // the refusal goes back to it and names it.
        QTest::newRow("a price taken by Get Cash, then a scan run into it")
            << "scan:" + kMilk + " Enter Enter " + breadLine + toMilkPrice
                   + " Backspace Backspace Backspace Backspace type:6.50 F7 net=8.80 key:F6" + toMilkPrice
                   + " scan:" + juice + " priceBanner rate=1|6.50" + pay + " sales=1 F2"
            << QStringList{named("6.50", "Tender"), kSaved} << QStringList{"1|6.5|1", "9|2.3|1"} << QStringList{};
        // Milk scanned again folds the refused line into the new one: the
        // refusal goes with it.
        QTest::newRow("the line's item scanned again, Tender")
            << refused + " Enter Enter scan:" + kMilk + " Enter Enter" + pay + " sales=1 F2"
            << QStringList{named("5.75", "Tender"), kSaved} << QStringList{"9|2.3|1", "1|5.75|2"} << QStringList{};
        // Another item picked over the line leaves it on the bill: the item
        // scanned into milk's price is still missing.
        QTest::newRow("another item picked over the line, Tender")
            << refused + " F3:Eggs" + pay + " sales=1 F2"
            << QStringList{QStringLiteral("The sales rate 5.75%1 typed for Fresh Milk 1L was not taken: a price has "
                                          "two decimals at most; the line holds Eggs 30 Pieces now. If an item was "
                                          "scanned into the price, it is not on the bill: scan it again. Then press "
                                          "Tender again.")
                               .arg(juice),
                           kSaved}
            << QStringList{"5|19.55|1", "9|2.3|1"} << QStringList{};
        // The only line, its price refused, deleted: the bill is empty and
        // the refusal gone with it, also on the bill the cashier finds
        // after logging out and in, where milk picked again is sold at once.
        const QString onlyLineDeleted =
            "scan:" + kMilk + " type:5.755 Enter priceBanner rate=1|5.75 delete priceBanner";
        const QString milkPicked = QStringLiteral(" noBanner F3:Fresh") + pay;
        QTest::newRow("the only line deleted, Tender twice")
            << onlyLineDeleted + " key:F2 noBanner key:F2"
            << QStringList{pricesRefused({refusal("5.755", "Fresh Milk 1L", "; the line is no longer on the bill")},
                                         "Tender"),
                           "please Enter at least one item to Save it"}
            << QStringList{} << QStringList{};
        // A bill that ends takes the prices refused on it along: nothing of
        // them reaches the next bill.
        QTest::newRow("the bill cancelled, the next bill")
            << refused + " cancel noBanner " + breadLine + pay << QStringList{kSaved} << QStringList{"9|2.3|1"}
            << QStringList{};
        QTest::newRow("a held bill recalled over the emptied bill")
            << breadLine + " hold " + onlyLineDeleted + " recall noBanner" + pay
            << QStringList{kHolded, recalled + "1", kSaved} << QStringList{"9|2.3|1"} << QStringList{};
        QTest::newRow("the only line deleted, Logout, the bill again")
            << onlyLineDeleted + " logout sales" + milkPicked << QStringList{kSaved} << QStringList{"1|5.75|1"}
            << QStringList{};
        QTest::newRow("the only line deleted, Logout, another login, the bill again")
            << onlyLineDeleted + " logout relogin sales" + milkPicked
            << QStringList{QStringLiteral("Would you like to exit Quennor"), kSaved} << QStringList{"1|5.75|1"}
            << QStringList{};
    }
    void refusedPriceBelongsToItsLine()
    {
        QFETCH(QStringList, sold);
        QFETCH(QStringList, held);

        roadOnNewBill();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(savedLines(QStringLiteral("ItemId, SalesRate, SalesQty")), sold);
        QCOMPARE(rowTexts(QStringLiteral("select ItemId, SalesRate, SalesQty from POS_SalesDetailesHold order by SLNO")),
                 held);
    }

    // Which typed prices have more than two decimals.
    void moreThanTwoDecimals_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("refused");
        for (const char* kept : {"6", "6.5", "6.50", "6.500", "5.7500", "0.05", ".5", "-2.25", "", "abc", "5.75.1"})
            QTest::newRow(kept) << QString::fromLatin1(kept) << false;
        for (const char* refused : {"5.755", "5.756281000010143", "0.001", ".755", "-2.255", "5.75 1", "5.7501",
                                    "5.755abc"})
            QTest::newRow(refused) << QString::fromLatin1(refused) << true;
    }
    void moreThanTwoDecimals()
    {
        QFETCH(QString, price);
        QFETCH(bool, refused);
        QCOMPARE(frmItemSale::hasMoreThanTwoDecimals(price), refused);
    }

    // A quantity or price reached with Up, Down or Page Up (in the bill and
    // in the return grid) is typed anew: what is typed replaces it, while
    // Edit Qty (F11) and Left keep the caret after the text. A scanner's
    // code landing in such a cell is never taken as a quantity or price the
    // shop sells or pays back at; a line's barcode reached by a move keeps
    // its line, a scan there going onto the bill as a line of its own. Each
    // road is a line of keys (typeRoad); the stored bill, its receipt and QR
    // code, the return with its ticket, and the stock agree with the cells
    // as the cashier meant them.
    void cellReachedByAMoveIsTypedAnew_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("sold");     // item|rate|qty of each stored sale line
        QTest::addColumn<QString>("net");          // the stored net of the sale
        QTest::addColumn<QStringList>("returned"); // item|qty of each stored return line
        QTest::addColumn<QString>("refund");       // the return's net amount
        QTest::addColumn<QStringList>("stock");    // milk, bread, orange juice

        const QString juice = QStringLiteral("6281000010143"); // item 14, JCE001 Orange Juice 1L 7.48, stock 60
        const QString bill = "scan:" + kMilk + " Enter Enter scan:" + kBread + " Enter Enter scan:" + juice
                             + " Enter Enter";
        const QString pay = QStringLiteral(" F7 type:200 F2");
        const QStringList saved{kSaved}, refused{"Payment Not Enough."};
        const QStringList untouched{"120", "100", "60"};
        // Up goes from the entry row onto the juice line's barcode; F11
        // opens its quantity.
        const QString juiceQty = bill + " Up key:F11";

        QTest::newRow("Up onto a quantity, typed over")
            << juiceQty + " Up type:3 Enter" + pay << saved << QStringList{"1|5.75|1", "9|2.3|3", "14|7.48|1"}
            << "20.13" << QStringList{} << QString() << QStringList{"119", "97", "59"};
        QTest::newRow("Up twice onto a quantity, typed over")
            << juiceQty + " Up Up type:3 Enter" + pay << saved << QStringList{"1|5.75|3", "9|2.3|1", "14|7.48|1"}
            << "27.03" << QStringList{} << QString() << QStringList{"117", "99", "59"};
        QTest::newRow("Page Up onto a quantity, typed over")
            << juiceQty + " PgUp type:5 Enter" + pay << saved << QStringList{"1|5.75|5", "9|2.3|1", "14|7.48|1"}
            << "38.53" << QStringList{} << QString() << QStringList{"115", "99", "59"};
        QTest::newRow("two quantities corrected, Up then Down")
            << "scan:" + kMilk + " Enter Enter scan:" + juice + " Enter type:3 Enter Up key:F11 Up type:2 Down type:4 Enter"
                   + pay
            << saved << QStringList{"1|5.75|2", "14|7.48|4"} << "41.42" << QStringList{} << QString()
            << QStringList{"118", "100", "56"};
        QTest::newRow("Down onto a price, typed over")
            << juiceQty + " Up Left Down type:6 Enter Enter" + pay << saved
            << QStringList{"1|5.75|1", "9|2.3|1", "14|6|1"} << "14.05" << QStringList{} << QString()
            << QStringList{"119", "99", "59"};
        QTest::newRow("Edit Qty keeps the caret after the quantity")
            << juiceQty + " type:0 Enter" + pay << saved << QStringList{"1|5.75|1", "9|2.3|1", "14|7.48|10"}
            << "82.85" << QStringList{} << QString() << QStringList{"119", "99", "50"};
        QTest::newRow("Left keeps the caret after the price")
            << juiceQty + " Left Backspace type:9 Enter Enter" + pay << saved
            << QStringList{"1|5.75|1", "9|2.3|1", "14|7.49|1"} << "15.54" << QStringList{} << QString()
            << QStringList{"119", "99", "59"};

        // A price is money: a price of more than two decimals, typed or a
        // scanner's code run into a price opened by Left (the caret after
        // the price), is refused as it is committed (the banner), and the
        // line keeps its price. The Tender that follows names the refusal
        // and stores nothing (only the earlier bill of the fixture stands);
        // pressed again, it stores the bill with the price kept. A price
        // corrected after the refusal settles it: Tender stores at once.
        const QString milkAndBread = "scan:" + kMilk + " Enter Enter scan:" + kBread + " Enter Enter";
        // Up goes onto bread's barcode, F11 opens its quantity, Up goes to
        // milk's quantity and Left opens milk's price, the caret after 5.75.
        const QString milkPrice = milkAndBread + " Up key:F11 Up Left";
        const QString kept = " rate=1|5.75 priceBanner inRate net=8.05" + pay + " sales=1 rate=1|5.75 net=8.05 F2";
        const QStringList milkKept{"1|5.75|1", "9|2.3|1"};
        const QStringList milkKeptStock{"119", "99", "60"};
        const auto refusedThenSaved = [](const QString& typed) {
            return QStringList{priceRefused(typed, QStringLiteral("Fresh Milk 1L"), QStringLiteral("5.75"),
                                            QStringLiteral("Tender")),
                               kSaved};
        };
        QTest::newRow("Left onto a price, a scan run into it")
            << milkPrice + " scan:" + juice + kept << refusedThenSaved("5.756281000010143") << milkKept << "8.05"
            << QStringList{} << QString() << milkKeptStock;
        QTest::newRow("Left onto a price, a scan run into it twice")
            << milkPrice + " scan:" + juice + " scan:" + juice + kept
            << QStringList{pricesRefused({refusal("5.756281000010143", "Fresh Milk 1L", ", so the line keeps 5.75",
                                                  " twice")},
                                         "Tender"),
                           kSaved}
            << milkKept << "8.05" << QStringList{} << QString() << milkKeptStock;
        QTest::newRow("Left onto a price, a scan run into it, then a price of two decimals")
            << milkPrice + " scan:" + juice
                   + " priceBanner inRate Backspace type:6 Enter priceBanner Enter priceBanner net=8.06" + pay
                   + " sales=1 rate=1|5.76 net=8.06 F2"
            << QStringList{pricesRefused({refusal("5.756281000010143", "Fresh Milk 1L",
                                                  ", so the line kept 5.75; its price is 5.76 now")},
                                         "Tender"),
                           kSaved}
            << QStringList{"1|5.76|1", "9|2.3|1"} << "8.06" << QStringList{} << QString() << milkKeptStock;
        QTest::newRow("Left onto a price, a third decimal typed")
            << milkPrice + " type:5 Enter" + kept << refusedThenSaved("5.755") << milkKept << "8.05"
            << QStringList{} << QString() << milkKeptStock;
        QTest::newRow("Left onto a price, a third decimal typed, left with Down")
            << milkPrice + " type:5 Down" + kept << refusedThenSaved("5.755") << milkKept << "8.05"
            << QStringList{} << QString() << milkKeptStock;
        QTest::newRow("Left onto a price, a third decimal typed, not entered")
            << milkPrice + " type:5 F7 priceBanner rate=1|5.75 net=8.05 type:200 F2 sales=1 rate=1|5.75 F2"
            << refusedThenSaved("5.755") << milkKept << "8.05" << QStringList{}
            << QString() << milkKeptStock;
        QTest::newRow("Left onto a price, a new price then a scan run into it")
            << milkPrice + " Backspace type:9 Enter Enter Up key:F11 Up Left scan:" + juice
                   + " priceBanner rate=1|5.79 net=8.09" + pay + " sales=1 rate=1|5.79 F2"
            << QStringList{priceRefused("5.796281000010143", "Fresh Milk 1L", "5.79", "Tender"), kSaved}
            << QStringList{"1|5.79|1", "9|2.3|1"} << "8.09" << QStringList{} << QString() << milkKeptStock;
        QTest::newRow("Left onto a price, a price of two decimals")
            << milkPrice + " Backspace Backspace type:60 Enter Enter" + pay << saved
            << QStringList{"1|5.6|1", "9|2.3|1"} << "7.9" << QStringList{} << QString() << milkKeptStock;
        QTest::newRow("Left onto a price, zeros after two decimals")
            << milkPrice + " type:00 Enter Enter" + pay << saved << milkKept << "8.05" << QStringList{} << QString()
            << milkKeptStock;

        QTest::newRow("Up onto a quantity, a scan")
            << juiceQty + " Up scan:" + juice + pay << refused << QStringList{} << QString() << QStringList{}
            << QString() << untouched;
        QTest::newRow("Page Up onto a quantity, a scan")
            << juiceQty + " PgUp scan:" + juice + pay << refused << QStringList{} << QString() << QStringList{}
            << QString() << untouched;
        QTest::newRow("Down onto a quantity, a scan")
            << juiceQty + " Up Down scan:" + kMilk + pay << refused << QStringList{} << QString() << QStringList{}
            << QString() << untouched;
        QTest::newRow("Down onto a price, a scan")
            << juiceQty + " Up Left Down scan:" + kMilk + pay << refused << QStringList{} << QString()
            << QStringList{} << QString() << untouched;
        QTest::newRow("Page Up onto a barcode, a scan")
            << bill + " PgUp scan:" + juice + " Enter Enter" + pay << saved
            << QStringList{"1|5.75|1", "9|2.3|1", "14|7.48|2"} << "23.01" << QStringList{} << QString()
            << QStringList{"119", "99", "58"};
        QTest::newRow("Page Up onto a barcode, Enter")
            << bill + " PgUp Enter Enter Enter" + pay << saved << QStringList{"1|5.75|1", "9|2.3|1", "14|7.48|1"}
            << "15.53" << QStringList{} << QString() << QStringList{"119", "99", "59"};
        QTest::newRow("Down onto a barcode, a scan")
            << bill + " click:1 Down scan:" + kMilk + " Enter Enter" + pay << saved
            << QStringList{"9|2.3|1", "14|7.48|1", "1|5.75|2"} << "21.28" << QStringList{} << QString()
            << QStringList{"118", "99", "59"};

        // Milk 2 and bread 2 sold, both ticked on the return; milk's
        // quantity typed, then Down onto bread's.
        const QString returnRoad = "scan:" + kMilk + " Enter type:2 Enter scan:" + kBread
                                   + " Enter type:2 Enter F7 type:50 F2 return type:121 Enter tick:1 tick:2 rqty:1"
                                     " type:1 Down";
        const QStringList returnSaved{kSaved, "Press Enter Key to Print Bill!",
                                      "Record Saved; Press Enter Key to Print Return Bill!"};
        const QStringList sold{"1|5.75|2", "9|2.3|2"};
        QTest::newRow("return grid: Down onto a quantity, typed over")
            << returnRoad + " type:1 Enter F2" << returnSaved << sold << "16.1" << QStringList{"1|1", "9|1"}
            << "8.05" << QStringList{"119", "99", "60"};
        QTest::newRow("return grid: Down onto a quantity, a scan")
            << returnRoad + " scan:" + kMilk + " F2" << returnSaved << sold << "16.1" << QStringList{"1|1", "9|2"}
            << "10.35" << QStringList{"119", "100", "60"};
    }
    void cellReachedByAMoveIsTypedAnew()
    {
        QFETCH(QStringList, sold);
        QFETCH(QString, net);
        QFETCH(QStringList, returned);
        QFETCH(QString, refund);
        QFETCH(QStringList, stock);

        roadOnNewBill();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(savedLines(QStringLiteral("ItemId, SalesRate, SalesQty")), sold);
        QCOMPARE(rowTexts(QStringLiteral("select NetAmount from POS_ItemSale where SalesId=100")),
                 net.isEmpty() ? QStringList{} : QStringList{net});
        QCOMPARE(rowTexts(QStringLiteral("select ItemId, SalesQty from POS_SalesReturnsDetails order by SLNO")),
                 returned);
        QCOMPARE(rowTexts(QStringLiteral("select NetAmount from POS_SalesReturn")),
                 refund.isEmpty() ? QStringList{} : QStringList{refund});
        QCOMPARE(stockLevels(QStringLiteral("1, 9, 14")), stock);
        if (sold.isEmpty()) {
            QVERIFY(printer().documents().isEmpty());
            return;
        }

        // The receipt: each line's quantity, price and amount, and the net;
        // the QR code's total is the net too.
        const PrintedDocument receipt = printer().documents().first();
        const QHash<QString, QString> style{{"1", "MLK001"}, {"9", "BRD001"}, {"14", "JCE001"}};
        QStringList printed, expected;
        for (const QString& l : sold) {
            const QStringList f = l.split(QLatin1Char('|'));
            printed << printedFigures(receipt, style.value(f[0]));
            expected << QStringList{style.value(f[0]), format00(val(f[2])), format00(val(f[1])),
                                    format00(val(f[1]) * val(f[2]))}
                            .join(QLatin1Char('|'));
        }
        QCOMPARE(printed, expected);
        QCOMPARE(printedNet(receipt), net);
        QCOMPARE(qrField(qrPath(121), 4), net);

        // The return ticket pays back the stored refund.
        if (!refund.isEmpty())
            QVERIFY(printer().lastDocument().plainLines().contains(" RETURN AMT =  " + format00(val(refund))));
    }

    void failureMidSaveLeavesNoHalfBill_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("occurrence");
        QTest::newRow("header") << "insert into POS_ItemSale" << 1;
        QTest::newRow("second line") << "insert into POS_SalesDetailes" << 2;
        QTest::newRow("last stock update") << "update Item_Stock" << 3;
        QTest::newRow("commit") << "COMMIT" << 1;
    }
    void failureMidSaveLeavesNoHalfBill()
    {
        QFETCH(QString, statement);
        QFETCH(int, occurrence);
        auto& w = openSale();
        ringUpDemoBill();
        w.txtAmoundReceived->setText(QStringLiteral("100"));
        failStatement(statement, QStringLiteral("disk I/O error"), occurrence);
        Messages::clear();
        w.cmdSave->click();
        db().beforeStatement = nullptr;

        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().icon, MbIcon::Critical);
        QCOMPARE(Messages::last(),
                 QStringLiteral("The bill could not be saved; nothing of it was stored and it stays on screen. "
                                "Please press Tender again.\n\ndisk I/O error"));
        // Nothing of the bill reached the database.
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        QCOMPARE(countRows(QStringLiteral("POS_SalesDetailes")), 1);
        QCOMPARE(stockOf(1), 120.0);
        QCOMPARE(stockOf(9), 100.0);
        QCOMPARE(stockOf(17), 40.0);
        QVERIFY(printer().documents().isEmpty());
        QCOMPARE(sys::beepCount(), 0);
        QVERIFY(!QFile::exists(qrPath(121)));
        // The bill is still on screen with its provisional number.
        QCOMPARE(grid()->Rows(), 4);
        QCOMPARE(cell(3, 2), kRice);
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("100"));
        QCOMPARE(w.TxtSalesId->text(), QStringLiteral("100"));
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("64.97"));

        // Tender again: the whole bill is stored once.
        Messages::clear();
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 2);
        QCOMPARE(countRows(QStringLiteral("POS_SalesDetailes")), 4);
        QCOMPARE(stockOf(1), 118.0);
        QCOMPARE(stockOf(17), 39.0);
    }

    void barcodeWithApostropheIsBound()
    {
        // A code the server would have choked on is stored and its stock
        // deducted like any other.
        runSql(QStringLiteral("INSERT INTO Item_Master (itemid, itemcode, itemname, SalesRate, EAN_Code) VALUES "
                              "(202, 'ODD''1', 'Odd Code', 5, 'AB''12');"
                              "INSERT INTO Item_Stock (Item_ID, barcode_no, ItemQty) VALUES (202, 'AB''12', 4);"));
        auto& w = openSale();
        writeLine(1, {"1", "202", "AB'12", "ODD'1", "Odd Code", "5.00", "1", "5.00", "0.75"});
        w.getTotQtyAmount();
        w.txtAmoundReceived->setText(QStringLiteral("5"));
        Messages::clear();
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(rowFields(QStringLiteral("select BatchNo from POS_SalesDetailes where SalesId=100")),
                 (QList<QStringList>{{"AB'12"}}));
        QCOMPARE(stockOf(202), 3.0);
        // The receipt prints the style code as the shop's texts have it.
        const PrintedDocument doc = printer().lastDocument();
        QCOMPARE(doc.lines[doc.findLine(QStringLiteral("ODD''1"))].itemAt(2)->text, QStringLiteral("ODD''1"));
    }

    void longSellerNameIsCutInQr()
    {
        const QString name = QString(200, QChar(0x0628)); // 200 Arabic letters, 400 bytes
        runSql(QStringLiteral("update App_Tax_Master set Tax_COMPANY='%1';").arg(name));
        auto& w = openSale();
        scanAndConfirm(kBread);
        w.txtAmoundReceived->setText(QStringLiteral("5"));
        w.cmdSave->click();
        QCOMPARE(Messages::last(), kSaved);
        const QByteArray bytes =
            tlv({QString(127, QChar(0x0628)).toUtf8(), "310123456700003", "2026-12-05 09:05:07", "2.3", "0.30"});
        QCOMPARE(static_cast<unsigned char>(bytes.at(1)), static_cast<unsigned char>(254));
        QCOMPARE(decodeQr(qrPath(121)), QString::fromLatin1(bytes.toBase64()));
    }

    // ------------------------------------------------------------ payment dialog

    void payModeOnEmptyBillRefused()
    {
        auto& w = openSale();
        press(&w, Qt::Key_F12);
        QCOMPARE(Messages::texts(), QStringList{"please Enter at least one item to Pay"});
        QVERIFY(!formLoaded<frmpaymentmode>());
        QVERIFY(w.isEnabled());
    }

    void payModeDialog()
    {
        auto& w = openSale();
        scanAndConfirm(kRice);
        scanAndConfirm(kMilk);
        press(&w, Qt::Key_F12);
        auto& d = form<frmpaymentmode>();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QVERIFY(d.isVisible());
        QVERIFY(!w.isEnabled());
        QCOMPARE(d.windowTitle(), QStringLiteral("Span Card Details"));
        // The whole amount due proposed as card, nothing as cash.
        QCOMPARE(d.txtamount->text(), QStringLiteral("55.20"));
        QCOMPARE(d.txtcashamount->text(), QStringLiteral("0"));
        QVERIFY(!d.flxPayment->isVisible());

        const auto listed = [&d] {
            QStringList l;
            for (int r = 1; r < d.flxPayment->Rows(); ++r)
                l << d.flxPayment->TextMatrix(r, 0) + "=" + d.flxPayment->TextMatrix(r, 1);
            return l;
        };
        d.txtPayment->setText(QStringLiteral("ca"));
        QCOMPARE(listed(), (QStringList{"1=CASH", "2=CARD"}));
        QVERIFY(d.flxPayment->isVisible());
        d.txtPayment->setText(QStringLiteral("%"));
        QCOMPARE(listed(), (QStringList{"1=CASH", "2=CARD"}));
        d.txtPayment->setText(QStringLiteral("o'x"));
        QCOMPARE(listed(), QStringList());
        d.txtPayment->setText(QStringLiteral("2"));
        QCOMPARE(listed(), QStringList{"2=CARD"});
        // Enter in the type box goes into the list, Enter there picks.
        QTest::keyClick(d.txtPayment, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.flxPayment));
        QTest::keyClick(d.flxPayment, Qt::Key_Return);
        QCOMPARE(d.txtPayment->text(), QStringLiteral("CARD"));
        QCOMPARE(d.txtpaycode->text(), QStringLiteral("2"));
        QVERIFY(!d.flxPayment->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.txtamount));

        // A card amount leaves the rest as cash.
        d.txtamount->setText(QStringLiteral("50"));
        QCOMPARE(d.txtcashamount->text(), QStringLiteral("5.2"));
        d.txtamount->setText(QStringLiteral("60"));
        QCOMPARE(d.txtcashamount->text(), QStringLiteral("-4.8"));
        d.txtamount->setText(QStringLiteral("50"));
        d.txtcashamount->setText(QStringLiteral("10"));
        // An emptied amount is refused.
        d.txtamount->clear();
        QCOMPARE(d.txtcashamount->text(), QStringLiteral("55.2"));
        Messages::clear();
        d.cmdOk->click();
        QCOMPARE(Messages::texts(), QStringList{"Please Enter a Valid Amount."});
        QVERIFY(formLoaded<frmpaymentmode>());
        d.txtamount->setText(QStringLiteral("50"));
        d.txtcashamount->setText(QStringLiteral("10"));
        d.cmdOk->click();
        QTRY_VERIFY(!formLoaded<frmpaymentmode>());
        QVERIFY(w.isEnabled());
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("2"));
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CARD"));
        QCOMPARE(w.txtcardamount->text(), QStringLiteral("50"));
        QCOMPARE(w.txtAmoundReceived->text(), QStringLiteral("10"));
        QCOMPARE(w.txtBalanceAmount->text(), QStringLiteral("4.8"));
        QCOMPARE(w.cancelButton(), static_cast<QAbstractButton*>(w.cmdCancel));
    }

    void payModeAsksForModeBeforeOk_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing typed") << "";
        QTest::newRow("type edited after a pick") << "CARDX";
    }
    void payModeAsksForModeBeforeOk()
    {
        // A bill paid by card is stored as paid by card: OK waits until a
        // mode is picked from the list.
        QFETCH(QString, typed);
        auto& w = openSale();
        scanAndConfirm(kRice);
        settleKey(Qt::Key_F12);
        auto& d = form<frmpaymentmode>();
        waitForFocusIn(&d, QStringLiteral("txtPayment"));
        if (!typed.isEmpty()) {
            settleType(QStringLiteral("2"));
            settleEnter();
            settleEnter();
            QCOMPARE(d.txtpaycode->text(), QStringLiteral("2"));
            // The type typed over after the pick names no mode any more.
            settleKey(Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(focusedName(), QStringLiteral("txtPayment"));
            retypeFocused(typed);
            QVERIFY(d.txtpaycode->text().isEmpty());
        }
        Messages::clear();
        payModeByKeys(QString());
        QCOMPARE(Messages::texts(), QStringList{kPickMode});
        QVERIFY(formLoaded<frmpaymentmode>());
        QVERIFY(!w.isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("txtPayment"));
        // Nothing reached the bill.
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("1"));
        QVERIFY(w.txtcardamount->text().isEmpty());

        retypeFocused(QString());
        payModeByKeys(QStringLiteral("2"));
        QTRY_VERIFY(!formLoaded<frmpaymentmode>());
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("2"));
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CARD"));
        QTRY_VERIFY(focusInBill());
        Messages::clear();
        settleKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(rowFields(QStringLiteral("select Payment, AmountRecieved, Cardamount, BalanceAmount from POS_ItemSale"
                                          " where SalesId=100")),
                 (QList<QStringList>{{"2", "0", "49.45", "0"}}));
    }

    void payModeCloseWritesNothing()
    {
        auto& w = openSale();
        scanAndConfirm(kRice);
        press(&w, Qt::Key_F12);
        auto& d = form<frmpaymentmode>();
        d.txtamount->setText(QStringLiteral("20"));
        d.cmdCancel->click();
        QTRY_VERIFY(!formLoaded<frmpaymentmode>());
        QVERIFY(w.isEnabled());
        QVERIFY(w.txtcardamount->text().isEmpty());
        QVERIFY(w.txtAmoundReceived->text().isEmpty());
        // The close box does the same.
        press(&w, Qt::Key_F12);
        QVERIFY(!w.isEnabled());
        form<frmpaymentmode>().close();
        QTRY_VERIFY(!formLoaded<frmpaymentmode>());
        QVERIFY(w.isEnabled());
    }

    // ------------------------------------------------------------ receipt layout

    void receiptVariants()
    {
        // Straight from the receipt layout, on the demo shop's item view.
        ReceiptData d;
        d.invoiceNo = QStringLiteral("7");
        d.sellerVatNo = QStringLiteral("310123456700003");
        d.custCode = QStringLiteral("1");
        d.custName = QStringLiteral("Cash Customer");
        d.invDate = QDate(2026, 12, 5);
        d.invTime = QStringLiteral("09:05:07 AM");
        d.userId = 2;
        d.userName = QStringLiteral("cashier");
        d.lines = {{"1", "[MLK]'1", "حليب طازج 1 لتر", "5.75", "1", "5.75"}, // Arabic equal to the description
                   {"9999", "X", "Gone", "1", "2", "2.00"},                       // no row in the item view
                   {"201", "", "Gift Wrap", "3.45", "1", "3.45"},                  // Arabic name null
                   {"", "", "", "", "", ""}};                                       // empty item id: item 0
        d.totQty = QStringLiteral("4");
        d.totItems = QStringLiteral("4");
        d.gross = QStringLiteral("9.78");
        d.vat = QStringLiteral("1.42");
        d.net = QStringLiteral("11.2");
        d.received = QStringLiteral("5");
        d.card = QStringLiteral("10");
        d.payCode = QStringLiteral("0");
        d.payType = QString();
        QVERIFY(printReceipt(d, ReceiptKind::Original));
        const QStringList all = items(printer().lastDocument());
        const int start = all.indexOf(QStringLiteral("9|30|AMT")) + 2;
        QCOMPARE(all.mid(start, 12),
                 (QStringList{QStringLiteral("9|2|حليب طازج 1 لتر (VAT 15%)"),
                              "9|2|(MLK)''1", "9|12|1.00", "9|20|5.75", "9|28|5.75",
                              "9|2|X", "9|12|2.00", "9|20|1.00", "9|28|2.00",
                              "9|2|Gift Wrap (VAT 15%)", "9|2|", "9|12|1.00"}));
        // A line without an item id is looked up as item 0: figures only.
        QCOMPARE(all.mid(start + 13, 5), (QStringList{"9|28|3.45", "9|2|", "9|12|0.00", "9|20|0.00", "9|28|0.00"}));
        // Pay code 0: no card line, and the change leaves the card out.
        QVERIFY(!all.contains(QStringLiteral("9|15|الشبكة")));
        QVERIFY(all.contains(QStringLiteral("9|25|-6.20")));
        QCOMPARE(receiptBalance(d), QStringLiteral("-6.20"));
        d.payCode = QStringLiteral("2");
        QCOMPARE(receiptBalance(d), QStringLiteral("3.80"));

        // No invoice number: nothing printed.
        const int docs = printer().documents().size();
        d.invoiceNo.clear();
        Messages::clear();
        QVERIFY(!printReceipt(d, ReceiptKind::Original));
        QCOMPARE(Messages::texts(), QStringList{"Please Select a Customer bill."});
        QCOMPARE(printer().documents().size(), docs);
    }

    void longFiguresMoveDownByColumnRule()
    {
        // A text that runs past the next item's column sends that item to
        // the next line, at its column.
        ReceiptData d;
        d.invoiceNo = QStringLiteral("1");
        d.totQty = QStringLiteral("12345");
        d.totItems = QStringLiteral("3");
        d.payCode = QStringLiteral("1");
        d.lines = {{"1", "ABCDEFGHIJK", "Long Code", "5", "1", "5"}};
        printReceipt(d, ReceiptKind::Original);
        const PrintedDocument doc = printer().lastDocument();
        const int style = doc.findLine(QStringLiteral("ABCDEFGHIJK"));
        QCOMPARE(doc.lines[style].items.size(), 1);
        QCOMPARE(doc.lines[style + 1].items.size(), 3);
        QCOMPARE(doc.lines[style + 1].items[0].column, 12);
        QCOMPARE(doc.lines[style + 1].items[0].text, QStringLiteral("1.00"));
        const int count = doc.findLine(QStringLiteral("12345"));
        QCOMPARE(doc.lines[count].items.last().column, 26);
        QCOMPARE(doc.lines[count + 1].items.size(), 1);
        QCOMPARE(doc.lines[count + 1].items[0].column, 28);
        QCOMPARE(doc.lines[count + 1].items[0].text, QStringLiteral("/3"));
    }

    void receiptAsPdfShowsArabic()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        auto& w = openSale();
        ringUpDemoBill();
        w.txtAmoundReceived->setText(QStringLiteral("100"));
        printer().setOutputMode(Printer::OutputMode::Pdf);
        w.cmdSave->click();
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        const QString pdf = printer().lastDocument().pdfPath;
        QVERIFY(QFile::exists(pdf));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(60000));
        const QString raw = QString::fromUtf8(p.readAllStandardOutput());
        // Arabic comes out of the PDF as joined letter shapes (initial,
        // medial and final forms), one glyph after the other in reading
        // order: compared letter by letter, without blanks and direction marks.
        bool shaped = false;
        for (QChar c : raw)
            shaped = shaped || (c.unicode() >= 0xFE70 && c.unicode() <= 0xFEFC);
        QVERIFY(shaped);
        QString text;
        for (QChar c : raw.normalized(QString::NormalizationForm_KC))
            if (!c.isSpace() && !(c.unicode() >= 0x202A && c.unicode() <= 0x202E))
                text += c;
        for (QString t : {QStringLiteral("SALES INVOICE"), QStringLiteral("مؤسسة زنتا للتجارة"),
                          QStringLiteral("الفاتورة مبيعات"), QStringLiteral("حليب طازج"),
                          QStringLiteral("طريقة الدفع"), QStringLiteral("Fresh Milk 1L (VAT 15%)")}) {
            t.remove(QLatin1Char(' '));
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" missing in:\n") + raw));
        }
    }

    // ------------------------------------------------------------ reprint

    void reprintOfLastBill()
    {
        auto& w = openSale();
        // A bill sold to a named customer, paid part cash, part card.
        ringUpDemoBill();
        w.txtRegNo->setText(QStringLiteral("7"));
        w.txtSoldTo->setText(QStringLiteral("Fahad Al Qahtani"));
        w.txtCustVatNo->setText(QStringLiteral("300111222300003"));
        payByDialog(QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("30"));
        w.TxtCashDiscound->setText(QStringLiteral("4.97"));
        w.cmdSave->click();
        QCOMPARE(Messages::last(), kSaved);
        const QString qrText = decodeQr(qrPath(121));
        QVERIFY(!qrText.isEmpty());

        // Later, another bill of another cashier on this till, and one of
        // this cashier on another till: neither is this cashier's last here.
        runSql(QStringLiteral(
            "INSERT INTO POS_ItemSale VALUES (150, 150, '2026-12-05', 1, 'X', 'TILL1', 1, '1', 1, 1, 1, 0.15, "
            "1.15, 0, 1.15, 0, 0, 'x', '11:00:00', 0, 1, 1);"
            "INSERT INTO POS_ItemSale VALUES (151, 151, '2026-12-05', 1, 'X', 'TILL2', 2, '1', 1, 1, 1, 0.15, "
            "1.15, 0, 1.15, 0, 0, 'x', '11:00:00', 0, 1, 1);"));
        // The later clock shows that the duplicate keeps the bill's time.
        sys::setNowOverride([] { return kNow.addSecs(3600); });
        printer().clearDocuments();
        Messages::clear();
        press(&w, Qt::Key_F1);
        sys::setNowOverride([] { return kNow; });

        QCOMPARE(Messages::texts(), QStringList{"Press Enter Key to Print Bill!"});
        QCOMPARE(Messages::shown().first().title, applicationTitle());
        QCOMPARE(printer().documents().size(), 1);
        const PrintedDocument doc = printer().lastDocument();
        // The bill's own QR code.
        QCOMPARE(doc.pictures.size(), 1);
        QCOMPARE(doc.pictures[0].source, qrPath(121));
        QVERIFY(doc.pictures[0].loaded);
        const QMap<QString, QString> v{
            {"vatno", "310123456700003"}, {"custcode", "7"}, {"custname", "Fahad Al Qahtani"},
            {"custvat", "300111222300003"}, {"date", "05/Dec/2026"}, {"time", "09:05:07 AM"}, {"userid", " 2 "},
            {"username", "cashier"}, {"invno", "121"}, {"qty", "4"}, {"items", "3"}, {"gross", "56.50"},
            {"vat", "8.47"}, {"discount", "4.97"}, {"net", "60.00"}, {"received", "30.00"}, {"balance", "10.00"},
            {"card", "40.00"}, {"paytype", "CARD"}};
        const QList<Figures> lines{
            {QStringLiteral("حليب طازج 1 لتر"), "Fresh Milk 1L", "MLK001", "2.00", "6.61", "13.22"},
            {QStringLiteral("خبز عربي"), "Arabic Bread", "BRD001", "1.00", "2.30", "2.30"},
            {QStringLiteral("أرز بسمتي 5 كيلو"), "Basmati Rice 5kg", "RCE005", "1.00", "49.45", "49.45"}};
        QCOMPARE(items(doc), expectedReceipt(v, lines, true));
        // The footer is small and plain.
        const PrintedLine& last = doc.lines.last();
        QCOMPARE(last.items[0].size, 8.0);
        QVERIFY(!last.items[0].bold);

        // Nothing written, and a fresh bill after it.
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 4);
        QCOMPARE(grid()->Rows(), 2);
        QCOMPARE(grid()->Col(), 2);
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("152"));
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Cash Customer"));
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CASH"));

        // With the bitmap gone, the QR code is made again from the stored
        // bill and kept in its place.
        QFile::remove(qrPath(121));
        w.cmdreprint->click();
        QCOMPARE(printer().lastDocument().pictures[0].source, qrPath(121));
        QVERIFY(printer().lastDocument().pictures[0].loaded);
        const QByteArray rebuilt =
            tlv({"Quennor Market", "310123456700003", "2026-12-05 09:05:07", "60", "8.47"});
        QCOMPARE(decodeQr(qrPath(121)), QString::fromLatin1(rebuilt.toBase64()));
    }

    void reprintKeepsLinesOfItemsGoneFromCatalogue()
    {
        auto& w = openSale();
        scanAndConfirm(kBread);
        scanAndConfirm(kMilk);
        w.txtAmoundReceived->setText(QStringLiteral("10"));
        w.cmdSave->click();
        runSql(QStringLiteral("delete from Item_Master where itemid=9;"));
        w.cmdreprint->click();
        QCOMPARE(Messages::last(), QStringLiteral("Press Enter Key to Print Bill!"));
        const QStringList all = items(printer().lastDocument());
        // The line is there, its figures under an empty style code.
        QVERIFY(all.contains(QStringLiteral("9|2| (VAT 15%)")));
        QVERIFY(all.contains(QStringLiteral("9|20|2.30")));
        QVERIFY(all.contains(QStringLiteral("9|2|MLK001")));
    }

    void reprintOfPlainCashBill()
    {
        // A bill without discount, paid in cash: the duplicate shows the
        // stored zero discount with its sign place, the amounts as "0.00"
        // texts and, for pay code 1, the card line.
        auto& w = openSale();
        scanAndConfirm(kBread);
        w.txtAmoundReceived->setText(QStringLiteral("5"));
        w.cmdSave->click();
        printer().clearDocuments();
        w.cmdreprint->click();
        QCOMPARE(printer().documents().size(), 1);
        const QStringList all = items(printer().lastDocument());
        const int gross = all.indexOf(QStringLiteral("12|10|Gross "));
        QVERIFY(gross > 0);
        QCOMPARE(all.mid(gross, 15),
                 (QStringList{"12|10|Gross ", "12|18|=", "12|22|2.00", "12|10|VAT", "12|18|=", "12|22|0.30",
                              "12|10|Discount", "12|18|=", "12|22| 0.00", QStringLiteral("12|10|المجموع"), "12|18|=",
                              "12|22|2.30", QStringLiteral("9|15|المدفوع"), "9|22|=", "9|25|5.00"}));
        QVERIFY(all.contains(QStringLiteral("9|25|2.70")));
        QVERIFY(all.contains(QStringLiteral("9|15|الشبكة")));
        QVERIFY(all.contains(QStringLiteral("9|30|CASH")));

        // A bill stored with pay code 0 (no mode row) is still reprinted.
        runSql(QStringLiteral("update POS_ItemSale set Payment = 0 where SalesId = 100;"));
        Messages::clear();
        w.cmdreprint->click();
        QCOMPARE(Messages::texts(), QStringList{"Press Enter Key to Print Bill!"});
        QCOMPARE(printer().documents().size(), 2);
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("101"));
    }

    void reprintRefusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no bill of this cashier on this till")
            << "none" << "There is no bill of yours on this till to reprint.";
        QTest::newRow("lines on the bill") << "lines" << "please clear the items or make bill for reprint!";
        QTest::newRow("one line waiting for its price") << "oneline" << "please clear the items or make bill for reprint!";
    }
    void reprintRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        auto& w = openSale();
        if (setup == QLatin1String("lines")) {
            scanAndConfirm(kBread);
        } else if (setup == QLatin1String("oneline")) {
            scan(kBread);
            QCOMPARE(grid()->Rows(), 2);
        }
        const int rows = grid()->Rows();
        Messages::clear();
        w.cmdreprint->click();
        QCOMPARE(Messages::texts(), QStringList{message});
        QCOMPARE(Messages::shown().first().title, productName());
        QVERIFY(printer().documents().isEmpty());
        QCOMPARE(grid()->Rows(), rows);
        if (setup != QLatin1String("none"))
            QCOMPARE(cell(1, 2), kBread);
    }

    // ------------------------------------------------------------ two tills at once

    void twoTillsSaveAtOnce()
    {
        const int bills = 40;
        QList<QProcess*> children;
        for (const QString& till : {QStringLiteral("TILL1PC"), QStringLiteral("TILL2PC")}) {
            auto* p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QUENNOR_TENDER_CHILD"), odbcIniPath());
            env.insert(QStringLiteral("QUENNOR_CHILD_TILL"), till);
            env.insert(QStringLiteral("QUENNOR_CHILD_BILLS"), QString::number(bills));
            env.insert(QStringLiteral("QUENNOR_QR_DIR"), m_qrDir.path());
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            children << p;
        }
        for (QProcess* p : children)
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("childSavesBills")});
        for (QProcess* p : children) {
            QVERIFY(p->waitForFinished(300000));
            QVERIFY2(p->exitCode() == 0, p->readAll().constData());
        }

        // Every bill whole, each number once.
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1 + 2 * bills);
        QCOMPARE(db().scalar(QStringLiteral("select count(distinct SalesId) from POS_ItemSale")).toInt(), 1 + 2 * bills);
        QCOMPARE(db().scalar(QStringLiteral("select count(distinct InvNo) from POS_ItemSale")).toInt(), 1 + 2 * bills);
        QCOMPARE(db().scalar(QStringLiteral("select min(SalesId) from POS_ItemSale where SalesId <> 99")).toInt(), 100);
        QCOMPARE(db().scalar(QStringLiteral("select max(SalesId) from POS_ItemSale")).toInt(), 99 + 2 * bills);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from POS_ItemSale where TillID='TILL2'")).toInt(), bills);
        QCOMPARE(rowFields(QStringLiteral("select count(*) from POS_SalesDetailes d where not exists "
                                          "(select 1 from POS_ItemSale s where s.SalesId = d.SalesId)")),
                 (QList<QStringList>{{"0"}}));
        QCOMPARE(rowFields(QStringLiteral("select count(*) from (select SalesId from POS_SalesDetailes where SalesId <> 99 "
                                          "group by SalesId having count(*) = 2 and sum(SalesQty) = 3)")),
                 (QList<QStringList>{{QString::number(2 * bills)}}));
        // Stock is the start less everything sold.
        QCOMPARE(stockOf(1), 120.0 - 2 * bills);
        QCOMPARE(stockOf(9), 100.0 - 2 * 2 * bills);
    }

    // Runs only in the child processes started above: one till saving bills.
    void childSavesBills()
    {
        const QByteArray ini = qgetenv("QUENNOR_TENDER_CHILD");
        if (ini.isEmpty())
            QSKIP("runs in a child process");
        qputenv("ODBCINI", ini);
        setQrCodeFolder(QString());
        sys::setComputerNameOverride(qEnvironmentVariable("QUENNOR_CHILD_TILL"));
        QVERIFY(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString()));
        logInAs(2, QStringLiteral("cashier"));
        auto& w = openSale();
        const int bills = qEnvironmentVariableIntValue("QUENNOR_CHILD_BILLS");
        for (int i = 0; i < bills; ++i) {
            scanAndConfirm(kMilk);
            scanAndConfirm(kBread);
            grid()->setTextMatrix(2, 6, QStringLiteral("2"));
            grid()->setTextMatrix(2, 7, QStringLiteral("4.60"));
            w.getTotQtyAmount();
            w.txtAmoundReceived->setText(QStringLiteral("20"));
            Messages::clear();
            w.cmdSave->click();
            QCOMPARE(Messages::texts(), QStringList{kSaved});
            QCOMPARE(grid()->Rows(), 2);
        }
    }
};

QUENNOR_TEST_MAIN(TestTender)
#include "test_tender.moc"
