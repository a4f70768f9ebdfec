// The window layer: default instances, load once, refusable unload, Escape
// and Enter, the message-box seam and the till's system services.
#include "Fixture.h"

#include "platform/Form.h"
#include "platform/System.h"

#include <QPushButton>
#include <QtTest>

namespace {
class frmSample : public Form {
public:
    frmSample()
    {
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("ok"));
        cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("cancel"));
        other = new QPushButton(QStringLiteral("Other"), this);
        place(ok, 0, 0, 1200, 375);
        place(cancel, 1500, 0, 1200, 375);
        place(other, 3000, 0, 1200, 375);
        setCancelButton(cancel);
        setDefaultButton(ok);
    }
    QPushButton* ok;
    QPushButton* cancel;
    QPushButton* other;
    int loads = 0;
    bool refuse = false;
    static inline int unloads = 0;

protected:
    void Form_Load() override { ++loads; }
    bool Form_QueryUnload() override { return !refuse; }
    void Form_Unload() override { ++unloads; }
};
} // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void init() { forms::releaseAll(); forms::setEnding(false); frmSample::unloads = 0; }

    void defaultInstanceLoadsOnce()
    {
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

    void unloadReleasesAndNextUseStartsFresh()
    {
        auto& a = form<frmSample>();
        a.Show();
        QVERIFY(a.close());
        QCOMPARE(frmSample::unloads, 1);
        QVERIFY(!formLoaded<frmSample>());
        QCOMPARE(form<frmSample>().loads, 1);
    }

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

    void placesAreTwips()
    {
        auto& a = form<frmSample>();
        QCOMPARE(a.cancel->geometry(), QRect(100, 0, 80, 25));
    }

    void messagesAreAnsweredFromTheQueue()
    {
        testenv::Messages::clear();
        testenv::Messages::answer(MbResult::Yes);
        QCOMPARE(msgBox(QStringLiteral("Sure?"), MbIcon::Question, MbButtons::YesNo), MbResult::Yes);
        QCOMPARE(msgBox(QStringLiteral("Again?"), MbIcon::Question, MbButtons::YesNo), MbResult::No);
        QCOMPARE(msgBoxUntitled(QStringLiteral("Note")), MbResult::OK);
        const auto& shown = testenv::Messages::shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].title, QStringLiteral("Quennor"));
        QCOMPARE(shown[2].title, applicationTitle());
        QVERIFY(applicationTitle() != productName());
    }

    void systemServices()
    {
        sys::resetBeepCount();
        sys::beep();
        QCOMPARE(sys::beepCount(), 1);
        QCOMPARE(sys::shortDate(QDate(2026, 1, 5)), QStringLiteral("05/Jan/2026"));
        QCOMPARE(sys::parseShortDate(QStringLiteral("05/Jan/2026")), QDate(2026, 1, 5));
        sys::setNowOverride([] { return QDateTime(QDate(2024, 2, 3), QTime(9, 5, 7)); });
        QCOMPARE(sys::now(), QDateTime(QDate(2024, 2, 3), QTime(9, 5, 7)));
        sys::setNowOverride(nullptr);
    }
};

QUENNOR_TEST_MAIN(TestForms)
#include "test_forms.moc"
