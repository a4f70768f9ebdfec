// A text box is left when the user goes on to another control of its window
// (Tab, Backtab, a click, an access key, the program moving the focus) or
// the window closes: then the box runs what it does on leaving (an amount
// box shows two decimals), once. A message box or another program that
// takes the keyboard for a while does not leave it: the focus comes back to
// the box with the text as the user typed it, selected as the program left
// it.
//
// The message boxes are real ones, answered by keys once they have the
// keyboard; the window system's moves of the keyboard are the offscreen
// platform's.
#include "Fixture.h"
#include "SaleDriver.h"

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/OptionButton.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <utility>

using namespace testenv;

namespace {

const QString kMilk = QStringLiteral("6281000010013"); // Fresh Milk 1L, 5.75

// What the amount box of the window below did on leaving: how many times it
// ran, whatever became of the window since.
int g_leaves = 0;

// A window with an amount box that shows two decimals once it is left, as
// the program's amount boxes do, a second box and an option. Keys on the
// amount box: F2 refuses the amount in a message box and puts the focus
// back in the box with its text selected (as Tender does); F3 shows a box
// and then goes on to the note; F4 shows a box and then closes the window.
class frmCash : public Form {
public:
    frmCash()
    {
        setObjectName(QStringLiteral("frmCash"));
        resizeTwips(6000, 3000);
        txtAmount = addTextBox("txtAmount", 120, 120, 2000, 300);
        txtNote = addTextBox("txtNote", 120, 600, 2000, 300);
        optCard = addOptionButton("optCard", QStringLiteral("&Card"), 120, 1100, 1500, 300);
        connect(txtAmount, &TextBox::LostFocus, this, [this] {
            ++g_leaves;
            if (!txtAmount->text().isEmpty())
                txtAmount->setText(QString::number(txtAmount->text().toDouble(), 'f', 2));
        });
        connect(txtAmount, &TextBox::KeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
            switch (key) {
            case Qt::Key_F2:
                key = 0;
                msgBox(QStringLiteral("Payment Not Enough."));
                sys::focusAndSelect(txtAmount);
                break;
            case Qt::Key_F3:
                key = 0;
                msgBox(QStringLiteral("Please add a note."));
                txtNote->setFocus();
                break;
            case Qt::Key_F4:
                key = 0;
                msgBox(QStringLiteral("The drawer is closed."));
                Unload();
                break;
            default: break;
            }
        });
    }
    TextBox* txtAmount;
    TextBox* txtNote;
    OptionButton* optCard;
};

// The user at the screen: each message box is read once it has the keyboard
// and answered with Return. What the test looks at while a box is on screen
// runs just before it is answered.
class Answerer : public QObject {
public:
    QStringList answered;
    std::function<void()> whileShown;

    void forget()
    {
        answered.clear();
        whileShown = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::WindowActivate && !box->property("answered").toBool()) {
            box->setProperty("answered", true);
            QPointer<QMessageBox> guard(box);
            QTimer::singleShot(0, this, [this, guard] {
                if (!guard)
                    return;
                answered << guard->text();
                look();
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus && guard->isAncestorOf(focus) ? focus : guard.data(), Qt::Key_Return);
            });
        }
        return false;
    }

private:
    void look()
    {
        if (whileShown)
            std::exchange(whileShown, nullptr)();
    }
};

// The ways the clerk leaves the amount box, or has it taken away for a while.
enum class Leave {
    Tab,
    Backtab,
    ClickOnTheNote,
    AccessKeyOfTheOption,
    BoxThenTheNote,
    BoxThenTheWindowCloses,
    BoxThenBack,
};

} // namespace

Q_DECLARE_METATYPE(Leave)

class TestPlatformTextBox : public QObject {
    Q_OBJECT

    Answerer m_answerer;

    // The window as a caller opens it, the focus in its amount box, the text
    // typed into it.
    void openCash(const QString& typed)
    {
        auto& f = form<frmCash>();
        f.Show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_COMPARE(focusedName(), QStringLiteral("txtAmount"));
        typeKeys(typed);
    }

private slots:
    void initTestCase()
    {
        // Real message boxes, answered by the user above.
        setMsgBoxResponder(nullptr);
        qApp->installEventFilter(&m_answerer);
    }

    void cleanupTestCase() { qApp->removeEventFilter(&m_answerer); }

    void init()
    {
        freshDatabase(QStringLiteral("insert into POS_OpeningCash values(1,'TILL1',2,'2026-12-02','08:00:00',100,0,"
                                     "100,0,1);\n"),
                      true);
        m_answerer.forget();
        g_leaves = 0;
    }

    void leavingTheBox_data()
    {
        QTest::addColumn<Leave>("leave");
        // The text of the message box answered meanwhile.
        QTest::addColumn<QStringList>("answered");
        // The control with the focus after it ("" when the window is gone);
        // whether the box was left.
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<bool>("left");
        const QStringList none;
        QTest::newRow("Tab") << Leave::Tab << none << QStringLiteral("txtNote") << true;
        QTest::newRow("Backtab") << Leave::Backtab << none << QStringLiteral("optCard") << true;
        QTest::newRow("a click on the note") << Leave::ClickOnTheNote << none << QStringLiteral("txtNote") << true;
        QTest::newRow("the option's access key") << Leave::AccessKeyOfTheOption << none
                                                 << QStringLiteral("optCard") << true;
        QTest::newRow("a message box, then the program goes on to the note")
            << Leave::BoxThenTheNote << QStringList{QStringLiteral("Please add a note.")}
            << QStringLiteral("txtNote") << true;
        QTest::newRow("a message box, then the window closes")
            << Leave::BoxThenTheWindowCloses << QStringList{QStringLiteral("The drawer is closed.")} << QString()
            << true;
        QTest::newRow("a message box, then back to the box")
            << Leave::BoxThenBack << QStringList{QStringLiteral("Payment Not Enough.")}
            << QStringLiteral("txtAmount") << false;
    }

