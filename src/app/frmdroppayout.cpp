#include "app/frmdroppayout.h"

#include "app/NumberText.h"
#include "app/Session.h"
#include "app/TextHelpers.h"
#include "app/Windows.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/Printer.h"
#include "platform/System.h"

#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>

namespace {
const char* kBoldBlue = "QLineEdit { color: blue; font-weight: bold; }";
}

frmdroppayout::frmdroppayout()
{
    setObjectName(QStringLiteral("frmdroppayout"));
    setWindowTitle(QStringLiteral("Drop & Payout - Opening Cash..."));
    // Fixed border, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    resizeTwips(9465, 3585);
    setFixedSize(size());

    label(QStringLiteral("Till Details :"), 120, 240, 1560, 315);
    txttill = box("txttill", 1800, 240, 1455, 315);
    lblOpenID = label(QStringLiteral("Open ID:"), 3480, 240, 1080, 315);
    lblOpenID->setObjectName(QStringLiteral("lblOpenID"));
    txtopenid = box("txtopenid", 4680, 240, 1455, 315);

    label(QStringLiteral("Open Date:"), 120, 720, 1560, 315);
    DtpopenDate = new QDateEdit(this);
    DtpopenDate->setObjectName(QStringLiteral("DtpopenDate"));
    DtpopenDate->setLocale(QLocale::c());
    DtpopenDate->setDisplayFormat(QString::fromLatin1(sys::kShortDateFormat));
    DtpopenDate->setCalendarPopup(true);
    place(DtpopenDate, 1800, 720, 1455, 315);
    label(QStringLiteral("Open Time:"), 3480, 720, 1080, 315);
    dtpopentime = new QTimeEdit(this);
    dtpopentime->setObjectName(QStringLiteral("dtpopentime"));
    dtpopentime->setLocale(QLocale::c());
    dtpopentime->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    place(dtpopentime, 4680, 720, 1455, 315);

    label(QStringLiteral("User:"), 120, 1200, 1560, 315);
    txtuserid = box("txtuserid", 1800, 1200, 600, 315);
    txtusername = box("txtusername", 2460, 1200, 3675, 315);

    label(QStringLiteral("Opening/Drop Amount :"), 120, 1800, 2160, 315);
    txtdropamount = box("txtdropamount", 2400, 1800, 1800, 315);
    label(QStringLiteral("Payout Amount"), 120, 2280, 2160, 315);
    txtpayoutamount = box("txtpayoutamount", 2400, 2280, 1800, 315);
    label(QStringLiteral("Balance Amount"), 120, 2760, 2160, 315);
    txtBalanceAmount = box("txtBalanceAmount", 2400, 2760, 1800, 315);

    cmdchange = new QPushButton(QStringLiteral("Change"), this);
    cmdchange->setObjectName(QStringLiteral("cmdchange"));
    cmdchange->setToolTip(QStringLiteral("Create"));
    place(cmdchange, 6600, 2640, 1215, 495);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Close Window"));
    place(cmdCancel, 7920, 2640, 1215, 495);
    cmdCancel->installEventFilter(this);

    for (TextBox* b : {txttill, txtopenid, txtdropamount, txtpayoutamount, txtBalanceAmount})
        b->setStyleSheet(QString::fromLatin1(kBoldBlue));
    txttill->setEnabled(false);
    txtopenid->setEnabled(false);
    // The shift belongs to the logged-in user: the id is shown, not typed.
    txtuserid->setReadOnly(true);

    setTabOrder(txtdropamount, txtpayoutamount);
    setTabOrder(txtpayoutamount, txtBalanceAmount);
    setTabOrder(txtBalanceAmount, cmdchange);
    setTabOrder(cmdchange, cmdCancel);
    setTabOrder(cmdCancel, DtpopenDate);
    setTabOrder(DtpopenDate, dtpopentime);
    setTabOrder(dtpopentime, txtuserid);
    setTabOrder(txtuserid, txtusername);

    for (TextBox* b : {txtdropamount, txtpayoutamount, txtBalanceAmount}) {
        connect(b, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
        connect(b, &TextBox::LostFocus, this, [this, b] { amountLostFocus(b); });
    }
    connect(txtuserid, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
    connect(txtuserid, &TextBox::LostFocus, this, [this] { txtuserid->setText(txtuserid->text().toUpper()); });
    connect(txtusername, &TextBox::GotFocus, this, [this] { lblOpenID->setStyleSheet(QStringLiteral("color: blue;")); });
    connect(txtusername, &TextBox::LostFocus, this,
            [this] { lblOpenID->setStyleSheet(QStringLiteral("color: black;")); });

    connect(cmdchange, &QPushButton::clicked, this, [this] { cmdchange_click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_click(); });
}

TextBox* frmdroppayout::box(const char* name, int left, int top, int width, int height)
{
    auto* b = new TextBox(this);
    b->setObjectName(QString::fromLatin1(name));
    place(b, left, top, width, height);
    return b;
}

QLabel* frmdroppayout::label(const QString& caption, int left, int top, int width, int height)
{
    auto* l = new QLabel(caption, this);
    place(l, left, top, width, height);
    return l;
}

void frmdroppayout::Form_Load()
{
    move(tw(0), tw(10));
    const QDateTime now = sys::now();
    DtpopenDate->setDate(now.date());
    dtpopentime->setTime(now.time());
    txtopenid->setText(QString::number(db().peekNextKey(QStringLiteral("POS_OpeningCash"), QStringLiteral("EntryID"))));
    txttill->setText(sys::tillId());
    txtuserid->setText(QString::number(currentUserId));
    txtusername->setText(currentUserName);

    // Every opening sends one page without content to the printer.
    printer().print(20, QString());
    printer().endDoc();

    txtdropamount->setFocus();
}

void frmdroppayout::amountLostFocus(TextBox* b) { b->setText(format00(val(b->text()))); }

bool frmdroppayout::refuse(const QString& message, TextBox* b)
{
    msgBox(message, MbIcon::Information);
    b->setFocus();
    return false;
}

void frmdroppayout::cmdchange_click()
{
    const double drop = val(txtdropamount->text());
    const double payout = val(txtpayoutamount->text());
    const double balance = val(txtBalanceAmount->text());
    if (drop <= 0) {
        refuse(QStringLiteral("The Opening amount can't be zero or negetive value, please change the values"),
               txtdropamount);
        return;
    }
    if (payout < 0) {
        refuse(QStringLiteral("The Payout amount can't be negetive value, please change the values"),
               txtpayoutamount);
        return;
    }
    if (balance < 0) {
        refuse(QStringLiteral("The Balance Amount can't be negetive value, please change the values"),
               txtBalanceAmount);
        return;
    }

    const QDateTime now = sys::now();
    DtpopenDate->setDate(now.date());
    dtpopentime->setTime(now.time());

    try {
        Transaction tx;
        const qint64 id = db().nextKey(QStringLiteral("POS_OpeningCash"), QStringLiteral("EntryID"));
        txtopenid->setText(QString::number(id));
        db().exec(QStringLiteral("insert into POS_OpeningCash values(?,?,?,?,?,?,?,?,0,1)"),
                  {id, txttill->text().trimmed(), currentUserId, DtpopenDate->date(), dtpopentime->time(), drop,
                   payout, balance});
        tx.commit();
    } catch (const DbError& e) {
        // Nothing was written; the typed amounts stay for another try.
        showDbError(e.message());
        return;
    }

    openWindow(QStringLiteral("frmItemSale"));
    Unload();
}

void frmdroppayout::cmdCancel_click()
{
    Unload();
    exitAppli();
}

void frmdroppayout::exitAppli()
{
    if (forms::find(typeid(frmdroppayout)) == this) {
        forms::remove(this);
        deleteLater();
    }
}

void frmdroppayout::Form_Unload()
{
    openWindow(QStringLiteral("frmItemSale"));
    enableWindow(QStringLiteral("frmItemSale"));
}

bool frmdroppayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmdCancel && event->type() == QEvent::Enter)
        cmdCancel->setStyleSheet(QStringLiteral("color: red;"));
    return Form::eventFilter(watched, event);
}
