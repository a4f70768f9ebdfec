// The window layer: default instances, load once, refusable unload, Escape
// and Enter, access keys, the message-box seam and the till's system
// services.
#include "Fixture.h"

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/OptionButton.h"
#include "platform/System.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A minimal window for the form-layer tests. It counts loads, and its refuse flag makes
// Form_QueryUnload turn an unload down.
class frmSample : public Form {
public:
    frmSample()
    {
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("ok"));
        cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("cancel"));
        other = new QPushButton(QStringLiteral("Other"), this);
        // Positions are in twips: 1500 twips is 100 pixels (placesAreTwips), 15 twips per pixel.
        place(ok, 0, 0, 1200, 375);
        place(cancel, 1500, 0, 1200, 375);
        place(other, 3000, 0, 1200, 375);
        // Escape presses the cancel button and Enter presses the default button, unless another
        // button has the focus.
        setCancelButton(cancel);
        setDefaultButton(ok);
    }
    QPushButton* ok;
    QPushButton* cancel;
    QPushButton* other;
    // Counted per instance, so a fresh instance after an unload starts again at 1.
    int loads = 0;
    bool refuse = false;
    // Static, because the instance is gone once it is unloaded and the count must outlive it. init
    // resets it.
    static inline int unloads = 0;

protected:
    void Form_Load() override { ++loads; }
    // Returning false refuses the unload, except at program end.
    bool Form_QueryUnload() override { return !refuse; }
    void Form_Unload() override { ++unloads; }
};

