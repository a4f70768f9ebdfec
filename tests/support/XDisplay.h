#pragma once
// The program on a real X display, as a till runs it: an X server of the
// test's own (Xvfb, on a display it picks free), a window manager on it when
// the test asks for one (openbox), and the keyboard and mouse of the display
// driven through XTest, so that keys reach wherever the X server has the
// keyboard, never a chosen widget. Message boxes are real ones, answered by
// keys once they have the keyboard.
//
// A test program runs with runOnXServer() instead of QUENNOR_TEST_MAIN; it
// fails with a message, never hangs, when the server cannot be started.
#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

struct _XDisplay;
class QWidget;

namespace testenv {

// An X server of the test's own, gone with the test program.
class XServer {
public:
    ~XServer() { stop(); }
    // Starts Xvfb on a free display with a screen of the given size; false
    // (and why) when it cannot.
    bool start(QString* why, QSize screen = QSize(1280, 1024));
    void stop();
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// A window manager on the display (openbox with its stock settings: a click
// gives a window the keyboard, a window shown takes it).
class WindowManager {
public:
    ~WindowManager() { stop(); }
    // Starts it and waits until it manages the screen.
    bool start(const QString& display, QString* why);
    void stop();

private:
    QProcess m_process;
};

// How long the X tests wait for the program and the window system before
// they give up: generous, for a machine busy with other work. A wait ends as
// soon as what it waits for is there, so it costs nothing when all is well.
inline constexpr int kXPatienceMs = 30000;
// Every wait of an X test for the program (a window, the focus, a row) is
// that patient: the login's wait for the tile menu as much as any other.
#define XTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::testenv::kXPatienceMs)
#define XTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::testenv::kXPatienceMs)

// The cashier at the keyboard and mouse of the display. It counts the key
// releases the program reads from the X server (whichever window they are
// for), so that a test goes on only after the keys it sent have come in, and
// it answers each real message box once the box has the keyboard: with
// Return, or the key given for the box's text.
//
// A wait for keys goes on as long as they still come in: a busy machine may
// hold the program up between two keys, but a key that went to another
// client or nowhere never comes. When it fails, keysReport() tells which
// keys were sent, where the X server had the keyboard as they went, and
// which of them the program received, in which window and control.
class XInput : public QObject, public QAbstractNativeEventFilter {
public:
    bool open(const QString& display);
    void close();

    // Presses and releases a key (with Ctrl held when asked) and waits until
    // the program has received every release.
    bool key(unsigned long keysym, bool ctrl = false);
    // Types digits, lower-case letters and points, key by key.
    bool type(const QString& text);

    // Keys typed in one go, as a scanner and a quick cashier do: nothing
    // waits for the program between them. Then waits until the program has
    // received all of them; false when some went to another client or
    // nowhere.
    bool typeAtOnce(const QList<unsigned long>& keysyms);
    // The keys of a text (digits, lower-case letters, points).
    static QList<unsigned long> keysOf(const QString& text);

    // The keys sent since all the keys before them came in: where the X
    // server had the keyboard as each went, and which of them the program
    // received, by which window and control; and who has the keyboard now.
    QString keysReport() const;

    // The mouse pointer over a point of a window, as a kiosk's pointer rests
    // over its one full-screen program.
    void pointAt(QWidget* w, QPoint local);
    // A click in the middle of a control (or at a point of it), once the X
    // server shows its window there on top of every other (false when it
    // does not within a while).
    bool click(QWidget* w);
    bool click(QWidget* w, QPoint local);
    // A click at a point of the screen.
    void clickAt(QPoint global);
    // True when the X server shows the window of the widget at a point of
    // the screen, over every other window.
    bool showsAt(QWidget* w, QPoint global) const;
    // The window the X server shows at a point of the screen, in words.
    QString whatShowsAt(QPoint global) const;

    // How the box whose text begins with `text` is answered (Return when
    // nothing is set).
    void answerWith(const QString& text, unsigned long keysym) { m_answers.insert(text, keysym); }
    // The texts of the boxes answered, and of those that never took the
    // keyboard.
    QStringList answered() const { return m_answered; }
    QStringList stuck() const { return m_stuck; }
    void forgetBoxes();

