/*
 * Runs a test on a private Xvfb display, optionally under openbox, and drives the program there
 * with synthetic XTest keys and clicks. runOnXServer starts the server, then the window manager,
 * then opens the XInput connection. It points DISPLAY and the xcb platform at that server and
 * installs XInput as both a Qt and a native event filter around the test. XInput counts the key
 * releases the program receives against those it sent, so waits end once every key has landed, and
 * it answers message boxes as they become active. OtherClient puts a foreign window on the same
 * display, and BusyComputer loads the processors with spinning shells.
 */
#include "XDisplay.h"

#include "Fixture.h"

#include "platform/Application.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

// Xlib last: its macros clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace testenv {

namespace {
// Points at runOnXServer's XInput only while that run lasts; both globals are set and cleared
// there.
XInput* g_input = nullptr;
bool g_windowManager = false;

// A process that ends with this program, however the program ends.
void endWithThisProgram(QProcess& p)
{
    // The child asks the kernel for SIGKILL when its parent dies, so the processes started here do
    // not outlive a test run that is killed.
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Asks the process to end, kills it when it has not ended within five seconds, then waits again to
// reap it.
void stopProcess(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000))
        p.kill();
    p.waitForFinished(5000);
}

// True when a window manager has set its mark on the screen's root.
bool managerRunning(Display* d)
{
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // A window manager following the EWMH convention sets this root property to one window; one
    // long of type WINDOW is read to check just that.
    const int rc = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                      &items, &after, &data);
    const bool set = rc == Success && type == XA_WINDOW && items == 1;
    if (data)
        XFree(data);
    return set;
}
} // namespace

// ------------------------------------------------------------------ XServer

bool XServer::start(QString* why, QSize screen)
{
    // One screen of the given size at 24-bit depth, with TCP listening turned off.
    m_process.setProgram(QStringLiteral("Xvfb"));
    // -displayfd: the server picks a free display itself and writes its
    // number on standard output once it takes connections.
    m_process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    endWithThisProgram(m_process);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        *why = QStringLiteral("Xvfb could not be started (%1); tools/install-deps.sh installs it")
                   .arg(m_process.errorString());
        return false;
    }
    QByteArray out;
    QDeadlineTimer deadline(20000);
    while (!out.contains('\n') && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        // Reads until a full line (the display number) arrives, the 20 s pass, or Xvfb exits. The
        // max keeps each wait at 1 ms or more once the deadline is spent.
        m_process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        out += m_process.readAllStandardOutput();
    }
    if (!out.contains('\n')) {
        *why = QStringLiteral("Xvfb did not take connections within 20 s: %1")
                   .arg(QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed());
        stop();
        return false;
    }
    // Output such as "99\n" becomes the display name ":99".
    m_display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
    return true;
}

void XServer::stop() { stopProcess(m_process); }

// ------------------------------------------------------------ WindowManager

bool WindowManager::start(const QString& display, QString* why)
{
    // A connection of its own, used only to poll the root for the manager's mark and closed before
    // returning.
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) {
        *why = QStringLiteral("no connection to %1").arg(display);
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // The stock settings, whatever the user running the tests has set up.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir::tempPath() + QStringLiteral("/quennor-no-wm-config"));
    m_process.setProcessEnvironment(env);
    m_process.setProgram(QStringLiteral("openbox"));
    // --sm-disable keeps openbox from connecting to a session manager.
    m_process.setArguments({QStringLiteral("--sm-disable")});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    endWithThisProgram(m_process);
    m_process.start();
    bool running = false;
    if (m_process.waitForStarted(10000)) {
        QDeadlineTimer deadline(20000);
        // Polls every 50 ms; waitForFinished serves as the sleep and also ends the loop when
        // openbox exits.
        while (!(running = managerRunning(d)) && !deadline.hasExpired() && m_process.state() == QProcess::Running)
            m_process.waitForFinished(50);
    }
    XCloseDisplay(d);
    if (!running) {
        *why = QStringLiteral("openbox did not start (%1 %2); tools/install-deps.sh installs it")
                   .arg(m_process.errorString(), QString::fromLocal8Bit(m_process.readAll()).trimmed());
        stop();
    }
    return running;
}

