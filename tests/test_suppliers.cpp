// The supplier master and the supplier finder: new suppliers with their
// ledger account, opening-balance row and voucher; loading by code or through
// the finder and saving the change; the location picker; the finder's
// searches and its hand-over to the purchase window. Also two tills creating
// customers and suppliers at once.
#include "CaseSetup.h"
#include "Fixture.h"
#include "GridText.h"
#include "Keyboard.h"
#include "SaveRecord.h"

#include "app/Session.h"
#include "app/TextHelpers.h"
#include "app/Windows.h"
#include "parties/PartyCommon.h"
#include "parties/frmCustomerMaster.h"
#include "parties/frmFindSuppliers.h"
#include "parties/frmSupplierMaster.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/MultiLineTextBox.h"
#include "platform/ReportControl.h"
#include "platform/System.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace testenv;

namespace {

// Drives the supplier master, the supplier finder and a window named frmItemPurchase through focus
// changes, keystrokes and button clicks, then checks the rows in Item_SupplierMaster,
// AC_SubGroups, AC_SubGroupDetails and AC_Voucher as "|"-joined text. Before each test, init
// applies kPurchases to a fresh case and empties the message log, and the clock stays fixed at
// kNow, which every expected date is derived from. The master's editMode is 0 when idle, 1 after
// New and 2 after Find/Edit. Edit opens the finder, and a pick there loads the master or, when the
// finder's label reads "Item Purchase", fills the purchase window's boxes. The last test runs this
// binary twice more so that childCreatesParties runs as two tills saving at the same time.
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 5, 7));
// The text form of kNow's date, as it appears in the date column of AC_SubGroups.
const QString kToday = QStringLiteral("2026-12-05");
// Works out as 5 December back to 27 August: 5 days to 30 November, then 30, 31, 30 and 4 more.
// Opening-balance detail rows and vouchers carry this date.
const QString kOpenDate = QStringLiteral("2026-08-27"); // 100 days earlier

// Purchases of the demo suppliers, for the finder's totals.
const char* kPurchases =
    "INSERT INTO Item_Purchase (PurchaseId, InvNo, InvDate, SupCode, NetAmount) VALUES"
    " (1, 11, '2026-11-20', 1, 100.5), (2, 12, '2026-12-02', 1, 50), (3, 13, '2026-09-09', 2, 7.25);\n"
    "INSERT INTO Item_SupplierMaster (supcode, supname, phone, ledgerid, AccountType, transno) VALUES"
    " (11, 'Eleven Traders', '0119', 30, 1, -11), (21, 'Twenty One Co', NULL, 31, 0, -21);\n";

// The purchase window as the supplier finder sees it: a loaded window named
// frmItemPurchase with the supplier boxes, the type box setting the pay code.
class PurchaseStandIn : public Form {
public:
    // The object name is what the finder looks for. The boxes are created in list order, and each
    // one's vertical offset is 400 times the number of boxes already made.
    PurchaseStandIn()
    {
        setObjectName(QStringLiteral("frmItemPurchase"));
        for (const char* name : {"txtSupcode", "txtSoldTo", "txtcustometype", "txtSupaccode", "txtpaymentcode",
                                 "TxtInVoiceNo"})
            boxes << addTextBox(name, 0, boxes.size() * 400, 3000, 360);
        // Keeps the payment code in step with the type box: exactly "Cr" gives "2", and any other
        // text, "Dr" included, gives "1". This is where the last value checked by
        // pickGoesToPurchaseWindow comes from.
        connect(box("txtcustometype"), &QLineEdit::textChanged, this, [this](const QString& t) {
            box("txtpaymentcode")->setText(t == QLatin1String("Cr") ? QStringLiteral("2") : QStringLiteral("1"));
        });
    }
    // Looks the box up by object name with findChild, which returns null for a name that was never
    // created.
    QLineEdit* box(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // The created boxes in creation order, so the last one is TxtInVoiceNo.
    QList<TextBox*> boxes;
};

// Shorthands for the loaded instances of the two windows under test.
frmSupplierMaster& master() { return form<frmSupplierMaster>(); }
frmFindSuppliers& finder() { return form<frmFindSuppliers>(); }

// Thin wrappers, so each test body reads as the key sequence a user would type.
void type(const QString& text) { typeText(text); }
void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { pressKey(k, mods); }
void retype(const QString& text) { retypeFocused(text); }

// Logs in as user 1 only when nobody is logged in yet, so a login made earlier in the test is
// kept. The window is activated and pending events are processed before returning, so focus
// assertions see the state after opening.
frmSupplierMaster& openMaster()
{
    if (currentUserId == 0)
        logInAs(1, QStringLiteral("admin"));
    openWindow(QStringLiteral("frmSupplierMaster"));
    auto& w = master();
    w.activateWindow();
    QCoreApplication::processEvents();
    return w;
}

// QVERIFY inside a void helper returns only from the helper: the test is marked failed but the
// caller keeps running.
void activate(QWidget* w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// The cells of column c in the finder's result grid, one string per row.
QStringList column(int c) { return gridColumn(finder().flxSupplierDetails, c); }

// Each finder row as its cells joined by "|", in the shape finderColumns expects.
QStringList listRows() { return gridRows(finder().flxSupplierDetails); }

// A new supplier from New: VAT number, name, location picked by a search.
void typeNewSupplier(const QString& name, const QString& location, const QString& opening = {})
{
    auto& w = master();
    w.cmdNew->click();
    QCoreApplication::processEvents();
    // New has to move the focus to the VAT box; every key below depends on that position.
    QCOMPARE(focusedName(), QStringLiteral("txtsccode"));
    key(Qt::Key_Return);
    QCOMPARE(focusedName(), QStringLiteral("txtSupName"));
    type(name);
    key(Qt::Key_Return);
    // The second Enter passes the Arabic-name box, leaving it empty.
    key(Qt::Key_Return);
    QCOMPARE(focusedName(), QStringLiteral("txtlocation"));
    type(location);
    // Down moves into the location list and Enter picks its first row, which fills txtlocation and
    // txtlocid and moves on to the address.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QCOMPARE(focusedName(), QStringLiteral("txtAddress"));
    if (!opening.isEmpty()) {
        // The focus is set directly because the address, phone and other boxes in between are not
        // walked through.
        w.txtOpeningBal->setFocus();
        if (opening.startsWith(QLatin1Char('-'))) {
            // A minus typed first becomes "0."; a negative amount is pasted.
            QApplication::clipboard()->setText(opening);
            key(Qt::Key_V, Qt::ControlModifier);
        } else {
            type(opening);
        }
    }
}

// The whole row for one supplier code. When no row exists, value(0) gives an empty string.
QString supplierRow(int code)
{
    return rowTexts(QStringLiteral("select * from Item_SupplierMaster where supcode=?"), {code}).value(0);
}

} // namespace

class TestSuppliers : public QObject {
    Q_OBJECT
private slots:
    // Every date in the expectations depends on this fixed clock.
    void initTestCase() { fixClockHideReports(kNow); }
    void init()
    {
        // Every test sees the two extra suppliers, 11 and 21, and the three purchases. Clearing
        // the log makes Messages::texts() hold only this test's messages.
        freshCase(QString::fromLatin1(kPurchases), true);
        Messages::clear();
    }
    // Removes any hook installed by failStatement, even when the test failed before its own reset,
    // so the next test's statements are not made to fail.
    void cleanup() { db().beforeStatement = nullptr; }

