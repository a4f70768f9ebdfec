/*
 * Builds and runs the sale window's payment dialog. Typing in the type box refills a hidden pick
 * list from POS_PaymentModes, and Down or Enter moves into that list. Enter there copies the row's
 * code into the hidden txtpaycode and its name into the type box, with m_picking keeping that
 * write from clearing the code. Each change of the card amount recomputes the cash amount as the
 * sale's net amount less the card amount. OK needs an amount and a picked code, writes the result
 * and a balance into the sale window, then unloads.
 */
#include "sale/frmpaymentmode.h"

#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <cmath>

namespace {
// One stylesheet for all five text boxes: blue, bold Arial text.
const char* kBoxStyle = "QLineEdit { color: blue; font-weight: bold; font-family: Arial; }";
} // namespace

frmpaymentmode::frmpaymentmode()
{
    setObjectName(QStringLiteral("frmpaymentmode"));
    setWindowTitle(QStringLiteral("Span Card Details"));
    // Fixed single border with a close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The size is set in twips and then fixed, so the window cannot be resized.
    resizeTwips(6390, 4050);
    setFixedSize(size());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    setPalette(pal);

    // The band is filled with the palette's Base colour, which sets it off from the light grey
    // window.
    Band = addFrame("Band", 0, 0, 6390, 600);
    Band->setAutoFillBackground(true);
    QPalette band = Band->palette();
    band.setColor(QPalette::Window, palette().color(QPalette::Base));
    Band->setPalette(band);

    // The captions are bold in the window's own font.
    const auto caption = [this](const QString& text, int top) {
        QLabel* l = addLabel(text, 240, top, 1680, 360);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    };
    caption(QStringLiteral("Payment Type:"), 840);
    txtPayment = addTextBox("txtPayment", 2040, 840, 3960, 360);
    txtpaycode = addTextBox("txtpaycode", 5040, 840, 960, 360);
    // The code box is hidden, disabled and unfocusable: only a pick from the list writes it, and
    // cmdOk reads it as proof that a mode was picked.
    txtpaycode->setVisible(false);
    txtpaycode->setEnabled(false);
    txtpaycode->setFocusPolicy(Qt::NoFocus);
    caption(QStringLiteral("Amount :"), 1380);
    txtamount = addTextBox("txtamount", 2040, 1380, 2400, 360);
    caption(QStringLiteral("Card No/Desc    :"), 1920);
    txtdiscription = addTextBox("txtdiscription", 2040, 1920, 3960, 360);
    caption(QStringLiteral("Cash Amount :"), 2460);
    txtcashamount = addTextBox("txtcashamount", 2040, 2460, 2400, 360);
    for (TextBox* b : {txtPayment, txtpaycode, txtamount, txtdiscription, txtcashamount})
        b->setStyleSheet(QString::fromLatin1(kBoxStyle));

    Frame1 = addFrame("Frame1", 240, 3000, 5760, 780);
    // The frame and both buttons route their events through eventFilter for the hover colours;
    // mouse tracking lets the frame get moves with no button held.
    Frame1->setMouseTracking(true);
    Frame1->installEventFilter(this);
    cmdOk = addButton("cmdOk", QStringLiteral("Change"), 2400, 120, 1560, 540, Frame1);
    cmdOk->setToolTip(QStringLiteral("Create"));
    cmdCancel = addButton("cmdCancel", QStringLiteral("Close"), 4080, 120, 1560, 540, Frame1);
    cmdCancel->setToolTip(QStringLiteral("Close Window"));
    cmdOk->installEventFilter(this);
    cmdCancel->installEventFilter(this);

    // The pick list opens just below the type box, over the boxes under it.
    flxPayment = new FlexGrid(this);
    flxPayment->setObjectName(QStringLiteral("flxPayment"));
    place(flxPayment, 2040, 1200, 3960, 1620);
    flxPayment->setFormatString(QStringLiteral("Code |   Payment Type              "));
    // Row 0 is the header from the format string, so one row means an empty list, the case
    // listHasDataRow checks.
    flxPayment->setRows(1);
    flxPayment->setVisible(false);

    // Tab runs type, amount, description, the two buttons, then the cash amount and the list; the
    // hidden code box is left out.
    setTabOrder(txtPayment, txtamount);
    setTabOrder(txtamount, txtdiscription);
    setTabOrder(txtdiscription, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    setTabOrder(cmdCancel, txtcashamount);
    setTabOrder(txtcashamount, flxPayment);

    connect(txtPayment, &QLineEdit::textChanged, this, [this] { txtPayment_Change(); });
    connect(txtPayment, &TextBox::KeyDown, this, [this](int& k, Qt::KeyboardModifiers) { txtPayment_KeyDown(k); });
    connect(txtPayment, &TextBox::KeyPress, this, [this](int& k) { txtPayment_KeyPress(k); });
    connect(flxPayment, &FlexGrid::KeyPress, this, [this](int& k) { flxPayment_KeyPress(k); });
    connect(txtamount, &QLineEdit::textChanged, this, [this] { txtamount_Change(); });
    connect(txtcashamount, &QLineEdit::textChanged, this, [this] { txtcashamount_Change(); });
    // The amount and description boxes turn Enter into Tab, while the type box and the list handle
    // Enter themselves.
    connect(txtamount, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
    connect(txtdiscription, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmpaymentmode::Form_Load()
{
    move(tw(0), tw(10));
    // Paymentmode does nothing; the type box then takes focus with its text selected.
    Paymentmode();
    txtPayment->setFocus();
    sys::selectAllFocused();
}

void frmpaymentmode::Form_Unload()
{
    // However the dialog goes, the sale window is usable again.
    if (formLoaded<frmItemSale>()) {
        auto& sale = form<frmItemSale>();
        sale.Show();
        sale.setEnabled(true);
    }
}

bool frmpaymentmode::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a button turns its text red, and moving over the bare frame turns both back to dark
    // blue. The event is passed on in every case, so nothing is swallowed.
    if (event->type() == QEvent::Enter && (watched == cmdOk || watched == cmdCancel))
        static_cast<QWidget*>(watched)->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    else if (event->type() == QEvent::MouseMove && watched == Frame1) {
        cmdOk->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
        cmdCancel->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
    }
    return Form::eventFilter(watched, event);
}

// Row 0 is the header, so a list with data has at least two rows.
bool frmpaymentmode::listHasDataRow() const { return flxPayment->Rows() > 1; }

void frmpaymentmode::focusList()
{
    // The highlight starts on the first mode found, for the arrow keys to move.
    if (flxPayment->Row() < 1)
        flxPayment->setRow(1);
    flxPayment->setFocus();
}

void frmpaymentmode::txtPayment_Change()
{
    // A type edited by hand no longer names the mode picked before it.
    if (!m_picking)
        txtpaycode->clear();

    const QString text = txtPayment->text();
    // The list is cut back to its header before each search, so old rows do not mix with new ones.
    flxPayment->setRows(1);
    // Empty text hides the list and runs no query.
    if (text.isEmpty()) {
        flxPayment->setVisible(false);
        return;
    }
    try {
        Recordset rs;
        // Numeric text is matched as an exact code, so "3" finds only PayCode 3. Other text is a
        // name prefix: "Vi" becomes LIKE 'Vi%' and lists every matching PayType in code order.
        if (isNumeric(text))
            rs = db().query(QStringLiteral("select * from POS_PaymentModes where Paycode=?"),
                            {boundNumber(val(text))});
        else
            rs = db().query(QStringLiteral("select * from POS_PaymentModes where PayType like ? order by PayCode"),
                            {sqlValue(text) + QLatin1Char('%')});
        // The list is shown only when a record comes back; with no match it keeps its earlier
        // visibility but holds only the header.
        for (; !rs.EOF_(); rs.MoveNext()) {
            flxPayment->setVisible(true);
            // Each record is appended after the current last row, so the first one lands on row 1.
            const int r = flxPayment->Rows();
            flxPayment->setRows(r + 1);
            flxPayment->setTextMatrix(r, 0, rs.text(QStringLiteral("PayCode")));
            flxPayment->setTextMatrix(r, 1, nullToEmpty(rs.field(QStringLiteral("PayType"))));
        }
    } catch (const DbError& e) {
        // A database error is reported, and the list keeps whatever rows were added before it.
        showDbError(e.message());
    }
}

void frmpaymentmode::txtPayment_KeyDown(int& keyCode)
{
    // Down moves into the list only when the list has a data row; other keys pass through
    // untouched.
    if (keyCode == Qt::Key_Down && listHasDataRow())
        focusList();
}

void frmpaymentmode::txtPayment_KeyPress(int& keyAscii)
{
    // Key 13 is Enter. With a visible, non-empty list it goes to the list; otherwise it goes on to
    // the amount box.
    if (keyAscii != 13)
        return;
    if (flxPayment->isVisible() && listHasDataRow())
        focusList();
    else
        txtamount->setFocus();
}

void frmpaymentmode::flxPayment_KeyPress(int& keyAscii)
{
    if (keyAscii != 13 || !listHasDataRow())
        return;
    // With no current row (Row below 1), the first data row is taken.
    const int r = std::max(flxPayment->Row(), 1);
    const QString code = flxPayment->TextMatrix(r, 0);
    const QString type = flxPayment->TextMatrix(r, 1);
    txtpaycode->setText(code);
    // Writing the name fires txtPayment_Change. m_picking keeps the code just written, but that
    // change also searches again by the full name and refills the list, which the next two lines
    // empty and hide.
    m_picking = true;
    txtPayment->setText(type);
    m_picking = false;
    flxPayment->setRows(1);
    flxPayment->setVisible(false);
    txtamount->setFocus();
    sys::selectAllFocused();
}

void frmpaymentmode::txtamount_Change()
{
    fixNumericBox(txtamount);
    // The cash share is the net amount less the card amount: net 500 and card 350 give cash 150.
    // If the sale window is not loaded, net counts as 0.
    const double net = formLoaded<frmItemSale>() ? val(form<frmItemSale>().txtNetAmount->text()) : 0;
    txtcashamount->setText(plainNumber(net - val(txtamount->text())));
}

void frmpaymentmode::txtcashamount_Change() { fixNumericBox(txtcashamount); }

void frmpaymentmode::cmdOk_Click()
{
    // Only an empty box is refused; any text, including 0, goes through.
    if (txtamount->text().isEmpty()) {
        msgBox(QStringLiteral("Please Enter a Valid Amount."), MbIcon::Information);
        txtamount->setFocus();
        return;
    }
    // The bill stores the mode it was paid by, so a mode must be picked from
    // the list: without one a card payment would be counted as cash (or as
    // no mode at all) in the closing tally and the payment-mode reports.
    if (txtpaycode->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Select a Payment Type from the list."), MbIcon::Information);
        txtPayment->setFocus();
        sys::selectAllFocused();
        return;
    }
    auto& sale = form<frmItemSale>();
    // The code is written back as a number, not as the box's raw text.
    sale.txtpaymentcode->setText(plainNumber(val(txtpaycode->text())));
    sale.txtpaymentmode->setText(txtPayment->text());
    sale.txtAmoundReceived->setText(txtcashamount->text());
    sale.txtcardamount->setText(txtamount->text());
    // The balance is the net amount less cash plus card, put through format00 and stored without
    // its sign. Net 500 with 450 paid and net 500 with 550 paid both give 50.
    const double net = val(sale.txtNetAmount->text());
    const double paid = val(plainNumber(val(sale.txtAmoundReceived->text()) + val(sale.txtcardamount->text())));
    sale.txtBalanceAmount->setText(plainNumber(std::fabs(val(format00(net - paid)))));
    Unload();
}

void frmpaymentmode::cmdCancel_Click() { Unload(); }
