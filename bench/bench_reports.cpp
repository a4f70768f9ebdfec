// Reports over a year of a busy shop: builds a year of bills (about 110 000
// bills with 440 000 sale lines) in a SQLite database behind the program's
// data source, then times the reports from selection formula to laid-out
// pages, as the report window runs them.
//
//   bench_reports [bills-per-day]     (default 300)
#include "BenchSupport.h"
#include "Fixture.h"

#include "platform/Db.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"
#include "platform/ReportProcedures.h"
#include "platform/ReportRender.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

namespace {

// Output goes to stdout. Each report flushes it, so progress shows while the run goes on.
QTextStream out(stdout);

double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// With the default of 300 bills a day, this is 109 500 bills.
void buildYear(int billsPerDay)
{
    const int days = 365;
    const int bills = billsPerDay * days;
    QElapsedTimer t;
    t.start();
    Transaction tx;
    // Five cashiers, each with a till and a shift a day; the lines, 1 to 7 a
    // bill (4 on average) of the demo shop's items, and the bills over them.
    bench::addCashierShifts(days);
    // Bill i gets lines j up to 1 + i % 7, so 1 to 7 lines, or 4 on average across each run of
    // seven bills. The item is 1 + (i * 7 + j * 13) % 31, which gives 21 for i = 1, j = 1. The
    // join drops any line whose item does not exist. Quantities cycle 1 to 3.
    db().exec(QStringLiteral(
                  "with recursive b(i) as (select 1 union all select i + 1 from b where i < ?), "
                  "l(j) as (select 1 union all select j + 1 from l where j < 7) "
                  "insert into POS_SalesDetailes select b.i, l.j, m.itemid, m.EAN_Code, m.SalesRate, "
                  "1 + (b.i + l.j) % 3, 1, 1 from b, l join Item_Master m on m.itemid = 1 + (b.i * 7 + l.j * 13) % 31 "
                  "where l.j <= 1 + b.i % 7"),
              {bills});
    // This runs after the lines exist, inside the same transaction.
    bench::addBillsFromLines(billsPerDay);
    tx.commit();
    // The count is taken after the commit, so it shows the lines actually stored.
    const int lines = db().scalar(QStringLiteral("select count(*) from POS_SalesDetailes")).toInt();
    out << QStringLiteral("Built %1 bills with %2 sale lines over %3 days in %4 s\n")
               .arg(bills)
               .arg(lines)
               .arg(days)
               .arg(seconds(t), 0, 'f', 2);
    out.flush();
}

// Prints the planner's plan for a report's query. Date parameters are bound as ISO text, and every
// other value as it is. If the plan query fails, nothing is printed.
void plan(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("quennor")));
    q.prepare(QStringLiteral("explain query plan ") + sql);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        q.bindValue(i, v.typeId() == QMetaType::QDate ? QVariant(v.toDate().toString(Qt::ISODate)) : v);
    }
    if (!q.exec())
        return;
    while (q.next())
        out << QStringLiteral("      plan: %1\n").arg(q.value(3).toString());
}