    // ------------------------------------------------------------ new supplier

    void newSupplierStoresRowLedgerDetailAndVoucher()
    {
        auto& w = openMaster();
        // 0 is idle; the entry frame stays disabled until New or Edit.
        QCOMPARE(w.editMode, qint16(0));
        QVERIFY(!w.Frame1->isEnabled());
        w.cmdNew->click();
        QCoreApplication::processEvents();
        QCOMPARE(w.editMode, qint16(1));
        // 22 is one above 21, the highest supplier code inserted by kPurchases. The code box is
        // locked so the save keeps that code.
        QCOMPARE(w.cmbSupCode->text(), QStringLiteral("22"));
        QVERIFY(!w.cmbSupCode->isEnabled());
        QCOMPARE(w.txtACCode->text(), QStringLiteral("20"));
        QCOMPARE(w.txtTransNo->text(), QStringLiteral("1"));
        // New checks the credit side by default. The test switches to debit further down.
        QVERIFY(w.optCredit->isChecked());
        // While a record is being entered, the cancel button is Cancel. Once the window is idle
        // again it is Close, as the end of this test checks.
        QCOMPARE(w.cancelButton(), w.cmdCancel);

        QCOMPARE(focusedName(), QStringLiteral("txtsccode"));
        type(QStringLiteral("300999"));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtSupName"));
        type(QStringLiteral("Gulf [Dates] O'Brien"));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtsupnamearabic"));
        type(QStringLiteral("تمور الخليج"));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtlocation"));

        // Location by name: every location beginning with the text, by number.
        type(QStringLiteral("r"));
        // A single letter already opens the picker. Rows() counts the header row, so 2 means
        // exactly one match.
        QVERIFY(w.flxlocation->isVisible());
        QCOMPARE(w.flxlocation->Rows(), 2);
        QCOMPARE(w.flxlocation->TextMatrix(1, 1), QStringLiteral("Riyadh"));
        // By number: the location with that number.
        retype(QStringLiteral("3"));
        QCOMPARE(w.flxlocation->Rows(), 2);
        QCOMPARE(w.flxlocation->TextMatrix(1, 1), QStringLiteral("Dammam"));
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("flxlocation"));
        key(Qt::Key_Return);
        QCOMPARE(w.txtlocation->text(), QStringLiteral("Dammam"));
        QCOMPARE(w.txtlocid->text(), QStringLiteral("3"));
        // Picking hides the list and shrinks it back to its header row.
        QVERIFY(!w.flxlocation->isVisible());
        QCOMPARE(w.flxlocation->Rows(), 1);
        QCOMPARE(focusedName(), QStringLiteral("txtAddress"));

