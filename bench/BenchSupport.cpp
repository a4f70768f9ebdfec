/*
 * Gives the benchmarks their shared setup and tools. Run sets the offscreen platform before the
 * application exists, keeps the command line and starts the test environment. When Run ends it
 * flushes output, releases forms, closes the data source and deletes the database folder. The
 * timing helpers read a QElapsedTimer, and the generators fill shifts and bills with recursive
 * SQL.
 */
#include "BenchSupport.h"

#include "Fixture.h"

#include "app/Session.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

namespace bench {

// Called in app_'s initialiser so the variable is set before the application reads it; argc passes
// through unchanged.
int& Run::offscreen(int& argc)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

Run::Run(int& argc, char** argv)
    : app_(offscreen(argc), argv)
{
    app_.setQuitOnLastWindowClosed(false);
    for (int i = 0; i < argc; ++i)
        args_ << QString::fromLocal8Bit(argv[i]);
    testenv::init();
}

Run::~Run()
{
    out().flush();
    forms::releaseAll();
    closeDataSource();
    // Removes the database's whole folder, so any files beside the database go with it.
    QDir(QFileInfo(testenv::databasePath()).absolutePath()).removeRecursively();
}

int Run::arg(int index, int fallback) const
{
    // An argument that is given but not numeric yields 0, not the fallback.
    return index < args_.size() ? args_.at(index).toInt() : fallback;
}

void Run::freshShop(const QString& extraSql, bool withDemo, bool quiet)
{
    testenv::freshDatabase(extraSql, withDemo);
    if (quiet) {
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        ReportControl::setShowWindows(false);
    }
}

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    // An even count takes the upper middle: for {1,2,3,4} index 2 gives 3.
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

double timed(const std::function<void()>& run)
{
    QElapsedTimer t;
    t.start();
    run();
    return seconds(t);
}

double timedKey(QWidget* w, Qt::Key key)
{
    return timed([&] {
        QTest::keyClick(w, key);
        // Processing events before the timer stops counts the work the key queued.
        QCoreApplication::processEvents();
    });
}

double timedText(QWidget* w, const QString& text)
{
    return timed([&] {
        QTest::keyClicks(w, text);
        QCoreApplication::processEvents();
    });
}

void addCashierShifts(int days)
{
    db().exec(QStringLiteral("insert into App_UserManagement (id, uname, upassword, username, UType) values "
                             "(10,'c10','pw','Cashier 10','2'),(11,'c11','pw','Cashier 11','2'),"
                             "(12,'c12','pw','Cashier 12','2'),(13,'c13','pw','Cashier 13','2'),"
                             "(14,'c14','pw','Cashier 14','2')"));
    // Day n (0 to days-1) crossed with cashier c (0 to 4) gives shift id n*5+c+1; day 2, c=3 is id
    // 14, TILL4, user 13.
    db().exec(QStringLiteral(
                  "with recursive d(n) as (select 0 union all select n + 1 from d where n < ?), "
                  "k(c) as (select 0 union all select c + 1 from k where c < 4) "
                  "insert into POS_OpeningCash select n * 5 + c + 1, 'TILL' || (c + 1), 10 + c, "
                  "date('2021-01-01', '+' || n || ' days'), '07:00:00', 500, 0, 500, 1, 1 from d, k"),
              {days - 1});
}

void addBillsFromLines(int billsPerDay)
{
    // Bill s falls on day (s-1)/billsPerDay, and its till, user and shift id use c = s%5, matching
    // addCashierShifts; with 300 a day, bill 301 is day 1, shift 5+1+1 = 7.
    db().exec(QStringLiteral(
                  "insert into POS_ItemSale select s.SalesId, s.SalesId, "
                  "date('2021-01-01', '+' || ((s.SalesId - 1) / ?) || ' days'), 1, 'Cash Customer', "
                  "'TILL' || (1 + s.SalesId % 5), 10 + s.SalesId % 5, s.SalesId % 3, s.items, s.qty, "
                  "round(s.amount / 1.15, 2), round(s.amount - s.amount / 1.15, 2), s.amount, 0, s.amount, 0, 0, '', "
                  "time('08:00:00', '+' || (s.SalesId % 600) || ' minutes'), "
                  "((s.SalesId - 1) / ?) * 5 + s.SalesId % 5 + 1, 1, 1 "
                  "from (select SalesId, count(*) as items, sum(SalesQty) as qty, round(sum(SalesQty * SalesRate), 2) as amount "
                  "      from POS_SalesDetailes group by SalesId) s"),
              {billsPerDay, billsPerDay});
}

} // namespace bench
