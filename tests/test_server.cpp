// The program on a shop's SQL Server, through the real FreeTDS ODBC driver
// and Qt's ODBC plugin, against a TDS endpoint that logs every request as it
// arrives and answers reads from a copy of the test database.
#include "Fixture.h"
#include "HeldDocument.h"
#include "QrRead.h"
#include "Keyboard.h"
#include "SaleDriver.h"
#include "StockEntryDriver.h"
#include "LostAnswer.h"
#include "TdsEndpoint.h"
#include "TillServer.h"
#include "TileMenu.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "app/frmclosedroppayout.h"
#include "app/frmdroppayout.h"
#include "catalogue/frmFindItem.h"
#include "catalogue/frmItemMCMaster.h"
#include "catalogue/frmItemMaster.h"
#include "opening_stock/frmOpeningStockEntry.h"
#include "parties/frmCustomerMaster.h"
#include "parties/frmSupplierMaster.h"
#include "purchase/frmFindPurchase.h"
#include "purchase/frmItemPurchase.h"
#include "returns/frmSalesreturn.h"
#include "platform/LostAnswers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "platform/OptionButton.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"
#include "platform/SaveJournal.h"
#include "platform/ServerLimit.h"
#include "platform/System.h"
#include "reports/frmReports.h"
#include "sale/VatQr.h"
#include "sale/frmItemSale.h"
#include "sale/frmSearchHold.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>

using namespace testenv;

namespace {
const QString kUser = QStringLiteral("till");
const QString kPassword = QStringLiteral("s3cret");
const QString kMilk = QStringLiteral("6281000010013");  // item 1, 5.75
const QString kBread = QStringLiteral("6281000010099"); // item 9, 2.30
const QString kLaban = QStringLiteral("6281000010037"); // item 3, 4.60
const QString kUnsettledBill = QStringLiteral("Bill 1 may already be stored");
const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Bill!");
const QString kAnotherTill = QStringLiteral("Another till holds the database");
// A statement stopped at the limit, whichever limit it was.
const QString kTooLong = QStringLiteral("The database took longer than the ");
// The words of that limit: the data source's Timeout, or the program's own
// (named with the way to set another).
QString tooLong(int seconds, bool own)
{
    return own ? QStringLiteral("The database took longer than the program's own limit of %1 seconds allows, so the "
                                "work was stopped. The data source dsnORVEL_X3_server")
                     .arg(seconds)
               : QStringLiteral("The database took longer than the data source's Timeout allows (%1 seconds), so the "
                                "work was stopped.")
                     .arg(seconds);
}
const QString kLockBatch = QStringLiteral("sp_getapplock");
const QString kCommit = QStringLiteral("if @@trancount > 0 commit transaction");
const QString kRollback = QStringLiteral("if @@trancount > 0 rollback transaction");
const QString kPurchaseSaved = QStringLiteral("Record Saved; Do you want to print this invoice?");
const QString kUnreachable = QStringLiteral("The database server cannot be reached");
// A held bill found removed by the Remove whose answer was lost.
const QString kHeldBillRemoved =
    QStringLiteral("Held Invoice No: 1 was removed: the Remove whose answer did not come back took it off hold.");
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 5, 7));
// The cashier's shift, open on this till.
const char* kShift = "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', '08:00:00', 100, 0, 100, 0, 1);\n";

bool isBatch(const tds::Request& r, const QString& text)
{
    return r.kind == tds::Request::Batch && r.text.contains(text, Qt::CaseInsensitive);
}

// Where the first request that is a batch holding the text stands, from
// position `from` on; -1 when none.
int batchAt(const QList<tds::Request>& rs, const QString& text, int from = 0)
{
    for (int i = from; i < rs.size(); ++i)
        if (isBatch(rs[i], text))
            return i;
    return -1;
}

int count(const QList<tds::Request>& rs, const std::function<bool(const tds::Request&)>& f)
{
    int n = 0;
    for (const tds::Request& r : rs)
        n += f(r) ? 1 : 0;
    return n;
}

int attentions(const QList<tds::Request>& rs)
{
    return count(rs, [](const tds::Request& r) { return r.kind == tds::Request::Attention; });
}

// Statements of the program that reached the server as server-cursor calls.
QStringList cursorCalls(const QList<tds::Request>& rs)
{
    QStringList out;
    for (const tds::Request& r : rs)
        if (r.kind == tds::Request::Rpc && r.procedure.startsWith(QLatin1String("sp_cursor"))
            && r.text != QLatin1String("SET QUOTED_IDENTIFIER ON")) // Qt's own, when it connects
            out << r.text;
    return out;
}

QString requestLog(const QList<tds::Request>& rs)
{
    QStringList out;
    for (const tds::Request& r : rs)
        out << r.describe().left(160);
    return out.join(QLatin1Char('\n'));
}

// Answers the nth request (counted from 1) whose text begins with `start`,
// made after the unit-of-work lock was taken, with the given reply.
tds::Endpoint::Script answerNth(const QString& start, int nth, const tds::Reply& reply)
{
    auto seen = std::make_shared<int>(0);
    auto locked = std::make_shared<bool>(false);
    return [=](const tds::Request& r, tds::Reply& out) {
        if (r.text.contains(kLockBatch))
            *locked = true;
        if (*locked && r.text.startsWith(start, Qt::CaseInsensitive) && ++*seen == nth) {
            out = reply;
            return true;
        }
        return false;
    };
}

QString stored(const QString& sql) { return tds::sqliteRows(databasePath(), sql).join(QLatin1Char('\n')); }

} // namespace

class TestServer : public QObject {
    Q_OBJECT
    tds::TillServer m_server{kUser, kPassword};
    QTemporaryDir m_qrDir;

    tds::Endpoint& server() { return *m_server; }

    // The till connected, with the start's check of the table of marks, as
    // the program's start.
    void connectTill(int timeoutSeconds = 3) { m_server.connectTill(timeoutSeconds, true); }

    // The till connected on a data source with the given Timeout (0: none),
    // the program's own limit being `own` seconds (given back after the
    // test); the limit that then holds.
    int connectTillWithOwnLimit(int timeout, int own)
    {
        Database::setOwnServerTimeoutSeconds(own);
        connectTill(timeout);
        return timeout > 0 ? timeout : own;
    }

    // The cashier opens the till with 500 in the drawer, all by keyboard.
    static void openTill() { openTillWith(QStringLiteral("500")); }

    // A bill of milk and bread rung up by the scanner, 10 received, ready
    // for Tender.
    frmItemSale& ringUpTwoLines()
    {
        auto& w = openSale();
        [&] { QTRY_VERIFY(readyToScan()); }();
        scanIntoFocus(kMilk);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        [&] { QTRY_VERIFY(readyToScan()); }();
        scanIntoFocus(kBread);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        [&] { QTRY_VERIFY(readyToScan()); }();
        typeKey(Qt::Key_F7);
        typeKeys(QStringLiteral("10"));
        return w;
    }

