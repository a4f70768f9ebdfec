/*
 * Sets the till up for tests on an X display and logs the cashier in by real keys: startTillOnX
 * once per program, freshTillOnX before each test, then logInByKeys.
 */
#include "XTill.h"

#include "Fixture.h"
#include "XDisplay.h"

#include "app/frmDashboard.h"
#include "app/frmIntro.h"
#include "platform/Form.h"
#include "platform/Printer.h"

#include <QtTest>

#include <X11/keysym.h>

namespace testenv {

void startTillOnX()
{
    printer().setOutputMode(Printer::OutputMode::RecordOnly);
    // With no responder set, message boxes show for real, for XInput to answer by keys.
    setMsgBoxResponder(nullptr);
}

void freshTillOnX()
{
    freshDatabase(QStringLiteral("insert into POS_OpeningCash values(1,'TILL1',2,'2026-12-02','08:00:00',100,0,"
                                 "100,0,1);\n"),
                  true);
    // Otherwise releases still on their way from a failed earlier step would count toward this
    // test's keys.
    xinput().resync();
    xinput().forgetBoxes();
}

void logInByKeys()
{
    auto& login = form<frmIntro>();
    login.Show();
    // Keys reach wherever the X server has the keyboard, so typing waits until the login window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&login, kXPatienceMs));
    // The pointer rests over the program, as on a till's screen.
    xinput().pointAt(&login, login.rect().center());
    XTRY_COMPARE(focusedName(), QStringLiteral("txtUserName"));
    XTYPE(QStringLiteral("cashier"));
    XKEY(XK_Return);
    XTRY_COMPARE(focusedName(), QStringLiteral("txtPassword"));
    XTYPE(QStringLiteral("cash123"));
    XKEY(XK_Return);
    XTRY_VERIFY(formLoaded<frmDashboard>());
    QVERIFY(QTest::qWaitForWindowExposed(&form<frmDashboard>(), kXPatienceMs));
}

} // namespace testenv
