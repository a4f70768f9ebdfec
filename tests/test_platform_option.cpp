// Option buttons: focus selects and runs Click, a group is one Tab stop
// entered at its selected option (or its first), arrows move within it.
#include "Fixture.h"

#include "platform/Form.h"
#include "platform/OptionButton.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QtTest>

namespace {
class frmOptions : public Form {
public:
    frmOptions()
    {
        resizeTwips(6000, 4000);
        // Two groups: three options on the window itself, two in a frame.
        a = addOptionButton("optA", QStringLiteral("&A"), 120, 120, 1500, 300);
        b = addOptionButton("optB", QStringLiteral("&B"), 120, 480, 1500, 300);
        c = addOptionButton("optC", QStringLiteral("&C"), 120, 840, 1500, 300);
        auto* frame = addFrame("Frame1", 2000, 120, 2000, 1200);
        x = addOptionButton("optX", QStringLiteral("&X"), 60, 120, 1500, 300, frame);
        y = addOptionButton("optY", QStringLiteral("&Y"), 60, 480, 1500, 300, frame);
        ok = addButton("cmdOK", QStringLiteral("OK"), 120, 2000, 1200, 375);
        for (OptionButton* o : {a, b, c, x, y})
            connect(o, &OptionButton::Click, this, [this, o] { clicks << o->objectName(); });
    }
    OptionButton *a, *b, *c, *x, *y;
    QPushButton* ok;
    QStringList clicks;
};

void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, k, m);
}
} // namespace

class TestPlatformOption : public QObject {
    Q_OBJECT
private slots:
    void init() { forms::releaseAll(); }

    void windowOpensWithItsFirstOptionChosen()
    {
        auto& f = form<frmOptions>();
        f.Show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The first control in the Tab order takes the focus, which selects it.
        QTRY_COMPARE(testenv::focusedName(), QStringLiteral("optA"));
        QVERIFY(f.a->Value());
        QCOMPARE(f.clicks, QStringList{QStringLiteral("optA")});
    }

    void tabEntersEachGroupOnceAtItsSelectedOrFirstOption()
    {
        auto& f = form<frmOptions>();
        f.Show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_COMPARE(testenv::focusedName(), QStringLiteral("optA"));
        // Choose C in the first group by code: Click runs, nothing else moves.
        f.c->setValue(true);
        QCOMPARE(f.clicks, (QStringList{QStringLiteral("optA"), QStringLiteral("optC")}));
        QVERIFY(!f.a->Value());
        // Tab leaves the group at once and enters the frame's group at its
        // first option, which becomes selected.
        press(Qt::Key_Tab);
        QCOMPARE(testenv::focusedName(), QStringLiteral("optX"));
        QVERIFY(f.x->Value());
        QVERIFY(f.c->Value()); // the groups are apart
        press(Qt::Key_Tab);
        QCOMPARE(testenv::focusedName(), QStringLiteral("cmdOK"));
        // Backtab comes back into the frame's group at its selected option,
        // then to the first group at its selected option C (not A or B).
        press(Qt::Key_Backtab);
        QCOMPARE(testenv::focusedName(), QStringLiteral("optX"));
        press(Qt::Key_Backtab);
        QCOMPARE(testenv::focusedName(), QStringLiteral("optC"));
        QVERIFY(f.c->Value());
        QCOMPARE(f.clicks, (QStringList{QStringLiteral("optA"), QStringLiteral("optC"), QStringLiteral("optX")}));
    }

    void backtabIntoAGroupWithoutChoiceLandsOnItsFirstOption()
    {
        auto& f = form<frmOptions>();
        f.Show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_COMPARE(testenv::focusedName(), QStringLiteral("optA"));
        f.ok->setFocus();
        QVERIFY(!f.x->Value() && !f.y->Value());
        press(Qt::Key_Backtab);
        QCOMPARE(testenv::focusedName(), QStringLiteral("optX"));
        QVERIFY(f.x->Value());
    }

    void arrowsAndProgramFocusSelect()
    {
        auto& f = form<frmOptions>();
        f.Show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_COMPARE(testenv::focusedName(), QStringLiteral("optA"));
        f.clicks.clear();
        press(Qt::Key_Down);
        QCOMPARE(testenv::focusedName(), QStringLiteral("optB"));
        QVERIFY(f.b->Value() && !f.a->Value());
        press(Qt::Key_Down);
        QCOMPARE(testenv::focusedName(), QStringLiteral("optC"));
        press(Qt::Key_Up);
        QCOMPARE(testenv::focusedName(), QStringLiteral("optB"));
        QCOMPARE(f.clicks, (QStringList{QStringLiteral("optB"), QStringLiteral("optC"), QStringLiteral("optB")}));
        // A focus move made by the window selects too, and runs Click once.
        f.clicks.clear();
        f.y->setFocus();
        QVERIFY(f.y->Value());
        QCOMPARE(f.clicks, QStringList{QStringLiteral("optY")});
        // Focus on the selected option again runs nothing; nor does a mouse
        // click on it. A mouse click on another option selects it once.
        f.ok->setFocus();
        f.y->setFocus();
        QTest::mouseClick(f.y, Qt::LeftButton, {}, QPoint(6, 10));
        QCOMPARE(f.clicks, QStringList{QStringLiteral("optY")});
        QTest::mouseClick(f.x, Qt::LeftButton, {}, QPoint(6, 10));
        QCOMPARE(f.clicks, (QStringList{QStringLiteral("optY"), QStringLiteral("optX")}));
        QVERIFY(f.x->Value() && !f.y->Value());
        // Unselecting by code runs nothing, and the group is a Tab stop at
        // every option again.
        f.x->setValue(false);
        QCOMPARE(f.clicks.size(), 2);
        QCOMPARE(f.x->selectedInGroup(), nullptr);
        f.ok->setFocus();
        press(Qt::Key_Backtab);
        QCOMPARE(testenv::focusedName(), QStringLiteral("optX"));
    }

    void hiddenAndDisabledOptionsAreSkipped()
    {
        auto& f = form<frmOptions>();
        f.a->setEnabled(false);
        f.Show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_COMPARE(testenv::focusedName(), QStringLiteral("optB"));
        QVERIFY(f.b->Value() && !f.a->Value());
        f.x->hide();
        press(Qt::Key_Tab);
        QCOMPARE(testenv::focusedName(), QStringLiteral("optY"));
        QVERIFY(f.y->Value());
    }
};

QUENNOR_TEST_MAIN(TestPlatformOption)
#include "test_platform_option.moc"
