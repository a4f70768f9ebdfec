/*
 * Base of the till windows: a fixed-size window with a header of till, ID, date, time and user
 * rows, Change and Close buttons wired to the subclass's handlers, an amount reader, and a
 * pending-save guard that holds the window on close. On unload it opens and re-enables the sale
 * window.
 */
#include "app/TillWindow.h"

#include "app/NumberText.h"
#include "app/Windows.h"
#include "platform/System.h"

#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QTimeEdit>

TillWindow::TillWindow(const char* name, const QString& title, int height)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    // Fixed border, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    resizeTwips(9465, height);
    // The size just set by resizeTwips is locked, so the border cannot be dragged.
    setFixedSize(size());
}

QLabel* TillWindow::addHeader(const QString& word, int right)
{
    // Three rows at tops 240, 720 and 1200; `right` places the second column's caption, with its
    // box 1200 twips further right.
    addLabel(QStringLiteral("Till Details :"), 120, 240, 1560, 315);
    txttill = addTextBox("txttill", 1800, 240, 1455, 315);
    QLabel* idCaption = addLabel(word + QStringLiteral(" ID:"), right, 240, 1080, 315);
    txtopenid = addTextBox("txtopenid", right + 1200, 240, 1455, 315);

    addLabel(word + QStringLiteral(" Date:"), 120, 720, 1560, 315);
    DtpopenDate = addDatePicker("DtpopenDate", 1800, 720, 1455, 315);
    addLabel(word + QStringLiteral(" Time:"), right, 720, 1080, 315);
    dtpopentime = addTimePicker("dtpopentime", right + 1200, 720, 1455, 315);

    addLabel(QStringLiteral("User:"), 120, 1200, 1560, 315);
    txtuserid = addTextBox("txtuserid", 1800, 1200, 600, 315);
    txtusername = addTextBox("txtusername", 2460, 1200, 3675, 315);
    // The ID caption is returned so a caller can move or reword it.
    return idCaption;
}

void TillWindow::addChangeAndClose(int top)
{
    cmdchange = addButton("cmdchange", QStringLiteral("Change"), 6600, top, 1215, 495);
    cmdchange->setToolTip(QStringLiteral("Create"));
    cmdCancel = addButton("cmdCancel", QStringLiteral("Close"), 7920, top, 1215, 495);
    cmdCancel->setToolTip(QStringLiteral("Close Window"));
    // The filter lets the mouse entering Close turn its caption red.
    cmdCancel->installEventFilter(this);
    connect(cmdchange, &QPushButton::clicked, this, [this] { cmdchange_click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_click(); });
}

bool TillWindow::readAmount(const QString& text, double& value)
{
    const QString t = text.trimmed();
    // An empty box reads as 0 and counts as valid.
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    // Plain, or grouped by thousands ("1,000.50"); "1,5" is no amount.
    static const QRegularExpression amount(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+|\\d{1,3}(,\\d{3})+(\\.\\d*)?)$"));
    if (!amount.match(t).hasMatch())
        return false;
    QString digits = t;
    // Commas are dropped only after the pattern has put them between groups of three digits, so
    // "1,000.50" reads as 1000.5.
    digits.remove(QLatin1Char(','));
    value = val(digits);
    return true;
}

void TillWindow::showNow()
{
    // Date and time come from a single reading of the clock, so they always agree.
    const QDateTime now = sys::now();
    DtpopenDate->setDate(now.date());
    dtpopentime->setTime(now.time());
}

void TillWindow::Form_Unload()
{
    // A sale window that fails to open throws FormLoadFailed, which is caught below so this window
    // still closes.
    try {
        openWindow(QStringLiteral("frmItemSale"));
        enableWindow(QStringLiteral("frmItemSale"));
    } catch (const FormLoadFailed&) {
        // The sale window has said why it could not open; this window goes
        // all the same, and what it stored stands.
    }
}

bool TillWindow::eventFilter(QObject* watched, QEvent* event)
{
    // QEvent::Enter is the mouse entering the button; every event then goes on to Form's own
    // filter.
    if (watched == cmdCancel && event->type() == QEvent::Enter)
        cmdCancel->setStyleSheet(QStringLiteral("color: red;"));
    return Form::eventFilter(watched, event);
}

QList<PendingSave::Told> TillWindow::holdsUntilLookedUp(const QString& kind)
{
    // Enter presses the button it is on (and only moves on in a box).
    m_pending.lookUpBy({cmdchange, cmdCancel}, {Qt::Key_Return, Qt::Key_Enter},
                       QStringLiteral("press Change to look it up and store it if it was not, or Close to look it up "
                                      "and leave it"));
    return PendingSave::tellEarlier({kind});
}

bool TillWindow::Form_QueryUnload()
{
    // Whether the window may close is left to the pending save.
    return m_pending.windowClosing();
}