void WindowManager::stop() { stopProcess(m_process); }

// ------------------------------------------------------------------- XInput

bool XInput::open(const QString& display)
{
    m_display = XOpenDisplay(display.toLocal8Bit().constData());
    if (!m_display)
        return false;
    int event, error, major, minor;
    // Fails without the XTest extension, which the keys, clicks and pointer moves here go through.
    return XTestQueryExtension(m_display, &event, &error, &major, &minor);
}

void XInput::close()
{
    if (m_display)
        XCloseDisplay(m_display);
    m_display = nullptr;
}

bool XInput::key(unsigned long keysym, bool ctrl)
{
    // False when the key's releases do not reach the program within the patience.
    send(keysym, ctrl);
    return waitForReleases();
}

QList<unsigned long> XInput::keysOf(const QString& text)
{
    QList<unsigned long> keys;
    for (QChar c : text)
        keys << (c == QLatin1Char('.') ? XK_period : XStringToKeysym(QString(c).toLatin1().constData()));
    return keys;
}

bool XInput::type(const QString& text)
{
    // Stops at the first key whose release does not arrive, so no later key is sent after a lost
    // one.
    for (unsigned long sym : keysOf(text))
        if (!key(sym))
            return false;
    return true;
}

bool XInput::typeAtOnce(const QList<unsigned long>& keysyms)
{
    // Every key is sent before any wait, so the program finds them queued together, unlike the
    // key-by-key pace of type.
    for (unsigned long sym : keysyms)
        send(sym, false);
    return waitForReleases();
}

