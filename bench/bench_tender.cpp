// Tender of a 10-line bill from the sale window, by keys, with the receipt
// recorded: the median time from F2 until the next bill is ready, with the
// saves written down on the computer before their commit (as the program
// runs) and without. Then a scan on a shop's server (the test endpoint,
// through the server's real driver): the median time from the scanned code
// until its line is on the bill.
//
//   bench_tender [bills]     (default 40)
#include "BenchSupport.h"
#include "Fixture.h"
#include "SaleDriver.h"
#include "TdsEndpoint.h"

#include "platform/Db.h"
#include "platform/Printer.h"
#include "platform/SaveJournal.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

using bench::median;
using bench::out;

const QStringList kCodes = {
    QStringLiteral("6281000010013"), QStringLiteral("6281000010020"), QStringLiteral("6281000010037"),
    QStringLiteral("6281000010044"), QStringLiteral("6281000010051"), QStringLiteral("6281000010068"),
    QStringLiteral("6281000010075"), QStringLiteral("6281000010082"), QStringLiteral("6281000010099"),
    QStringLiteral("6281000010105")};

// Median milliseconds of a Tender over `bills` bills.
double tenders(int bills, bool journal)
{
    SaveJournal::setEnabled(journal);
    bench::Run::freshShop(QStringLiteral("INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', "
                                         "'08:00:00', 100, 0, 100, 0, 1);\n"),
                          true, true);
    testenv::openSale();
    QList<double> times;
    for (int b = 0; b < bills; ++b) {
        for (const QString& code : kCodes) {
            // The code, Enter on its price and on its quantity, as a cashier
            // scanning goes on.
            if (!QTest::qWaitFor([] { return testenv::readyToScan(); }, 2000))
                qWarning("the till was not ready to scan within 2 s");
            testenv::scanIntoFocus(code);
            testenv::typeKey(Qt::Key_Return);
            testenv::typeKey(Qt::Key_Return);
        }
        testenv::typeKey(Qt::Key_F7);
        testenv::typeKeys(QStringLiteral("1000"));
        times << bench::timed([] { testenv::typeKey(Qt::Key_F2); }) * 1000;
        if (b == 0 && testenv::Messages::texts()
                != QStringList{QStringLiteral("Record Saved; Press Enter Key to Print Bill!")})
            out() << "  (the first Tender said: " << testenv::Messages::texts().join(QStringLiteral(" / ")) << ")\n";
        printer().clearDocuments();
        testenv::Messages::clear();
    }
    const int stored = db().scalar(QStringLiteral("select count(*) from POS_ItemSale")).toInt();
    if (stored != bills)
        out() << QStringLiteral("  (only %1 of %2 bills were stored)\n").arg(stored).arg(bills);
    return median(times);
}

// Median milliseconds of a scan on a shop's server over `bills` bills of
// ten lines.
double serverScans(int bills)
{
    bench::Run::freshShop(QStringLiteral("INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', "
                                         "'08:00:00', 100, 0, 100, 0, 1);\n"),
                          true, true);
    tds::useOwnDriverSettings();
    tds::Endpoint server(QStringLiteral("till"), QStringLiteral("s3cret"), testenv::databasePath());
    QString why;
    if (!tds::connectProgram(server, QStringLiteral("till"), QStringLiteral("s3cret"), 30, &why)) {
        out() << "  (the shop's server could not be reached: " << why << ")\n";
        return 0;
    }
    testenv::openSale();
    QList<double> times;
    for (int b = 0; b < bills; ++b) {
        for (const QString& code : kCodes) {
            if (!QTest::qWaitFor([] { return testenv::readyToScan(); }, 2000))
                qWarning("the till was not ready to scan within 2 s");
            times << bench::timed([&] { testenv::scanIntoFocus(code); }) * 1000;
            testenv::typeKey(Qt::Key_Return);
            testenv::typeKey(Qt::Key_Return);
        }
        testenv::typeKey(Qt::Key_F7);
        testenv::typeKeys(QStringLiteral("1000"));
        testenv::typeKey(Qt::Key_F2);
        printer().clearDocuments();
        testenv::Messages::clear();
    }
    const int stored = db().scalar(QStringLiteral("select count(*) from POS_SalesDetailes")).toInt();
    if (stored != bills * int(kCodes.size()))
        out() << QStringLiteral("  (only %1 of %2 scanned lines were stored)\n").arg(stored).arg(bills * kCodes.size());
    tds::disconnectProgram();
    return median(times);
}

} // namespace

int main(int argc, char** argv)
{
    bench::Run run(argc, argv);
    const int bills = run.arg(1, 40);
    sys::setNowOverride([] { return QDateTime(QDate(2026, 12, 5), QTime(9, 5, 7)); });
    // The journal on the disk the program would use, not a memory file system.
    const QString folder = QDir::current().filePath(QStringLiteral("bench-tender-journal"));
    SaveJournal::setFolder(folder);
    const double without = tenders(bills, false);
    const double with = tenders(bills, true);
    out() << QStringLiteral("Tender of a 10-line bill (median of %1): %2 ms without the journal, %3 ms with it\n")
                 .arg(bills)
                 .arg(without, 0, 'f', 2)
                 .arg(with, 0, 'f', 2);
    QDir(folder).removeRecursively();
    const double scan = serverScans(qMax(1, bills / 4));
    out() << QStringLiteral("Scan on the shop's server (median of %1): %2 ms\n")
                 .arg(qMax(1, bills / 4) * 10)
                 .arg(scan, 0, 'f', 2);
    return 0;
}
