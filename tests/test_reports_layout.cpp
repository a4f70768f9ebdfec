// The report engine's page layout: figures are never cut, and a group's
// heading lines stay on one page with its first row.
#include "Fixture.h"

#include "platform/Db.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"
#include "platform/ReportPreview.h"
#include "platform/ReportRender.h"
#include "platform/System.h"

#include <QFontMetricsF>
#include <QtTest>

using namespace testenv;
using report::Band;

namespace {

bool runReport(ReportControl& rpt, const QString& name, const QString& formula)
{
    rpt.setReportFileName(ReportControl::programFolder() + QStringLiteral("\\Reports\\") + name);
    rpt.setSelectionFormula(formula);
    rpt.setWindowState(2);
    rpt.setDestination(0);
    rpt.setAction(1);
    return ReportControl::lastRun().error.isEmpty() && ReportControl::lastRun().document;
}

// Bills of every day of 2021, rung up in shifts of the day, with lines.
void billsOfAYear(const QString& qtyOfABill, int billsPerDay, const QString& linesOfABill)
{
    runSql(QStringLiteral(
               "with recursive d(n) as (select 0 union all select n + 1 from d where n < 364) "
               "insert into POS_OpeningCash select n + 1, 'TILL1', 2, date('2021-01-01', '+' || n || ' days'), "
               "'07:00:00', 100, 0, 100, 1, 1 from d;"
               "with recursive b(i) as (select 1 union all select i + 1 from b where i < 365 * %1) "
               "insert into POS_ItemSale select i, 1000 + i, date('2021-01-01', '+' || ((i - 1) / %1) || ' days'), 1, "
               "'Cash Customer', 'TILL1', 2, '1', 2, %2, 100, 15, 115, 0, 115, 0, 0, '', '10:00:00', "
               "(i - 1) / %1 + 1, 1, 1 from b;"
               "with recursive l(j) as (select 1 union all select j + 1 from l where j < 9) "
               "insert into POS_SalesDetailes select s.SalesId, l.j, 1, '6281000010013', 5.75, 1, 1, 1 "
               "from POS_ItemSale s, l where l.j <= %3;")
               .arg(billsPerDay)
               .arg(qtyOfABill, linesOfABill));
}

} // namespace

class TestReportsLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        ReportControl::setShowWindows(false);
        sys::setNowOverride([] { return QDateTime(QDate(2022, 1, 3), QTime(9, 0)); });
    }

    void init()
    {
        freshDatabase(QString(), true);
        ReportControl::clearRuns();
        Messages::clear();
    }

    void yearTotalsWiderThanTheirColumnAreWhole()
    {
        // 365 bills of 548 pieces and one of 0.505: 200020.505 in all, wider
        // than the Qty column.
        billsOfAYear(QStringLiteral("548"), 1, QStringLiteral("1"));
        runSql(QStringLiteral("insert into POS_ItemSale select 999, 9999, '2021-12-31', 1, 'Cash Customer', 'TILL1', 2, "
                              "'1', 1, 0.505, 1, 0.15, 1.15, 0, 1.15, 0, 0, '', '11:00:00', 365, 1, 1"));
        ReportControl rpt;
        QVERIFY2(runReport(rpt, QStringLiteral("rptSalesDayBook.rpt"),
                           QStringLiteral("{POS_ItemSale.CompanyID} = 1 And {POS_ItemSale.InvDate}>=date(2021,1,1) and "
                                          "{POS_ItemSale.InvDate}<=date(2021,12,31)")),
                 qPrintable(Messages::last()));
        const report::ReportDocument& doc = *ReportControl::lastRun().document;
        int qty = -1;
        for (int c = 0; c < doc.columns.size(); ++c)
            if (doc.columns[c].id == QLatin1String("Qty"))
                qty = c;
        QVERIFY(qty >= 0);
        const QList<report::ReportLine> grand = doc.lines(Band::GrandTotal);
        QCOMPARE(grand.size(), 1);
        QCOMPARE(grand[0].cell(qty), QStringLiteral("200020.505"));
        // The printed line holds the whole figure.
        QVERIFY2(doc.plain(grand[0]).contains(QStringLiteral(" 200020.505")), qPrintable(doc.plain(grand[0])));
        const QStringList lastPage = doc.pageText(doc.pageCount() - 1);
        QVERIFY(lastPage.filter(QStringLiteral("200020.505")).size() == 1);
        // And its column is wide enough for the figure in the bold type the
        // totals are printed in, so the painted page shows it whole too.
        const QFont bold = Printer::resolveFont(doc.fontName, true, doc.fontSize);
        QVERIFY(QFontMetricsF(bold).horizontalAdvance(QStringLiteral("200020.505")) <= doc.columns[qty].w);
        // Every column still fits the page.
        const auto& last = doc.columns.last();
        QVERIFY(last.x + last.w <= doc.pageSize().width() - 2 * doc.margin() + 1);
    }

    void headingLinesStayWithTheirFirstRow()
    {
        // Bills of one to nine lines, so that page ends fall on every kind of
        // line of a bill.
        billsOfAYear(QStringLiteral("1"), 1, QStringLiteral("1 + s.SalesId % 9"));
        ReportControl rpt;
        rpt.setReportFileName(ReportControl::programFolder() + QStringLiteral("\\Reports\\rptSalesInvoiceWise.rpt"));
        rpt.setSelectionFormula(QStringLiteral("{POS_ItemSale.CompanyID} = 1 And {POS_ItemSale.InvDate}>=date(2021,1,1) and "
                                               "{POS_ItemSale.InvDate}<=date(2021,12,31)"));
        rpt.setWindowState(2);
        rpt.setDestination(0);
        rpt.setAction(1);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::last()));
        // A long report opens on its first rows, whole bills only, and no
        // total of an unfinished group; the whole report follows.
        QCOMPARE(rpt.previews().size(), 1);
        ReportPreview* preview = rpt.previews().first();
        const auto first = preview->documentPtr();
        QCOMPARE(first->body.last().text(), QStringLiteral("Reading the rest of the report..."));
        QVERIFY(first->lines(Band::GrandTotal).isEmpty());
        QCOMPARE(first->lines(Band::GroupHeader).size(), 2 * first->lines(Band::GroupTotal).size());
        QTRY_VERIFY(preview->documentPtr() != first);
        const report::ReportDocument& doc = *ReportControl::lastRun().document;
        QCOMPARE(&doc, preview->documentPtr().get());
        QCOMPARE(doc.lines(Band::GrandTotal).size(), 1);
        QVERIFY(doc.pageCount() > 20);
        for (int p = 1; p < doc.pageCount(); ++p) {
            const int first = doc.pageStart[p];
            const report::ReportLine& before = doc.body[first - 1];
            // No page ends in a heading, and none starts with the second
            // heading line of a bill.
            QVERIFY2(before.band != Band::GroupHeader, qPrintable(QStringLiteral("page %1 ends with %2").arg(p).arg(before.text())));
            QVERIFY2(!(doc.body[first].band == Band::GroupHeader && doc.body[first].text().startsWith(QStringLiteral("Cashier"))),
                     qPrintable(QStringLiteral("page %1 starts with %2").arg(p + 1).arg(doc.body[first].text())));
        }
    }
};

QUENNOR_TEST_MAIN(TestReportsLayout)
#include "test_reports_layout.moc"