        type(QStringLiteral("Industrial Area"));
        // Enter inside the address adds a line rather than moving on, so the stored address is
        // "Industrial Area\nDammam". Tab is what leaves the box.
        key(Qt::Key_Return);
        type(QStringLiteral("Dammam"));
        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("txtPhone"));
        type(QStringLiteral("0112223333"));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtOpeningBal"));
        type(QStringLiteral("500"));
        key(Qt::Key_Return);
        // On Enter the amount is formatted to two decimals, and the focus goes to one of the side
        // buttons.
        QCOMPARE(w.txtOpeningBal->text(), QStringLiteral("500.00"));
        QVERIFY(qobject_cast<QRadioButton*>(focused()));
        w.optDebit->setFocus();
        // Space checks debit, which unchecks credit because the two are a pair.
        key(Qt::Key_Space);
        QVERIFY(w.optDebit->isChecked() && !w.optCredit->isChecked());
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtDescription"));
        type(QStringLiteral("Dates"));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("cmdSave"));
        SaveRecord record;
        key(Qt::Key_Return);

        // Exactly one message is shown, so nothing else, such as a warning, appeared during the
        // save.
        QCOMPARE(Messages::texts(), QStringList{"Record saved"});
        // Were the answer to the commit lost, the supplier would be found
        // stored; one of its code under another transaction is another.
        QCOMPARE(record.check(QStringLiteral("update Item_SupplierMaster set transno = -9 where supcode = 22")),
                 QStringLiteral("Supplier 22 of TILL1 (Gulf [Dates] O'Brien, phone 0112223333)"));
        // The square brackets typed in the name are stored as parentheses, and the apostrophe is
        // kept. The columns after the description are ledger 20, AccountType 1 for the chosen
        // debit side, and transaction 1.
        QCOMPARE(supplierRow(22), QStringLiteral("22|300999|Gulf (Dates) O'Brien|تمور الخليج|3|Dammam|"
                                                 "Industrial Area\nDammam|0112223333|Dates|20|1|1|1"));
        // The ledger row takes the stored name, 500 as its opening and current balance, and
        // today's date.
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_SubGroups where Ledgerid=20")),
                 QStringList{"20|Gulf (Dates) O'Brien|4|500|10|1|0|500|0|" + kToday + "|1|1"});
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_SubGroupDetails where LedgerId=20")),
                 QStringList{"20|500|1|1|" + kOpenDate + "|0"});
        // With debit chosen, the new ledger 20 is on the By side and 0 is on the To side. The
        // voucher's TransNo of 1 equals the supplier's transno. Compare
        // openingSidesWhenNoneChosen, where the ledger moves to the To side.
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_Voucher")),
                 QStringList{"1|" + kOpenDate + "|20|0|500|Opening Balance|@|1|@|1|1"});
        QCOMPARE(w.editMode, qint16(0));
        // After a save the window is cleared back to idle, so neither side stays checked.
        QVERIFY(w.txtSupName->text().isEmpty() && w.txtlocid->text().isEmpty());
        QVERIFY(!w.optDebit->isChecked() && !w.optCredit->isChecked());
        QCOMPARE(focusedName(), QStringLiteral("cmdNew"));
        QCOMPARE(w.cancelButton(), w.cmdClose);
    }

    // Alt+N, then the VAT number typed at once, with no pause between the
    // keys: New has run and put the focus on the VAT number box before the
    // first digit arrives, so the whole number is stored. Alt+S saves.
    void vatNumberTypedStraightAfterAltN()
    {
        auto& w = openMaster();
        activate(&w);
        QCOMPARE(w.editMode, qint16(0));
        // Sends the key to whatever has focus at that moment, rather than going through the shared
        // keyboard helper.
        const auto keyNow = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), k, m);
        };
        keyNow(Qt::Key_N, Qt::AltModifier);
        // The focus widget is looked up again for each character. If New had not yet moved the
        // focus, the first digits would land somewhere other than the VAT box.
        for (const QChar c : QStringLiteral("300123456700003"))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QCOMPARE(w.editMode, qint16(1));
        QCOMPARE(w.txtsccode->text(), QStringLiteral("300123456700003"));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtSupName"));
        type(QStringLiteral("Quick Typist Trading"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtlocation"));
        type(QStringLiteral("r"));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtAddress"));
        // Alt+S saves from the address box, with the phone, the opening amount and the description
        // left empty.
        keyNow(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(Messages::texts(), QStringList{"Record saved"});
        QCOMPARE(rowTexts(QStringLiteral("select sccode, supname from Item_SupplierMaster where supcode=22")),
                 QStringList{"300123456700003|Quick Typist Trading"});
    }

    void openingSidesWhenNoneChosen_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("voucher");
        // An empty amount is stored as 0. With no side chosen, the detail row's hdebit is 0 and
        // ledger 20 goes on the voucher's To side.
        QTest::newRow("empty is a zero credit") << "" << "0|0" << "0|20|0";
        // A negative amount keeps its sign in both the detail row and the voucher, still on the To
        // side.
        QTest::newRow("negative is a credit") << "-40" << "-40|0" << "0|20|-40";
    }
    void openingSidesWhenNoneChosen()
    {
        QFETCH(QString, opening);
        QFETCH(QString, detail);
        QFETCH(QString, voucher);
        auto& w = openMaster();
        typeNewSupplier(QStringLiteral("No Side"), QStringLiteral("al"), opening);
        // Neither side chosen.
        parties::setOptionPair(w.optDebit, w.optCredit, parties::NoSide);
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{"Record saved"});
        // "al" picks Al Kharj, number 4. With no side chosen, AccountType is stored as 0.
        QCOMPARE(rowTexts(QStringLiteral("select AccountType, locid, locname from Item_SupplierMaster where supcode=22")),
                 QStringList{"0|4|Al Kharj"});
        QCOMPARE(rowTexts(QStringLiteral("select OpenAmount, hdebit from AC_SubGroupDetails where LedgerId=20")),
                 QStringList{detail});
        QCOMPARE(rowTexts(QStringLiteral("select ByAspect, ToAspect, Amount from AC_Voucher")), QStringList{voucher});
    }

    // ------------------------------------------------------------ load and edit

    void editByCodeReplacesVoucherAndResetsBalance()
    {
        // Gives supplier 1's ledger 18 an opening voucher under its transno -4 and a purchase
        // voucher under transno 9, with balances of 75 and 135. The save must replace only the
        // first voucher.
        runSql(QStringLiteral("INSERT INTO AC_Voucher VALUES (1, '2026-01-01', 0, 18, 75, 'Opening Balance', '@', -4, '@', 1, 1);"
                              "INSERT INTO AC_Voucher VALUES (2, '2026-01-01', 3, 18, 60, 'Invoice No : 5', 'PURCHASE', 9, '@', 1, 1);"
                              "UPDATE AC_SubGroups SET opening=75, currentbalance=135 WHERE Ledgerid=18;"));
        auto& w = openMaster();
        w.cmdEdit->click();
        QCoreApplication::processEvents();
        QCOMPARE(w.editMode, qint16(2));
        QVERIFY(w.cmbSupCode->isEnabled());
        // Edit also opens the finder in SupplierMaster mode, so that a pick there loads into this
        // window.
        QVERIFY(finder().isVisible());
        QCOMPARE(finder().mode(), QStringLiteral("SupplierMaster"));
        QCOMPARE(w.cancelButton(), w.cmdCancel);

        // The user types the code into the master instead.
        activate(&w);
        w.cmbSupCode->setFocus();
        type(QStringLiteral("77"));
        key(Qt::Key_Return);
        // An unknown code brings up this message (with its double space), empties the box and
        // stays in edit mode, so another code can be typed.
        QCOMPARE(Messages::texts(), QStringList{"Supplier Code 77  does not Exist, Please Verify the Code"});
        QVERIFY(w.cmbSupCode->text().isEmpty());
        QCOMPARE(w.editMode, qint16(2));

        type(QStringLiteral("1"));
        key(Qt::Key_Return);
        QCOMPARE(w.txtSupName->text(), QStringLiteral("Al Wadi Dairy Supplies"));
        QCOMPARE(w.txtsccode->text(), QStringLiteral("300112233400003"));
        QCOMPARE(w.txtlocid->text(), QStringLiteral("4"));
        QCOMPARE(w.txtlocation->text(), QStringLiteral("Al Kharj"));
        QVERIFY(!w.flxlocation->isVisible());
        QCOMPARE(w.txtACCode->text(), QStringLiteral("18"));
        QCOMPARE(w.txtTransNo->text(), QStringLiteral("-4"));
        // The amount shown is 0.00, not the 75 placed in AC_SubGroups.opening above.
        QCOMPARE(w.txtOpeningBal->text(), QStringLiteral("0.00"));
        QVERIFY(w.optCredit->isChecked());
        QVERIFY(!w.cmbSupCode->isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("txtSupName"));
        // The whole name is selected, so the retype below replaces it rather than adding to it.
        QCOMPARE(w.txtSupName->selectedText(), w.txtSupName->text());

        retype(QStringLiteral("Al Wadi Dairy Co"));
        w.txtOpeningBal->setFocus();
        retype(QStringLiteral("120"));
        w.optDebit->click();
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Record Updated"));
        // AccountType becomes 1 because debit was clicked. The Arabic name, address, phone and
        // description loaded earlier are written back unchanged.
        QCOMPARE(supplierRow(1), QStringLiteral("1|300112233400003|Al Wadi Dairy Co|الوادي لتوريد الألبان|4|Al Kharj|"
                                                "Industrial Area, Al Kharj|0115550101|Milk, laban, cheese and butter|18|1|-4|1"));
        // One opening voucher for its transaction, a new number, today - 100.
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_Voucher order by Vno")),
                 (QStringList{"2|2026-01-01|3|18|60|Invoice No : 5|PURCHASE|9|@|1|1",
                              "3|" + kOpenDate + "|18|0|120|Opening Balance|@|-4|@|1|1"}));
        // The current balance is reset to the new opening of 120. It is not adjusted from 135,
        // which would have given 135 - 75 + 120 = 180.
        QCOMPARE(rowTexts(QStringLiteral("select subgroupname, opening, currentbalance from AC_SubGroups where Ledgerid=18")),
                 QStringList{"Al Wadi Dairy Co|120|120"});
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_SubGroupDetails where LedgerId=18")),
                 QStringList{"18|120|1|1|" + kOpenDate + "|0"});
        // A successful update returns the master to idle.
        QCOMPARE(w.editMode, qint16(0));

        // The finder Find/Edit opened is still there; closing it leaves the
        // master idle and empty.
        finder().cmdClose->click();
        QVERIFY(!formLoaded<frmFindSuppliers>());
        QCOMPARE(w.editMode, qint16(0));
    }

    void pickInFinderLoadsSupplierAndAddsMissingDetailRow()
    {
        // Removes Najd's (ledger 19) opening detail row, so the load finds no opening amount and
        // the save has to create the row.
        runSql(QStringLiteral("DELETE FROM AC_SubGroupDetails WHERE LedgerId=19;"));
        auto& w = openMaster();
        w.cmdEdit->click();
        QCoreApplication::processEvents();
        auto& f = finder();
        QCOMPARE(focusedName(), QStringLiteral("txtKeyword"));
        type(QStringLiteral("naj"));
        // The first Enter moves from the keyword into the result grid; the second picks the
        // highlighted supplier.
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        // The finder may be unloaded or only hidden after the pick; both are accepted.
        QVERIFY(!formLoaded<frmFindSuppliers>() || !f.isVisible());
        QCOMPARE(w.cmbSupCode->text(), QStringLiteral("2"));
        QVERIFY(!w.cmbSupCode->isEnabled());
        QVERIFY(w.isEnabled());
        QCOMPARE(w.txtSupName->text(), QStringLiteral("Najd Foods Trading"));
        QCOMPARE(w.txtsupnamearabic->text(), QStringLiteral("نجد للتجارة الغذائية"));
        QCOMPARE(w.txtAddress->text(), QStringLiteral("Al Sulay, Riyadh"));
        // No opening row: the balance and its side stay as they were.
        QVERIFY(w.txtOpeningBal->text().isEmpty());
        QVERIFY(!w.optDebit->isChecked() && !w.optCredit->isChecked());
        QCOMPARE(focusedName(), QStringLiteral("txtSupName"));
        QCOMPARE(w.editMode, qint16(2));

        // A location typed after the pick keeps the picked number.
        w.txtlocation->setFocus();
        retype(QStringLiteral("Riyadh North"));
        // Typing over the location after a pick leaves txtlocid at the picked number. The refusals
        // test shows that emptying the box clears it.
        QCOMPARE(w.txtlocid->text(), QStringLiteral("1"));
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Record Updated"));
        // No side was checked when the supplier loaded, so AccountType is written as 0.
        QCOMPARE(rowTexts(QStringLiteral("select locid, locname, AccountType from Item_SupplierMaster where supcode=2")),
                 QStringList{"1|Riyadh North|0"});
        // The missing detail row is added with a zero opening amount, hdebit 0 and the opening
        // date.
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_SubGroupDetails where LedgerId=19")),
                 QStringList{"19|0|0|1|" + kOpenDate + "|0"});
        // The new opening voucher uses the supplier's own transno of -5, with ledger 19 on the To
        // side.
        QCOMPARE(rowTexts(QStringLiteral("select ByAspect, ToAspect, Amount, TransNo from AC_Voucher")),
                 QStringList{"0|19|0|-5"});
    }

    void supplierGoneBeforeThePick()
    {
        auto& w = openMaster();
        w.cmdEdit->click();
        QCoreApplication::processEvents();
        // The focus is already in the finder's keyword box, so "eleven" lists supplier 11 before
        // its row is deleted.
        type(QStringLiteral("eleven"));
        runSql(QStringLiteral("DELETE FROM Item_SupplierMaster WHERE supcode=11;"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        // The pick is checked against the database, not the grid, so the deleted supplier is
        // reported missing.
        QCOMPARE(Messages::texts(), QStringList{"Supplier Code 11  does not Exist, Please Verify the Code"});
        QVERIFY(w.cmbSupCode->text().isEmpty());
        // The finder stays open with the focus back in its grid, so another row can be picked.
        QVERIFY(finder().isVisible());
        QCOMPARE(focusedName(), QStringLiteral("flxSupplierDetails"));
    }

    void closingTheFinderClearsTheMaster()
    {
        auto& w = openMaster();
        w.cmdEdit->click();
        QCoreApplication::processEvents();
        activate(&w);
        w.cmbSupCode->setFocus();
        type(QStringLiteral("2"));
        key(Qt::Key_Return);
        QCOMPARE(w.txtSupName->text(), QStringLiteral("Najd Foods Trading"));
        // Closing the finder while a supplier is loaded clears the master back to idle, just as
        // Cancel would.
        finder().cmdClose->click();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.editMode, qint16(0));
        QVERIFY(!w.Frame1->isEnabled());
        QVERIFY(w.txtSupName->text().isEmpty() && w.cmbSupCode->text().isEmpty() && w.txtAddress->text().isEmpty());
        QVERIFY(!w.optDebit->isChecked() && !w.optCredit->isChecked());
        QCOMPARE(focusedName(), QStringLiteral("cmdNew"));
        QCOMPARE(w.cancelButton(), w.cmdClose);
    }

    void escapeBeforeAClearDoesNothingThenCancelsAndCloses()
    {
        auto& w = openMaster();
        activate(&w);
        // Nothing has cleared the window yet: Escape has no button to press.
        key(Qt::Key_Escape);
        QVERIFY(formLoaded<frmSupplierMaster>());
        QCOMPARE(w.editMode, qint16(0));
        w.cmdNew->click();
        QCoreApplication::processEvents();
        QCOMPARE(focusedName(), QStringLiteral("txtsccode"));
        // Enter leaves the VAT box empty and moves to the name.
        key(Qt::Key_Return);
        type(QStringLiteral("Dropped Supplier"));
        // While a new supplier is being entered, Escape presses Cancel: nothing is stored and the
        // form clears.
        key(Qt::Key_Escape);
        QCOMPARE(w.editMode, qint16(0));
        QVERIFY(w.txtSupName->text().isEmpty());
        QCOMPARE(focusedName(), QStringLiteral("cmdNew"));
        QCOMPARE(countRows(QStringLiteral("Item_SupplierMaster"), QStringLiteral("supname='Dropped Supplier'")), 0);
        // Cleared: Escape now presses Close.
        key(Qt::Key_Escape);
        QVERIFY(!formLoaded<frmSupplierMaster>());
    }

    // ------------------------------------------------------------ refusals

    void refusalsWriteNothing()
    {
        auto& w = openMaster();
        const int vouchers = countRows(QStringLiteral("AC_Voucher"));
        w.cmdNew->click();
        // The name is checked first; the refusal also puts the focus in the missing box.
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Please Enter Supplier Name"));
        QCOMPARE(focusedName(), QStringLiteral("txtSupName"));
        type(QStringLiteral("Somebody"));
        w.cmdSave->click();
        // The location is checked after the name, and a typed name alone is not enough.
        QCOMPARE(Messages::last(), QStringLiteral("Please Enter Location Name"));
        QCOMPARE(focusedName(), QStringLiteral("txtlocation"));
        // A picked location, then the box emptied: the number goes with it.
        type(QStringLiteral("j"));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        // "j" matches the location numbered 2.
        QCOMPARE(w.txtlocid->text(), QStringLiteral("2"));
        w.txtlocation->setFocus();
        retype(QString());
        // Emptying the location text clears the picked number and hides the picker.
        QVERIFY(w.txtlocid->text().isEmpty());
        QVERIFY(!w.flxlocation->isVisible());
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Please Enter Location Name"));
        // The focus returns to New; the cancelled entry left no rows.
        w.cmdCancel->click();
        QCOMPARE(focusedName(), QStringLiteral("cmdNew"));

        // Edit mode: a code typed but never loaded is not saved over.
        w.cmdEdit->click();
        QCoreApplication::processEvents();
        finder().hide();
        activate(&w);
        w.cmbSupCode->setFocus();
        type(QStringLiteral("1"));
        w.txtSupName->setFocus();
        type(QStringLiteral("Overwriter"));
        // The code and name are typed and txtlocid is set by hand, but Enter is never pressed on
        // the code, so nothing is loaded.
        w.txtlocid->setText(QStringLiteral("1"));
        Messages::clear();
        w.cmdSave->click();
        QCOMPARE(Messages::texts(),
                 QStringList{"Please load a supplier by its code or with Find/Edit first; nothing was changed."});
        // Supplier 1's name, the voucher count and the five supplier rows (three from the fixture
        // and two from kPurchases) all stay as they were.
        QCOMPARE(rowTexts(QStringLiteral("select supname from Item_SupplierMaster where supcode=1")),
                 QStringList{"Al Wadi Dairy Supplies"});
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), vouchers);
        QCOMPARE(countRows(QStringLiteral("Item_SupplierMaster")), 5);
    }

    void listAllFromIdleAndInNewMode()
    {
        auto& w = openMaster();
        ReportControl::clearRuns();
        // List All runs the supplier report filtered to exclude code 0.
        w.CommandButton1->click();
        const auto run = ReportControl::lastRun();
        QCOMPARE(run.templateName, QStringLiteral("rptSupplierReport.rpt"));
        QCOMPARE(run.formula, QStringLiteral("{Item_SupplierMaster.supCode} <> 0"));
        QCOMPARE(run.windowState, 2);
        QCOMPARE(run.destination, 0);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        // After the report the window stays in editMode 0, but the code box, the frame and Save
        // are enabled, and the focus is on the code box.
        QCOMPARE(w.editMode, qint16(0));
        QVERIFY(w.cmbSupCode->isEnabled() && w.Frame1->isEnabled() && w.cmdSave->isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("cmbSupCode"));
        // Enter on a code loads nothing outside edit mode.
        type(QStringLiteral("1"));
        key(Qt::Key_Return);
        QVERIFY(w.txtSupName->text().isEmpty());
        w.txtSupName->setFocus();
        type(QStringLiteral("Typed After List"));
        w.txtlocation->setFocus();
        type(QStringLiteral("r"));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        w.txtOpeningBal->setFocus();
        type(QStringLiteral("9"));
        w.cmdSave->click();
        // The opening side is checked before the mode, so an amount with no side is refused first.
        QCOMPARE(Messages::last(), QStringLiteral("Please Select the type of Opening Balance"));
        w.optCredit->click();
        w.cmdSave->click();
        // Once a side is chosen, a save in editMode 0 is refused with this message, and the typed
        // name stays in place.
        QCOMPARE(Messages::last(),
                 QStringLiteral("Nothing was saved: press New for a new supplier, or Find/Edit to change one."));
        QCOMPARE(w.txtSupName->text(), QStringLiteral("Typed After List"));
        QCOMPARE(countRows(QStringLiteral("Item_SupplierMaster")), 5);

        // In new mode the code stays the save's own.
        w.cmdCancel->click();
        w.cmdNew->click();
        w.CommandButton1->click();
        // List All in new mode leaves the code box locked and moves the focus to the name.
        QVERIFY(!w.cmbSupCode->isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("txtSupName"));
        // List All and the folio button share Alt+L: the key moves the focus
        // from one to the other and presses neither; Space presses List All.
        ReportControl::clearRuns();
        activate(&w);
        key(Qt::Key_L, Qt::AltModifier);
        // Whichever of the two buttons Alt+L reaches first, a second press reaches the other.
        // Sorting makes the check independent of which comes first.
        QStringList reached{focusedName()};
        key(Qt::Key_L, Qt::AltModifier);
        reached << focusedName();
        reached.sort();
        QCOMPARE(reached, (QStringList{"CmdSupplierFolio", "CommandButton1"}));
        QVERIFY(ReportControl::runs().isEmpty());
        // The focus is left on List All whatever order the mnemonic cycled in.
        if (focused() != w.CommandButton1)
            key(Qt::Key_L, Qt::AltModifier);
        QCOMPARE(focusedName(), QStringLiteral("CommandButton1"));
        key(Qt::Key_Space);
        // Polled until the report run is recorded.
        QTRY_COMPARE(ReportControl::runs().size(), 1);
        Messages::clear();
        w.CmdSupplierFolio->click();
        // The folio button in new mode shows no message and leaves editMode at 1.
        QVERIFY(Messages::texts().isEmpty());
        QCOMPARE(w.editMode, qint16(1));
    }

    void locationPickerKeepsAnEmptyListShown()
    {
        auto& w = openMaster();
        w.cmdNew->click();
        w.txtlocation->setFocus();
        type(QStringLiteral("d"));
        QVERIFY(w.flxlocation->isVisible());
        // "dx" matches nothing, yet the list stays visible with only its header row.
        type(QStringLiteral("x"));
        QVERIFY(w.flxlocation->isVisible());
        QCOMPARE(w.flxlocation->Rows(), 1);
        // With no rows to move into, Down leaves the focus in the location box.
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("txtlocation"));
        // No location is numbered 9, so the list again holds only its header.
        retype(QStringLiteral("9"));
        QCOMPARE(w.flxlocation->Rows(), 1);
        // A click or a double click picks nothing; only Enter does.
        retype(QStringLiteral("a"));
        // "a" matches exactly one location.
        QCOMPARE(w.flxlocation->Rows(), 2);
        QTest::mouseDClick(w.flxlocation->viewport(), Qt::LeftButton, {},
                           w.flxlocation->visualItemRect(w.flxlocation->item(1, 1)).center());
        QVERIFY(w.txtlocid->text().isEmpty());
        // The double click leaves both the number and the typed text as they were.
        QCOMPARE(w.txtlocation->text(), QStringLiteral("a"));
    }

    void failedSaveRollsBackAndKeepsTheEntry()
    {
        auto& w = openMaster();
        typeNewSupplier(QStringLiteral("Unlucky"), QStringLiteral("r"), QStringLiteral("10"));
        // Makes the voucher insert fail, after the supplier and ledger rows of the same save have
        // been written.
        failStatement(QStringLiteral("insert into ac_voucher"), QStringLiteral("disk I/O error"));
        w.cmdSave->click();
        // The hook is removed before the second save, so that save can succeed.
        db().beforeStatement = nullptr;
        QCOMPARE(Messages::texts(), QStringList{"Nothing was saved: the database reported an error.\ndisk I/O error"});
        // The counts are as they were before the save, and AC_Voucher is still empty, so the rows
        // written earlier in the failed save were rolled back.
        QCOMPARE(countRows(QStringLiteral("Item_SupplierMaster")), 5);
        QCOMPARE(countRows(QStringLiteral("AC_SubGroups")), 10);
        QCOMPARE(countRows(QStringLiteral("AC_SubGroupDetails")), 5);
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), 0);
        // The entry stays in new mode with its text, so the user can save again.
        QCOMPARE(w.editMode, qint16(1));
        QCOMPARE(w.txtSupName->text(), QStringLiteral("Unlucky"));
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Record saved"));
        // The retry gets the same code 22, ledger 20 and transaction 1, so the failed attempt used
        // up none of them.
        QCOMPARE(rowTexts(QStringLiteral("select supcode, ledgerid, transno from Item_SupplierMaster where supname='Unlucky'")),
                 QStringList{"22|20|1"});
    }

    // ------------------------------------------------------------ finder

    void finderSearches_data()
    {
        // The cmbSearchOn index: 0 name, 1 code, 2 phone, 3 ledger.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("name prefix") << 0 << "n" << QStringList{"2"};
        // An emptied name lists every supplier except code 0, ordered by name: Al Wadi, Eleven,
        // Najd, Twenty One.
        QTest::newRow("emptied name lists all but 0") << 0 << "" << QStringList{"1", "11", "2", "21"};
        QTest::newRow("code exact") << 1 << "1" << QStringList{"1"};
        // Only the leading digits count: "11ab" searches for code 11, and letters alone find
        // nothing.
        QTest::newRow("code digits then letters") << 1 << "11ab" << QStringList{"11"};
        QTest::newRow("code letters alone") << 1 << "ab" << QStringList{};
        // 0115 is a prefix of the phones of suppliers 1 and 2, but not of 11's phone, 0119.
        QTest::newRow("phone prefix") << 2 << "0115" << QStringList{"1", "2"};
        // Supplier 21 has a NULL phone, so an emptied phone search leaves it out.
        QTest::newRow("emptied phone lists all with a phone") << 2 << "" << QStringList{"1", "2", "11"};
        QTest::newRow("ledger exact") << 3 << "31" << QStringList{"21"};
        // An emptied ledger searches for ledger 0, which no supplier has.
        QTest::newRow("emptied ledger looks for 0") << 3 << "" << QStringList{};
    }
    void finderSearches()
    {
        QFETCH(int, field);
        QFETCH(QString, keyword);
        QFETCH(QStringList, codes);
        auto& w = openMaster();
        w.cmdEdit->click();
        QCoreApplication::processEvents();
        // Each Control press moves the search field on by one, starting from name.
        for (int i = 0; i < field; ++i)
            key(Qt::Key_Control);
        QCOMPARE(finder().cmbSearchOn->currentIndex(), field);
        // For an empty keyword an "x" is typed and then erased, so the search runs on an emptied
        // box.
        type(keyword.isEmpty() ? QStringLiteral("x") : keyword);
        if (keyword.isEmpty())
            key(Qt::Key_Backspace);
        QCOMPARE(column(frmFindSuppliers::colCode), codes);
    }

    void finderColumns()
    {
        auto& w = openMaster();
        w.cmdEdit->click();
        QCoreApplication::processEvents();
        auto& f = finder();
        // The title begins with a space.
        QCOMPARE(f.windowTitle(), QStringLiteral(" Find Trading Suppliers"));
        QCOMPARE(f.flxSupplierDetails->Cols(), 8);
        // Column 0, the running number, is visible.
        QVERIFY(f.flxSupplierDetails->ColWidth(0) > 0);
        type(QStringLiteral("a"));
        // Typing and erasing runs the emptied-name search, which lists every supplier except code
        // 0.
        key(Qt::Key_Backspace);
        // Running number, code, name, type, phone, purchase total, last
        // purchase date, ledger.
        QCOMPARE(listRows(), (QStringList{"1|1|Al Wadi Dairy Supplies|Cr|0115550101|150.50|02/Dec/2026|18",
                                          "2|11|Eleven Traders|Dr|0119|||30",
                                          "3|2|Najd Foods Trading|Dr|0115550202|7.25|09/Sep/2026|19",
                                          "4|21|Twenty One Co|Cr||||31"}));
    }

    // ------------------------------------------------------------ the purchase window

    void pickGoesToThePurchaseWindow_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("boxes");
        // A Cr supplier gives payment code 2 and a Dr supplier gives 1, through the type box's
        // change handler.
        QTest::newRow("credit supplier") << "al w" << QStringList{"1", "Al Wadi Dairy Supplies", "Cr", "18", "2"};
        QTest::newRow("debit supplier") << "naj" << QStringList{"2", "Najd Foods Trading", "Dr", "19", "1"};
    }
    void pickGoesToThePurchaseWindow()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, boxes);
        logInAs(1, QStringLiteral("admin"));
        auto& purchase = form<PurchaseStandIn>();
        purchase.Show();
        activate(&purchase);
        purchase.box("TxtInVoiceNo")->setFocus();
        // The purchase window opens the finder as its "Sup" button does.
        QVERIFY(openWindow(QStringLiteral("frmFindSuppliers")));
        auto& f = finder();
        // This label tells the finder to hand its pick to frmItemPurchase instead of the master.
        f.lblChecker->setText(QStringLiteral("Item Purchase"));
        f.cmbSearchOn->setCurrentIndex(0);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QVERIFY(purchase.isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("txtKeyword"));
        type(keyword);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        // After handing over the pick, the finder unloads itself.
        QVERIFY(!formLoaded<frmFindSuppliers>());
        QCOMPARE((QStringList{purchase.box("txtSupcode")->text(), purchase.box("txtSoldTo")->text(),
                              purchase.box("txtcustometype")->text(), purchase.box("txtSupaccode")->text(),
                              purchase.box("txtpaymentcode")->text()}),
                 boxes);
        // Its focus and state are left alone.
        QCOMPARE(purchase.focusWidget(), purchase.box("TxtInVoiceNo"));
        QVERIFY(purchase.isEnabled());
        purchase.Unload();
    }

    void closeEnablesThePurchaseWindow()
    {
        auto& purchase = form<PurchaseStandIn>();
        purchase.Show();
        openWindow(QStringLiteral("frmFindSuppliers"));
        // The purchase window is disabled below, so the test can check that Close enables it
        // again.
        finder().lblChecker->setText(QStringLiteral("Item Purchase"));
        purchase.setEnabled(false);
        finder().cmdClose->click();
        QVERIFY(purchase.isEnabled());
        // Closing without a pick fills none of the purchase window's boxes.
        QVERIFY(purchase.box("txtSupcode")->text().isEmpty());
        purchase.Unload();
    }

    void createShowsTheMaster()
    {
        openWindow(QStringLiteral("frmFindSuppliers"));
        finder().lblChecker->setText(QStringLiteral("Item Purchase"));
        // Create opens the supplier master while the finder stays shown.
        finder().cmdcreate->click();
        QVERIFY(formLoaded<frmSupplierMaster>());
        QVERIFY(master().isVisible());
        QVERIFY(finder().isVisible());
    }

    // ------------------------------------------------------------ two tills at once

    void twoTillsCreatePartiesAtOnce()
    {
        // Each till creates this many customers and this many suppliers.
        const int each = 12;
        QList<QProcess*> children;
        for (int i = 0; i < 2; ++i) {
            auto* p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Hands each child the path of this case's ODBC settings, so both tills work on the
            // same database as this process.
            env.insert(QStringLiteral("QUENNOR_PARTIES_CHILD"), odbcIniPath());
            env.insert(QStringLiteral("QUENNOR_CHILD_NAME"), QStringLiteral("Till%1").arg(i + 1));
            env.insert(QStringLiteral("QUENNOR_CHILD_COUNT"), QString::number(each));
            p->setProcessEnvironment(env);
            // Merging output and errors means the failure message below shows everything the child
            // printed.
            p->setProcessChannelMode(QProcess::MergedChannels);
            children << p;
        }
        for (QProcess* p : children)
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("childCreatesParties")});
        for (QProcess* p : children) {
            // Each child gets up to 300000 ms (five minutes) to finish. A non-zero exit shows the
            // child's output.
            QVERIFY(p->waitForFinished(300000));
            QVERIFY2(p->exitCode() == 0, p->readAll().constData());
        }
        // Two tills, each making 12 customers and 12 suppliers, give 48 parties, each with its own
        // ledger.
        const int parties = 4 * each;
        QCOMPARE(countRows(QStringLiteral("POS_CustomerMaster"), QStringLiteral("custname like 'Till%'")), 2 * each);
        QCOMPARE(countRows(QStringLiteral("Item_SupplierMaster"), QStringLiteral("supname like 'Till%'")), 2 * each);
        // Every ledger, transaction and voucher number taken once.
        QCOMPARE(countRows(QStringLiteral("AC_SubGroups"), QStringLiteral("subgroupname like 'Till%'")), parties);
        // Counts distinct ledger numbers across customers and suppliers together, so a number
        // taken by both tills would make the count fall below 48.
        QCOMPARE(db().scalar(QStringLiteral("select count(distinct ledgerid) from (select ledgerid from POS_CustomerMaster"
                                            " where custname like 'Till%' union all select ledgerid from Item_SupplierMaster"
                                            " where supname like 'Till%')")).toInt(),
                 parties);
        QCOMPARE(db().scalar(QStringLiteral("select count(distinct transno) from (select transno from POS_CustomerMaster"
                                            " where custname like 'Till%' union all select transno from Item_SupplierMaster"
                                            " where supname like 'Till%')")).toInt(),
                 parties);
        // One voucher per party, each under its own transaction number, and there are no other
        // vouchers in this case.
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), parties);
        QCOMPARE(db().scalar(QStringLiteral("select count(distinct TransNo) from AC_Voucher")).toInt(), parties);
        // Each party's ledger, detail row and voucher agree.
        QCOMPARE(countRows(QStringLiteral("POS_CustomerMaster c"),
                           QStringLiteral("custname like 'Till%' and exists (select 1 from AC_SubGroups g where "
                                          "g.Ledgerid = c.ledgerid and g.subgroupname = c.custname) and exists (select 1 "
                                          "from AC_Voucher v join AC_SubGroupDetails d on d.Vno = v.Vno where v.TransNo = "
                                          "c.transno and v.ByAspect = c.ledgerid and d.LedgerId = c.ledgerid)")),
                 2 * each);
        // For suppliers, only the ledger name and a voucher with the ledger on the To side are
        // required.
        QCOMPARE(countRows(QStringLiteral("Item_SupplierMaster s"),
                           QStringLiteral("supname like 'Till%' and exists (select 1 from AC_SubGroups g where "
                                          "g.Ledgerid = s.ledgerid and g.subgroupname = s.supname) and exists (select 1 "
                                          "from AC_Voucher v where v.TransNo = s.transno and v.ToAspect = s.ledgerid)")),
                 2 * each);
    }

    // Runs only in the child processes started above: one till creating
    // customers and suppliers through their windows.
    void childCreatesParties()
    {
        const QByteArray ini = qgetenv("QUENNOR_PARTIES_CHILD");
        // A normal run has no path in this variable and skips this test.
        if (ini.isEmpty())
            QSKIP("runs in a child process");
        // Points the ODBC lookup at the parent's settings before the data source is opened.
        qputenv("ODBCINI", ini);
        QVERIFY(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString()));
        logInAs(1, QStringLiteral("admin"));
        const QString prefix = qEnvironmentVariable("QUENNOR_CHILD_NAME");
        const int count = qEnvironmentVariableIntValue("QUENNOR_CHILD_COUNT");
        openWindow(QStringLiteral("frmCustomerMaster"));
        auto& customers = form<frmCustomerMaster>();
        auto& suppliers = openMaster();
        for (int i = 0; i < count; ++i) {
            Messages::clear();
            customers.cmdNew->click();
            customers.txtCustomerName->setText(QStringLiteral("%1 Customer %2").arg(prefix).arg(i));
            customers.txtopeningBal->setText(QStringLiteral("10"));
            customers.cmdSave->click();
            // Customers confirm with "Record Saved.", which differs from the suppliers' "Record
            // saved".
            QCOMPARE(Messages::texts(), QStringList{"Record Saved."});

            Messages::clear();
            suppliers.cmdNew->click();
            suppliers.txtSupName->setText(QStringLiteral("%1 Supplier %2").arg(prefix).arg(i));
            // The location text and its number are set directly, with no use of the picker.
            suppliers.txtlocation->setText(QStringLiteral("Riyadh"));
            suppliers.txtlocid->setText(QStringLiteral("1"));
            suppliers.cmdSave->click();
            QCOMPARE(Messages::texts(), QStringList{"Record saved"});
        }
    }
};

QUENNOR_TEST_MAIN(TestSuppliers)
#include "test_suppliers.moc"
