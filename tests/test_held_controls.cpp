// Every window that holds a document after a save whose answer was lost, the
// database server down: every control on it that is not one of its look-up
// commands is clicked, double-clicked and given keys, and the document stays
// on screen as it was sent; once the server is back, the look-up stores it as
// it was sent, not as the clicks would have left it.
#include "Fixture.h"
#include "HeldDocument.h"
#include "Keyboard.h"
#include "LostAnswer.h"
#include "SaleDriver.h"
#include "StockEntryDriver.h"
#include "TdsEndpoint.h"
#include "TileMenu.h"
#include "TillServer.h"

#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "app/frmclosedroppayout.h"
#include "app/frmdroppayout.h"
#include "catalogue/frmItemMCMaster.h"
#include "catalogue/frmItemMaster.h"
#include "opening_stock/frmOpeningStockEntry.h"
#include "parties/frmCustomerMaster.h"
#include "parties/frmSupplierMaster.h"
#include "platform/Controls.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "platform/OptionButton.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"
#include "platform/System.h"
#include "purchase/frmFindPurchase.h"
#include "purchase/frmItemPurchase.h"
#include "returns/frmSalesreturn.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace testenv;

namespace {
const QString kUser = QStringLiteral("till");
const QString kPassword = QStringLiteral("s3cret");
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 5, 7));
// The cashier's shift, open on this till.
const char* kShift = "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', '08:00:00', 100, 0, 100, 0, 1);\n";

QString stored(const QString& sql) { return tds::sqliteRows(databasePath(), sql).join(QLatin1Char('\n')); }

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }

// A box of its own that a click only puts the focus in (not the text part
// of a pick box or a date).
bool plainBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget())
        && !qobject_cast<const QComboBox*>(w->parentWidget()) && (w->focusPolicy() & Qt::ClickFocus);
}

bool showing(const QWidget* w) { return w->isVisible() && w->isEnabled() && !w->rect().isEmpty(); }
} // namespace

class TestHeldControls : public QObject {
    Q_OBJECT
    tds::TillServer m_server{kUser, kPassword};

    // The till connected, with the start's check of the table of marks, as
    // the program's start.
    void connectTill() { m_server.connectTill(2, true); }


