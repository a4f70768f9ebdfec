// Till shifts: the till opening and the till closing tally, with what they
// write, what they refuse, and the login on the till afterwards.
#include "Fixture.h"
#include "SaveRecord.h"
#include "SettledKeys.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "app/frmIntro.h"
#include "app/frmclosedroppayout.h"
#include "app/frmdroppayout.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/System.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

using namespace testenv;

namespace {
// Fixed clock returned by the override set in initTestCase. Every saved row and every date or time
// picker shown on load carries exactly this value, whatever the cashier picked, so tests compare
// against kNow.
const QDateTime kNow(QDate(2026, 12, 3), QTime(9, 5, 7));

// Stands in for the sale window where the build has none of its own.
class SaleStandIn : public Form {
public:
    // The object name is what saleWindow searches for, and what the opener registered in
    // initTestCase shows, so the till windows reach this form under the sale window's name.
    SaleStandIn() { setObjectName(QStringLiteral("frmItemSale")); }
};

// The sale window as the till windows left it, whichever window that is.
Form* saleWindow()
{
    // Scans every top-level widget. Only a Form with the sale window's name that also reports
    // itself loaded counts, so a form that was closed or unloaded reads as absent.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmItemSale"))
            if (auto* f = qobject_cast<Form*>(w); f && f->isLoadedForm())
                return f;
    // Null means no loaded sale window. Refusal and program-end tests assert this to show that
    // nothing opened it, or that it went with the program.
    return nullptr;
}

// The sale window shown and then disabled, as it is while a dialog of its
// own is open.
void disableSaleWindow()
{
    // Opens the window through its registered name, so the opener from initTestCase runs. A failed
    // QVERIFY here returns only from this helper; the calling test carries on.
    QVERIFY(openWindow(QStringLiteral("frmItemSale")));
    QVERIFY(saleWindow());
    // Disabling it first lets the save and close tests prove that the till windows show and
    // re-enable the sale window when they finish.
    saleWindow()->setEnabled(false);
}

// Builds one insert into POS_OpeningCash, ending in a newline so several calls can be joined into
// one runSql script. The values go in this order: entry id, till, user id, a fixed earlier date
// and time, drop 100, payout 0, balance 100, the closed flag, then 1. For example, openShift(17,
// 1, 1) is a shift with id 17 for user 1 on TILL1 that is already closed.
QString openShift(int entryId, int userId, int closed = 0, const QString& till = QStringLiteral("TILL1"))
{
    return QStringLiteral("insert into POS_OpeningCash values(%1,'%2',%3,'2026-12-02','08:00:00',100,0,100,%4,1);\n")
        .arg(entryId)
        .arg(till)
        .arg(userId)
        .arg(closed);
}

// Checks the message box at this index, in the order shown. On failure the output lists every text
// shown, so a missing or extra message can be seen. Every message is expected to carry
// productName() as its title.
void checkMessage(int index, const QString& text, MbIcon icon, MbButtons buttons = MbButtons::OK)
{
    QVERIFY2(Messages::shown().size() > index, qPrintable(Messages::texts().join(" / ")));
    const MsgBoxCall& c = Messages::shown().at(index);
    QCOMPARE(c.text, text);
    QCOMPARE(c.icon, icon);
    QCOMPARE(c.buttons, buttons);
    QCOMPARE(c.title, productName());
}

// Asked only after a closing save succeeds. Yes ends the program and closes the database; No
// leaves both running.
const QString kExitQuestion = QStringLiteral("Would you like to exit Quennor");
// First question of every closing save, with the Critical icon and Yes/No buttons. Answering No
// writes nothing and keeps the window.
const QString kConfirm = QStringLiteral(
    "Are you Sure the Amounts you entered in the tally is currect?; Do you want to save this closing Amount?");
// Shown after the confirmation when the logged-in user has no open shift on this till.
const QString kNoShift = QStringLiteral("This User Closed the till already; need to open a till to close.");
} // namespace

