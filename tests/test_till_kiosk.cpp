// The till run alone on its X display, with no window manager (a kiosk).
// Keys come from the keyboard through the X server, never to a chosen
// widget, and the message boxes are real ones: after each box closes the
// window it came from must take the keyboard again, so that the F-keys and
// the Ctrl shortcuts of the sale window keep working.
//
// The test starts its own X server (Xvfb, on a display it picks free) and
// runs on Qt's xcb platform; it fails with a message, never hangs, when the
// server cannot be started.
#include "Fixture.h"
#include "SaleDriver.h"

#include "app/Session.h"
#include "app/frmDashboard.h"
#include "app/frmIntro.h"
#include "app/frmclosedroppayout.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

// Xlib last: its macros clash with Qt's names, and are dropped after use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace {
using XDisplay = Display;
constexpr int kXTrue = True;
constexpr int kXFalse = False;
} // namespace
#undef None
#undef Bool
#undef Status
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose
#undef Unsorted
#undef CursorShape
#undef Always
#undef Success
#undef True
#undef False

using namespace testenv;

namespace {

const QString kMilk = QStringLiteral("6281000010013");  // Fresh Milk 1L, 5.75
const QString kBread = QStringLiteral("6281000010099"); // Arabic Bread, 2.30

// An X server of the test's own, gone with the test program.
class XServer {
public:
    // Starts Xvfb on a free display; false (and why) when it cannot.
    bool start(QString* why)
    {
        m_process.setProgram(QStringLiteral("Xvfb"));
        // -displayfd: the server picks a free display itself and writes its
        // number on standard output once it takes connections.
        m_process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp")});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // The server ends with this program, however the program ends.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            *why = QStringLiteral("Xvfb could not be started (%1); tools/install-deps.sh installs it")
                       .arg(m_process.errorString());
            return false;
        }
        QByteArray out;
        QDeadlineTimer deadline(20000);
        while (!out.contains('\n') && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
            out += m_process.readAllStandardOutput();
        }
        if (!out.contains('\n')) {
            *why = QStringLiteral("Xvfb did not take connections within 20 s: %1")
                       .arg(QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed());
            stop();
            return false;
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
        return true;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// The cashier at the keyboard of the X display, driven through XTest. It
// counts the key releases the program reads from the X server (whichever
// window they are for), so that a test goes on only after the key it sent
// has been handled, and it
// answers each real message box with Return once the box has the keyboard
// (a box that never gets it is closed after a while and reported).
class XInput : public QObject, public QAbstractNativeEventFilter {
public:
    bool open(const QString& display)
    {
        m_display = XOpenDisplay(display.toLocal8Bit().constData());
        if (!m_display)
            return false;
        int event, error, major, minor;
        return XTestQueryExtension(m_display, &event, &error, &major, &minor);
    }
    void close()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_display = nullptr;
    }

    // Presses and releases a key (with Ctrl held when asked) and waits until
    // the program has received every release.
    bool key(unsigned long keysym, bool ctrl = false)
    {
        send(keysym, ctrl);
        return QTest::qWaitFor([this] { return m_released >= m_expected; }, 10000);
    }

    // Types digits, lower-case letters and points.
    bool type(const QString& text)
    {
        for (QChar c : text) {
            const unsigned long sym = c == QLatin1Char('.') ? XK_period : XStringToKeysym(QString(c).toLatin1());
            if (!key(sym))
                return false;
        }
        return true;
    }

    // The mouse pointer over a point of a window, as a kiosk's pointer rests
    // over its one full-screen program.
    void pointAt(QWidget* w, QPoint local)
    {
        const QPoint p = w->mapToGlobal(local);
        XTestFakeMotionEvent(m_display, -1, p.x(), p.y(), 0);
        XSync(m_display, kXFalse);
    }

    void click(QWidget* w)
    {
        pointAt(w, w->rect().center());
        XTestFakeButtonEvent(m_display, 1, kXTrue, 0);
        XTestFakeButtonEvent(m_display, 1, kXFalse, 0);
        XSync(m_display, kXFalse);
    }

    // The texts of the boxes answered, and of those that never took the
    // keyboard.
    QStringList answered() const { return m_answered; }
    QStringList stuck() const { return m_stuck; }
    void forgetBoxes()
    {
        m_answered.clear();
        m_stuck.clear();
    }

    // Forgets releases still on their way after a failed step.
    void resync() { m_expected = m_released; }

protected:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type == "xcb_generic_event_t"
            && (static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_KEY_RELEASE)
            ++m_released;
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box)
            return false;
        if (event->type() == QEvent::Show) {
            QPointer<QMessageBox> guard(box);
            QTimer::singleShot(15000, this, [this, guard] {
                if (guard && guard->isVisible() && !guard->property("answered").toBool()) {
                    m_stuck << guard->text();
                    guard->reject();
                }
            });
        } else if (event->type() == QEvent::WindowActivate && box->isVisible()
                   && !box->property("answered").toBool()) {
            box->setProperty("answered", true);
            m_answered << box->text();
            QTimer::singleShot(0, this, [this] { send(XK_Return, false); });
        }
        return false;
    }

private:
    void send(unsigned long keysym, bool ctrl)
    {
        const unsigned int code = XKeysymToKeycode(m_display, keysym);
        const unsigned int control = XKeysymToKeycode(m_display, XK_Control_L);
        if (ctrl)
            XTestFakeKeyEvent(m_display, control, kXTrue, 0);
        XTestFakeKeyEvent(m_display, code, kXTrue, 0);
        XTestFakeKeyEvent(m_display, code, kXFalse, 0);
        if (ctrl)
            XTestFakeKeyEvent(m_display, control, kXFalse, 0);
        XSync(m_display, kXFalse);
        m_expected += ctrl ? 2 : 1;
    }

