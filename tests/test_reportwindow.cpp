// The report window: opening from the tile, the sections and types, the
// "Sales Point" list, the formulas each report runs with, the refusals, the
// item finder's report mode and the stock analysis, on a July 2021 shop.
#include "CaseSetup.h"
#include "Fixture.h"

#include "app/Windows.h"
#include "catalogue/frmFindItem.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/OptionButton.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"
#include "platform/ReportPreview.h"
#include "platform/System.h"
#include "reports/frmReports.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace testenv;

namespace {

// July 2021. Users (by name): admin 1, cashier 2, noura 5. Sales points (by
// name): Branch Store 2, Main Store 1.
// Bills: 101 01/Jul noura cash (shift 1, opened 30/Jun); 102 15/Jul noura
// card (shift 2); 103 31/Jul 18:30 cashier pay 0 (shift 3) with a barcode
// holding an apostrophe; 106 31/Jul 09:00 cashier card (shift 3); 104
// 01/Aug and 105 30/Jun outside July.
const char* kShop = R"SQL(
INSERT INTO App_UserManagement (id, uname, upassword, username, UType) VALUES (5, 'noura', 'pw', 'Noura Cashier', '2');
INSERT INTO App_WarehouseMaster (warehouseid, name) VALUES (2, 'Branch Store');
INSERT INTO Item_Master VALUES (40, 'AB100', 'Abaya Soap', 'Soap', 1, 1, 2, 3, 1, 1, 1, '2021-06-01', 10, 0, '6281000010400', 1);
INSERT INTO Item_Master VALUES (41, NULL, 'Abc Biscuits', 'Biscuits', 1, 1, 1, 2, 1, 1, 1, '2021-06-01', 0, 0, '6281000010417', 1);
INSERT INTO Item_Master VALUES (42, 'AB300', 'Able Tea', 'Tea', 1, 1, 4, 5, 1, 1, 1, '2021-06-01', 4, 0, '6281000010424', 1);

INSERT INTO POS_OpeningCash VALUES (1, 'TILL1', 5, '2021-06-30', '08:00:00', 100, 0, 100, 1, 1);
INSERT INTO POS_OpeningCash VALUES (2, 'TILL1', 5, '2021-07-15', '08:00:00', 100, 0, 100, 1, 1);
INSERT INTO POS_OpeningCash VALUES (3, 'TILL2', 2, '2021-07-31', '08:00:00', 100, 0, 100, 1, 1);

INSERT INTO POS_ItemSale VALUES (1, 101, '2021-07-01', 1, 'Cash Customer', 'TILL1', 5, '1', 1, 2, 10, 1.5, 11.5, 0, 11.5, 0, 0, 'Eleven', '10:00:00', 1, 1, 1);
INSERT INTO POS_ItemSale VALUES (2, 102, '2021-07-15', 1, 'Cash Customer', 'TILL1', 5, '2', 1, 1, 3, 0.45, 3.45, 0, 0, 0, 3.45, 'Three', '11:00:00', 2, 1, 1);
INSERT INTO POS_ItemSale VALUES (3, 103, '2021-07-31 18:30:00', 1, 'Cash Customer', 'TILL2', 2, '0', 1, 3, 15, 2.25, 17.25, 0, 17.25, 0, 0, 'Seventeen', '18:30:00', 3, 1, 1);
INSERT INTO POS_ItemSale VALUES (4, 104, '2021-08-01', 1, 'Cash Customer', 'TILL2', 2, '1', 1, 1, 5, 0.75, 5.75, 0, 5.75, 0, 0, 'Five', '09:00:00', 3, 1, 1);
INSERT INTO POS_ItemSale VALUES (5, 105, '2021-06-30', 1, 'Cash Customer', 'TILL1', 5, '1', 1, 1, 5, 0.75, 5.75, 0, 5.75, 0, 0, 'Five', '17:00:00', 1, 1, 1);
INSERT INTO POS_ItemSale VALUES (6, 106, '2021-07-31 09:00:00', 1, 'Cash Customer', 'TILL2', 2, '2', 1, 1, 5, 0.75, 5.75, 0, 0, 0, 5.75, 'Five', '09:00:00', 3, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (1, 1, 1, '6281000010013', 5.75, 2, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (2, 1, 40, '6281000010400', 3.45, 1, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (3, 1, 1, 'O''NEIL-7', 5.75, 3, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (4, 1, 1, '6281000010013', 5.75, 1, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (5, 1, 1, '6281000010013', 5.75, 1, 1, 1);
INSERT INTO POS_SalesDetailes VALUES (6, 1, 1, '6281000010013', 5.75, 1, 1, 1);

INSERT INTO POS_SalesReturn VALUES (1, 102, '2021-07-16', 'TILL1', 5, '1', 1, 1, 3, 0.45, 3.45, 0, 3.45, 0, 0, 'Three', '10:00:00', 2, 1, 1);
INSERT INTO POS_SalesReturn VALUES (2, 103, '2021-07-31', 'TILL2', 2, '1', 1, 1, 5, 0.75, 5.75, 0, 5.75, 0, 0, 'Five', '19:00:00', 3, 1, 1);
INSERT INTO POS_SalesReturnsDetails VALUES (1, 1, 40, '6281000010400', 3.45, 1, 1, 1);
INSERT INTO POS_SalesReturnsDetails VALUES (2, 1, 1, '6281000010013', 5.75, 1, 1, 1);

INSERT INTO Item_Purchase VALUES (1, 5001, '2021-07-05', '10:00:00', 'TILL1', 1, 1, 'Al Wadi Dairy Supplies', 'Cr', 18, '', 1, 1, 20, 92, 13.8, 0, 105.8, 'One Hundred', 0, 1, 1, 1);
INSERT INTO Item_Purchase VALUES (2, 5002, '2021-07-20', '11:00:00', 'TILL1', 1, 2, 'Najd Foods Trading', 'Dr', 19, '', 2, 1, 10, 95, 14.25, 0, 109.25, 'One Hundred', 0, 2, 2, 1);
INSERT INTO Item_Purchase VALUES (3, 5003, '2021-08-02', '11:00:00', 'TILL1', 1, 1, 'Al Wadi Dairy Supplies', 'Cr', 18, '', 1, 1, 10, 46, 6.9, 0, 52.9, 'Fifty', 0, 3, 1, 1);
INSERT INTO Item_PurchaseDetails VALUES (1, 1, 1, 'Milk and Eggs', 'Fresh Milk 1L', 4.6, 20, 5.75, 92, '6281000010013', 1);
INSERT INTO Item_PurchaseDetails VALUES (2, 6, 1, 'Cheese and Butter', 'Cheddar Cheese 200g', 9.5, 10, 12.65, 95, '6281000010068', 1);
INSERT INTO Item_PurchaseDetails VALUES (3, 1, 1, 'Milk and Eggs', 'Fresh Milk 1L', 4.6, 10, 5.75, 46, '6281000010013', 1);

INSERT INTO Item_PurchaseReturn VALUES (1, '2021-07-10', 5001, 1, 1, 'Al Wadi Dairy Supplies', 1, 1, 2, 9.2, 1.38, 10.58, 'damaged', 1);
INSERT INTO Item_PurchaseReturn VALUES (2, '2021-07-25', 5002, 2, 2, 'Najd Foods Trading', 1, 1, 1, 9.5, 1.43, 10.93, 'late', 2);
INSERT INTO Item_PurchaseReturnDetails VALUES (1, 1, 1, '6281000010013', 'Fresh Milk 1L', 4.6, 2, 9.2);
INSERT INTO Item_PurchaseReturnDetails VALUES (2, 1, 6, '6281000010068', 'Cheddar Cheese 200g', 9.5, 1, 9.5);

INSERT INTO Item_Stock (Item_ID, barcode_no, ItemQty, WarehouseID, ExpDate) VALUES
 (1, '6281000010013', 10, 1, '2021-07-20'), (6, '6281000010068', 5, 2, '2021-07-28'), (2, '6281000010020', 4, 1, '2021-09-01');

INSERT INTO Item_DamageEntry VALUES (1, '2021-07-12', 1, 3, '6281000010037', 2, 3.9, 'Leaking pack', 1);
INSERT INTO Item_DamageEntry VALUES (2, '2021-07-14', 2, 4, '6281000010044', 1, 3.4, 'Broken', 1);
)SQL";

// Expected July 2021 range conditions, as the window writes them for 1 to 31 July; the formula
// rows join them to user, payment, sales point and item conditions with " And ". S bounds the date
// a shift was opened, not the bill's date, so a report that uses it takes the bills of shifts
// opened in July, including bills rung up after July on such a shift.
const QString S = QStringLiteral("{POS_OpeningCash.EntryDate}>=date(2021,7,1) and {POS_OpeningCash.EntryDate}<=date(2021,7,31)");
const QString I = QStringLiteral("{POS_ItemSale.InvDate}>=date(2021,7,1) and {POS_ItemSale.InvDate}<=date(2021,7,31)");
const QString R = QStringLiteral("{POS_SalesReturn.RETDate}>=date(2021,7,1) and {POS_SalesReturn.RETDate}<=date(2021,7,31)");
const QString P = QStringLiteral("{Item_Purchase.InvDate}>=date(2021,7,1) and {Item_Purchase.InvDate}<=date(2021,7,31)");
const QString PR = QStringLiteral("{Item_PurchaseReturn.ReturnDate}>=date(2021,7,1) and {Item_PurchaseReturn.ReturnDate}<=date(2021,7,31)");

// The report window as the fixture's form<>() gives it. Every helper below works on this one form,
// so a test must open it with openReports() before using them.
frmReports& win() { return form<frmReports>(); }

// Finds a child widget of the window by its objectName. The result is null when no child has that
// name or it is not a T; click() then fails, naming "none".
template <class T = QWidget>
T* control(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

// Opens the window the way the tile does and waits for its first focus.
frmReports& openReports()
{
    // Opens the window by its registered name, as the tile does. A name that is not registered
    // stops the whole run with qFatal instead of failing one case, since no test here could go on.
    if (!openWindow(QStringLiteral("frmReports")))
        qFatal("the report window is not registered");
    auto& w = win();
    // The window is made active and given a moment, so that its first focus lands before keys are
    // sent to QApplication::focusWidget(). The wait's result is ignored; later checks on focus use
    // QTRY and retry.
    QApplication::setActiveWindow(&w);
    (void)QTest::qWaitForWindowActive(&w);
    return w;
}

// Clicks as a user would, with the mouse. A missing, hidden or disabled button fails the test at
// once, because a real click could not reach it and the check after the click would fail for an
// unrelated reason.
void click(QAbstractButton* b)
{
    QVERIFY2(b && b->isVisible() && b->isEnabled(), qPrintable(b ? b->objectName() : QStringLiteral("none")));
    // Options are hit on their circle or caption, buttons anywhere.
    QTest::mouseClick(b, Qt::LeftButton, {}, qobject_cast<OptionButton*>(b) ? QPoint(6, b->height() / 2) : QPoint());
}

// Looks the option up by objectName, so a name that does not exist fails inside click().
void clickOption(const QString& name) { click(control<OptionButton>(&win(), name)); }

// Chooses an entry of the "Sales Point" list by its exact visible text, such as "noura" or "Main
// Store". An entry the list lacks fails the test with that text as the message.
void pick(const QString& entry)
{
    QComboBox* c = win().cmbSalesPoint;
    const int i = c->findText(entry);
    QVERIFY2(i >= 0, qPrintable(entry));
    c->setCurrentIndex(i);
}

// Sets both date boxes directly. Nothing here checks their order; the window checks it only when
// Show is clicked.
void setDates(const QDate& from, const QDate& to)
{
    win().dtpFrom->setDate(from);
    win().dtpTo->setDate(to);
}

// The month of the shop data; the expected formulas in formulas_data() hold only for these two
// dates.
void july() { setDates(QDate(2021, 7, 1), QDate(2021, 7, 31)); }

// The window as it opens, with sales chosen, then set to July 2021.
void salesChosenThenJuly()
{
    // QTRY waits until the window has chosen Sales on its own after opening; setting the dates
    // before that could be undone by the window's first choice.
    QTRY_VERIFY(win().optSales->Value());
    july();
}

// From the opened window: July, the section, the payment choice (made on a
// type that shows it) and the type.
void chooseJulyReport(const QString& section, const QString& payment, const QString& type)
{
    // The payment options show only on a type that has the payment panel, so the helper first
    // clicks the day book (Sales) or the date-wise purchase type, chooses the payment there and
    // only then clicks the wanted type. The payment chosen stays chosen after the type changes,
    // which the "payment ignored" rows rely on.
    salesChosenThenJuly();
    clickOption(section);
    // An empty payment leaves the window's own choice, which is Cash as it opens.
    if (!payment.isEmpty()) {
        clickOption(section == QLatin1String("optSales") ? QStringLiteral("optDayBook")
                                                          : QStringLiteral("optPurchaseDateWise"));
        clickOption(payment);
    }
    clickOption(type);
}

// Sends the text to whatever widget has the focus, so each caller must first bring the focus to
// the right box.
void typeHere(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

// The particular-item sales report chosen, a click into its item-code box and
// Enter there: the item finder opens.
frmFindItem& itemFinderFromCodeBox()
{
    // The item panel shows only with this type, and its code box opens the item finder on Enter.
    // The finder is returned as form<>() gives it; callers wait for its keyword box to take the
    // focus.
    clickOption(QStringLiteral("optSalesParticularItemWise"));
    QTest::mouseClick(win().txtItemCode, Qt::LeftButton);
    key(Qt::Key_Return);
    return form<frmFindItem>();
}

// Lists each entry as "text=data", for example "noura=5", so a test checks both the name shown and
// the id that goes into the formula (UserId = 5).
QStringList listEntries()
{
    QStringList out;
    for (int i = 0; i < win().cmbSalesPoint->count(); ++i)
        out << QStringLiteral("%1=%2").arg(win().cmbSalesPoint->itemText(i)).arg(win().cmbSalesPoint->itemData(i).toInt());
    return out;
}

// The first cell of every detail line of the last run's document, in the order printed. With no
// document the list is empty, which then fails any comparison against expected rows.
QStringList detailFirstCells()
{
    QStringList out;
    const auto doc = ReportControl::lastRun().document;
    if (doc)
        for (const report::ReportLine& l : doc->lines(report::Band::Detail))
            out << l.cell(0);
    return out;
}

// A second station: its own connection straight to the database file, which
// waits at most a moment for a lock.
struct Station {
    // The connection name the station registers under; it must differ from the program's own
    // connection so the two hold separate locks on the same file.
    QString name = QStringLiteral("station2");
    Station()
    {
        // A second connection through the ODBC SQLite driver to the same database file as the
        // program. Timeout=300 makes it wait at most 300 ms for a lock, so a lock held by the
        // program makes its statements fail quickly instead of hanging the test.
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        c.setDatabaseName(QStringLiteral("DRIVER=SQLite3;Database=%1;Timeout=300").arg(databasePath()));
        // A failed open only warns here; every run() on the closed connection then returns false,
        // which the tests see.
        if (!c.open())
            qWarning("second station: %s", qPrintable(c.lastError().text()));
    }
    // The handle is closed inside its own block so the temporary QSqlDatabase is gone before
    // removeDatabase; Qt warns if a connection being removed is still in use.
    ~Station()
    {
        { QSqlDatabase::database(name).close(); }
        QSqlDatabase::removeDatabase(name);
    }
    // Runs one statement on the station's connection. The result is false when the statement
    // fails, for example when the program holds the lock longer than the 300 ms wait.
    bool run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(name));
        return q.exec(sql);
    }
};

} // namespace

// Tests of the report window against the July 2021 shop in kShop, loaded afresh for each test,
// with reports recorded instead of printed and the clock fixed on 2 August 2021.
class TestReportWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // RecordOnly keeps the printer's output mode from sending anything out; the tests read the
        // recorded runs through ReportControl instead.
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        // The clock is fixed on 2 August 2021 at 9:30, the day after the shop's July, so the
        // window opens with both dates on 2 August and every July report needs its dates set.
        sys::setNowOverride([] { return QDateTime(QDate(2021, 8, 2), QTime(9, 30)); });
    }

    void init()
    {
        // Each test starts from a fresh database holding kShop, so bills, shifts and the stock
        // analysis table written by one test never reach the next.
        freshCase(QString::fromUtf8(kShop), true);
        ReportControl::clearRuns();
        // Set before every test because previewFitsThePageToItsWidth turns the showing of windows
        // on for its maximised row.
        ReportControl::setShowWindows(false);
        Messages::clear();
        // Logged in as admin, user 1; the sales returns section picks this first user for its
        // list, as the "first user as chosen by the section" row expects.
        logInAs(1, QStringLiteral("admin"));
    }

    void cleanup()
    {
        // A statement hook set by a test captures its local variables, such as a Station or a
        // list; clearing it here keeps a later statement from calling into a test that has ended,
        // even when the test failed before clearing it itself.
        db().beforeStatement = nullptr;
        // Every form is unloaded, so the next test opens a new report window instead of one left
        // with another test's choices.
        forms::releaseAll();
    }

    void opensWithSalesChosen()
    {
        auto& w = openReports();
        QCOMPARE(w.windowTitle(), QStringLiteral("Report Analyzer"));
        QTRY_COMPARE(focusedName(), QStringLiteral("optSales"));
        QVERIFY(w.optSales->Value());
        QVERIFY(w.FrameSales->isVisible());
        for (QWidget* f : {(QWidget*)w.FramePurchase, (QWidget*)w.Frame_SalesReturn, (QWidget*)w.frame_PurchaseReturn,
                           (QWidget*)w.Frame_Stock, (QWidget*)w.Frame_Item, (QWidget*)w.Frame_Batch,
                           (QWidget*)w.FramePaymentOption})
            QVERIFY2(!f->isVisible(), qPrintable(f->objectName()));
        // The Sales list holds "All" with data 0 and then the users by name with their ids; the
        // same query data is what the formulas put after UserId.
        QCOMPARE(listEntries(), (QStringList{"All=0", "admin=1", "cashier=2", "noura=5"}));
        QCOMPARE(w.cmbSalesPoint->currentText(), QStringLiteral("All"));
        QCOMPARE(w.dtpFrom->date(), QDate(2021, 8, 2));
        QCOMPARE(w.dtpTo->date(), QDate(2021, 8, 2));
        // Cash is chosen as the window opens, which is why rows of formulas_data() with an empty
        // payment count as Cash.
        QVERIFY(w.optCash->Value());
        QVERIFY(!w.optOpening->isEnabled());

        // No type yet.
        click(w.cmdShow);
        QCOMPARE(Messages::texts(), QStringList{"Please select a Report type"});
        QVERIFY(ReportControl::runs().isEmpty());

        // From after To is refused and nothing runs; equal dates pass.
        Messages::clear();
        clickOption(QStringLiteral("optDayBook"));
        // From the 3rd to the 2nd: a refusal as an information message, with its wording and
        // double spaces exactly as compared.
        setDates(QDate(2021, 8, 3), QDate(2021, 8, 2));
        click(w.cmdShow);
        QCOMPARE(Messages::texts(), QStringList{"The  'From'  date must be less than  'To'  date"});
        QCOMPARE(Messages::shown().first().icon, MbIcon::Information);
        QVERIFY(ReportControl::runs().isEmpty());
        // Equal dates pass. With "All" and Cash the day book gets the company condition and the
        // invoice date range only, with no payment condition, the same as the "daybook, All, Cash"
        // row.
        setDates(QDate(2021, 1, 5), QDate(2021, 1, 5));
        click(w.cmdShow);
        QCOMPARE(ReportControl::runs().size(), 1);
        QCOMPARE(ReportControl::lastRun().formula,
                 QStringLiteral("{POS_ItemSale.CompanyID} = 1 And {POS_ItemSale.InvDate}>=date(2021,1,5) and "
                                "{POS_ItemSale.InvDate}<=date(2021,1,5)"));
        QCOMPARE(ReportControl::lastRun().windowState, 2);
        QCOMPARE(ReportControl::lastRun().destination, 0);
        QCOMPARE(ReportControl::lastRun().fileName,
                 ReportControl::programFolder() + QStringLiteral("\\Reports\\rptSalesDayBook.rpt"));
        // Show again with the same settings runs the same report again.
        click(w.cmdShow);
        QCOMPARE(ReportControl::runs().size(), 2);
        QCOMPARE(ReportControl::runs()[0].formula, ReportControl::runs()[1].formula);
        QVERIFY(w.isVisible());
    }

    void sectionsFillTheListAndHidePanels()
    {
        auto& w = openReports();
        QTRY_VERIFY(w.optSales->Value());
        // The item type shows its panel, so the test can check below that a section change hides
        // it.
        clickOption(QStringLiteral("optSalesParticularItemWise"));
        QVERIFY(w.Frame_Item->isVisible());
        clickOption(QStringLiteral("optPurchase"));
        // The Purchase list holds "All" with 0 and then the sales points by name with their ids;
        // its first real entry, Branch Store, becomes current, while Sales keeps "All". Each
        // section thus sets its own default entry: sales returns the first user, stock the first
        // sales point.
        QCOMPARE(listEntries(), (QStringList{"All=0", "Branch Store=2", "Main Store=1"}));
        QCOMPARE(w.cmbSalesPoint->currentText(), QStringLiteral("Branch Store"));
        QVERIFY(w.FramePurchase->isVisible() && !w.FrameSales->isVisible() && !w.Frame_Item->isVisible());
        clickOption(QStringLiteral("optSalesReturns"));
        QCOMPARE(w.cmbSalesPoint->currentText(), QStringLiteral("admin"));
        clickOption(QStringLiteral("optStock"));
        QCOMPARE(w.cmbSalesPoint->currentText(), QStringLiteral("Branch Store"));
        clickOption(QStringLiteral("optSales"));
        QCOMPARE(w.cmbSalesPoint->currentText(), QStringLiteral("All"));
        // The type chosen before stays chosen; its panel stays hidden.
        QVERIFY(w.optSalesParticularItemWise->Value());
        QVERIFY(!w.Frame_Item->isVisible());

        // A list that cannot be read keeps "All", and says so.
        failStatement(QStringLiteral("select * from App_WarehouseMaster"), QStringLiteral("disk I/O error"));
        clickOption(QStringLiteral("optPurchase"));
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::last().contains(QStringLiteral("disk I/O error")));
        QCOMPARE(listEntries(), QStringList{"All=0"});
        QCOMPARE(w.cmbSalesPoint->currentText(), QStringLiteral("All"));
    }

    // The item and barcode panels lie over the lower report types: shown,
    // they hide what is under them instead of letting it show through.
    void panelsCoverTheTypesUnderThem_data()
    {
        // Each row pairs a sales type with the group box that type shows; both names are looked up
        // by objectName.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("panel");
        QTest::newRow("item") << QStringLiteral("optSalesParticularItemWise") << QStringLiteral("Frame_Item");
        QTest::newRow("barcode") << QStringLiteral("optSalesParticularBatchWise") << QStringLiteral("Frame_Batch");
    }
    void panelsCoverTheTypesUnderThem()
    {
        QFETCH(QString, type);
        QFETCH(QString, panel);
        auto& w = openReports();
        QTRY_VERIFY(w.optSales->Value());
        clickOption(type);
        // control<QGroupBox> gives null if the panel is not a group box of that name, which fails
        // on the next line's check.
        auto* shown = control<QGroupBox>(&w, panel);
        QVERIFY(shown->isVisible());
        const QRect area = shown->geometry();

        // The sales types the panel lies over are behind it.
        QStringList covered;
        // For every sales option under the panel, the widget found at the middle of the overlap
        // must be the panel or one of its children; an option drawn over the panel would be found
        // there instead. Geometry is mapped to the window, as childAt() expects window
        // coordinates.
        for (OptionButton* o : w.FrameSales->findChildren<OptionButton*>()) {
            const QRect under = QRect(o->mapTo(&w, QPoint(0, 0)), o->size()).intersected(area);
            if (under.isEmpty())
                continue;
            covered << o->text();
            QWidget* top = w.childAt(under.center());
            QVERIFY2(top == shown || shown->isAncestorOf(top), qPrintable(o->objectName()));
        }
        // At least the option with this caption has to lie under the panel in both rows, so the
        // loop above cannot pass with nothing overlapped.
        QVERIFY2(covered.contains(QStringLiteral("Particular &Barcode Wise Sales")), qPrintable(covered.join(", ")));

        // On screen the panel looks as it does on its own: nothing of the
        // types or the frame around them shows through.
        const QImage onScreen = w.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage alone = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen.size(), alone.size());
        int differing = 0;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                differing += onScreen.pixel(x, y) != alone.pixel(x, y);
        QCOMPARE(differing, 0);
    }

