/*
 * Builds and drives the invoice enquiry window for the enquiries built on this class, each set up
 * by a Setup that names its tables, columns, report template and which user name each listing
 * shows. The constructor lays out the controls and then wires their events, and Form_Load sets the
 * dates and lists the To date's invoices. Every search runs its checks and then calls list, which
 * empties the grid, builds one SQL query from the Setup's tables and the caller's condition, and
 * fills one grid row per result row. The payment and user boxes fill hidden code boxes through
 * pop-up pick lists, and the combined search runs only once both codes are set. Printing hands the
 * number in the invoice box to the report control.
 */
#include "returns/InvoiceEnquiry.h"

#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ReportControl.h"
#include "platform/System.h"

#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The boxes of the single-field searches start grey and disabled; clicking their option makes them
// white and enables them.
const QString kGreyBox = QStringLiteral("background: #EBEBEB;");
const QString kWhiteBox = QStringLiteral("background: #FFFFFF;");

// Gives Arial at a point size and weight; the search panel's captions, options and boxes use it.
QFont arial(double size, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

} // namespace

// All that differs between enquiries comes from setup, which is kept in m_setup and read again by
// each listing and by printing. buildLayout must run before wireEvents, because wireEvents
// connects signals of the controls that buildLayout creates.
InvoiceEnquiry::InvoiceEnquiry(const Setup& setup) : m_setup(setup)
{
    setObjectName(QString::fromLatin1(setup.objectName));
    setWindowTitle(QString::fromLatin1(setup.caption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEB, 0xEB, 0xEB));
    setPalette(pal);
    QFont f(QStringLiteral("Microsoft Sans Serif"));
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedSize(tw(13350), tw(8760));
    buildLayout();
    wireEvents();
}