    // The box runs what it does on leaving once when the clerk goes on from
    // it, and not while a message box has the keyboard: the clerk may come
    // back to the text as typed. Leaving it later by Tab does it.
    void leavingTheBox()
    {
        QFETCH(Leave, leave);
        QFETCH(QStringList, answered);
        QFETCH(QString, focusAfter);
        QFETCH(bool, left);
        openCash(QStringLiteral("5"));
        if (QTest::currentTestFailed())
            return;
        auto& f = form<frmCash>();
        QPointer<frmCash> window(&f);
        QString textMeanwhile;
        int leavesMeanwhile = -1;
        m_answerer.whileShown = [&] {
            textMeanwhile = window->txtAmount->text();
            leavesMeanwhile = g_leaves;
        };
        switch (leave) {
        case Leave::Tab: typeKey(Qt::Key_Tab); break;
        case Leave::Backtab: typeKey(Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Leave::ClickOnTheNote: QTest::mouseClick(f.txtNote, Qt::LeftButton); break;
        case Leave::AccessKeyOfTheOption: typeKey(Qt::Key_C, Qt::AltModifier); break;
        case Leave::BoxThenTheNote: typeKey(Qt::Key_F3); break;
        case Leave::BoxThenTheWindowCloses: typeKey(Qt::Key_F4); break;
        case Leave::BoxThenBack: typeKey(Qt::Key_F2); break;
        }
        QCOMPARE(m_answerer.answered, answered);
        if (!answered.isEmpty()) {
            QCOMPARE(textMeanwhile, QStringLiteral("5"));
            QCOMPARE(leavesMeanwhile, 0);
        }
        if (focusAfter.isEmpty()) {
            QTRY_VERIFY(!window || !window->isVisible());
            QCOMPARE(g_leaves, 1);
            return;
        }
        QTRY_VERIFY(f.isActiveWindow());
        QTRY_COMPARE(focusedName(), focusAfter);
        QCOMPARE(g_leaves, left ? 1 : 0);
        QCOMPARE(f.txtAmount->text(), left ? QStringLiteral("5.00") : QStringLiteral("5"));
        if (leave == Leave::BoxThenBack)
            QCOMPARE(f.txtAmount->selectedText(), QStringLiteral("5"));
        if (!left) {
            // The clerk goes on with Tab: now the box is left.
            typeKey(Qt::Key_Tab);
            QCOMPARE(focusedName(), QStringLiteral("txtNote"));
            QCOMPARE(g_leaves, 1);
            QCOMPARE(f.txtAmount->text(), QStringLiteral("5.00"));
        }
        // Further moves between the other controls leave it no more.
        typeKey(Qt::Key_Tab);
        QCOMPARE(g_leaves, 1);
    }

    // Tender refuses cash short of the bill in a real box. While it is on
    // screen, and while another program has the keyboard afterwards, the
    // cash box keeps what the cashier typed; back at the till, the cash box
    // has the focus with its text selected, the cash typed replaces it and
    // Tender stores the bill with it.
    void cashTypedAfterPaymentNotEnoughReplacesTheAmount()
    {
        auto& w = openSale();
        scanAndConfirm(kMilk);
        typeKey(Qt::Key_F7);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
        typeKeys(QStringLiteral("5"));
        QString cashMeanwhile;
        m_answerer.whileShown = [&] { cashMeanwhile = w.txtAmoundReceived->text(); };
        typeKey(Qt::Key_F2);
        QCOMPARE(m_answerer.answered, QStringList{QStringLiteral("Payment Not Enough.")});
        QCOMPARE(cashMeanwhile, QStringLiteral("5"));
        QTRY_VERIFY(w.isActiveWindow());
        QTRY_COMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
        QCOMPARE(w.txtAmoundReceived->selectedText(), QStringLiteral("5"));

        // Another program takes the keyboard for a moment (as the window
        // system may do late on a busy computer), and gives it back.
        QWidget other;
        other.setWindowTitle(QStringLiteral("another program"));
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(w.txtAmoundReceived->text(), QStringLiteral("5"));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_COMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
        QCOMPARE(w.txtAmoundReceived->selectedText(), QStringLiteral("5"));

        typeKeys(QStringLiteral("20"));
        QCOMPARE(w.txtAmoundReceived->text(), QStringLiteral("20"));
        m_answerer.forget();
        typeKey(Qt::Key_F2);
        QCOMPARE(m_answerer.answered, QStringList{QStringLiteral("Record Saved; Press Enter Key to Print Bill!")});
        QCOMPARE(rowTexts(QStringLiteral("select NetAmount, AmountRecieved, BalanceAmount from POS_ItemSale")),
                 QStringList{QStringLiteral("5.75|20|14.25")});
        QCOMPARE(rowTexts(QStringLiteral("select BatchNo, SalesQty from POS_SalesDetailes")),
                 QStringList{kMilk + QStringLiteral("|1")});
    }
};

QUENNOR_TEST_MAIN(TestPlatformTextBox)

#include "test_platform_textbox.moc"