    // The bill still on screen as it was rung up, and nothing of it stored.
    void billKeptAndNothingStored(frmItemSale& w, int rows)
    {
        QCOMPARE(grid()->Rows(), rows);
        QCOMPARE(cell(1, 2), kMilk);
        QCOMPARE(cell(2, 2), kBread);
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("8.05"));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailes")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (1, 9) order by Item_ID")),
                 QStringLiteral("120\n100"));
    }

    // A purchase of 5 Arabic bread (stock in 100) from the cash supplier
    // (or another by its code), typed in the purchase window up to the save
    // key.
    frmItemPurchase& enterPurchase(const QString& invoice = QStringLiteral("41"),
                                   const QString& supplier = QStringLiteral("2"))
    {
        logInAs(1, QStringLiteral("admin"));
        openWindow(QStringLiteral("frmItemPurchase"));
        auto& w = form<frmItemPurchase>();
        w.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        const auto typeInto = [](QWidget* box, const QString& text) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 4));
            retypeFocused(text);
            pressKey(Qt::Key_Return);
        };
        typeInto(w.txtSupcode, supplier);
        typeInto(w.TxtInVoiceNo, invoice);
        [&] { QCOMPARE(focused(), static_cast<QWidget*>(w.txtitemgroup)); }();
        typeText(QStringLiteral("Bread"));
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        typeText(QStringLiteral("Arabic"));
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        [&] { QCOMPARE(focused(), static_cast<QWidget*>(w.txtpurchaseqty)); }();
        typeText(QStringLiteral("5"));
        for (int i = 0; i < 4; ++i)
            pressKey(Qt::Key_Return);
        [&] { QCOMPARE(w.FlxItemDetailes->Rows(), 2); }();
        return w;
    }

    // The document ("Purchase 1") stands on the computer's record of saves
    // whose outcome is not known yet.
    static bool onTheComputersRecord(const QString& document)
    {
        QString all;
        for (const QFileInfo& f :
             QDir(SaveJournal::folder()).entryInfoList({QStringLiteral("unsettled-saves-*.json")}, QDir::Files)) {
            QFile file(f.filePath());
            if (file.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(file.readAll());
        }
        QString name = document;
        name[0] = name[0].toLower();
        return all.contains(QLatin1Char('"') + name + QLatin1Char('"'));
    }

    // A new customer or supplier, Audit One with an opening balance of 500
    // (the window's own side), typed in its window opened from the menu:
    // its Save button and name box.
    void typeNewParty(bool customer, frmDashboard& menu, QPushButton** save, TextBox** name)
    {
        if (customer) {
            auto& w = form<frmCustomerMaster>();
            fromTheMenu(menu.lblcmdcustomers, w);
            click(w.cmdNew);
            typeAndEnter(QStringLiteral("Audit One"));
            clickInto(w.txtopeningBal);
            typeText(QStringLiteral("500"));
            *save = w.cmdSave;
            *name = w.txtCustomerName;
        } else {
            auto& w = form<frmSupplierMaster>();
            fromTheMenu(menu.lblcmdsuppliers, w);
            click(w.cmdNew);
            typeNewSupplier(QStringLiteral("Audit One"));
            clickInto(w.txtOpeningBal);
            typeText(QStringLiteral("500"));
            *save = w.cmdSave;
            *name = w.txtSupName;
        }
    }

    // A group found by Edit, renamed and saved: the commit runs, its answer
    // is lost while the server is down; then the server is back.
    void renameGroupWithItsAnswerLost(frmItemMCMaster& w, const QString& find, const QString& id,
                                      const QString& name)
    {
        click(w.cmdEdit);
        QCOMPARE(focused(), static_cast<QWidget*>(w.txtFind));
        typeText(find);
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Return);
        QCOMPARE(w.txtItemCode->text(), id);
        clickInto(w.txtItemName);
        retypeFocused(name);
        tenderWithItsAnswerLost(true);
        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(
                     QStringLiteral("It is not known yet whether the change to item group %1 was stored").arg(id)),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        server().resume();
    }

    // Kite, a new item of the Toys group (rates 1 and 2), typed into the item
    // master's batch; the number its batch takes.
    QString typeKiteBatch(frmItemMaster& w)
    {
        const QString next = stored(QStringLiteral("select max(itemid) + 1 from Item_Master"));
        [&] { QCOMPARE(focused(), static_cast<QWidget*>(w.txtBarcode_No)); }();
        for (const QString& field : {QStringLiteral("2000000000050"), QStringLiteral("Toys"), QStringLiteral("Kite"),
                                     QString(), QString(), QStringLiteral("1"), QStringLiteral("2")}) {
            typeText(field);
            pressKey(Qt::Key_Return);
        }
        return next;
    }

    // A click that saves, whose commit reaches the server (and runs, or not)
    // while its answer is lost: the one message says it is not known whether
    // the document was stored; then the server is back.
    void clickWithItsAnswerLost(bool commitRuns, QWidget* button, const QString& document)
    {
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        click(button);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether %1 was stored").arg(document)),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        server().resume();
    }

    // The change of item 1 on screen stored by Enter, its commit reaching
    // the server (and running, or not) while its answer is lost: the last
    // message says it is not known whether it was stored; then the server
    // is back.
    void changeEnteredWithItsAnswerLost(bool commitRuns)
    {
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        pressKey(Qt::Key_Return);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether the change to item 1 was "
                                                            "stored")),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        server().resume();
    }

    // The item master opened by the administrator from the tile menu.
    frmItemMaster& openItemMaster()
    {
        auto& w = form<frmItemMaster>();
        fromTheMenu(adminMenu().lblcmditems, w);
        return w;
    }
    // The names the item master's batch grid lists.
    static QStringList listedItems(frmItemMaster& w)
    {
        QStringList names;
        for (int r = 1; r < w.FlxItemDetailes->Rows(); ++r)
            if (!w.FlxItemDetailes->TextMatrix(r, frmItemMaster::colName).isEmpty())
                names << w.FlxItemDetailes->TextMatrix(r, frmItemMaster::colName);
        return names;
    }
    // Kite (barcode 2000000000050), a new item saved in the item master,
    // then listed there for deletion by its barcode: its item id.
    QString kiteListedForDeletion(frmItemMaster& w)
    {
        const QString barcode = QStringLiteral("2000000000050");
        [&] { QCOMPARE(focused(), static_cast<QWidget*>(w.txtBarcode_No)); }();
        for (const QString& field : {barcode, QStringLiteral("Toys"), QStringLiteral("Kite"), QString(), QString(),
                                     QStringLiteral("1"), QStringLiteral("2")}) {
            typeText(field);
            pressKey(Qt::Key_Return);
        }
        [&] { QCOMPARE(listedItems(w), QStringList{QStringLiteral("Kite")}); }();
        Messages::clear();
        click(w.cmdSave);
        [&] {
            QVERIFY2(Messages::last().startsWith(QString::fromLatin1(frmItemMaster::kSaved)),
                     qPrintable(Messages::last()));
            QCOMPARE(stored(QStringLiteral("select count(*) from Item_Master where itemname = 'Kite'")),
                     QStringLiteral("1"));
        }();
        click(w.Chkdeleteitems);
        [&] { QVERIFY(w.Chkdeleteitems->isChecked()); }();
        click(w.txtBarcode_No);
        typeText(barcode);
        pressKey(Qt::Key_Return);
        [&] { QCOMPARE(w.txtitemName->text(), QStringLiteral("Kite")); }();
        click(w.txtsalesrate);
        pressKey(Qt::Key_Return);
        [&] { QCOMPARE(listedItems(w), QStringList{QStringLiteral("Kite")}); }();
        return stored(QStringLiteral("select itemid from Item_Master where itemname = 'Kite'"));
    }
    // Audit One, a new customer saved in the customer master opened from
    // the menu, then loaded there by Find/Edit (customer 4).
    frmCustomerMaster& auditOneFoundByFindEdit()
    {
        auto& w = form<frmCustomerMaster>();
        fromTheMenu(adminMenu().lblcmdcustomers, w);
        click(w.cmdNew);
        typeAndEnter(QStringLiteral("Audit One"));
        click(w.cmdSave);
        Messages::clear();
        click(w.cmdEdit);
        [&] { QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow() != &w); }();
        typeText(QStringLiteral("Audit"));
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Return);
        [&] {
            QTRY_COMPARE(w.txtCustomerCode->text(), QStringLiteral("4"));
            QVERIFY(QTest::qWaitForWindowActive(&w));
        }();
        return w;
    }
    // Fresh milk taken up by its barcode in the item master, its cost
    // (unless empty) and sales rate typed over; Enter not yet pressed on
    // the rate.
    void typeMilkRates(frmItemMaster& w, const QString& cost, const QString& rate)
    {
        QCOMPARE(focused(), static_cast<QWidget*>(w.txtBarcode_No));
        typeText(kMilk);
        pressKey(Qt::Key_Return);
        QCOMPARE(w.txtitemName->text(), QStringLiteral("Fresh Milk 1L"));
        const QString first = cost.isEmpty() ? QStringLiteral("txtsalesrate") : QStringLiteral("txtcostrate");
        for (int i = 0; i < 8 && focusedName() != first; ++i)
            pressKey(Qt::Key_Return);
        QCOMPARE(focusedName(), first);
        if (!cost.isEmpty()) {
            typeKey(Qt::Key_A, Qt::ControlModifier);
            typeText(cost);
            pressKey(Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("txtsalesrate"));
        }
        typeKey(Qt::Key_A, Qt::ControlModifier);
        typeText(rate);
    }

    // The item-group window opened by the administrator from the tile menu.
    frmItemMCMaster& openItemGroups()
    {
        auto& w = form<frmItemMCMaster>();
        fromTheMenu(adminMenu().lblcmdcategory, w);
        return w;
    }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }
    static void typeAndEnter(const QString& text)
    {
        typeText(text);
        pressKey(Qt::Key_Return);
    }
    // A new supplier's name and its location, typed from New on.
    static void typeNewSupplier(const QString& name)
    {
        pressKey(Qt::Key_Return);
        typeAndEnter(name);
        pressKey(Qt::Key_Return);
        typeText(QStringLiteral("Jed"));
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
    }

    // The opening-stock window opened from the menu, its sales point picked
    // and its opening number typed; the focus ends in the group box.
    frmOpeningStockEntry& enterOpeningStock(const QString& number)
    {
        [&] { QVERIFY(openWindow(QStringLiteral("frmOpeningStockEntry"))); }();
        auto& o = form<frmOpeningStockEntry>();
        o.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&o)); }();
        clickInto(o.txtsalespoint);
        typeText(QStringLiteral("Ma"));
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        [&] { QCOMPARE(focused(), static_cast<QWidget*>(o.TxtInVoiceNo)); }();
        typeText(number);
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Return);
        return o;
    }

    // The two-line bill stored once: one header, its two lines, the stock
    // lowered once.
    static void billStoredOnce()
    {
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailes")), QStringLiteral("2"));
        QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (1, 9) order by Item_ID")),
                 QStringLiteral("119\n99"));
    }

    // The server answers again: Tender stores the bill on screen, or finds
    // it stored, once.
    void tenderOnceTheServerIsBack()
    {
        QCOMPARE(tds::tenderOnceTheServerIsBack(server()), QStringList{kSaved});
        billStoredOnce();
    }

    frmReports& openReports()
    {
        logInAs(1, QStringLiteral("admin"));
        openWindow(QStringLiteral("frmReports"));
        auto& w = form<frmReports>();
        QApplication::setActiveWindow(&w);
        (void)QTest::qWaitForWindowActive(&w);
        return w;
    }

    // The server answers the stock analysis's procedure with this.
    void answerStockProcedure(const tds::Reply& procedure)
    {
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (!r.text.startsWith(QLatin1String("sp_GetStockPeriodicAnalyzer")))
                return false;
            out = procedure;
            return true;
        });
    }

    // The commit of the Tender reaches the server (it runs, or not), then the
    // connection drops and the server stops (unless told not to): whether
    // bill 1 is stored is not known. The next save commits as usual.
    void tenderWithItsAnswerLost(bool commitRuns, bool serverStops = true)
    {
        tds::loseNextCommitAnswer(server(), commitRuns, serverStops);
    }

    // The receipt last printed and its QR code are those of the
    // two-line bill as stored: milk and bread, 8.05.
    void receiptIsTheStoredBill()
    {
        const PrintedDocument doc = printer().lastDocument();
        const QString text = doc.plainLines().join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("Fresh Milk 1L")) && text.contains(QStringLiteral("Arabic Bread")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Laban")), qPrintable(text));
        const int net = doc.findLine(QStringLiteral("المجموع"), doc.findLine(QStringLiteral("Discount")));
        QVERIFY2(net >= 0, qPrintable(text));
        QCOMPARE(doc.lines[net].itemAt(22)->text, stored(QStringLiteral("select printf('%.2f', NetAmount) from POS_ItemSale")));
        QCOMPARE(doc.pictures.size(), 1);
        const QStringList qr = qrFields(decodeQr(doc.pictures[0].source));
        QCOMPARE(qr.value(3), QStringLiteral("8.05"));
        QCOMPARE(qr.value(4), stored(QStringLiteral("select printf('%.2f', VatAmount) from POS_ItemSale")));
    }

    // A bill, then a purchase, whose commits' answers are lost (each stored
    // or not); then the program ends and starts again on the server.
    void leaveBillAndPurchaseUnsettled(bool billStored, bool purchaseStored)
    {
        connectTill(2);
        ringUpTwoLines();
        tenderWithItsAnswerLost(billStored);
        typeKey(Qt::Key_F2);
        server().resume();
        enterPurchase();
        tenderWithItsAnswerLost(purchaseStored);
        typeKey(Qt::Key_F7);
        server().setScript(nullptr);
        server().resume();
        forms::releaseAll();
        QString why;
        QVERIFY2(tds::reopenProgram(kUser, kPassword, &why), qPrintable(why));
    }

    // The shop's database has no table of marks, and the login may not
    // make it: saves go on without marks.
    void withoutMarks() { QVERIFY(!tds::startWithoutSaveMarks(server()).isEmpty()); }

    // Bill 1 of milk and bread sold, then its return window opened and the
    // milk ticked, ready for Return (F2).
    frmSalesreturn& milkReturnOfBill1()
    {
        ringUpTwoLines();
        typeKey(Qt::Key_F2);
        billStoredOnce();
        openWindow(QStringLiteral("frmSalesreturn"));
        auto& r = form<frmSalesreturn>();
        r.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&r)); }();
        [&] { QTRY_COMPARE(focusedName(), QStringLiteral("TxtInVoiceNo")); }();
        typeKeys(QStringLiteral("1"));
        typeKey(Qt::Key_Return);
        [&] { QCOMPARE(r.FlxItemDetailes->Rows(), 3); }();
        tickReturnLine(r, 1); // milk
        return r;
    }
    static void tickReturnLine(frmSalesreturn& r, int row)
    {
        EditGrid* g = r.FlxItemDetailes;
        const QModelIndex i = g->model()->index(row, frmSalesreturn::colCheck);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    }

    // A new customer or supplier (`window`), Audit One, typed from the menu
    // and saved; its commit never ran and its answer was lost; then another
    // station's record (named `otherName`) took its code. Its table,
    // columns, the code its save took, its Save button and name box.
    struct LostParty {
        bool customer = false;
        QString table, codeColumn, nameColumn;
        int code = 0;
        QPushButton* save = nullptr;
        TextBox* name = nullptr;
    };
    LostParty newPartyNotStored(const QString& window, const QString& otherName)
    {
        LostParty p;
        p.customer = window == QLatin1String("customer");
        p.table = p.customer ? QStringLiteral("POS_CustomerMaster") : QStringLiteral("Item_SupplierMaster");
        p.codeColumn = p.customer ? QStringLiteral("custcode") : QStringLiteral("supcode");
        p.nameColumn = p.customer ? QStringLiteral("custname") : QStringLiteral("supname");
        p.code = p.customer ? 4 : 3;
        typeNewParty(p.customer, adminMenu(), &p.save, &p.name);
        clickWithItsAnswerLost(false, p.save, QStringLiteral("%1 %2").arg(window).arg(p.code));
        [&] {
            QCOMPARE(db().exec(QStringLiteral("insert into %1 (%2, %3, ledgerid, transno) values (?, ?, 20, 1)")
                                   .arg(p.table, p.codeColumn, p.nameColumn),
                               {p.code, otherName}),
                     1);
        }();
        return p;
    }

    // What Cancel or Close asks of a document found not stored.
    static QString clearQuestion(const QString& title)
    {
        return title + QStringLiteral(" was not stored. Clear it from the screen anyway? Yes clears it; No keeps it "
                                      "on screen, and Save stores it.");
    }

    static void clickOption(OptionButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

private slots:
    void initTestCase()
    {
        sys::setNowOverride([] { return kNow; });
        setQrCodeFolder(m_qrDir.path());
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        ReportControl::setShowWindows(false);
    }

    void init()
    {
        if (!qEnvironmentVariableIsEmpty("QUENNOR_SERVER_CHILD") || !qEnvironmentVariableIsEmpty("QUENNOR_KILLED_CHILD"))
            return;
        m_server.init(QString::fromLatin1(kShift));
    }

    void cleanup()
    {
        Database::setOwnServerTimeoutSeconds(0);
        m_server.cleanup([] { ReportControl::clearRuns(); });
    }

    // ------------------------------------------------------------ connecting

    // The settings made on connecting, and the dialect probe, go as plain
    // batches: inside a server cursor's call they would be undone when it
    // returns. The lock waits are half the data source's Timeout.
    void connectingSendsItsSettingsAsPlainBatches()
    {
        QString why;
        QVERIFY2(tds::connectProgram(server(), kUser, kPassword, 4, &why), qPrintable(why));
        const QList<tds::Request> rs = server().requests();
        QVERIFY2(batchAt(rs, QStringLiteral("SET NOCOUNT OFF")) >= 0, qPrintable(requestLog(rs)));
        QVERIFY2(batchAt(rs, QStringLiteral("SET LOCK_TIMEOUT 2000")) >= 0, qPrintable(requestLog(rs)));
        QVERIFY(batchAt(rs, QStringLiteral("select sqlite_version()")) >= 0);
        QCOMPARE(cursorCalls(rs), QStringList());
        QVERIFY(!db().isSqlite());
        QCOMPARE(attentions(rs), 0);
    }

    // A login the server refuses leaves the program unconnected, with the
    // server's words.
    void refusedLoginSaysSo()
    {
        QString why;
        QVERIFY(!tds::connectProgram(server(), kUser, QStringLiteral("wrong"), 3, &why));
        QVERIFY2(why.contains(QStringLiteral("Login failed for user 'till'")), qPrintable(why));
        QCOMPARE(server().refusedLogins(), 1);
        QVERIFY(!db().isOpen());
    }

    // Values of every kind the program binds reach the server as they were
    // (texts as nvarchar, a long one in chunks as nvarchar(max)).
    void parametersArriveAsSent()
    {
        connectTill();
        server().setScript([](const tds::Request& r, tds::Reply& out) {
            if (!r.text.startsWith(QLatin1String("insert into Probe")))
                return false;
            out.count(1);
            return true;
        });
        const QString longText(5000, QChar(0x0628));
        const QVariantList values{42,
                                  qlonglong(1) << 40,
                                  2.5,
                                  true,
                                  QDate(2026, 12, 5),
                                  QTime(9, 5, 7),
                                  QDateTime(QDate(2026, 12, 5), QTime(9, 5, 7, 250)),
                                  QStringLiteral("حليب طازج 1 لتر"),
                                  longText,
                                  QByteArray("\x01\x02\xff", 3),
                                  QVariant(QMetaType::fromType<QString>()),
                                  QVariant(QString()),
                                  QVariant(QDate())};
        QString marks;
        for (int i = 0; i < values.size(); ++i)
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        QCOMPARE(db().exec(QStringLiteral("insert into Probe values (%1)").arg(marks), values), 1);
        const QList<tds::Request> rs = server().requestsWith(QStringLiteral("insert into Probe"));
        QCOMPARE(rs.size(), 1);
        const QVariantList got = rs.first().values;
        QCOMPARE(got.size(), values.size());
        QCOMPARE(got[0].toInt(), 42);
        QCOMPARE(got[1].toLongLong(), qlonglong(1) << 40);
        QCOMPARE(got[2].toDouble(), 2.5);
        QCOMPARE(got[3].toBool(), true);
        QCOMPARE(got[4].toDate(), QDate(2026, 12, 5));
        // A time goes as its text, as the embedded database holds it.
        QCOMPARE(got[5].typeId(), QMetaType::QString);
        QCOMPARE(got[5].toString(), QStringLiteral("09:05:07"));
        QCOMPARE(got[6].toDateTime(), QDateTime(QDate(2026, 12, 5), QTime(9, 5, 7, 250)));
        QCOMPARE(got[7].toString(), values[7].toString());
        QCOMPARE(got[8].toString(), longText);
        QCOMPARE(got[9].toByteArray(), values[9].toByteArray());
        QVERIFY(got[10].isNull());
        // A null text and an invalid date are Null, as on the embedded
        // database.
        QVERIFY2(got[11].isNull(), qPrintable(got[11].toString()));
        QVERIFY(got[12].isNull());
        const QList<tds::Param>& ps = rs.first().params;
        QCOMPARE(ps[ps.size() - 6].type, quint8(0xE7));
        QVERIFY(ps[ps.size() - 5].plp);
    }

    // The till starting as the program starts, on a data source with the
    // integrated login (an empty user name and password), on a computer
    // whose user holds no Kerberos ticket of the shop's domain: the login
    // fails, the till says so plainly and goes no further.
    void tillWithoutDomainTicketIsToldSo()
    {
        const QString dir = tds::useOwnDriverSettings();
        QFile ini(dir + QStringLiteral("/child-odbc.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[dsnORVEL_X3]\nDriver=FreeTDS\nServer=127.0.0.1\nPort=%1\nTDS_Version=7.4\n"
                                 "Trusted_Connection=Yes\nClientCharset=UTF-8\nTimeout=3\n")
                      .arg(server().port())
                      .toUtf8());
        ini.close();
        QFile krb(dir + QStringLiteral("/krb5.conf"));
        QVERIFY(krb.open(QIODevice::WriteOnly | QIODevice::Truncate));
        krb.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUENNOR_SERVER_CHILD"), ini.fileName());
        env.insert(QStringLiteral("KRB5CCNAME"), QStringLiteral("FILE:") + dir + QStringLiteral("/no-ticket"));
        env.insert(QStringLiteral("KRB5_CONFIG"), krb.fileName());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childStartsTheProgram")});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
        QVERIFY2(child.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("PASS   : TestServer::childStartsTheProgram()")), qPrintable(out));
        // The administrator reads the driver's words on the console.
        QVERIFY2(out.contains(QStringLiteral("quennor: cannot open data source dsnORVEL_X3")), qPrintable(out));
        // The driver reached the server; no request got through.
        QVERIFY(server().connections() >= 1);
        QCOMPARE(server().requests().size(), 0);
    }

    // Runs only in the child process started above.
    void childStartsTheProgram()
    {
        const QByteArray ini = qgetenv("QUENNOR_SERVER_CHILD");
        if (ini.isEmpty())
            QSKIP("runs in a child process");
        qputenv("ODBCINI", ini);
        Messages::clear();
        QVERIFY(!startProgram());
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral(
                     "Can't Access Data from Server, Please Contact Network Administrator for Details")});
        QVERIFY(!db().isOpen());
    }

    // ------------------------------------------------------------ units of work

    // A till opening and a tender of a two-line bill, as a cashier does them:
    // each sends the lock batch as a plain batch, reads the lock granted,
    // sends its statements and commits.
    void tillOpeningAndTenderCommit()
    {
        connectTill();
        logInAs(2, QStringLiteral("cashier"));
        openTill();
        QCOMPARE(Messages::texts(), QStringList());
        QList<tds::Request> rs = server().requests();
        int lock = batchAt(rs, kLockBatch);
        QVERIFY2(lock >= 0, qPrintable(requestLog(rs)));
        int commit = batchAt(rs, kCommit, lock);
        QVERIFY2(commit > lock, qPrintable(requestLog(rs)));
        int insert = -1;
        for (int i = lock; i < commit; ++i)
            if (rs[i].text.startsWith(QLatin1String("insert into POS_OpeningCash")))
                insert = i;
        QVERIFY2(insert > lock, qPrintable(requestLog(rs)));
        QCOMPARE(rs[insert].values.value(1).toString(), QStringLiteral("TILL1"));
        QCOMPARE(rs[insert].values.value(3).toDate(), kNow.date());
        QCOMPARE(batchAt(rs, kRollback), -1);
        QCOMPARE(cursorCalls(rs), QStringList());
        QCOMPARE(attentions(rs), 0);
        QCOMPARE(stored(QStringLiteral("select TillID, UserID, DropAmount, Closed from POS_OpeningCash where EntryID = 6")),
                 QStringLiteral("TILL1|2|500|0"));

        server().clearRequests();
        Messages::clear();
        auto& w = ringUpTwoLines();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        rs = server().requests();
        lock = batchAt(rs, kLockBatch);
        commit = batchAt(rs, kCommit, lock);
        QVERIFY2(lock >= 0 && commit > lock, qPrintable(requestLog(rs)));
        QStringList statements;
        for (int i = lock + 1; i < commit; ++i)
            if (rs[i].kind == tds::Request::Rpc && rs[i].procedure != QLatin1String("sp_unprepare"))
                statements << rs[i].text.section(QLatin1Char(' '), 0, 2);
        QVERIFY2(statements.contains(QStringLiteral("insert into POS_ItemSale")), qPrintable(statements.join('\n')));
        QCOMPARE(statements.count(QStringLiteral("insert into POS_SalesDetailes")), 2);
        QCOMPARE(statements.count(QStringLiteral("update Item_Stock set")), 2);
        QCOMPARE(batchAt(rs, kRollback), -1);
        QCOMPARE(cursorCalls(rs), QStringList());
        QCOMPARE(attentions(rs), 0);
        QCOMPARE(stored(QStringLiteral("select ItemId, BatchNo, SalesQty from POS_SalesDetailes order by SLNO")),
                 QStringLiteral("1|6281000010013|1\n9|6281000010099|1"));
        QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (1, 9) order by Item_ID")),
                 QStringLiteral("119\n99"));
        QVERIFY(w.isVisible());
    }

    // A shop's server without the table of save marks, on a login that may
    // not make it: the start says so once, with the statement that makes
    // it and the rights every till's login needs on it; a Tender then stores
    // its bill all the same, without a mark.
    void serverWithoutSaveMarksStillSaves()
    {
        connectTill();
        server().setScript([](const tds::Request& r, tds::Reply& out) {
            if (r.text.startsWith(QLatin1String("select count(*) from App_SaveMark")))
                out.error(208, tds::kNoObject);
            else if (r.text.startsWith(QLatin1String("create table App_SaveMark")))
                out.error(262, tds::kCreateDenied, 14);
            else
                return false;
            return true;
        });
        const QString said = lostAnswers().prepare();
        QVERIFY2(said.startsWith(QStringLiteral("The shop's database has no table App_SaveMark, and it could not be "
                                                "made with this login")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("create table App_SaveMark (MarkId nvarchar(36) not null primary key")),
                 qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral("on App_SaveMark (Station). Every till's login needs SELECT, INSERT and "
                                              "DELETE on App_SaveMark: grant select, insert, delete on App_SaveMark to "
                                              "[<the database user of the tills' login>]")),
                 qPrintable(said));
        logInAs(2, QStringLiteral("cashier"));
        openTill();
        server().clearRequests();
        Messages::clear();
        ringUpTwoLines();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        for (const tds::Request& r : server().requests())
            QVERIFY2(!r.text.contains(QLatin1String("App_SaveMark")), qPrintable(r.describe()));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QStringLiteral("1"));
        server().setScript(nullptr);
        // Once the table is there, the next start finds it and saves mark
        // again.
        QCOMPARE(lostAnswers().prepare(), QString());
    }

    // Another till holds the database: the lock refused, or a lock wait of
    // any one statement of the tender ran out (error 1222). The cashier is
    // told so, the rollback reaches the server and the bill stays.
    void tenderHeldUpByAnotherTill_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("nth");
        QTest::addColumn<bool>("pending"); // more results follow the failure
        QTest::newRow("lock result -1") << kLockBatch << 0 << false;
        QTest::newRow("lock batch fails, results pending") << kLockBatch << 0 << true;
        QTest::newRow("shift read") << "select * from POS_OpeningCash" << 1 << false;
        QTest::newRow("next sales id") << "select max(SalesId)" << 1 << false;
        QTest::newRow("next invoice number") << "select max(InvNo)" << 1 << false;
        QTest::newRow("bill header") << "insert into POS_ItemSale" << 1 << false;
        QTest::newRow("bill header, results pending") << "insert into POS_ItemSale" << 1 << true;
        QTest::newRow("first line") << "insert into POS_SalesDetailes" << 1 << false;
        QTest::newRow("second line") << "insert into POS_SalesDetailes" << 2 << false;
        QTest::newRow("first stock update") << "update Item_Stock" << 1 << false;
        QTest::newRow("second stock update") << "update Item_Stock" << 2 << false;
    }
    void tenderHeldUpByAnotherTill()
    {
        QFETCH(QString, start);
        QFETCH(int, nth);
        QFETCH(bool, pending);
        connectTill();
        auto& w = ringUpTwoLines();
        tds::Reply refusal;
        if (start == kLockBatch && !pending) {
            refusal.rows(QList<tds::Column>{{QString(), tds::Column::Int}}, {{QVariant(-1)}});
            server().setScript([=](const tds::Request& r, tds::Reply& out) {
                if (!r.text.contains(kLockBatch))
                    return false;
                out = refusal;
                return true;
            });
        } else {
            if (start == kLockBatch)
                refusal.error(1205, QStringLiteral("Transaction (Process ID 57) was deadlocked on lock resources with "
                                                   "another process and has been chosen as the deadlock victim. "
                                                   "Rerun the transaction."), 13, 51);
            else
                refusal.error(1222, QStringLiteral("Lock request time out period exceeded."), 16, 56);
            if (pending)
                refusal.count(1).rows(QStringList{QStringLiteral("n")}, {{QVariant(1)}, {QVariant(2)}});
            server().setScript(start == kLockBatch
                                   ? tds::Endpoint::Script([=](const tds::Request& r, tds::Reply& out) {
                                         if (!r.text.contains(kLockBatch))
                                             return false;
                                         out = refusal;
                                         return true;
                                     })
                                   : answerNth(start, nth, refusal));
        }
        server().clearRequests();
        Messages::clear();
        const int rows = grid()->Rows();
        typeKey(Qt::Key_F2);
        const QList<tds::Request> rs = server().requests();
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().contains(kAnotherTill), qPrintable(Messages::last()));
        QCOMPARE(Messages::shown().first().icon, MbIcon::Critical);
        const int lock = batchAt(rs, kLockBatch);
        QVERIFY2(lock >= 0, qPrintable(requestLog(rs)));
        QVERIFY2(batchAt(rs, kRollback, lock) > lock, qPrintable(requestLog(rs)));
        QCOMPARE(batchAt(rs, kCommit), -1);
        QCOMPARE(cursorCalls(rs), QStringList());
        billKeptAndNothingStored(w, rows);
        QVERIFY(!db().inTransaction());

        // The other till done, Tender again stores the bill once.
        server().setScript(nullptr);
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailes")), QStringLiteral("2"));
    }

    // A statement the server answers only after the data source's Timeout
    // is stopped by the driver: the cashier reads the program's own words,
    // the rollback arrives and the bill stays.
    void tenderStatementPastTheTimeout()
    {
        connectTill(2);
        auto& w = ringUpTwoLines();
        tds::Reply late;
        late.fromDatabase().after(8000);
        server().setScript(answerNth(QStringLiteral("insert into POS_SalesDetailes"), 2, late));
        server().clearRequests();
        Messages::clear();
        const int rows = grid()->Rows();
        typeKey(Qt::Key_F2);
        const QList<tds::Request> rs = server().requests();
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().contains(tooLong(2, false)), qPrintable(Messages::last()));
        QVERIFY(!Messages::last().contains(kAnotherTill));
        // The driver cancelled the late statement, then the rollback came.
        int cancel = -1;
        for (int i = 0; i < rs.size(); ++i)
            if (rs[i].kind == tds::Request::Attention)
                cancel = i;
        QVERIFY2(cancel > 0, qPrintable(requestLog(rs)));
        QVERIFY2(batchAt(rs, kRollback, cancel) > cancel, qPrintable(requestLog(rs)));
        QCOMPARE(batchAt(rs, kCommit), -1);
        billKeptAndNothingStored(w, rows);
    }

    // The commit of a save is sent, but its answer comes after the data
    // source's Timeout, or the connection drops just after the commit ran:
    // the program asks the server whether the document is stored, finds it
    // and goes on as with a saved document. The document is stored once, and
    // saving again stores nothing a second time.
    void commitOutcomeIsFoundOut_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<bool>("drop");
        QTest::newRow("bill, commit answered late") << false << false;
        QTest::newRow("bill, connection dropped after the commit") << false << true;
        QTest::newRow("purchase, commit answered late") << true << false;
        QTest::newRow("purchase, connection dropped after the commit") << true << true;
    }
    void commitOutcomeIsFoundOut()
    {
        QFETCH(bool, purchase);
        QFETCH(bool, drop);
        connectTill(2);
        tds::Reply reply;
        reply.fromDatabase();
        if (drop)
            reply.drop();
        else
            reply.after(4000);
        if (purchase) {
            enterPurchase();
        } else {
            ringUpTwoLines();
        }
        server().setScript(answerNth(kCommit, 1, reply));
        Messages::clear();
        const Qt::Key save = purchase ? Qt::Key_F7 : Qt::Key_F2;
        typeKey(save);
        QVERIFY2(Messages::texts() == QStringList{purchase ? kPurchaseSaved : kSaved}, qPrintable(Messages::last()));
        QCOMPARE(server().connections(), drop ? 2 : 1);
        server().setScript(nullptr);
        Messages::clear();
        typeKey(save);
        if (purchase) {
            QCOMPARE(stored(QStringLiteral("select count(*) from Item_Purchase")), QStringLiteral("1"));
            QCOMPARE(stored(QStringLiteral("select count(*) from Item_PurchaseDetails")), QStringLiteral("1"));
            QCOMPARE(stored(QStringLiteral("select StockIn from Item_Master where itemid = 9")), QStringLiteral("105"));
        } else {
            billStoredOnce();
        }
    }

    // The connection drops just after the commit ran and the server then
    // cannot be reached: the cashier is told that whether the bill is
    // stored is not known yet, with its number, and the bill stays. Tender
    // again once the server is back finds the bill stored and goes on with
    // it as a saved bill, without storing it again.
    void tenderOutcomeUnknownWhileServerIsDown()
    {
        connectTill(2);
        auto& w = ringUpTwoLines();
        const int rows = grid()->Rows();
        tds::Endpoint* endpoint = m_server.get();
        tds::Reply reply;
        reply.fromDatabase().drop();
        auto locked = std::make_shared<bool>(false);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            *locked = *locked || r.text.contains(kLockBatch);
            if (!*locked || !r.text.startsWith(kCommit))
                return false;
            out = reply;
            out.then([endpoint] { endpoint->stop(); });
            return true;
        });
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether bill 1 was stored")),
                 qPrintable(Messages::last()));
        QCOMPARE(grid()->Rows(), rows);
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QStringLiteral("1"));

        tenderOnceTheServerIsBack();
        QCOMPARE(grid()->Rows(), 2); // the next bill
    }

    // The connection lost in the middle of a tender, or the server down
    // when the cashier presses Tender: nothing is stored, the bill stays,
    // and the message says whether the server can be reached. The next
    // Tender opens the connection again and stores the bill once.
    void tenderAfterTheConnectionFails_data()
    {
        QTest::addColumn<bool>("midway");
        QTest::addColumn<bool>("serverDown");
        QTest::newRow("dropped midway, server still up") << true << false;
        QTest::newRow("dropped midway, server down") << true << true;
        QTest::newRow("server down before the tender") << false << true;
    }
    void tenderAfterTheConnectionFails()
    {
        QFETCH(bool, midway);
        QFETCH(bool, serverDown);
        connectTill(2);
        auto& w = ringUpTwoLines();
        const int rows = grid()->Rows();
        tds::Endpoint* endpoint = m_server.get();
        if (midway) {
            auto seen = std::make_shared<int>(0);
            server().setScript([=](const tds::Request& r, tds::Reply& out) {
                if (!r.text.startsWith(QLatin1String("insert into POS_SalesDetailes")) || ++*seen != 2)
                    return false;
                out.drop();
                if (serverDown)
                    out.then([endpoint] { endpoint->stop(); });
                return true;
            });
        } else {
            endpoint->stop();
        }
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::shown().size(), 1);
        if (serverDown) {
            QVERIFY2(Messages::last().startsWith(kUnreachable), qPrintable(Messages::last()));
            QVERIFY2(!Messages::last().contains(QStringLiteral("again")), qPrintable(Messages::last()));
        } else {
            QVERIFY2(Messages::last().contains(QStringLiteral("nothing of it was stored")), qPrintable(Messages::last()));
            QVERIFY2(Messages::last().contains(QStringLiteral("The connection to the database server was lost")),
                     qPrintable(Messages::last()));
        }
        billKeptAndNothingStored(w, rows);

        tenderOnceTheServerIsBack();
    }

    // A report cut by the Timeout says so in the program's words, not that
    // another till holds the database.
    void reportPastTheTimeout()
    {
        connectTill(2);
        auto& w = openReports();
        QTRY_VERIFY(w.optSales->Value());
        clickOption(w.optSalesInvoiceWise);
        tds::Reply late;
        late.fromDatabase().after(8000);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (!r.text.startsWith(QLatin1String("select")) || !r.text.contains(QLatin1String("POS_ItemSale"))
                || r.text.contains(QLatin1String("1=0")))
                return false;
            out = late;
            return true;
        });
        Messages::clear();
        QTest::mouseClick(w.cmdShow, Qt::LeftButton);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().contains(kTooLong), qPrintable(Messages::last()));
        QVERIFY(!Messages::last().contains(kAnotherTill));
        QVERIFY(attentions(server().requests()) > 0);
        // The connection serves the next report.
        server().setScript(nullptr);
        Messages::clear();
        QTest::mouseClick(w.cmdShow, Qt::LeftButton);
        QCOMPARE(Messages::texts(), QStringList());
        QCOMPARE(ReportControl::runs().size(), 2);
    }

    // ------------------------------------------------------------ an outcome not known

    // A bill whose outcome is not known stays as it was sent: every key or
    // click that would change it, hold it or cancel it is refused with a
    // message naming it, and Tender looks it up. Stored: it goes on as that
    // bill, its receipt read back from the database; not stored: it is
    // stored now. Either way it is stored once, as the cashier saw it.
    void unsettledBillStaysAsSent_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("commitRuns");
        QTest::newRow("scan, stored") << "scan" << true;
        QTest::newRow("scan, not stored") << "scan" << false;
        QTest::newRow("quantity raised") << "quantity" << true;
        QTest::newRow("more cash") << "cash" << true;
        QTest::newRow("hold, stored") << "hold" << true;
        QTest::newRow("hold, not stored") << "hold" << false;
        QTest::newRow("cancel") << "cancel" << true;
        QTest::newRow("delete row") << "delete" << true;
        QTest::newRow("pay mode") << "paymode" << true;
        QTest::newRow("another customer") << "customer" << true;
        QTest::newRow("return window closed over it") << "return" << true;
        QTest::newRow("server still down") << "down" << true;
    }
    void unsettledBillStaysAsSent()
    {
        QFETCH(QString, road);
        QFETCH(bool, commitRuns);
        connectTill(2);
        auto& w = ringUpTwoLines();
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether bill 1 was stored")),
                 qPrintable(Messages::last()));
        QCOMPARE(w.unsettledDocument(), QStringLiteral("bill 1"));
        if (road != QLatin1String("down"))
            server().resume();

        Messages::clear();
        if (road == QLatin1String("scan")) {
            scanIntoFocus(kLaban);
            typeKey(Qt::Key_F7);
            typeKeys(QStringLiteral("50"));
        } else if (road == QLatin1String("quantity")) {
            typeKey(Qt::Key_Up);
            typeKey(Qt::Key_F11);
            typeKeys(QStringLiteral("2"));
            typeKey(Qt::Key_Return);
        } else if (road == QLatin1String("cash")) {
            typeKey(Qt::Key_F7);
            typeKeys(QStringLiteral("50"));
        } else if (road == QLatin1String("hold")) {
            typeKey(Qt::Key_F1, Qt::ControlModifier);
        } else if (road == QLatin1String("cancel")) {
            typeKey(Qt::Key_F4);
        } else if (road == QLatin1String("delete")) {
            typeKey(Qt::Key_F8);
        } else if (road == QLatin1String("paymode")) {
            typeKey(Qt::Key_F12);
        } else if (road == QLatin1String("customer")) {
            QTest::mouseClick(w.cmdGo, Qt::LeftButton);
        } else if (road == QLatin1String("return")) {
            // Opened from the tile menu and closed: it starts a new bill on
            // the sale window as it goes.
            typeKey(Qt::Key_F11, Qt::ControlModifier);
            QVERIFY(!formLoaded<frmSalesreturn>());
            openWindow(QStringLiteral("frmSalesreturn"));
            press(&form<frmSalesreturn>(), Qt::Key_F9);
            QVERIFY(!formLoaded<frmSalesreturn>());
            QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("1"));
            press(&w, Qt::Key_F4);
        } else if (road == QLatin1String("down")) {
            // Tender while the server is still down: still not known.
            typeKey(Qt::Key_F2);
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether bill 1 was stored")),
                     qPrintable(Messages::last()));
            Messages::clear();
            scanIntoFocus(kLaban);
            server().resume();
        }
        QVERIFY2(!Messages::shown().isEmpty(), qPrintable(road));
        for (const QString& m : Messages::texts())
            QVERIFY2(m.startsWith(kUnsettledBill) && m.contains(QStringLiteral("press Tender (F2)")), qPrintable(m));
        // Nothing of the bill changed, and no other window opened over it.
        QCOMPARE(cell(1, 2), kMilk);
        QCOMPARE(cell(2, 2), kBread);
        QCOMPARE(cell(1, 6), QStringLiteral("1"));
        QCOMPARE(w.txtAmoundReceived->text().toDouble(), 10.0);
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Cash Customer"));
        QVERIFY(w.isEnabled());

        Messages::clear();
        printer().clearDocuments();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        billStoredOnce();
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), QStringLiteral("0"));
        QCOMPARE(printer().documents().size(), 1);
        receiptIsTheStoredBill();
        QCOMPARE(w.unsettledDocument(), QString());
        // The till goes on with the next bill.
        QCOMPARE(grid()->Rows(), 2);
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kLaban);
        QCOMPARE(cell(1, 2), kLaban);
    }

    // A hold whose answer was lost: the bill stays as it was sent, and
    // Tender (or Hold) looks it up. Stored, the bill is on hold once and
    // the till starts the next bill; nothing is sold.
    void unsettledHoldIsHeldOnce_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<Qt::Key>("lookUp");
        QTest::newRow("stored, Tender") << true << Qt::Key_F2;
        QTest::newRow("not stored, Hold") << false << Qt::Key_F1;
    }
    void unsettledHoldIsHeldOnce()
    {
        QFETCH(bool, commitRuns);
        QFETCH(Qt::Key, lookUp);
        connectTill(2);
        auto& w = ringUpTwoLines();
        const QString held = stored(QStringLiteral("select count(*) from POS_ItemSaleHold"));
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        typeKey(Qt::Key_F1, Qt::ControlModifier);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether held bill")),
                 qPrintable(Messages::last()));
        // The cashier is told that Tender settles the hold and sells nothing.
        const QString settles = QStringLiteral("Tender (F2) or Hold (Ctrl+F1) finds out whether it was held");
        const QString sellsNothing = QStringLiteral("F2 here settles the hold; it does not sell the bill.");
        QVERIFY2(Messages::last().contains(settles) && Messages::last().contains(sellsNothing),
                 qPrintable(Messages::last()));
        QVERIFY(w.unsettledDocument().startsWith(QStringLiteral("held bill")));
        server().resume();
        server().setScript(nullptr);

        Messages::clear();
        scanIntoFocus(kLaban);
        typeKey(Qt::Key_F4);
        QVERIFY(!Messages::shown().isEmpty());
        for (const QString& m : Messages::texts())
            QVERIFY2(m.startsWith(QStringLiteral("Held bill")) && m.contains(QStringLiteral("may already be stored"))
                         && m.contains(settles) && m.contains(sellsNothing),
                     qPrintable(m));

        Messages::clear();
        typeKey(lookUp, lookUp == Qt::Key_F1 ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!")});
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), QString::number(held.toInt() + 1));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailesHold where SalesId = (select max(SalesId) "
                                       "from POS_ItemSaleHold)")),
                 QStringLiteral("2"));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QStringLiteral("0"));
        QCOMPARE(w.unsettledDocument(), QString());
        QCOMPARE(grid()->Rows(), 2);
    }

    // A second save whose outcome is not known (a purchase in the back
    // office) does not make the first be forgotten: each is looked up before
    // its own window saves again, and each is stored once.
    void twoUnsettledDocuments()
    {
        connectTill(2);
        auto& sale = ringUpTwoLines();
        tenderWithItsAnswerLost(true);
        typeKey(Qt::Key_F2);
        QCOMPARE(sale.unsettledDocument(), QStringLiteral("bill 1"));
        server().resume();

        auto& purchase = enterPurchase();
        tenderWithItsAnswerLost(true);
        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether purchase 1 was stored")),
                 qPrintable(Messages::last()));
        server().resume();
        server().setScript(nullptr);

        Messages::clear();
        press(&sale, Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        billStoredOnce();
        receiptIsTheStoredBill();

        Messages::clear();
        press(&purchase, Qt::Key_F7);
        QCOMPARE(Messages::texts(),
                 (QStringList{QStringLiteral("Purchase 1 of TILL1 (supplier 2, invoice 41) was stored at 09:05; it is "
                                             "in the purchase list."),
                              kPurchaseSaved}));
        QCOMPARE(stored(QStringLiteral("select count(*) from Item_Purchase")), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("select StockIn from Item_Master where itemid = 9")), QStringLiteral("105"));
    }

    // A new customer or supplier (opening balance 500) whose save's answer
    // was lost stays on screen as it was sent: a key typed into it is
    // refused and says why, and Save says while the server cannot be asked
    // that it is still not known. Once the server answers, Save looks it up
    // by what its own save made (its code, ledger and transaction number),
    // whatever became of it meanwhile at another station, and says so in
    // one box; it is never stored twice, nor told "not stored" when it was.
    void typedOverOneFoundStoredIsStoredNext_data()
    {
        QTest::addColumn<QString>("window");
        // What happens at other stations before Save is pressed again.
        QTest::addColumn<QString>("meanwhile");
        // Whether the lost commit ran.
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("rows");
        // The opening vouchers: how many, their sum.
        QTest::addColumn<QString>("vouchers");

        struct Party {
            const char* window;
            const char* title;
            const char* list;
            const char* saved;
            int code;
        };
        const Party parties[] = {
            {"customer", "Customer 4 of TILL1 (Audit One)", "it is in the customer list", "Record Saved.", 4},
            {"supplier", "Supplier 3 of TILL1 (Audit One)", "it is in the supplier list", "Record saved", 3},
        };
        for (const Party& p : parties) {
            const QString title = QString::fromLatin1(p.title);
            const QString list = QString::fromLatin1(p.list);
            const auto row = [&](const char* road) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(p.window), QLatin1String(road))))
                    << QString::fromLatin1(p.window) << QString::fromLatin1(road);
            };
            const QString code = QString::number(p.code), next = QString::number(p.code + 1);
            row("nothing") << true << QStringList{title + QStringLiteral(" was stored at 09:05; ") + list + '.'}
                           << code + QStringLiteral("|Audit One|20|1") << QStringLiteral("1|500");
            row("renamed") << true
                           << QStringList{title
                                          + QStringLiteral(" was stored at 09:05 and has been changed since (it now "
                                                           "holds name Audit One Ltd); ")
                                          + list + '.'}
                           << code + QStringLiteral("|Audit One Ltd|20|1") << QStringLiteral("1|500");
            row("deleted") << true
                           << QStringList{title + QStringLiteral(" was stored at 09:05 and has been deleted since.")}
                           << QString() << QStringLiteral("1|500");
            // Deleted at another station by other means: its ledger
            // account kept.
            row("deleted, its ledger kept")
                << true << QStringList{title + QStringLiteral(" was stored at 09:05 and has been deleted since.")}
                << QString() << QStringLiteral("1|500");
            // The code a delete freed, taken at once by another till's
            // record: the lost one is still found deleted, not "not stored".
            row("deleted, its code taken") << true
                                           << QStringList{title
                                                          + QStringLiteral(" was stored at 09:05 and has been "
                                                                           "deleted since.")}
                                           << code + QStringLiteral("|Other Till|21|2") << QStringLiteral("1|500");
            // Another till's record takes the next code.
            row("next code taken") << true << QStringList{title + QStringLiteral(" was stored at 09:05; ") + list + '.'}
                                   << code + QStringLiteral("|Audit One|20|1\n") + next
                                          + QStringLiteral("|Other Till|21|2")
                                   << QStringLiteral("1|500");
            // Not stored: Save stores it in the same press, with no box
            // saying it was not.
            row("not stored") << false << QStringList{QString::fromLatin1(p.saved)}
                              << code + QStringLiteral("|Audit One|20|1") << QStringLiteral("1|500");
        }
    }
    void typedOverOneFoundStoredIsStoredNext()
    {
        QFETCH(QString, window);
        QFETCH(QString, meanwhile);
        QFETCH(bool, commitRuns);
        QFETCH(QStringList, told);
        QFETCH(QString, rows);
        QFETCH(QString, vouchers);
        connectTill(2);
        auto& menu = adminMenu();
        const bool customer = window == QLatin1String("customer");
        const QString table = customer ? QStringLiteral("POS_CustomerMaster") : QStringLiteral("Item_SupplierMaster");
        const QString codeColumn = customer ? QStringLiteral("custcode") : QStringLiteral("supcode");
        const QString nameColumn = customer ? QStringLiteral("custname") : QStringLiteral("supname");
        const int code = customer ? 4 : 3;
        const QString document = customer ? QStringLiteral("Customer 4") : QStringLiteral("Supplier 3");

        // New, the name, an opening balance of 500 (the window's own side).
        QPushButton* save = nullptr;
        TextBox* name = nullptr;
        typeNewParty(customer, menu, &save, &name);
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        click(save);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether %1 was stored")
                                                 .arg(document.toLower())),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);

        // Held as it was sent: a name typed over it is refused, once for
        // all its keys, and stays unchanged.
        clickInto(name);
        Messages::clear();
        typeText(QStringLiteral("Audit Two"));
        QCOMPARE(Messages::texts(),
                 QStringList{document
                             + QStringLiteral(" may already be stored: the database server was told to store it, but "
                                              "its answer did not come back. It stays on screen as it was sent, and "
                                              "nothing on it can be changed, nor another started, until it is looked "
                                              "up: press Save to look it up and store it if it was not, or Cancel to "
                                              "look it up and clear it.")});
        QCOMPARE(name->text(), QStringLiteral("Audit One"));

        // Saved while the server still cannot be asked: still not known.
        Messages::clear();
        click(save);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is still not known whether %1 of TILL1 (Audit One) "
                                                            "was stored: the database server cannot be asked now. %2 "
                                                            "stays on screen as it was sent; once the server can be "
                                                            "reached, press Save to look it up and store it if it was "
                                                            "not, or Cancel to look it up and clear it. It is never "
                                                            "stored twice. (")
                                                 .arg(document.toLower(), document)),
                 qPrintable(Messages::last()));
        server().resume();

        // Other stations meanwhile (code, ledger and transaction as their
        // own saves would take them).
        const auto otherTill = [&](int otherCode, int ledger, int transNo) {
            QCOMPARE(db().exec(QStringLiteral("insert into %1 (%2, %3, ledgerid, transno) values (?, 'Other Till', ?, ?)")
                                   .arg(table, codeColumn, nameColumn),
                               {otherCode, ledger, transNo}),
                     1);
        };
        if (meanwhile == QLatin1String("renamed")) {
            QCOMPARE(db().exec(QStringLiteral("update %1 set %2 = 'Audit One Ltd' where %3 = ?")
                                   .arg(table, nameColumn, codeColumn),
                               {code}),
                     1);
        } else if (meanwhile.startsWith(QLatin1String("deleted"))) {
            // As the customer master deletes: the record and its ledger
            // account; its opening voucher stays in the accounts.
            QCOMPARE(db().exec(QStringLiteral("delete from %1 where %2 = ?").arg(table, codeColumn), {code}), 1);
            if (!meanwhile.endsWith(QLatin1String("kept")))
                QCOMPARE(db().exec(QStringLiteral("delete from AC_SubGroups where Ledgerid = 20")), 1);
            if (meanwhile.endsWith(QLatin1String("taken")))
                otherTill(code, 21, 2);
        } else if (meanwhile == QLatin1String("next code taken")) {
            otherTill(code + 1, 21, 2);
        }

        Messages::clear();
        click(save);
        QCOMPARE(Messages::texts(), told);
        QCOMPARE(stored(QStringLiteral("select %1, %2, ledgerid, transno from %3 where %1 >= %4 order by %1")
                            .arg(codeColumn, nameColumn, table)
                            .arg(code)),
                 rows);
        QCOMPARE(stored(QStringLiteral("select count(*), sum(Amount) from AC_Voucher")), vouchers);
        // The window goes on as after its own save: idle, nothing held.
        QCOMPARE(customer ? form<frmCustomerMaster>().editMode : form<frmSupplierMaster>().editMode, qint16(0));
        QVERIFY(name->text().isEmpty());
        Messages::clear();
        click(customer ? form<frmCustomerMaster>().cmdNew : form<frmSupplierMaster>().cmdNew);
        QCOMPARE(Messages::texts(), QStringList());
    }

    // A customer's Delete whose answer was lost, the server down: once it
    // is back, Delete pressed again looks the first one up by its mark:
    // stored, it says the customer is deleted and deletes nothing more;
    // not stored, it deletes it now. The customer is deleted once.
    void customerDeletedWithItsAnswerLost_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::newRow("stored") << true;
        QTest::newRow("not stored") << false;
    }
    void customerDeletedWithItsAnswerLost()
    {
        QFETCH(bool, commitRuns);
        connectTill(2);
        auto& w = auditOneFoundByFindEdit();

        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        Messages::answer(MbResult::Yes);
        click(w.cmdDelete);
        QCOMPARE(Messages::shown().size(), 2);
        QVERIFY2(Messages::last().startsWith(
                     QStringLiteral("It is not known yet whether deletion of customer 4 was stored")),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        server().resume();
        // Delete again looks the deletion up first: found stored, it says so
        // and deletes nothing; not stored, the customer is deleted now.
        Messages::clear();
        if (!commitRuns)
            Messages::answer(MbResult::Yes);
        click(w.cmdDelete);
        const QStringList told = commitRuns
            ? QStringList{QStringLiteral("Deletion of customer 4 of TILL1 was stored at 09:05; it is no longer in the "
                                         "list.")}
            : QStringList{QStringLiteral("Are you sure you want to delete?"), QStringLiteral("Record Deleted.")};
        QCOMPARE(Messages::texts(), told);
        QVERIFY(w.txtCustomerName->text().isEmpty());
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_CustomerMaster where custcode = 4")),
                 QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("select count(*) from AC_SubGroups where Ledgerid = 20")), QStringLiteral("0"));
        QVERIFY(!onTheComputersRecord(QStringLiteral("Deletion of customer 4")));
    }

    // A Delete whose answer was lost holds the customer (or the items
    // listed) on screen as sent: a key typed, and Save, are refused. Cancel,
    // Escape, Close (its button or F9) and the window's X look the deletion
    // up before it goes: found stored, one box says so and the window goes
    // on as after it; found not stored, or one that cannot be looked up (no
    // table of marks), the user is asked, and by default it stays on screen
    // so that Delete, pressed again, deletes it then, once. Nothing of it is
    // left on the computer's record untold.
    void lostDeletionIsLookedUpBeforeItGoes_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<bool>("marks");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer"); // -1: the default
        const int yes = int(MbResult::Yes);
        QTest::newRow("customer, stored, Cancel") << true << true << true << "Cancel" << -1;
        QTest::newRow("customer, stored, Escape") << true << true << true << "Escape" << -1;
        QTest::newRow("customer, stored, Close") << true << true << true << "Close" << -1;
        QTest::newRow("customer, stored, X") << true << true << true << "X" << -1;
        QTest::newRow("customer, not stored, Cancel, kept") << true << false << true << "Cancel" << -1;
        QTest::newRow("customer, not stored, Escape, cleared") << true << false << true << "Escape" << yes;
        QTest::newRow("customer, not stored, Close, kept") << true << false << true << "Close" << -1;
        QTest::newRow("customer, not stored, X, closed") << true << false << true << "X" << yes;
        QTest::newRow("customer, stored, no marks, Cancel, kept") << true << true << false << "Cancel" << -1;
        QTest::newRow("customer, stored, no marks, X, closed") << true << true << false << "X" << yes;
        QTest::newRow("customer, not stored, no marks, Escape, cleared") << true << false << false << "Escape" << yes;
        QTest::newRow("customer, not stored, no marks, X, kept") << true << false << false << "X" << -1;
        QTest::newRow("customer, stored, Close while the server is down") << true << true << true << "Close, down"
                                                                          << -1;
        QTest::newRow("items, not stored, Cancel, cleared") << false << false << true << "Cancel" << yes;
        QTest::newRow("items, not stored, Close, cleared") << false << false << true << "Close" << yes;
        QTest::newRow("items, not stored, F9, kept") << false << false << true << "F9" << -1;
        QTest::newRow("items, not stored, X, kept") << false << false << true << "X" << -1;
    }
    void lostDeletionIsLookedUpBeforeItGoes()
    {
        QFETCH(bool, customer);
        QFETCH(bool, commitRuns);
        QFETCH(bool, marks);
        QFETCH(QString, command);
        QFETCH(int, answer);
        connectTill(2);
        if (!marks)
            withoutMarks();
        QPointer<Form> window;
        QWidget *deleteButton = nullptr, *cancel = nullptr, *close = nullptr;
        QString document, rows;
        std::function<bool()> onScreen, cleared;
        if (customer) {
            auto& w = auditOneFoundByFindEdit();
            window = &w;
            deleteButton = w.cmdDelete;
            cancel = w.cmdCancel;
            close = w.cmdClose;
            document = QStringLiteral("deletion of customer 4");
            rows = QStringLiteral("select count(*) from POS_CustomerMaster where custcode = 4");
            onScreen = [&w] { return w.txtCustomerName->text() == QLatin1String("Audit One") && w.editMode == 2; };
            cleared = [&w] { return w.txtCustomerName->text().isEmpty() && w.editMode == 0; };
        } else {
            auto& w = openItemMaster();
            window = &w;
            deleteButton = w.CmdDelete;
            cancel = w.cmdCancel;
            close = w.cmdClose;
            document = QStringLiteral("item deletion ") + kiteListedForDeletion(w);
            rows = QStringLiteral("select count(*) from Item_Master where itemname = 'Kite'");
            onScreen = [&w] { return listedItems(w) == QStringList{QStringLiteral("Kite")}; };
            cleared = [&w] { return listedItems(w).isEmpty(); };
        }
        const QString title = documentTitle(document) + QStringLiteral(" of TILL1") +
                              (customer ? QString() : QStringLiteral(" (Kite)"));
        const QString deleted = customer ? QStringLiteral("Record Deleted.") : QString::fromLatin1(frmItemMaster::kDeleted);

        // The Delete, its answer lost; then the server is back.
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        if (customer)
            Messages::answer(MbResult::Yes);
        click(deleteButton);
        QVERIFY2(Messages::last().startsWith(
                     (marks ? QStringLiteral("It is not known yet whether %1 was stored")
                            : QStringLiteral("It is not known whether %1 was stored: the database server was told to "
                                             "store it, but its answer did not come back; its save left no mark in "
                                             "the database"))
                         .arg(document)),
                 qPrintable(Messages::last()));
        const bool down = command == QLatin1String("Close, down");
        if (!down) {
            server().setScript(nullptr);
            server().resume();
        }
        QVERIFY(onScreen());

        // Held as it was sent: a key typed, and Save, are refused.
        if (customer) {
            auto& w = form<frmCustomerMaster>();
            clickInto(w.txtCustomerName);
            Messages::clear();
            typeText(QStringLiteral("x"));
            const QStringList refusal{
                QStringLiteral("Deletion of customer 4 may already be stored: the database server was told to store "
                               "it, but its answer did not come back. It stays on screen as it was sent, and nothing "
                               "on it can be changed, nor another started, until it is looked up: press Delete to "
                               "look it up and delete the customer if it was not, or Cancel to look it up and clear "
                               "it.")};
            QCOMPARE(Messages::texts(), refusal);
            Messages::clear();
            click(w.cmdSave);
            QCOMPARE(Messages::texts(), refusal);
            QVERIFY(onScreen());
        }

        Messages::clear();
        if (answer >= 0)
            Messages::answer(MbResult(answer));
        if (command == QLatin1String("Cancel"))
            click(cancel);
        else if (command == QLatin1String("Escape"))
            pressKey(Qt::Key_Escape);
        else if (command.startsWith(QLatin1String("Close")))
            click(close);
        else if (command == QLatin1String("F9"))
            pressKey(Qt::Key_F9);
        else
            window->close();
        const QString box =
            !marks ? QStringLiteral("It is not known whether %1 was stored: its save left no mark in the database to "
                                    "look it up by, so only a look at what is stored can tell.\n\nClear it from the "
                                    "screen without storing it? Answer Yes once you have checked that it is stored, "
                                    "or if it is not wanted; No: it stays on screen as it was sent, and deleting "
                                    "it asks again.")
                         .arg(title.left(1).toLower() + title.mid(1))
            : commitRuns ? QStringLiteral("%1 was stored at 09:05; %2.")
                               .arg(title, customer ? QStringLiteral("it is no longer in the list")
                                                    : QStringLiteral("its items are no longer in the item list"))
                         : QStringLiteral("%1 was not stored. Clear it from the screen anyway? Yes clears it; No "
                                          "keeps it on screen, and %2.")
                               .arg(title, customer ? QStringLiteral("Delete deletes it")
                                                    : QStringLiteral("Delete (F8) deletes its items"));
        if (down) {
            // Closed while the server cannot be asked: left on the record,
            // and told once when the window next opens.
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(QStringLiteral(
                         "It is still not known whether deletion of customer 4 of TILL1 was stored: the database "
                         "server cannot be asked now. It stays on this computer's record: it is looked up when a "
                         "window of its kind next opens, or when the program next starts.")),
                     qPrintable(Messages::last()));
            QTRY_VERIFY(window.isNull() || !window->isVisible());
            server().setScript(nullptr);
            server().resume();
            Messages::clear();
            auto& again = form<frmCustomerMaster>();
            fromTheMenu(adminMenu().lblcmdcustomers, again);
            QCOMPARE(Messages::texts(), QStringList{box});
            QCOMPARE(stored(rows), QStringLiteral("0"));
            QVERIFY(!onTheComputersRecord(document));
            return;
        }
        QCOMPARE(Messages::texts(), QStringList{box});
        QCOMPARE(Messages::shown().first().buttons, marks && commitRuns ? MbButtons::OK : MbButtons::YesNoKeep);

        const bool closing = command != QLatin1String("Cancel") && command != QLatin1String("Escape");
        if ((marks && commitRuns) || answer == int(MbResult::Yes)) {
            // Gone from the screen, as the user was told or chose.
            if (closing)
                QTRY_VERIFY(window.isNull() || !window->isVisible());
            else
                QVERIFY(cleared());
            QCOMPARE(stored(rows), QLatin1String(commitRuns ? "0" : "1"));
            QVERIFY(!onTheComputersRecord(document));
            return;
        }
        // Kept on screen (the window open); Delete then deletes it, once.
        QVERIFY(!window.isNull() && window->isVisible());
        QVERIFY(onScreen());
        QCOMPARE(stored(rows), QLatin1String(commitRuns ? "0" : "1"));
        Messages::clear();
        if (!marks)
            Messages::answer(MbResult::Yes); // checked: not stored
        if (customer)
            Messages::answer(MbResult::Yes); // sure
        click(deleteButton);
        QStringList told;
        if (!marks)
            told << QStringLiteral("It is not known whether %1 was stored: its save left no mark in the database to "
                                   "look it up by, so only a look at what is stored can tell.\n\nDelete it now? "
                                   "Answer Yes only once you have checked that it is not stored; No: it stays on "
                                   "screen as it was sent.")
                        .arg(title.left(1).toLower() + title.mid(1));
        if (customer)
            told << QStringLiteral("Are you sure you want to delete?");
        told << (commitRuns ? QStringLiteral("Customer 4 is no longer stored; nothing was changed.") : deleted);
        QCOMPARE(Messages::texts(), told);
        QCOMPARE(stored(rows), QStringLiteral("0"));
        QVERIFY(cleared());
        QVERIFY(!onTheComputersRecord(document));
    }

    // The same clerk goes on after a customer whose answer was lost (stored):
    // Cancel looks it up and says it is stored; Find/Edit changes it (that
    // change's answer lost too, and found stored by Save); the next customer
    // is stored at its own Save, with no word of the first.
    // The window closed while the server cannot be asked tells it once, when
    // it next opens.
    void customerFoundStoredIsChangedByFindEdit_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("Cancel") << false;
        QTest::newRow("window closed and opened again") << true;
    }
    void customerFoundStoredIsChangedByFindEdit()
    {
        QFETCH(bool, closed);
        connectTill(2);
        auto& menu = adminMenu();
        auto* w = &form<frmCustomerMaster>();
        fromTheMenu(menu.lblcmdcustomers, *w);
        click(w->cmdNew);
        typeAndEnter(QStringLiteral("Audit One"));
        clickInto(w->txtopeningBal);
        typeText(QStringLiteral("500"));
        tenderWithItsAnswerLost(true);
        click(w->cmdSave);
        server().setScript(nullptr);
        const QString found = QStringLiteral("Customer 4 of TILL1 (Audit One) was stored at 09:05; it is in the "
                                             "customer list.");
        Messages::clear();
        if (closed) {
            click(w->cmdClose);
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(QStringLiteral(
                         "It is still not known whether customer 4 of TILL1 (Audit One) was stored: the database "
                         "server cannot be asked now. It stays on this computer's record: it is looked up when a "
                         "window of its kind next opens, or when the program next starts. Do not enter it again "
                         "until then. (")),
                     qPrintable(Messages::last()));
            QTRY_VERIFY(!formLoaded<frmCustomerMaster>());
            server().resume();
            Messages::clear();
            w = &form<frmCustomerMaster>();
            fromTheMenu(menu.lblcmdcustomers, *w);
            QCOMPARE(Messages::texts(), QStringList{found});
            click(w->cmdClose);
            QTRY_VERIFY(!formLoaded<frmCustomerMaster>());
            Messages::clear();
            w = &form<frmCustomerMaster>();
            fromTheMenu(menu.lblcmdcustomers, *w);
            QCOMPARE(Messages::texts(), QStringList());
        } else {
            server().resume();
            click(w->cmdCancel);
            QCOMPARE(Messages::texts(), QStringList{found});
            QCOMPARE(w->editMode, qint16(0));
        }

        // Find/Edit brings it in and renames it.
        Messages::clear();
        click(w->cmdEdit);
        // The customer finder, its search box taking the keys.
        QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow() != w);
        typeText(QStringLiteral("Audit"));
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(w->txtCustomerCode->text(), QStringLiteral("4"));
        QVERIFY(QTest::qWaitForWindowActive(w));
        clickInto(w->txtCustomerName);
        retypeFocused(QStringLiteral("Audit One Ltd"));
        // That change's answer lost too: it is held, and Save looks it up.
        tenderWithItsAnswerLost(true);
        click(w->cmdSave);
        QCOMPARE(Messages::texts().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether the change to customer 4 was "
                                                            "stored")),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        server().resume();
        Messages::clear();
        click(w->cmdSave);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("The change to customer 4 of TILL1 (Audit One Ltd) was "
                                                               "stored at 09:05; it is in the customer list.")});
        QCOMPARE(w->editMode, qint16(0));

        // The next customer, stored at its own Save.
        Messages::clear();
        click(w->cmdNew);
        typeAndEnter(QStringLiteral("Audit Two"));
        click(w->cmdSave);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Record Saved.")});
        QCOMPARE(stored(QStringLiteral("select custcode, custname, ledgerid, transno from POS_CustomerMaster where "
                                       "custcode > 3 order by custcode")),
                 QStringLiteral("4|Audit One Ltd|20|1\n5|Audit Two|21|2"));
        QCOMPARE(stored(QStringLiteral("select TransNo, printf('%.2f', Amount) from AC_Voucher order by TransNo")),
                 QStringLiteral("1|500.00\n2|0.00"));
        QCOMPARE(stored(QStringLiteral("select Ledgerid, subgroupname from AC_SubGroups where Ledgerid >= 20")),
                 QStringLiteral("20|Audit One Ltd\n21|Audit Two"));
    }

    // A change to a purchase whose save's answer was lost (it was stored)
    // stays on screen as it was sent: another invoice number typed over it
    // is refused and says why. F7 looks it up: while the server cannot be
    // asked it says so; once it can, one box says that the change was
    // stored and the window goes on as after its own update. Then the next
    // change is an ordinary one, stored once.
    void purchaseChangeTypedOverOneFoundStoredIsStoredNext()
    {
        connectTill(2);
        adminMenu();
        // Purchase 1 saved, then loaded by Find/Edit for a change.
        auto& w = enterPurchase(QStringLiteral("41"), QStringLiteral("1"));
        typeKey(Qt::Key_F7);
        QCOMPARE(stored(QStringLiteral("select count(*) from Item_Purchase")), QStringLiteral("1"));
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        frmFindPurchase* f = nullptr;
        QTRY_VERIFY((f = qobject_cast<frmFindPurchase*>(QApplication::activeWindow())));
        QTest::mouseClick(f->optPurID, Qt::LeftButton, {}, QPoint(6, f->optPurID->height() / 2));
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(focused(), static_cast<QWidget*>(f->txtPurchaseId));
        typeText(QStringLiteral("1"));
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(w.loadedPurchase, qint64(1));
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const auto typeOver = [&] {
            clickInto(w.TxtInVoiceNo);
            retypeFocused(QStringLiteral("43"));
            pressKey(Qt::Key_Return);
        };

        tenderWithItsAnswerLost(true);
        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known")), qPrintable(Messages::last()));
        server().setScript(nullptr);

        const QString held = QStringLiteral("The change to purchase 1 of TILL1 (supplier 1, invoice 41, total 9.20, 1 "
                                            "lines)");
        Messages::clear();
        typeOver();
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("The change to purchase 1 may already be stored: the database server was "
                                            "told to store it, but its answer did not come back. It stays on screen "
                                            "as it was sent, and nothing on it can be changed, nor another started, "
                                            "until it is looked up: press Save (F7) to look it up and store it if it "
                                            "was not, or Cancel to look it up and clear it.")});
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("41"));

        // Saved while the server still cannot be asked: said, and kept.
        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is still not known whether ")), qPrintable(Messages::last()));
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("41"));

        server().resume();
        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::texts(),
                 (QStringList{held + QStringLiteral(" was stored at 09:05; it is in the purchase list."),
                              QStringLiteral("Record Updated; Do you want to print this invoice?")}));

        // The next change is an ordinary one.
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        QTRY_VERIFY((f = qobject_cast<frmFindPurchase*>(QApplication::activeWindow())));
        QTest::mouseClick(f->optPurID, Qt::LeftButton, {}, QPoint(6, f->optPurID->height() / 2));
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(focused(), static_cast<QWidget*>(f->txtPurchaseId));
        typeText(QStringLiteral("1"));
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(w.loadedPurchase, qint64(1));
        QVERIFY(QTest::qWaitForWindowActive(&w));
        typeOver();
        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Record Updated; Do you want to print this invoice?")});
        // The purchase's stock raised once, and one voucher for it.
        QCOMPARE(stored(QStringLiteral("select p.PurchaseId, p.InvNo, m.StockIn, (select count(*) from AC_Voucher "
                                       "where vType = 'PURCHASE') from Item_Purchase p, Item_Master m where m.itemid "
                                       "= 9")),
                 QStringLiteral("1|43|105|1"));
    }

    // An item listed for deletion by a Delete whose answer was lost stays
    // listed as it was sent: a barcode typed is refused. Delete pressed
    // again looks the deletion up: found stored, one box says so and the
    // list empties; not stored, the item is deleted then, once.
    void itemDeletedAgainAfterItsAnswerLost_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::newRow("deletion stored") << true;
        QTest::newRow("deletion not stored") << false;
    }
    void itemDeletedAgainAfterItsAnswerLost()
    {
        QFETCH(bool, commitRuns);
        connectTill(2);
        auto& w = openItemMaster();
        const QString barcode = QStringLiteral("2000000000050");
        const QString kites = QStringLiteral("select count(*) from Item_Master where itemname = 'Kite'");
        const auto listed = [&w] { return listedItems(w); };
        const QString kite = kiteListedForDeletion(w);

        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        click(w.CmdDelete);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether item deletion %1 was stored")
                                                 .arg(kite)),
                 qPrintable(Messages::last()));
        QCOMPARE(stored(kites), commitRuns ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(listed(), QStringList{QStringLiteral("Kite")});
        server().setScript(nullptr);
        server().resume();

        // Held as sent: nothing typed goes in.
        click(w.txtBarcode_No);
        Messages::clear();
        typeText(barcode);
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("Item deletion %1 may already be stored: the database server was told to "
                                            "store it, but its answer did not come back. It stays on screen as it was "
                                            "sent, and nothing on it can be changed, nor another started, until it is "
                                            "looked up: press Delete (F8) to look it up and delete its items if it "
                                            "was not, or Cancel to look it up and clear it.")
                                 .arg(kite)});
        QCOMPARE(listed(), QStringList{QStringLiteral("Kite")});
        // Save stores nothing over a deletion held: it says the same.
        const QStringList refusal = Messages::texts();
        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(), refusal);
        QCOMPARE(stored(kites), commitRuns ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(listed(), QStringList{QStringLiteral("Kite")});

        Messages::clear();
        click(w.CmdDelete);
        QCOMPARE(Messages::texts(),
                 QStringList{commitRuns ? QStringLiteral("Item deletion %1 of TILL1 (Kite) was stored at 09:05; its "
                                                         "items are no longer in the item list.")
                                              .arg(kite)
                                        : QString::fromLatin1(frmItemMaster::kDeleted)});
        QCOMPARE(stored(kites), QStringLiteral("0"));
        QCOMPARE(listed(), QStringList());

    }

    // A new item saved by a Save whose answer was lost stays listed as it
    // was sent: nothing typed goes in. Save pressed again looks the batch
    // up: found stored, one box names it and the list empties; not stored,
    // it is stored then, once. Either way there is one such item.
    void itemBatchAfterItsAnswerLost_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::newRow("stored") << true;
        QTest::newRow("not stored") << false;
    }
    void itemBatchAfterItsAnswerLost()
    {
        QFETCH(bool, commitRuns);
        connectTill(2);
        auto& w = openItemMaster();
        const QString kites = QStringLiteral("select count(*), max(itemid), printf('%.2f', SalesRate) from Item_Master "
                                             "where itemname = 'Kite'");
        const QString next = typeKiteBatch(w);
        clickWithItsAnswerLost(commitRuns, w.cmdSave, QStringLiteral("item batch %1").arg(next));

        click(w.txtBarcode_No);
        Messages::clear();
        typeText(QStringLiteral("123"));
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("Item batch %1 may already be stored: the database server was told to "
                                            "store it, but its answer did not come back. It stays on screen as it was "
                                            "sent, and nothing on it can be changed, nor another started, until it is "
                                            "looked up: press Save to look it up and store it if it was not, or "
                                            "Cancel to look it up and clear it.")
                                 .arg(next)});
        QVERIFY(w.txtBarcode_No->text().isEmpty());

        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::shown().size(), 1);
        if (commitRuns)
            QCOMPARE(Messages::last(), QStringLiteral("Item batch %1 of TILL1 (Kite) was stored at 09:05; its items are "
                                                      "in the item list.")
                                           .arg(next));
        else
            QVERIFY2(Messages::last().startsWith(QString::fromLatin1(frmItemMaster::kSaved)),
                     qPrintable(Messages::last()));
        QCOMPARE(stored(kites), QStringLiteral("1|%1|2.00").arg(next));
        QCOMPARE(w.FlxItemDetailes->Rows(), 1);
    }

    // The change of one item (its price typed over, Enter) whose answer was
    // lost stays on screen as it was sent: a key typed is refused. Save
    // looks it up: found stored, one box names it and the entry empties;
    // not stored, the change is made then, once.
    void itemChangeAfterItsAnswerLost_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::newRow("stored") << true;
        QTest::newRow("not stored") << false;
    }
    void itemChangeAfterItsAnswerLost()
    {
        QFETCH(bool, commitRuns);
        connectTill(2);
        auto& w = openItemMaster();
        typeMilkRates(w, {}, QStringLiteral("6.25"));

        changeEnteredWithItsAnswerLost(commitRuns);
        QCOMPARE(Messages::shown().size(), 1);

        Messages::clear();
        typeText(QStringLiteral("9"));
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("The change to item 1 may already be stored: the database server was "
                                            "told to store it, but its answer did not come back. It stays on screen "
                                            "as it was sent, and nothing on it can be changed, nor another started, "
                                            "until it is looked up: press Save to look it up and store it if it "
                                            "was not, or Cancel to look it up and clear it.")});
        QCOMPARE(w.txtsalesrate->text(), QStringLiteral("6.25"));
        // A message over the window is still the user's to answer.
        Messages::clear();
        QMessageBox box(QMessageBox::Information, QStringLiteral("Quennor"), QStringLiteral("A message"),
                        QMessageBox::Ok, &w);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(!box.isVisible());
        QCOMPARE(Messages::texts(), QStringList());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(),
                 QStringList{commitRuns ? QStringLiteral("The change to item 1 of TILL1 (Fresh Milk 1L) was stored at "
                                                         "09:05; it is in the item list.")
                                        : QStringLiteral("The BARCODE NO, MCId, Arabic Item Name, UOM, COST AND Sales "
                                                         "rate for the item Fresh Milk 1L has been updated")});
        QCOMPARE(stored(QStringLiteral("select count(*), printf('%.2f', SalesRate) from Item_Master where itemname = "
                                       "'Fresh Milk 1L'")),
                 QStringLiteral("1|6.25"));
        QVERIFY(w.txtitemName->text().isEmpty());
        QCOMPARE(focusedName(), QStringLiteral("txtBarcode_No"));
    }

    // The change of one item found not stored by Cancel and kept on screen
    // (No): the box names what stores it, Enter in its Sales Rate, and that
    // key stores it once; Save, which stores a batch, is not promised.
    void itemChangeKeptAfterNotStoredIsStoredByItsKey()
    {
        connectTill(2);
        auto& w = openItemMaster();
        typeMilkRates(w, {}, QStringLiteral("6.25"));
        changeEnteredWithItsAnswerLost(false);

        Messages::clear();
        Messages::answer(MbResult::No);
        click(w.cmdCancel);
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("The change to item 1 of TILL1 (Fresh Milk 1L) was not stored. Clear it "
                                            "from the screen anyway? Yes clears it; No keeps it on screen, and Enter "
                                            "in its Sales Rate stores it.")});
        QCOMPARE(w.txtsalesrate->text(), QStringLiteral("6.25"));
        QCOMPARE(stored(QStringLiteral("select printf('%.2f', SalesRate) from Item_Master where itemname = "
                                       "'Fresh Milk 1L'")),
                 QStringLiteral("5.75"));

        Messages::clear();
        click(w.txtsalesrate);
        pressKey(Qt::Key_Return);
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("The BARCODE NO, MCId, Arabic Item Name, UOM, COST AND Sales rate for "
                                            "the item Fresh Milk 1L has been updated")});
        QCOMPARE(stored(QStringLiteral("select count(*), printf('%.2f', SalesRate) from Item_Master where itemname = "
                                       "'Fresh Milk 1L'")),
                 QStringLiteral("1|6.25"));
    }

    // The change of one item held after its answer was lost is Save's to
    // look up: Delete, by its key (F8) or its button, deletes nothing and
    // says what to press, naming only Save and Cancel; the change stays held
    // as it was sent, and Save then looks it up (and makes it, not stored).
    void itemChangeHeldRefusesDelete_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("stored, F8") << true << true;
        QTest::newRow("stored, Delete button") << true << false;
        QTest::newRow("not stored, F8") << false << true;
        QTest::newRow("not stored, Delete button") << false << false;
    }
    void itemChangeHeldRefusesDelete()
    {
        QFETCH(bool, commitRuns);
        QFETCH(bool, byKey);
        connectTill(2);
        auto& w = openItemMaster();
        typeMilkRates(w, QStringLiteral("4.8"), QStringLiteral("6.25"));
        changeEnteredWithItsAnswerLost(commitRuns);

        const QString milk = QStringLiteral("select count(*), printf('%.2f', CostRate), printf('%.2f', SalesRate) "
                                            "from Item_Master where itemname = 'Fresh Milk 1L'");
        const QString before = stored(milk);
        Messages::clear();
        if (byKey)
            pressKey(Qt::Key_F8);
        else
            click(w.CmdDelete);
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("The change to item 1 may already be stored: the database server was "
                                            "told to store it, but its answer did not come back. It stays on screen "
                                            "as it was sent, and nothing on it can be changed, nor another started, "
                                            "until it is looked up: press Save to look it up and store it if it was "
                                            "not, or Cancel to look it up and clear it.")});
        QCOMPARE(stored(milk), before);
        QCOMPARE(w.txtitemName->text(), QStringLiteral("Fresh Milk 1L"));
        QCOMPARE(w.txtsalesrate->text(), QStringLiteral("6.25"));

        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(),
                 QStringList{commitRuns ? QStringLiteral("The change to item 1 of TILL1 (Fresh Milk 1L) was stored at "
                                                         "09:05; it is in the item list.")
                                        : QStringLiteral("The BARCODE NO, MCId, Arabic Item Name, UOM, COST AND Sales "
                                                         "rate for the item Fresh Milk 1L has been updated")});
        QCOMPARE(stored(milk), QStringLiteral("1|4.80|6.25"));
        QVERIFY(w.txtitemName->text().isEmpty());
    }

    // The till closing's question before it stores, and after.
    QString tallyRight()
    {
        return QStringLiteral("Are you Sure the Amounts you entered in the tally is currect?; Do you want to save "
                              "this closing Amount?");
    }
    QString exitQuestion() { return QStringLiteral("Would you like to exit Quennor"); }

    // The cashier opens the till with this amount in the drawer (payout 0,
    // balance the same), all by keyboard, up to Change.
    void typeOpening(const QString& amount)
    {
        auto& opening = form<frmdroppayout>();
        opening.Show();
        QVERIFY(QTest::qWaitForWindowActive(&opening));
        QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
        typeKeys(amount);
        typeKey(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtpayoutamount"));
        typeKeys(QStringLiteral("0"));
        typeKey(Qt::Key_Return);
        typeKeys(amount);
        typeKey(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("cmdchange"));
        typeKey(Qt::Key_Return);
    }

    // The till closing opened as the sale window's Close Tally opens it;
    // Change, the tally confirmed, the program not left. The messages shown.
    QStringList closeTheTill()
    {
        openWindow(QStringLiteral("frmclosedroppayout"));
        auto& c = form<frmclosedroppayout>();
        c.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&c)); }();
        Messages::clear();
        Messages::answer(MbResult::Yes); // the amounts are right
        Messages::answer(MbResult::No);  // the program goes on
        QTest::mouseClick(c.cmdchange, Qt::LeftButton);
        [&] { QTRY_VERIFY(!formLoaded<frmclosedroppayout>()); }();
        return Messages::texts();
    }

    // The next shift: opening 300, a bill, its closing. Nothing of an
    // earlier opening or closing is remembered: the opening is an ordinary
    // one, the bill carries its shift, and its closing closes it.
    void nextShiftIsOrdinary(int opening, int closing)
    {
        Messages::clear();
        typeOpening(QStringLiteral("300"));
        QCOMPARE(Messages::texts(), QStringList());
        QTRY_VERIFY(!formLoaded<frmdroppayout>());
        QCOMPARE(stored(QStringLiteral("select EntryID, DropAmount, Closed from POS_OpeningCash where EntryID = %1")
                            .arg(opening)),
                 QStringLiteral("%1|300|0").arg(opening));
        ringUpTwoLines();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(stored(QStringLiteral("select ShiftEntryID from POS_ItemSale")), QString::number(opening));
        QCOMPARE(closeTheTill(), (QStringList{tallyRight(), exitQuestion()}));
        QCOMPARE(stored(QStringLiteral("select entryID, OpenEntryID from POS_ClosingCash where entryID = %1")
                            .arg(closing)),
                 QStringLiteral("%1|%2").arg(closing).arg(opening));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_OpeningCash where Closed = 0 and TillID = 'TILL1'")),
                 QStringLiteral("0"));
    }

    // A till opening whose answer was lost stays on screen as it was sent:
    // typing over it is refused. Change, Cancel (Close) or closing the
    // window look it up first: found stored, one box names it and the till
    // opens with it; found not stored, Change stores it and Close leaves
    // it; the server still down, the cashier is told and it stays. Nothing
    // of it is remembered after: the next shift's opening of 300 is
    // ordinary, its bill carries its shift, and its closing works.
    void tillOpeningWithItsAnswerLostIsOpenedOnce_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<QString>("command"); // change, cancel, close (the window), reopened
        QTest::addColumn<bool>("firstWhileDown");
        QTest::addColumn<bool>("otherTillBetween");
        QTest::newRow("stored, Close") << true << "cancel" << false << false;
        QTest::newRow("stored, Close while down, then again") << true << "cancel" << true << false;
        QTest::newRow("stored, Change again") << true << "change" << false << false;
        QTest::newRow("stored, Change while down, then again") << true << "change" << true << false;
        QTest::newRow("stored, window closed while down and opened again") << true << "reopened" << true << false;
        QTest::newRow("stored, window closed") << true << "close" << false << false;
        QTest::newRow("not stored, Change again") << false << "change" << false << false;
        QTest::newRow("not stored, Close") << false << "cancel" << false << false;
        QTest::newRow("not stored, window closed while down and opened again") << false << "reopened" << true << false;
        QTest::newRow("not stored, another till's opening 6 since, Change") << false << "change" << false << true;
    }
    void tillOpeningWithItsAnswerLostIsOpenedOnce()
    {
        QFETCH(bool, commitRuns);
        QFETCH(QString, command);
        QFETCH(bool, firstWhileDown);
        QFETCH(bool, otherTillBetween);
        const QString sentTitle = QStringLiteral("Till opening 6 of TILL1 (opening amount 500.00)");
        const QString storedBox = sentTitle + QStringLiteral(" was stored at 09:05; the till is open.");
        const QString notStoredBox = sentTitle + QStringLiteral(" was not stored: open the till again.");
        connectTill(2);
        logInAs(2, QStringLiteral("cashier"));
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        typeOpening(QStringLiteral("500"));
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether till opening 6 was stored")),
                 qPrintable(Messages::last()));
        auto& opening = form<frmdroppayout>();
        QVERIFY(opening.isVisible());

        // The opening stays as it was sent: typing over it is refused, once,
        // with what to press.
        QTRY_COMPARE(focusedName(), QStringLiteral("cmdchange"));
        for (int i = 0; i < 3 && focusedName() != QLatin1String("txtdropamount"); ++i)
            typeKey(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedName(), QStringLiteral("txtdropamount"));
        Messages::clear();
        typeKeys(QStringLiteral("300"));
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("Till opening 6 may already be stored: the database server was told to "
                                            "store it, but its answer did not come back. It stays on screen as it "
                                            "was sent, and nothing on it can be changed, nor another started, until "
                                            "it is looked up: press Change to look it up and store it if it was "
                                            "not, or Close to look it up and leave it.")});
        QCOMPARE(opening.txtdropamount->text(), QStringLiteral("500.00"));

        const auto give = [&] {
            Messages::clear();
            if (command == QLatin1String("change"))
                QTest::mouseClick(opening.cmdchange, Qt::LeftButton);
            else if (command == QLatin1String("cancel"))
                QTest::mouseClick(opening.cmdCancel, Qt::LeftButton);
            else
                opening.close();
        };
        if (firstWhileDown) {
            give();
            QCOMPARE(Messages::shown().size(), 1);
            if (command == QLatin1String("change") || command == QLatin1String("cancel")) {
                QVERIFY2(Messages::last().startsWith(
                             QStringLiteral("It is still not known whether ") + sentTitle.at(0).toLower()
                             + sentTitle.mid(1)
                             + QStringLiteral(" was stored: the database server cannot be asked now. Till opening 6 "
                                              "stays on screen as it was sent; once the server can be reached, press "
                                              "Change to look it up and store it if it was not, or Close to look it "
                                              "up and leave it. It is never stored twice. (")),
                         qPrintable(Messages::last()));
                QVERIFY(formLoaded<frmdroppayout>());
                QCOMPARE(opening.txtdropamount->text(), QStringLiteral("500.00"));
            } else {
                QVERIFY2(Messages::last().contains(QStringLiteral("It stays on this computer's record")),
                         qPrintable(Messages::last()));
                QTRY_VERIFY(!formLoaded<frmdroppayout>());
            }
        }
        server().resume();
        server().setScript(nullptr);
        if (otherTillBetween)
            runSql(QStringLiteral("INSERT INTO POS_OpeningCash VALUES (6, 'TILL2', 3, '2026-12-05', '09:00:00', 200, "
                                  "0, 200, 0, 1);"));
        if (command == QLatin1String("reopened")) {
            // The next opening window tells it as it opens, before anything
            // is typed, and never again. Found stored with its shift still
            // open, the till opens with it, as after its own Change; not
            // stored, the window waits for the opening.
            Messages::clear();
            auto& again = form<frmdroppayout>();
            again.Show();
            QCOMPARE(Messages::texts(), QStringList{commitRuns ? storedBox : notStoredBox});
            if (!commitRuns) {
                QVERIFY(QTest::qWaitForWindowActive(&again));
                QCOMPARE(again.txtopenid->text(), QStringLiteral("6"));
                again.close();
            }
            QTRY_VERIFY(!formLoaded<frmdroppayout>());
        } else {
            // Close of an opening found not stored says so first; the
            // cashier lets it go.
            const bool leaves = !commitRuns && command == QLatin1String("cancel");
            give();
            if (leaves) {
                QCOMPARE(Messages::texts(), QStringList{clearQuestion(sentTitle)});
                // Kept, it is an ordinary opening now: Close leaves it as
                // ever.
                QVERIFY(formLoaded<frmdroppayout>());
                QCOMPARE(opening.txtdropamount->text(), QStringLiteral("500.00"));
                give();
                QCOMPARE(Messages::texts(), QStringList());
            } else if (commitRuns) {
                QCOMPARE(Messages::texts(), QStringList{storedBox});
            } else {
                QCOMPARE(Messages::texts(), QStringList());
            }
            QTRY_VERIFY(!formLoaded<frmdroppayout>());
        }
        QVERIFY(formLoaded<frmItemSale>());
        const bool ours = commitRuns || command == QLatin1String("change");
        const int number = otherTillBetween ? 7 : 6;
        QCOMPARE(stored(QStringLiteral("select EntryID, DropAmount, Closed from POS_OpeningCash where EntryID > 5 "
                                       "and TillID = 'TILL1'")),
                 ours ? QStringLiteral("%1|500|0").arg(number) : QString());
        QVERIFY(!onTheComputersRecord(QStringLiteral("Till opening 6")));

        // At the end of the shift the till is closed: every open shift of
        // the cashier; then the next shift is an ordinary one.
        QCOMPARE(closeTheTill(), (QStringList{tallyRight(), exitQuestion()}));
        QCOMPARE(stored(QStringLiteral("select entryID, OpenEntryID from POS_ClosingCash")), QStringLiteral("1|5"));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_OpeningCash where Closed = 0 and TillID = 'TILL1'")),
                 QStringLiteral("0"));
        nextShiftIsOrdinary(ours ? number + 1 : number, 2);
    }

    // Two lost answers in a row: the opening not stored by the first Change
    // is sent again by the next, whose answer is lost too; Close, once the
    // server answers, finds it stored, and the till opens with it, once.
    void tillOpeningLostTwiceIsOpenedOnce()
    {
        connectTill(2);
        logInAs(2, QStringLiteral("cashier"));
        tenderWithItsAnswerLost(false);
        typeOpening(QStringLiteral("500"));
        auto& opening = form<frmdroppayout>();
        server().resume();
        tenderWithItsAnswerLost(true);
        Messages::clear();
        QTest::mouseClick(opening.cmdchange, Qt::LeftButton);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether till opening 6 was stored")),
                 qPrintable(Messages::last()));
        QVERIFY(formLoaded<frmdroppayout>());
        server().resume();
        server().setScript(nullptr);
        Messages::clear();
        QTest::mouseClick(opening.cmdCancel, Qt::LeftButton);
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("Till opening 6 of TILL1 (opening amount 500.00) was stored at 09:05; the "
                                            "till is open.")});
        QTRY_VERIFY(!formLoaded<frmdroppayout>());
        QVERIFY(formLoaded<frmItemSale>());
        QCOMPARE(stored(QStringLiteral("select EntryID, DropAmount, Closed from POS_OpeningCash where EntryID > 5")),
                 QStringLiteral("6|500|0"));
    }

    // An opening found stored whose shift was closed since (the cashier
    // closed the till elsewhere) stands for no new opening: the box says so,
    // and the window is ready for the new shift's opening, which is stored.
    void tillOpeningFoundStoredButClosedSince()
    {
        connectTill(2);
        logInAs(2, QStringLiteral("cashier"));
        tenderWithItsAnswerLost(true);
        typeOpening(QStringLiteral("500"));
        auto& opening = form<frmdroppayout>();
        server().resume();
        server().setScript(nullptr);
        runSql(QStringLiteral("UPDATE POS_OpeningCash SET Closed = 1;"));
        Messages::clear();
        QTest::mouseClick(opening.cmdchange, Qt::LeftButton);
        QCOMPARE(Messages::texts(),
                 (QStringList{QStringLiteral("Till opening 6 of TILL1 (opening amount 500.00) was stored at 09:05; "
                                             "its shift has been closed since, so it does not open the till.")}));
        QVERIFY(formLoaded<frmdroppayout>());
        QCOMPARE(opening.txtopenid->text(), QStringLiteral("7"));
        QCOMPARE(opening.txtdropamount->text(), QString());
        QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
        Messages::clear();
        typeKeys(QStringLiteral("300"));
        typeKey(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtpayoutamount"));
        typeKeys(QStringLiteral("0"));
        typeKey(Qt::Key_Return);
        typeKeys(QStringLiteral("300"));
        typeKey(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("cmdchange"));
        typeKey(Qt::Key_Return);
        QCOMPARE(Messages::texts(), QStringList());
        QTRY_VERIFY(!formLoaded<frmdroppayout>());
        QCOMPARE(stored(QStringLiteral("select EntryID, DropAmount, Closed from POS_OpeningCash where EntryID > 5")),
                 QStringLiteral("6|500|1\n7|300|0"));
    }

    // A till closing whose answer was lost stays as it was sent. Change or
    // Close look it up first: found stored, one box names it and the window
    // goes on to the exit question; found not stored, Change stores it (the
    // tally was confirmed when it was sent) and Close leaves it. The next
    // shift's closing is an ordinary one, without a word of the earlier.
    void tillClosingWithItsAnswerLostIsClosedOnce_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<QString>("command"); // change, cancel, close (the window), reopened
        QTest::addColumn<bool>("firstWhileDown");
        QTest::newRow("stored, Close") << true << "cancel" << false;
        QTest::newRow("stored, Close while down, then again") << true << "cancel" << true;
        QTest::newRow("stored, Change again") << true << "change" << false;
        QTest::newRow("stored, window closed while down and opened again") << true << "reopened" << true;
        QTest::newRow("not stored, Change again") << false << "change" << false;
        QTest::newRow("not stored, Close") << false << "cancel" << false;
        QTest::newRow("not stored, Close while down, then again") << false << "cancel" << true;
    }
    void tillClosingWithItsAnswerLostIsClosedOnce()
    {
        QFETCH(bool, commitRuns);
        QFETCH(QString, command);
        QFETCH(bool, firstWhileDown);
        const QString sentTitle = QStringLiteral("Till closing 1 of TILL1 (shift 5)");
        const QString storedBox = sentTitle + QStringLiteral(" was stored at 09:05; the till is closed.");
        const QString notStoredBox = sentTitle + QStringLiteral(" was not stored: close the till again.");
        connectTill(2);
        logInAs(2, QStringLiteral("cashier"));
        openSale();
        openWindow(QStringLiteral("frmclosedroppayout"));
        auto& c = form<frmclosedroppayout>();
        c.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        Messages::answer(MbResult::Yes); // the amounts are right
        QTest::mouseClick(c.cmdchange, Qt::LeftButton);
        QCOMPARE(Messages::shown().size(), 2);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether till closing 1 was stored")),
                 qPrintable(Messages::last()));
        QVERIFY(formLoaded<frmclosedroppayout>());

        const auto give = [&] {
            Messages::clear();
            Messages::answer(MbResult::No); // the program goes on
            if (command == QLatin1String("change"))
                QTest::mouseClick(c.cmdchange, Qt::LeftButton);
            else if (command == QLatin1String("cancel"))
                QTest::mouseClick(c.cmdCancel, Qt::LeftButton);
            else
                c.close();
        };
        if (firstWhileDown) {
            give();
            QCOMPARE(Messages::shown().size(), 1);
            if (command == QLatin1String("reopened")) {
                QVERIFY2(Messages::last().contains(QStringLiteral("It stays on this computer's record")),
                         qPrintable(Messages::last()));
                QTRY_VERIFY(!formLoaded<frmclosedroppayout>());
            } else {
                QVERIFY2(Messages::last().startsWith(QStringLiteral("It is still not known whether till closing 1 of "
                                                                    "TILL1 (shift 5) was stored")),
                         qPrintable(Messages::last()));
                QVERIFY(formLoaded<frmclosedroppayout>());
            }
        }
        server().resume();
        server().setScript(nullptr);
        if (command == QLatin1String("reopened")) {
            Messages::clear();
            openWindow(QStringLiteral("frmclosedroppayout"));
            auto& again = form<frmclosedroppayout>();
            again.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&again));
            QCOMPARE(Messages::texts(), QStringList{commitRuns ? storedBox : notStoredBox});
            QTest::mouseClick(again.cmdCancel, Qt::LeftButton);
        } else {
            // Close of a closing found not stored says so first: the
            // cashier lets it go (the queued No would keep it).
            const bool leaves = !commitRuns && command == QLatin1String("cancel");
            give();
            if (leaves) {
                QCOMPARE(Messages::texts(), QStringList{clearQuestion(sentTitle)});
                // Kept, it is an ordinary closing now: Close leaves it as
                // ever.
                QVERIFY(formLoaded<frmclosedroppayout>());
                Messages::clear();
                QTest::mouseClick(c.cmdCancel, Qt::LeftButton);
                QCOMPARE(Messages::texts(), QStringList());
            } else if (commitRuns) {
                QCOMPARE(Messages::texts(), (QStringList{storedBox, exitQuestion()}));
            } else {
                QCOMPARE(Messages::texts(), QStringList{exitQuestion()});
            }
        }
        QTRY_VERIFY(!formLoaded<frmclosedroppayout>());
        const bool closed = commitRuns || command == QLatin1String("change");
        QCOMPARE(stored(QStringLiteral("select entryID, OpenEntryID from POS_ClosingCash")),
                 closed ? QStringLiteral("1|5") : QString());
        QCOMPARE(stored(QStringLiteral("select Closed from POS_OpeningCash where EntryID = 5")),
                 QLatin1String(closed ? "1" : "0"));
        QVERIFY(!onTheComputersRecord(QStringLiteral("Till closing 1")));

        // A closing left open is made now; then the next shift is ordinary.
        if (!closed) {
            QCOMPARE(closeTheTill(), (QStringList{tallyRight(), exitQuestion()}));
            QCOMPARE(stored(QStringLiteral("select entryID, OpenEntryID from POS_ClosingCash")), QStringLiteral("1|5"));
        }
        nextShiftIsOrdinary(6, 2);
    }

    // A purchase whose answer was lost was not stored; the clerk closes its
    // window while the server still cannot be asked: it stays on the
    // computer's record. The window opened again once the server answers
    // says, at once and once, that it was not stored; the next purchase is
    // then saved at the first press, and a restart says nothing more of it.
    // The user may take longer over that message than the server's limit.
    void purchaseFoundNotStoredBeforeTheNext_data()
    {
        QTest::addColumn<int>("readMs");
        QTest::newRow("message read at once") << 0;
        QTest::newRow("message read for longer than the limit") << 3500;
    }
    void purchaseFoundNotStoredBeforeTheNext()
    {
        QFETCH(int, readMs);
        const auto readBack = qScopeGuard([] { Messages::readEachFor(0); });
        connectTill(2);
        enterPurchase();
        tenderWithItsAnswerLost(false);
        typeKey(Qt::Key_F7);
        server().setScript(nullptr);
        Messages::clear();
        typeKey(Qt::Key_F9);
        QTRY_VERIFY(!formLoaded<frmItemPurchase>());
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral(
                     "It is still not known whether purchase 1 of TILL1 (supplier 2, invoice 41) was stored: the "
                     "database server cannot be asked now. It stays on this computer's record: it is looked up when "
                     "a window of its kind next opens, or when the program next starts. Do not enter it again until "
                     "then. (")),
                 qPrintable(Messages::last()));
        QVERIFY(onTheComputersRecord(QStringLiteral("Purchase 1")));
        server().resume();

        Messages::clear();
        Messages::readEachFor(readMs);
        enterPurchase(QStringLiteral("42"));
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::texts(),
                 (QStringList{QStringLiteral("Purchase 1 of TILL1 (supplier 2, invoice 41) was not stored: enter it "
                                             "again."),
                              kPurchaseSaved}));
        QCOMPARE(stored(QStringLiteral("select PurchaseId, InvNo from Item_Purchase")), QStringLiteral("1|42"));

        forms::releaseAll();
        QString why;
        QVERIFY2(tds::reopenProgram(kUser, kPassword, &why), qPrintable(why));
        Messages::clear();
        reportUnsettledSaves();
        QCOMPARE(Messages::texts(), QStringList());
    }

    // A purchase left unsettled by its window, closed while the server was
    // down, that cannot be looked up when the next purchase is saved (the
    // look-up of its mark refused): the next save stores nothing, and its
    // message names each purchase for what it is, the one on screen by
    // what it holds, never the earlier one as staying on screen. Once the
    // look-up answers, the earlier one is told and the one on screen stored.
    void earlierPurchaseThatCannotBeAskedIsNamedForWhatItIs()
    {
        connectTill(2);
        enterPurchase();
        tenderWithItsAnswerLost(false);
        typeKey(Qt::Key_F7);
        server().setScript(nullptr);
        typeKey(Qt::Key_F9);
        QTRY_VERIFY(!formLoaded<frmItemPurchase>());
        server().resume();
        server().setScript([](const tds::Request& r, tds::Reply& out) {
            if (!r.text.contains(QLatin1String("from App_SaveMark"), Qt::CaseInsensitive)
                || !r.text.contains(QLatin1String("MarkId"), Qt::CaseInsensitive))
                return false;
            out.error(1222, QStringLiteral("Lock request time out period exceeded."), 16, 56);
            return true;
        });

        Messages::clear();
        enterPurchase(QStringLiteral("42"));
        QCOMPARE(Messages::texts(), QStringList());
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::shown().size(), 1);
        const QString told = Messages::last();
        QVERIFY2(told.startsWith(QStringLiteral("It is not known yet whether purchase 1 was stored: the database server "
                                                "was told to store it, but its answer did not come back, and the "
                                                "server cannot be asked now. It is looked up first once the server "
                                                "can be reached. (")),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral(" Nothing of the purchase on screen (supplier 2, invoice 42")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("Purchase 1 stays on screen")), qPrintable(told));
        QCOMPARE(stored(QStringLiteral("select count(*) from Item_Purchase")), QStringLiteral("0"));

        server().setScript(nullptr);
        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::texts(),
                 (QStringList{QStringLiteral("Purchase 1 of TILL1 (supplier 2, invoice 41) was not stored: enter it "
                                             "again."),
                              kPurchaseSaved}));
        QCOMPARE(stored(QStringLiteral("select PurchaseId, InvNo from Item_Purchase")), QStringLiteral("1|42"));
    }

    // The same purchase stored, its window closed (F9) while the server is
    // down or once it answers. Closed while it answers, F9 looks it up and
    // says so; closed while down, the window opened again says it when it
    // opens, once. The next purchase holds its own line alone.
    void purchaseFoundStoredInAWindowOpenedSince_data()
    {
        QTest::addColumn<bool>("closedWhileDown");
        QTest::newRow("closed while the server is down") << true;
        QTest::newRow("closed once the server answers") << false;
    }
    void purchaseFoundStoredInAWindowOpenedSince()
    {
        QFETCH(bool, closedWhileDown);
        const QString found = QStringLiteral(
            "Purchase 1 of TILL1 (supplier 2, invoice 41) was stored at 09:05; it is in the purchase list.");
        connectTill(2);
        enterPurchase();
        tenderWithItsAnswerLost(true);
        typeKey(Qt::Key_F7);
        server().setScript(nullptr);
        if (!closedWhileDown)
            server().resume();
        Messages::clear();
        typeKey(Qt::Key_F9);
        QTRY_VERIFY(!formLoaded<frmItemPurchase>());
        QCOMPARE(Messages::shown().size(), 1);
        if (closedWhileDown) {
            QVERIFY2(Messages::last().startsWith(QStringLiteral("It is still not known whether purchase 1 of TILL1")),
                     qPrintable(Messages::last()));
            server().resume();
        } else {
            QCOMPARE(Messages::last(), found);
        }

        Messages::clear();
        auto& w = enterPurchase(QStringLiteral("42"));
        QCOMPARE(Messages::texts(), closedWhileDown ? QStringList{found} : QStringList{});
        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::texts(), QStringList{kPurchaseSaved});
        QCOMPARE(stored(QStringLiteral("select PurchaseId, InvNo from Item_Purchase order by 1")),
                 QStringLiteral("1|41\n2|42"));
        QCOMPARE(stored(QStringLiteral("select purchaseId, ItemId from Item_PurchaseDetails order by 1")),
                 QStringLiteral("1|9\n2|9"));
        QCOMPARE(stored(QStringLiteral("select StockIn from Item_Master where itemid = 9")), QStringLiteral("110"));

        // Told once: the window opened again says nothing of it.
        Messages::clear();
        w.cmdClose->click();
        QTRY_VERIFY(!formLoaded<frmItemPurchase>());
        openWindow(QStringLiteral("frmItemPurchase"));
        QCOMPARE(Messages::texts(), QStringList{});
        QVERIFY(!onTheComputersRecord(QStringLiteral("Purchase 1")));
    }

    // A purchase whose commit's answer was lost is looked up by what its
    // save made and no edit changes: its number with its till and the
    // transaction number of its voucher; never by its supplier and invoice,
    // nor by the number alone. What is typed after it is known is an
    // ordinary purchase, whatever its supplier and invoice.
    void purchaseLostIsLookedUpByWhatItsSaveMade_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<bool>("commitRuns");
        // "again": the same screen saved again; "twice": that save's answer
        // lost too; "other till": another till's purchase given its number
        // meanwhile; "changed": its invoice changed by another till's edit.
        QTest::addColumn<QString>("then");
        QTest::addColumn<QStringList>("told");
        // Stored then: PurchaseId, TillID, SupCode, InvNo.
        QTest::addColumn<QString>("headers");
        // The invoice of a purchase typed next with the same supplier ("":
        // none), and the headers then.
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("headersNext");
        const QString found = QStringLiteral(
            "Purchase 1 of TILL1 (supplier 1, invoice 41) was stored at 09:05; it is in the purchase list.");
        QTest::newRow("stored, the same screen saved again")
            << "1" << "41" << true << "again" << QStringList{found, kPurchaseSaved} << "1|TILL1|1|41" << "" << "";
        QTest::newRow("not stored, the same screen saved again")
            << "1" << "41" << false << "again" << QStringList{kPurchaseSaved} << "1|TILL1|1|41" << "" << "";
        QTest::newRow("two lost answers in a row")
            << "1" << "41" << false << "twice" << QStringList{found, kPurchaseSaved} << "1|TILL1|1|41" << "" << "";
        QTest::newRow("another till's purchase given its number")
            << "1" << "41" << false << "other till" << QStringList{kPurchaseSaved} << "1|TILL2|1|41\n2|TILL1|1|41"
            << "" << "";
        QTest::newRow("stored, its invoice changed since")
            << "1" << "41" << true << "changed"
            << QStringList{QStringLiteral("Purchase 1 of TILL1 (supplier 1, invoice 41) was stored at 09:05 and has "
                                          "been changed since (it now holds invoice 45); it is in the purchase list."),
                           kPurchaseSaved}
            << "1|TILL1|1|45" << "" << "";
        QTest::newRow("walk-in, receipt 5, then another on receipt 5")
            << "0" << "5" << true << "again"
            << QStringList{QStringLiteral("Purchase 1 of TILL1 (supplier 0, invoice 5) was stored at 09:05; it is in "
                                          "the purchase list."),
                           kPurchaseSaved}
            << "1|TILL1|0|5" << "5" << "1|TILL1|0|5\n2|TILL1|0|5";
    }
    void purchaseLostIsLookedUpByWhatItsSaveMade()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, invoice);
        QFETCH(bool, commitRuns);
        QFETCH(QString, then);
        QFETCH(QStringList, told);
        QFETCH(QString, headers);
        QFETCH(QString, next);
        QFETCH(QString, headersNext);
        const QString headersSql =
            QStringLiteral("select PurchaseId, TillID, SupCode, InvNo from Item_Purchase order by 1");
        connectTill(2);
        auto& w = enterPurchase(invoice, supplier);
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        typeKey(Qt::Key_F7);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether purchase 1 was stored")),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        server().resume();
        // Held as sent: its invoice cannot be typed over.
        Messages::clear();
        clickInto(w.TxtInVoiceNo);
        typeText(QStringLiteral("9"));
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("Purchase 1 may already be stored")),
                 qPrintable(Messages::last()));
        QCOMPARE(w.TxtInVoiceNo->text(), invoice);

        if (then == QLatin1String("twice")) {
            // Not stored: this save stores it, and its answer is lost too.
            tenderWithItsAnswerLost(true);
            Messages::clear();
            typeKey(Qt::Key_F7);
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether purchase 1 was stored")),
                     qPrintable(Messages::last()));
            server().setScript(nullptr);
            server().resume();
        } else if (then == QLatin1String("other till")) {
            // Till 2 stores its own purchase under the same number, with the
            // same supplier, invoice, total and transaction number, and its
            // voucher.
            const qint64 transNo = w.txtTransNo->text().toLongLong();
            QCOMPARE(db().exec(QStringLiteral("insert into Item_Purchase values(1, 41, '2026-12-05', '09:00:00', "
                                              "'TILL2', 1, 1, 'Al Wadi Dairy Supplies', 'Dr', 18, '', 2, 1, 5, 8, "
                                              "1.2, 0, 9.2, '', 0, ?, 1, 1)"),
                               {transNo}),
                     1);
            QCOMPARE(db().exec(QStringLiteral("insert into AC_Voucher(Vno, VDate, ByAspect, ToAspect, Amount, "
                                              "Narration, vType, TransNo, UVNo, wid, wid1) values (?, '2026-12-05', 3, "
                                              "18, 9.2, 'Invoice No : 41 Al Wadi Dairy Supplies', 'PURCHASE', ?, "
                                              "'@', 1, 1)"),
                               {stored(QStringLiteral("select coalesce(max(Vno), 0) + 1 from AC_Voucher")).toLongLong(),
                                transNo}),
                     1);
        } else if (then == QLatin1String("changed")) {
            QCOMPARE(db().exec(QStringLiteral("update Item_Purchase set InvNo = 45 where PurchaseId = 1")), 1);
        }

        Messages::clear();
        w.activateWindow();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::texts(), told);
        QCOMPARE(stored(headersSql), headers);
        QCOMPARE(stored(QStringLiteral("select count(*) from Item_PurchaseDetails where purchaseId in (select PurchaseId "
                                       "from Item_Purchase where TillID = 'TILL1')")),
                 QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("select StockIn from Item_Master where itemid = 9")), QStringLiteral("105"));
        const QString vouchers = QStringLiteral("select count(*), printf('%.2f', coalesce(sum(Amount), 0)) from "
                                                "AC_Voucher where vType = 'PURCHASE'");
        QCOMPARE(stored(vouchers), then == QLatin1String("other till") ? QStringLiteral("2|18.40")
                                                                        : QStringLiteral("1|9.20"));
        if (next.isEmpty())
            return;

        // The same supplier and invoice typed again: an ordinary purchase.
        const auto typeInto = [](QWidget* box, const QString& text) {
            clickInto(box);
            retypeFocused(text);
            pressKey(Qt::Key_Return);
        };
        typeInto(w.txtSupcode, supplier);
        typeInto(w.TxtInVoiceNo, next);
        addStockLine(QStringLiteral("Bre"), QStringLiteral("Arab"), QStringLiteral("5"), QStringLiteral("1.6"),
                     QStringLiteral("2.3"));
        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::texts(), QStringList{kPurchaseSaved});
        QCOMPARE(stored(headersSql), headersNext);
        QCOMPARE(stored(QStringLiteral("select StockIn from Item_Master where itemid = 9")), QStringLiteral("110"));
        QCOMPARE(stored(vouchers), QStringLiteral("2|18.40"));
    }

    // A return whose answer was lost stays on screen as it was sent: a key
    // that would change it is refused with what to press. Return (F2) or
    // Cancel (F4) look it up first: found stored, one box names it, and the
    // window goes on as after its own save, the ticket printed from the
    // return as stored; found not stored, F2 stores it once and F4 clears
    // it; the server still down, the cashier is told and it stays. Another
    // till's return given its number in between is not taken for it.
    void unsettledReturnIsStoredOnceAsSent_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("firstWhileDown");
        QTest::addColumn<bool>("otherTillBetween");
        QTest::newRow("stored, F2") << true << int(Qt::Key_F2) << false << false;
        QTest::newRow("stored, F2 while down, then again") << true << int(Qt::Key_F2) << true << false;
        QTest::newRow("stored, F4") << true << int(Qt::Key_F4) << false << false;
        QTest::newRow("stored, F4 while down, then again") << true << int(Qt::Key_F4) << true << false;
        QTest::newRow("not stored, F2") << false << int(Qt::Key_F2) << false << false;
        QTest::newRow("not stored, F2 while down, then again") << false << int(Qt::Key_F2) << true << false;
        QTest::newRow("not stored, F4") << false << int(Qt::Key_F4) << false << false;
        QTest::newRow("not stored, another till's return 1 since, F2") << false << int(Qt::Key_F2) << false << true;
        QTest::newRow("stored, F9 while down, window closed, opened again") << true << int(Qt::Key_F9) << true << false;
        QTest::newRow("not stored, F9 while down, window closed, opened again") << false << int(Qt::Key_F9) << true
                                                                                 << false;
    }
    void unsettledReturnIsStoredOnceAsSent()
    {
        QFETCH(bool, commitRuns);
        QFETCH(int, key);
        QFETCH(bool, firstWhileDown);
        QFETCH(bool, otherTillBetween);
        const QString sentTitle = QStringLiteral("Return 1 of TILL1 (sold bill 1)");
        const QString savedText = QStringLiteral("Record Saved; Press Enter Key to Print Return Bill!");
        connectTill(2);
        auto& r = milkReturnOfBill1();
        const auto tick = [&](int row) { tickReturnLine(r, row); };
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        press(&r, Qt::Key_F2);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether return 1 was stored")),
                 qPrintable(Messages::last()));
        QCOMPARE(r.FlxItemDetailes->Rows(), 2);

        // The return as sent stays: a line ticked, or another bill's
        // number typed, is refused, once, with what to press.
        Messages::clear();
        tick(1);
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("Return 1 may already be stored: the database server was told to store "
                                            "it, but its answer did not come back. It stays on screen as it was "
                                            "sent, and nothing on it can be changed, nor another started, until it "
                                            "is looked up: press Return (F2) to look it up and store it if it was "
                                            "not, or Cancel (F4) to look it up and clear it.")});
        QCOMPARE(r.FlxItemDetailes->Rows(), 2);
        QCOMPARE(r.FlxItemDetailes->TextMatrix(1, frmSalesreturn::colCheck), QStringLiteral("1"));

        if (firstWhileDown) {
            Messages::clear();
            press(&r, Qt::Key(key));
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(QStringLiteral("It is still not known whether return 1 of TILL1 "
                                                                "(sold bill 1) was stored: the database server cannot "
                                                                "be asked now. Return 1 stays on screen as it was "
                                                                "sent;")),
                     qPrintable(Messages::last()));
            QCOMPARE(r.FlxItemDetailes->Rows(), 2);
        }
        if (key == Qt::Key_F9) {
            // Logout while it cannot be looked up keeps the window; closing
            // it leaves the return on the computer's record, and the window
            // opened again tells it before anything is typed.
            Messages::clear();
            r.close();
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().contains(QStringLiteral("It stays on this computer's record")),
                     qPrintable(Messages::last()));
            QTRY_VERIFY(!formLoaded<frmSalesreturn>());
            server().resume();
            server().setScript(nullptr);
            Messages::clear();
            openWindow(QStringLiteral("frmSalesreturn"));
            auto& again = form<frmSalesreturn>();
            again.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&again));
            QCOMPARE(Messages::texts(),
                     QStringList{sentTitle + (commitRuns ? QStringLiteral(" was stored at 09:05; it is in the return "
                                                                          "list.")
                                                         : QStringLiteral(" was not stored: enter the return again."))});
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesReturn")), QLatin1String(commitRuns ? "1" : "0"));
            QCOMPARE(again.TxtSalesId->text(), QLatin1String(commitRuns ? "2" : "1"));
            QVERIFY(!onTheComputersRecord(QStringLiteral("Return 1")));
            return;
        }
        server().resume();
        server().setScript(nullptr);
        if (otherTillBetween)
            runSql(QStringLiteral("INSERT INTO POS_SalesReturn VALUES (1, 1, '2026-12-05', 'TILL2', 3, '1', 1, 1, "
                                  "3.5, 0.46, 3.5, 0, 3.5, 0, 0, 'x', '09:00:00', 0, 1, 1);"));

        Messages::clear();
        printer().clearDocuments();
        // Cancel of a return found not stored says so first: the cashier
        // lets it go.
        if (!commitRuns && key == Qt::Key_F4)
            Messages::answer(MbResult::Yes);
        press(&r, Qt::Key(key));
        const bool printed = commitRuns || key == Qt::Key_F2;
        if (commitRuns)
            QCOMPARE(Messages::texts(),
                     (QStringList{sentTitle + QStringLiteral(" was stored at 09:05; it is in the return list."),
                                  savedText}));
        else if (key == Qt::Key_F2)
            QCOMPARE(Messages::texts(), QStringList{savedText});
        else
            QCOMPARE(Messages::texts(), QStringList{clearQuestion(sentTitle)});
        const QString ours = QLatin1String(otherTillBetween ? "2" : "1");
        QCOMPARE(stored(QStringLiteral("select ReturnId, TillID from POS_SalesReturn where TillID = 'TILL1'")),
                 printed ? ours + QStringLiteral("|TILL1") : QString());
        QCOMPARE(stored(QStringLiteral("select ReturnId, ItemId, SalesQty from POS_SalesReturnsDetails")),
                 printed ? ours + QStringLiteral("|1|1") : QString());
        QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID in (1, 9) order by Item_ID")),
                 printed ? QStringLiteral("120\n99") : QStringLiteral("119\n99"));
        if (printed) {
            const QString ticket = printer().lastDocument().plainLines().join(QLatin1Char('\n'));
            QVERIFY2(ticket.contains(QStringLiteral("Fresh Milk 1L")) || ticket.contains(QStringLiteral("MLK001")),
                     qPrintable(ticket));
            QVERIFY2(!ticket.contains(QStringLiteral("Arabic Bread")) && !ticket.contains(QStringLiteral("BRD001")),
                     qPrintable(ticket));
        }
        // The next return is an ordinary one: its keys are taken.
        QCOMPARE(r.FlxItemDetailes->Rows(), 1);
        QVERIFY(!onTheComputersRecord(QStringLiteral("Return 1")));
        Messages::clear();
        clickInto(r.TxtInVoiceNo);
        typeKeys(QStringLiteral("1"));
        typeKey(Qt::Key_Return);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Press Enter Key to Print Bill!")});
        QCOMPARE(r.FlxItemDetailes->Rows(), printed ? 2 : 3);
    }

    // An item group whose save's answer was lost (it is stored) stays on
    // screen as it was sent: its name cannot be typed over. Cancel looks it
    // up and says it is stored; the same group typed again after New is an
    // ordinary group, stored at the first Save under the next code.
    void itemGroupTypedAgainAfterCancelIsChecked()
    {
        connectTill(2);
        auto& w = openItemGroups();
        const QString groups = QStringLiteral("select MCID, MC_Code, MerchandizeCategory from "
                                              "Item_MerchandizeCategory where MCID > 11 order by MCID");
        click(w.cmdNew);
        typeText(QStringLiteral("Group 41"));
        tenderWithItsAnswerLost(true);
        click(w.cmdSave);
        server().setScript(nullptr);
        server().resume();
        QCOMPARE(stored(groups), QStringLiteral("12|1-1-2-1010|Group 41"));

        clickInto(w.txtItemName);
        Messages::clear();
        typeText(QStringLiteral(" and more"));
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("Item group 12 may already be stored: the database server was told to "
                                            "store it, but its answer did not come back. It stays on screen as it was "
                                            "sent, and nothing on it can be changed, nor another started, until it is "
                                            "looked up: press Save to look it up and store it if it was not, or Cancel "
                                            "to look it up and clear it.")});
        QCOMPARE(w.txtItemName->text(), QStringLiteral("Group 41"));

        Messages::clear();
        click(w.cmdCancel);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Item group 12 of TILL1 (MC. Code 1-1-2-1010, Group 41) "
                                                               "was stored at 09:05; it is in the group list.")});
        QCOMPARE(w.editMode, qint16(0));
        QVERIFY(w.txtItemName->text().isEmpty());

        click(w.cmdNew);
        typeText(QStringLiteral("Group 41"));
        QCOMPARE(w.txtBatchNo->text(), QStringLiteral("1-1-2-1011"));
        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(frmItemMCMaster::kSaved)});
        QCOMPARE(stored(groups), QStringLiteral("12|1-1-2-1010|Group 41\n13|1-1-2-1011|Group 41"));
        QCOMPARE(w.editMode, qint16(0));
    }

    // The program is closed while a bill and a purchase are not known to be
    // stored. Started again, it looks each up and says, by its number,
    // whether it was stored; it says so once.
    void restartSettlesEarlierSaves_data()
    {
        QTest::addColumn<bool>("billStored");
        QTest::addColumn<bool>("purchaseStored");
        QTest::newRow("bill stored, purchase not") << true << false;
        QTest::newRow("bill not, purchase stored") << false << true;
    }
    void restartSettlesEarlierSaves()
    {
        QFETCH(bool, billStored);
        QFETCH(bool, purchaseStored);
        leaveBillAndPurchaseUnsettled(billStored, purchaseStored);
        QString why;
        Messages::clear();
        reportUnsettledSaves();
        QCOMPARE(Messages::texts(),
                 (QStringList{billStored ? QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was stored at 09:05; it "
                                                          "is in the bill list.")
                                         : QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was not stored: ring it "
                                                          "up again."),
                              purchaseStored
                                  ? QStringLiteral("Purchase 1 of TILL1 (supplier 2, invoice 41) was stored at 09:05; it "
                                                   "is in the purchase list.")
                                  : QStringLiteral("Purchase 1 of TILL1 (supplier 2, invoice 41) was not stored: enter "
                                                   "it again.")}));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), billStored ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("select count(*) from Item_Purchase")), purchaseStored ? QStringLiteral("1") : QStringLiteral("0"));

        QVERIFY2(tds::reopenProgram(kUser, kPassword, &why), qPrintable(why));
        Messages::clear();
        reportUnsettledSaves();
        QCOMPARE(Messages::texts(), QStringList());
    }

    // On the embedded database: the program is killed as its Tender
    // commits. Started again, it says the bill was not stored.
    void killedDuringTenderOnTheEmbeddedDatabase()
    {
        m_server.reset();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUENNOR_KILLED_CHILD"), odbcIniPath());
        env.insert(QStringLiteral("QUENNOR_KILLED_JOURNAL"), SaveJournal::folder());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childKilledDuringTender")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QStringLiteral("0"));

        closeDataSource();
        QString why;
        QVERIFY2(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        Messages::clear();
        reportUnsettledSaves();
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was not stored: ring it up again.")});
    }

    // Runs only in the child process started above: rings up a bill on the
    // embedded database and is killed as the commit goes out.
    void childKilledDuringTender()
    {
        const QByteArray ini = qgetenv("QUENNOR_KILLED_CHILD");
        if (ini.isEmpty())
            QSKIP("runs in a child process");
        qputenv("ODBCINI", ini);
        SaveJournal::setFolder(qEnvironmentVariable("QUENNOR_KILLED_JOURNAL"));
        QString why;
        QVERIFY2(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why), qPrintable(why));
        lostAnswers().prepare();
        ringUpTwoLines();
        db().beforeStatement = [](const QString& sql) {
            if (sql == QLatin1String("COMMIT"))
                ::raise(SIGKILL);
        };
        typeKey(Qt::Key_F2);
        QFAIL("the commit went out");
    }

    // The server was restarted (or a firewall cut the connection) while the
    // till stood idle. The first scan, or the first search of the item
    // finder, opens the connection again and works, with no message. While
    // the server is still down the scan says it cannot be reached and its
    // code stays in its open cell: once the server is back, Enter alone
    // looks it up, and a new scan replaces it.
    void lookupAfterTheIdleConnectionDied_data()
    {
        QTest::addColumn<bool>("finder");
        QTest::addColumn<bool>("stillDown");
        QTest::addColumn<QString>("then"); // scanned once the server is back; Enter alone when empty
        QTest::addColumn<QStringList>("line");
        const QStringList milk{"1", kMilk, "MLK001", "Fresh Milk 1L", "5.75", "1", "5.75"};
        const QStringList bread{"9", kBread, "BRD001", "Arabic Bread", "2.30", "1", "2.30"};
        QTest::newRow("scan, server restarted") << false << false << QString() << milk;
        QTest::newRow("item finder, server restarted") << true << false << QString() << milk;
        QTest::newRow("scan, server down, Enter once it is back") << false << true << QString() << milk;
        QTest::newRow("scan, server down, a new scan once it is back") << false << true << kBread << bread;
    }
    void lookupAfterTheIdleConnectionDied()
    {
        QFETCH(bool, finder);
        QFETCH(bool, stillDown);
        QFETCH(QString, then);
        QFETCH(QStringList, line);
        connectTill();
        auto& w = openSale();
        QTRY_VERIFY(readyToScan());
        server().stop();
        if (!stillDown)
            server().resume();
        Messages::clear();
        if (finder) {
            typeKeys(QStringLiteral("fresh milk 1"));
            typeKey(Qt::Key_F3);
            QTRY_VERIFY(formLoaded<frmFindItem>());
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form<frmFindItem>().txtKeyword));
            typeKey(Qt::Key_Return);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form<frmFindItem>().flxItemDetails));
            typeKey(Qt::Key_Return);
            QTRY_VERIFY(!formLoaded<frmFindItem>());
        } else {
            scanIntoFocus(kMilk);
        }
        if (stillDown) {
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().contains(kUnreachable), qPrintable(Messages::last()));
            QVERIFY(readyToScan());
            QCOMPARE(grid()->Row(), 1);
            QCOMPARE(grid()->EditText(), kMilk);
            server().resume();
            Messages::clear();
            if (then.isEmpty())
                typeKey(Qt::Key_Return);
            else
                scanIntoFocus(then);
        }
        QCOMPARE(Messages::texts(), QStringList());
        QStringList got;
        for (int c = frmItemSale::colItemId; c <= frmItemSale::colAmount; ++c)
            got << cell(1, c);
        QCOMPARE(got, line);
        QCOMPARE(w.txtNetAmount->text(), line.last());
        QCOMPARE(server().connections(), 2);
    }

    // A data source that sets no Timeout: the program's own limit (a short
    // one here) stops a statement of the tender that the server never
    // answers, the lock batch or a line of the bill. The cashier reads the
    // program's words with the limit, nothing is stored and the bill stays.
    void tenderOnASilentServerWithoutTimeout_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("nth");
        QTest::newRow("lock batch") << kLockBatch << 1;
        QTest::newRow("second line") << QStringLiteral("insert into POS_SalesDetailes") << 2;
    }
    void tenderOnASilentServerWithoutTimeout()
    {
        QFETCH(QString, statement);
        QFETCH(int, nth);
        Database::setOwnServerTimeoutSeconds(2);
        const auto ownLimitBack = qScopeGuard([] { Database::setOwnServerTimeoutSeconds(0); });
        connectTill(0);
        auto& w = ringUpTwoLines();
        tds::Reply silent;
        silent.fromDatabase().after(30000);
        auto seen = std::make_shared<int>(0);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (!r.text.contains(statement) || ++*seen != nth)
                return false;
            out = silent;
            return true;
        });
        Messages::clear();
        const int rows = grid()->Rows();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().contains(tooLong(2, true)), qPrintable(Messages::last()));
        QVERIFY(!Messages::last().contains(kAnotherTill));
        billKeptAndNothingStored(w, rows);
    }

    // A busy server that answers every statement, each within the limit
    // but all of them together past it: the save goes on and is stored.
    // Only a server that stops answering ends a save.
    void tenderOnASlowButAnsweringServer()
    {
        Database::setOwnServerTimeoutSeconds(2);
        const auto ownLimitBack = qScopeGuard([] { Database::setOwnServerTimeoutSeconds(0); });
        connectTill(0);
        ringUpTwoLines();
        tds::Reply slow;
        slow.fromDatabase().after(800);
        auto locked = std::make_shared<bool>(false);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            *locked = *locked || r.text.contains(kLockBatch);
            if (!*locked || !(r.text.startsWith(QLatin1String("insert"), Qt::CaseInsensitive)
                              || r.text.startsWith(QLatin1String("update"), Qt::CaseInsensitive)))
                return false;
            out = slow;
            return true;
        });
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        billStoredOnce();
    }

    // The network path to the server goes silent (the connection stays
    // open, nothing comes back on it) while the till stands idle before
    // Tender, or just after the commit of Tender was sent; new connections
    // are then accepted and left silent, or refused. Tender comes back
    // within the one limit of a save (the data source's Timeout, or the
    // program's own where it sets none) and a few seconds, not one limit
    // for each of its steps: nothing stored and the bill kept, or, when the
    // commit had gone out, the bill kept as sent and its outcome not known.
    // Once the server answers again, Tender stores the bill, or finds it
    // stored, once.
    void tenderOnAConnectionGoneSilent_data()
    {
        QTest::addColumn<bool>("afterCommit");
        QTest::addColumn<int>("timeout"); // the data source's; 0 for none (the program's own limit, 3 s here)
        QTest::addColumn<bool>("refused"); // new connections refused, else accepted and left silent
        QTest::newRow("idle, own limit, new connections silent") << false << 0 << false;
        QTest::newRow("idle, Timeout, new connections refused") << false << 5 << true;
        QTest::newRow("commit sent, own limit, new connections silent") << true << 0 << false;
        QTest::newRow("commit sent, Timeout, new connections refused") << true << 5 << true;
    }
    void tenderOnAConnectionGoneSilent()
    {
        QFETCH(bool, afterCommit);
        QFETCH(int, timeout);
        QFETCH(bool, refused);
        const int limit = connectTillWithOwnLimit(timeout, 3);
        auto& w = ringUpTwoLines();
        const int rows = grid()->Rows();
        tds::Endpoint* endpoint = m_server.get();
        const auto newcomers = refused ? tds::Endpoint::Newcomers::Refused : tds::Endpoint::Newcomers::Silent;
        if (afterCommit) {
            // The commit is carried out; its answer never comes.
            tds::Reply lost;
            lost.fromDatabase().after(600000).then([endpoint, newcomers] { endpoint->fallSilent(newcomers); });
            server().setScript(answerNth(kCommit, 1, lost));
        } else {
            endpoint->fallSilent(newcomers);
        }
        Messages::clear();
        QElapsedTimer took;
        took.start();
        typeKey(Qt::Key_F2);
        const qint64 ms = took.elapsed();
        QVERIFY2(ms < (limit + 4) * 1000, qPrintable(QStringLiteral("Tender took %1 ms").arg(ms)));
        QCOMPARE(Messages::shown().size(), 1);
        if (afterCommit) {
            QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether bill 1 was stored")),
                     qPrintable(Messages::last()));
            QCOMPARE(grid()->Rows(), rows);
            QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("1"));
            billStoredOnce();
        } else {
            QVERIFY2(Messages::last().contains(tooLong(limit, timeout == 0)),
                     qPrintable(Messages::last()));
            billKeptAndNothingStored(w, rows);
        }

        tenderOnceTheServerIsBack();
    }

    // The network path goes silent while the till waits for a scan; new
    // connections are accepted and left silent, or refused. The scan, and
    // the next one, each come back within the one limit and a second or
    // two, saying so; each code stays in its cell. Once the server answers
    // again, Enter looks the last one up.
    void scanOnAConnectionGoneSilent_data()
    {
        QTest::addColumn<int>("timeout"); // the data source's; 0 for none (the program's own limit, 3 s here)
        QTest::addColumn<bool>("refused");
        QTest::newRow("own limit, new connections silent") << 0 << false;
        QTest::newRow("Timeout, new connections silent") << 4 << false;
        QTest::newRow("Timeout, new connections refused") << 4 << true;
    }
    void scanOnAConnectionGoneSilent()
    {
        QFETCH(int, timeout);
        QFETCH(bool, refused);
        const int limit = connectTillWithOwnLimit(timeout, 3);
        openSale();
        QTRY_VERIFY(readyToScan());
        server().fallSilent(refused ? tds::Endpoint::Newcomers::Refused : tds::Endpoint::Newcomers::Silent);
        for (const QString& code : {kMilk, kBread}) {
            Messages::clear();
            QElapsedTimer took;
            took.start();
            scanIntoFocus(code);
            const qint64 ms = took.elapsed();
            QVERIFY2(ms < (limit + 2) * 1000, qPrintable(QStringLiteral("the scan of %1 took %2 ms").arg(code).arg(ms)));
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().contains(kTooLong) || Messages::last().contains(kUnreachable),
                     qPrintable(Messages::last()));
            QCOMPARE(grid()->Row(), 1);
            QCOMPARE(grid()->EditText(), code);
        }
        server().resume();
        Messages::clear();
        typeKey(Qt::Key_Return);
        QCOMPARE(Messages::texts(), QStringList());
        QCOMPARE(cell(1, 2), kBread);
    }

    // The same for the searches that read more than one statement or go
    // their own way to the server: the item finder's search, and a report
    // (its tables, its rows). Each comes back within the one limit and a
    // second or two, saying so.
    void searchOnAConnectionGoneSilent_data()
    {
        QTest::addColumn<QString>("search");
        QTest::newRow("item finder") << QStringLiteral("finder");
        QTest::newRow("sales report") << QStringLiteral("report");
    }
    void searchOnAConnectionGoneSilent()
    {
        QFETCH(QString, search);
        Database::setOwnServerTimeoutSeconds(3);
        const auto ownLimitBack = qScopeGuard([] { Database::setOwnServerTimeoutSeconds(0); });
        connectTill(0);
        QElapsedTimer took;
        if (search == QLatin1String("finder")) {
            openSale();
            QTRY_VERIFY(readyToScan());
            typeKeys(QStringLiteral("fresh milk 1"));
            typeKey(Qt::Key_F3);
            QTRY_VERIFY(formLoaded<frmFindItem>());
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form<frmFindItem>().txtKeyword));
            server().fallSilent(tds::Endpoint::Newcomers::Silent);
            Messages::clear();
            took.start();
            typeKey(Qt::Key_Return);
        } else {
            auto& w = openReports();
            QTRY_VERIFY(w.optSales->Value());
            clickOption(w.optSalesInvoiceWise);
            server().fallSilent(tds::Endpoint::Newcomers::Silent);
            Messages::clear();
            took.start();
            QTest::mouseClick(w.cmdShow, Qt::LeftButton);
        }
        const qint64 ms = took.elapsed();
        QVERIFY2(ms < 5000, qPrintable(QStringLiteral("the %1 took %2 ms").arg(search).arg(ms)));
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().contains(kTooLong) || Messages::last().contains(kUnreachable),
                 qPrintable(Messages::last()));
    }

    // Started again with a bill and a purchase whose outcome an earlier run
    // did not learn, on a server whose network path goes silent once the
    // till has logged in: the look-ups at start-up come back within the
    // one limit and a second or two, saying each is not known yet; the
    // records stay for the next start, which tells them once the server
    // answers.
    void startUpLookUpOnAConnectionGoneSilent()
    {
        leaveBillAndPurchaseUnsettled(false, true);
        QString why;
        server().fallSilent(tds::Endpoint::Newcomers::Silent);
        Messages::clear();
        QElapsedTimer took;
        took.start();
        reportUnsettledSaves();
        const qint64 ms = took.elapsed();
        QVERIFY2(ms < 4000, qPrintable(QStringLiteral("the look-ups took %1 ms").arg(ms)));
        QVERIFY2(!Messages::texts().isEmpty(), "nothing was said");
        const QString said = Messages::texts().join(QLatin1Char('\n'));
        QVERIFY2(said.contains(QStringLiteral("It is not known yet whether Bill 1 of TILL1"))
                     && said.contains(QStringLiteral("Purchase 1 of TILL1")),
                 qPrintable(said));

        server().resume();
        QVERIFY2(tds::reopenProgram(kUser, kPassword, &why), qPrintable(why));
        Messages::clear();
        reportUnsettledSaves();
        QCOMPARE(Messages::texts(),
                 (QStringList{QStringLiteral("Bill 1 of TILL1 (total 8.05, 2 lines) was not stored: ring it up again."),
                              QStringLiteral("Purchase 1 of TILL1 (supplier 2, invoice 41) was stored at 09:05; it is "
                                             "in the purchase list.")}));
    }

    // A stock report on a busy server that keeps answering, all of it
    // together past the limit: each of its statements answered late, or
    // the stock procedure sending its results one by one as it runs. It is
    // not cut, and is shown.
    void reportOnASlowButAnsweringServer_data()
    {
        QTest::addColumn<bool>("inParts");
        QTest::newRow("each statement answered late") << false;
        QTest::newRow("the procedure answers in parts") << true;
    }
    void reportOnASlowButAnsweringServer()
    {
        QFETCH(bool, inParts);
        Database::setOwnServerTimeoutSeconds(2);
        const auto ownLimitBack = qScopeGuard([] { Database::setOwnServerTimeoutSeconds(0); });
        connectTill(0);
        auto& w = openReports();
        QTRY_VERIFY(w.optSales->Value());
        clickOption(w.optStock);
        clickOption(w.optDeadLInes);
        tds::Reply slow;
        slow.fromDatabase().after(900);
        tds::Reply procedure;
        procedure.count(0).sql(
            QStringLiteral("insert into rptStockPeriodicAnalyzer (Item_ID, itemcode, ItemName, WarehouseID, FromDate, "
                           "ToDate, OpeningQty, InQty, OutQty, StockQty) values (1, 'MLK001', 'Fresh Milk 1L', 1, "
                           "'2026-11-01', '2026-11-30', 10, 5, 3, 12)"));
        if (inParts)
            procedure.count(1).count(1).count(1).count(1).returnStatus(0).inParts(900);
        else
            procedure.returnStatus(0).after(900);
        auto inAnalysis = std::make_shared<bool>(false);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            *inAnalysis = *inAnalysis || r.text.contains(QLatin1String("Quennor stock analysis"));
            if (!*inAnalysis || r.text.contains(QLatin1String("Quennor stock analysis")))
                return false;
            if (r.text.startsWith(QLatin1String("sp_GetStockPeriodicAnalyzer")))
                out = procedure;
            else if (!inParts)
                out = slow;
            else
                return false;
            return true;
        });
        Messages::clear();
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(w.cmdShow, Qt::LeftButton);
        QVERIFY2(Messages::texts().isEmpty(), qPrintable(Messages::texts().join(QLatin1Char('\n'))));
        QVERIFY2(took.elapsed() > 2500, qPrintable(QStringLiteral("%1 ms").arg(took.elapsed())));
        QCOMPARE(ReportControl::runs().size(), 1);
    }

    // The network path goes silent (new connections accepted and left
    // silent) while the till stands idle; then the cashier opens a window
    // whose load reads several things: the return window by Ctrl+F11 at the
    // till, the report window from the tile menu. Opening it is one action:
    // it opens, or says why it cannot, within the limit and a second or
    // two, with one message. Once the server answers again, the window
    // opens as usual.
    void windowOpenedOnAConnectionGoneSilent_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("return window by Ctrl+F11") << QStringLiteral("frmSalesreturn");
        QTest::newRow("report window from the tile menu") << QStringLiteral("frmReports");
    }
    void windowOpenedOnAConnectionGoneSilent()
    {
        QFETCH(QString, window);
        const int limit = 3;
        connectTill(limit);
        const bool returns = window == QLatin1String("frmSalesreturn");
        frmDashboard* menu = nullptr;
        const auto ready = [&] {
            if (returns) {
                openSale();
                QTRY_VERIFY(readyToScan());
            } else {
                logInAs(1, QStringLiteral("admin"));
                menu = &form<frmDashboard>();
                menu->Show();
                QVERIFY(QTest::qWaitForWindowActive(menu));
            }
        };
        const auto open = [&] {
            if (returns)
                typeKey(Qt::Key_F11, Qt::ControlModifier);
            else
                QTest::mouseClick(menu->lblcmdreports, Qt::LeftButton);
        };
        ready();
        server().fallSilent(tds::Endpoint::Newcomers::Silent);
        Messages::clear();
        QElapsedTimer took;
        took.start();
        open();
        const qint64 ms = took.elapsed();
        QVERIFY2(ms < (limit + 2) * 1000, qPrintable(QStringLiteral("opening took %1 ms").arg(ms)));
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().contains(kTooLong) || Messages::last().contains(kUnreachable),
                 qPrintable(Messages::last()));

        server().resume();
        forms::releaseAll();
        ready();
        Messages::clear();
        open();
        QCOMPARE(Messages::texts(), QStringList());
        QVERIFY(returns ? formLoaded<frmSalesreturn>() : formLoaded<frmReports>());
    }

    // ------------------------------------------------------------ the till after a silence

    // The network path goes silent at a moment of the till's work, just
    // after the server answered (a save's commit, a look-up), and comes back
    // after that command. What did not follow a stored document is said
    // with the document stored, never that nothing was changed, nor a
    // message about what the cashier typed or the cashier's account; the
    // window knows what it stored; the next action reads what its start
    // could not and stores its document at the first press. A recall whose
    // answer is lost is looked up: the held bill is still held or on the
    // till, never lost.
    void tillGoesOnAfterASilence_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("next");
        QTest::newRow("sale, silent while Record Saved shows; the next bill")
            << "sale" << "tender" << "tender";
        QTest::newRow("sale, silent while Record Saved shows; Re Print") << "sale" << "tender" << "reprint";
        QTest::newRow("sale, silent while Record Holded shows; the next bill") << "sale" << "hold" << "tender";
        QTest::newRow("sale, silent during Re Print; the next bill") << "sale" << "reprint" << "tender";
        QTest::newRow("sale, silent once Cancel is confirmed; the next bill") << "sale" << "cancel" << "tender";
        QTest::newRow("return, silent while Record Saved shows; the next return")
            << "return" << "save" << "return";
        QTest::newRow("till opening, silent after its commit; Change again")
            << "opening" << "save" << "change";
        QTest::newRow("till closing, silent after its commit; the exit question")
            << "closing" << "save" << "exit";
        QTest::newRow("recall, its answer lost; the bill sold") << "recall" << "commit ran" << "tender";
        QTest::newRow("recall, its answer lost, server down; the bill sold")
            << "recall" << "commit ran, server down" << "tender";
        QTest::newRow("recall not carried out, its answer lost, server down; the bill sold")
            << "recall" << "commit lost, server down" << "tender";
        QTest::newRow("recall, its answer lost, server down; the bill held again")
            << "recall" << "commit ran, server down" << "hold";
        QTest::newRow("recall not carried out, its answer lost, server down; the bill held again")
            << "recall" << "commit lost, server down" << "hold";
        QTest::newRow("recall, its answer lost, server down; another till holds; the bill sold")
            << "recall" << "commit ran, server down" << "another till holds, tender";
    }
    void tillGoesOnAfterASilence()
    {
        QFETCH(QString, window);
        QFETCH(QString, moment);
        QFETCH(QString, next);
        connectTill(2);
        tds::Endpoint* endpoint = m_server.get();
        // The path goes silent once the nth request beginning with `start`
        // from now on has been answered.
        const auto silentAfter = [&](const QString& start, int nth) {
            auto seen = std::make_shared<int>(0);
            server().setScript([=](const tds::Request& r, tds::Reply& out) {
                if (!r.text.startsWith(start, Qt::CaseInsensitive) || ++*seen != nth)
                    return false;
                out.fromDatabase().then([endpoint] { endpoint->fallSilent(tds::Endpoint::Newcomers::Silent); });
                return true;
            });
        };
        const auto back = [&] {
            server().setScript(nullptr);
            server().resume();
        };
        const auto lastBill = [] {
            return stored(QStringLiteral("select InvNo, UserID, ShiftEntryID, NetAmount from POS_ItemSale "
                                         "order by SalesId desc limit 1"));
        };
        const auto tick = [](frmSalesreturn& r, int row) {
            EditGrid* g = r.FlxItemDetailes;
            const QModelIndex i = g->model()->index(row, frmSalesreturn::colCheck);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
        };
        QString storedNote; // how the message about what did not follow begins
        int bills = 0;      // bills stored before the next action

        if (window == QLatin1String("sale")) {
            ringUpTwoLines();
            if (moment == QLatin1String("tender")) {
                silentAfter(kCommit, 1);
                storedNote = QStringLiteral("Bill 1 is stored.");
                bills = 1;
                Messages::clear();
                printer().clearDocuments();
                typeKey(Qt::Key_F2);
                QCOMPARE(Messages::texts().value(0), kSaved);
                // The receipt went without the Arabic names, and says so.
                const QString receipt = printer().lastDocument().plainLines().join(QLatin1Char('\n'));
                QVERIFY2(receipt.contains(QStringLiteral("Fresh Milk 1L")), qPrintable(receipt));
                QVERIFY2(!receipt.contains(QStringLiteral("حليب طازج 1 لتر")), qPrintable(receipt));
                QVERIFY2(Messages::texts().join(QLatin1Char('\n')).contains(
                             QStringLiteral("printed without the Arabic names of its items")),
                         qPrintable(Messages::texts().join(QLatin1Char('\n'))));
            } else if (moment == QLatin1String("hold")) {
                silentAfter(kCommit, 1);
                storedNote = QStringLiteral("Held bill 1 is stored.");
                Messages::clear();
                typeKey(Qt::Key_F1, Qt::ControlModifier);
                QCOMPARE(Messages::texts().value(0),
                         QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!"));
                QCOMPARE(stored(QStringLiteral("select UserID, ShiftEntryID from POS_ItemSaleHold")),
                         QStringLiteral("2|5"));
            } else if (moment == QLatin1String("reprint")) {
                typeKey(Qt::Key_F2);
                bills = 1;
                QTRY_VERIFY(readyToScan());
                // Silent once the bill's lines are read back.
                silentAfter(QStringLiteral("select Sal.SLNO"), 1);
                Messages::clear();
                typeKey(Qt::Key_F1);
                QCOMPARE(Messages::texts().value(0), QStringLiteral("Press Enter Key to Print Bill!"));
            } else {
                typeKey(Qt::Key_F4);
                QTRY_COMPARE(focusedName(), QStringLiteral("txtusername"));
                typeKeys(QStringLiteral("cashier"));
                typeKey(Qt::Key_Return);
                QTRY_COMPARE(focusedName(), QStringLiteral("txtconfirmpassword"));
                typeKeys(QStringLiteral("cash123"));
                typeKey(Qt::Key_Return);
                QTRY_COMPARE(focusedName(), QStringLiteral("cmdGrand"));
                silentAfter(QStringLiteral("select * from App_UserManagement where uname"), 1);
                Messages::clear();
                typeKey(Qt::Key_Return);
                QCOMPARE(grid()->Rows(), 2);
                QCOMPARE(cell(1, 2), QString());
            }
        } else if (window == QLatin1String("return")) {
            ringUpTwoLines();
            typeKey(Qt::Key_F2);
            bills = 1;
            QTRY_VERIFY(readyToScan());
            typeKey(Qt::Key_F11, Qt::ControlModifier);
            auto& r = form<frmSalesreturn>();
            QVERIFY(QTest::qWaitForWindowActive(&r));
            QTRY_COMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
            typeKeys(QStringLiteral("1"));
            typeKey(Qt::Key_Return);
            QCOMPARE(r.FlxItemDetailes->Rows(), 3);
            tick(r, 1); // milk
            silentAfter(kCommit, 1);
            storedNote = QStringLiteral("Return 1 is stored.");
            Messages::clear();
            press(&r, Qt::Key_F2);
            QCOMPARE(Messages::texts().value(0),
                     QStringLiteral("Record Saved; Press Enter Key to Print Return Bill!"));
            QCOMPARE(stored(QStringLiteral("select ReturnId, UserID from POS_SalesReturn")), QStringLiteral("1|2"));
        } else if (window == QLatin1String("opening")) {
            logInAs(2, QStringLiteral("cashier"));
            silentAfter(kCommit, 1);
            storedNote = QStringLiteral("Till opening 6 is stored.");
            Messages::clear();
            openTill();
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_OpeningCash where EntryID = 6")),
                     QStringLiteral("1"));
        } else if (window == QLatin1String("closing")) {
            // Opened as the sale window's Close Tally opens it, the sale
            // window not loaded yet: it opens behind the closing as it goes.
            logInAs(2, QStringLiteral("cashier"));
            QVERIFY(openWindow(QStringLiteral("frmclosedroppayout")));
            auto& c = form<frmclosedroppayout>();
            QVERIFY(QTest::qWaitForWindowActive(&c));
            silentAfter(kCommit, 1);
            storedNote = QStringLiteral("Till closing 1 is stored.");
            Messages::clear();
            Messages::answer(MbResult::Yes); // the amounts are right
            Messages::answer(MbResult::No);  // the program goes on
            QTest::mouseClick(c.cmdchange, Qt::LeftButton);
            QCOMPARE(stored(QStringLiteral("select OpenEntryID from POS_ClosingCash")), QStringLiteral("5"));
            QCOMPARE(stored(QStringLiteral("select Closed from POS_OpeningCash where EntryID = 5")),
                     QStringLiteral("1"));
        } else {
            auto& w = ringUpTwoLines();
            typeKey(Qt::Key_F1, Qt::ControlModifier);
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), QStringLiteral("1"));
            typeKey(Qt::Key_F1, Qt::ControlModifier);
            QVERIFY(formLoaded<frmSearchHold>());
            QTRY_COMPARE(focusedName(), QStringLiteral("flxItemDetails"));
            // The recall's commit is carried out, or not, and its answer is
            // lost with the connection; the server answers again at once, or
            // is down.
            tds::Reply lost;
            if (!moment.startsWith(QLatin1String("commit lost")))
                lost.fromDatabase();
            lost.drop();
            if (moment.endsWith(QLatin1String("server down")))
                lost.then([endpoint] { endpoint->stop(); });
            server().setScript([=, done = std::make_shared<bool>(false)](const tds::Request& rq, tds::Reply& out) {
                if (*done || !rq.text.startsWith(kCommit))
                    return false;
                *done = true;
                out = lost;
                return true;
            });
            Messages::clear();
            typeKey(Qt::Key_Return);
            QVERIFY(!formLoaded<frmSearchHold>());
            // The held bill is on the till.
            QCOMPARE(cell(1, 2), kMilk);
            QCOMPARE(cell(2, 2), kBread);
            QCOMPARE(w.txtNetAmount->text(), QStringLiteral("8.05"));
            if (moment == QLatin1String("commit ran"))
                QCOMPARE(Messages::texts(),
                         QStringList{QStringLiteral("You are successfully recalled holded Invoice No: 1")});
        }
        const QStringList told = Messages::texts();
        back();

        const QString all = told.join(QLatin1Char('\n'));
        for (const QString& wrong : {QStringLiteral("nothing was changed"), QStringLiteral("Invoice Number"),
                                     QStringLiteral("log in again"), QStringLiteral("tax row"),
                                     QStringLiteral("stays on hold")})
            QVERIFY2(!all.contains(wrong, Qt::CaseInsensitive), qPrintable(all));
        if (!storedNote.isEmpty()) {
            bool said = false;
            for (const QString& m : told)
                said = said || m.startsWith(storedNote);
            QVERIFY2(said, qPrintable(all));
        }

        Messages::clear();
        // Another till holds a bill of its own, under the hold number the
        // recall freed.
        const bool otherTill = next.startsWith(QLatin1String("another till holds"));
        if (otherTill)
            runSql(QStringLiteral("INSERT INTO POS_ItemSaleHold VALUES (1, 1, '2026-12-05', 'TILL2', 3, '1', 1, 1, 5, "
                                  "0.75, 5.75, 0, 0, 0, 0, 'words', '09:06:00', 0, 1, 1);\n"
                                  "INSERT INTO POS_SalesDetailesHold VALUES (1, 1, 1, '%1', 5.75, 1, 1, 1);\n")
                       .arg(kMilk));
        if (next == QLatin1String("tender") || otherTill) {
            // The next bill, or the recalled one, is stored at the first
            // Tender, under the cashier and the shift.
            if (window != QLatin1String("recall"))
                ringUpTwoLines();
            printer().clearDocuments();
            typeKey(Qt::Key_F2);
            QCOMPARE(Messages::texts(), QStringList{kSaved});
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QString::number(bills + 1));
            QCOMPARE(lastBill(), QStringLiteral("%1|2|5|8.05").arg(bills + 1));
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")),
                     QString::number(moment == QLatin1String("hold") || otherTill ? 1 : 0));
            // The other till's held bill is untouched.
            if (otherTill)
                QCOMPARE(stored(QStringLiteral("select h.SalesId, h.TillID, count(l.SLNO) from POS_ItemSaleHold h "
                                               "join POS_SalesDetailesHold l on l.SalesId = h.SalesId")),
                         QStringLiteral("1|TILL2|1"));
            // Its receipt is whole.
            const QString receipt = printer().lastDocument().plainLines().join(QLatin1Char('\n'));
            QVERIFY2(receipt.contains(QStringLiteral("حليب طازج 1 لتر")), qPrintable(receipt));
        } else if (next == QLatin1String("reprint")) {
            // Re Print gives the receipt whole: its Arabic names too.
            printer().clearDocuments();
            typeKey(Qt::Key_F1);
            QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Press Enter Key to Print Bill!")});
            const QString duplicate = printer().lastDocument().plainLines().join(QLatin1Char('\n'));
            QVERIFY2(duplicate.contains(QStringLiteral("حليب طازج 1 لتر")) && duplicate.contains(QStringLiteral("خبز عربي")),
                     qPrintable(duplicate));
            QVERIFY2(duplicate.contains(QStringLiteral("DUPLICATE SALES BILL")), qPrintable(duplicate));
        } else if (next == QLatin1String("return")) {
            // The bread of the same bill comes back at the first Return.
            auto& r = form<frmSalesreturn>();
            QTest::mouseClick(r.TxtInVoiceNo, Qt::LeftButton);
            typeKeys(QStringLiteral("1"));
            typeKey(Qt::Key_Return);
            QCOMPARE(r.FlxItemDetailes->Rows(), 2);
            tick(r, 1);
            Messages::clear();
            press(&r, Qt::Key_F2);
            QCOMPARE(Messages::texts(),
                     QStringList{QStringLiteral("Record Saved; Press Enter Key to Print Return Bill!")});
            QCOMPARE(stored(QStringLiteral("select ReturnId, UserID, NetAmount from POS_SalesReturn order by ReturnId")),
                     QStringLiteral("1|2|5.75\n2|2|2.3"));
        } else if (next == QLatin1String("hold")) {
            // The recalled bill is held at the first Hold, once: one held
            // header with its two lines, nothing sold.
            typeKey(Qt::Key_F1, Qt::ControlModifier);
            QCOMPARE(Messages::texts(),
                     QStringList{QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!")});
            QCOMPARE(stored(QStringLiteral("select h.NetAmount, count(l.SLNO) from POS_ItemSaleHold h "
                                           "left join POS_SalesDetailesHold l on l.SalesId = h.SalesId "
                                           "group by h.SalesId")),
                     QStringLiteral("8.05|2"));
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailesHold")), QStringLiteral("2"));
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QStringLiteral("0"));
        } else if (next == QLatin1String("change")) {
            // The opening is not stored again: Change opens the sale window,
            // and the till sells.
            QVERIFY(formLoaded<frmdroppayout>());
            QTRY_COMPARE(focusedName(), QStringLiteral("cmdchange"));
            typeKey(Qt::Key_Return);
            QCOMPARE(Messages::texts(), QStringList());
            QTRY_VERIFY(!formLoaded<frmdroppayout>());
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_OpeningCash")), QStringLiteral("2"));
            ringUpTwoLines();
            typeKey(Qt::Key_F2);
            QCOMPARE(Messages::texts(), QStringList{kSaved});
            QCOMPARE(lastBill(), QStringLiteral("1|2|5|8.05"));
        } else {
            // The closing went on to its exit question, and is gone.
            QCOMPARE(told.value(0), QStringLiteral("Are you Sure the Amounts you entered in the tally is currect?; "
                                                   "Do you want to save this closing Amount?"));
            QCOMPARE(told.last(), QStringLiteral("Would you like to exit Quennor"));
            QVERIFY(!formLoaded<frmclosedroppayout>());
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_ClosingCash")), QStringLiteral("1"));
        }
    }

    // The server dropped the connection while the report window stood open
    // (it restarted, or the network cut the idle connection): the next Show
    // opens the connection again and shows the report, the stock analysis
    // (which works its table out in a unit of work of its own) as any other.
    void reportAfterTheServerDroppedTheConnection_data()
    {
        QTest::addColumn<bool>("stockAnalysis");
        QTest::newRow("sales, invoice-wise") << false;
        QTest::newRow("stock analysis") << true;
    }
    void reportAfterTheServerDroppedTheConnection()
    {
        QFETCH(bool, stockAnalysis);
        connectTill();
        auto& w = openReports();
        QTRY_VERIFY(w.optSales->Value());
        if (stockAnalysis) {
            clickOption(w.optStock);
            clickOption(w.optDeadLInes);
            answerStockProcedure(tds::Reply().count(0).returnStatus(0));
        } else {
            clickOption(w.optSalesInvoiceWise);
        }
        server().stop();
        server().resume();
        Messages::clear();
        QTest::mouseClick(w.cmdShow, Qt::LeftButton);
        QCOMPARE(Messages::texts(), QStringList());
        QCOMPARE(ReportControl::runs().size(), 1);
        QCOMPARE(server().connections(), 2);
    }

    // The server was restarted (or a firewall cut the idle connection)
    // while a document was entered: the first Tender, Hold or save of a
    // purchase opens the connection again and stores it, with no other
    // message. Where the program cannot tell the connection's socket, the
    // first batch of the save finds it gone and the save goes on, on the
    // connection opened again. The Hold/Recall button offers Recall only
    // once the bill is held.
    void saveAfterTheIdleConnectionDied_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("socketKnown");
        for (const char* road : {"Tender", "Hold", "purchase"}) {
            QTest::addRow("%s", road) << QString::fromLatin1(road) << true;
            QTest::addRow("%s, its socket not known", road) << QString::fromLatin1(road) << false;
        }
    }
    void saveAfterTheIdleConnectionDied()
    {
        QFETCH(QString, road);
        QFETCH(bool, socketKnown);
        connectTill();
        const bool purchase = road == QLatin1String("purchase");
        frmItemSale* sale = purchase ? nullptr : &ringUpTwoLines();
        if (purchase)
            enterPurchase();
        const QString held = stored(QStringLiteral("select count(*) from POS_ItemSaleHold"));
        if (!socketKnown)
            ServerLimit::releaseSocket();
        server().stop();
        server().resume();
        Messages::clear();
        if (purchase) {
            typeKey(Qt::Key_F7);
            QCOMPARE(Messages::texts(), QStringList{kPurchaseSaved});
            QCOMPARE(stored(QStringLiteral("select PurchaseId, InvNo from Item_Purchase")), QStringLiteral("1|41"));
            QCOMPARE(stored(QStringLiteral("select count(*) from Item_PurchaseDetails")), QStringLiteral("1"));
        } else if (road == QLatin1String("Hold")) {
            QCOMPARE(sale->cmdholdrecall->text(), QStringLiteral("Hold  Ctrl+F1"));
            typeKey(Qt::Key_F1, Qt::ControlModifier);
            QCOMPARE(Messages::texts(),
                     QStringList{QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!")});
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), QString::number(held.toInt() + 1));
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailesHold where SalesId = (select "
                                           "max(SalesId) from POS_ItemSaleHold)")),
                     QStringLiteral("2"));
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QStringLiteral("0"));
            QCOMPARE(sale->cmdholdrecall->text(), QStringLiteral("Recall  Ctrl+F1"));
            QCOMPARE(grid()->Rows(), 2); // the next bill
        } else {
            typeKey(Qt::Key_F2);
            QCOMPARE(Messages::texts(), QStringList{kSaved});
            billStoredOnce();
            QCOMPARE(grid()->Rows(), 2);
        }
        QCOMPARE(server().connections(), 2);
    }

    // A hold that stored nothing because the server failed (it was down,
    // or the connection broke in the middle of the hold) leaves the button
    // on Hold: the next Ctrl+F1 holds the bill, once the server answers.
    void holdThatStoredNothingStaysOnHold_data()
    {
        QTest::addColumn<bool>("midway");
        QTest::newRow("server down") << false;
        QTest::newRow("dropped midway") << true;
    }
    void holdThatStoredNothingStaysOnHold()
    {
        QFETCH(bool, midway);
        connectTill();
        auto& w = ringUpTwoLines();
        const QString held = stored(QStringLiteral("select count(*) from POS_ItemSaleHold"));
        if (midway) {
            auto seen = std::make_shared<int>(0);
            server().setScript([=](const tds::Request& r, tds::Reply& out) {
                if (!r.text.startsWith(QLatin1String("insert into POS_SalesDetailesHold")) || ++*seen != 2)
                    return false;
                out.drop();
                return true;
            });
        } else {
            server().stop();
        }
        Messages::clear();
        typeKey(Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().contains(midway ? QStringLiteral("The connection to the database server was lost")
                                                  : kUnreachable),
                 qPrintable(Messages::last()));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), held);
        QCOMPARE(cell(1, 2), kMilk);
        QCOMPARE(cell(2, 2), kBread);
        QCOMPARE(w.cmdholdrecall->text(), QStringLiteral("Hold  Ctrl+F1"));

        server().setScript(nullptr);
        server().resume();
        Messages::clear();
        typeKey(Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!")});
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), QString::number(held.toInt() + 1));
        QCOMPARE(w.cmdholdrecall->text(), QStringLiteral("Recall  Ctrl+F1"));
    }

    // Remove in the held-bill list whose answer is lost: the cashier is told
    // only what is true (removed: nothing to say, the bill leaves the list;
    // still on hold; or not known yet, with what Remove does next), and the
    // bill is off hold once the server answers again (a Remove that finds it
    // gone says so).
    void heldBillRemovedWithItsAnswerLost_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<bool>("serverDown");
        QTest::newRow("removed, the server answers") << true << false;
        QTest::newRow("not removed, the server answers") << false << false;
        QTest::newRow("removed, the server down") << true << true;
        QTest::newRow("not removed, the server down") << false << true;
    }
    void heldBillRemovedWithItsAnswerLost()
    {
        QFETCH(bool, commitRuns);
        QFETCH(bool, serverDown);
        connectTill(2);
        ringUpTwoLines();
        typeKey(Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), QStringLiteral("1"));
        typeKey(Qt::Key_F1, Qt::ControlModifier);
        QVERIFY(formLoaded<frmSearchHold>());
        auto& list = form<frmSearchHold>();
        QTRY_COMPARE(focusedName(), QStringLiteral("flxItemDetails"));
        QCOMPARE(list.flxItemDetails->Rows(), 2);

        tenderWithItsAnswerLost(commitRuns, serverDown);
        Messages::clear();
        QTest::mouseClick(list.cmdFind, Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), QLatin1String(commitRuns ? "0" : "1"));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailesHold")),
                 QLatin1String(commitRuns ? "0" : "2"));
        if (serverDown) {
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(
                         QStringLiteral("It is not known yet whether Held Invoice No: 1 was removed")),
                     qPrintable(Messages::last()));
            QVERIFY2(Messages::last().contains(QStringLiteral("press Remove again")), qPrintable(Messages::last()));
            QCOMPARE(list.flxItemDetails->Rows(), 2);
        } else if (commitRuns) {
            QCOMPARE(Messages::texts(), QStringList());
            QCOMPARE(list.flxItemDetails->Rows(), 1);
        } else {
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(
                         QStringLiteral("The held invoice could not be removed; it stays on hold.")),
                     qPrintable(Messages::last()));
            QCOMPARE(list.flxItemDetails->Rows(), 2);
        }

        // Once the server answers, Remove on a bill still listed takes it off
        // hold without a word, or finds it removed and says so.
        server().setScript(nullptr);
        server().resume();
        if (list.flxItemDetails->Rows() == 2) {
            Messages::clear();
            QTest::mouseClick(list.cmdFind, Qt::LeftButton);
            QCOMPARE(Messages::texts(), commitRuns ? QStringList{kHeldBillRemoved} : QStringList());
        }
        QCOMPARE(list.flxItemDetails->Rows(), 1);
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailesHold")), QStringLiteral("0"));
    }

    // After a Remove whose answer was lost, Remove pressed again and Enter
    // on the bill (Recall) while the server still cannot be asked say that
    // it is still not known whether it was removed: the bill stays listed and
    // nothing comes onto the till. Once the server answers, the next Remove
    // or Recall looks it up: removed, it says so and the list shows no bill;
    // not removed, it goes on (removes it, or recalls it onto the till).
    void heldBillRemoveLookedUpOnceTheServerAnswers_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<bool>("recall");
        QTest::newRow("removed, then Remove") << true << false;
        QTest::newRow("removed, then Recall") << true << true;
        QTest::newRow("not removed, then Remove") << false << false;
        QTest::newRow("not removed, then Recall") << false << true;
    }
    void heldBillRemoveLookedUpOnceTheServerAnswers()
    {
        QFETCH(bool, commitRuns);
        QFETCH(bool, recall);
        connectTill(2);
        ringUpTwoLines();
        typeKey(Qt::Key_F1, Qt::ControlModifier);
        const int tillRows = grid()->Rows();
        typeKey(Qt::Key_F1, Qt::ControlModifier);
        QVERIFY(formLoaded<frmSearchHold>());
        auto& list = form<frmSearchHold>();
        QTRY_COMPARE(focusedName(), QStringLiteral("flxItemDetails"));
        const auto recallRow = [&] {
            FlexGrid* g = list.flxItemDetails;
            const QRect cellRect = g->visualRect(g->model()->index(1, frmSearchHold::colInvNo));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellRect.center());
            QCOMPARE(focusedName(), QStringLiteral("flxItemDetails"));
            typeKey(Qt::Key_Return);
        };

        tenderWithItsAnswerLost(commitRuns, true);
        Messages::clear();
        QTest::mouseClick(list.cmdFind, Qt::LeftButton);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether Held Invoice No: 1 was "
                                                            "removed")),
                 qPrintable(Messages::last()));

        Messages::clear();
        QTest::mouseClick(list.cmdFind, Qt::LeftButton);
        recallRow();
        QCOMPARE(Messages::shown().size(), 2);
        for (const QString& text : Messages::texts()) {
            QVERIFY2(text.startsWith(QStringLiteral("It is still not known whether Held Invoice No: 1 was removed: "
                                                    "the database server cannot be asked now. It stays in the list")),
                     qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("Nothing of")), qPrintable(text));
        }
        QVERIFY(formLoaded<frmSearchHold>());
        QCOMPARE(list.flxItemDetails->Rows(), 2);
        QCOMPARE(list.flxItemDetails->TextMatrix(1, frmSearchHold::colInvNo).trimmed(), QStringLiteral("1"));
        QCOMPARE(grid()->Rows(), tillRows);

        server().setScript(nullptr);
        server().resume();
        Messages::clear();
        if (recall)
            recallRow();
        else
            QTest::mouseClick(list.cmdFind, Qt::LeftButton);
        if (commitRuns) {
            QCOMPARE(Messages::texts(), QStringList{kHeldBillRemoved});
            QCOMPARE(list.flxItemDetails->Rows(), 1);
            QCOMPARE(grid()->Rows(), tillRows);
        } else if (recall) {
            QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(frmSearchHold::kRecalledMessage) + "1"});
            QVERIFY(!formLoaded<frmSearchHold>());
            QCOMPARE(cell(1, 2), kMilk);
            QCOMPARE(cell(2, 2), kBread);
        } else {
            QCOMPARE(Messages::texts(), QStringList());
            QCOMPARE(list.flxItemDetails->Rows(), 1);
        }
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailesHold")), QStringLiteral("0"));
    }

    // The held-bill list closed (its Close button or its X) after a Remove
    // whose answer was lost says what became of that Remove before it goes:
    // removed, or not removed, by its mark; without the table of marks, by
    // whether the bill is still on hold. While the server cannot be asked it
    // says the Remove stays on the computer's record, and the list opened
    // again tells it once.
    void lostRemoveIsToldBeforeTheListGoes_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<bool>("marks");
        QTest::addColumn<bool>("byX");
        QTest::addColumn<bool>("downAtClose");
        QTest::newRow("removed, Close") << true << true << false << false;
        QTest::newRow("not removed, X") << false << true << true << false;
        QTest::newRow("removed, no marks, X") << true << false << true << false;
        QTest::newRow("not removed, no marks, Close") << false << false << false << false;
        QTest::newRow("removed, Close while the server is down") << true << true << false << true;
    }
    void lostRemoveIsToldBeforeTheListGoes()
    {
        QFETCH(bool, commitRuns);
        QFETCH(bool, marks);
        QFETCH(bool, byX);
        QFETCH(bool, downAtClose);
        connectTill(2);
        if (!marks)
            withoutMarks();
        ringUpTwoLines();
        typeKey(Qt::Key_F1, Qt::ControlModifier);
        typeKey(Qt::Key_F1, Qt::ControlModifier);
        QVERIFY(formLoaded<frmSearchHold>());
        QPointer<frmSearchHold> list = &form<frmSearchHold>();
        QTRY_COMPARE(focusedName(), QStringLiteral("flxItemDetails"));
        tenderWithItsAnswerLost(commitRuns, true);
        Messages::clear();
        QTest::mouseClick(list->cmdFind, Qt::LeftButton);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether Held Invoice No: 1 was "
                                                            "removed")),
                 qPrintable(Messages::last()));
        if (!downAtClose) {
            server().setScript(nullptr);
            server().resume();
        }
        const QString told = commitRuns ? (marks ? kHeldBillRemoved
                                                 : QStringLiteral("Held Invoice No: 1 is no longer on hold: the Remove "
                                                                  "whose answer did not come back took it off hold, "
                                                                  "or another till recalled it."))
                                        : QStringLiteral("Held Invoice No: 1 was not removed: the Remove whose answer "
                                                         "did not come back never took it off hold.");

        Messages::clear();
        if (byX)
            list->close();
        else
            QTest::mouseClick(list->cmdClose, Qt::LeftButton);
        QTRY_VERIFY(list.isNull() || !list->isVisible());
        QCOMPARE(Messages::shown().size(), 1);
        if (downAtClose) {
            QVERIFY2(Messages::last().startsWith(QStringLiteral(
                         "It is still not known whether Held Invoice No: 1 was removed: the database server cannot be "
                         "asked now. It stays on this computer's record: it is looked up when the held invoices are "
                         "next listed, or when the program next starts.")),
                     qPrintable(Messages::last()));
            server().setScript(nullptr);
            server().resume();
        } else {
            QCOMPARE(Messages::texts(), QStringList{told});
        }
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), QLatin1String(commitRuns ? "0" : "1"));

        // The list opened again (the button offered Hold: the empty bill is
        // not held, and it offers Recall) shows the bills on hold, and tells
        // a Remove left unknown at its close, once.
        typeKey(Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(Messages::last(), QStringLiteral("please Enter at least one item to hold it"));
        Messages::clear();
        typeKey(Qt::Key_F1, Qt::ControlModifier);
        QVERIFY(formLoaded<frmSearchHold>());
        list = &form<frmSearchHold>();
        QCOMPARE(Messages::texts(), downAtClose ? QStringList{told} : QStringList());
        QCOMPARE(list->flxItemDetails->Rows(), commitRuns ? 1 : 2);
        Messages::clear();
        QTest::mouseClick(list->cmdClose, Qt::LeftButton);
        QTRY_VERIFY(list.isNull() || !list->isVisible());
        QCOMPARE(Messages::texts(), QStringList());
        QVERIFY(!onTheComputersRecord(QStringLiteral("Removal of held invoice 1")));
    }

    // A server that answers every request late, each within the limit (the
    // release of each statement too), all of them together far past it:
    // Tender is not cut, and the bill is stored once.
    void tenderOnAServerAnsweringEveryRequestLate()
    {
        connectTill(2);
        ringUpTwoLines();
        tds::Reply late;
        late.fromDatabase().after(1200);
        auto locked = std::make_shared<bool>(false);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            *locked = *locked || r.text.contains(kLockBatch);
            if (!*locked)
                return false;
            out = late;
            return true;
        });
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        billStoredOnce();
        QVERIFY2(count(server().requests(), [](const tds::Request& r) { return r.procedure == "sp_unprepare"; }) > 0,
                 qPrintable(requestLog(server().requests())));
    }

    // The network path goes silent just after the login, before the
    // connection's first statements are answered: the login is not taken
    // as made, and it ends within the one limit and a second or two.
    void loginOnAPathGoneSilentAfterIt()
    {
        tds::Endpoint* endpoint = m_server.get();
        tds::Reply never;
        never.after(600000).then([endpoint] { endpoint->fallSilent(tds::Endpoint::Newcomers::Silent); });
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (!r.text.contains(QLatin1String("sqlite_version")))
                return false;
            out = never;
            return true;
        });
        QElapsedTimer took;
        took.start();
        QString why;
        QVERIFY(!tds::connectProgram(server(), kUser, kPassword, 2, &why));
        const qint64 ms = took.elapsed();
        QVERIFY2(ms < 4000, qPrintable(QStringLiteral("the login took %1 ms").arg(ms)));
        QVERIFY2(why.contains(kTooLong), qPrintable(why));
        QVERIFY(!db().isOpen());
    }

    // ------------------------------------------------------------ text

    // An Arabic customer name reaches the server as the same text, as a
    // Unicode (nvarchar) parameter.
    void arabicCustomerNameArrivesUnchanged()
    {
        connectTill();
        const QString name = QStringLiteral("مؤسسة الرواد للتجارة");
        logInAs(1, QStringLiteral("admin"));
        openWindow(QStringLiteral("frmCustomerMaster"));
        auto& w = form<frmCustomerMaster>();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.cmdNew, Qt::LeftButton);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtCustomerName"));
        typeText(name);
        pressKey(Qt::Key_Return);
        server().clearRequests();
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Record Saved.")});
        bool arrived = false;
        for (const tds::Request& r : server().requests())
            if (r.text.startsWith(QLatin1String("insert into POS_CustomerMaster")))
                for (const tds::Param& p : r.params)
                    if (p.value.toString() == name) {
                        arrived = true;
                        QCOMPARE(p.type, quint8(0xE7)); // nvarchar
                    }
        QVERIFY2(arrived, qPrintable(requestLog(server().requests())));
        QCOMPARE(stored(QStringLiteral("select custname from POS_CustomerMaster where custcode = 4")), name);
    }

    // ------------------------------------------------------------ a procedure

    // The stock procedure answers row counts, then rows, then counts: the
    // program reads its answer to the end (no cancel cuts it short), and the
    // report then reads the rows it left.
    void stockProcedureIsReadToItsEnd()
    {
        connectTill();
        auto& w = openReports();
        QTRY_VERIFY(w.optSales->Value());
        w.dtpFrom->setDate(QDate(2026, 11, 1));
        w.dtpTo->setDate(QDate(2026, 11, 30));
        clickOption(w.optStock);
        clickOption(w.optDeadLInes);
        tds::Reply procedure;
        procedure.count(0)
            .sql(QStringLiteral("insert into rptStockPeriodicAnalyzer (Item_ID, itemcode, ItemName, WarehouseID, FromDate, "
                                "ToDate, OpeningQty, InQty, OutQty, StockQty) values (1, 'MLK001', 'Fresh Milk 1L', 1, "
                                "'2026-11-01', '2026-11-30', 10, 5, 3, 12)"))
            .rows(QStringList{QStringLiteral("Item_ID"), QStringLiteral("StockQty")}, {{QVariant(1), QVariant(12.0)}})
            .sql(QStringLiteral("insert into rptStockPeriodicAnalyzer (Item_ID, itemcode, ItemName, WarehouseID, FromDate, "
                                "ToDate, OpeningQty, InQty, OutQty, StockQty) values (9, 'BRD001', 'Arabic Bread', 1, "
                                "'2026-11-01', '2026-11-30', 0, 0, 2, -2)"))
            .count(7)
            .returnStatus(0);
        answerStockProcedure(procedure);
        server().clearRequests();
        Messages::clear();
        QTest::mouseClick(w.cmdShow, Qt::LeftButton);
        const QList<tds::Request> rs = server().requests();
        QCOMPARE(Messages::texts(), QStringList());
        QCOMPARE(attentions(rs), 0);
        QCOMPARE(cursorCalls(rs), QStringList());
        // Emptied, filled, read and committed in the analysis's own unit of work.
        const int lock = batchAt(rs, QStringLiteral("Quennor stock analysis"));
        QVERIFY2(lock >= 0, qPrintable(requestLog(rs)));
        int proc = -1, read = -1;
        for (int i = lock; i < rs.size(); ++i) {
            if (proc < 0 && rs[i].text.startsWith(QLatin1String("sp_GetStockPeriodicAnalyzer")))
                proc = i;
            if (proc > 0 && read < 0 && rs[i].text.startsWith(QLatin1String("select"))
                && rs[i].text.contains(QLatin1String("from rptStockPeriodicAnalyzer")) && !rs[i].text.contains(QLatin1String("1=0")))
                read = i;
        }
        QVERIFY2(proc > lock && read > proc, qPrintable(requestLog(rs)));
        QVERIFY2(batchAt(rs, kCommit, read) > read, qPrintable(requestLog(rs)));
        QCOMPARE(ReportControl::runs().size(), 1);
        QCOMPARE(ReportControl::lastRun().document->detailRows, 2);
    }

    // ------------------------------------------------------------ the back office after a silence

    // A back-office window meets a silent network path (new connections
    // accepted and left silent) at one moment: as it opens, at New, while
    // the question after a save is on screen, or its commit's answer is
    // lost and the server then stops. The path answers again while the
    // user reads what they are told. The window's next document is stored
    // at the first press of its save, once, with its user; the user was
    // told what the server could not do, and that a document saved just
    // before is stored, never that nothing was changed nor anything about
    // their input or account.
    void backOfficeAfterASilence_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("moment");
        // What the user is told until the save that follows, each message
        // by its beginning; one ending in ": " goes on with the server's failure.
        QTest::addColumn<QStringList>("told");
        // What that save says.
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QString>("storedSql");
        QTest::addColumn<QString>("rows");

        const QString purchaseStart = QStringLiteral("The new purchase could not read its data: ");
        const QString purchases = QStringLiteral("select PurchaseId, InvNo, UserID, printf('%.2f', VatAmount), "
                                                 "printf('%.2f', NetAmount) from Item_Purchase order by PurchaseId");
        QTest::newRow("purchase window opened") << "purchase" << "opened" << QStringList{purchaseStart}
                                                << QStringList{kPurchaseSaved} << purchases
                                                << QStringLiteral("1|41|1|1.20|9.20");
        QTest::newRow("purchase: its print question")
            << "purchase" << "question"
            << QStringList{kPurchaseSaved,
                           QStringLiteral("Purchase 1 is stored. What was to follow it could not be done:\n\n")
                               + purchaseStart}
            << QStringList{kPurchaseSaved} << purchases << QStringLiteral("1|41|1|1.20|9.20\n2|42|1|1.20|9.20");
        QTest::newRow("opening stock: its print question")
            << "opening stock" << "question"
            << QStringList{QString::fromLatin1(frmOpeningStockEntry::kSavedQuestion),
                           QStringLiteral("Opening stock entry 1 is stored. What was to follow it could not be "
                                          "done:\n\nThe new opening stock entry could not read its data: ")}
            << QStringList{QString::fromLatin1(frmOpeningStockEntry::kSavedQuestion)}
            << QStringLiteral("select entryId, Open_NO, UserID, Wid from Item_OpeningStock order by entryId")
            << QStringLiteral("1|41|1|1\n2|42|1|1");
        const QString groups = QStringLiteral(
            "select MCID, MC_Code, SubDept_ID, MerchandizeCategory from Item_MerchandizeCategory where MCID > 11");
        QTest::newRow("item group window opened")
            << "item group" << "opened" << QStringList{QStringLiteral("The item group window could not read its data: ")}
            << QStringList{QString::fromLatin1(frmItemMCMaster::kSaved)} << groups
            << QStringLiteral("12|1-1-2-1010|2|Group 41");
        QTest::newRow("item group: New") << "item group" << "new"
                                         << QStringList{QStringLiteral("The new item group could not read its data: ")}
                                         << QStringList{QString::fromLatin1(frmItemMCMaster::kSaved)} << groups
                                         << QStringLiteral("12|1-1-2-1010|2|Group 41");
        QTest::newRow("item group: its commit's answer lost")
            << "item group" << "answer lost"
            << QStringList{QStringLiteral("It is not known yet whether item group 12 was stored")}
            << QStringList{QStringLiteral("Item group 12 of TILL1 (MC. Code 1-1-2-1010, Group 41) was stored at "
                                          "09:05; it is in the group list.")}
            << groups << QStringLiteral("12|1-1-2-1010|2|Group 41");
        const QString customers = QStringLiteral(
            "select custcode, custname, UserID, Salespointid, ledgerid from POS_CustomerMaster where custcode > 3");
        QTest::newRow("customer: New") << "customer" << "new"
                                       << QStringList{QStringLiteral("The new customer could not read its data: ")}
                                       << QStringList{QStringLiteral("Record Saved.")} << customers
                                       << QStringLiteral("4|Party 41|1|1|20");
        QTest::newRow("customer: its commit's answer lost")
            << "customer" << "answer lost"
            << QStringList{QStringLiteral("It is not known yet whether customer 4 was stored")}
            << QStringList{QStringLiteral("Customer 4 of TILL1 (Party 41) was stored at 09:05; it is in the customer "
                                          "list.")}
            << customers << QStringLiteral("4|Party 41|1|1|20");
        const QString suppliers = QStringLiteral(
            "select supcode, supname, locname, ledgerid from Item_SupplierMaster where supcode > 2");
        QTest::newRow("supplier: New") << "supplier" << "new"
                                       << QStringList{QStringLiteral("The new supplier could not read its data: ")}
                                       << QStringList{QStringLiteral("Record saved")} << suppliers
                                       << QStringLiteral("3|Party 41|Jeddah|20");
        QTest::newRow("supplier: its commit's answer lost")
            << "supplier" << "answer lost"
            << QStringList{QStringLiteral("It is not known yet whether supplier 3 was stored")}
            << QStringList{QStringLiteral("Supplier 3 of TILL1 (Party 41) was stored at 09:05; it is in the supplier "
                                          "list.")}
            << suppliers << QStringLiteral("3|Party 41|Jeddah|20");
    }
    void backOfficeAfterASilence()
    {
        QFETCH(QString, window);
        QFETCH(QString, moment);
        QFETCH(QStringList, told);
        QFETCH(QStringList, saved);
        QFETCH(QString, storedSql);
        QFETCH(QString, rows);
        connectTill(2);
        auto& menu = adminMenu();

        // The window's steps: opened, a new document started (where New
        // starts it), the nth document typed, and its save.
        std::function<void()> open = [] {}, start = [] {};
        std::function<void(int)> type;
        std::function<void()> save;
        if (window == QLatin1String("purchase")) {
            type = [&](int n) { enterPurchase(QString::number(40 + n)); };
            save = [] { typeKey(Qt::Key_F7); };
        } else if (window == QLatin1String("opening stock")) {
            open = [&] { fromTheMenu(menu.lblcmdopening, form<frmOpeningStockEntry>()); };
            type = [&](int n) {
                auto& w = form<frmOpeningStockEntry>();
                click(w.txtsalespoint);
                typeText(QStringLiteral("Ma"));
                pressKey(Qt::Key_Down);
                pressKey(Qt::Key_Return);
                typeAndEnter(QString::number(40 + n));
                pressKey(Qt::Key_Return);
                typeAndEnter(QStringLiteral("Bre"));
                pressKey(Qt::Key_Return);
                typeAndEnter(QStringLiteral("Arab"));
                pressKey(Qt::Key_Return);
                for (const char* step : {"5", "1.6", "2.3", ""})
                    typeAndEnter(QString::fromLatin1(step));
                QCOMPARE(w.txtNetAmount->text(), QStringLiteral("8.00"));
            };
            save = [&] { click(form<frmOpeningStockEntry>().cmdSave); };
        } else if (window == QLatin1String("item group")) {
            open = [&] { fromTheMenu(menu.lblcmdcategory, form<frmItemMCMaster>()); };
            start = [&] { click(form<frmItemMCMaster>().cmdNew); };
            type = [](int n) { typeText(QStringLiteral("Group %1").arg(40 + n)); };
            save = [&] { click(form<frmItemMCMaster>().cmdSave); };
        } else if (window == QLatin1String("customer")) {
            open = [&] { fromTheMenu(menu.lblcmdcustomers, form<frmCustomerMaster>()); };
            start = [&] { click(form<frmCustomerMaster>().cmdNew); };
            type = [&](int n) { typeAndEnter(QStringLiteral("Party %1").arg(40 + n)); };
            save = [&] { click(form<frmCustomerMaster>().cmdSave); };
        } else {
            open = [&] { fromTheMenu(menu.lblcmdsuppliers, form<frmSupplierMaster>()); };
            start = [&] { click(form<frmSupplierMaster>().cmdNew); };
            type = [](int n) { typeNewSupplier(QStringLiteral("Party %1").arg(40 + n)); };
            save = [&] { click(form<frmSupplierMaster>().cmdSave); };
        }

        // The path goes silent, and answers again while the user reads the
        // first message shown since.
        tds::Endpoint* endpoint = m_server.get();
        const auto silent = [endpoint] {
            endpoint->fallSilent(tds::Endpoint::Newcomers::Silent);
            Messages::whileShown(QString(), [endpoint] { endpoint->resume(); });
        };
        Messages::clear();
        if (moment == QLatin1String("opened")) {
            silent();
            open();
            start();
            type(1);
        } else if (moment == QLatin1String("new")) {
            open();
            silent();
            start();
            type(1);
        } else if (moment == QLatin1String("question")) {
            open();
            start();
            type(1);
            Messages::clear();
            Messages::whileShown(told.first(), silent);
            save();
            start();
            type(2);
        } else {
            open();
            start();
            type(1);
            tenderWithItsAnswerLost(true);
            Messages::clear();
            save();
            server().setScript(nullptr);
            server().resume();
        }
        const QStringList texts = Messages::texts();
        QCOMPARE(texts.size(), told.size());
        for (int i = 0; i < told.size(); ++i) {
            QVERIFY2(texts[i].startsWith(told[i]), qPrintable(texts[i]));
            if (told[i].endsWith(QLatin1String(": ")))
                QVERIFY2(texts[i].contains(kTooLong) || texts[i].contains(kUnreachable), qPrintable(texts[i]));
        }

        Messages::clear();
        save();
        QCOMPARE(Messages::texts(), saved);
        QCOMPARE(stored(storedSql), rows);
    }

    // A purchase or opening-stock entry (Arabic bread 5, Samoli bread 3)
    // whose commit's answer was lost stays on screen as it was sent: typing
    // the next number over it, typing a quantity or taking a line back is
    // refused with one message naming it and what to press, and changes
    // nothing; Tab still moves on. Save looks it up: while the server still
    // cannot be asked it says so and keeps it; found stored, one box names
    // it and the window goes on as after its own save. What is typed next
    // is an ordinary document, stored once; the first never twice.
    void typedOverADocumentFoundStored_data()
    {
        QTest::addColumn<QString>("window");
        // The server is still down at the first Save after the lost one.
        QTest::addColumn<bool>("stillDown");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("stillUnknown");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("lines");
        const QString purchaseRefused = QStringLiteral(
            "Purchase 1 may already be stored: the database server was told to store it, but its answer did not "
            "come back. It stays on screen as it was sent, and nothing on it can be changed, nor another started, "
            "until it is looked up: press Save (F7) to look it up and store it if it was not, or Cancel to look it "
            "up and clear it.");
        const QString openingRefused = QStringLiteral(
            "Opening stock entry 1 may already be stored: the database server was told to store it, but its answer "
            "did not come back. It stays on screen as it was sent, and nothing on it can be changed, nor another "
            "started, until it is looked up: press Save to look it up and store it if it was not, or Cancel to look "
            "it up and clear it.");
        const QString purchaseStillUnknown = QStringLiteral(
            "It is still not known whether purchase 1 of TILL1 (supplier 1, invoice 41) was stored: the database "
            "server cannot be asked now. Purchase 1 stays on screen as it was sent; once the server can be reached, "
            "press Save (F7) to look it up and store it if it was not, or Cancel to look it up and clear it. It is "
            "never stored twice. (");
        const QString openingStillUnknown = QStringLiteral(
            "It is still not known whether opening stock entry 1 of TILL1 (total 15.20, 2 lines) was stored: the "
            "database server cannot be asked now. Opening stock entry 1 stays on screen as it was sent; once the "
            "server can be reached, press Save to look it up and store it if it was not, or Cancel to look it up "
            "and clear it. It is never stored twice. (");
        const QString purchaseFound = QStringLiteral(
            "Purchase 1 of TILL1 (supplier 1, invoice 41) was stored at 09:05; it is in the purchase list.");
        const QString openingFound = QStringLiteral(
            "Opening stock entry 1 of TILL1 (total 15.20, 2 lines) was stored at 09:05; its stock is counted.");
        for (bool down : {false, true}) {
            const char* when = down ? ", the server still down at the next Save" : "";
            QTest::newRow(qPrintable(QStringLiteral("opening stock") + QLatin1String(when)))
                << "opening stock" << down << openingRefused << openingStillUnknown << openingFound
                << "select entryId, Open_NO from Item_OpeningStock order by 1"
                << "select entryId, ItemId from Item_OpeningStockDetails order by 1, 2";
            QTest::newRow(qPrintable(QStringLiteral("purchase") + QLatin1String(when)))
                << "purchase" << down << purchaseRefused << purchaseStillUnknown << purchaseFound
                << "select PurchaseId, InvNo from Item_Purchase order by 1"
                << "select purchaseId, ItemId from Item_PurchaseDetails order by 1, 2";
        }
    }
    void typedOverADocumentFoundStored()
    {
        QFETCH(QString, window);
        QFETCH(bool, stillDown);
        QFETCH(QString, refused);
        QFETCH(QString, stillUnknown);
        QFETCH(QString, found);
        QFETCH(QString, headers);
        QFETCH(QString, lines);
        connectTill(2);
        logInAs(1, QStringLiteral("admin"));
        const bool purchase = window == QLatin1String("purchase");
        Form* w = nullptr;
        TextBox* number = nullptr;
        TextBox* qty = nullptr;
        FlexGrid* grid = nullptr;
        std::function<void()> save;
        std::function<void(const QString&)> typeHeader;
        if (purchase) {
            auto& p = enterPurchase(QStringLiteral("41"), QStringLiteral("1"));
            w = &p;
            number = p.TxtInVoiceNo;
            qty = p.txtpurchaseqty;
            grid = p.FlxItemDetailes;
            save = [] { typeKey(Qt::Key_F7); };
            typeHeader = [&p](const QString& n) {
                clickInto(p.txtSupcode);
                retypeFocused(QStringLiteral("1"));
                pressKey(Qt::Key_Return);
                clickInto(p.TxtInVoiceNo);
                retypeFocused(n);
                pressKey(Qt::Key_Return);
            };
        } else {
            auto& o = enterOpeningStock(QStringLiteral("41"));
            w = &o;
            number = o.TxtInVoiceNo;
            qty = o.txtpurchaseqty;
            grid = o.FlxItemDetailes;
            addStockLine(QStringLiteral("Bre"), QStringLiteral("Arab"), QStringLiteral("5"), QStringLiteral("1.6"),
                         QStringLiteral("2.3"));
            save = [&o] { click(o.cmdSave); };
            typeHeader = [&o](const QString& n) {
                clickInto(o.txtsalespoint);
                retypeFocused(QStringLiteral("Ma"));
                pressKey(Qt::Key_Down);
                pressKey(Qt::Key_Return);
                retypeFocused(n);
                pressKey(Qt::Key_Return);
                pressKey(Qt::Key_Return);
            };
        }
        addStockLine(QStringLiteral("Bre"), QStringLiteral("Samoli"), QStringLiteral("3"), QStringLiteral("2.4"),
                     QStringLiteral("3.45"));
        QCOMPARE(grid->Rows(), 3);
        tenderWithItsAnswerLost(true);
        Messages::clear();
        save();
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether %1 1 was stored")
                                                 .arg(purchase ? QStringLiteral("purchase")
                                                               : QStringLiteral("opening stock entry"))),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        const auto screenAsSent = [&] {
            QCOMPARE(number->text(), QStringLiteral("41"));
            QCOMPARE(grid->Rows(), 3);
            QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("Samoli Bread 6 Pieces"));
            QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("3"));
            QCOMPARE(grid->TextMatrix(2, 3), QStringLiteral("Arabic Bread"));
            QCOMPARE(qty->text(), QString());
        };

        // The next number typed over it is refused, once for all its keys;
        // so is a quantity typed and a line taken back. Tab moves on.
        Messages::clear();
        clickInto(number);
        typeText(QStringLiteral("42"));
        pressKey(Qt::Key_Return);
        QCOMPARE(Messages::texts(), QStringList{refused});
        Messages::clear();
        clickInto(qty);
        typeText(QStringLiteral("7"));
        QCOMPARE(Messages::texts(), QStringList{refused});
        QWidget* before = focused();
        pressKey(Qt::Key_Tab);
        QVERIFY(focused() != before);
        Messages::clear();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 3)).center());
        QCOMPARE(Messages::texts(), QStringList{refused});
        screenAsSent();

        if (stillDown) {
            // Still unknown: said, and kept as sent.
            Messages::clear();
            save();
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(stillUnknown), qPrintable(Messages::last()));
            screenAsSent();
            Messages::clear();
            clickInto(number);
            typeText(QStringLiteral("42"));
            QCOMPARE(Messages::texts(), QStringList{refused});
            screenAsSent();
        }
        server().resume();
        QVERIFY(onTheComputersRecord(purchase ? QStringLiteral("Purchase 1") : QStringLiteral("Opening stock entry 1")));

        // Found stored: one box, then the window goes on as after its save.
        Messages::clear();
        w->activateWindow();
        save();
        QCOMPARE(Messages::texts(), (QStringList{found, kPurchaseSaved}));
        QVERIFY(!onTheComputersRecord(purchase ? QStringLiteral("Purchase 1") : QStringLiteral("Opening stock entry 1")));
        QCOMPARE(number->text(), QString());
        QVERIFY(grid->Rows() == 1 || (grid->Rows() == 2 && grid->TextMatrix(1, 3).isEmpty()));
        QCOMPARE(stored(headers), QStringLiteral("1|41"));

        // The next number typed is an ordinary new document.
        Messages::clear();
        typeHeader(QStringLiteral("42"));
        addStockLine(QStringLiteral("Bre"), QStringLiteral("Samoli"), QStringLiteral("3"), QStringLiteral("2.4"),
                     QStringLiteral("3.45"));
        save();
        QCOMPARE(Messages::texts(), QStringList{kPurchaseSaved});
        QCOMPARE(stored(headers), QStringLiteral("1|41\n2|42"));
        QCOMPARE(stored(lines), QStringLiteral("1|9\n1|10\n2|10"));
        QCOMPARE(stored(QStringLiteral("select itemid, StockIn from Item_Master where itemid in (9, 10) order by itemid")),
                 QStringLiteral("9|105\n10|76"));
        if (purchase) {
            // One voucher for each purchase, its net credited to the supplier.
            QCOMPARE(stored(QStringLiteral("select p.PurchaseId, v.ToAspect, printf('%.2f', v.Amount) from "
                                           "AC_Voucher v join Item_Purchase p on p.TransNo = v.TransNo where "
                                           "v.vType = 'PURCHASE' order by p.PurchaseId")),
                     QStringLiteral("1|18|17.48\n2|18|8.28"));
        }
    }

    // Cancel pressed on a purchase or opening-stock entry whose commit's
    // answer was lost looks it up first. Stored: one box and the next
    // document, no question. Not stored: Cancel's question as for any
    // other (Yes clears the screen; No keeps its lines, and the next Save
    // stores them once, with a line added). Still unknown: said, and kept.
    // Whatever came of it, the next document (42, 2 butter croissants)
    // holds only its own line: each item's stock, and the supplier's
    // credit, counted once.
    void typedAfterALostSaveIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("commitRuns");
        // The server is still down at the first Cancel, back at the second.
        QTest::addColumn<bool>("downAtCancel");
        // The answer to Cancel's question ("" when none is asked).
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("stock");
        const QString question = QStringLiteral("The Items you entered will be canceled. do you want to continue?");
        const QString purchaseFound = QStringLiteral(
            "Purchase 1 of TILL1 (supplier 1, invoice 41) was stored at 09:05; it is in the purchase list.");
        const QString openingFound = QStringLiteral(
            "Opening stock entry 1 of TILL1 (total 15.20, 2 lines) was stored at 09:05; its stock is counted.");
        const QString both = QStringLiteral("9|105\n10|73\n11|62");
        const QString croissantOnly = QStringLiteral("9|100\n10|70\n11|62");
        for (const QString& window : {QStringLiteral("purchase"), QStringLiteral("opening stock")}) {
            const bool p = window == QLatin1String("purchase");
            const QString found = p ? purchaseFound : openingFound;
            // Cancel says first that it was not stored; No keeps it.
            const QString notStored = clearQuestion(p ? QStringLiteral("Purchase 1 of TILL1 (supplier 1, invoice 41)")
                                                      : QStringLiteral("Opening stock entry 1 of TILL1 (total 15.20, "
                                                                       "2 lines)"));
            const QString headers = p ? QStringLiteral("1|1|41\n2|1|42") : QStringLiteral("1|41\n2|42");
            const QString lines = QStringLiteral("1|9\n1|10\n2|11");
            QTest::newRow(qPrintable(window + QStringLiteral(", stored")))
                << window << true << false << "" << QStringList{found} << headers << lines << both;
            QTest::newRow(qPrintable(window + QStringLiteral(", not stored, Yes")))
                << window << false << false << "yes" << QStringList{notStored, question}
                << (p ? QStringLiteral("1|1|42") : QStringLiteral("1|42")) << QStringLiteral("1|11") << croissantOnly;
            QTest::newRow(qPrintable(window + QStringLiteral(", not stored, No")))
                << window << false << false << "no" << QStringList{notStored} << headers
                << QStringLiteral("1|9\n1|10\n1|11\n2|11") << QStringLiteral("9|105\n10|73\n11|64");
            QTest::newRow(qPrintable(window + QStringLiteral(", unknown, then stored")))
                << window << true << true << "" << QStringList{found} << headers << lines << both;
        }
    }
    void typedAfterALostSaveIsStoredAsTyped()
    {
        QFETCH(QString, window);
        QFETCH(bool, commitRuns);
        QFETCH(bool, downAtCancel);
        QFETCH(QString, answer);
        QFETCH(QStringList, told);
        QFETCH(QString, headers);
        QFETCH(QString, lines);
        QFETCH(QString, stock);
        connectTill(2);
        logInAs(1, QStringLiteral("admin"));
        const bool purchase = window == QLatin1String("purchase");
        const QString headersSql = purchase
            ? QStringLiteral("select PurchaseId, SupCode, InvNo from Item_Purchase order by 1")
            : QStringLiteral("select entryId, Open_NO from Item_OpeningStock order by 1");
        const QString linesSql = purchase
            ? QStringLiteral("select purchaseId, ItemId from Item_PurchaseDetails order by 1, 2")
            : QStringLiteral("select entryId, ItemId from Item_OpeningStockDetails order by 1, 2");
        const QString stockSql =
            QStringLiteral("select itemid, StockIn from Item_Master where itemid in (9, 10, 11) order by itemid");

        Form* w = nullptr;
        FlexGrid* grid = nullptr;
        QPushButton* cancel = nullptr;
        std::function<void()> save;
        std::function<void(const QString&)> typeHeader;
        if (purchase) {
            auto& p = enterPurchase(QStringLiteral("41"), QStringLiteral("1"));
            w = &p;
            grid = p.FlxItemDetailes;
            cancel = p.cmdCancel;
            save = [] { typeKey(Qt::Key_F7); };
            typeHeader = [&p](const QString& n) {
                clickInto(p.txtSupcode);
                retypeFocused(QStringLiteral("1"));
                pressKey(Qt::Key_Return);
                clickInto(p.TxtInVoiceNo);
                retypeFocused(n);
                pressKey(Qt::Key_Return);
            };
        } else {
            auto& o = enterOpeningStock(QStringLiteral("41"));
            w = &o;
            grid = o.FlxItemDetailes;
            cancel = o.cmdCancel;
            addStockLine(QStringLiteral("Bre"), QStringLiteral("Arab"), QStringLiteral("5"), QStringLiteral("1.6"),
                         QStringLiteral("2.3"));
            save = [&o] { click(o.cmdSave); };
            typeHeader = [&o](const QString& n) {
                clickInto(o.txtsalespoint);
                retypeFocused(QStringLiteral("Ma"));
                pressKey(Qt::Key_Down);
                pressKey(Qt::Key_Return);
                retypeFocused(n);
                pressKey(Qt::Key_Return);
                pressKey(Qt::Key_Return);
            };
        }
        addStockLine(QStringLiteral("Bre"), QStringLiteral("Samoli"), QStringLiteral("3"), QStringLiteral("2.4"),
                     QStringLiteral("3.45"));
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        save();
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether ")), qPrintable(Messages::last()));
        server().setScript(nullptr);

        if (downAtCancel) {
            Messages::clear();
            click(cancel);
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(QStringLiteral("It is still not known whether ")), qPrintable(Messages::last()));
            QCOMPARE(grid->Rows(), 3);
            QCOMPARE(stored(headersSql), purchase ? QStringLiteral("1|1|41") : QStringLiteral("1|41"));
        }
        server().resume();

        Messages::clear();
        if (!answer.isEmpty())
            Messages::answer(answer == QLatin1String("yes") ? MbResult::Yes : MbResult::No);
        if (answer == QLatin1String("yes"))
            Messages::answer(MbResult::Yes);
        w->activateWindow();
        click(cancel);
        QCOMPARE(Messages::texts(), told);
        if (answer == QLatin1String("no")) {
            QCOMPARE(grid->Rows(), 3);
        } else {
            QVERIFY(grid->Rows() == 1 || (grid->Rows() == 2 && grid->TextMatrix(1, 3).isEmpty()));
        }
        if (answer == QLatin1String("no")) {
            // The lines kept are saved under their number typed again, once,
            // with a line added (which works the totals Cancel emptied out
            // again).
            Messages::clear();
            typeHeader(QStringLiteral("41"));
            addStockLine(QStringLiteral("Bre"), QStringLiteral("Butter C"), QStringLiteral("2"), QStringLiteral("1.7"),
                         QStringLiteral("2.3"));
            save();
            QCOMPARE(Messages::texts(), QStringList{kPurchaseSaved});
        }

        // The next document holds its own line alone.
        Messages::clear();
        typeHeader(QStringLiteral("42"));
        addStockLine(QStringLiteral("Bre"), QStringLiteral("Butter C"), QStringLiteral("2"), QStringLiteral("1.7"),
                     QStringLiteral("2.3"));
        QCOMPARE(grid->Rows(), 2);
        save();
        QCOMPARE(Messages::texts(), QStringList{kPurchaseSaved});
        QCOMPARE(stored(headersSql), headers);
        QCOMPARE(stored(linesSql), lines);
        QCOMPARE(stored(stockSql), stock);
        if (purchase) {
            // The supplier is credited once for each purchase, by its net.
            QCOMPARE(stored(QStringLiteral("select count(*), printf('%.2f', coalesce(sum(Amount), 0)) from AC_Voucher "
                                           "where vType = 'PURCHASE'")),
                     stored(QStringLiteral("select count(*), printf('%.2f', coalesce(sum(NetAmount), 0)) from "
                                           "Item_Purchase")));
        }
    }

    // An older purchase without a transaction number of its own is edited;
    // the answer to the change's commit is lost (it was stored). The change
    // stays on screen as sent (typing over it is refused); Save looks it up,
    // finds it stored, and goes on as after the change's own save. Its
    // voucher stands under the one number the change gave the purchase: the
    // supplier is credited once.
    void purchaseEditAnswerLostPostsOneVoucher()
    {
        connectTill(2);
        auto& w = enterPurchase(QStringLiteral("41"), QStringLiteral("1"));
        typeKey(Qt::Key_F7);
        QCOMPARE(stored(QStringLiteral("select count(*) from Item_Purchase")), QStringLiteral("1"));
        QCOMPARE(db().exec(QStringLiteral("update Item_Purchase set TransNo = 0")), 1);
        QVERIFY(db().exec(QStringLiteral("delete from AC_Voucher where vType = 'PURCHASE'")) >= 1);

        // Find/Edit, the purchase by its id.
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        frmFindPurchase* f = nullptr;
        QTRY_VERIFY((f = qobject_cast<frmFindPurchase*>(QApplication::activeWindow())));
        QTest::mouseClick(f->optPurID, Qt::LeftButton, {}, QPoint(6, f->optPurID->height() / 2));
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(focused(), static_cast<QWidget*>(f->txtPurchaseId));
        typeText(QStringLiteral("1"));
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(w.loadedPurchase, qint64(1));
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.txtTransNo->text(), QStringLiteral("0"));

        tenderWithItsAnswerLost(true);
        Messages::clear();
        typeKey(Qt::Key_F7);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known"))
                     && Messages::last().contains(QStringLiteral("the change to purchase 1 was stored")),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        server().resume();

        // Another invoice number typed over the change is refused.
        Messages::clear();
        clickInto(w.TxtInVoiceNo);
        typeText(QStringLiteral("43"));
        pressKey(Qt::Key_Return);
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral(
                     "The change to purchase 1 may already be stored: the database server was told to store it, but "
                     "its answer did not come back. It stays on screen as it was sent, and nothing on it can be "
                     "changed, nor another started, until it is looked up: press Save (F7) to look it up and store "
                     "it if it was not, or Cancel to look it up and clear it.")});
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("41"));

        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::texts(),
                 (QStringList{QStringLiteral("The change to purchase 1 of TILL1 (supplier 1, invoice 41, total 9.20, 1 "
                                             "lines) was stored at 09:05; it is in the purchase list."),
                              QStringLiteral("Record Updated; Do you want to print this invoice?")}));
        QCOMPARE(stored(QStringLiteral("select count(*), count(distinct TransNo) from AC_Voucher where vType = "
                                       "'PURCHASE'")),
                 QStringLiteral("1|1"));
        QCOMPARE(stored(QStringLiteral("select count(*) from AC_Voucher v join Item_Purchase p on p.TransNo = "
                                       "v.TransNo where v.vType = 'PURCHASE' and p.TransNo > 0")),
                 QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("select StockIn from Item_Master where itemid = 9")), QStringLiteral("105"));
        QCOMPARE(w.loadedPurchase, qint64(0));
    }

    // A group renamed by a Save whose answer was lost (stored) stays as it
    // was sent: nothing typed goes in; Save looks the change up and says it
    // is stored, once, and the window moves on.
    void itemGroupChangeAfterItsAnswerLost()
    {
        connectTill(2);
        auto& w = openItemGroups();
        renameGroupWithItsAnswerLost(w, QStringLiteral("Dates"), QStringLiteral("7"), QStringLiteral("Dates and Nuts"));

        clickInto(w.txtDescription);
        Messages::clear();
        typeText(QStringLiteral("Nuts"));
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("The change to item group 7 may already be stored: ")),
                 qPrintable(Messages::last()));
        // Nor is another group of the list taken up into the entry by a
        // click on it.
        Messages::clear();
        FlexGrid* list = w.flxItemDetails;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(1, frmItemMCMaster::colName)).center());
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("The change to item group 7 may already be stored: ")),
                 qPrintable(Messages::last()));
        QCOMPARE(w.txtItemCode->text(), QStringLiteral("7"));
        QCOMPARE(w.txtItemName->text(), QStringLiteral("Dates and Nuts"));

        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("The change to item group 7 of TILL1 (Dates and Nuts) "
                                                               "was stored at 09:05; it is in the group list.")});
        QCOMPARE(stored(QStringLiteral("select MerchandizeCategory, description from Item_MerchandizeCategory where "
                                       "MCID = 7")),
                 QStringLiteral("Dates and Nuts|Dates"));
        QCOMPARE(w.editMode, qint16(0));
    }

    // An item group whose commit's answer was lost (it is stored) is stored
    // once: another sub-department (so another code) cannot be picked for it
    // meanwhile, and the next Save finds it stored; or Cancel finds it, and
    // a group started by New since is saved beside it at its first Save.
    // Either way the window moves on, and New starts the next group, saved
    // at the first press.
    void itemGroupAfterItsAnswerLost_data()
    {
        QTest::addColumn<QString>("then");
        // What the Save after the lost one says.
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("rows");
        const QString found = QStringLiteral("Item group 12 of TILL1 (MC. Code 1-1-2-1010, Group 41) was stored at "
                                             "09:05; it is in the group list.");
        QTest::newRow("another code picked, Save")
            << "another code" << QStringList{found} << QStringLiteral("12|1-1-2-1010|2|Group 41");
        QTest::newRow("Cancel, New")
            << "cancel" << QStringList{QString::fromLatin1(frmItemMCMaster::kSaved)}
            << QStringLiteral("12|1-1-2-1010|2|Group 41\n13|1-1-2-1011|2|Group 42");
    }
    void itemGroupAfterItsAnswerLost()
    {
        QFETCH(QString, then);
        QFETCH(QStringList, told);
        QFETCH(QString, rows);
        connectTill(2);
        auto& w = openItemGroups();
        const QString groups = QStringLiteral("select MCID, MC_Code, SubDept_ID, MerchandizeCategory from "
                                              "Item_MerchandizeCategory where MCID > 11 order by MCID");

        click(w.cmdNew);
        typeText(QStringLiteral("Group 41"));
        tenderWithItsAnswerLost(true);
        Messages::clear();
        click(w.cmdSave);
        server().setScript(nullptr);
        server().resume();
        QCOMPARE(Messages::texts().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether item group 12 was stored")),
                 qPrintable(Messages::last()));
        QCOMPARE(stored(groups), QStringLiteral("12|1-1-2-1010|2|Group 41"));

        Messages::clear();
        if (then == QLatin1String("another code")) {
            click(w.cmbmainCategoryName->lineEdit());
            pressKey(Qt::Key_Down);
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(QStringLiteral("Item group 12 may already be stored: ")),
                     qPrintable(Messages::last()));
            QCOMPARE(w.txtBatchNo->text(), QStringLiteral("1-1-2-1010"));
        } else {
            click(w.cmdCancel);
            QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Item group 12 of TILL1 (MC. Code 1-1-2-1010, Group "
                                                                   "41) was stored at 09:05; it is in the group list.")});
            click(w.cmdNew);
            typeText(QStringLiteral("Group 42"));
        }
        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(), told);
        QCOMPARE(stored(groups), rows);
        QCOMPARE(w.editMode, qint16(0));
        QVERIFY(w.cmdNew->isEnabled());

        // New starts the next group, with the next code.
        Messages::clear();
        click(w.cmdNew);
        typeText(QStringLiteral("Group 43"));
        click(w.cmdSave);
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(frmItemMCMaster::kSaved)});
        const int next = rows.count(QLatin1Char('\n')) + 13;
        QCOMPARE(stored(groups),
                 rows + QStringLiteral("\n%1|1-1-2-%2|2|Group 43").arg(next).arg(next + 998));
    }

    // ------------------------------------- lost answers and other stations

    // Purchase 1 typed on screen again by Find/Edit.
    void loadPurchaseByFindEdit(frmItemPurchase& w, qint64 id)
    {
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        frmFindPurchase* f = nullptr;
        QTRY_VERIFY((f = qobject_cast<frmFindPurchase*>(QApplication::activeWindow())));
        QTest::mouseClick(f->optPurID, Qt::LeftButton, {}, QPoint(6, f->optPurID->height() / 2));
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(focused(), static_cast<QWidget*>(f->txtPurchaseId));
        typeText(QString::number(id));
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(w.loadedPurchase, id);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

    // A purchase whose commit did not run, while another station stores its
    // own purchase (invoice 42) on this very till under the purchase number,
    // transaction number and voucher the lost one had taken: the lost one is
    // not taken for that one. Left on the computer's record (its window
    // closed), the purchase window opened again says it was not stored; held
    // on screen, F7 stores it at once. Either way it is stored once, as
    // purchase 2, beside the other station's.
    void purchaseNotStoredWhoseNumbersAnotherStationTook_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("window closed, opened again") << false;
        QTest::newRow("held on screen, F7") << true;
    }
    void purchaseNotStoredWhoseNumbersAnotherStationTook()
    {
        QFETCH(bool, held);
        connectTill(2);
        const qint64 transNo = stored(QStringLiteral("select coalesce(max(TransNo), 0) + 1 from AC_Voucher")).toLongLong();
        auto* w = &enterPurchase(QStringLiteral("41"), QStringLiteral("1"));
        tenderWithItsAnswerLost(false);
        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether purchase 1 was stored")),
                 qPrintable(Messages::last()));
        QCOMPARE(w->txtTransNo->text(), QString::number(transNo));
        server().setScript(nullptr);
        if (!held) {
            Messages::clear();
            typeKey(Qt::Key_F9);
            QTRY_VERIFY(!formLoaded<frmItemPurchase>());
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(QStringLiteral("It is still not known whether purchase 1 of TILL1 "
                                                                "(supplier 1, invoice 41) was stored")),
                     qPrintable(Messages::last()));
            QVERIFY(onTheComputersRecord(QStringLiteral("Purchase 1")));
        }
        server().resume();

        // The other station: purchase 1 of TILL1, invoice 42, 5 Arabic bread,
        // its stock and its voucher under the same transaction number.
        QCOMPARE(db().exec(QStringLiteral("insert into Item_Purchase values(1, 42, '2026-12-05', '09:06:00', 'TILL1', "
                                          "1, 1, 'Al Wadi Dairy Supplies', 'Cr', 18, '', 2, 1, 5, 8, 1.2, 0, 9.2, '', "
                                          "0, ?, 1, 1)"),
                           {transNo}),
                 1);
        QCOMPARE(db().exec(QStringLiteral("insert into Item_PurchaseDetails values(1, 9, 1, 'Bread', 'Arabic Bread', "
                                          "1.6, 5, 2.3, 8, '1', 1)")),
                 1);
        QCOMPARE(db().exec(QStringLiteral("update Item_Master set StockIn = StockIn + 5 where itemid = 9")), 1);
        QCOMPARE(db().exec(QStringLiteral("insert into AC_Voucher(Vno, VDate, ByAspect, ToAspect, Amount, Narration, "
                                          "vType, TransNo, UVNo, wid, wid1) values (?, '2026-12-05', 3, 18, 9.2, "
                                          "'Invoice No : 42 Al Wadi Dairy Supplies', 'PURCHASE', ?, '@', 1, 1)"),
                           {stored(QStringLiteral("select coalesce(max(Vno), 0) + 1 from AC_Voucher")).toLongLong(),
                            transNo}),
                 1);

        Messages::clear();
        if (held) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            typeKey(Qt::Key_F7);
            QCOMPARE(Messages::texts(), QStringList{kPurchaseSaved});
        } else {
            w = &enterPurchase(QStringLiteral("41"), QStringLiteral("1"));
            QCOMPARE(Messages::texts(),
                     QStringList{QStringLiteral("Purchase 1 of TILL1 (supplier 1, invoice 41) was not stored: enter it "
                                                "again.")});
            Messages::clear();
            typeKey(Qt::Key_F7);
            QCOMPARE(Messages::texts(), QStringList{kPurchaseSaved});
        }
        QCOMPARE(stored(QStringLiteral("select PurchaseId, TillID, SupCode, InvNo, TransNo from Item_Purchase order by 1")),
                 QStringLiteral("1|TILL1|1|42|%1\n2|TILL1|1|41|%2").arg(transNo).arg(transNo + 1));
        QCOMPARE(stored(QStringLiteral("select purchaseId, ItemId, PurchaseQty from Item_PurchaseDetails order by 1")),
                 QStringLiteral("1|9|5\n2|9|5"));
        QCOMPARE(stored(QStringLiteral("select StockIn from Item_Master where itemid = 9")), QStringLiteral("110"));
        QCOMPARE(stored(QStringLiteral("select TransNo, ToAspect, printf('%.2f', Amount) from AC_Voucher where vType = "
                                       "'PURCHASE' order by Vno")),
                 QStringLiteral("%1|18|9.20\n%2|18|9.20").arg(transNo).arg(transNo + 1));
        QVERIFY(!onTheComputersRecord(QStringLiteral("Purchase 1")));
    }

    // A new customer or supplier whose commit did not run, while another
    // station stores its own record under the code, ledger and transaction
    // number the lost save had taken: Save stores the one on screen once,
    // under the next code, ledger and transaction, with no box saying it
    // was stored.
    void partyNotStoredWhoseNumbersAnotherStationTook_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("customer") << "customer";
        QTest::newRow("supplier") << "supplier";
    }
    void partyNotStoredWhoseNumbersAnotherStationTook()
    {
        QFETCH(QString, window);
        connectTill(2);
        // The other station's record: its code, its ledger account and its
        // opening voucher.
        const LostParty lost = newPartyNotStored(window, QStringLiteral("Other Station"));
        const bool customer = lost.customer;
        const QString &table = lost.table, &codeColumn = lost.codeColumn, &nameColumn = lost.nameColumn;
        const int code = lost.code;
        QPushButton* save = lost.save;
        TextBox* name = lost.name;
        QCOMPARE(db().exec(QStringLiteral("insert into AC_SubGroups values(20, 'Other Station', 3, 300, 9, 0, 0, 300, "
                                          "0, '2026-12-05', 1, 1)")),
                 1);
        QCOMPARE(db().exec(QStringLiteral("insert into AC_Voucher(Vno, VDate, ByAspect, ToAspect, Amount, Narration, "
                                          "vType, TransNo, UVNo, wid, wid1) values (?, '2026-12-05', 20, 0, 300, "
                                          "'Opening Balance', '@', 1, '@', 1, 1)"),
                           {stored(QStringLiteral("select coalesce(max(Vno), 0) + 1 from AC_Voucher")).toLongLong()}),
                 1);

        Messages::clear();
        click(save);
        QCOMPARE(Messages::texts(),
                 QStringList{customer ? QStringLiteral("Record Saved.") : QStringLiteral("Record saved")});
        QCOMPARE(stored(QStringLiteral("select %1, %2, ledgerid, transno from %3 where %1 >= %4 order by %1")
                            .arg(codeColumn, nameColumn, table)
                            .arg(code)),
                 QStringLiteral("%1|Other Station|20|1\n%2|Audit One|21|2").arg(code).arg(code + 1));
        QCOMPARE(stored(QStringLiteral("select Ledgerid, subgroupname from AC_SubGroups where Ledgerid >= 20 order by 1")),
                 QStringLiteral("20|Other Station\n21|Audit One"));
        QCOMPARE(stored(QStringLiteral("select TransNo, printf('%.2f', Amount) from AC_Voucher order by TransNo")),
                 QStringLiteral("1|300.00\n2|500.00"));
        QCOMPARE(customer ? form<frmCustomerMaster>().editMode : form<frmSupplierMaster>().editMode, qint16(0));
        QVERIFY(name->text().isEmpty());
    }

    // A change to a purchase (a line's 5 made 6) whose commit ran and whose
    // answer was lost; another station makes it 7 meanwhile. F7 finds the
    // change stored and changed since, says what the purchase holds now, and
    // never writes the 6 again: the 7 stays, with its stock and voucher.
    void purchaseChangeFoundStoredAndChangedSince()
    {
        connectTill(2);
        auto& w = enterPurchase(QStringLiteral("41"), QStringLiteral("1"));
        typeKey(Qt::Key_F7);
        QCOMPARE(stored(QStringLiteral("select StockIn from Item_Master where itemid = 9")), QStringLiteral("105"));
        loadPurchaseByFindEdit(w, 1);
        FlexGrid* g = w.FlxItemDetailes;
        const QPoint line = g->visualRect(g->model()->index(1, frmItemPurchase::colName)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, line);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, line);
        QCOMPARE(w.txtItemName->text(), QStringLiteral("Arabic Bread"));
        clickInto(w.txtpurchaseqty);
        retypeFocused(QStringLiteral("6"));
        for (int i = 0; i < 4; ++i)
            pressKey(Qt::Key_Return);
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("11.04"));

        tenderWithItsAnswerLost(true);
        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether the change to purchase 1 was "
                                                            "stored")),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        server().resume();
        QCOMPARE(stored(QStringLiteral("select PurchaseQty from Item_PurchaseDetails")), QStringLiteral("6"));
        QCOMPARE(stored(QStringLiteral("select StockIn from Item_Master where itemid = 9")), QStringLiteral("106"));

        // The other station's edit: 7, its totals, stock and voucher.
        QCOMPARE(db().exec(QStringLiteral("update Item_PurchaseDetails set PurchaseQty = 7, TotAmount = 11.2 where "
                                          "purchaseId = 1")),
                 1);
        QCOMPARE(db().exec(QStringLiteral("update Item_Purchase set TotQty = 7, GrossAmount = 11.2, VatAmount = 1.68, "
                                          "NetAmount = 12.88 where PurchaseId = 1")),
                 1);
        QCOMPARE(db().exec(QStringLiteral("update Item_Master set StockIn = StockIn + 1 where itemid = 9")), 1);
        QCOMPARE(db().exec(QStringLiteral("update AC_Voucher set Amount = 12.88 where vType = 'PURCHASE'")), 1);

        Messages::clear();
        typeKey(Qt::Key_F7);
        QCOMPARE(Messages::texts(),
                 (QStringList{QStringLiteral("The change to purchase 1 of TILL1 (supplier 1, invoice 41, total 11.04, 1 "
                                             "lines) was stored at 09:05 and has been changed since (it now holds net "
                                             "12.88); it is in the purchase list."),
                              QStringLiteral("Record Updated; Do you want to print this invoice?")}));
        QCOMPARE(stored(QStringLiteral("select PurchaseId, printf('%.2f', NetAmount) from Item_Purchase")),
                 QStringLiteral("1|12.88"));
        QCOMPARE(stored(QStringLiteral("select purchaseId, ItemId, PurchaseQty from Item_PurchaseDetails")),
                 QStringLiteral("1|9|7"));
        QCOMPARE(stored(QStringLiteral("select StockIn from Item_Master where itemid = 9")), QStringLiteral("107"));
        QCOMPARE(stored(QStringLiteral("select count(*), printf('%.2f', sum(Amount)) from AC_Voucher where vType = "
                                       "'PURCHASE'")),
                 QStringLiteral("1|12.88"));
        QCOMPARE(w.loadedPurchase, qint64(0));
    }

    // A group renamed by a Save whose commit ran and whose answer was lost;
    // another station renames it again, or deletes it. Save, or closing the
    // window, finds it stored and says what became of it since; the other
    // station's name is never written over.
    void itemGroupChangeFoundStoredAndChangedSince_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("row");
        const QString title = QStringLiteral("The change to item group 3 of TILL1 (Aud Bread) was stored at 09:05");
        const QString renamed = title + QStringLiteral(" and has been changed since (it now holds name Other Station "
                                                       "Bread); it is in the group list.");
        const QString deleted = title + QStringLiteral(" and has been deleted since.");
        QTest::newRow("renamed, Save") << "renamed" << false << renamed << "3|Other Station Bread";
        QTest::newRow("renamed, window closed") << "renamed" << true << renamed << "3|Other Station Bread";
        QTest::newRow("deleted, Save") << "deleted" << false << deleted << "";
        QTest::newRow("deleted, window closed") << "deleted" << true << deleted << "";
    }
    void itemGroupChangeFoundStoredAndChangedSince()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, closed);
        QFETCH(QString, told);
        QFETCH(QString, row);
        connectTill(2);
        auto& w = openItemGroups();
        renameGroupWithItsAnswerLost(w, QStringLiteral("Bread"), QStringLiteral("3"), QStringLiteral("Aud Bread"));
        const QString group = QStringLiteral("select MCID, MerchandizeCategory from Item_MerchandizeCategory where MCID = 3");
        QCOMPARE(stored(group), QStringLiteral("3|Aud Bread"));
        if (meanwhile == QLatin1String("renamed"))
            QCOMPARE(db().exec(QStringLiteral("update Item_MerchandizeCategory set MerchandizeCategory = 'Other "
                                              "Station Bread' where MCID = 3")),
                     1);
        else
            QCOMPARE(db().exec(QStringLiteral("delete from Item_MerchandizeCategory where MCID = 3")), 1);

        Messages::clear();
        click(closed ? w.cmdClose : w.cmdSave);
        QCOMPARE(Messages::texts(), QStringList{told});
        QCOMPARE(stored(group), row);
        if (closed)
            QTRY_VERIFY(!formLoaded<frmItemMCMaster>());
        else
            QCOMPARE(w.editMode, qint16(0));
        QVERIFY(!onTheComputersRecord(QStringLiteral("The change to item group 3")));
    }

    // A new item saved by a Save whose commit ran and whose answer was lost;
    // another station changes its sales rate, or deletes it. Save finds the
    // batch stored and says what became of it since; the other station's
    // rate is never written over, nor the item made again.
    void itemBatchFoundStoredAndChangedSince_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("kites");
        QTest::newRow("rate changed") << "changed" << " and has been changed since; its items are in the item list."
                                      << "1|3.00";
        QTest::newRow("deleted") << "deleted" << " and has been deleted since." << "0|";
    }
    void itemBatchFoundStoredAndChangedSince()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, since);
        QFETCH(QString, kites);
        connectTill(2);
        auto& w = openItemMaster();
        const QString next = typeKiteBatch(w);
        clickWithItsAnswerLost(true, w.cmdSave, QStringLiteral("item batch %1").arg(next));
        if (meanwhile == QLatin1String("changed"))
            QCOMPARE(db().exec(QStringLiteral("update Item_Master set SalesRate = 3 where itemname = 'Kite'")), 1);
        else
            QCOMPARE(db().exec(QStringLiteral("delete from Item_Master where itemname = 'Kite'")), 1);

        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("Item batch %1 of TILL1 (Kite) was stored at 09:05").arg(next) + since});
        QCOMPARE(stored(QStringLiteral("select count(*), group_concat(printf('%.2f', SalesRate)) from Item_Master "
                                       "where itemname = 'Kite'")),
                 kites);
        QCOMPARE(w.FlxItemDetailes->Rows(), 1);
    }

    // One item's sales rate made 6.50 by a change whose commit ran and whose
    // answer was lost; another station sets 7.00, or deletes the item. Save
    // finds the change stored and says what the item holds now; the 7.00 is
    // never written over, nor the item written again.
    void itemRateFoundStoredAndChangedSince_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("milk");
        QTest::newRow("rate changed")
            << "changed" << " and has been changed since (it now holds sales rate 7.00); it is in the item list."
            << "1|7.00";
        QTest::newRow("deleted") << "deleted" << " and has been deleted since." << "0|";
    }
    void itemRateFoundStoredAndChangedSince()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, since);
        QFETCH(QString, milk);
        connectTill(2);
        auto& w = openItemMaster();
        typeMilkRates(w, {}, QStringLiteral("6.5"));
        changeEnteredWithItsAnswerLost(true);
        QCOMPARE(Messages::shown().size(), 1);
        const QString milkSql = QStringLiteral("select count(*), group_concat(printf('%.2f', SalesRate)) from "
                                               "Item_Master where itemid = 1");
        QCOMPARE(stored(milkSql), QStringLiteral("1|6.50"));
        if (meanwhile == QLatin1String("changed"))
            QCOMPARE(db().exec(QStringLiteral("update Item_Master set SalesRate = 7 where itemid = 1")), 1);
        else
            QCOMPARE(db().exec(QStringLiteral("delete from Item_Master where itemid = 1")), 1);

        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("The change to item 1 of TILL1 (Fresh Milk 1L) was stored at 09:05") + since});
        QCOMPARE(stored(milkSql), milk);
        QVERIFY(w.txtitemName->text().isEmpty());
        QCOMPARE(focusedName(), QStringLiteral("txtBarcode_No"));
    }

    // A till opening whose commit ran and whose answer was lost, its window
    // closed (X) while the server cannot be asked: it stays on the
    // computer's record. The opening window opened again from the menu once
    // the server answers tells it as it opens. Its shift still open, the
    // till opens with it (the sale window comes up, no second opening is
    // stored); its shift closed since, it does not open the till and the
    // window waits for the new shift's opening.
    void tillOpeningToldWhenItsWindowOpensAgain_data()
    {
        QTest::addColumn<bool>("closedSince");
        QTest::newRow("its shift still open") << false;
        QTest::newRow("its shift closed since") << true;
    }
    void tillOpeningToldWhenItsWindowOpensAgain()
    {
        QFETCH(bool, closedSince);
        const QString title = QStringLiteral("Till opening 6 of TILL1 (opening amount 500.00) was stored at 09:05; ");
        connectTill(2);
        logInAs(2, QStringLiteral("cashier"));
        auto& menu = form<frmDashboard>();
        menu.Show();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        QTest::mouseClick(menu.lblcmddropamnt, Qt::LeftButton);
        auto& opening = form<frmdroppayout>();
        opening.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&opening));
        QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
        tenderWithItsAnswerLost(true);
        Messages::clear();
        typeOpeningAmounts(QStringLiteral("500"));
        typeKey(Qt::Key_Return);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether till opening 6 was stored")),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        Messages::clear();
        opening.close();
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().contains(QStringLiteral("It stays on this computer's record")),
                 qPrintable(Messages::last()));
        QTRY_VERIFY(!formLoaded<frmdroppayout>());
        QVERIFY(onTheComputersRecord(QStringLiteral("Till opening 6")));
        server().resume();
        if (closedSince)
            runSql(QStringLiteral("UPDATE POS_OpeningCash SET Closed = 1;"));

        Messages::clear();
        menu.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        QTest::mouseClick(menu.lblcmddropamnt, Qt::LeftButton);
        const QString openings =
            QStringLiteral("select EntryID, DropAmount, Closed from POS_OpeningCash where EntryID > 5 order by 1");
        if (!closedSince) {
            QCOMPARE(Messages::texts(), QStringList{title + QStringLiteral("the till is open.")});
            QTRY_VERIFY(!formLoaded<frmdroppayout>());
            QTRY_VERIFY(formLoaded<frmItemSale>());
            QCOMPARE(stored(openings), QStringLiteral("6|500|0"));
        } else {
            QCOMPARE(Messages::texts(),
                     QStringList{title + QStringLiteral("its shift has been closed since, so it does not open the till.")});
            auto& again = form<frmdroppayout>();
            again.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&again));
            QCOMPARE(again.txtopenid->text(), QStringLiteral("7"));
            QCOMPARE(again.txtdropamount->text(), QString());
            QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
            QVERIFY(!formLoaded<frmItemSale>());
            Messages::clear();
            typeKeys(QStringLiteral("300"));
            typeKey(Qt::Key_Return);
            QTRY_COMPARE(focusedName(), QStringLiteral("txtpayoutamount"));
            typeKeys(QStringLiteral("0"));
            typeKey(Qt::Key_Return);
            typeKeys(QStringLiteral("300"));
            typeKey(Qt::Key_Return);
            QTRY_COMPARE(focusedName(), QStringLiteral("cmdchange"));
            typeKey(Qt::Key_Return);
            QCOMPARE(Messages::texts(), QStringList());
            QTRY_VERIFY(!formLoaded<frmdroppayout>());
            QCOMPARE(stored(openings), QStringLiteral("6|500|1\n7|300|0"));
        }
        QVERIFY(!onTheComputersRecord(QStringLiteral("Till opening 6")));
    }

    // A till closing whose commit ran and whose answer was lost, looked up
    // once another shift of the till has been opened: it says so instead of
    // "the till is closed", by Close or by the window opened again. The
    // closing is stored once and the new shift stays open.
    void tillClosingToldAfterAShiftWasOpenedSince_data()
    {
        QTest::addColumn<bool>("reopened");
        QTest::newRow("Close") << false;
        QTest::newRow("window closed while down and opened again") << true;
    }
    void tillClosingToldAfterAShiftWasOpenedSince()
    {
        QFETCH(bool, reopened);
        const QString told = QStringLiteral("Till closing 1 of TILL1 (shift 5) was stored at 09:05; a shift of the till "
                                            "has been opened since.");
        connectTill(2);
        logInAs(2, QStringLiteral("cashier"));
        openSale();
        openWindow(QStringLiteral("frmclosedroppayout"));
        auto* c = &form<frmclosedroppayout>();
        c->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c));
        tenderWithItsAnswerLost(true);
        Messages::clear();
        Messages::answer(MbResult::Yes); // the amounts are right
        QTest::mouseClick(c->cmdchange, Qt::LeftButton);
        QCOMPARE(Messages::shown().size(), 2);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether till closing 1 was stored")),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        if (reopened) {
            Messages::clear();
            c->close();
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().contains(QStringLiteral("It stays on this computer's record")),
                     qPrintable(Messages::last()));
            QTRY_VERIFY(!formLoaded<frmclosedroppayout>());
        }
        server().resume();
        // The next shift of the till, opened meanwhile.
        runSql(QStringLiteral("INSERT INTO POS_OpeningCash VALUES (6, 'TILL1', 2, '2026-12-05', '09:06:00', 300, 0, "
                              "300, 0, 1);"));

        Messages::clear();
        if (reopened) {
            openWindow(QStringLiteral("frmclosedroppayout"));
            c = &form<frmclosedroppayout>();
            c->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(c));
            QCOMPARE(Messages::texts(), QStringList{told});
            QTest::mouseClick(c->cmdCancel, Qt::LeftButton);
        } else {
            Messages::answer(MbResult::No); // the program goes on
            QTest::mouseClick(c->cmdCancel, Qt::LeftButton);
            QCOMPARE(Messages::texts(), (QStringList{told, exitQuestion()}));
        }
        QTRY_VERIFY(!formLoaded<frmclosedroppayout>());
        QCOMPARE(stored(QStringLiteral("select entryID, OpenEntryID from POS_ClosingCash")), QStringLiteral("1|5"));
        QCOMPARE(stored(QStringLiteral("select EntryID, Closed from POS_OpeningCash order by 1")),
                 QStringLiteral("5|1\n6|0"));
        QVERIFY(!onTheComputersRecord(QStringLiteral("Till closing 1")));
    }

    // A bill or a hold saved without a mark, whose answer was lost, can
    // never be looked up: Tender or Hold again asks the cashier, and by
    // default keeps it on screen. It is stored again only when the cashier
    // says it is not stored, and cleared without a receipt when the cashier
    // says it is.
    void unmarkedBillIsNeverTakenForStoredOrNot_data()
    {
        QTest::addColumn<bool>("hold");
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<int>("answer"); // -1: the default
        QTest::newRow("bill stored, kept") << false << true << -1;
        QTest::newRow("bill stored, cleared") << false << true << int(MbResult::No);
        QTest::newRow("bill not stored, kept") << false << false << -1;
        QTest::newRow("bill not stored, stored now") << false << false << int(MbResult::Yes);
        QTest::newRow("hold stored, kept") << true << true << -1;
        QTest::newRow("hold stored, cleared") << true << true << int(MbResult::No);
        QTest::newRow("hold not stored, held now") << true << false << int(MbResult::Yes);
    }
    void unmarkedBillIsNeverTakenForStoredOrNot()
    {
        QFETCH(bool, hold);
        QFETCH(bool, commitRuns);
        QFETCH(int, answer);
        connectTill(2);
        withoutMarks();
        auto& w = ringUpTwoLines();
        const auto save = [&] {
            if (hold)
                typeKey(Qt::Key_F1, Qt::ControlModifier);
            else
                typeKey(Qt::Key_F2);
        };
        const QString document = hold ? QStringLiteral("held bill 1") : QStringLiteral("bill 1");
        const QString table = hold ? QStringLiteral("POS_ItemSaleHold") : QStringLiteral("POS_ItemSale");
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        save();
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(
                     QStringLiteral("It is not known whether %1 was stored: the database server was told to store "
                                    "it, but its answer did not come back; its save left no mark in the database to "
                                    "look it up by.")
                         .arg(document)),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        server().resume();

        const QString question =
            QStringLiteral("It is not known whether %1 of TILL1 (total 8.05, 2 lines) was stored: its save left no "
                           "mark in the database to look it up by, so only a look at what is stored can tell.\n\n"
                           "Yes: it is not stored; store it now.\nNo: it is stored; clear it from the screen without "
                           "storing it again.\nCancel: it stays on screen as it was sent.")
                .arg(document);
        for (int press = 0; press < (answer < 0 ? 2 : 1); ++press) {
            Messages::clear();
            if (answer >= 0)
                Messages::answer(MbResult(answer));
            save();
            QVERIFY(!Messages::texts().isEmpty());
            QCOMPARE(Messages::texts().first(), question);
            QCOMPARE(Messages::shown().first().buttons, MbButtons::YesNoCancelKeep);
        }
        const QStringList after = Messages::texts().mid(1);
        const QString count = stored(QStringLiteral("select count(*) from %1").arg(table));
        if (answer < 0) {
            // Kept: nothing stored now, the bill as it was sent, asked again.
            QCOMPARE(after.size(), 1);
            QVERIFY2(after[0].startsWith(QStringLiteral("Nothing was stored now. It is still not known whether %1 of "
                                                        "TILL1 (total 8.05, 2 lines) was stored; %2 stays on screen "
                                                        "as it was sent.")
                                             .arg(document, documentTitle(document))),
                     qPrintable(after[0]));
            QCOMPARE(count, commitRuns ? QStringLiteral("1") : QStringLiteral("0"));
            QCOMPARE(cell(1, 2), kMilk);
            QCOMPARE(cell(2, 2), kBread);
            QCOMPARE(w.txtNetAmount->text(), QStringLiteral("8.05"));
        } else if (answer == int(MbResult::No)) {
            // Cleared: no receipt, no "saved", nothing stored again.
            QCOMPARE(after, QStringList());
            QCOMPARE(count, QStringLiteral("1"));
            QVERIFY(cell(1, 2).isEmpty());
        } else {
            QCOMPARE(after, QStringList{hold ? QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!")
                                             : kSaved});
            QCOMPARE(count, QStringLiteral("1"));
            if (!hold)
                billStoredOnce();
        }
        if (!hold)
            QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSaleHold")), QStringLiteral("0"));
    }

    // A purchase saved without a mark, whose commit never ran: F7 again
    // asks whether to store it and by default keeps it (never "Record
    // Saved" for a press that stored nothing); Cancel asks whether to
    // clear it and by default keeps it too.
    void unmarkedPurchaseIsKeptUntilTheClerkDecides_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("answer"); // -1: the default
        QTest::newRow("F7, kept") << false << -1;
        QTest::newRow("F7, stored") << false << int(MbResult::Yes);
        QTest::newRow("Cancel, kept") << true << -1;
        QTest::newRow("Cancel, cleared") << true << int(MbResult::Yes);
    }
    void unmarkedPurchaseIsKeptUntilTheClerkDecides()
    {
        QFETCH(bool, cancel);
        QFETCH(int, answer);
        connectTill(2);
        withoutMarks();
        auto& w = enterPurchase();
        tenderWithItsAnswerLost(false);
        typeKey(Qt::Key_F7);
        server().setScript(nullptr);
        server().resume();
        Messages::clear();
        if (answer >= 0)
            Messages::answer(MbResult(answer));
        if (cancel)
            click(w.cmdCancel);
        else
            typeKey(Qt::Key_F7);
        const QString unknown = QStringLiteral(
            "It is not known whether purchase 1 of TILL1 (supplier 2, invoice 41, total 5.00, 1 lines) was stored: "
            "its save left no mark in the database to look it up by, so only a look at what is stored can tell.");
        QVERIFY(!Messages::texts().isEmpty());
        QVERIFY2(Messages::texts().first().startsWith(
                     unknown.left(unknown.indexOf(QLatin1String("(supplier 2, invoice 41")) + 23)),
                 qPrintable(Messages::texts().first()));
        QVERIFY2(Messages::texts().first().contains(
                     cancel ? QStringLiteral("Clear it from the screen without storing it?")
                            : QStringLiteral("Store it now? Answer Yes only once you have checked that it is not "
                                             "stored")),
                 qPrintable(Messages::texts().first()));
        QCOMPARE(Messages::shown().first().buttons, MbButtons::YesNoKeep);
        const QString purchases = stored(QStringLiteral("select count(*) from Item_Purchase"));
        if (answer < 0) {
            QCOMPARE(Messages::texts().size(), 1);
            QCOMPARE(purchases, QStringLiteral("0"));
            QCOMPARE(w.FlxItemDetailes->Rows(), 2);
            QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("41"));
            // Still held: a key that would change it is refused.
            Messages::clear();
            typeText(QStringLiteral("9"));
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().startsWith(QStringLiteral("Purchase 1 may already be stored")),
                     qPrintable(Messages::last()));
        } else if (cancel) {
            QCOMPARE(Messages::texts().size(), 1);
            QCOMPARE(purchases, QStringLiteral("0"));
            QVERIFY(w.FlxItemDetailes->Rows() < 2 || w.FlxItemDetailes->TextMatrix(1, 1).isEmpty());
        } else {
            QCOMPARE(Messages::texts().mid(1), QStringList{kPurchaseSaved});
            QCOMPARE(purchases, QStringLiteral("1"));
        }
        QVERIFY(!onTheComputersRecord(QStringLiteral("Purchase 1")) || answer < 0);
    }

    // A return saved without a mark, whose answer was lost: Return (F2)
    // again asks and by default keeps it. It is never told stored and read
    // back, nor is another till's return, stored since under its number,
    // printed as this one.
    void unmarkedReturnIsKeptUntilTheClerkDecides_data()
    {
        QTest::addColumn<bool>("commitRuns");
        QTest::addColumn<bool>("otherTillBetween");
        QTest::addColumn<int>("answer"); // -1: the default
        QTest::newRow("not stored, kept") << false << false << -1;
        QTest::newRow("not stored, another till's return 1 since, kept") << false << true << -1;
        QTest::newRow("not stored, stored now") << false << false << int(MbResult::Yes);
        QTest::newRow("stored, kept") << true << false << -1;
    }
    void unmarkedReturnIsKeptUntilTheClerkDecides()
    {
        QFETCH(bool, commitRuns);
        QFETCH(bool, otherTillBetween);
        QFETCH(int, answer);
        connectTill(2);
        withoutMarks();
        auto& r = milkReturnOfBill1();
        tenderWithItsAnswerLost(commitRuns);
        Messages::clear();
        press(&r, Qt::Key_F2);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known whether return 1 was stored: the "
                                                            "database server was told to store it, but its answer "
                                                            "did not come back; its save left no mark in the "
                                                            "database to look it up by.")),
                 qPrintable(Messages::last()));
        server().setScript(nullptr);
        server().resume();
        if (otherTillBetween)
            runSql(QStringLiteral("INSERT INTO POS_SalesReturn VALUES (1, 1, '2026-12-05', 'TILL2', 3, '1', 1, 1, "
                                  "3.5, 0.46, 3.5, 0, 3.5, 0, 0, 'x', '09:00:00', 0, 1, 1);"));

        Messages::clear();
        printer().clearDocuments();
        if (answer >= 0)
            Messages::answer(MbResult(answer));
        press(&r, Qt::Key_F2);
        const QStringList told = Messages::texts();
        QVERIFY(!told.isEmpty());
        QCOMPARE(told[0], QStringLiteral("It is not known whether return 1 of TILL1 (sold bill 1) was stored: its "
                                         "save left no mark in the database to look it up by, so only a look at what "
                                         "is stored can tell.\n\nStore it now? Answer Yes only once you have "
                                         "checked that it is not stored; No: it stays on screen as it was sent."));
        const QString ours = stored(QStringLiteral("select count(*) from POS_SalesReturn where TillID = 'TILL1'"));
        if (answer < 0) {
            QCOMPARE(told.size(), 1);
            QVERIFY(printer().documents().isEmpty());
            QCOMPARE(ours, QLatin1String(commitRuns ? "1" : "0"));
            QCOMPARE(r.FlxItemDetailes->Rows(), 2);
            QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID = 1")),
                     QLatin1String(commitRuns ? "120" : "119"));
        } else {
            QCOMPARE(told.mid(1), QStringList{QStringLiteral("Record Saved; Press Enter Key to Print Return Bill!")});
            QCOMPARE(ours, QStringLiteral("1"));
            QCOMPARE(stored(QStringLiteral("select ItemQty from Item_Stock where Item_ID = 1")), QStringLiteral("120"));
        }
    }

    // A new customer or supplier never stored, whose numbers another
    // station took: Cancel (its button or Escape) says so first, by what it
    // holds, and by default keeps it on screen; Save then stores it under
    // the next code.
    void notStoredIsToldBeforeCancelOrNewClearsIt_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer"); // -1: the default
        QTest::newRow("customer, Cancel, kept") << "customer" << "Cancel" << -1;
        QTest::newRow("customer, Escape, kept") << "customer" << "Escape" << -1;
        QTest::newRow("customer, Cancel, cleared") << "customer" << "Cancel" << int(MbResult::Yes);
        QTest::newRow("supplier, Escape, kept") << "supplier" << "Escape" << -1;
        QTest::newRow("supplier, Cancel, cleared") << "supplier" << "Cancel" << int(MbResult::Yes);
    }
    void notStoredIsToldBeforeCancelOrNewClearsIt()
    {
        QFETCH(QString, window);
        QFETCH(QString, command);
        QFETCH(int, answer);
        connectTill(2);
        // Another station's record takes its code.
        const LostParty lost = newPartyNotStored(window, QStringLiteral("Other Co"));
        const bool customer = lost.customer;
        const QString &table = lost.table, &codeColumn = lost.codeColumn, &nameColumn = lost.nameColumn;
        const int code = lost.code;
        QPushButton* save = lost.save;
        TextBox* name = lost.name;

        QWidget* cancel = customer ? static_cast<QWidget*>(form<frmCustomerMaster>().cmdCancel)
                                   : static_cast<QWidget*>(form<frmSupplierMaster>().cmdCancel);
        Messages::clear();
        if (answer >= 0)
            Messages::answer(MbResult(answer));
        if (command == QLatin1String("Escape"))
            pressKey(Qt::Key_Escape);
        else
            click(cancel);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(
                     QStringLiteral("%1 %2 of TILL1 (").arg(documentTitle(window)).arg(code)),
                 qPrintable(Messages::last()));
        QVERIFY2(Messages::last().contains(QStringLiteral("Audit One")), qPrintable(Messages::last()));
        QVERIFY2(Messages::last().contains(QStringLiteral(") was not stored. Clear it from the screen anyway? Yes "
                                                          "clears it; No keeps it on screen, and Save stores it.")),
                 qPrintable(Messages::last()));
        QCOMPARE(Messages::shown().first().buttons, MbButtons::YesNoKeep);
        if (answer == int(MbResult::Yes)) {
            QVERIFY(name->text().isEmpty());
            QCOMPARE(stored(QStringLiteral("select count(*) from %1 where %2 = 'Audit One'").arg(table, nameColumn)),
                     QStringLiteral("0"));
            return;
        }
        QCOMPARE(name->text(), QStringLiteral("Audit One"));
        Messages::clear();
        click(save);
        QCOMPARE(Messages::texts(),
                 QStringList{customer ? QStringLiteral("Record Saved.") : QStringLiteral("Record saved")});
        QCOMPARE(stored(QStringLiteral("select %1, %2 from %3 where %1 >= %4 order by %1")
                            .arg(codeColumn, nameColumn, table)
                            .arg(code)),
                 QStringLiteral("%1|Other Co\n%2|Audit One").arg(code).arg(code + 1));
    }

    // Every way a window lets a document go (its Close, F9, Escape where it
    // is Close, the window's X) over a document whose save's answer was lost
    // asks as Cancel does, once: found not stored, whether to clear it; one
    // that cannot be looked up (its save left no mark), whether to clear it
    // without storing it. By default (No) the window stays open with the
    // document as it was sent, and Save then stores it once; Yes clears it
    // and the window closes, with nothing stored and no other box after.
    void closingOverALostSaveAsksAsCancelDoes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("way"); // Close, F9, Escape, X
        QTest::addColumn<bool>("marked"); // false: the save left no mark
        QTest::addColumn<bool>("yes");    // false: the default answer
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows"); // once stored
        const QString purchase = QStringLiteral(
            "select p.PurchaseId, p.SupCode, p.InvNo, d.ItemId, d.PurchaseQty from Item_Purchase p join "
            "Item_PurchaseDetails d on d.purchaseId = p.PurchaseId order by 1, 4");
        const QString purchaseRows = QStringLiteral("1|1|41|9|5\n1|1|41|10|3");
        const QString opening = QStringLiteral("select o.entryId, o.Open_NO, d.ItemId from Item_OpeningStock o join "
                                               "Item_OpeningStockDetails d on d.entryId = o.entryId order by 1, 3");
        const QString customers = QStringLiteral("select custcode, custname from POS_CustomerMaster where custcode > 2");
        const QString suppliers = QStringLiteral("select supcode, supname from Item_SupplierMaster where supcode > 1");
        const QString kite = QStringLiteral("select itemname, printf('%.2f', SalesRate) from Item_Master where "
                                            "itemname = 'Kite'");
        const QString groups = QStringLiteral("select MCID, MerchandizeCategory from Item_MerchandizeCategory where "
                                              "MCID = 7 or MCID > 11");
        const QString returns = QStringLiteral("select ReturnId, ItemId, SalesQty from POS_SalesReturnsDetails order "
                                               "by 2");
        const auto row = [](const char* name, const char* window, const char* way, bool marked, bool yes,
                            const QString& sql, const QString& rows) {
            QTest::newRow(name) << QString::fromLatin1(window) << QString::fromLatin1(way) << marked << yes << sql
                                << rows;
        };
        row("purchase, Close, not stored, kept", "purchase", "Close", true, false, purchase, purchaseRows);
        row("purchase, F9, no mark, kept", "purchase", "F9", false, false, purchase, purchaseRows);
        row("purchase, Escape, not stored, cleared", "purchase", "Escape", true, true, purchase, purchaseRows);
        row("purchase, X, no mark, cleared", "purchase", "X", false, true, purchase, purchaseRows);
        row("purchase change, Close, not stored, cleared", "purchase edit", "Close", true, true, purchase,
            purchaseRows);
        row("purchase change, X, no mark, kept", "purchase edit", "X", false, false, purchase, purchaseRows);
        row("opening stock, F9, not stored, kept", "opening stock", "F9", true, false, opening,
            QStringLiteral("1|41|9\n1|41|10"));
        row("opening stock, Close, no mark, cleared", "opening stock", "Close", false, true, opening,
            QStringLiteral("1|41|9\n1|41|10"));
        row("customer, Close, not stored, kept", "customer", "Close", true, false, customers,
            QStringLiteral("3|Fahad Al Qahtani\n4|Party 41"));
        row("customer, X, no mark, cleared", "customer", "X", false, true, customers,
            QStringLiteral("3|Fahad Al Qahtani\n4|Party 41"));
        row("customer change, Close, no mark, kept", "customer change", "Close", false, false, customers,
            QStringLiteral("3|Party 41"));
        row("supplier, X, not stored, kept", "supplier", "X", true, false, suppliers,
            QStringLiteral("2|Najd Foods Trading\n3|Party 41"));
        row("supplier change, Close, not stored, cleared", "supplier change", "Close", true, true, suppliers,
            QStringLiteral("2|Party 41"));
        row("item master, Close, not stored, cleared", "item batch", "Close", true, true, kite,
            QStringLiteral("Kite|2.00"));
        row("item master, F9, no mark, cleared", "item batch", "F9", false, true, kite, QStringLiteral("Kite|2.00"));
        row("item master, X, not stored, kept", "item batch", "X", true, false, kite, QStringLiteral("Kite|2.00"));
        row("item group, Close, no mark, cleared", "item group", "Close", false, true, groups,
            QStringLiteral("7|Dates\n12|Group 41"));
        row("item group rename, X, not stored, kept", "item group rename", "X", true, false, groups,
            QStringLiteral("7|Group 41"));
        row("return, F9, not stored, cleared", "return", "F9", true, true, returns, QStringLiteral("1|1|1\n1|9|1"));
        row("return, X, no mark, kept", "return", "X", false, false, returns, QStringLiteral("1|1|1\n1|9|1"));
        row("till opening, X, no mark, cleared", "till opening", "X", false, true,
            QStringLiteral("select EntryID, DropAmount from POS_OpeningCash where EntryID > 5"),
            QStringLiteral("6|500"));
        row("till closing, X, not stored, kept", "till closing", "X", true, false,
            QStringLiteral("select entryID, OpenEntryID from POS_ClosingCash"), QStringLiteral("1|5"));
    }
    void closingOverALostSaveAsksAsCancelDoes()
    {
        QFETCH(QString, window);
        QFETCH(QString, way);
        QFETCH(bool, marked);
        QFETCH(bool, yes);
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        connectTill(2);
        if (!marked)
            withoutMarks();
        Form* w = nullptr;
        std::function<void()> save, lookUp;
        typeDocument(window, w, save, lookUp);
        if (QTest::currentTestFailed())
            return;
        const QString before = stored(sql);
        tenderWithItsAnswerLost(false);
        Messages::clear();
        save();
        QVERIFY2(Messages::texts().join(QLatin1Char('\n')).contains(QStringLiteral("It is not known")),
                 qPrintable(Messages::texts().join(QLatin1Char('\n'))));
        server().setScript(nullptr);
        server().resume();
        const QStringList sent = screenOf(w);
        const QPointer<Form> open(w);

        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        Messages::clear();
        if (yes)
            Messages::answer(MbResult::Yes);
        if (way == QLatin1String("Close")) {
            auto* close = w->findChild<QPushButton*>(QStringLiteral("cmdClose"));
            // The till windows' Close.
            click(close ? close : w->findChild<QPushButton*>(QStringLiteral("cmdCancel")));
        } else if (way == QLatin1String("X")) {
            w->close();
        } else {
            pressKey(way == QLatin1String("F9") ? Qt::Key_F9 : Qt::Key_Escape);
        }
        const QStringList told = Messages::texts();
        QCOMPARE(told.size(), 1);
        if (marked)
            QVERIFY2(told[0].endsWith(QStringLiteral(" was not stored. Clear it from the screen anyway? Yes clears "
                                                     "it; No keeps it on screen, and Save stores it.")),
                     qPrintable(told[0]));
        else
            QVERIFY2(told[0].startsWith(QStringLiteral("It is not known whether "))
                         && told[0].contains(QStringLiteral(" was stored: its save left no mark in the database to "
                                                            "look it up by"))
                         && told[0].contains(QStringLiteral("Clear it from the screen without storing it?")),
                     qPrintable(told[0]));
        QCOMPARE(Messages::shown().first().buttons, MbButtons::YesNoKeep);
        QCOMPARE(stored(sql), before);
        if (yes) {
            QTRY_VERIFY(!open);
            QCOMPARE(stored(sql), before);
            return;
        }
        QVERIFY(open && w->isVisible());
        QCOMPARE(screenOf(w), sent);

        // Kept: Save stores it, once (one that cannot be looked up once the
        // clerk says it is not stored).
        Messages::clear();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (!marked)
            Messages::answer(MbResult::Yes);
        lookUp();
        QCOMPARE(stored(sql), rows);
    }

    // Tab moves the focus through a held purchase, its time box too.
    void tabMovesThroughAHeldPurchase()
    {
        connectTill(2);
        auto& w = enterPurchase();
        tenderWithItsAnswerLost(true);
        typeKey(Qt::Key_F7);
        server().setScript(nullptr);
        server().resume();
        Messages::clear();
        bool reached = false, left = false;
        for (int i = 0; i < 60 && !left; ++i) {
            pressKey(Qt::Key_Tab);
            if (focused() == static_cast<QWidget*>(w.dtpinvtime))
                reached = true;
            else if (reached)
                left = true;
        }
        QVERIFY(reached);
        QVERIFY(left);
        pressKey(Qt::Key_Backtab);
        QCOMPARE(focused(), static_cast<QWidget*>(w.dtpinvtime));
        QCOMPARE(Messages::texts(), QStringList());
    }
};

QUENNOR_TEST_MAIN(TestServer)
#include "test_server.moc"
