// The opening-stock window on a large catalogue: 100 000 items in 500 groups
// behind the program's data source. Times every keystroke in the group box
// and in the item box (each runs one search and fills its pick list; target
// 50 ms), and the save of a 2 000-line entry (target 2 s).
//
//   bench_openingstock [items] [groups] [lines]   (default 100000 500 2000)
#include "BenchSupport.h"
#include "Fixture.h"

#include "app/Session.h"
#include "app/StockEntryRow.h"
#include "app/Windows.h"
#include "opening_stock/frmOpeningStockEntry.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

using bench::ms;
using bench::out;

void buildCatalogue(int items, int groups)
{
    QElapsedTimer t;
    t.start();
    Transaction tx;
    db().exec(QStringLiteral("insert into App_WarehouseMaster values(1,'Main Store'),(2,'Branch')"));
    db().exec(QStringLiteral("insert into App_UserManagement(id,uname,upassword,username,UType) "
                             "values(2,'cashier','c','Cashier',0)"));
    db().exec(QStringLiteral("with recursive g(n) as (select 1 union all select n + 1 from g where n < ?) "
                             "insert into Item_MerchandizeCategory(MCID,MerchandizeCategory) "
                             "select n, 'Group ' || printf('%03d', n) from g"),
              {groups});
    db().exec(QStringLiteral("with recursive i(n) as (select 1 union all select n + 1 from i where n < ?) "
                             "insert into Item_Master(itemid,itemname,MCId,CostRate,SalesRate,StockIn,Stockout) "
                             "select n, 'Item ' || printf('%06d', n), 1 + n % ?, 5 + n % 7, 9 + n % 11, n % 40, 0 "
                             "from i"),
              {items, groups});
    tx.commit();
    db().exec(QStringLiteral("analyze"));
    out() << QStringLiteral("Built %1 items in %2 groups in %3 ms\n").arg(items).arg(groups).arg(ms(t), 0, 'f', 0);
}

struct Times {
    QList<double> each;
    void report(const QString& what) const
    {
        double total = 0, worst = 0;
        for (double v : each) {
            total += v;
            worst = std::max(worst, v);
        }
        out() << QStringLiteral("%1: %2 keystrokes, average %3 ms, worst %4 ms%5\n")
                   .arg(what)
                   .arg(each.size())
                   .arg(each.isEmpty() ? 0 : total / each.size(), 0, 'f', 2)
                   .arg(worst, 0, 'f', 2)
                   .arg(worst <= 50 ? QString() : QStringLiteral("  ** over 50 ms **"));
    }
};

// Types the text key by key into the box, timing each key until its
// search has run and its list is filled.
void typeTimed(QWidget* box, const QString& text, Times& times)
{
    for (QChar ch : text)
        times.each << bench::timedText(box, QString(ch)) * 1000;
}

void eraseTimed(QWidget* box, int keys, Times& times)
{
    for (int i = 0; i < keys; ++i)
        times.each << bench::timedKey(box, Qt::Key_Backspace) * 1000;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Run run(argc, argv);
    const int items = run.arg(1, 100000);
    const int groups = run.arg(2, 500);
    const int lines = run.arg(3, 2000);
    bench::Run::freshShop(QString(), false, true);
    buildCatalogue(items, groups);

    testenv::logInAs(2, QStringLiteral("cashier"));
    openWindow(QStringLiteral("frmOpeningStockEntry"));
    auto& w = form<frmOpeningStockEntry>();
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);

    // The group box: a name typed and erased, and Enter in the empty box,
    // which lists every group.
    Times group;
    w.txtitemgroup->setFocus();
    typeTimed(w.txtitemgroup, QStringLiteral("Group 25"), group);
    eraseTimed(w.txtitemgroup, 8, group);
    group.report(QStringLiteral("Group box"));
    {
        const double enter = bench::timedKey(w.txtitemgroup, Qt::Key_Return) * 1000;
        out() << QStringLiteral("Enter in the empty group box: %1 groups listed in %2 ms\n")
                   .arg(w.flxitemgroup->Rows() - 1)
                   .arg(enter, 0, 'f', 2);
    }

    // The item box of one picked group: a name typed and erased, and a text
    // that matches nothing.
    w.txtitemgroup->setFocus();
    QTest::keyClicks(w.txtitemgroup, QStringLiteral("Group 250"));
    QTest::keyClick(w.txtitemgroup, Qt::Key_Return);
    QTest::keyClick(w.flxitemgroup, Qt::Key_Return);
    QCoreApplication::processEvents();
    Times item;
    typeTimed(w.txtItemName, QStringLiteral("Item 0"), item);
    out() << QStringLiteral("Group %1 picked: \"Item 0\" lists %2 items\n")
               .arg(w.txtitemgroup->text())
               .arg(w.flxitemlist->Rows() - 1);
    eraseTimed(w.txtItemName, 6, item);
    typeTimed(w.txtItemName, QStringLiteral("xyz"), item);
    item.report(QStringLiteral("Item box (group of %1 items)").arg(items / groups));

    // A 2 000-line entry, its lines as the add step writes them.
    w.txtsalespoint->setText(QStringLiteral("Bra"));
    QTest::keyClick(w.txtsalespoint, Qt::Key_Down);
    QTest::keyClick(w.flxsalespoint, Qt::Key_Return);
    w.TxtInVoiceNo->setText(QStringLiteral("1"));
    FlexGrid* g = w.FlxItemDetailes;
    g->setRows(1);
    g->setRows(lines + 1);
    for (int r = 1; r <= lines; ++r) {
        const int line = lines + 1 - r;
        const QStringList cells{QString::number(line),       QString::number(line), QStringLiteral("Group 001"),
                                QStringLiteral("Item %1").arg(line, 6, 10, QChar('0')),
                                QString::number(1 + line % 9), QStringLiteral("5.00"), QStringLiteral("9.00"),
                                QString::number((1 + line % 9) * 5) + QStringLiteral(".00"), QStringLiteral("5.00")};
        for (int c = 0; c < cells.size(); ++c)
            g->setTextMatrix(r, c, cells[c]);
    }
    w.row->getTotQtyAmount();
    const double save = bench::timed([&] { w.cmdSave->click(); }) * 1000; // the print question is answered No
    const int stored = db().scalar(QStringLiteral("select count(*) from Item_OpeningStockDetails")).toInt();
    out() << QStringLiteral("Save of a %1-line entry: %2 ms (%3 lines stored)%4\n")
               .arg(lines)
               .arg(save, 0, 'f', 0)
               .arg(stored)
               .arg(save <= 2000 ? QString() : QStringLiteral("  ** over 2 s **"));
    return stored == lines ? 0 : 1;
}