    XDisplay* m_display = nullptr;
    int m_released = 0;
    int m_expected = 0;
    QStringList m_answered;
    QStringList m_stuck;
};

XInput* g_input = nullptr;

// Sends a key; the test fails when it does not reach the program.
#define KEY(...) QVERIFY2(g_input->key(__VA_ARGS__), "the key did not reach the program")
// Runs a step of the road; the road ends at the first step that failed.
#define STEP(...)                                                                                          \
    do {                                                                                                   \
        __VA_ARGS__;                                                                                       \
        if (QTest::currentTestFailed())                                                                    \
            return;                                                                                        \
    } while (false)
#define TYPE(text) QVERIFY2(g_input->type(text), "the keys did not reach the program")

} // namespace

class TestTillKiosk : public QObject {
    Q_OBJECT

    // Logs the cashier in by keys and opens the sale window from the tile
    // menu's Sales tile.
    void logInAndOpenSale()
    {
        auto& login = form<frmIntro>();
        login.Show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        g_input->pointAt(&login, login.rect().center());
        QTRY_COMPARE(focusedName(), QStringLiteral("txtUserName"));
        TYPE(QStringLiteral("cashier"));
        KEY(XK_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtPassword"));
        TYPE(QStringLiteral("cash123"));
        KEY(XK_Return);
        QTRY_VERIFY(formLoaded<frmDashboard>());
        auto& menu = form<frmDashboard>();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        g_input->click(menu.lblcmdsales);
        QTRY_VERIFY(formLoaded<frmItemSale>());
        QVERIFY(QTest::qWaitForWindowActive(&sale()));
        // The pointer rests over the sale window, as on a till's screen.
        g_input->pointAt(&sale(), QPoint(20, 20));
        QTRY_VERIFY(readyToScan());
    }

    // A barcode scanned and its price and quantity taken with Enter.
    void scanItem(const QString& code)
    {
        QTRY_VERIFY(readyToScan());
        TYPE(code);
        KEY(XK_Return);
        KEY(XK_Return);
        KEY(XK_Return);
        QTRY_VERIFY(readyToScan());
    }

    // F2 with no cash taken: the real message box, closed with Return.
    void tenderWithoutCash()
    {
        KEY(XK_F2);
        QTRY_COMPARE(g_input->answered(), QStringList{QStringLiteral("Payment Not Enough.")});
        g_input->forgetBoxes();
        // The cashier goes on once the screen shows the sale window in front
        // again; the keys below tell whether it took the keyboard back.
        (void)QTest::qWaitFor([] { return sale().isActiveWindow(); }, 3000);
    }

private slots:
    void initTestCase()
    {
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        // The message boxes are the program's own, answered by keys.
        setMsgBoxResponder(nullptr);
    }

    void init()
    {
        freshDatabase(QStringLiteral("insert into POS_OpeningCash values(1,'TILL1',2,'2026-12-02','08:00:00',100,0,"
                                     "100,0,1);\n"),
                      true);
        g_input->resync();
        g_input->forgetBoxes();
    }

    void cleanup() { g_input->resync(); }

    // F2 on a bill without cash shows a box; after Return closes it, F7
    // takes the cash, F2 tenders and Return prints: the bill is stored.
    void fKeysWorkAfterAMessageBox()
    {
        STEP(logInAndOpenSale());
        STEP(scanItem(kMilk));
        STEP(tenderWithoutCash());

        KEY(XK_F7);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
        TYPE(QStringLiteral("10"));
        KEY(XK_F2);
        QTRY_COMPARE(g_input->answered(), QStringList{QStringLiteral("Record Saved; Press Enter Key to Print Bill!")});
        g_input->forgetBoxes();
        QTRY_COMPARE(rowTexts(QStringLiteral("select NetAmount, AmountRecieved, BalanceAmount from POS_ItemSale")),
                     QStringList{QStringLiteral("5.75|10|4.25")});
        QCOMPARE(rowTexts(QStringLiteral("select BatchNo, SalesQty from POS_SalesDetailes")),
                 QStringList{kMilk + QStringLiteral("|1")});

        // And after the box of the save, the next bill is rung up and held
        // with Ctrl+F1.
        STEP(scanItem(kBread));
        STEP(tenderWithoutCash());
        KEY(XK_F1, true);
        QTRY_COMPARE(g_input->answered(),
                     QStringList{QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!")});
        g_input->forgetBoxes();
        QCOMPARE(rowTexts(QStringLiteral("select BatchNo, SalesQty from POS_SalesDetailesHold")),
                 QStringList{kBread + QStringLiteral("|1")});
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        QTRY_VERIFY(readyToScan());
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&sale()));

        // F5 opens the tally; closed with its Close button by keys, it gives
        // the keyboard back to the sale window, where F7 works.
        KEY(XK_F5);
        QTRY_VERIFY(formLoaded<frmclosedroppayout>());
        auto& tally = form<frmclosedroppayout>();
        QTRY_VERIFY(tally.isActiveWindow());
        QTRY_COMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
        KEY(XK_Tab);
        KEY(XK_Tab);
        QTRY_COMPARE(focusedName(), QStringLiteral("cmdCancel"));
        KEY(XK_Return);
        QTRY_VERIFY(!formLoaded<frmclosedroppayout>());
        (void)QTest::qWaitFor([] { return sale().isActiveWindow(); }, 3000);
        KEY(XK_F7);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCash")), 0);
        QCOMPARE(g_input->stuck(), QStringList());
    }
};

int main(int argc, char** argv)
{
    XServer server;
    QString why;
    if (!server.start(&why)) {
        std::fprintf(stderr, "FAIL: no X server for the test: %s\n", qPrintable(why));
        return 1;
    }
    XInput input;
    if (!input.open(server.display())) {
        std::fprintf(stderr, "FAIL: the X server %s has no XTest extension or takes no connection\n",
                     qPrintable(server.display()));
        server.stop();
        return 1;
    }
    g_input = &input;
    // This test alone runs on the X server; the others stay offscreen.
    qputenv("DISPLAY", server.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int rc = 0;
    {
        Application app(argc, argv);
        app.setQuitOnLastWindowClosed(false);
        app.installEventFilter(&input);
        app.installNativeEventFilter(&input);
        testenv::init();
        TestTillKiosk tc;
        QTEST_SET_MAIN_SOURCE_PATH
        rc = QTest::qExec(&tc, argc, argv);
        testenv::finish();
        app.removeNativeEventFilter(&input);
        app.removeEventFilter(&input);
    }
    input.close();
    server.stop();
    return rc;
}

#include "test_till_kiosk.moc"