    // Every control of the window that is not one of its look-up commands
    // is clicked and double-clicked (a grid on each of its cells), and every
    // control the focus reaches by Tab is given keys that change things
    // elsewhere. After each, the window shows what it showed before. The
    // boxes a click only moves the focus into take the focus, unrefused.
    void clickAndPressEverything(Form& w, const QStringList& lookUps, const QList<int>& lookUpKeys)
    {
        const auto isLookUp = [&](const QWidget* c) {
            for (const QWidget* p = c; p && p != &w; p = p->parentWidget())
                if (lookUps.contains(p->objectName()))
                    return true;
            return false;
        };
        // The focus taken through every box first, by Tab and by clicks: a
        // box that puts its number in its own form when the focus leaves it
        // ("" to "0.00") does so here.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (int stop = 0; stop < 40; ++stop)
            pressKey(Qt::Key_Tab);
        for (int round = 0; round < 2; ++round)
            for (QWidget* c : w.findChildren<QWidget*>())
                if (showing(c) && plainBox(c))
                    QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
        const QStringList before = screenOf(&w);
        // What went wrong after the user's action `what`, or nothing.
        const auto changedBy = [&](const QString& what) -> QString {
            if (!w.isVisible())
                return what + QStringLiteral(" closed the window");
            const QStringList now = screenOf(&w);
            for (int i = 0; i < std::max(now.size(), before.size()); ++i)
                if (now.value(i) != before.value(i))
                    return QStringLiteral("%1 changed \"%2\" to \"%3\"").arg(what, before.value(i), now.value(i));
            // Only the refusal is ever told.
            for (const QString& told : Messages::texts())
                if (!told.contains(QStringLiteral(" may already be stored: ")))
                    return what + QStringLiteral(" told: ") + told;
            return {};
        };
        QString why;

        QList<QPointer<QWidget>> controls;
        for (QWidget* c : w.findChildren<QWidget*>())
            controls << c;
        for (const QPointer<QWidget>& c : controls) {
            if (!c || !showing(c) || isLookUp(c))
                continue;
            if (auto* g = qobject_cast<FlexGrid*>(c.data())) {
                for (int r = 0; r < g->Rows(); ++r) {
                    for (int col = 0; col < g->Cols(); ++col) {
                        const QRect cell = g->visualRect(g->model()->index(r, col));
                        if (cell.isEmpty() || !g->viewport()->rect().contains(cell.center()))
                            continue;
                        Messages::clear();
                        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
                        QVERIFY2((why = changedBy(QStringLiteral("A click on %1 (%2, %3)").arg(nameOf(g)).arg(r).arg(col))).isEmpty(), qPrintable(why));
                        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
                        QVERIFY2((why = changedBy(QStringLiteral("A double click on %1 (%2, %3)").arg(nameOf(g)).arg(r).arg(col))).isEmpty(), qPrintable(why));
                    }
                }
                continue;
            }
            Messages::clear();
            const QPoint middle = c->rect().center();
            QTest::mouseClick(c, Qt::LeftButton, {}, middle);
            QVERIFY2((why = changedBy(QStringLiteral("A click on ") + nameOf(c))).isEmpty(), qPrintable(why));
            if (c && plainBox(c)) {
                QVERIFY2(Messages::texts().isEmpty(), qPrintable(QStringLiteral("A click into %1 was refused")
                                                                     .arg(nameOf(c))));
                QVERIFY2(QApplication::focusWidget() == c,
                         qPrintable(QStringLiteral("A click into %1 left the focus elsewhere").arg(nameOf(c))));
            }
            if (c && showing(c)) {
                QTest::mouseDClick(c, Qt::LeftButton, {}, middle);
                QVERIFY2((why = changedBy(QStringLiteral("A double click on ") + nameOf(c))).isEmpty(), qPrintable(why));
            }
        }

        // Keys, into whatever has the focus, the focus moved on by Tab.
        QList<int> keys{Qt::Key_Delete, Qt::Key_Space, Qt::Key_Backspace, Qt::Key_Insert, Qt::Key_Plus,
                        Qt::Key_Minus};
        for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f)
            keys << f;
        for (int key : lookUpKeys)
            keys.removeAll(key);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (int stop = 0; stop < 40; ++stop) {
            QWidget* at = focused();
            if (at && at->window() == &w && !isLookUp(at)) {
                for (int key : keys) {
                    Messages::clear();
                    pressKey(Qt::Key(key));
                    QVERIFY2((why = changedBy(QStringLiteral("Key %1 in %2").arg(QKeySequence(key).toString(), nameOf(at)))).isEmpty(), qPrintable(why));
                }
            }
            pressKey(Qt::Key_Tab);
        }
    }


