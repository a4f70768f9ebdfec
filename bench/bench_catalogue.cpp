// The item master and the item group window on a large catalogue: builds
// 10,000 and then 100,000 items (groups of 500; at 100,000 one group holds
// 20,000) with 1,000 item groups, and times what a user waits for: opening
// the item master, a barcode lookup, a keystroke in the name field, saving
// a batch of 8 items, an immediate update, and Find/Edit listing the 1,000
// groups. Each should stay under 100 ms and within 1.5 times its time at
// 10,000 items; the 20,000 items of the big group should list in under 1 s.
//
//   bench_catalogue
#include "BenchSupport.h"
#include "Fixture.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "catalogue/frmItemMCMaster.h"
#include "catalogue/frmItemMaster.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

using bench::out;

const int kGroups = 1000;
const int kRuns = 11;

// The median of the runs (what a user waits for) and the fastest run (the
// work itself, without the disk's and the machine's moments).
struct Timing {
    double median = 0;
    double fastest = 0;
};

// The base of every size: a user, units and sub-departments.
const char* kBase =
    "INSERT INTO App_UserManagement (id, uname, upassword, username, UType) VALUES (1, 'admin', 'x', 'Admin', '1');\n"
    "INSERT INTO Item_UOM_Master VALUES (1, 'PCS'), (2, 'KG'), (3, 'LTR'), (4, 'PKT'), (5, 'TRAY');\n"
    "INSERT INTO Item_SubDepartment VALUES (1, 'Dairy', 1, 1), (2, 'Bakery', 1, 1), (3, 'Household', 2, 2);\n";

// Groups 1 to 1,000; items in groups of 500 from group 2 on, and the first
// `big` items in group 1. One transaction, statements built in the database.
void build(int items, int big)
{
    QElapsedTimer t;
    t.start();
    Transaction tx;
    db().exec(QStringLiteral(
                  "with recursive g(n) as (select 1 union all select n + 1 from g where n < ?) "
                  "insert into Item_MerchandizeCategory select n, (1 + n % 2) || '-1-' || (1 + n % 3) || '-' || "
                  "((1 + n % 2) * 1000 + n), 1 + n % 3, 'Group ' || substr('0000' || n, -4), 'Description ' || n, 1 "
                  "from g"),
              {kGroups});
    db().exec(QStringLiteral(
                  "with recursive i(n) as (select 1 union all select n + 1 from i where n < ?) "
                  "insert into Item_Master select n, 'C' || substr('000000' || n, -6), "
                  "'Item ' || substr('000000' || n, -6), 'صنف ' || n, 1, "
                  "case when n <= ? then 1 else 2 + (n - ? - 1) / 500 end, 1 + n % 7, 2 + n % 7, 1 + n % 5, 1, 1, "
                  "'2026-12-01', 0, 0, '62900' || substr('00000000' || n, -8), 1 from i"),
              {items, big, big});
    tx.commit();
    db().exec(QStringLiteral("analyze"));
    out() << QStringLiteral("Built %1 items in %2 groups in %3 s\n").arg(items).arg(kGroups).arg(t.elapsed() / 1000.0, 0, 'f', 2);
    out().flush();
}

void keyOn(QWidget* w, Qt::Key k)
{
    w->setFocus();
    QTest::keyClick(w, k);
}

// The entry row as a user finds it before the next item.
void clearEntry(frmItemMaster& w)
{
    for (TextBox* t : {w.txtitemgroup, w.txtitemcode, w.txtitemName, w.txtitemNameArabic, w.txtBarcode_No,
                       w.txtcostrate, w.txtsalesrate, w.txtunit, w.txtitemid, w.txtmcid, w.txtUnitID})
        t->clear();
}