bool XInput::waitForReleases()
{
    // A key still on its way moves the count on within the patience; one
    // that went elsewhere never does. The overall limit only keeps a test
    // from running on without end.
    QDeadlineTimer overall(4 * kXPatienceMs);
    QDeadlineTimer quiet(kXPatienceMs);
    // With a patience P, releases that keep coming less than P apart may take up to 4P in all, and
    // a gap of P with none fails. qWait runs the event loop, so nativeEventFilter keeps counting
    // meanwhile.
    int seen = m_released;
    while (m_released < m_expected) {
        if (m_released != seen) {
            seen = m_released;
            quiet.setRemainingTime(kXPatienceMs);
        }
        if (quiet.hasExpired() || overall.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

QString XInput::runsByPlace(const QList<KeyAt>& keys)
{
    if (keys.isEmpty())
        return QStringLiteral("none");
    QStringList runs;
    QString place;
    for (const KeyAt& k : keys) {
        // Consecutive keys at one place form a run: a and b at frmX, then c at a box, give "frmX:
        // a b; box: c".
        if (runs.isEmpty() || k.place != place) {
            place = k.place;
            runs << place + QLatin1Char(':');
        }
        runs.last() += QLatin1Char(' ') + k.key;
    }
    return runs.join(QStringLiteral("; "));
}

QString XInput::keysReport() const
{
    // The counts cover only the keys since startReport, which also clears both lists.
    return QStringLiteral("%1 key releases sent, %2 of them received by the program. Sent while the X server had "
                          "the keyboard at [%3]. Received by [%4]. The X server has the keyboard at %5.")
        .arg(m_expected - m_expectedBefore)
        .arg(m_read.size())
        .arg(runsByPlace(m_sent), runsByPlace(m_read), windowName(focusWindow()));
}

void XInput::pointAt(QWidget* w, QPoint local)
{
    const QPoint p = w->mapToGlobal(local);
    // Screen -1 means the current screen; the pointer only moves and nothing is pressed.
    XTestFakeMotionEvent(m_display, -1, p.x(), p.y(), 0);
    XSync(m_display, False);
}

bool XInput::click(QWidget* w) { return click(w, w->rect().center()); }

bool XInput::click(QWidget* w, QPoint local)
{
    const QPoint p = w->mapToGlobal(local);
    // Waits until the widget's window is topmost at the point, so the click does not land on a
    // window covering it; false when the widget stays covered for the whole patience.
    if (!QTest::qWaitFor([&] { return showsAt(w, p); }, kXPatienceMs))
        return false;
    clickAt(p);
    return true;
}

unsigned long XInput::topAt(QPoint global) const
{
    const Window root = DefaultRootWindow(m_display);
    Window top = 0;
    int x = 0, y = 0;
    // A root-to-root translation yields the root's child that holds the point, which is the
    // top-level window or its manager's frame, and 0 when only the root is there.
    if (!XTranslateCoordinates(m_display, root, root, global.x(), global.y(), &x, &y, &top))
        return 0;
    return top;
}

bool XInput::showsAt(QWidget* w, QPoint global) const
{
    const Window root = DefaultRootWindow(m_display);
    // The top-level window (or its window manager's frame) at the point.
    const Window top = topAt(global);
    if (!top)
        return false;
    // The widget's window is that one or inside it.
    for (Window win = Window(w->window()->winId()); win && win != root;) {
        if (win == top)
            return true;
        Window parent = 0, rootReturn = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, win, &rootReturn, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        win = parent;
    }
    return false;
}

QString XInput::whatShowsAt(QPoint global) const
{
    // Down from the top-level window (or a window manager's frame) to the
    // program's window inside it, if any.
    const Window root = DefaultRootWindow(m_display);
    Window top = topAt(global);
    // Goes down while the current window is not the program's. top moves only onto windows Qt
    // knows, so the top-level window is named when none of them is found.
    for (Window w = top; w && !QWidget::find(WId(w));) {
        Window child = 0;
        int x = 0, y = 0;
        if (!XTranslateCoordinates(m_display, root, w, global.x(), global.y(), &x, &y, &child) || !child)
            break;
        if (QWidget::find(WId(child)))
            top = child;
        w = child;
    }
    return windowName(top);
}

void XInput::clickAt(QPoint global)
{
    // Moves the pointer, then presses and releases button 1 there; XSync sends all three before
    // returning.
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), 0);
    XTestFakeButtonEvent(m_display, 1, True, 0);
    XTestFakeButtonEvent(m_display, 1, False, 0);
    XSync(m_display, False);
}

void XInput::startReport()
{
    m_sent.clear();
    m_read.clear();
    // The count so far becomes the base, so keysReport counts only what is sent after this.
    m_expectedBefore = m_expected;
}

void XInput::resync()
{
    // Whatever the X server has sent the program is read first.
    XSync(m_display, False);
    QCoreApplication::processEvents();
    // Open expectations are dropped: the expected count is set to what has arrived, so later waits
    // start even.
    m_expected = m_released;
    startReport();
}

void XInput::forgetBoxes()
{
    m_answered.clear();
    m_stuck.clear();
}

unsigned long XInput::focusWindow() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return focus;
}

namespace {
// A widget in words: its name, or its class when it has none.
QString widgetName(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}
} // namespace

QString XInput::windowName(unsigned long window) const
{
    if (window == None)
        return QStringLiteral("no window");
    if (window == PointerRoot)
        return QStringLiteral("the window under the pointer");
    if (window == DefaultRootWindow(m_display))
        return QStringLiteral("the root window");
    // A window of this program is named by its top-level widget, its focus widget and any other
    // modal widget holding the input, as in "frmX/txtY behind QMessageBox".
    if (QWidget* w = QWidget::find(WId(window))) {
        QWidget* top = w->window();
        QString name = widgetName(top);
        if (QWidget* f = top->focusWidget())
            name += QLatin1Char('/') + widgetName(f);
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != top && !modal->isAncestorOf(top))
            name += QStringLiteral(" behind ") + widgetName(modal);
        return name;
    }
    // Another client's window, by its name (a window manager names its own).
    QString name;
    const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads up to 256 longs (1024 bytes) of _NET_WM_NAME as UTF-8; for 8-bit data, items counts
    // bytes.
    if (XGetWindowProperty(m_display, Window(window), netName, 0, 256, False, utf8, &type, &format, &items, &after,
                           &data)
            == Success
        && data) {
        name = QString::fromUtf8(reinterpret_cast<const char*>(data), int(items));
    }
    if (data)
        XFree(data);
    char* oldName = nullptr;
    // Falls back to WM_NAME, which XStoreName sets: "another program" for an OtherClient window.
    if (name.isEmpty() && XFetchName(m_display, Window(window), &oldName) && oldName) {
        name = QString::fromLocal8Bit(oldName);
        XFree(oldName);
    }
    return QStringLiteral("window 0x%1 of another client%2")
        .arg(window, 0, 16)
        .arg(name.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(name));
}

