#include "SaleDriver.h"

#include "Fixture.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "platform/Controls.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "sale/frmItemSale.h"

#include <QCoreApplication>
#include <QTest>

namespace testenv {

frmItemSale& sale() { return form<frmItemSale>(); }
EditGrid* grid() { return sale().FlxItemDetailes; }
QString cell(int r, int c) { return grid()->TextMatrix(r, c); }

frmItemSale& openSale()
{
    if (currentUserId == 0)
        logInAs(2, QStringLiteral("cashier"));
    openWindow(QStringLiteral("frmItemSale"));
    auto& w = sale();
    w.activateWindow();
    QCoreApplication::processEvents();
    return w;
}

void scan(const QString& code)
{
    QTest::keyClicks(grid(), code);
    QTest::keyClick(grid(), Qt::Key_Return);
}

void scanAndConfirm(const QString& code, const QString& qty)
{
    scan(code);
    QTest::keyClick(grid(), Qt::Key_Return);
    if (!qty.isEmpty())
        QTest::keyClicks(grid(), qty);
    QTest::keyClick(grid(), Qt::Key_Return);
}

QStringList line(int r, int last)
{
    QStringList l;
    for (int c = 0; c <= last; ++c)
        l << cell(r, c);
    return l;
}

QStringList totals()
{
    auto& w = sale();
    return {w.txttotqty->text(), w.txtgrossamount->text(), w.txtVATAmount->text(), w.txtNetAmount->text()};
}

void press(QWidget* w, Qt::Key key)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, key);
}

} // namespace testenv
