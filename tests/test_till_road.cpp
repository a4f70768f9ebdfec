// The till as a cashier meets it on the first day: logged in, the till
// opened, bills rung up by a keyboard-wedge scanner typing wherever the
// focus is, and the sale window taking the scanner back after every dialog.
#include "Fixture.h"
#include "SaleDriver.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "app/frmIntro.h"
#include "app/frmdroppayout.h"
#include "catalogue/frmFindItem.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/System.h"
#include "sale/frmAlert.h"
#include "sale/frmItemSale.h"
#include "sale/frmSearchHold.h"
#include "sale/frmconfirmadminuser.h"
#include "sale/frmpaymentmode.h"
#include "sale/frmrowdeleteuser.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace testenv;

namespace {

// Demo items (prices include VAT; the tax row is 15 per cent).
const QString kMilk = QStringLiteral("6281000010013");  // item 1, MLK001 Fresh Milk 1L 5.75
const QString kBread = QStringLiteral("6281000010099"); // item 9, BRD001 Arabic Bread 2.30

const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Bill!");

// The cashier logs in with the keyboard: name, Enter, password, Enter.
void logInByKeyboard()
{
    auto& login = form<frmIntro>();
    login.Show();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    QTRY_COMPARE(focusedName(), QStringLiteral("txtUserName"));
    typeKeys(QStringLiteral("cashier"));
    typeKey(Qt::Key_Return);
    QTRY_COMPARE(focusedName(), QStringLiteral("txtPassword"));
    typeKeys(QStringLiteral("cash123"));
    typeKey(Qt::Key_Return);
    QTRY_VERIFY(formLoaded<frmDashboard>());
    QCOMPARE(currentUserId, 2);
}

// The sale window active, as the window manager makes it once it shows.
void waitForSale()
{
    QVERIFY(formLoaded<frmItemSale>());
    QVERIFY(QTest::qWaitForWindowActive(&sale()));
}

} // namespace

class TestTillRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { printer().setOutputMode(Printer::OutputMode::RecordOnly); }

    void init()
    {
        freshDatabase({}, true);
        db().beforeStatement = nullptr;
    }

    void cleanup() { db().beforeStatement = nullptr; }

    // ------------------------------------------------------------ the first bill of the day

    void firstScansAfterTillOpeningReachBill()
    {
        logInByKeyboard();
        QTest::mouseClick(form<frmDashboard>().lblcmddropamnt, Qt::LeftButton);
        auto& opening = form<frmdroppayout>();
        QVERIFY(QTest::qWaitForWindowActive(&opening));
        QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
        // Amounts typed and confirmed with Enter, on to Change.
        typeKeys(QStringLiteral("500"));
        typeKey(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtpayoutamount"));
        typeKeys(QStringLiteral("0"));
        typeKey(Qt::Key_Return);
        typeKeys(QStringLiteral("500"));
        typeKey(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("cmdchange"));
        typeKey(Qt::Key_Return);
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash"), QStringLiteral("Closed=0 and DropAmount=500")), 1);

        // The scanner types into the sale window at once.
        waitForSale();
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kMilk);
        QCOMPARE(cell(1, 1), QStringLiteral("1"));
        QCOMPARE(cell(1, 4), QStringLiteral("Fresh Milk 1L"));
        // Price and quantity taken as they are; the next scan follows.
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kBread);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        QCOMPARE(grid()->Rows(), 4);
        QCOMPARE(sale().txtNetAmount->text(), QStringLiteral("8.05"));
        QVERIFY(Messages::shown().isEmpty());
    }

    void salesTileGivesScannerTheBill()
    {
        logInByKeyboard();
        QTest::mouseClick(form<frmDashboard>().lblcmdsales, Qt::LeftButton);
        waitForSale();
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kMilk);
        QCOMPARE(cell(1, 4), QStringLiteral("Fresh Milk 1L"));
    }

    // ------------------------------------------------------------ the scanner's place after a dialog

    void scannerBackInBillAfterDialog_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char* d : {"payment dialog, Change", "payment dialog, Close", "item finder, Escape",
                              "not-found alert, F6", "held-bill list, Close", "bill-cancel confirmation, Close",
                              "line-delete confirmation, Close"})
            QTest::newRow(d) << QString::fromLatin1(d);
    }
    void scannerBackInBillAfterDialog()
    {
        QFETCH(QString, dialog);
        logInAs(2, QStringLiteral("cashier"));
        auto& w = openSale();
        waitForSale();
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kMilk);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        QTRY_VERIFY(readyToScan());

        QWidget* other = nullptr;
        if (dialog.startsWith(QLatin1String("payment dialog"))) {
            typeKey(Qt::Key_F12);
            auto& pay = form<frmpaymentmode>();
            QVERIFY(QTest::qWaitForWindowActive(&pay));
            QVERIFY(!w.isEnabled());
            other = dialog.endsWith(QLatin1String("Change")) ? pay.cmdOk : pay.cmdCancel;
            QTest::mouseClick(other, Qt::LeftButton);
        } else if (dialog.startsWith(QLatin1String("item finder"))) {
            typeKey(Qt::Key_F3);
            auto& finder = form<frmFindItem>();
            QVERIFY(QTest::qWaitForWindowActive(&finder));
            QTRY_COMPARE(focusedName(), QStringLiteral("txtKeyword"));
            typeKey(Qt::Key_Escape);
            QTRY_VERIFY(!formLoaded<frmFindItem>());
        } else if (dialog.startsWith(QLatin1String("not-found alert"))) {
            scanIntoFocus(QStringLiteral("99999"));
            auto& alert = form<frmAlert>();
            QVERIFY(QTest::qWaitForWindowActive(&alert));
            typeKey(Qt::Key_F6);
        } else if (dialog.startsWith(QLatin1String("held-bill list"))) {
            typeKey(Qt::Key_F1, Qt::ControlModifier); // hold the milk
            QTRY_VERIFY(readyToScan());
            typeKey(Qt::Key_F1, Qt::ControlModifier); // the list
            auto& list = form<frmSearchHold>();
            QVERIFY(QTest::qWaitForWindowActive(&list));
            QTest::mouseClick(list.cmdClose, Qt::LeftButton);
            QTRY_VERIFY(!formLoaded<frmSearchHold>());
        } else if (dialog.startsWith(QLatin1String("bill-cancel"))) {
            typeKey(Qt::Key_F4);
            auto& confirm = form<frmconfirmadminuser>();
            QVERIFY(QTest::qWaitForWindowActive(&confirm));
            QTest::mouseClick(confirm.cmdExit, Qt::LeftButton);
        } else if (dialog.startsWith(QLatin1String("line-delete"))) {
            typeKey(Qt::Key_F8);
            auto& confirm = form<frmrowdeleteuser>();
            QVERIFY(QTest::qWaitForWindowActive(&confirm));
            QTest::mouseClick(confirm.cmdExit, Qt::LeftButton);
        }

        // Back in the bill, the scanner types on.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(w.isEnabled());
        QTRY_VERIFY2(readyToScan(), qPrintable(focusedName()));
        const int rows = grid()->Rows();
        scanIntoFocus(kBread);
        QCOMPARE(cell(rows - 1, 4), QStringLiteral("Arabic Bread"));
    }
};

QUENNOR_TEST_MAIN(TestTillRoad)
#include "test_till_road.moc"
