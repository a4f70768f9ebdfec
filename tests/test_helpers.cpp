// The shared text helpers every window uses.
#include "Fixture.h"

#include "app/TextHelpers.h"
#include "platform/Controls.h"

#include <QtTest>
#include <QVBoxLayout>
#include <QComboBox>
#include <QLabel>

// Tests of the shared text helpers. sqlSafeText and sqlValue run over the same rows, and both
// fix-numeric helpers are checked, one through a live box and one as a plain call. Enter-to-Tab is
// driven with real key clicks, and clearTextBoxes is checked on a mix of widgets.
class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    // sqlSafeText trims only spaces at the two ends, so tabs stay, as "\tname\t" shows. It doubles
    // each apostrophe and turns square brackets into parentheses. It leaves percent, underscore
    // and double quotes as they are. In the last row, "[ x ]" becomes "( x )" with both inner
    // spaces kept.
    void sqlSafeText_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("apostrophe, brackets, spaces") << "  O'Neil [VIP]  " << "O''Neil (VIP)";
        QTest::newRow("lone apostrophe") << "'" << "''";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("spaces only") << "    " << "";
        QTest::newRow("tabs stay") << "\tname\t" << "\tname\t";
        QTest::newRow("wildcards untouched") << "50% _off\"" << "50% _off\"";
        QTest::newRow("space exposed by bracket step") << "[ x ]" << "( x )";
    }
    void sqlSafeText()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        // A copy is taken before the call so the next check can show that sqlSafeText leaves its
        // argument unchanged.
        const QString before = in;
        QCOMPARE(::sqlSafeText(in), out);
        QCOMPARE(in, before);
    }

    // The same rows are reused, so sqlValue and sqlSafeText are checked against one table of
    // inputs.
    void sqlValueIsTheUnquotedSafeText_data() { sqlSafeText_data(); }
    void sqlValueIsTheUnquotedSafeText()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        // The expected value is the safe text with each doubled apostrophe made single again. For
        // example, "  O'Neil [VIP]  " gives "O'Neil (VIP)": trimmed and with brackets replaced,
        // but with its apostrophe single.
        QCOMPARE(::sqlValue(in), QString(out).replace(QStringLiteral("''"), QStringLiteral("'")));
    }

    void nullToEmpty_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("null") << QVariant() << "";
        // A QVariant typed as QString but holding no value also gives the empty string, not some
        // text standing for null.
        QTest::newRow("typed null") << QVariant(QMetaType::fromType<QString>()) << "";
        QTest::newRow("whole number") << QVariant(42) << "42";
        QTest::newRow("decimal") << QVariant(12.5) << "12.5";
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "abc";
        // Dates come out as day, three-letter month and four-digit year, with slashes between
        // them.
        QTest::newRow("date") << QVariant(QDate(2026, 3, 9)) << "09/Mar/2026";
    }
    void nullToEmpty()
    {
        QFETCH(QVariant, in);
        QFETCH(QString, out);
        QCOMPARE(::nullToEmpty(in), out);
    }

    void fixNumericBoxRepairsTyping_data()
    {
        // Each row is typed one key at a time. A lone "." or "-" becomes "0.", a letter after
        // digits is dropped, a second point is dropped, and plain digits with one point stay.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("lone point") << "." << "0.";
        QTest::newRow("lone minus") << "-" << "0.";
        QTest::newRow("letter after digits") << "12a" << "12";
        QTest::newRow("second point") << "1.5." << "1.5";
        QTest::newRow("digits stay") << "12.50" << "12.50";
    }
    void fixNumericBoxRepairsTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QWidget w;
        auto* box = new TextBox(&w);
        // fixNumericBox is tied to textChanged, so each key is repaired as soon as it lands,
        // before the next key is typed.
        connect(box, &QLineEdit::textChanged, box, [box] { fixNumericBox(box); });
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        box->setFocus();
        QTest::keyClicks(box, typed);
        // QTRY_COMPARE waits for the repair, since it may take effect after the key event returns.
        // The cursor must then sit at the end of the repaired text.
        QTRY_COMPARE(box->text(), result);
        QCOMPARE(box->cursorPosition(), result.size());
    }

    void fixNumericTextQueuesNothingForEmpty()
    {
        // fixNumericText returns the repaired text and also writes it back into its argument.
        // Empty text gives empty, while " . " gives "0." in both places.
        QString t;
        QCOMPARE(fixNumericText(t), QString());
        QString p = QStringLiteral(" . ");
        QCOMPARE(fixNumericText(p), QStringLiteral("0."));
        QCOMPARE(p, QStringLiteral("0."));
    }

    void enterToTabMovesFocusOnlyOnEnter()
    {
        QWidget w;
        auto* a = new TextBox(&w);
        auto* b = new TextBox(&w);
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(a);
        lay->addWidget(b);
        // enterToTab receives the key code by reference from TextBox's KeyPress signal.
        connect(a, &TextBox::KeyPress, a, [](int& k) { enterToTab(k); });
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_X);
        // The short wait gives any queued focus move time to happen, so the check below shows that
        // X did not move the focus.
        QTest::qWait(20);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(a));
        QTest::keyClick(a, Qt::Key_Return);
        // Return moves the focus to b, the next box in tab order. QTRY_COMPARE allows that move to
        // come after the key event.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b));
    }

    void clearTextBoxesEmptiesEveryBoxOnce()
    {
        QWidget w;
        auto* visible = new TextBox(&w);
        auto* hidden = new TextBox(&w);
        auto* disabled = new TextBox(&w);
        auto* label = new QLabel(QStringLiteral("keep"), &w);
        auto* combo = new QComboBox(&w);
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("keep"));
        visible->setText(QStringLiteral("a"));
        hidden->setText(QStringLiteral("b"));
        hidden->hide();
        disabled->setText(QStringLiteral("c"));
        disabled->setEnabled(false);
        // Each box's textChanged raises the count. A total of 3 shows that the visible, hidden and
        // disabled TextBoxes were each emptied exactly once, while the label and the editable
        // combo kept "keep".
        int changes = 0;
        for (auto* box : {visible, hidden, disabled})
            connect(box, &QLineEdit::textChanged, &w, [&] { ++changes; });
        clearTextBoxes(&w);
        QCOMPARE(visible->text(), QString());
        QCOMPARE(hidden->text(), QString());
        QCOMPARE(disabled->text(), QString());
        QCOMPARE(label->text(), QStringLiteral("keep"));
        QCOMPARE(combo->currentText(), QStringLiteral("keep"));
        QCOMPARE(changes, 3);
    }
};

QUENNOR_TEST_MAIN(TestHelpers)
#include "test_helpers.moc"