// Runs a report as the report window does and prints how long it took.
void time(const QString& what, const QString& file, const QString& formula, bool showPlan = false, bool pdf = false)
{
    // The control is set up as the report window sets it up. Only setAction(1), the run from
    // formula to laid-out pages, falls inside `run`.
    ReportControl rpt;
    rpt.setReportFileName(ReportControl::programFolder() + QStringLiteral("\\Reports\\") + file);
    rpt.setSelectionFormula(formula);
    rpt.setWindowState(2);
    rpt.setDestination(0);
    QElapsedTimer t;
    t.start();
    rpt.setAction(1);
    const double run = seconds(t);
    // lastRun gives the document, or the error, and the SQL with its parameters for the run just
    // made.
    const ReportControl::Run r = ReportControl::lastRun();
    if (!r.document) {
        out << QStringLiteral("%1: FAILED %2\n").arg(what, r.error);
        return;
    }
    // The first page as the preview paints it.
    t.restart();
    QImage image(1100, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The same factor on both axes maps the page width to 1100 pixels and keeps the page's shape.
    // For example, a page 550 wide is scaled by 2.
    p.scale(1100.0 / r.document->pageSize().width(), 1100.0 / r.document->pageSize().width());
    report::paintPage(p, *r.document, 0);
    p.end();
    const double paint = seconds(t);
    out << QStringLiteral("%1\n   %2 rows, %3 lines, %4 pages: formula to laid-out pages %5 s, first page painted %6 s\n")
               .arg(what)
               .arg(r.document->detailRows)
               .arg(r.document->body.size())
               .arg(r.document->pageCount())
               .arg(run, 0, 'f', 3)
               .arg(paint, 0, 'f', 3);
    // Only the month report asks for a PDF. The file is written, timed and then removed.
    if (pdf) {
        t.restart();
        QString why;
        const QString path = report::newPdfPath(*r.document);
        report::writePdf(*r.document, path, &why);
        out << QStringLiteral("   the whole report written as PDF (Save as PDF, or printing without a printer): %1 s\n")
                   .arg(seconds(t), 0, 'f', 3);
        QFile::remove(path);
    }
    // The plan is printed after the timings, so it does not count toward them.
    if (showPlan)
        plan(r.sql, r.params);
    out.flush();
}

void timeAll(bool plans)
{
    // `year` filters bills by invoice date, while `shifts` filters by the date of the cash-opening
    // entry. The shift reports are therefore reached through a different table.
    const QString year = QStringLiteral("{POS_ItemSale.InvDate}>=date(2021,1,1) and {POS_ItemSale.InvDate}<=date(2021,12,31)");
    const QString shifts = QStringLiteral("{POS_OpeningCash.EntryDate}>=date(2021,1,1) and {POS_OpeningCash.EntryDate}<=date(2021,12,31)");
    const QString july = QStringLiteral("{POS_ItemSale.InvDate}>=date(2021,7,1) and {POS_ItemSale.InvDate}<=date(2021,7,31)");
    time(QStringLiteral("Sales day book, All, a year"), QStringLiteral("rptSalesDayBook.rpt"),
         QStringLiteral("{POS_ItemSale.CompanyID} = 1 And ") + year, plans);
    time(QStringLiteral("Sales day book, one cashier's shifts, a year"), QStringLiteral("rptSalesDayBook.rpt"),
         QStringLiteral("{POS_ItemSale.UserId} = 11 And ") + shifts, plans);
    time(QStringLiteral("Sales day book, All with Span Cards (shifts, pay code 1), a year"),
         QStringLiteral("rptSalesDayBook.rpt"),
         QStringLiteral("{POS_ItemSale.UserId} <> 0 And {POS_ItemSale.Payment}=1 and ") + shifts, plans);
    time(QStringLiteral("Sales day book, All, one day"), QStringLiteral("rptSalesDayBook.rpt"),
         QStringLiteral("{POS_ItemSale.CompanyID} = 1 And {POS_ItemSale.InvDate}>=date(2021,7,14) and {POS_ItemSale.InvDate}<=date(2021,7,14)"), plans);
    time(QStringLiteral("Sales day book, All, a month"), QStringLiteral("rptSalesDayBook.rpt"),
         QStringLiteral("{POS_ItemSale.CompanyID} = 1 And ") + july, plans, true);
    time(QStringLiteral("Sales point wise, All, a year"), QStringLiteral("rptSalesPointWiseSale.rpt"),
         QStringLiteral("{POS_ItemSale.UserId} <> 0 And ") + year, plans);
    time(QStringLiteral("Item wise sales, All, a year"), QStringLiteral("rptSalesItemWise.rpt"),
         year + QStringLiteral(" And {POS_ItemSale.CompanyID} = 1"), plans);
    time(QStringLiteral("Particular item, one cashier's shifts, a year"), QStringLiteral("rptSalesPerticularItemWise.rpt"),
         QStringLiteral("{POS_SalesDetailes.itemid}=1 And ") + shifts, plans);
    time(QStringLiteral("Invoice wise sales, All, a month"), QStringLiteral("rptSalesInvoiceWise.rpt"),
         QStringLiteral("{POS_ItemSale.CompanyID} = 1 And ") + july, plans);

    QElapsedTimer t;
    t.start();
    // The work table is emptied before the procedure refills it. The printed time covers both
    // steps.
    db().exec(QStringLiteral("delete from rptStockPeriodicAnalyzer"));
    db().exec(QStringLiteral("sp_GetStockPeriodicAnalyzer'01/Jan/2021','31/Dec/2021'"));
    out << QStringLiteral("Stock analysis procedure, a year: %1 s\n").arg(seconds(t), 0, 'f', 3);
    // The stock report runs with no selection formula, over whatever the procedure just wrote.
    time(QStringLiteral("Stock analysis report"), QStringLiteral("rptStockWareHouseWise.rpt"), QString());
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set before Application is made, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    testenv::init();
    // A missing or non-numeric argument gives 0 or less, and buildYear is then called with 300.
    const int perDay = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    testenv::freshDatabase(QString(), true);
    printer().setOutputMode(Printer::OutputMode::RecordOnly);
    ReportControl::setShowWindows(false);
    // This is called before any report or the stock procedure runs.
    registerReportProcedures();
    buildYear(perDay > 0 ? perDay : 300);

    out << QStringLiteral("\n== With the indexes of db/schema.sql ==\n");
    // The first pass uses only the indexes of the schema.
    timeAll(true);

    out << QStringLiteral("\n== With two further indexes: shifts by date, bills by shift ==\n");
    QElapsedTimer t;
    t.start();
    // Both indexes are created and then analysed, so the second pass has the planner's statistics
    // for them.
    db().exec(QStringLiteral("create index if not exists ix_POS_ItemSale_ShiftEntryID on POS_ItemSale (ShiftEntryID)"));
    db().exec(QStringLiteral("create index if not exists ix_POS_OpeningCash_EntryDate on POS_OpeningCash (EntryDate)"));
    db().exec(QStringLiteral("analyze"));
    out << QStringLiteral("(indexes made in %1 s)\n").arg(seconds(t), 0, 'f', 2);
    timeAll(true);
    // The year of bills and the PDF written go with the temporary folder.
    testenv::finish();
    return 0;
}