    void keysMoveThroughTheWindow()
    {
        auto& w = openReports();
        QTRY_COMPARE(focusedName(), QStringLiteral("optSales"));
        // Enter on the section chooses its first type, which shows its panel.
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("optDayBook"));
        QVERIFY(w.optDayBook->Value());
        QVERIFY(w.FramePaymentOption->isVisible());
        // Enter walks the focus from the type to From, To and then the sales point list. The later
        // steps use QTRY because the focus moves after the key is handled.
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("dtpFrom"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("dtpTo"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("cmbSalesPoint"));
        // Arrows move within a group and select.
        w.optDayBook->setFocus();
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("optSalesSalesPointWise"));
        QVERIFY(w.optSalesSalesPointWise->Value());
        QVERIFY(!w.FramePaymentOption->isVisible());

        // Stock: Enter goes to the first type that can be chosen.
        w.optSales->setFocus();
        key(Qt::Key_Down); // Purchase
        key(Qt::Key_Down); // Sales returns
        key(Qt::Key_Down); // Purchase returns
        key(Qt::Key_Down); // Stock
        QCOMPARE(focusedName(), QStringLiteral("optStock"));
        QVERIFY(w.Frame_Stock->isVisible());
        // On Stock, Enter goes to the dead-lines type and chooses it, the first type there that
        // can be chosen.
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("optDeadLInes"));
        QVERIFY(w.optDeadLInes->Value());

        // The barcode type: Enter into the barcode box, then on to From.
        clickOption(QStringLiteral("optSales"));
        clickOption(QStringLiteral("optSalesParticularBatchWise"));
        QVERIFY(w.Frame_Batch->isVisible());
        // Enter on the barcode type goes into the barcode box, and Enter there goes on to From
        // with the text kept.
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtBatchNumber"));
        typeHere(QStringLiteral("123"));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("dtpFrom"));

        // Style Code is a caption only.
        QTest::mouseClick(w.Label4, Qt::LeftButton);
        QVERIFY(!formLoaded<frmFindItem>());
    }

    void formulas_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("type");
        // The entry is picked after the type is chosen; when empty, the list keeps whatever the
        // section chose as current.
        QTest::addColumn<QString>("entry");   // empty: as the section leaves it
        QTest::addColumn<QString>("payment"); // empty: as it is (Cash)
        QTest::addColumn<QString>("barcode");
        // Typed into the barcode box as given, spaces and apostrophes included, to check how the
        // window trims and quotes it.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formula");

        const QString sales = QStringLiteral("optSales");
        const QString user5 = QStringLiteral("{POS_ItemSale.UserId} = 5");
        const QString notUser = QStringLiteral("{POS_ItemSale.UserId} <> 0");
        const QString company = QStringLiteral("{POS_ItemSale.CompanyID} = 1");
        const QString payCash = QStringLiteral("{POS_ItemSale.Payment}=1 and ");
        // Returns the new row by reference so that its seven values can be streamed onto it, one
        // per column above.
        auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

        // In the day book the payment choice also moves conditions around: with a chosen user,
        // Cash puts Payment<>0 ahead of the shift range and the user last, Span Cards and Both
        // give the user and the shift range only.
        row("daybook, a user, Cash") << sales << "optDayBook" << "noura" << "optCash" << ""
            << "rptSalesDayBook.rpt" << QStringLiteral("{POS_ItemSale.Payment}<>0 and ") + S + " And " + user5;
        row("daybook, a user, Span Cards (worked example)") << sales << "optDayBook" << "noura" << "optCredit" << ""
            << "rptSalesDayBook.rpt"
            << "{POS_ItemSale.UserId} = 5 And {POS_OpeningCash.EntryDate}>=date(2021,7,1) and {POS_OpeningCash.EntryDate}<=date(2021,7,31)";
        row("daybook, a user, Both") << sales << "optDayBook" << "noura" << "optBoth" << ""
            << "rptSalesDayBook.rpt" << user5 + " And " + S;
        // With "All", Cash and Both give the same formula: the company and the invoice date range;
        // Span Cards gives the shift range, a user not 0 and Payment=1.
        row("daybook, All, Cash") << sales << "optDayBook" << "All" << "optCash" << ""
            << "rptSalesDayBook.rpt" << company + " And " + I;
        row("daybook, All, Both") << sales << "optDayBook" << "All" << "optBoth" << ""
            << "rptSalesDayBook.rpt" << company + " And " + I;
        row("daybook, All, Span Cards") << sales << "optDayBook" << "All" << "optCredit" << ""
            << "rptSalesDayBook.rpt" << notUser + " And " + payCash + S;
        // Sales point wise takes no payment condition: a user gives the shift range, "All" a user
        // not 0 and the invoice date range, even with Span Cards chosen beforehand.
        row("sales point wise, a user") << sales << "optSalesSalesPointWise" << "noura" << "" << ""
            << "rptSalesPointWiseSale.rpt" << user5 + " And " + S;
        row("sales point wise, All, payment ignored") << sales << "optSalesSalesPointWise" << "All" << "optCredit" << ""
            << "rptSalesPointWiseSale.rpt" << notUser + " And " + I;
        // Invoice wise adds Payment=1 for Cash, with or without a user, and nothing for Span Cards
        // or Both.
        row("invoice wise, a user, Cash") << sales << "optSalesInvoiceWise" << "noura" << "optCash" << ""
            << "rptSalesInvoiceWise.rpt" << user5 + " And " + payCash + S;
        row("invoice wise, a user, Span Cards") << sales << "optSalesInvoiceWise" << "noura" << "optCredit" << ""
            << "rptSalesInvoiceWise.rpt" << user5 + " And " + S;
        row("invoice wise, All, Cash") << sales << "optSalesInvoiceWise" << "All" << "optCash" << ""
            << "rptSalesInvoiceWise.rpt" << company + " And " + payCash + I;
        row("invoice wise, All, Both") << sales << "optSalesInvoiceWise" << "All" << "optBoth" << ""
            << "rptSalesInvoiceWise.rpt" << company + " And " + I;
        row("item wise, a user") << sales << "optSalesItemWise" << "cashier" << "" << ""
            << "rptSalesItemWise.rpt" << QStringLiteral("{POS_ItemSale.UserId} = 2 And ") + S;
        // Item wise with "All" is the one sales type whose range comes before the company
        // condition.
        row("item wise, All: range first") << sales << "optSalesItemWise" << "All" << "" << ""
            << "rptSalesItemWise.rpt" << I + " And " + company;
        // The barcode is trimmed before it is quoted: "  6281000010013 " becomes '6281000010013'.
        // An apostrophe is doubled inside the quotes, so O'NEIL-7 gives 'O''NEIL-7'; a barcode of
        // blanks trims to '' and passes.
        row("barcode, a user, trimmed") << sales << "optSalesParticularBatchWise" << "noura" << "optCredit" << "  6281000010013 "
            << "rptSalesBatchNoWise.rpt" << user5 + " And " + S + " And {POS_SalesDetailes.BatchNo} = '6281000010013'";
        row("barcode, All, apostrophe doubled") << sales << "optSalesParticularBatchWise" << "All" << "" << "O'NEIL-7"
            << "rptSalesBatchNoWise.rpt" << notUser + " And " + I + " And {POS_SalesDetailes.BatchNo} = 'O''NEIL-7'";
        row("barcode of blanks") << sales << "optSalesParticularBatchWise" << "All" << "" << "   "
            << "rptSalesBatchNoWise.rpt" << notUser + " And " + I + " And {POS_SalesDetailes.BatchNo} = ''";

        const QString returns = QStringLiteral("optSalesReturns");
        // An empty entry keeps the section's own choice, which for sales returns is the first
        // user, admin (1); "All" gives a user not 0.
        row("return daybook, first user as chosen by the section") << returns << "optSReturnDateWise" << "" << "" << ""
            << "rptSalesReturnDayBook.rpt" << QStringLiteral("{POS_SalesReturn.UserId} = 1 And ") + R;
        row("return daybook, All (worked example)") << returns << "optSReturnDateWise" << "All" << "" << ""
            << "rptSalesReturnDayBook.rpt"
            << "{POS_SalesReturn.UserId} <> 0 And {POS_SalesReturn.RETDate}>=date(2021,7,1) and {POS_SalesReturn.RETDate}<=date(2021,7,31)";
        row("return sales point wise, a user") << returns << "optSReturnSalesPointWise" << "noura" << "" << ""
            << "rptSalesReturnSalesPointWise.rpt" << QStringLiteral("{POS_SalesReturn.UserId} = 5 And ") + R;
        row("return item wise, a user") << returns << "optSReturnItemWise" << "noura" << "" << ""
            << "rptSalesReturnsItemWise.rpt" << QStringLiteral("{POS_SalesReturn.UserId} = 5 And ") + R;
        // The particular item return type runs with no item picked: the item condition is
        // itemid=0, with the shift range, not the return date range.
        row("return particular item, none picked: item 0, shifts") << returns << "optSReturnParticularItemWise" << "noura" << "" << ""
            << "rptSalesReturnsItemWise.rpt" << QStringLiteral("{POS_SalesReturnsDetails.itemid}=0 And ") + S;

        const QString purchase = QStringLiteral("optPurchase");
        const QString main = QStringLiteral("{Item_Purchase.SalesPointCode} = 1");
        const QString branch = QStringLiteral("{Item_Purchase.SalesPointCode} = 2");
        // Purchases name the sales point by SalesPointCode: Main Store 1, Branch Store 2. In the
        // day book, Cash gives Payment=1, Span Cards Payment=2 and Both no payment condition.
        row("purchase daybook, Cash") << purchase << "optPurchaseDateWise" << "Main Store" << "optCash" << ""
            << "rptPurchaseDayBook.rpt" << main + " And {Item_Purchase.Payment}=1 and " + P;
        row("purchase daybook, Span Cards") << purchase << "optPurchaseDateWise" << "Branch Store" << "optCredit" << ""
            << "rptPurchaseDayBook.rpt" << branch + " And {Item_Purchase.Payment}=2 and " + P;
        row("purchase daybook, Both") << purchase << "optPurchaseDateWise" << "Main Store" << "optBoth" << ""
            << "rptPurchaseDayBook.rpt" << main + " And " + P;
        // "All" leaves out the sales point condition altogether, so the formula is the purchase
        // date range alone.
        row("purchase daybook, All: every sales point") << purchase << "optPurchaseDateWise" << "All" << "optBoth" << ""
            << "rptPurchaseDayBook.rpt" << P;
        // The empty entry keeps the section's first sales point, Branch Store (2); the payment
        // chosen earlier is left out.
        row("purchase sales point wise, first sales point, payment ignored") << purchase << "optPurchaseSalesPoint" << "" << "optCredit" << ""
            << "rptPurchaseSalesPointWise.rpt" << branch + " And " + P;
        row("purchase item wise, All") << purchase << "optPurchaseItemWise" << "All" << "" << ""
            << "rptPurchaseItemWise.rpt" << P;
        row("purchase bill wise, Cash") << purchase << "optPurchaseInvoiceWise" << "Main Store" << "optCash" << ""
            << "rptPurchaseBillWise.rpt" << main + " And {Item_Purchase.Payment}=1 and " + P;
        // Bill wise takes Payment=1 for Cash but has no payment condition for Span Cards.
        row("purchase bill wise, Span Cards: no payment condition") << purchase << "optPurchaseInvoiceWise" << "Main Store" << "optCredit" << ""
            << "rptPurchaseBillWise.rpt" << main + " And " + P;
        // The leading blank of the barcode is trimmed here too before it is quoted.
        row("purchase barcode") << purchase << "optPurchaseParticularBatch" << "Main Store" << "" << " 6281000010013"
            << "rptPurchaseBatchWise.rpt" << main + " And " + P + " And {Item_PurchaseDetails.BarcodeNo} = '6281000010013'";

        const QString preturn = QStringLiteral("optPurchaseReturns");
        row("purchase return daybook") << preturn << "optPReturnDateWise" << "Branch Store" << "" << ""
            << "rptPurchaseReturnDayBook.rpt" << QStringLiteral("{Item_PurchaseReturn.SalesPointCode} = 2 And ") + PR;
        row("purchase return sales point wise, All") << preturn << "optPReturnSalesPointWise" << "All" << "" << ""
            << "rptPurchaseReturnSalesPointWise.rpt" << PR;
        row("purchase return item wise") << preturn << "optPReturnItemWise" << "Main Store" << "" << ""
            << "rptPurchaseReturnsItemWise.rpt" << QStringLiteral("{Item_PurchaseReturn.SalesPointCode} = 1 And ") + PR;
        // With no item picked the purchase return item condition is iteMID = 0, placed after the
        // date range.
        row("purchase return particular item, none picked") << preturn << "optPReturnParticularItem" << "Main Store" << "" << ""
            << "rptPurchaseReturnsItemWise.rpt"
            << QStringLiteral("{Item_PurchaseReturn.SalesPointCode} = 1 And ") + PR + " And {Item_PurchaseReturnDetails.iteMID} = 0";

        const QString stock = QStringLiteral("optStock");
        const QString expiry = QStringLiteral("{Item_Stock.ExpDate}>=date(2021,7,1) and {Item_Stock.ExpDate}<=date(2021,7,31)");
        const QString damage = QStringLiteral("{Item_DamageEntry.EntryDate}>=date(2021,7,1) and {Item_DamageEntry.EntryDate}<=date(2021,7,31)");
        // The expiry list bounds the stock's expiry date by the two dates and names the sales
        // point by WarehouseID; "All" leaves only the range.
        row("expiry list") << stock << "optExpiryList" << "Main Store" << "" << ""
            << "rptExpiryList_Stock.rpt" << QStringLiteral("{Item_Stock.WarehouseID} = 1 And ") + expiry;
        row("expiry list, All") << stock << "optExpiryList" << "All" << "" << "" << "rptExpiryList_Stock.rpt" << expiry;
        // The damage report with an empty entry keeps the stock section's first sales point,
        // Branch Store (2).
        row("damage") << stock << "OptDamage" << "" << "" << ""
            << "rptDamageItemWise.rpt" << QStringLiteral("{Item_DamageEntry.SalesPointCode} = 2 And ") + damage;
        // Both stock analysis types open rptStockWareHouseWise.rpt. Dead lines run with an empty
        // formula, so even quantities below 1 show; Sales Point Wise keeps StockQty>=1 whatever
        // sales point is chosen.
        row("stock with minus stock") << stock << "optDeadLInes" << "Main Store" << "" << "" << "rptStockWareHouseWise.rpt" << "";
        row("stock sales point wise") << stock << "optWareHouse" << "Main Store" << "" << ""
            << "rptStockWareHouseWise.rpt" << "{rptStockPeriodicAnalyzer.StockQty}>=1";
    }

    void formulas()
    {
        QFETCH(QString, section);
        QFETCH(QString, type);
        QFETCH(QString, entry);
        QFETCH(QString, payment);
        QFETCH(QString, barcode);
        QFETCH(QString, file);
        QFETCH(QString, formula);

        auto& w = openReports();
        chooseJulyReport(section, payment, type);
        // The box is clicked before typing, since typeHere() sends keys to the focused widget.
        if (!barcode.isEmpty()) {
            QTest::mouseClick(w.txtBatchNumber, Qt::LeftButton);
            typeHere(barcode);
        }
        if (!entry.isEmpty())
            pick(entry);
        click(w.cmdShow);
        // No message at all may be shown: any refusal or error would also leave the run unchecked
        // below.
        QCOMPARE(Messages::texts(), QStringList{});
        QCOMPARE(ReportControl::runs().size(), 1);
        // The run is copied before it is compared, so the checks read one fixed record of it.
        const ReportControl::Run run = ReportControl::lastRun();
        QCOMPARE(run.fileName, ReportControl::programFolder() + QStringLiteral("\\Reports\\") + file);
        QCOMPARE(run.formula, formula);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        QCOMPARE(run.windowState, 2);
        QCOMPARE(run.destination, 0);
    }

    void reportsShowTheirRows_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QStringList>("rows");
        // Bills by day and time: 101 (1st), 102 (15th), 106 and 103 (31st, 103 late).
        QTest::newRow("sales daybook, All") << "optSales" << "optDayBook" << "All" << "optBoth"
                                            << QStringList{"101", "102", "106", "103"};
        // With noura and Span Cards the formula is user 5 and the shift range. Only shift 2 opened
        // in July, on the 15th; shift 1 opened on 30 June, so bill 101 of 1 July on that shift is
        // left out and 102 is the only row.
        QTest::newRow("sales daybook, a cashier's July shifts") << "optSales" << "optDayBook" << "noura" << "optCredit"
                                                               << QStringList{"102"};
        // The cashier's shift opened on the 31st runs on into 1 August; bill
        // 103 has pay code 0.
        QTest::newRow("sales daybook, a cashier, Cash: pay code not 0") << "optSales" << "optDayBook" << "cashier" << "optCash"
                                                                       << QStringList{"106", "104"};
        // The returns are dated 16 and 31 July; only the first was taken by noura, user 5.
        QTest::newRow("sales returns, All") << "optSalesReturns" << "optSReturnDateWise" << "All" << "" << QStringList{"1", "2"};
        QTest::newRow("sales returns, a cashier") << "optSalesReturns" << "optSReturnDateWise" << "noura" << "" << QStringList{"1"};
        // Purchases 5001 and 5002 are in July and 5003 on 2 August is not; Branch Store (2) has
        // only the second.
        QTest::newRow("purchases, All: both sales points") << "optPurchase" << "optPurchaseDateWise" << "All" << "optBoth"
                                                          << QStringList{"1", "2"};
        QTest::newRow("purchases, one sales point") << "optPurchase" << "optPurchaseDateWise" << "Branch Store" << "optBoth"
                                                   << QStringList{"2"};
        QTest::newRow("purchase returns, All") << "optPurchaseReturns" << "optPReturnDateWise" << "All" << "" << QStringList{"1", "2"};
        QTest::newRow("purchase returns, one sales point") << "optPurchaseReturns" << "optPReturnDateWise" << "Main Store" << ""
                                                          << QStringList{"1"};
        // Stock expiring on 20 and 28 July is listed, the lot expiring on 1 September is not;
        // dates print as dd/MMM/yyyy.
        QTest::newRow("expiry, All") << "optStock" << "optExpiryList" << "All" << "" << QStringList{"20/Jul/2021", "28/Jul/2021"};
        // The two damage entries of 12 and 14 July; only the second belongs to Branch Store.
        QTest::newRow("damage, All") << "optStock" << "OptDamage" << "All" << "" << QStringList{"12/Jul/2021", "14/Jul/2021"};
        QTest::newRow("damage, one sales point") << "optStock" << "OptDamage" << "Branch Store" << "" << QStringList{"14/Jul/2021"};
    }

    void reportsShowTheirRows()
    {
        QFETCH(QString, section);
        QFETCH(QString, type);
        QFETCH(QString, entry);
        QFETCH(QString, payment);
        QFETCH(QStringList, rows);
        auto& w = openReports();
        chooseJulyReport(section, payment, type);
        // pick() is always called here, so every row names its entry.
        pick(entry);
        click(w.cmdShow);
        QVERIFY2(ReportControl::lastRun().error.isEmpty(), qPrintable(ReportControl::lastRun().error));
        QCOMPARE(detailFirstCells(), rows);
    }

    void barcodeWithApostropheSelectsThatBarcode()
    {
        auto& w = openReports();
        salesChosenThenJuly();
        clickOption(QStringLiteral("optSalesParticularBatchWise"));
        QTest::mouseClick(w.txtBatchNumber, Qt::LeftButton);
        typeHere(QStringLiteral("O'NEIL-7"));
        click(w.cmdShow);
        QVERIFY2(ReportControl::lastRun().error.isEmpty(), qPrintable(ReportControl::lastRun().error));
        // O'NEIL-7 is the barcode of one sales line of the shop, so exactly one detail row shows;
        // the apostrophe is matched as part of the barcode.
        QCOMPARE(ReportControl::lastRun().document->detailRows, 1);
        // An apostrophe cannot end the text early and add a condition.
        QTest::mouseClick(w.txtBatchNumber, Qt::LeftButton);
        w.txtBatchNumber->selectAll();
        typeHere(QStringLiteral("x' or 'a'='a"));
        click(w.cmdShow);
        QVERIFY2(ReportControl::lastRun().error.isEmpty(), qPrintable(ReportControl::lastRun().error));
        QCOMPARE(ReportControl::lastRun().document->detailRows, 0);
    }

    void refusals()
    {
        auto& w = openReports();
        salesChosenThenJuly();
        clickOption(QStringLiteral("optSalesParticularBatchWise"));
        // Each refusal shows two messages, the type's own first and then the generic one, and puts
        // the focus in the box that needs filling; no report runs.
        click(w.cmdShow);
        QCOMPARE(Messages::texts(), (QStringList{"Enter the Batch No.", "Please select a Report type"}));
        QCOMPARE(focusedName(), QStringLiteral("txtBatchNumber"));
        QVERIFY(ReportControl::runs().isEmpty());

        Messages::clear();
        clickOption(QStringLiteral("optSalesParticularItemWise"));
        click(w.cmdShow);
        QCOMPARE(Messages::texts(), (QStringList{"Select an Item to get details.", "Please select a Report type"}));
        QCOMPARE(focusedName(), QStringLiteral("txtItemCode"));

        // A type whose panel the section click hid: the refusal shows the
        // panel again and puts the focus in its box.
        Messages::clear();
        // The purchase barcode type is chosen, then Sales and Purchase are clicked again: the type
        // stays chosen while its panel is hidden by the section change.
        clickOption(QStringLiteral("optPurchase"));
        clickOption(QStringLiteral("optPurchaseParticularBatch"));
        clickOption(QStringLiteral("optSales"));
        clickOption(QStringLiteral("optPurchase"));
        QVERIFY(!w.Frame_Batch->isVisible());
        // The refusal uses the purchase wording "Barcode No." rather than "Batch No.", and shows
        // the hidden panel again before moving the focus into it.
        click(w.cmdShow);
        QCOMPARE(Messages::texts(), (QStringList{"Enter the Barcode No.", "Please select a Report type"}));
        QVERIFY(w.Frame_Batch->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("txtBatchNumber"));

        Messages::clear();
        // Going through Stock and back hides the item panel too; the refusal shows the item panel
        // and keeps the barcode panel hidden.
        clickOption(QStringLiteral("optPurchaseParticularItem"));
        clickOption(QStringLiteral("optStock"));
        clickOption(QStringLiteral("optPurchase"));
        click(w.cmdShow);
        QCOMPARE(Messages::texts(), (QStringList{"Select an Item to get the details", "Please select a Report type"}));
        QVERIFY(w.Frame_Item->isVisible() && !w.Frame_Batch->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("txtItemCode"));

        // Stock without a type.
        Messages::clear();
        // Stock has its own type options, so the types chosen under Purchase count for nothing
        // there.
        clickOption(QStringLiteral("optStock"));
        click(w.cmdShow);
        QCOMPARE(Messages::texts(), QStringList{"Please select a Report type"});
        QVERIFY(ReportControl::runs().isEmpty());
    }

    void itemFinderHandsTheItemOver()
    {
        auto& w = openReports();
        salesChosenThenJuly();
        clickOption(QStringLiteral("optSalesParticularItemWise"));
        // Enter on the particular item type goes into the item code box.
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtItemCode"));
        // Text in the code box with Enter opens the finder in its report mode, searching on item
        // name, with an empty keyword box; the report window stays enabled behind it.
        typeHere(QStringLiteral("zz"));
        key(Qt::Key_Return);
        QVERIFY(formLoaded<frmFindItem>());
        auto& f = form<frmFindItem>();
        QCOMPARE(f.lblChecker->text(), QStringLiteral("REPORTS"));
        QCOMPARE(f.cmbSearchOn->currentText(), QStringLiteral("Item Name"));
        QTRY_COMPARE(focusedName(), QStringLiteral("txtKeyword"));
        QCOMPARE(f.txtKeyword->text(), QString()); // what was typed here is not passed on
        QVERIFY(w.isEnabled());

        // "ab" finds the three items whose names start with it. The grid has a heading row, hence
        // four rows; column 1 numbers the items from 1, column 4 holds names in name order, and
        // columns 2 and 7 stay empty in this mode.
        typeHere(QStringLiteral("ab"));
        key(Qt::Key_Return);
        FlexGrid* g = f.flxItemDetails;
        QCOMPARE(g->Rows(), 4);
        QStringList names, numbers;
        for (int r = 1; r < g->Rows(); ++r) {
            names << g->TextMatrix(r, 4);
            numbers << g->TextMatrix(r, 1);
            QCOMPARE(g->TextMatrix(r, 2), QString());
            QCOMPARE(g->TextMatrix(r, 7), QString());
        }
        QCOMPARE(names, (QStringList{"Abaya Soap", "Abc Biscuits", "Able Tea"}));
        QCOMPARE(numbers, (QStringList{"1", "2", "3"}));
        QCOMPARE(focusedName(), QStringLiteral("flxItemDetails"));
        // Enter on the grid picks its current row, the first, Abaya Soap: the finder closes, and
        // its id 40, code AB100 and name go into the report window, whose focus moves on to From.
        key(Qt::Key_Return);
        QVERIFY(!formLoaded<frmFindItem>());
        QCOMPARE(w.txtitemid->text(), QStringLiteral("40"));
        QCOMPARE(w.txtItemCode->text(), QStringLiteral("AB100"));
        QCOMPARE(w.txtItmName->text(), QStringLiteral("Abaya Soap"));
        QTRY_COMPARE(focusedName(), QStringLiteral("dtpFrom"));

        // With "All" the item condition comes before the invoice date range. Item 40 was sold only
        // on the bill of 15 July, so one detail line shows, dated 15/Jul/2021.
        click(w.cmdShow);
        QCOMPARE(ReportControl::lastRun().formula, QStringLiteral("{POS_SalesDetailes.itemid}=40 And ") + I);
        QCOMPARE(detailFirstCells(), QStringList{"15/Jul/2021"});

        // With an item chosen, Enter in the code box does not open the finder.
        QTest::mouseClick(w.txtItemCode, Qt::LeftButton);
        key(Qt::Key_Return);
        QVERIFY(!formLoaded<frmFindItem>());
        // Emptying the name forgets the item; typing sets no id.
        QTest::mouseClick(w.txtItmName, Qt::LeftButton);
        w.txtItmName->selectAll();
        key(Qt::Key_Backspace);
        QCOMPARE(w.txtItemCode->text(), QString());
        QCOMPARE(w.txtitemid->text(), QString());

        // An item without a code, picked while the code box holds text,
        // keeps its id.
        QTest::mouseClick(w.txtItemCode, Qt::LeftButton);
        typeHere(QStringLiteral("zz"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtKeyword"));
        typeHere(QStringLiteral("abc"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QVERIFY(!formLoaded<frmFindItem>());
        QCOMPARE(w.txtitemid->text(), QStringLiteral("41"));
        QCOMPARE(w.txtItemCode->text(), QString());
        QCOMPARE(w.txtItmName->text(), QStringLiteral("Abc Biscuits"));
        QTRY_COMPARE(focusedName(), QStringLiteral("dtpFrom"));
        click(w.cmdShow);
        QCOMPARE(ReportControl::lastRun().formula, QStringLiteral("{POS_SalesDetailes.itemid}=41 And ") + I);

        // Emptying the code with Backspace forgets the item as well.
        QTest::mouseClick(w.txtItemCode, Qt::LeftButton);
        QCOMPARE(focusedName(), QStringLiteral("txtItemCode"));
        typeHere(QStringLiteral("A"));
        key(Qt::Key_End);
        key(Qt::Key_Backspace);
        QCOMPARE(w.txtItmName->text(), QString());
        QCOMPARE(w.txtitemid->text(), QString());
    }

    void finderSearchesByCodeAndKeepsPatterns()
    {
        auto& w = openReports();
        QTRY_VERIFY(w.optSales->Value());
        auto& f = itemFinderFromCodeBox();
        QTRY_COMPARE(focusedName(), QStringLiteral("txtKeyword"));
        // Index 2 searches on item code by prefix: AB100 and AB300 match, Abc Biscuits has no code
        // and is not listed, so two rows follow the heading.
        f.cmbSearchOn->setCurrentIndex(2); // Item Code
        f.txtKeyword->setFocus();
        typeHere(QStringLiteral("AB"));
        key(Qt::Key_Return);
        // By code prefix, in name order; an item without a code never shows.
        QCOMPARE(f.flxItemDetails->Rows(), 3);
        QCOMPARE(f.flxItemDetails->TextMatrix(1, 4), QStringLiteral("Abaya Soap"));
        QCOMPARE(f.flxItemDetails->TextMatrix(2, 4), QStringLiteral("Able Tea"));
        // % keeps its pattern meaning; an apostrophe is searched as itself.
        f.cmbSearchOn->setCurrentIndex(0);
        f.txtKeyword->setFocus();
        f.txtKeyword->selectAll();
        typeHere(QStringLiteral("a%tea"));
        key(Qt::Key_Return);
        QCOMPARE(f.flxItemDetails->Rows(), 2);
        QCOMPARE(f.flxItemDetails->TextMatrix(1, 4), QStringLiteral("Able Tea"));
        f.txtKeyword->setFocus();
        f.txtKeyword->selectAll();
        // "o'x" matches no item and runs without error: the grid keeps only its heading row and
        // the focus stays in the keyword box.
        typeHere(QStringLiteral("o'x"));
        key(Qt::Key_Return);
        QCOMPARE(f.flxItemDetails->Rows(), 1);
        QCOMPARE(focusedName(), QStringLiteral("txtKeyword"));
        // Sales Rate lists nothing here and keeps the list.
        f.cmbSearchOn->setCurrentIndex(0);
        f.txtKeyword->setFocus();
        f.txtKeyword->selectAll();
        typeHere(QStringLiteral("ab"));
        key(Qt::Key_Return);
        QCOMPARE(f.flxItemDetails->Rows(), 4);
        QSignalSpy none(f.flxItemDetails, &QTableWidget::itemChanged);
        // Signals are blocked so that changing the search to index 3 runs no handler;
        // GetMedicines() is then called directly with that choice, and the grid keeps its four
        // rows.
        f.cmbSearchOn->blockSignals(true);
        f.cmbSearchOn->setCurrentIndex(3);
        f.cmbSearchOn->blockSignals(false);
        f.GetMedicines();
        QCOMPARE(f.flxItemDetails->Rows(), 4);

        // Close in this mode only closes the finder.
        QTest::mouseClick(f.cmdClose, Qt::LeftButton);
        QVERIFY(!formLoaded<frmFindItem>());
        QVERIFY(formLoaded<frmReports>());
        QCOMPARE(w.txtitemid->text(), QString());
    }

    void pickAfterTheReportWindowClosedOnlyClosesTheFinder()
    {
        auto& w = openReports();
        QTRY_VERIFY(w.optSales->Value());
        auto& f = itemFinderFromCodeBox();
        // The report window closes while the finder is open; the finder stays loaded.
        click(w.cmdClose);
        QVERIFY(!formLoaded<frmReports>());
        QVERIFY(formLoaded<frmFindItem>());
        QApplication::setActiveWindow(&f);
        f.txtKeyword->setFocus();
        typeHere(QStringLiteral("ab"));
        // The first Enter runs the search and the second picks a row. With no report window to
        // fill, the pick only closes the finder, and the report window is not loaded again.
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QVERIFY(!formLoaded<frmFindItem>());
        QVERIFY(!formLoaded<frmReports>());
    }

    void stockAnalysisRefillsItsTableOnce()
    {
        auto& w = openReports();
        salesChosenThenJuly();
        clickOption(QStringLiteral("optStock"));
        pick(QStringLiteral("Main Store"));
        // Dead lines refill the analysis table before the report runs; the hook records every
        // statement the program sends during Show.
        clickOption(QStringLiteral("optDeadLInes"));
        QStringList statements;
        db().beforeStatement = [&](const QString& sql) { statements << sql; };
        click(w.cmdShow);
        db().beforeStatement = nullptr;
        // The table is emptied and then filled by the stored procedure for the chosen dates,
        // written dd/MMM/yyyy; the report runs once afterwards.
        QVERIFY(statements.contains(QStringLiteral("delete from rptStockPeriodicAnalyzer")));
        QVERIFY(statements.contains(QStringLiteral("sp_GetStockPeriodicAnalyzer'01/Jul/2021','31/Jul/2021'")));
        QCOMPARE(ReportControl::runs().size(), 1);
        // The report shows every row of the table, as dead lines have an empty formula, and rows
        // with a quantity below 1 are among them.
        const int rows = countRows(QStringLiteral("rptStockPeriodicAnalyzer"));
        QVERIFY(rows > 0);
        QCOMPARE(ReportControl::lastRun().document->detailRows, rows);
        QVERIFY(countRows(QStringLiteral("rptStockPeriodicAnalyzer"), QStringLiteral("StockQty < 1")) > 0);

        // Again, with another sales point: the same rows, not twice as many.
        pick(QStringLiteral("Branch Store"));
        click(w.cmdShow);
        QCOMPARE(ReportControl::runs().size(), 2);
        QCOMPARE(countRows(QStringLiteral("rptStockPeriodicAnalyzer")), rows);
        QCOMPARE(ReportControl::lastRun().document->detailRows, rows);

        // Sales Point Wise leaves out quantities below 1.
        clickOption(QStringLiteral("optWareHouse"));
        click(w.cmdShow);
        QCOMPARE(ReportControl::runs().size(), 3);
        QCOMPARE(ReportControl::lastRun().formula, QStringLiteral("{rptStockPeriodicAnalyzer.StockQty}>=1"));
        QCOMPARE(ReportControl::lastRun().document->detailRows,
                 countRows(QStringLiteral("rptStockPeriodicAnalyzer"), QStringLiteral("StockQty >= 1")));
        QVERIFY(Messages::shown().isEmpty());
    }

    void anotherStationCannotMixItsPeriodIntoTheAnalysis()
    {
        auto& w = openReports();
        salesChosenThenJuly();
        clickOption(QStringLiteral("optStock"));
        // Dead lines are chosen so that Show runs the emptying and the fill.
        clickOption(QStringLiteral("optDeadLInes"));
        Station other;
        // Starts true: if the hook never fired, the check after Show fails, so the test cannot
        // pass without the other station having tried.
        bool otherWrote = true;
        // The other station empties and fills the table for its own period
        // while this one is between its emptying and its fill.
        db().beforeStatement = [&](const QString& sql) {
            if (sql.startsWith(QStringLiteral("sp_GetStockPeriodicAnalyzer")))
                otherWrote = other.run(QStringLiteral("delete from rptStockPeriodicAnalyzer"))
                    && other.run(QStringLiteral("insert into rptStockPeriodicAnalyzer (Item_ID, WarehouseID, FromDate, "
                                                "ToDate, StockQty) values (1, 1, '2021-06-01', '2021-06-30', 99)"));
        };
        click(w.cmdShow);
        db().beforeStatement = nullptr;
        QVERIFY(!otherWrote);
        // No row of any period but July is left, and no item and sales point pair appears twice,
        // as the other station's row would have made one.
        QCOMPARE(countRows(QStringLiteral("rptStockPeriodicAnalyzer"), QStringLiteral("FromDate <> '2021-07-01'")), 0);
        QCOMPARE(rowTexts(QStringLiteral("select count(*) from (select Item_ID, WarehouseID from rptStockPeriodicAnalyzer "
                                         "group by Item_ID, WarehouseID having count(*) > 1)")),
                 QStringList{"0"});
    }

    // Another station's run between this one's fill and its reading of the
    // rows cannot replace the rows this one shows.
    void anotherStationCannotReplaceTheRowsShown()
    {
        auto& w = openReports();
        salesChosenThenJuly();
        clickOption(QStringLiteral("optStock"));
        clickOption(QStringLiteral("optDeadLInes"));
        Station other;
        bool otherWrote = false;
        // The hook fires when the report reads the analysis table. The other station's write has
        // to fail there too, so this station still holds the table from its fill until its rows
        // have been read.
        db().beforeStatement = [&](const QString& sql) {
            if (sql.startsWith(QStringLiteral("select")) && sql.contains(QStringLiteral("from rptStockPeriodicAnalyzer")))
                otherWrote = other.run(QStringLiteral("delete from rptStockPeriodicAnalyzer"))
                    && other.run(QStringLiteral("insert into rptStockPeriodicAnalyzer (Item_ID, WarehouseID, FromDate, "
                                                "ToDate, StockQty) values (1, 1, '2021-06-01', '2021-06-30', 99)"));
        };
        click(w.cmdShow);
        db().beforeStatement = nullptr;
        QVERIFY(!otherWrote);
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(ReportControl::runs().size(), 1);
        // Every row of the table is of July, there is more than one, and the report shows all of
        // them.
        const int rows = countRows(QStringLiteral("rptStockPeriodicAnalyzer"), QStringLiteral("FromDate = '2021-07-01'"));
        QVERIFY(rows > 1);
        QCOMPARE(countRows(QStringLiteral("rptStockPeriodicAnalyzer")), rows);
        QCOMPARE(ReportControl::lastRun().document->detailRows, rows);
    }

    void failingAnalysisSaysSoAndRunsNothing()
    {
        auto& w = openReports();
        salesChosenThenJuly();
        clickOption(QStringLiteral("optStock"));
        // A first run fills the table, and its row count is kept to compare with after the
        // failure.
        clickOption(QStringLiteral("optWareHouse"));
        click(w.cmdShow);
        const int rows = countRows(QStringLiteral("rptStockPeriodicAnalyzer"));
        Messages::clear();
        // The fill is made to fail: one message carries the error, and no second report run takes
        // place.
        failStatement(QStringLiteral("sp_GetStockPeriodicAnalyzer"), QStringLiteral("disk full"));
        click(w.cmdShow);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::last().contains(QStringLiteral("disk full")));
        QCOMPARE(ReportControl::runs().size(), 1);
        // The emptying was taken back with the failed fill.
        QCOMPARE(countRows(QStringLiteral("rptStockPeriodicAnalyzer")), rows);
    }

    void reportThatCannotRunIsReportedAndSettingsStay()
    {
        auto& w = openReports();
        salesChosenThenJuly();
        clickOption(QStringLiteral("optSalesInvoiceWise"));
        pick(QStringLiteral("noura"));
        // Every statement beginning "select " fails with a lock error, so the report cannot read
        // its rows.
        failStatement(QStringLiteral("select "), QStringLiteral("database is locked"));
        click(w.cmdShow);
        // One message carries the error, and the window stays open with the type, the user and the
        // dates as they were, so Show can be clicked again as is.
        db().beforeStatement = nullptr;
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::last().contains(QStringLiteral("database is locked")));
        QVERIFY(w.isVisible());
        QVERIFY(w.optSalesInvoiceWise->Value());
        QCOMPARE(w.cmbSalesPoint->currentText(), QStringLiteral("noura"));
        QCOMPARE(w.dtpFrom->date(), QDate(2021, 7, 1));
        Messages::clear();
        // With the hook cleared, the same settings run without error.
        click(w.cmdShow);
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(ReportControl::lastRun().error.isEmpty());
    }

    void tillSavesWhileAReportIsOpen()
    {
        // A long month: 2000 more bills, more than a preview opens with.
        runSql(QStringLiteral(
            "with recursive b(i) as (select 1000 union all select i + 1 from b where i < 2999) "
            "insert into POS_ItemSale select i, i, date('2021-07-01', '+' || (i % 31) || ' days'), 1, 'Cash Customer', "
            "'TILL1', 5, '1', 1, 1, 5, 0.75, 5.75, 0, 5.75, 0, 0, '', '12:00:00', 2, 1, 1 from b;"
            "insert into POS_SalesDetailes select SalesId, 1, 1, '6281000010013', 5.75, 1, 1, 1 from POS_ItemSale "
            "where SalesId >= 1000;"));
        auto& w = openReports();
        salesChosenThenJuly();
        clickOption(QStringLiteral("optSalesInvoiceWise"));
        click(w.cmdShow);
        // A report this long opens a preview on its first rows, which stays open while the rest is
        // read.
        QCOMPARE(w.rpt->previews().size(), 1);
        ReportPreview* preview = w.rpt->previews().first();
        const auto first = preview->documentPtr();
        // Another station writes a bill while the preview is open: its short
        // lock wait (300 ms) would make these statements fail if the preview
        // still held a read open.
        Station till;
        // "begin immediate" takes the write lock at once; with the 300 ms wait, the insert and
        // commit pass only if the preview holds no read open on the file.
        QVERIFY(till.run(QStringLiteral("begin immediate")));
        QVERIFY(till.run(QStringLiteral("insert into POS_ItemSale (SalesId, InvNo, InvDate, UserID, Payment, CompanyID) "
                                        "values (99, 199, '2021-08-02', 2, '1', 1)")));
        QVERIFY(till.run(QStringLiteral("commit")));
        // Bill 99 is dated 2 August, outside the report's range, so it does not change the count
        // below.
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale"), QStringLiteral("SalesId = 99")), 1);
        // The preview opened on the first bills and then shows them all.
        QCOMPARE(first->body.last().text(), QStringLiteral("Reading the rest of the report..."));
        // The preview changes to the whole document on its own; QTRY waits for the swap.
        QTRY_VERIFY(preview->documentPtr() != first);
        // Cash bills of July: 101 and the 2000 more.
        QCOMPARE(preview->document().lines(report::Band::GroupHeader).size(), 2 * 2001);
    }

    // The preview opens with its page as wide as the page area, whether it
    // comes up maximised or at a size of its own, and keeps fitting the
    // width while the zoom is "Page Width".
    void previewFitsThePageToItsWidth_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("shown maximised") << true;
        QTest::newRow("shown normal") << false;
    }
    void previewFitsThePageToItsWidth()
    {
        QFETCH(bool, maximised);
        auto& w = openReports();
        salesChosenThenJuly();
        clickOption(QStringLiteral("optSalesInvoiceWise"));
        // Maximised as the window runs it; else made hidden and then shown
        // by itself at a size.
        ReportControl::setShowWindows(maximised);
        click(w.cmdShow);
        QCOMPARE(w.rpt->previews().size(), 1);
        ReportPreview* preview = w.rpt->previews().first();
        if (!maximised) {
            // The maximised state the control gave the hidden window is
            // taken back before it is shown.
            preview->setWindowState(Qt::WindowNoState);
            // The state change is handled before the resize, so the size set next is not
            // overridden by the maximised state.
            QCoreApplication::processEvents();
            preview->resize(900, 560);
            preview->show();
        }
        auto* area = preview->findChild<QScrollArea*>(QStringLiteral("pageArea"));
        auto* page = preview->findChild<QWidget*>(QStringLiteral("pageView"));
        QVERIFY(area && page);
        // The zoom starts on "Page Width", the mode in which the page follows the width of its
        // area.
        QCOMPARE(preview->findChild<QComboBox*>(QStringLiteral("cmbZoom"))->currentText(), QStringLiteral("Page Width"));
        // The page with its grey margin fills the width less a few pixels.
        const auto fits = [&] {
            const int room = area->viewport()->width();
            return room > 400 && page->width() <= room && page->width() >= room - 40;
        };
        const auto sizes = [&] {
            return QStringLiteral("page %1 px in %2 px").arg(page->width()).arg(area->viewport()->width());
        };
        // From its first showing on.
        QVERIFY(preview->isVisible());
        // Checked once right after showing and again after the window is exposed, so the fit holds
        // from the first paint, not only after a later resize.
        QVERIFY2(fits(), qPrintable(sizes()));
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QCOMPARE(bool(preview->windowState() & Qt::WindowMaximized), maximised);
        QVERIFY2(fits(), qPrintable(sizes()));

        // A narrower window: the page follows.
        preview->showNormal();
        preview->resize(640, 480);
        QTRY_VERIFY2(fits(), qPrintable(sizes()));
    }

    void closeUnloadsAndReopensFresh()
    {
        auto& w = openReports();
        QTRY_VERIFY(w.optSales->Value());
        // Purchase is chosen before closing, so that a window which kept its state would reopen on
        // Purchase.
        clickOption(QStringLiteral("optPurchase"));
        click(w.cmdClose);
        QVERIFY(!formLoaded<frmReports>());
        // Opening again gives a new window: Sales chosen, not Purchase, and "All" in the list.
        auto& again = openReports();
        QTRY_VERIFY(again.optSales->Value());
        QVERIFY(!again.optPurchase->Value());
        QCOMPARE(again.cmbSalesPoint->currentText(), QStringLiteral("All"));
    }
};

// The test class is declared with Q_OBJECT in this source file, so its moc output is included
// right after.
QUENNOR_TEST_MAIN(TestReportWindow)
#include "test_reportwindow.moc"
