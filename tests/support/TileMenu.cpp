/*
 * Logs in as the administrator, shows the tile menu, and opens windows from it by a mouse click on
 * their tile.
 */
#include "TileMenu.h"

#include "Fixture.h"
#include "app/frmDashboard.h"
#include "platform/Form.h"

#include <QTest>

namespace testenv {

frmDashboard& adminMenu()
{
    logInAs(1, QStringLiteral("admin"));
    auto& menu = form<frmDashboard>();
    menu.Show();
    // QVERIFY returns from its function on failure, so it sits in a lambda here.
    [&] { QVERIFY(QTest::qWaitForWindowActive(&menu)); }();
    return menu;
}

void fromTheMenu(QWidget* tile, Form& w)
{
    QTest::mouseClick(tile, Qt::LeftButton);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace testenv