// The runs in milliseconds; `prepare` runs untimed before each.
Timing timeIt(const std::function<void()>& prepare, const std::function<void()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        if (prepare)
            prepare();
        ms.push_back(bench::timed(run) * 1000);
        QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

std::map<QString, Timing> timeAll(int items, int big)
{
    std::map<QString, Timing> r;
    const QString bigGroup = QStringLiteral("Group 0001");
    const QString group = QStringLiteral("Group 0002");
    const QString barcode = QStringLiteral("62900") + QStringLiteral("%1").arg(items - 7, 8, 10, QLatin1Char('0'));

    r[QStringLiteral("open the item master")] = timeIt(
        [] {
            if (formLoaded<frmItemMaster>())
                form<frmItemMaster>().Unload();
        },
        [] { openWindow(QStringLiteral("frmItemMaster")); });
    auto& w = form<frmItemMaster>();

    r[QStringLiteral("barcode lookup")] = timeIt(
        [&] {
            clearEntry(w);
            w.txtBarcode_No->setText(barcode);
            w.txtBarcode_No->setFocus();
        },
        [&] { QTest::keyClick(w.txtBarcode_No, Qt::Key_Return); });
    if (w.txtitemid->text() != QString::number(items - 7))
        out() << "   (barcode lookup found no item)\n";

    r[QStringLiteral("name keystroke (500 items listed)")] = timeIt(
        [&] {
            w.txtitemcode->clear();
            w.txtitemgroup->setText(group);
            w.txtitemName->clear();
            w.txtitemName->setFocus();
        },
        [&] { QTest::keyClick(w.txtitemName, Qt::Key_I); });
    if (w.flxitemlist->Rows() != 501)
        out() << "   (name keystroke listed " << w.flxitemlist->Rows() - 1 << " items)\n";

    int batch = 0;
    r[QStringLiteral("save a batch of 8 items")] = timeIt(
        [&] {
            w.FlxItemDetailes->setRows(1);
            ++batch;
            for (int i = 0; i < 8; ++i) {
                w.txtitemgroup->setText(i % 2 ? group : QStringLiteral("New group %1").arg(batch));
                w.txtitemName->setText(QStringLiteral("Bench item %1-%2").arg(batch).arg(i));
                w.txtBarcode_No->setText(QStringLiteral("0099%1%2").arg(batch, 4, 10, QLatin1Char('0')).arg(i));
                w.txtitemid->setText(QStringLiteral("1"));
                w.txtcostrate->setText(QStringLiteral("1"));
                w.txtsalesrate->setText(QStringLiteral("2"));
                w.cmdAdd_Click();
            }
        },
        [&] { w.cmdSave_Click(); });

    r[QStringLiteral("immediate update")] = timeIt(
        [&] {
            clearEntry(w);
            w.txtBarcode_No->setText(barcode);
            keyOn(w.txtBarcode_No, Qt::Key_Return);
            w.txtsalesrate->setText(QStringLiteral("9.5"));
            w.txtsalesrate->setFocus();
        },
        [&] { QTest::keyClick(w.txtsalesrate, Qt::Key_Return); });

    if (big > 0) {
        r[QStringLiteral("list the 20,000 items of one group")] = timeIt(
            [&] {
                w.txtitemcode->clear();
                w.txtitemgroup->setText(bigGroup);
                w.txtitemName->clear();
                w.flxitemlist->setRows(1);
                w.txtitemName->setFocus();
            },
            [&] { QTest::keyClick(w.txtitemName, Qt::Key_Return); });
        if (w.flxitemlist->Rows() != big + 1)
            out() << "   (the big group listed " << w.flxitemlist->Rows() - 1 << " items)\n";
    }
    w.FlxItemDetailes->setRows(1);
    w.Unload();

    openWindow(QStringLiteral("frmItemMCMaster"));
    auto& g = form<frmItemMCMaster>();
    r[QStringLiteral("Find/Edit of 1,000 groups")] = timeIt([&] { g.cmdCancel_Click(); }, [&] { g.cmdEdit_Click(); });
    if (g.flxItemDetails->Rows() < kGroups + 1)
        out() << "   (Find/Edit listed " << g.flxItemDetails->Rows() - 1 << " groups)\n";
    g.Unload();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Run run(argc, argv);

    bench::Run::freshShop(QString::fromUtf8(kBase));
    testenv::logInAs(1, QStringLiteral("admin"));
    build(10000, 0);
    const auto small = timeAll(10000, 0);

    bench::Run::freshShop(QString::fromUtf8(kBase));
    testenv::logInAs(1, QStringLiteral("admin"));
    build(100000, 20000);
    const auto large = timeAll(100000, 20000);

    // The limit holds for the median; the growth from 10,000 to 100,000
    // items is judged on the fastest runs, as commits to disk vary by more
    // than the work of these small steps.
    out() << QStringLiteral("\n%1 %2 %3 %4\n")
               .arg(QStringLiteral("ms of %1 runs: median (fastest)").arg(kRuns), -40)
               .arg(QStringLiteral("10,000"), 16)
               .arg(QStringLiteral("100,000"), 16)
               .arg(QStringLiteral("verdict"), 8);
    const auto both = [](const Timing& t) {
        return QStringLiteral("%1 (%2)").arg(t.median, 0, 'f', 1).arg(t.fastest, 0, 'f', 1);
    };
    bool allOk = true;
    for (const auto& [what, t] : large) {
        const auto s = small.find(what);
        const bool bigList = what.startsWith(QLatin1String("list the"));
        bool ok = t.median < (bigList ? 1000 : 100);
        if (s != small.end())
            ok = ok && t.fastest <= 1.5 * s->second.fastest + 0.5; // timer granularity on tiny times
        allOk = allOk && ok;
        out() << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(what, -40)
                   .arg(s != small.end() ? both(s->second) : QStringLiteral("-"), 16)
                   .arg(both(t), 16)
                   .arg(ok ? QStringLiteral("ok") : QStringLiteral("SLOW"), 8);
    }
    return allOk ? 0 : 1;
}