    // Forgets releases still on their way after a failed step.
    void resync();

    // The X window that has the keyboard (0 when none).
    unsigned long focusWindow() const;
    // An X window in words: the program's window (and its control with the
    // focus), another client's by its name, the root or none.
    QString windowName(unsigned long window) const;
    // Asks the window manager to minimise the window, as a task bar does.
    void minimise(QWidget* w);

protected:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void send(unsigned long keysym, bool ctrl, bool answer = false);
    // Waits while releases still come in, until all the keys sent are in.
    bool waitForReleases();
    // The report of keys begins with the next key sent.
    void startReport();
    // The top-level window (or frame) the X server shows at a point.
    unsigned long topAt(QPoint global) const;

    // A key and a place: where the X server had the keyboard just after the
    // key was sent, or the window and control its release was read for.
    struct KeyAt {
        QString key;
        QString place;
    };
    // Keys as runs of the same place: "place: k k k; other place: k".
    static QString runsByPlace(const QList<KeyAt>& keys);

    _XDisplay* m_display = nullptr;
    int m_released = 0;
    int m_expected = 0;
    int m_expectedBefore = 0;
    QList<KeyAt> m_sent;
    QList<KeyAt> m_read;
    QHash<QString, unsigned long> m_answers;
    QStringList m_answered;
    QStringList m_stuck;
};

// A window of another program on the display (an X client of its own).
class OtherClient {
public:
    ~OtherClient() { close(); }
    // Opens and maps a small window at a place of the screen.
    bool open(const QString& display, const QRect& place);
    void close();
    unsigned long window() const { return m_window; }
    QPoint centre() const { return m_place.center(); }

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    QRect m_place;
};

// Other work keeping every processor of the computer busy while it lives,
// as on a till's computer busy with other programs: endless loops, each a
// process of its own, one for every processor and a few more, so that the
// program, the X server and the window manager all wait their turn. The
// loops end with the object, and with the test program however it ends.
class BusyComputer {
public:
    BusyComputer();
    ~BusyComputer();
    BusyComputer(const BusyComputer&) = delete;
    BusyComputer& operator=(const BusyComputer&) = delete;
    // False when a loop could not be started.
    bool busy() const { return m_started; }

private:
    QList<QProcess*> m_loops;
    bool m_started = false;
};

// The display's input for the running test.
XInput& xinput();
// True when the test runs under a window manager.
bool underWindowManager();

// Starts an X server (and a window manager when asked), opens the input,
// makes Qt run on that display with its xcb platform, builds the program's
// application object and the test environment, and runs `exec` (which makes
// the test object and runs it). Returns the test's result; 1 when the display
// could not be had.
struct XRun {
    bool withWindowManager = false;
    QSize screen = QSize(1280, 1024);
};
int runOnXServer(int argc, char** argv, const XRun& how, const std::function<int(int, char**)>& exec);

} // namespace testenv

// Keys sent by one of the calls below; the test fails, saying where the keys
// went, when they do not all reach the program.
#define XKEYS_REACH(sent)                                                                                  \
    QVERIFY2(sent, qPrintable(QStringLiteral("the keys did not all reach the program: ")                   \
                              + testenv::xinput().keysReport()))
// A key (with Ctrl when asked).
#define XKEY(...) XKEYS_REACH(testenv::xinput().key(__VA_ARGS__))
// A text typed key by key.
#define XTYPE(text) XKEYS_REACH(testenv::xinput().type(text))
// Keys typed at once.
#define XTYPE_AT_ONCE(keys) XKEYS_REACH(testenv::xinput().typeAtOnce(keys))
// Runs a step of a road; the road ends at the first step that failed.
#define STEP(...)                                                                                          \
    do {                                                                                                   \
        __VA_ARGS__;                                                                                       \
        if (QTest::currentTestFailed())                                                                    \
            return;                                                                                        \
    } while (false)