void XInput::minimise(QWidget* w)
{
    // XIconifyWindow asks the window manager to iconify the window.
    XIconifyWindow(m_display, Window(w->winId()), DefaultScreen(m_display));
    XSync(m_display, False);
}

bool XInput::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // Masking drops the bit that marks events sent by another client, so those count too.
    if ((event->response_type & 0x7f) != XCB_KEY_RELEASE)
        return false;
    // Every key release in the program counts, whichever window gets it; returning false lets Qt
    // handle the event as usual.
    ++m_released;
    auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
    // The keysym of group 0, level 0, which is the unshifted name; the keycode is used when it has
    // no name.
    const KeySym sym = XkbKeycodeToKeysym(m_display, release->detail, 0, 0);
    const char* name = XKeysymToString(sym);
    m_read << KeyAt{name ? QString::fromLatin1(name) : QString::number(release->detail), windowName(release->event)};
    return false;
}

bool XInput::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (!box)
        return false;
    if (event->type() == QEvent::Show) {
        QPointer<QMessageBox> guard(box);
        // A box still visible and unanswered once the patience has passed since it was shown is
        // recorded as stuck and rejected.
        QTimer::singleShot(kXPatienceMs, this, [this, guard] {
            if (guard && guard->isVisible() && !guard->property("answered").toBool()) {
                m_stuck << guard->text();
                guard->reject();
            }
        });
    } else if (event->type() == QEvent::WindowActivate && box->isVisible() && !box->property("answered").toBool()) {
        // The property lets each box be answered once, however often it is activated.
        box->setProperty("answered", true);
        m_answered << box->text();
        unsigned long answer = XK_Return;
        // Return unless the box's text starts with a key of m_answers; when several match, the
        // last one met in iteration wins.
        for (auto it = m_answers.cbegin(); it != m_answers.cend(); ++it)
            if (box->text().startsWith(it.key()))
                answer = it.value();
        // Sent from the event loop once the activation has been handled, and marked in the sent
        // list as answering a box.
        QTimer::singleShot(0, this, [this, answer] { send(answer, false, true); });
    }
    return false;
}

void XInput::send(unsigned long keysym, bool ctrl, bool answer)
{
    // The keys before have all come in: the report starts afresh.
    if (m_released >= m_expected)
        startReport();
    const unsigned int code = XKeysymToKeycode(m_display, keysym);
    const unsigned int control = XKeysymToKeycode(m_display, XK_Control_L);
    if (ctrl)
        XTestFakeKeyEvent(m_display, control, True, 0);
    XTestFakeKeyEvent(m_display, code, True, 0);
    XTestFakeKeyEvent(m_display, code, False, 0);
    if (ctrl)
        XTestFakeKeyEvent(m_display, control, False, 0);
    XSync(m_display, False);
    // With Ctrl the program must see two releases (the key's and Control_L's), without it one.
    m_expected += ctrl ? 2 : 1;
    const char* name = XKeysymToString(keysym);
    QString key = name ? QString::fromLatin1(name) : QString::number(keysym);
    if (ctrl)
        key = QStringLiteral("Ctrl+") + key;
    if (answer)
        key += QStringLiteral("(answering a box)");
    // The place is where the X server had the focus as the key went, as keysReport shows.
    m_sent << KeyAt{key, windowName(focusWindow())};
}

// -------------------------------------------------------------- OtherClient

