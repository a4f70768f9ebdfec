// Windows of the till whose loading fails on a database error: the window is
// not kept half made, the failure is said, the window that opened it can be
// used again, and the next opening gives a whole window whose save stores
// what a whole window stores.
#include "Fixture.h"
#include "SaleDriver.h"

#include "app/Session.h"
#include "app/frmDashboard.h"
#include "app/frmclosedroppayout.h"
#include "app/frmdroppayout.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

using namespace testenv;

namespace {
const QString kMilk = QStringLiteral("6281000010013"); // Fresh Milk 1L, 5.75
const QString kFailure = QStringLiteral("the server went away");

// The one message of a failed load: the database's words, as a failure.
void checkFailureSaid()
{
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().at(0).icon, MbIcon::Critical);
    QVERIFY2(Messages::last().contains(kFailure), qPrintable(Messages::last()));
    Messages::clear();
}

// No window of that name on screen.
bool noWindowShown(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return false;
    return true;
}

// The tile menu, on screen and active, as the login leaves it.
frmDashboard& openMenu()
{
    logInAs(2, QStringLiteral("cashier"));
    auto& menu = form<frmDashboard>();
    menu.Show();
    (void)QTest::qWaitForWindowActive(&menu);
    return menu;
}
} // namespace

class TestTillLoading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        sys::setNowOverride([] { return QDateTime(QDate(2026, 12, 3), QTime(9, 5, 7)); });
    }

    void init()
    {
        freshDatabase({}, true);
        db().beforeStatement = nullptr;
    }

    void cleanup() { db().beforeStatement = nullptr; }

    // The till-opening tile while the database fails, then again.
    void tillOpeningThatCannotLoad()
    {
        auto& menu = openMenu();
        failStatement(QStringLiteral("select max(EntryID) from POS_OpeningCash"), kFailure);
        QTest::mouseClick(menu.lblcmddropamnt, Qt::LeftButton);
        db().beforeStatement = nullptr;

        checkFailureSaid();
        QVERIFY(!formLoaded<frmdroppayout>());
        QVERIFY(noWindowShown(QStringLiteral("frmdroppayout")));
        QVERIFY(menu.isVisible() && menu.isEnabled());
        QTRY_VERIFY(menu.isActiveWindow());

        // Clicked again, the tile gives a whole window: its save stores an
        // open shift of this till, which the sale window then finds.
        QTest::mouseClick(menu.lblcmddropamnt, Qt::LeftButton);
        QVERIFY(formLoaded<frmdroppayout>());
        auto& w = form<frmdroppayout>();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.txttill->text(), QStringLiteral("TILL1"));
        QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
        typeKeys(QStringLiteral("500"));
        w.cmdchange->click();
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::last()));
        QCOMPARE(rowTexts(QStringLiteral("select EntryID, TillID, UserID, DropAmount, Closed from POS_OpeningCash")),
                 QStringList{QStringLiteral("1|TILL1|2|500|0")});
        QTRY_VERIFY(formLoaded<frmItemSale>());
        QCOMPARE(sale().txtopencode->text(), QStringLiteral("1"));
    }

    // Close Tally (F5) while the database fails: the sale window stays in
    // use; F5 again opens the tally.
    void tillClosingThatCannotLoad()
    {
        runSql(QStringLiteral(
            "insert into POS_OpeningCash values(7,'TILL1',2,'2026-12-03','08:00:00',100,0,100,0,1);\n"));
        auto& s = openSale();
        QTRY_VERIFY(readyToScan());
        failStatement(QStringLiteral("select max(entryID) from POS_ClosingCash"), kFailure);
        typeKey(Qt::Key_F5);
        db().beforeStatement = nullptr;

        checkFailureSaid();
        QVERIFY(!formLoaded<frmclosedroppayout>());
        QVERIFY(noWindowShown(QStringLiteral("frmclosedroppayout")));
        QVERIFY(s.isVisible());
        QVERIFY(s.isEnabled());
        QTRY_VERIFY(s.isActiveWindow());
        QTRY_VERIFY(readyToScan());

        typeKey(Qt::Key_F5);
        QVERIFY(formLoaded<frmclosedroppayout>());
        auto& w = form<frmclosedroppayout>();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.txttill->text(), QStringLiteral("TILL1"));
        QCOMPARE(w.txtopencode->text(), QStringLiteral("7"));
        QCOMPARE(w.FlxItemDetailes->Rows(), 3);
        QVERIFY(!s.isEnabled());
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCash")), 0);
    }

    // The Sales tile while the database fails, then again.
    void saleWindowThatCannotLoad()
    {
        runSql(QStringLiteral(
            "insert into POS_OpeningCash values(7,'TILL1',2,'2026-12-03','08:00:00',100,0,100,0,1);\n"));
        auto& menu = openMenu();
        failStatement(QStringLiteral("select max(SalesID) from POS_ItemSale"), kFailure);
        QTest::mouseClick(menu.lblcmdsales, Qt::LeftButton);
        db().beforeStatement = nullptr;

        checkFailureSaid();
        QVERIFY(!formLoaded<frmItemSale>());
        QVERIFY(noWindowShown(QStringLiteral("frmItemSale")));
        QVERIFY(formLoaded<frmDashboard>());
        QVERIFY(menu.isVisible() && menu.isEnabled());
        QTRY_VERIFY(menu.isActiveWindow());

        // The tile again: a whole sale window, whose bill is stored whole.
        QTest::mouseClick(menu.lblcmdsales, Qt::LeftButton);
        QVERIFY(formLoaded<frmItemSale>());
        QVERIFY(QTest::qWaitForWindowActive(&sale()));
        QTRY_VERIFY(readyToScan());
        QCOMPARE(sale().TxtInVoiceNo->text(), QStringLiteral("1"));
        scanAndConfirm(kMilk);
        typeKey(Qt::Key_F7);
        typeKeys(QStringLiteral("10"));
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Record Saved; Press Enter Key to Print Bill!")});
        QCOMPARE(rowTexts(QStringLiteral("select SalesId, InvNo, TillID, UserID, NetAmount, ShiftEntryID "
                                         "from POS_ItemSale")),
                 QStringList{QStringLiteral("1|1|TILL1|2|5.75|7")});
    }
};

QUENNOR_TEST_MAIN(TestTillLoading)
#include "test_till_loading.moc"