private slots:
    void initTestCase()
    {
        sys::setNowOverride([] { return kNow; });
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        ReportControl::setShowWindows(false);
    }

    void init() { m_server.init(QString::fromLatin1(kShift)); }

    void cleanup() { m_server.cleanup(); }

    // The window's document saved, the commit's answer lost (it did not
    // run) and the server down; every control clicked and keyed. The screen
    // stays as sent; the server back, the look-up finds it not stored and
    // stores it as it was sent.
    void everyControlLeavesTheHeldDocumentAsSent_data()
    {
        QTest::addColumn<QString>("window");
        // The window's look-up commands, left alone.
        QTest::addColumn<QStringList>("lookUps");
        QTest::addColumn<QList<int>>("lookUpKeys");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        const QStringList usual{QStringLiteral("cmdNew"), QStringLiteral("cmdSave"), QStringLiteral("cmdCancel"),
                                QStringLiteral("cmdClose")};
        const QString purchase = QStringLiteral(
            "select p.PurchaseId, p.SupCode, p.InvNo, d.ItemId, d.PurchaseQty from Item_Purchase p join Item_PurchaseDetails d "
            "on d.purchaseId = p.PurchaseId order by 1, 4");
        QTest::newRow("purchase") << "purchase" << usual << QList<int>{Qt::Key_F7, Qt::Key_F9} << purchase
                                  << "1|1|41|9|5\n1|1|41|10|3";
        QTest::newRow("purchase edit") << "purchase edit" << usual << QList<int>{Qt::Key_F7, Qt::Key_F9} << purchase
                                       << "1|1|41|9|5\n1|1|41|10|3";
        QTest::newRow("opening stock")
            << "opening stock" << usual << QList<int>{Qt::Key_F9}
            << "select o.entryId, o.Open_NO, d.ItemId from Item_OpeningStock o join Item_OpeningStockDetails d on "
               "d.entryId = o.entryId order by 1, 3"
            << "1|41|9\n1|41|10";
        QTest::newRow("customer") << "customer" << usual << QList<int>{}
                                  << "select custcode, custname from POS_CustomerMaster where custcode > 3"
                                  << "4|Party 41";
        QTest::newRow("supplier") << "supplier" << usual << QList<int>{}
                                  << "select supcode, supname, locname from Item_SupplierMaster where supcode > 2"
                                  << "3|Party 41|Jeddah";
        const QStringList items = usual + QStringList{QStringLiteral("CmdDelete")};
        QTest::newRow("item batch") << "item batch" << items << QList<int>{Qt::Key_F8, Qt::Key_F9}
                                    << "select itemname, printf('%.2f', SalesRate) from Item_Master where itemname = "
                                       "'Kite'"
                                    << "Kite|2.00";
        QTest::newRow("item change") << "item change" << items << QList<int>{Qt::Key_F8, Qt::Key_F9}
                                     << "select itemname, printf('%.2f', SalesRate) from Item_Master where itemid = 1"
                                     << "Fresh Milk 1L|6.25";
        QTest::newRow("item group") << "item group" << usual << QList<int>{}
                                    << "select MCID, MerchandizeCategory from Item_MerchandizeCategory where MCID > 11"
                                    << "12|Group 41";
        const QStringList till{QStringLiteral("cmdchange"), QStringLiteral("cmdCancel")};
        QTest::newRow("till opening") << "till opening" << till << QList<int>{}
                                      << "select EntryID, DropAmount from POS_OpeningCash where EntryID > 5"
                                      << "6|500";
        QTest::newRow("till closing") << "till closing" << till << QList<int>{}
                                      << "select entryID, OpenEntryID from POS_ClosingCash" << "1|5";
        QTest::newRow("return") << "return"
                                << QStringList{QStringLiteral("cmdSave"), QStringLiteral("cmdCancel"),
                                               QStringLiteral("cmdClose")}
                                << QList<int>{Qt::Key_F2, Qt::Key_F4, Qt::Key_F9}
                                << "select d.ReturnId, d.ItemId, d.SalesQty from POS_SalesReturnsDetails d order by 2"
                                << "1|1|1\n1|9|1";
    }
    void everyControlLeavesTheHeldDocumentAsSent()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, lookUps);
        QFETCH(QList<int>, lookUpKeys);
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        connectTill();

        Form* w = nullptr;
        std::function<void()> save;   // the save, as the user gives it
        std::function<void()> lookUp; // the look-up, the server back
        typeDocument(window, w, save, lookUp);
        if (QTest::currentTestFailed())
            return;
        tds::loseNextCommitAnswer(*m_server, false);
        Messages::clear();
        save();
        QVERIFY2(Messages::texts().join(QLatin1Char('\n')).contains(QStringLiteral("It is not known yet whether")),
                 qPrintable(Messages::texts().join(QLatin1Char('\n'))));
        m_server->setScript(nullptr);
        QVERIFY(w->isVisible());

        clickAndPressEverything(*w, lookUps, lookUpKeys);
        if (QTest::currentTestFailed())
            return;

        // The server back: found not stored, the look-up stores the
        // document as it was sent.
        m_server->resume();
        Messages::clear();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        lookUp();
        QCOMPARE(stored(sql), rows);
    }

    // The shop's database has no table of marks the tills may use: a save
    // whose answer was lost (its commit ran) cannot be looked up. Save
    // again asks whether to store it, Cancel (or Close) whether to clear
    // it; each keeps the document on screen as it was sent by default, and
    // nothing is stored twice.
    void unmarkedDocumentIsKeptUntilTheClerkDecides_data() { everyControlLeavesTheHeldDocumentAsSent_data(); }
    void unmarkedDocumentIsKeptUntilTheClerkDecides() { keptUntilTheClerkDecides(false); }

    // The table of marks put back from a copy while a new document's answer
    // was lost (its commit ran): its mark is not there, but the document of
    // its till and number holding the same is. Save again and Cancel ask as
    // for one that cannot be looked up, naming the one stored; by default
    // the document stays on screen as it was sent, and it is stored once.
    void likeDocumentStoredSinceIsKeptUntilTheClerkDecides_data() { everyControlLeavesTheHeldDocumentAsSent_data(); }
    void likeDocumentStoredSinceIsKeptUntilTheClerkDecides()
    {
        // A change holds, besides what it sent, all it left as it was: one
        // found so says nothing of the change.
        QFETCH(QString, window);
        static const QStringList changes{QStringLiteral("purchase edit"), QStringLiteral("customer change"),
                                         QStringLiteral("supplier change"), QStringLiteral("item change"),
                                         QStringLiteral("item group rename")};
        if (changes.contains(window))
            QSKIP("a change to a stored document");
        keptUntilTheClerkDecides(true);
    }