bool OtherClient::open(const QString& display, const QRect& place)
{
    m_display = XOpenDisplay(display.toLocal8Bit().constData());
    if (!m_display)
        return false;
    m_place = place;
    const int screen = DefaultScreen(m_display);
    // A plain window of another client, white with a 1-pixel black border, at the given place.
    m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), place.x(), place.y(),
                                   unsigned(place.width()), unsigned(place.height()), 1,
                                   BlackPixel(m_display, screen), WhitePixel(m_display, screen));
    XStoreName(m_display, m_window, "another program");
    XWMHints hints{};
    // The input hint tells the window manager that the window takes the focus.
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(m_display, m_window, &hints);
    XSizeHints size{};
    // User-given position and size ask the window manager to keep the window at that place.
    size.flags = USPosition | USSize;
    size.x = place.x();
    size.y = place.y();
    size.width = place.width();
    size.height = place.height();
    XSetWMNormalHints(m_display, m_window, &size);
    // StructureNotify brings the MapNotify event awaited below.
    XSelectInput(m_display, m_window, StructureNotifyMask);
    XMapRaised(m_display, m_window);
    XSync(m_display, False);
    // Mapped once the window manager (if any) has framed it.
    QDeadlineTimer deadline(kXPatienceMs);
    XEvent e;
    while (!deadline.hasExpired()) {
        if (XCheckTypedWindowEvent(m_display, m_window, MapNotify, &e))
            return true;
        QTest::qWait(10);
    }
    // On a timeout the window stays; close destroys it.
    return false;
}

void OtherClient::close()
{
    if (!m_display)
        return;
    if (m_window)
        XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
    m_display = nullptr;
    m_window = 0;
}

// ------------------------------------------------------------- BusyComputer

BusyComputer::BusyComputer()
{
    // More spinning shells than hardware threads, so the program has to compete for the
    // processors.
    const int count = QThread::idealThreadCount() + 2;
    m_started = true;
    for (int i = 0; i < count; ++i) {
        auto* loop = new QProcess;
        loop->setProgram(QStringLiteral("sh"));
        loop->setArguments({QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        endWithThisProgram(*loop);
        loop->start();
        // m_started stays true only when every loop has started.
        m_started = loop->waitForStarted(10000) && m_started;
        m_loops << loop;
    }
}

BusyComputer::~BusyComputer()
{
    for (QProcess* loop : std::as_const(m_loops)) {
        loop->kill();
        loop->waitForFinished(5000);
        delete loop;
    }
}

// ------------------------------------------------------------------ running

XInput& xinput() { return *g_input; }
bool underWindowManager() { return g_windowManager; }

int runOnXServer(int argc, char** argv, const XRun& how, const std::function<int(int, char**)>& exec)
{
    const bool withWindowManager = how.withWindowManager;
    XServer server;
    QString why;
    if (!server.start(&why, how.screen)) {
        std::fprintf(stderr, "FAIL: no X server for the test: %s\n", qPrintable(why));
        return 1;
    }
    WindowManager manager;
    if (withWindowManager && !manager.start(server.display(), &why)) {
        std::fprintf(stderr, "FAIL: no window manager for the test: %s\n", qPrintable(why));
        return 1;
    }
    XInput input;
    if (!input.open(server.display())) {
        std::fprintf(stderr, "FAIL: the X server %s has no XTest extension or takes no connection\n",
                     qPrintable(server.display()));
        return 1;
    }
    g_input = &input;
    g_windowManager = withWindowManager;
    // This test alone runs on the X server; the others stay offscreen.
    qputenv("DISPLAY", server.display().toLocal8Bit());
    // Both must be set before Application is built, which is when Qt reads the platform and the
    // display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    int rc = 0;
    {
        Application app(argc, argv);
        // Closing the test's last window does not quit the application.
        app.setQuitOnLastWindowClosed(false);
        // Both filters go in before init, so key releases and message boxes are seen from the
        // start.
        app.installEventFilter(&input);
        app.installNativeEventFilter(&input);
        init();
        rc = exec(argc, argv);
        finish();
        // The filters are removed while the application still exists, and g_input is cleared
        // before the X connection closes.
        app.removeNativeEventFilter(&input);
        app.removeEventFilter(&input);
    }
    g_input = nullptr;
    input.close();
    return rc;
}

} // namespace testenv
