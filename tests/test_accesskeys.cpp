// Access keys (Alt+letter) of every window: each control answers the letter
// its window gives it, and no two controls of a window share a letter except
// where the window gives several controls the same one.
#include "CaseSetup.h"
#include "Fixture.h"

#include "app/frmDashboard.h"
#include "app/frmIntro.h"
#include "app/frmclosedroppayout.h"
#include "app/frmdroppayout.h"
#include "catalogue/frmFindItem.h"
#include "catalogue/frmItemMCMaster.h"
#include "catalogue/frmItemMaster.h"
#include "opening_stock/frmOpeningStockEntry.h"
#include "parties/frmCustomerMaster.h"
#include "parties/frmFindCustomer.h"
#include "parties/frmFindSuppliers.h"
#include "parties/frmSupplierMaster.h"
#include "purchase/frmFindPurchase.h"
#include "purchase/frmItemPurchase.h"
#include "reports/frmReports.h"
#include "returns/frmSalesInvoiceEnquiry.h"
#include "returns/frmSalesReturnInvoiceEnquiry.h"
#include "returns/frmSalesreturn.h"
#include "sale/frmAlert.h"
#include "sale/frmItemSale.h"
#include "sale/frmSearchHold.h"
#include "sale/frmconfirmadminuser.h"
#include "sale/frmpaymentmode.h"
#include "sale/frmrowdeleteuser.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

namespace {

using Maker = std::function<std::unique_ptr<QWidget>()>;

template <class T>
Maker maker()
{
    return [] { return std::unique_ptr<QWidget>(new T()); };
}

// Every window of the program, built (not loaded) by its name.
const std::map<QString, Maker>& windows()
{
    static const std::map<QString, Maker> all{
        {"frmIntro", maker<frmIntro>()},
        {"frmDashboard", maker<frmDashboard>()},
        {"frmdroppayout", maker<frmdroppayout>()},
        {"frmclosedroppayout", maker<frmclosedroppayout>()},
        {"frmItemSale", maker<frmItemSale>()},
        {"frmpaymentmode", maker<frmpaymentmode>()},
        {"frmAlert", maker<frmAlert>()},
        {"frmSearchHold", maker<frmSearchHold>()},
        {"frmconfirmadminuser", maker<frmconfirmadminuser>()},
        {"frmrowdeleteuser", maker<frmrowdeleteuser>()},
        {"frmFindItem", maker<frmFindItem>()},
        {"frmItemMaster", maker<frmItemMaster>()},
        {"frmItemMCMaster", maker<frmItemMCMaster>()},
        {"frmSalesreturn", maker<frmSalesreturn>()},
        {"frmSalesInvoiceEnquiry", maker<frmSalesInvoiceEnquiry>()},
        {"frmSalesReturnInvoiceEnquiry", maker<frmSalesReturnInvoiceEnquiry>()},
        {"frmCustomerMaster", maker<frmCustomerMaster>()},
        {"frmSupplierMaster", maker<frmSupplierMaster>()},
        {"frmFindCustomer", maker<frmFindCustomer>()},
        {"frmFindSuppliers", maker<frmFindSuppliers>()},
        {"frmItemPurchase", maker<frmItemPurchase>()},
        {"frmFindPurchase", maker<frmFindPurchase>()},
        {"frmOpeningStockEntry", maker<frmOpeningStockEntry>()},
        {"frmReports", maker<frmReports>()},
    };
    return all;
}

QString altKey(QChar letter) { return QStringLiteral("Alt+") + letter.toUpper(); }

// Each control of the window that an Alt+letter reaches, as "name=Alt+X":
// buttons, option buttons and check boxes by their key (the caption's "&"
// letter or a key of their own), frames and labelled boxes by the "&" letter
// of their caption.
QStringList keyedControls(QWidget* window)
{
    QStringList out;
    const auto add = [&](const QObject* o, const QKeySequence& k) {
        if (!k.isEmpty())
            out << o->objectName() + QLatin1Char('=') + k.toString(QKeySequence::PortableText);
    };
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        add(b, b->shortcut());
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        add(g, QKeySequence::mnemonic(g->title()));
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy())
            add(l, QKeySequence::mnemonic(l->text()));
    out.sort();
    return out;
}

// The letters that more than one control answers, as "Alt+X: name name".
QStringList sharedKeys(QWidget* window)
{
    std::map<QString, QStringList> byKey;
    for (const QString& entry : keyedControls(window)) {
        const qsizetype eq = entry.lastIndexOf(QLatin1Char('='));
        byKey[entry.mid(eq + 1)] << entry.left(eq);
    }
    QStringList out;
    for (auto& [key, names] : byKey)
        if (names.size() > 1) {
            names.sort();
            out << key + QStringLiteral(": ") + names.join(QLatin1Char(' '));
        }
    return out;
}

// "name=Alt+X" for each control and its letter.
QStringList lettered(std::initializer_list<std::pair<const char*, char>> controls)
{
    QStringList out;
    for (const auto& [name, letter] : controls)
        out << QString::fromLatin1(name) + QLatin1Char('=') + altKey(QLatin1Char(letter));
    out.sort();
    return out;
}

} // namespace

class TestAccessKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testenv::freshCase(QString(), true); }

    // No two controls of a window answer the same Alt+letter, except the
    // controls each window gives one letter together: the purchase window's
    // New, hold and "Sup" buttons (N); the supplier master's List All and
    // Supplier Folio (L); the item group window's two list buttons (I); and
    // in the report window the section options, the report types of the
    // five sections (only one section's types are on screen at a time), the
    // payment options and the two buttons, whose captions carry their
    // letters as the window has them.
    void sharedLettersAreTheWindowsOwn_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("shared");
        const std::map<QString, QStringList> meant{
            {"frmItemPurchase", {"Alt+N: cmdNew cmdcustsearch cmdholdrecall"}},
            {"frmSupplierMaster", {"Alt+L: CmdSupplierFolio CommandButton1"}},
            {"frmItemMCMaster", {"Alt+I: cmdItemList cmdItemsList"}},
            {"frmReports",
             {"Alt+B: optBoth optPurchaseParticularBatch optSalesParticularBatchWise",
              "Alt+C: optCash optPurchaseReturns",
              "Alt+D: OptDamage optDayBook optPReturnDateWise optPurchaseDateWise optSReturnDateWise",
              "Alt+I: optPReturnItemWise optPurchaseItemWise optSReturnItemWise optSalesItemWise",
              "Alt+O: cmdClose optOpening optPurchaseInvoiceWise optSalesInvoiceWise",
              "Alt+P: optPReturnSalesPointWise optPurchase optPurchaseSalesPoint optSReturnSalesPointWise "
              "optSalesSalesPointWise",
              "Alt+S: cmdShow optSales",
              "Alt+T: optPReturnParticularItem optPurchaseParticularItem optSReturnParticularItemWise "
              "optSalesParticularItemWise optStock"}},
        };
        for (const auto& [name, make] : windows()) {
            const auto it = meant.find(name);
            QTest::newRow(qPrintable(name)) << name << (it == meant.end() ? QStringList() : it->second);
        }
    }
    void sharedLettersAreTheWindowsOwn()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, shared);
        const std::unique_ptr<QWidget> w = windows().at(window)();
        QCOMPARE(sharedKeys(w.get()), shared);
    }

    // Each control with an access key answers the letter its window gives
    // it, and no other control of the window has one. "Sup" and the hold
    // button of the purchase window carry N without showing it; their
    // captions stay as they are.
    void eachControlAnswersItsLetter_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("letters");
        QTest::newRow("purchase window")
            << "frmItemPurchase"
            << lettered({{"cmdNew", 'N'}, {"cmdSave", 'S'}, {"cmdEdit", 'F'}, {"CmdDelete", 'D'}, {"cmdCancel", 'C'},
                         {"cmdClose", 'O'}, {"cmdholdrecall", 'N'}, {"cmdcustsearch", 'N'}});
        QTest::newRow("supplier master")
            << "frmSupplierMaster"
            << lettered({{"cmdNew", 'N'}, {"cmdSave", 'S'}, {"cmdEdit", 'E'}, {"cmdCancel", 'C'}, {"cmdClose", 'O'},
                         {"CommandButton1", 'L'}, {"CmdSupplierFolio", 'L'}});
        QTest::newRow("customer master")
            << "frmCustomerMaster"
            << lettered({{"cmdNew", 'N'}, {"cmdSave", 'S'}, {"cmdEdit", 'E'}, {"cmdDelete", 'D'}, {"cmdCancel", 'C'},
                         {"cmdClose", 'O'}, {"CommandButton1", 'L'}});
        QTest::newRow("item master")
            << "frmItemMaster"
            << lettered({{"cmdNew", 'N'}, {"cmdSave", 'S'}, {"CmdDelete", 'D'}, {"cmdCancel", 'C'}, {"cmdClose", 'O'}});
        QTest::newRow("item group window")
            << "frmItemMCMaster"
            << lettered({{"cmdGo", 'G'}, {"cmdNew", 'N'}, {"cmdSave", 'S'}, {"cmdEdit", 'E'}, {"cmdDelete", 'D'},
                         {"cmdCancel", 'C'}, {"cmdClose", 'O'}, {"cmdItemsList", 'I'}, {"cmdItemList", 'I'}});
        QTest::newRow("item finder") << "frmFindItem" << lettered({{"cmdSelect", 'S'}, {"cmdClose", 'O'}});
        QTest::newRow("opening stock")
            << "frmOpeningStockEntry"
            << lettered({{"cmdNew", 'N'}, {"cmdSave", 'S'}, {"cmdEdit", 'F'}, {"CmdDelete", 'D'}, {"cmdCancel", 'C'},
                         {"cmdClose", 'O'}});
        QTest::newRow("purchase finder")
            << "frmFindPurchase" << lettered({{"cmdGo", 'G'}, {"optPurID", 'P'}, {"optInvNumber", 'I'}});
        for (const char* enquiry : {"frmSalesInvoiceEnquiry", "frmSalesReturnInvoiceEnquiry"})
            QTest::newRow(enquiry) << enquiry
                                   << lettered({{"optInvNumber", 'I'}, {"opttillcode", 'T'}, {"optnetamount", 'N'},
                                                {"Optbarcode", 'B'}});
        QTest::newRow("sale window") << "frmItemSale" << QStringList();
        QTest::newRow("return window") << "frmSalesreturn" << QStringList();
    }
    void eachControlAnswersItsLetter()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, letters);
        const std::unique_ptr<QWidget> w = windows().at(window)();
        QCOMPARE(keyedControls(w.get()), letters);
        if (auto* purchase = dynamic_cast<frmItemPurchase*>(w.get())) {
            QCOMPARE(purchase->cmdcustsearch->text(), QStringLiteral("Sup"));
            QCOMPARE(purchase->cmdholdrecall->text(), QStringLiteral("Hold  Ctrl+F1"));
        }
    }
};

QUENNOR_TEST_MAIN(TestAccessKeys)
#include "test_accesskeys.moc"