void InvoiceEnquiry::buildLayout()
{
    Frame7 = addFrame("Frame7", 0, 0, 13365, 690);
    Frame7->setStyleSheet(QStringLiteral("QFrame#Frame7 { background: white; }"));

    // The grid area lies under the search area.
    Frame1 = addFrame("Frame1", 120, 4200, 13125, 3540);
    flxItemDetails = new FlexGrid(Frame1);
    flxItemDetails->setObjectName(QStringLiteral("flxItemDetails"));
    place(flxItemDetails, 0, 0, 12855, 3480);
    // The format string sets the nine grid columns that the GridColumn values index. Row 0 is the
    // header, so an empty listing keeps Rows() at 1.
    flxItemDetails->setFormatString(QStringLiteral(
        "Invoice No  .| Sales Date         | Till Code     | User Info                            "
        "| Payment Info                                   |  Total Items | Total Qty | Tendered   | Balance    "));
    flxItemDetails->setRows(1);

    Frame3 = addFrame("Frame3", 120, 720, 13005, 3375);
    Frame11 = new QGroupBox(QStringLiteral("Induvidual Invoice search"), Frame3);
    Frame11->setObjectName(QStringLiteral("Frame11"));
    Frame11->setFont(arial(9, true));
    place(Frame11, 150, 120, 4230, 3075);
    // Builds one single-field search inside Frame11 at the given tops: an option, its box
    // (disabled and grey until the option is clicked) and a Go button. The out pointers receive
    // the three new controls.
    const auto searchRow = [this](const char* opt, const QString& caption, const char* box, const char* go,
                                  int optTop, int boxTop, int goTop, QRadioButton** o, TextBox** b,
                                  QPushButton** g) {
        *o = new QRadioButton(caption, Frame11);
        (*o)->setObjectName(QString::fromLatin1(opt));
        (*o)->setFont(arial(9.75, true));
        place(*o, 120, optTop, 1650, 300);
        *b = addTextBox(box, 1830, boxTop, 1785, 320, Frame11);
        (*b)->setFont(arial(8.25, false));
        (*b)->setEnabled(false);
        (*b)->setStyleSheet(kGreyBox);
        *g = addButton(go, QStringLiteral("Go"), 3690, goTop, 390, 345, Frame11);
    };
    searchRow("optInvNumber", QStringLiteral("&Invoice No"), "txtInvNo", "cmdGo2", 390, 330, 300, &optInvNumber,
              &txtInvNo, &cmdGo2);
    searchRow("opttillcode", QStringLiteral("&Till Code"), "txttillcode", "Cmdtillgo", 810, 750, 720, &opttillcode,
              &txttillcode, &Cmdtillgo);
    searchRow("optnetamount", QStringLiteral("&Net Amount"), "txtnetamount", "cmdnetgo", 1290, 1230, 1200,
              &optnetamount, &txtnetamount, &cmdnetgo);
    searchRow("Optbarcode", QStringLiteral("&Barcode"), "txtbarcode", "cmdbargo", 1770, 1710, 1680, &Optbarcode,
              &txtbarcode, &cmdbargo);

    Frame10 = new QGroupBox(QStringLiteral("Select the Date / Payment Method"), Frame3);
    Frame10->setObjectName(QStringLiteral("Frame10"));
    Frame10->setFont(arial(9, true));
    place(Frame10, 4440, 120, 8415, 3090);
    const auto caption = [this](const QString& text, int left, int top, int width) {
        QLabel* l = addLabel(text, left, top, width, 330, Frame10);
        l->setFont(arial(9.75, false));
    };
    caption(QStringLiteral("Date Between     :"), 570, 345, 1700);
    dtpFrom = addDatePicker("dtpFrom", 2280, 345, 1440, 360, Frame10);
    caption(QStringLiteral("and"), 3960, 345, 450);
    dtpTo = addDatePicker("dtpTo", 4455, 345, 1410, 360, Frame10);
    caption(QStringLiteral("Time Between     :"), 570, 840, 1700);
    dtpinvtime = addDatePicker("dtpinvtime", 2280, 840, 1440, 360, Frame10);
    caption(QStringLiteral("and"), 3960, 840, 450);
    dtpinvtimeto = addDatePicker("dtpinvtimeto", 4440, 840, 1410, 360, Frame10);
    caption(QStringLiteral("Payment Method    :"), 570, 1275, 1700);
    txtpayment = addTextBox("txtpayment", 2280, 1275, 3555, 330, Frame10);
    txtpayment->setFont(arial(9, false));
    caption(QStringLiteral("User Name    :"), 570, 1800, 1700);
    txtusername = addTextBox("txtusername", 2280, 1800, 3555, 330, Frame10);
    txtusername->setFont(arial(9, false));
    cmdsearch = addButton("cmdsearch", QStringLiteral("Search"), 6000, 240, 1095, 465, Frame10);
    // Hidden holders of the code taken from each pick list; the combined search reads these codes,
    // not the visible names.
    txtpaymentcode = addTextBox("txtpaymentcode", 0, 0, 465, 330, Frame10);
    txtpaymentcode->setVisible(false);
    txtuserID = addTextBox("txtuserID", 0, 0, 465, 330, Frame10);
    txtuserID->setVisible(false);
    // The pick lists drop down over what lies under their boxes.
    flxuser = new FlexGrid(Frame10);
    flxuser->setObjectName(QStringLiteral("flxuser"));
    place(flxuser, 2280, 2160, 3570, 855);
    flxuser->setFormatString(QStringLiteral("Code |  User Name                      "));
    flxuser->setRows(1);
    // flxPayment sits just under the payment box and over the user box; both lists start hidden.
    flxPayment = new FlexGrid(Frame10);
    flxPayment->setObjectName(QStringLiteral("flxPayment"));
    place(flxPayment, 2280, 1680, 3570, 855);
    flxPayment->setFormatString(QStringLiteral("Code |   Payment Type                "));
    flxPayment->setRows(1);
    flxPayment->setVisible(false);
    flxuser->setVisible(false);

    Frame5 = addFrame("Frame5", 120, 7800, 13140, 705);
    cmdFind = addButton("cmdFind", QStringLiteral("Print"), 5340, 180, 1050, 435, Frame5);
    cmdClose = addButton("cmdClose", QStringLiteral("Close"), 6375, 180, 1050, 435, Frame5);

    rpt = new ReportControl(this);
    rpt->setObjectName(QStringLiteral("rpt"));

    // The tab chain runs through the four search boxes, the two dates, the payment and user boxes
    // and Search; the time pickers are not in it.
    setTabOrder(txtInvNo, txttillcode);
    setTabOrder(txttillcode, txtnetamount);
    setTabOrder(txtnetamount, txtbarcode);
    setTabOrder(txtbarcode, dtpFrom);
    setTabOrder(dtpFrom, dtpTo);
    setTabOrder(dtpTo, txtpayment);
    setTabOrder(txtpayment, txtusername);
    setTabOrder(txtusername, cmdsearch);
}