private:
    // Saved with its answer lost (the commit ran), then Save and Cancel as
    // the user gives them: `restoredTable`, the table of marks lost the
    // document's mark (put back from a copy); else the shop's database has
    // no table of marks.
    void keptUntilTheClerkDecides(bool restoredTable)
    {
        QFETCH(QString, window);
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        connectTill();
        if (restoredTable)
            QCOMPARE(lostAnswers().prepare(), QString());
        else
            QVERIFY(!tds::startWithoutSaveMarks(*m_server).isEmpty());
        Form* w = nullptr;
        std::function<void()> save, lookUp;
        typeDocument(window, w, save, lookUp);
        if (QTest::currentTestFailed())
            return;
        tds::loseNextCommitAnswer(*m_server, true);
        Messages::clear();
        save();
        const QString lost = restoredTable ? QStringLiteral("It is not known yet whether")
                                           : QStringLiteral("its save left no mark in the database to look it up by");
        QVERIFY2(Messages::texts().join(QLatin1Char('\n')).contains(lost),
                 qPrintable(Messages::texts().join(QLatin1Char('\n'))));
        m_server->setScript(nullptr);
        m_server->resume();
        QCOMPARE(stored(sql), rows);
        if (restoredTable)
            runSql(QStringLiteral("DELETE FROM App_SaveMark WHERE Station <> '(table)';"));
        const QStringList before = screenOf(w);
        const QString why = restoredTable
            ? QStringLiteral(" was stored: its mark is not in the table of marks, but ")
            : QStringLiteral(" was stored: its save left no mark in the database to look it up by");

        // Save as the user gives it again (the till closing's own question
        // comes only after it), then Cancel.
        auto* closing = qobject_cast<frmclosedroppayout*>(w);
        const std::function<void()> saveAgain =
            closing ? std::function<void()>([closing] { QTest::mouseClick(closing->cmdchange, Qt::LeftButton); })
                    : lookUp;
        auto* cancel = w->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        QVERIFY(cancel);
        const QList<QPair<std::function<void()>, QString>> presses{
            {saveAgain, QStringLiteral("Store it now? Answer Yes only once you have checked that it is not stored")},
            {[cancel] { click(cancel); }, QStringLiteral("Clear it from the screen without storing it?")}};
        for (const auto& press : presses) {
            Messages::clear();
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            press.first();
            const QStringList told = Messages::texts();
            QCOMPARE(told.size(), 1);
            QVERIFY2(told[0].contains(why), qPrintable(told[0]));
            QVERIFY2(told[0].contains(press.second), qPrintable(told[0]));
            QCOMPARE(Messages::shown().first().buttons, MbButtons::YesNoKeep);
            QVERIFY(w->isVisible());
            QCOMPARE(screenOf(w), before);
            QCOMPARE(stored(sql), rows);
        }
    }
};

QUENNOR_TEST_MAIN(TestHeldControls)
#include "test_held_controls.moc"
