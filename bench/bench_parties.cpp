// The customer finder over a large shop: 10 000 customers and a year of
// sales (about 110 000 bills, half of them the cash customer's), in a SQLite
// database behind the program's data source. Times each keystroke into the
// finder's keyword box, from the key to the refilled list, as a user types:
// a name prefix must refresh under 0.2 s, an emptied keyword list everyone
// under 2 s.
//
//   bench_parties [customers] [bills-per-day]     (default 10000, 300)
#include "BenchSupport.h"
#include "Fixture.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "parties/frmCustomerMaster.h"
#include "parties/frmFindCustomer.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

using bench::out;
using bench::seconds;

void buildShop(int customers, int billsPerDay)
{
    QElapsedTimer t;
    t.start();
    Transaction tx;
    // Names from twenty first names and fifteen family names, numbered.
    db().exec(QStringLiteral(
                  "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?), "
                  "f(k, name) as (values (0,'Ahmed'),(1,'Bilal'),(2,'Cyrus'),(3,'Dana'),(4,'Emad'),(5,'Faisal'),"
                  "(6,'Ghada'),(7,'Hassan'),(8,'Imran'),(9,'Jamal'),(10,'Khalid'),(11,'Layla'),(12,'Majed'),"
                  "(13,'Nasser'),(14,'Omar'),(15,'Rami'),(16,'Salma'),(17,'Tariq'),(18,'Walid'),(19,'Yousef')), "
                  "l(k, name) as (values (0,'Al Amri'),(1,'Al Harbi'),(2,'Al Qahtani'),(3,'Al Otaibi'),"
                  "(4,'Al Ghamdi'),(5,'Al Zahrani'),(6,'Al Shehri'),(7,'Al Dossari'),(8,'Al Mutairi'),"
                  "(9,'Al Anazi'),(10,'Al Shammari'),(11,'Al Subaie'),(12,'Al Juhani'),(13,'Al Malki'),"
                  "(14,'Al Rashidi')) "
                  "insert into POS_CustomerMaster (custcode, custname, DisplayName, address, phone, email, description,"
                  " Salespointid, ledgerid, Warehouse, transno, CreditLimit, Transport, BillCredit, Paymentpercentage,"
                  " AccountType, UserID, StatusFlag) "
                  "select n.i + 10, f.name || ' ' || l.name || ' ' || n.i, f.name || ' ' || l.name || ' ' || n.i, '',"
                  " '05' || (10000000 + (n.i * 7919) % 89999999), '3' || (100000000 + n.i), '', 1, 100 + n.i,"
                  " 'Main Store', -100 - n.i, 0, '', 0, 0, n.i % 2, 1, 1 "
                  "from n join f on f.k = n.i % 20 join l on l.k = (n.i / 20) % 15"),
              {customers});
    // A year of bills: every other one the cash customer's, the rest spread
    // over the named customers.
    const int bills = billsPerDay * 365;
    db().exec(QStringLiteral(
                  "with recursive b(i) as (select 1 union all select i + 1 from b where i < ?) "
                  "insert into POS_ItemSale (SalesId, InvNo, InvDate, custcode, custname, TillID, UserID, Payment,"
                  " TotItems, TotQty, GrosAmount, VatAmount, NetAmount, CashDiscound, AmountRecieved, BalanceAmount,"
                  " Cardamount, AmountInWords, InvTime, ShiftEntryID, CompanyID, StatusFlag) "
                  "select i, i, date('2026-01-01', '+' || ((i - 1) / ?) || ' days'),"
                  " case when i % 2 = 0 then 1 else 11 + (i * 7919) % ? end, '', 'TILL1', 2, 1, 1, 1,"
                  " 0, 0, 1 + (i % 500) / 4.0, 0, 0, 0, 0, '', '10:00:00', 0, 1, 1 from b"),
              {bills, billsPerDay, customers});
    tx.commit();
    out() << QStringLiteral("Built %1 customers and %2 bills in %3 s\n").arg(customers).arg(bills).arg(seconds(t), 0, 'f', 2);
    out().flush();
}

// One keystroke into the focused control, timed until the list is refilled.
double keystroke(Qt::Key key, const QString& text = {})
{
    return text.isEmpty() ? bench::timedKey(QApplication::focusWidget(), key)
                          : bench::timedText(QApplication::focusWidget(), text);
}

void report(const QString& what, double s, double limit, int rows)
{
    out() << QStringLiteral("%1: %2 s%3 (limit %4 s) %5\n")
               .arg(what, -46)
               .arg(s, 0, 'f', 3)
               .arg(rows < 0 ? QString() : QStringLiteral(", %1 rows listed").arg(rows))
               .arg(limit, 0, 'f', 1)
               .arg(s <= limit ? QStringLiteral("ok") : QStringLiteral("SLOW"));
    out().flush();
}

} // namespace

int main(int argc, char** argv)
{
    bench::Run run(argc, argv);
    const int customers = run.arg(1, 10000);
    const int perDay = run.arg(2, 300);
    bench::Run::freshShop(QString(), true);
    buildShop(customers > 0 ? customers : 10000, perDay > 0 ? perDay : 300);

    testenv::logInAs(1, QStringLiteral("admin"));
    openWindow(QStringLiteral("frmCustomerMaster"));
    form<frmCustomerMaster>().cmdEdit->click();
    auto& finder = form<frmFindCustomer>();
    QCoreApplication::processEvents();
    finder.txtKeyword->setFocus();
    FlexGrid* list = finder.flxSupplierDetails;

    // A name typed letter by letter.
    double worst = 0;
    const QString name = QStringLiteral("Majed Al");
    for (int i = 0; i < name.size(); ++i) {
        const double s = keystroke(Qt::Key_unknown, name.mid(i, 1));
        report(QStringLiteral("Name keyword \"%1\"").arg(name.left(i + 1)), s, 0.2, list->Rows() - 1);
        worst = qMax(worst, s);
    }
    // Emptied letter by letter: the last Backspace lists everyone.
    for (int i = name.size(); i > 1; --i)
        worst = qMax(worst, keystroke(Qt::Key_Backspace));
    report(QStringLiteral("Worst name keystroke"), worst, 0.2, -1);
    const double all = keystroke(Qt::Key_Backspace);
    report(QStringLiteral("Emptied keyword, every customer"), all, 2.0, list->Rows() - 1);

    // The other fields, one keystroke each.
    finder.cmbSearchOn->setCurrentIndex(1);
    const double code = keystroke(Qt::Key_unknown, QStringLiteral("1"));
    report(QStringLiteral("Customer code \"1\" (a text prefix)"), code, 2.0, list->Rows() - 1);
    QTest::keyClick(finder.txtKeyword, Qt::Key_Backspace);
    finder.cmbSearchOn->setCurrentIndex(2);
    // Four keystrokes, the last one timed.
    keystroke(Qt::Key_unknown, QStringLiteral("051"));
    const double phone = keystroke(Qt::Key_unknown, QStringLiteral("2"));
    report(QStringLiteral("Phone \"0512\""), phone, 0.2, list->Rows() - 1);
    return 0;
}