class TestTill : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. It routes the sale window's name to SaleStandIn, pins the clock
    // to kNow, and makes the printer record its documents instead of printing them.
    void initTestCase()
    {
        forms::registerOpener(QStringLiteral("frmItemSale"), [] { form<SaleStandIn>().Show(); });
        sys::setNowOverride([] { return kNow; });
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
    }

    // Runs before each test: a fresh database, user 2 logged in as cashier (openShift calls with
    // user 1 stand for another user), an empty print record, and no statement hook left over from
    // an earlier test.
    void init()
    {
        freshDatabase({}, true);
        logInAs(2, QStringLiteral("cashier"));
        printer().clearDocuments();
        db().beforeStatement = nullptr;
    }

    // Clears the hook again, because a test that fails part way returns before its own reset line.
    void cleanup() { db().beforeStatement = nullptr; }

    // ------------------------------------------------------------ till opening

    void openingLoadShowsTillUserAndNextId()
    {
        // A closed shift 17 of another user still raises the next opening id to 18, so the id is
        // the table's highest EntryID plus one, whatever the user or closed flag.
        runSql(openShift(17, 1, 1));
        auto& w = form<frmdroppayout>();
        w.Show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Drop & Payout - Opening Cash..."));
        QCOMPARE(w.txttill->text(), QStringLiteral("TILL1"));
        QCOMPARE(w.txtopenid->text(), QStringLiteral("18"));
        QCOMPARE(w.txtuserid->text(), QStringLiteral("2"));
        QCOMPARE(w.txtusername->text(), QStringLiteral("cashier"));
        // Date and time come from the overridden clock, not from the machine.
        QCOMPARE(w.DtpopenDate->date(), kNow.date());
        QCOMPARE(w.dtpopentime->time(), kNow.time());
        QVERIFY(!w.txttill->isEnabled());
        QVERIFY(!w.txtopenid->isEnabled());
        QVERIFY(w.txtuserid->isReadOnly());
        QCOMPARE(w.cmdchange->text(), QStringLiteral("Change"));
        QCOMPARE(w.cmdchange->toolTip(), QStringLiteral("Create"));
        QCOMPARE(w.cmdCancel->text(), QStringLiteral("Close"));
        QCOMPARE(w.cmdCancel->toolTip(), QStringLiteral("Close Window"));
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Polled because focus lands on the drop amount only after the window becomes active.
        QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
        QVERIFY(Messages::shown().isEmpty());
    }

    void openingIdStartsAtOneOnEmptyTable()
    {
        // On an empty table the id is 1. Calling form<> alone loads the window without Show.
        QCOMPARE(form<frmdroppayout>().txtopenid->text(), QStringLiteral("1"));
    }

    void eachOpeningPrintsOneEmptyPage()
    {
        // Loading the window prints one document, so each load counts once. Cancel unloads it, and
        // the next form<> call loads it anew and prints a second.
        form<frmdroppayout>();
        QCOMPARE(printer().documents().size(), 1);
        form<frmdroppayout>().cmdCancel->click();
        QTRY_VERIFY(!formLoaded<frmdroppayout>());
        form<frmdroppayout>();
        QCOMPARE(printer().documents().size(), 2);
        // Every printed document has lines but no pictures, and every line's text is empty.
        for (const PrintedDocument& d : printer().documents()) {
            QVERIFY(d.pictures.isEmpty());
            QVERIFY(!d.lines.isEmpty());
            for (const PrintedLine& l : d.lines)
                QCOMPARE(l.text(), QString());
        }
    }

    void openingRefusals_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("payout");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        const QString opening =
            QStringLiteral("The Opening amount can't be zero or negetive value, please change the values");
        const QString payout = QStringLiteral("The Payout amount can't be negetive value, please change the values");
        const QString balance =
            QStringLiteral("The Balance Amount can't be negetive value, please change the values");
        // The row order shows the order of the checks: opening amount first, then payout, then
        // balance. Only the first failing field gets a message and the focus. The empty-opening
        // row shows that an empty opening reads as zero and is refused before the negative payout
        // is looked at.
        QTest::newRow("opening zero") << "0" << "0" << "0" << opening << "txtdropamount";
        QTest::newRow("opening negative") << "-5" << "0" << "0" << opening << "txtdropamount";
        QTest::newRow("opening letters") << "abc" << "0" << "0"
                                         << "The Opening amount is not a valid amount, please change the value"
                                         << "txtdropamount";
        QTest::newRow("opening empty, payout negative too") << "" << "-1" << "-1" << opening << "txtdropamount";
        QTest::newRow("payout negative") << "100" << "-1" << "0" << payout << "txtpayoutamount";
        QTest::newRow("balance negative") << "100" << "0" << "-1" << balance << "txtBalanceAmount";
    }
    void openingRefusals()
    {
        QFETCH(QString, drop);
        QFETCH(QString, payout);
        QFETCH(QString, balance);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        auto& w = form<frmdroppayout>();
        w.Show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtdropamount->setText(drop);
        w.txtpayoutamount->setText(payout);
        w.txtBalanceAmount->setText(balance);
        // Focus is put on the button first, so the focus check below proves the window moves it
        // back to the refused field.
        w.cmdchange->setFocus();
        w.cmdchange->click();
        // Exactly one message, because checking stops at the first refusal.
        QCOMPARE(Messages::shown().size(), 1);
        checkMessage(0, message, MbIcon::Information);
        QTRY_COMPARE(focusedName(), focused);
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash")), 0);
        QVERIFY(formLoaded<frmdroppayout>());
        // The refusal does not open the sale window, and none was open before in this test.
        QVERIFY(!saleWindow());
    }

    void openingSaveWritesOpenShift_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("payout");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("stored");
        // The stored column holds drop, payout and balance as they land in the table. Grouping
        // commas and trailing zeros go, so "1,000.50" becomes 1000.5, and empty payout and balance
        // become 0.
        QTest::newRow("payout and balance zero") << "100" << "0" << "0" << "100|0|0";
        QTest::newRow("formatted amounts") << "1500.00" << "12.50" << "1487.50" << "1500|12.5|1487.5";
        QTest::newRow("empty payout and balance read as zero") << "250.75" << "" << "" << "250.75|0|0";
        QTest::newRow("grouped thousands") << "1,000" << "0" << "1,000.50" << "1000|0|1000.5";
    }
    void openingSaveWritesOpenShift()
    {
        QFETCH(QString, drop);
        QFETCH(QString, payout);
        QFETCH(QString, balance);
        QFETCH(QString, stored);
        // Closed shift 17 makes the new row's id 18.
        runSql(openShift(17, 1, 1));
        disableSaleWindow();
        auto& w = form<frmdroppayout>();
        w.Show();
        w.txtdropamount->setText(drop);
        w.txtpayoutamount->setText(payout);
        w.txtBalanceAmount->setText(balance);
        // A date picked by the cashier is not kept: the shift opens now.
        w.DtpopenDate->setDate(QDate(2020, 1, 1));
        // The picked time is overwritten as well: the row holds the clock's time.
        w.dtpopentime->setTime(QTime(1, 2, 3));
        w.cmdchange->click();
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::last()));
        // The whole row: new id, till, logged-in user, clock date and time, the three amounts,
        // closed 0, then 1.
        QCOMPARE(rowTexts(QStringLiteral("select * from POS_OpeningCash where EntryID=18")),
                 QStringList{QStringLiteral("18|TILL1|2|2026-12-03|09:05:07|") + stored + QStringLiteral("|0|1")});
        // typeof reports the storage class, so UserID is stored as a number even though it is read
        // from a text box.
        QCOMPARE(db().scalar(QStringLiteral("select typeof(UserID) from POS_OpeningCash where EntryID=18")).toString(),
                 QStringLiteral("integer"));
        // Polled because the window unloads after the click returns, not inside it.
        QTRY_VERIFY(!formLoaded<frmdroppayout>());
        QVERIFY(saleWindow());
        QVERIFY(saleWindow()->isVisible());
        QVERIFY(saleWindow()->isEnabled());
    }

    void openingTwiceLeavesTwoOpenShifts()
    {
        // Each pass loads a fresh window with form<> and no Show; a successful save unloads it
        // before the next pass.
        for (int i = 0; i < 2; ++i) {
            auto& w = form<frmdroppayout>();
            w.txtdropamount->setText(QStringLiteral("100"));
            w.cmdchange->click();
            QTRY_VERIFY(!formLoaded<frmdroppayout>());
        }
        // Both rows stay open for the same user, so opening does not refuse a user who already has
        // an open shift.
        QCOMPARE(rowTexts(QStringLiteral("select EntryID, UserID, Closed from POS_OpeningCash order by EntryID")),
                 (QStringList{QStringLiteral("1|2|0"), QStringLiteral("2|2|0")}));
    }

    void openingUserIsTheLoggedInUser()
    {
        // A user with a five-digit id, to show that the id is carried whole into the box and the
        // row.
        runSql(QStringLiteral("insert into App_UserManagement values(70000,'bigid','pw','Big Id',2);\n"));
        logInAs(70000, QStringLiteral("BigId"));
        auto& w = form<frmdroppayout>();
        w.Show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.txtuserid->text(), QStringLiteral("70000"));
        w.txtuserid->setFocus();
        // Typing a quote and a digit into the read-only id box leaves it unchanged. The stored
        // UserID therefore follows the login and cannot be typed over.
        QTest::keyClicks(w.txtuserid, QStringLiteral("'9"));
        QCOMPARE(w.txtuserid->text(), QStringLiteral("70000"));
        w.txtdropamount->setText(QStringLiteral("100"));
        w.cmdchange->click();
        // The row carries the logged-in id, not the default cashier's 2.
        QCOMPARE(rowTexts(QStringLiteral("select UserID from POS_OpeningCash")), QStringList{"70000"});
    }

    void closingTheOpeningWithoutSaving_data()
    {
        // True closes the window itself; false clicks Cancel. Both ways must write nothing and
        // bring the sale window back.
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Close button") << false;
        QTest::newRow("close box") << true;
    }
    void closingTheOpeningWithoutSaving()
    {
        QFETCH(bool, closeBox);
        disableSaleWindow();
        auto& w = form<frmdroppayout>();
        w.Show();
        w.txtdropamount->setText(QStringLiteral("100"));
        if (closeBox)
            w.close();
        else
            w.cmdCancel->click();
        // Polled because unloading happens after the close event.
        QTRY_VERIFY(!formLoaded<frmdroppayout>());
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash")), 0);
        QVERIFY(saleWindow()->isVisible());
        QVERIFY(saleWindow()->isEnabled());
        QVERIFY(Messages::shown().isEmpty());
        // The next opening is a fresh window.
        QCOMPARE(form<frmdroppayout>().txtdropamount->text(), QString());
    }

    void openingKeys()
    {
        auto& w = form<frmdroppayout>();
        w.Show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Return moves focus from field to field and formats a valid amount to two decimals, e.g.
        // "1500" becomes "1500.00" and "12.5" becomes "12.50".
        QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
        QTest::keyClicks(w.txtdropamount, QStringLiteral("1500"));
        QTest::keyClick(w.txtdropamount, Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtpayoutamount"));
        QCOMPARE(w.txtdropamount->text(), QStringLiteral("1500.00"));
        QTest::keyClicks(w.txtpayoutamount, QStringLiteral("abc"));
        QTest::keyClick(w.txtpayoutamount, Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtBalanceAmount"));
        // A text that is no amount stays as typed, for the save to refuse.
        QCOMPARE(w.txtpayoutamount->text(), QStringLiteral("abc"));
        QTest::keyClicks(w.txtBalanceAmount, QStringLiteral("12.5"));
        QTest::keyClick(w.txtBalanceAmount, Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("cmdchange"));
        QCOMPARE(w.txtBalanceAmount->text(), QStringLiteral("12.50"));

        // Return in the id box moves on to the name box. The label colour checks show lblOpenID is
        // blue at that point and turns black once focus is in the drop amount box.
        w.txtuserid->setFocus();
        QTest::keyClick(w.txtuserid, Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtusername"));
        // Read right after Return, before the focus change below.
        QCOMPARE(w.lblOpenID->styleSheet(), QStringLiteral("color: blue;"));
        w.txtdropamount->setFocus();
        QTRY_COMPARE(w.lblOpenID->styleSheet(), QStringLiteral("color: black;"));

        // An Enter event, sent straight to the button as a pointer hover would send it, turns the
        // Cancel text red.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w.cmdCancel, &enter);
        QCOMPARE(w.cmdCancel->styleSheet(), QStringLiteral("color: red;"));
    }

    void openingDatabaseFailureKeepsTheWindow()
    {
        // Makes the insert into POS_OpeningCash fail with this text. The hook is cleared right
        // after the click so the retry below goes through.
        failStatement(QStringLiteral("insert into POS_OpeningCash"), QStringLiteral("disk I/O error"));
        auto& w = form<frmdroppayout>();
        w.txtdropamount->setText(QStringLiteral("100"));
        w.cmdchange->click();
        db().beforeStatement = nullptr;
        QCOMPARE(Messages::shown().size(), 1);
        // The database's own text reaches the message, shown with the Critical icon.
        QVERIFY(Messages::last().contains(QStringLiteral("disk I/O error")));
        QCOMPARE(Messages::shown().first().icon, MbIcon::Critical);
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash")), 0);
        QVERIFY(formLoaded<frmdroppayout>());
        QCOMPARE(w.txtdropamount->text(), QStringLiteral("100"));
        // No transaction is left open after the failure, so the retry starts clean.
        QVERIFY(!db().inTransaction());
        // Another try succeeds.
        w.cmdchange->click();
        // One open shift after the retry, so the failed try left no half row.
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash"), QStringLiteral("Closed=0")), 1);
    }

    // ------------------------------------------------------------ till closing

    void closingLoadListsPaymentModes()
    {
        // Open shift 17 of user 2, open shift 18 of user 1, closed shift 16 of user 2, and closing
        // 4 of shift 16. The window should show open code 17, the logged-in user's open shift on
        // TILL1, and closing id 5, the highest closing id plus one.
        runSql(openShift(17, 2) + openShift(18, 1) + openShift(16, 2, 1)
               + QStringLiteral("insert into POS_ClosingCash values(4,16,'TILL1',2,'2026-12-02','20:00:00',1);\n"));
        auto& w = form<frmclosedroppayout>();
        w.Show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Cashier Tally Sheet - POS Closing...."));
        QCOMPARE(w.txttill->text(), QStringLiteral("TILL1"));
        QCOMPARE(w.txtopencode->text(), QStringLiteral("17"));
        QCOMPARE(w.txtopenid->text(), QStringLiteral("5"));
        QCOMPARE(w.txtuserid->text(), QStringLiteral("2"));
        QCOMPARE(w.txtusername->text(), QStringLiteral("cashier"));
        QCOMPARE(w.DtpopenDate->date(), kNow.date());
        QCOMPARE(w.dtpopentime->time(), kNow.time());
        for (QWidget* b : {static_cast<QWidget*>(w.txttill), static_cast<QWidget*>(w.txtopencode),
                           static_cast<QWidget*>(w.txtopenid), static_cast<QWidget*>(w.txtuserid),
                           static_cast<QWidget*>(w.txtusername)})
            QVERIFY(!b->isEnabled());

        EditGrid* g = w.FlxItemDetailes;
        // A header row plus one row per payment mode in the fresh database, CASH and CARD, each
        // count starting at 0.00.
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->Cols(), 3);
        QCOMPARE(g->TextMatrix(0, 0).trimmed(), QStringLiteral("Pay Code"));
        QCOMPARE(g->TextMatrix(0, 1).trimmed(), QStringLiteral("Discription"));
        QCOMPARE(g->TextMatrix(0, 2).trimmed(), QStringLiteral("Actual Amount"));
        QCOMPARE(g->ColWidth(0), 825);
        const QStringList expected{"1|CASH|0.00", "2|CARD|0.00"};
        for (int r = 1; r < g->Rows(); ++r)
            QCOMPARE(QStringList({g->TextMatrix(r, 0), g->TextMatrix(r, 1), g->TextMatrix(r, 2)}).join('|'),
                     expected[r - 1]);
        // The cursor starts on the amount column, the only one that takes typing.
        QCOMPARE(g->Col(), 2);
        QVERIFY(!g->ColEditable(0));
        QVERIFY(!g->ColEditable(1));
        QVERIFY(g->ColEditable(2));
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Focus is polled onto the grid so counting can begin by keys alone.
        QTRY_COMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
        QVERIFY(Messages::shown().isEmpty());
    }

    void closingWithoutShiftShowsZeroAndIdOne()
    {
        auto& w = form<frmclosedroppayout>();
        // With no open shift the code shows 0, and the first closing id is 1.
        QCOMPARE(w.txtopencode->text(), QStringLiteral("0"));
        QCOMPARE(w.txtopenid->text(), QStringLiteral("1"));
    }

    void closingOnlyCountedAmountsAreTyped()
    {
        runSql(openShift(17, 2));
        auto& w = form<frmclosedroppayout>();
        w.Show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        EditGrid* g = w.FlxItemDetailes;
        g->setFocus();
        g->setRow(1);
        g->setCol(1);
        // Typing in the description column and then in the code column is thrown away. Only the
        // amount column keeps what is typed.
        QTest::keyClicks(g, QStringLiteral("X"));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("CASH"));
        g->setRow(1);
        g->setCol(0);
        QTest::keyClicks(g, QStringLiteral("9"));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("1"));
        g->setRow(1);
        g->setCol(2);
        QTest::keyClicks(g, QStringLiteral("150.5"));
        QTest::keyClick(g, Qt::Key_Return);
        // Kept exactly as typed, with no two-decimal formatting, unlike the opening's amount
        // boxes.
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("150.5"));
    }

    void closingSaveWritesTheTally()
    {
        // Shifts 17 and 18 are open for user 2 on TILL1, 19 for user 1, and 20 for user 2 on
        // TILL2. The shown code is 17, and closing matches shifts by user and till.
        runSql(openShift(17, 2) + openShift(18, 2) + openShift(19, 1) + openShift(20, 2, 0, QStringLiteral("TILL2")));
        disableSaleWindow();
        // The count of program ends is taken first, to show that answering No to the exit question
        // does not end the program.
        const int ends = programEnds();
        auto& w = form<frmclosedroppayout>();
        w.Show();
        QCOMPARE(w.txtopencode->text(), QStringLiteral("17"));
        w.FlxItemDetailes->setTextMatrix(1, 2, QStringLiteral("150.5"));
        w.DtpopenDate->setDate(QDate(2020, 1, 1));
        // Replies are queued and used in the order the questions come.
        Messages::answer(MbResult::Yes); // the tally is right
        Messages::answer(MbResult::No);  // do not exit
        w.cmdchange->click();

        QCOMPARE(Messages::shown().size(), 2);
        checkMessage(0, kConfirm, MbIcon::Critical, MbButtons::YesNo);
        checkMessage(1, kExitQuestion, MbIcon::Question, MbButtons::YesNo);
        // The closing row is closing id 1, open shift 17, till, user, the clock's date and time
        // (not the picked date), then 1.
        QCOMPARE(rowTexts(QStringLiteral("select * from POS_ClosingCash")),
                 QStringList{QStringLiteral("1|17|TILL1|2|2026-12-03|09:05:07|1")});
        // One detail row per payment mode: closing id, pay code, description, counted amount, then
        // 1. The untouched CARD count is stored as 0.
        QCOMPARE(rowTexts(QStringLiteral("select * from POS_ClosingCashDetails order by PayCode")),
                 (QStringList{QStringLiteral("1|1|CASH|150.5|1"), QStringLiteral("1|2|CARD|0|1")}));
        // Both open shifts of the user on this till are closed; others stay.
        QCOMPARE(rowTexts(QStringLiteral("select EntryID, Closed from POS_OpeningCash order by EntryID")),
                 (QStringList{"17|1", "18|1", "19|0", "20|0"}));
        QTRY_VERIFY(!formLoaded<frmclosedroppayout>());
        QVERIFY(saleWindow()->isVisible());
        QVERIFY(saleWindow()->isEnabled());
        QCOMPARE(programEnds(), ends);
        QVERIFY(db().isOpen());
        // The user stays logged in after closing without exiting.
        QCOMPARE(currentUserId, 2);
    }

    void closingThenYesEndsTheProgram()
    {
        // Yes to both questions saves the closing and then ends the program: the end count rises
        // by one, the database closes and both windows unload.
        runSql(openShift(17, 2));
        const int ends = programEnds();
        auto& w = form<frmclosedroppayout>();
        Messages::answer(MbResult::Yes);
        Messages::answer(MbResult::Yes);
        w.cmdchange->click();
        QCOMPARE(Messages::texts(), (QStringList{kConfirm, kExitQuestion}));
        QCOMPARE(programEnds(), ends + 1);
        QVERIFY(!db().isOpen());
        QVERIFY(!formLoaded<frmclosedroppayout>());
        QVERIFY(!saleWindow());
        // The closing was kept.
        QVERIFY(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString()));
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCash")), 1);
        // The saved closing also left no open shift behind.
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash"), QStringLiteral("Closed=0")), 0);
    }

    void closingAmounts_data()
    {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("stored");
        // An empty or blank cell is stored as 0. Values are rounded to two decimals as these rows
        // expect, 12.345 to 12.35 and 0.005 to 0.01. Grouping commas are dropped and surrounding
        // blanks are trimmed.
        QTest::newRow("emptied cell reads 0.00") << "" << "20" << QStringList{"0", "20"};
        QTest::newRow("both emptied") << "" << " " << QStringList{"0", "0"};
        QTest::newRow("rounded to two decimals") << "12.345" << "0.005" << QStringList{"12.35", "0.01"};
        QTest::newRow("grouped thousands") << "1,234.5" << "0" << QStringList{"1234.5", "0"};
        QTest::newRow("blanks around") << " 75 " << "0.00" << QStringList{"75", "0"};
    }
    void closingAmounts()
    {
        QFETCH(QString, cash);
        QFETCH(QString, card);
        QFETCH(QStringList, stored);
        runSql(openShift(17, 2));
        auto& w = form<frmclosedroppayout>();
        w.FlxItemDetailes->setTextMatrix(1, 2, cash);
        w.FlxItemDetailes->setTextMatrix(2, 2, card);
        // Only the confirmation's reply is queued.
        Messages::answer(MbResult::Yes);
        w.cmdchange->click();
        QCOMPARE(rowTexts(QStringLiteral("select ActualAmount from POS_ClosingCashDetails order by PayCode")), stored);
    }

    // The cashier counts by keys alone: the tally opens on the first row,
    // what is typed into a count replaces it, and Up, Down and Enter lead to
    // the next count ready for typing. What is stored is what was typed.
    void closingTallyTypedByKeys_data()
    {
        // Each key entry is either a name mapped below to a key or text typed into the current
        // count. Traces: "a count typed again" goes 250, Down, Up, 250, and the second 250
        // replaces the selected count, leaving CARD at 0. "End keeps the count to add to" goes 12,
        // Down, Up, End, 5, and End keeps the text so 5 is appended, giving 125.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("Down to the next count") << QStringList{"518", "Down", "21.50"} << QStringList{"518", "21.5"};
        QTest::newRow("Enter to the next count") << QStringList{"100", "Enter", "20"} << QStringList{"100", "20"};
        QTest::newRow("Enter on a count left as it is") << QStringList{"Enter", "30"} << QStringList{"0", "30"};
        QTest::newRow("a count typed again") << QStringList{"250", "Down", "Up", "250"} << QStringList{"250", "0"};
        QTest::newRow("back up to correct") << QStringList{"5", "Down", "6", "Up", "7"} << QStringList{"7", "6"};
        QTest::newRow("Enter then up to correct")
            << QStringList{"40", "Enter", "60", "Up", "45"} << QStringList{"45", "60"};
        QTest::newRow("End keeps the count to add to")
            << QStringList{"12", "Down", "Up", "End", "5"} << QStringList{"125", "0"};
    }
    void closingTallyTypedByKeys()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, stored);
        runSql(openShift(17, 2));
        disableSaleWindow();
        // Opened by name, the way the program opens it, rather than through form<>.
        QVERIFY(openWindow(QStringLiteral("frmclosedroppayout")));
        auto& w = form<frmclosedroppayout>();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_COMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
        // Counting starts on the first payment row.
        QCOMPARE(w.FlxItemDetailes->Row(), 1);
        const QHash<QString, Qt::Key> named{{"Down", Qt::Key_Down}, {"Up", Qt::Key_Up}, {"Enter", Qt::Key_Return},
                                            {"End", Qt::Key_End}};
        for (const QString& k : keys)
            if (named.contains(k))
                settleKey(named[k]);
            else
                settleType(k);
        Messages::answer(MbResult::Yes);
        w.cmdchange->click();
        QCOMPARE(Messages::texts(), (QStringList{kConfirm, kExitQuestion}));
        QCOMPARE(rowTexts(QStringLiteral("select ActualAmount from POS_ClosingCashDetails order by PayCode")), stored);
    }

    void closingRefusesWhatIsNoAmount_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each row puts one bad text into a count. Quotes, a second point, a comma used as a
        // decimal mark, and a letter in place of a digit are all refused. The message names the
        // row's payment mode.
        QTest::newRow("letters") << 1 << "abc"
                                 << "The Actual Amount of CASH is not a valid amount, please change the value";
        QTest::newRow("quote") << 2 << "1'0"
                               << "The Actual Amount of CARD is not a valid amount, please change the value";
        QTest::newRow("two points") << 2 << "1.2.3"
                                    << "The Actual Amount of CARD is not a valid amount, please change the value";
        QTest::newRow("comma decimals") << 1 << "1,5"
                                        << "The Actual Amount of CASH is not a valid amount, please change the value";
        QTest::newRow("letter O for zero") << 2 << "1O0"
                                           << "The Actual Amount of CARD is not a valid amount, please change the value";
    }
    void closingRefusesWhatIsNoAmount()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, message);
        runSql(openShift(17, 2));
        auto& w = form<frmclosedroppayout>();
        w.Show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.FlxItemDetailes->setTextMatrix(row, 2, text);
        w.cmdchange->setFocus();
        w.cmdchange->click();
        // The count check runs before the confirmation, so no question is asked.
        QCOMPARE(Messages::shown().size(), 1); // refused before the question
        checkMessage(0, message, MbIcon::Information);
        // The cursor is put on the refused cell, in its row and the amount column.
        QCOMPARE(w.FlxItemDetailes->Row(), row);
        QCOMPARE(w.FlxItemDetailes->Col(), 2);
        QTRY_COMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCash")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCashDetails")), 0);
        // The shift stays open, so the cashier can correct the count and save again.
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash"), QStringLiteral("Closed=0")), 1);
        QVERIFY(formLoaded<frmclosedroppayout>());
    }

    void closingConfirmationNoWritesNothing()
    {
        runSql(openShift(17, 2));
        auto& w = form<frmclosedroppayout>();
        w.Show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.FlxItemDetailes->setTextMatrix(1, 2, QStringLiteral("10"));
        w.cmdchange->setFocus();
        Messages::answer(MbResult::No);
        w.cmdchange->click();
        // Only the confirmation is shown, and answering No writes nothing.
        QCOMPARE(Messages::texts(), QStringList{kConfirm});
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCash")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCashDetails")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash"), QStringLiteral("Closed=0")), 1);
        QVERIFY(formLoaded<frmclosedroppayout>());
        QTRY_COMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
        // The typed count survives, ready for another save.
        QCOMPARE(w.FlxItemDetailes->TextMatrix(1, 2), QStringLiteral("10"));
    }

    void closingWithoutOpenShift()
    {
        // Another user's shift and this user's closed shift do not count.
        runSql(openShift(17, 1) + openShift(16, 2, 1));
        auto& w = form<frmclosedroppayout>();
        Messages::answer(MbResult::Yes);
        w.cmdchange->click();
        // The confirmation comes first and the missing shift is found only after Yes, which is why
        // kNoShift is the second message.
        QCOMPARE(Messages::shown().size(), 2);
        checkMessage(0, kConfirm, MbIcon::Critical, MbButtons::YesNo);
        checkMessage(1, kNoShift, MbIcon::Information);
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCash")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCashDetails")), 0);
        QVERIFY(formLoaded<frmclosedroppayout>());
        // The refused save leaves no transaction open.
        QVERIFY(!db().inTransaction());
    }

    // The closing records the shift it closes as the shift stands at the
    // save, whatever the window showed when it opened.
    void closingRecordsTheShiftAsItStandsAtTheSave_data()
    {
        QTest::addColumn<QString>("atLoad");
        QTest::addColumn<QString>("shownAtLoad");
        QTest::addColumn<QString>("beforeSave");
        QTest::addColumn<QString>("recorded");
        // atLoad is run before the window loads, shownAtLoad is the code it then shows, beforeSave
        // is run after loading, and recorded is the closing id and open shift id that end up
        // stored. For example, "closed and opened again elsewhere" shows 17, but shift 17 is
        // closed and 31 opened before the save, so the closing records 31.
        QTest::newRow("opened after the load") << QString() << "0" << openShift(30, 2) << "1|30";
        QTest::newRow("closed and opened again elsewhere")
            << openShift(17, 2) << "17"
            << QStringLiteral("update POS_OpeningCash set Closed=1 where EntryID=17;\n") + openShift(31, 2) << "1|31";
        QTest::newRow("as it was") << openShift(17, 2) << "17" << QString() << "1|17";
    }
    void closingRecordsTheShiftAsItStandsAtTheSave()
    {
        QFETCH(QString, atLoad);
        QFETCH(QString, shownAtLoad);
        QFETCH(QString, beforeSave);
        QFETCH(QString, recorded);
        if (!atLoad.isEmpty())
            runSql(atLoad);
        auto& w = form<frmclosedroppayout>();
        QCOMPARE(w.txtopencode->text(), shownAtLoad);
        if (!beforeSave.isEmpty())
            runSql(beforeSave);
        Messages::answer(MbResult::Yes);
        w.cmdchange->click();
        QCOMPARE(rowTexts(QStringLiteral("select entryID, OpenEntryID from POS_ClosingCash")), QStringList{recorded});
        // Whatever shift is recorded, the save leaves no open shift.
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash"), QStringLiteral("Closed=0")), 0);
    }

    void closingCloseWritesNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Close button") << false;
        QTest::newRow("close box") << true;
    }
    void closingCloseWritesNothing()
    {
        QFETCH(bool, closeBox);
        runSql(openShift(17, 2));
        disableSaleWindow();
        auto& w = form<frmclosedroppayout>();
        w.Show();
        w.FlxItemDetailes->setTextMatrix(1, 2, QStringLiteral("10"));
        if (closeBox)
            w.close();
        else
            w.cmdCancel->click();
        QTRY_VERIFY(!formLoaded<frmclosedroppayout>());
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCash")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash"), QStringLiteral("Closed=0")), 1);
        QVERIFY(saleWindow()->isVisible());
        QVERIFY(saleWindow()->isEnabled());
    }

    void closingFailureHalfWayLeavesNothing_data()
    {
        // failing is a statement prefix and occurrence says which match throws: the second detail
        // insert, after the header and first detail are written, or the update that closes the
        // shift, after every insert.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("occurrence");
        QTest::newRow("second detail row") << "insert into POS_ClosingCashDetails" << 2;
        QTest::newRow("closing the shift") << "update POS_OpeningCash" << 1;
    }
    void closingFailureHalfWayLeavesNothing()
    {
        QFETCH(QString, failing);
        QFETCH(int, occurrence);
        runSql(openShift(17, 2));
        int seen = 0;
        // Called before each statement. It counts the statements that start with the prefix and
        // throws DbError on the chosen one; seen is captured by reference so it can be checked
        // afterwards.
        db().beforeStatement = [&](const QString& sql) {
            if (sql.startsWith(failing) && ++seen == occurrence)
                throw DbError(QStringLiteral("the server went away"), sql);
        };
        const int ends = programEnds();
        auto& w = form<frmclosedroppayout>();
        w.FlxItemDetailes->setTextMatrix(1, 2, QStringLiteral("150.5"));
        Messages::answer(MbResult::Yes);
        w.cmdchange->click();
        // Cleared before the checks, so the counting queries below are not caught by the hook.
        db().beforeStatement = nullptr;
        QCOMPARE(seen, occurrence);
        // Two messages: the confirmation, then a Critical error with the database's text. The exit
        // question is never asked and the program does not end.
        QCOMPARE(Messages::shown().size(), 2);
        QCOMPARE(Messages::shown().at(1).icon, MbIcon::Critical);
        QVERIFY(Messages::last().contains(QStringLiteral("the server went away")));
        QVERIFY(!db().inTransaction());
        // Every earlier write of the same save is rolled back too.
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCash")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCashDetails")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash"), QStringLiteral("Closed=0")), 1);
        QVERIFY(formLoaded<frmclosedroppayout>());
        QCOMPARE(w.FlxItemDetailes->TextMatrix(1, 2), QStringLiteral("150.5"));
        QCOMPARE(programEnds(), ends);
    }

    // ------------------------------------------------------------ the road

    void shiftRoadThenAnotherUserLogsIn()
    {
        // The cashier logs in and opens a shift from the tile menu.
        form<frmIntro>().Show();
        // Logs in through the intro window using the fresh database's cashier, then clicks the go
        // label.
        form<frmIntro>().txtUserName->setText(QStringLiteral("cashier"));
        form<frmIntro>().txtPassword->setText(QStringLiteral("cash123"));
        QTest::mouseClick(form<frmIntro>().LBLGO, Qt::LeftButton);
        QCOMPARE(currentUserId, 2);
        // The dashboard tile opens the opening window.
        QTest::mouseClick(form<frmDashboard>().lblcmddropamnt, Qt::LeftButton);
        QVERIFY(formLoaded<frmdroppayout>());
        auto& open = form<frmdroppayout>();
        open.txtdropamount->setText(QStringLiteral("500"));
        open.cmdchange->click();
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::last()));
        QTRY_VERIFY(!formLoaded<frmdroppayout>());
        QVERIFY(saleWindow() && saleWindow()->isVisible());
        // The tile menu stays open behind.
        QVERIFY(formLoaded<frmDashboard>());

        // While the shift is open the till belongs to the cashier.
        form<frmIntro>().Show();
        // A second user's login while the cashier's shift is open is refused with a message naming
        // the cashier and the till. The logged-in user stays 2.
        form<frmIntro>().txtUserName->setText(QStringLiteral("admin"));
        form<frmIntro>().txtPassword->setText(QStringLiteral("admin123"));
        QTest::mouseClick(form<frmIntro>().LBLGO, Qt::LeftButton);
        QCOMPARE(Messages::texts(),
                 QStringList{"The User ID: 'SARA CASHIER' not yet closed in Till: 'TILL1'; Please Close the User"});
        QCOMPARE(currentUserId, 2);
        // Cleared so the closing's message check below starts from nothing.
        Messages::clear();

        // Close Tally from the sale window.
        saleWindow()->setEnabled(false);
        // Opened by name, as the sale window does.
        QVERIFY(openWindow(QStringLiteral("frmclosedroppayout")));
        auto& close = form<frmclosedroppayout>();
        // Code 1 is the shift just opened, the first row on the fresh table.
        QCOMPARE(close.txtopencode->text(), QStringLiteral("1"));
        close.FlxItemDetailes->setTextMatrix(1, 2, QStringLiteral("480"));
        close.FlxItemDetailes->setTextMatrix(2, 2, QStringLiteral("20"));
        Messages::answer(MbResult::Yes);
        Messages::answer(MbResult::No);
        // Created before the click so it covers the save. check is then given an update that
        // points closing 1 at shift 2, and is expected to answer with closing 1 of TILL1 for shift
        // 1.
        SaveRecord record;
        close.cmdchange->click();
        QCOMPARE(Messages::texts(), (QStringList{kConfirm, kExitQuestion}));
        // Were the answer to the commit lost, the closing would be found
        // stored; one of its number closing another shift is another.
        QCOMPARE(record.check(QStringLiteral("update POS_ClosingCash set OpenEntryID = 2 where entryID = 1")),
                 QStringLiteral("Till closing 1 of TILL1 (shift 1)"));
        QTRY_VERIFY(!formLoaded<frmclosedroppayout>());
        QVERIFY(saleWindow()->isVisible() && saleWindow()->isEnabled());
        // The opening row is now closed: drop 500, payout and balance 0, closed 1.
        QCOMPARE(rowTexts(QStringLiteral("select * from POS_OpeningCash")),
                 QStringList{"1|TILL1|2|2026-12-03|09:05:07|500|0|0|1|1"});
        QCOMPARE(rowTexts(QStringLiteral("select * from POS_ClosingCash")),
                 QStringList{"1|1|TILL1|2|2026-12-03|09:05:07|1"});
        QCOMPARE(rowTexts(QStringLiteral("select * from POS_ClosingCashDetails order by PayCode")),
                 (QStringList{"1|1|CASH|480|1", "1|2|CARD|20|1"}));
        Messages::clear();

        // Now another user may log in on this till.
        form<frmIntro>().txtUserName->setText(QStringLiteral("admin"));
        // With the shift closed, the other user logs in with no message and becomes user 1.
        form<frmIntro>().txtPassword->setText(QStringLiteral("admin123"));
        QTest::mouseClick(form<frmIntro>().LBLGO, Qt::LeftButton);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::last()));
        QCOMPARE(currentUserId, 1);
    }
};

QUENNOR_TEST_MAIN(TestTill)
#include "test_till.moc"