// Controls with access keys: each push button's action moves the focus to
// txtAfter, as a New button moves it to the first field.
class frmKeys : public Form {
public:
    // Access-key test window. The buttons put the focus on txtAfter when clicked, so the keys
    // typed after an Alt press show where the press went.
    frmKeys()
    {
        resizeTwips(9000, 2400);
        txtStart = addTextBox("txtStart", 120, 120, 2000, 375);
        txtAfter = addTextBox("txtAfter", 120, 600, 2000, 375);
        cmdSave = addButton("cmdSave", QStringLiteral("&Save"), 3000, 120, 1200, 375);
        cmdSup = addButton("cmdSup", QStringLiteral("Sup"), 3000, 600, 1200, 375);
        // Gives Sup the access key U, which its caption does not show.
        setAccessKey(cmdSup, QLatin1Char('u'));
        // Next and New share N, so Alt+N presses neither and only moves the focus between them.
        cmdNext = addButton("cmdNext", QStringLiteral("&Next"), 3000, 1080, 1200, 375);
        cmdNew = addButton("cmdNew", QStringLiteral("&New"), 3000, 1560, 1200, 375);
        for (QPushButton* b : {cmdSave, cmdSup, cmdNext, cmdNew})
            connect(b, &QPushButton::clicked, txtAfter, [this] { txtAfter->setFocus(); });
        chkTick = new QCheckBox(QStringLiteral("&Tick"), this);
        chkTick->setObjectName(QStringLiteral("chkTick"));
        place(chkTick, 4500, 120, 1500, 300);
        // Two groups of two: plain radio buttons, and option buttons.
        QFrame* plain = addFrame("FramePlain", 4500, 600, 3200, 400);
        optRadio = new QRadioButton(QStringLiteral("&Radio"), plain);
        optRadio->setObjectName(QStringLiteral("optRadio"));
        place(optRadio, 0, 0, 1500, 300);
        auto* optPlain = new QRadioButton(QStringLiteral("Plain"), plain);
        optPlain->setObjectName(QStringLiteral("optPlain"));
        place(optPlain, 1600, 0, 1500, 300);
        QFrame* options = addFrame("FrameOptions", 4500, 1080, 3200, 400);
        optPick = addOptionButton("optPick", QStringLiteral("&Pick"), 0, 0, 1500, 300, options);
        addOptionButton("optOther", QStringLiteral("Other"), 1600, 0, 1500, 300, options);
        // Counts OptionButton's Click signal, so the test can check that an Alt press fires it
        // exactly once.
        connect(optPick, &OptionButton::Click, this, [this] { ++pickClicks; });
    }
    TextBox* txtStart;
    TextBox* txtAfter;
    QPushButton *cmdSave, *cmdSup, *cmdNext, *cmdNew;
    QCheckBox* chkTick;
    QRadioButton* optRadio;
    OptionButton* optPick;
    int pickClicks = 0;
};
} // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    // Drops every default instance, clears the program-end flag and zeroes the static unload
    // count, so each test starts with no window loaded.
    void init() { forms::releaseAll(); forms::setEnding(false); frmSample::unloads = 0; }

    void defaultInstanceLoadsOnce()
    {
        // form<> loads on first use without showing. Show twice keeps the same instance and the
        // same single load.
        QVERIFY(!formLoaded<frmSample>());
        auto& a = form<frmSample>();
        QCOMPARE(a.loads, 1);
        QVERIFY(!a.isVisible()); // touched, not shown
        a.Show();
        a.Show();
        QCOMPARE(&form<frmSample>(), &a);
        QCOMPARE(a.loads, 1);
        QVERIFY(a.isVisible());
    }

    // A refused unload makes both Unload and close() return false and leaves the window loaded. At
    // program end the unload goes through without running Form_Unload.
    void unloadCanBeRefusedExceptAtProgramEnd()
    {
        auto& a = form<frmSample>();
        a.Show();
        a.refuse = true;
        QVERIFY(!a.Unload());
        QVERIFY(!a.close());
        QVERIFY(formLoaded<frmSample>());
        QCOMPARE(frmSample::unloads, 0);

        forms::setEnding(true);
        QVERIFY(a.Unload());
        QVERIFY(!formLoaded<frmSample>());
        QCOMPARE(frmSample::unloads, 0); // the program's end asks no window
    }

    // close() runs Form_Unload and releases the instance. The next form<> builds a new one with
    // its own load count of 1.
    void unloadReleasesAndNextUseStartsFresh()
    {
        auto& a = form<frmSample>();
        a.Show();
        QVERIFY(a.close());
        QCOMPARE(frmSample::unloads, 1);
        QVERIFY(!formLoaded<frmSample>());
        QCOMPARE(form<frmSample>().loads, 1);
    }

    // Escape presses cancel. Enter presses the focused button, else the default. A disabled cancel
    // is skipped.
    void escapeAndEnter()
    {
        auto& a = form<frmSample>();
        a.Show();
        QVERIFY(QTest::qWaitForWindowActive(&a));
        QSignalSpy ok(a.ok, &QPushButton::clicked);
        QSignalSpy cancel(a.cancel, &QPushButton::clicked);
        QSignalSpy other(a.other, &QPushButton::clicked);
        QTest::keyClick(&a, Qt::Key_Escape);
        QCOMPARE(cancel.count(), 1);
        // Enter presses the focused button, else the default one.
        a.other->setFocus();
        QTest::keyClick(a.other, Qt::Key_Return);
        QCOMPARE(other.count(), 1);
        QCOMPARE(ok.count(), 0);
        a.setFocus();
        QTest::keyClick(&a, Qt::Key_Return);
        QCOMPARE(ok.count(), 1);
        // A disabled cancel button is not pressed.
        a.cancel->setEnabled(false);
        QTest::keyClick(&a, Qt::Key_Escape);
        QCOMPARE(cancel.count(), 1);
    }

    // Alt with a letter presses its button before the next key is handled:
    // what is typed straight after lands where the button's action put the
    // focus. A letter two buttons share only moves the focus between them.
    void accessKeyPressesAtOnce_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QString>("pressed"); // empty: none
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("caption letter") << QChar('S') << "cmdSave" << "txtAfter";
        QTest::newRow("key the caption does not show") << QChar('U') << "cmdSup" << "txtAfter";
        QTest::newRow("check box") << QChar('T') << "chkTick" << "chkTick";
        QTest::newRow("radio button") << QChar('R') << "optRadio" << "optRadio";
        QTest::newRow("option button") << QChar('P') << "optPick" << "optPick";
        QTest::newRow("shared letter") << QChar('N') << QString() << QString();
    }
    // Each row presses Alt with one letter while txtStart has the focus, then checks which button
    // fired and where the focus went.
    void accessKeyPressesAtOnce()
    {
        QFETCH(QChar, letter);
        QFETCH(QString, pressed);
        QFETCH(QString, focusAfter);
        auto& f = form<frmKeys>();
        f.Show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.txtStart->setFocus();
        QTRY_VERIFY(f.txtStart->hasFocus());
        QList<QAbstractButton*> buttons = f.findChildren<QAbstractButton*>();
        // One spy per button found on the window, so the test can show that only the expected one
        // was clicked.
        std::vector<std::unique_ptr<QSignalSpy>> clicks;
        for (QAbstractButton* b : buttons)
            clicks.push_back(std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));

        // No event processing between the keys.
        const auto key = static_cast<Qt::Key>(letter.unicode());
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        for (int i = 0; i < buttons.size(); ++i)
            QVERIFY2(clicks[i]->count() == (buttons[i]->objectName() == pressed ? 1 : 0),
                     qPrintable(buttons[i]->objectName()));
        if (pressed.isEmpty()) {
            // The same letter again moves on to the other button.
            const QString first = testenv::focusedName();
            QVERIFY2(first == QLatin1String("cmdNext") || first == QLatin1String("cmdNew"), qPrintable(first));
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
            QCOMPARE(testenv::focusedName(),
                     first == QLatin1String("cmdNext") ? QStringLiteral("cmdNew") : QStringLiteral("cmdNext"));
            for (const auto& spy : clicks)
                QCOMPARE(spy->count(), 0);
        } else {
            QCOMPARE(testenv::focusedName(), focusAfter);
        }
        if (pressed == QLatin1String("chkTick"))
            QVERIFY(f.chkTick->isChecked());
        if (pressed == QLatin1String("optRadio"))
            QVERIFY(f.optRadio->isChecked());
        if (pressed == QLatin1String("optPick")) {
            QVERIFY(f.optPick->Value());
            QCOMPARE(f.pickClicks, 1);
        }
        if (focusAfter == QLatin1String("txtAfter")) {
            // Typed straight after the Alt press, with no events handled in between, the digits
            // must land in txtAfter, not in txtStart.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42"));
            QCOMPARE(f.txtAfter->text(), QStringLiteral("42"));
            QCOMPARE(f.txtStart->text(), QString());
        }
        // Nothing more happens once the events are handled.
        QTest::qWait(200);
        for (int i = 0; i < buttons.size(); ++i)
            QVERIFY2(clicks[i]->count() == (buttons[i]->objectName() == pressed ? 1 : 0),
                     qPrintable(buttons[i]->objectName()));
    }

    void placesAreTwips()
    {
        auto& a = form<frmSample>();
        // (1500, 0, 1200, 375) twips at 15 twips per pixel gives (100, 0, 80, 25).
        QCOMPARE(a.cancel->geometry(), QRect(100, 0, 80, 25));
    }

    void messagesAreAnsweredFromTheQueue()
    {
        // Queued answers are used in order. Once the queue is empty, a Yes/No box answers No and
        // an untitled note answers OK. Every box is recorded.
        testenv::Messages::clear();
        testenv::Messages::answer(MbResult::Yes);
        QCOMPARE(msgBox(QStringLiteral("Sure?"), MbIcon::Question, MbButtons::YesNo), MbResult::Yes);
        QCOMPARE(msgBox(QStringLiteral("Again?"), MbIcon::Question, MbButtons::YesNo), MbResult::No);
        QCOMPARE(msgBoxUntitled(QStringLiteral("Note")), MbResult::OK);
        const auto& shown = testenv::Messages::shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].title, QStringLiteral("Quennor"));
        // msgBox uses a fixed title, while msgBoxUntitled uses applicationTitle, which differs
        // from productName.
        QCOMPARE(shown[2].title, applicationTitle());
        QVERIFY(applicationTitle() != productName());
    }

    void systemServices()
    {
        sys::resetBeepCount();
        sys::beep();
        QCOMPARE(sys::beepCount(), 1);
        // Short dates are written and parsed as day/abbreviated month/year.
        QCOMPARE(sys::shortDate(QDate(2026, 1, 5)), QStringLiteral("05/Jan/2026"));
        QCOMPARE(sys::parseShortDate(QStringLiteral("05/Jan/2026")), QDate(2026, 1, 5));
        sys::setNowOverride([] { return QDateTime(QDate(2024, 2, 3), QTime(9, 5, 7)); });
        QCOMPARE(sys::now(), QDateTime(QDate(2024, 2, 3), QTime(9, 5, 7)));
        // Clearing the override with nullptr lets later tests see the real clock.
        sys::setNowOverride(nullptr);
    }
};

QUENNOR_TEST_MAIN(TestForms)
#include "test_forms.moc"