void InvoiceEnquiry::wireEvents()
{
    // Connects a button to a handler through a member-function pointer, so each Go button calls
    // its own handler.
    const auto click = [this](QPushButton* b, void (InvoiceEnquiry::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(cmdGo2, &InvoiceEnquiry::cmdGo2_Click);
    click(Cmdtillgo, &InvoiceEnquiry::Cmdtillgo_Click);
    click(cmdnetgo, &InvoiceEnquiry::cmdnetgo_Click);
    click(cmdbargo, &InvoiceEnquiry::cmdbargo_Click);
    click(cmdsearch, &InvoiceEnquiry::cmdsearch_Click);
    click(cmdFind, &InvoiceEnquiry::cmdFind_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    // Each option, once clicked, enables its own box; the pairs fix which box belongs to which
    // option.
    for (auto [o, b] : {std::pair{optInvNumber, txtInvNo}, std::pair{opttillcode, txttillcode},
                        std::pair{optnetamount, txtnetamount}, std::pair{Optbarcode, txtbarcode}})
        connect(o, &QRadioButton::clicked, this, [this, o = o, b = b] { optionClicked(o, b); });
    // Enter (13) on the invoice option moves to its box, but only after clicking the option has
    // enabled the box.
    new KeyPressWatcher(optInvNumber, [this](int k) {
        if (k == 13 && txtInvNo->isEnabled())
            txtInvNo->setFocus();
    });
    connect(txtInvNo, &TextBox::KeyPress, this, [this](int& k) {
        if (k == 13) {
            // Setting k to 0 swallows the Enter, so the box does not handle it after the search
            // has run.
            k = 0;
            cmdGo2_Click();
        }
    });
    connect(txtbarcode, &TextBox::KeyPress, this, [this](int& k) {
        // With an empty barcode box, Enter passes through untouched: no search and no refusal.
        if (k == 13 && !txtbarcode->text().isEmpty()) {
            k = 0;
            cmdbargo_Click();
        }
    });
    new KeyPressWatcher(dtpFrom, [](int k) { enterToTab(k); });
    new KeyPressWatcher(dtpTo, [](int k) { enterToTab(k); });

    // The two pick lists.
    connect(txtpayment, &QLineEdit::textChanged, this, [this] {
        // Every change of the payment text, whether typed or set by pickRow, refills this list: a
        // numeric text looks up that pay code exactly, and any other text looks up the pay types
        // that start with it.
        fillPickList(flxPayment, txtpayment, txtpaymentcode,
                     QStringLiteral("select PayCode, PayType from POS_PaymentModes where Paycode=?"),
                     QStringLiteral("select PayCode, PayType from POS_PaymentModes where PayType like ? order by PayCode"));
    });
    connect(txtusername, &QLineEdit::textChanged, this, [this] {
        fillPickList(flxuser, txtusername, txtuserID,
                     QStringLiteral("select id, username from App_UserManagement where id=?"),
                     QStringLiteral("select id, username from App_UserManagement where username like ? order by username"));
    });
    // Keys shared by both pick boxes: Down jumps into the list when it has a data row. Enter goes
    // into a visible list that has rows, or else on to the next control (the user box, then
    // Search).
    const auto listKeys = [this](TextBox* box, FlexGrid* list, QWidget* next) {
        connect(box, &TextBox::KeyDown, this, [list](int& code, Qt::KeyboardModifiers) {
            if (code == Qt::Key_Down && list->Rows() > 1) {
                code = 0;
                list->setFocus();
                list->setRow(1);
            }
        });
        connect(box, &TextBox::KeyPress, this, [list, next](int& k) {
            if (k != 13)
                return;
            k = 0;
            if (list->isVisible() && list->Rows() > 1) {
                list->setFocus();
                list->setRow(1);
            } else {
                next->setFocus();
            }
        });
    };
    listKeys(txtpayment, flxPayment, txtusername);
    listKeys(txtusername, flxuser, cmdsearch);
    // Enter in a list takes its row.
    const auto takeOnEnter = [this](FlexGrid* list, TextBox* box, TextBox* code, std::function<void()> then) {
        connect(list, &FlexGrid::KeyPress, this, [=, this](int& k) {
            if (k == 13 && list->Rows() > 1) {
                k = 0;
                pickRow(list, box, code);
                then();
            }
        });
    };
    // After a pay mode is taken, the user box gets the focus with its text selected, ready to be
    // typed over.
    takeOnEnter(flxPayment, txtpayment, txtpaymentcode, [this] {
        txtusername->setFocus();
        txtusername->selectAll();
    });
    takeOnEnter(flxuser, txtusername, txtuserID, [this] { cmdsearch->setFocus(); });

    // Double-click or Enter on a grid with listed rows prints; on a header-only grid nothing
    // happens.
    connect(flxItemDetails, &FlexGrid::DblClick, this, [this] {
        if (flxItemDetails->Rows() > 1)
            PrintCristalPrint();
    });
    connect(flxItemDetails, &FlexGrid::KeyPress, this, [this](int& k) {
        if (k == 13 && flxItemDetails->Rows() > 1) {
            k = 0;
            PrintCristalPrint();
        }
    });
}

void InvoiceEnquiry::Form_Load()
{
    move(tw(45), tw(330));
    const QDate today = sys::now().date();
    // From is today less the setup's fromDaysBack: with 7 and today 10 March, From opens on 3
    // March. To and both time pickers open on today.
    dtpFrom->setDate(today.addDays(-m_setup.fromDaysBack));
    dtpTo->setDate(today);
    dtpinvtime->setDate(today);
    dtpinvtimeto->setDate(today);
    flxItemDetails->setRows(1);
    flxItemDetails->setEnabled(true);
    flxItemDetails->setColAlignment(colInvNo, FlexGrid::flexAlignCenterTop);
    for (int c : {colDate, colTill, colUser})
        flxItemDetails->setColAlignment(c, FlexGrid::flexAlignLeftCenter);
    flxItemDetails->setColAlignment(colPayment, FlexGrid::flexAlignCenterTop);
    flxItemDetails->setColAlignment(colItems, FlexGrid::flexAlignRightCenter);
    // The opening list uses only the To date, which has just been set to today.
    refreshDayList();
}

// ====================================================================== listings

QVariantList InvoiceEnquiry::dateRange() const
{
    // Whole days: from the start of From up to the start of the day after To.
    return {dtpFrom->date(), dtpTo->date().addDays(1)};
}

int InvoiceEnquiry::list(const QString& condition, const QVariantList& params, UserName user, bool withLines)
{
    FlexGrid* g = flxItemDetails;
    g->setRows(1);
    // The key and date column names come from the setup and are spliced into the SQL text, while
    // values from the boxes go through the ? parameters.
    const QString key = QString::fromLatin1(m_setup.keyColumn);
    const QString date = QString::fromLatin1(m_setup.dateColumn);
    // Each user and pay mode is read once for the whole listing; a code with
    // no row, or none at all, leaves its cell empty.
    QString sql = QStringLiteral("select h.InvNo, h.%1 as ListDate, h.TillID, h.TotItems, h.TotQty, h.NetAmount, "
                                 "h.BalanceAmount, u.uname, u.username, p.PayType from %2 h ")
                      .arg(date, QString::fromLatin1(m_setup.headerTable));
    // withLines inner-joins the lines table on the shared key column, so a header appears once for
    // each matching line; without it, each header gives one row.
    if (withLines)
        sql += QStringLiteral("join %1 d on d.%2 = h.%2 ").arg(QString::fromLatin1(m_setup.linesTable), key);
    // The condition is appended after "where" as given, so its ? placeholders must match params in
    // order.
    sql += QStringLiteral("left join App_UserManagement u on u.id = h.UserID "
                          "left join POS_PaymentModes p on p.PayCode = h.Payment where ")
        + condition;
    // Listings with lines sort by date and then key; the others sort by key only.
    sql += withLines ? QStringLiteral(" order by h.%1, h.%2").arg(date, key) : QStringLiteral(" order by h.%1").arg(key);
    Recordset rs;
    try {
        rs = db().query(sql, params);
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The invoices could not be read: ") + e.message(), MbIcon::Critical);
        return 0;
    }
    // Login shows the uname column and Display shows the username column; the setup chooses one
    // for each kind of listing.
    const QString userField = user == UserName::Login ? QStringLiteral("uname") : QStringLiteral("username");
    // Redraw is off while the rows are written and on again afterwards, so the grid repaints once.
    g->setRedraw(false);
    // The grid is sized once from the record count: the header is row 0, and the first result goes
    // to row 1, the second to row 2, and so on.
    g->setRows(1 + rs.rowCount());
    for (int r = 1; !rs.EOF_(); rs.MoveNext(), ++r) {
        g->setTextMatrix(r, colInvNo, nullToEmpty(rs.field(0)));
        const QDate d = rs.date(1);
        // A null or invalid date leaves the cell empty.
        g->setTextMatrix(r, colDate, d.isValid() ? sys::shortDate(d) : QString());
        g->setTextMatrix(r, colTill, nullToEmpty(rs.field(2)));
        g->setTextMatrix(r, colUser, nullToEmpty(rs.field(userField)));
        g->setTextMatrix(r, colPayment, nullToEmpty(rs.field(9)));
        g->setTextMatrix(r, colItems, plainNumber(rs.number(3)));
        g->setTextMatrix(r, colQty, plainNumber(roundHalfEven2(rs.number(4))));
        g->setTextMatrix(r, colTendered, format00(rs.number(5)));
        g->setTextMatrix(r, colBalance, format00(rs.number(6)));
    }
    g->setRedraw(true);
    // The first listed row is made current, so Enter in the grid has a row to act on.
    if (g->Rows() > 1)
        g->setRow(1);
    // The number of listed rows, without the header.
    return g->Rows() - 1;
}

void InvoiceEnquiry::listDayInvoices()
{
    const QString date = QString::fromLatin1(m_setup.dateColumn);
    // The day list runs from the start of To to the start of the next day: To 5 March selects rows
    // from 5 March 00:00 up to, but not including, 6 March 00:00.
    list(QStringLiteral("h.%1 >= ? and h.%1 < ?").arg(date), {dtpTo->date(), dtpTo->date().addDays(1)},
         m_setup.dayListUser);
}

bool InvoiceEnquiry::searchReady(QRadioButton* option, TextBox* box, const char* refusal)
{
    // The grid is emptied first, so even a refused search clears the last listing.
    flxItemDetails->setRows(1);
    // An option that is not chosen refuses silently; only a blank box (spaces count as blank) gets
    // the message and the focus.
    if (!option->isChecked())
        return false;
    if (box->text().trimmed().isEmpty()) {
        msgBox(QString::fromLatin1(refusal), MbIcon::Information);
        box->setFocus();
        return false;
    }
    return true;
}

void InvoiceEnquiry::cmdGo2_Click()
{
    if (!searchReady(optInvNumber, txtInvNo, kInvoiceRefusal))
        return;
    // Only the invoice search ignores the date range.
    list(QStringLiteral("h.InvNo = ?"), {numberParam(sqlValue(txtInvNo->text()))}, m_setup.invoiceUser);
}

void InvoiceEnquiry::Cmdtillgo_Click()
{
    if (!searchReady(opttillcode, txttillcode, kTillRefusal))
        return;
    const QString date = QString::fromLatin1(m_setup.dateColumn);
    // The parameters follow the placeholders: the till code first, then From and the day after To.
    list(QStringLiteral("h.TillID = ? and h.%1 >= ? and h.%1 < ?").arg(date),
         QVariantList{sqlValue(txttillcode->text())} + dateRange(), m_setup.tillUser);
}

void InvoiceEnquiry::cmdnetgo_Click()
{
    if (!searchReady(optnetamount, txtnetamount, kNetRefusal))
        return;
    // Only a number is an amount to look for.
    if (!isNumeric(txtnetamount->text())) {
        // A non-numeric amount gets the same message as a blank one.
        msgBox(QString::fromLatin1(kNetRefusal), MbIcon::Information);
        txtnetamount->setFocus();
        return;
    }
    const QString date = QString::fromLatin1(m_setup.dateColumn);
    list(QStringLiteral("h.NetAmount = ? and h.%1 >= ? and h.%1 < ?").arg(date),
         QVariantList{numberParam(txtnetamount->text())} + dateRange(), m_setup.netUser);
}

void InvoiceEnquiry::cmdbargo_Click()
{
    if (!searchReady(Optbarcode, txtbarcode, kBarcodeRefusal))
        return;
    const QString date = QString::fromLatin1(m_setup.dateColumn);
    const QString b = sqlValue(txtbarcode->text());
    QString condition = QStringLiteral("h.%1 >= ? and h.%1 < ? and ").arg(date);
    QVariantList params = dateRange();
    // With barcodePrefix12, a line matches on the whole barcode or on its first 12 characters:
    // "1234567890128" matches BatchNo "1234567890128" or "123456789012". A barcode of 12
    // characters or fewer sends the same value twice.
    if (m_setup.barcodePrefix12) {
        condition += QStringLiteral("(d.BatchNo = ? or d.BatchNo = ?)");
        params << b << b.left(12);
    } else {
        condition += QStringLiteral("d.BatchNo = ?");
        params << b;
    }
    // withLines joins the lines table so that d.BatchNo exists; an invoice with several matching
    // lines is listed once per line.
    list(condition, params, m_setup.barcodeUser, true);
}

void InvoiceEnquiry::cmdsearch_Click()
{
    flxItemDetails->setRows(1);
    // The search runs on the pay mode and user taken from the lists, and
    // only on them: a name typed but not taken is refused.
    if (txtpayment->text().isEmpty() || txtpaymentcode->text().isEmpty()) {
        msgBox(QString::fromLatin1(kPaymentRefusal), MbIcon::Information);
        return;
    }
    if (txtusername->text().isEmpty() || txtuserID->text().isEmpty()) {
        msgBox(QString::fromLatin1(kUserRefusal), MbIcon::Information);
        return;
    }
    const QString date = QString::fromLatin1(m_setup.dateColumn);
    // The parameters follow the placeholders: From, the day after To, the pay code, then the user
    // id.
    const int found = list(QStringLiteral("h.%1 >= ? and h.%1 < ? and h.Payment = ? and h.UserID = ?").arg(date),
                           dateRange() + QVariantList{numberParam(txtpaymentcode->text()), numberParam(txtuserID->text())},
                           m_setup.searchUser);
    // list also returns 0 after a read failure, so its error message is followed by this one.
    if (found == 0)
        msgBox(QString::fromLatin1(kNoRecord), MbIcon::Information);
}

// ====================================================================== options and pick lists

void InvoiceEnquiry::optionClicked(QRadioButton* option, TextBox* box)
{
    // Clicking only turns boxes on; nothing here turns the other options' boxes off, so a box once
    // enabled stays enabled.
    if (!option->isChecked())
        return;
    box->setEnabled(true);
    box->setStyleSheet(kWhiteBox);
}

void InvoiceEnquiry::fillPickList(FlexGrid* list, TextBox* box, TextBox* code, const QString& byCode,
                                  const QString& byName)
{
    // A name typed over the one taken from the list no longer stands for
    // that code.
    code->setText(QString());
    // The list is emptied on every change, and an empty box also hides it.
    list->setRows(1);
    const QString text = box->text();
    if (text.isEmpty()) {
        list->setVisible(false);
        return;
    }
    Recordset rs;
    try {
        // A numeric text is taken as a code and matched exactly; any other text is taken as the
        // start of a name, so "ad" looks for names like "ad%".
        if (isNumeric(text))
            rs = db().query(byCode, {numberParam(text)});
        else
            rs = db().query(byName, {sqlValue(text) + QLatin1Char('%')});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The list could not be read: ") + e.message(), MbIcon::Critical);
        return;
    }
    for (; !rs.EOF_(); rs.MoveNext()) {
        // The list is shown, and raised above the controls it covers, only when a row comes back.
        list->setVisible(true);
        list->raise();
        const int r = list->Rows();
        list->setRows(r + 1);
        list->setTextMatrix(r, 0, nullToEmpty(rs.field(0)));
        list->setTextMatrix(r, 1, nullToEmpty(rs.field(1)));
    }
}

// Setting the box text fires textChanged, which clears the code box and refills the list. That is
// why the code is written after the name, and the list is emptied and hidden last.
void InvoiceEnquiry::pickRow(FlexGrid* list, TextBox* box, TextBox* code)
{
    // With no current row (Row() below 1), the first data row is taken.
    const int r = list->Row() < 1 ? 1 : list->Row();
    const QString id = list->TextMatrix(r, 0);
    box->setText(list->TextMatrix(r, 1));
    code->setText(id);
    list->setRows(1);
    list->setVisible(false);
}

// ====================================================================== print and close

void InvoiceEnquiry::PrintCristalPrint()
{
    // The number comes from the invoice box, not from the grid's current row; when val gives 0,
    // nothing is printed.
    const double n = val(txtInvNo->text());
    if (n == 0)
        return;
    // The template is the setup's reportFile in the Reports folder under the program folder.
    rpt->setReportFileName(ReportControl::programFolder() + QStringLiteral("\\Reports\\")
                           + QString::fromLatin1(m_setup.reportFile));
    // The selection compares the setup's field with the number: field F and number 1052 give "F =
    // 1052".
    rpt->setSelectionFormula(QString::fromLatin1(m_setup.formulaField) + QStringLiteral(" = ") + plainNumber(n));
    rpt->setWindowState(2);
    rpt->setDestination(0);
    // The action is set last, after the template, formula, window state and destination it uses.
    rpt->setAction(1);
}

// Close unloads the form.
void InvoiceEnquiry::cmdClose_Click() { Unload(); }
