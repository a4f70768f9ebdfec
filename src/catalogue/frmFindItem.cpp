#include "catalogue/frmFindItem.h"

#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "reports/frmReports.h"
#include "sale/frmItemSale.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Result grid columns.
enum ResultCol {
    colItemId = 0,
    colSerial = 1,
    colBarcode = 2,
    colStyleCode = 3,
    colItemName = 4,
    colExpiry = 5,
    colQty = 6,
    colRate = 7,
    colPurchaseRate = 8,
    // Hidden; in sale mode it keeps the VAT of one unit of the listed row,
    // so that a pick writes the very VAT the listed rate contains.
    colVat = 9,
};

const char* kItemName = "Item Name";
const char* kItemCode = "Item Code";
const char* kSalesRate = "Sales Rate";
const char* kCurrentStock = "Current Stock";

// A keyword that reads as one plain number: blanks around it, an optional
// sign, digits and at most one decimal point.
bool isPlainNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return re.match(text).hasMatch();
}

// The text with the blanks at its end removed: the shop's server compares
// texts without regard to trailing blanks, and so does this search.
QString withoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

} // namespace

frmFindItem::frmFindItem()
{
    setObjectName(QStringLiteral("frmFindItem"));
    setWindowTitle(QStringLiteral(" Find Item"));
    // Fixed single border, no control box, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resizeTwips(14040, 8070);
    setFixedSize(size());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEB, 0xEB, 0xEB));
    setPalette(pal);

    const QFont arial9(QStringLiteral("Arial"), 9);
    QFont arial9Bold = arial9;
    arial9Bold.setBold(true);
    const QFont tahoma(QStringLiteral("Tahoma"), 8);

    // The window's parts are framed panels.
    const auto panel = [this](const char* name, int left, int top, int width, int height, QWidget* parent = nullptr) {
        QFrame* f = addFrame(name, left, top, width, height, parent);
        f->setFrameShape(QFrame::StyledPanel);
        return f;
    };

    // Top band: holds only hidden controls.
    Frame4 = panel("Frame4", -15, -120, 15030, 825);
    Frame4->setAutoFillBackground(true);
    QPalette white = Frame4->palette();
    white.setColor(QPalette::Window, Qt::white);
    Frame4->setPalette(white);

    lblChecker = new QLabel(Frame4);
    lblChecker->setObjectName(QStringLiteral("lblChecker"));
    lblChecker->hide();

    // Search bar and result list.
    Frame2 = panel("Frame2", 105, 705, 13845, 6510);

    Frame5 = panel("Frame5", 120, 120, 13605, 780, Frame2);

    Label1 = new QLabel(QStringLiteral("Search On  :"), Frame5);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(arial9Bold);
    Label1->move(tw(570), tw(345));
    Label1->adjustSize();

    cmbSearchOn = new QComboBox(Frame5);
    cmbSearchOn->setObjectName(QStringLiteral("cmbSearchOn"));
    cmbSearchOn->setEditable(false);
    cmbSearchOn->setFont(arial9);
    cmbSearchOn->addItems({QLatin1String(kItemName), QLatin1String(kItemName), QLatin1String(kItemCode),
                           QLatin1String(kSalesRate), QLatin1String(kCurrentStock)});
    place(cmbSearchOn, 1725, 285, 2340, 345);

    Label2 = new QLabel(QStringLiteral("Keyword  :"), Frame5);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(arial9Bold);
    Label2->move(tw(4260), tw(345));
    Label2->adjustSize();

    txtKeyword = addTextBox("txtKeyword", 5250, 270, 7875, 360, Frame5);
    txtKeyword->setFont(arial9);
    txtKeyword->setToolTip(QStringLiteral("* character can be used for your search"));

    flxItemDetails = new FlexGrid(Frame2);
    flxItemDetails->setObjectName(QStringLiteral("flxItemDetails"));
    QFont listFont(QStringLiteral("Courier New"));
    listFont.setPointSizeF(9.75);
    flxItemDetails->setFont(listFont);
    flxItemDetails->setFixedCols(0);
    flxItemDetails->setFormatString(
        QStringLiteral("ItemID|Serial No|  Barcode        | Style Code  | Item Name                         "
                       "|Expiry Date |  Qty | S Rate    |Purchaserate|SuppId"));
    flxItemDetails->setFixedRows(1);
    place(flxItemDetails, 120, 990, 13575, 5355);

    // Button bar.
    Frame1 = panel("Frame1", 105, 7215, 13845, 765);

    cmdSelect = addButton("cmdSelect", QStringLiteral("&Select"), 5565, 210, 1260, 435, Frame1);
    cmdSelect->setToolTip(QStringLiteral("Select Item"));
    cmdClose = addButton("cmdClose", QStringLiteral("Cl&ose"), 6810, 210, 1260, 435, Frame1);
    cmdClose->setToolTip(QStringLiteral("Close Window"));
    for (QPushButton* b : {cmdSelect, cmdClose}) {
        b->setFont(tahoma);
        b->setAutoDefault(false);
    }

    txtvat_perc = addTextBox("txtvat_perc", 0, 0, 465, 345, Frame1);
    txtvat_perc->setAlignment(Qt::AlignRight);
    txtvat_perc->setMaxLength(10);
    txtvat_perc->hide();

    // Escape anywhere closes the finder; there is no default button, so
    // Enter goes to the keyword box's and the grid's own handlers.
    setCancelButton(cmdClose);

    setTabOrder(txtKeyword, flxItemDetails);
    setTabOrder(flxItemDetails, cmdSelect);
    setTabOrder(cmdSelect, cmdClose);
    setTabOrder(cmdClose, cmbSearchOn);
    setTabOrder(cmbSearchOn, txtKeyword);

    connect(txtKeyword, &TextBox::KeyPress, this, [this](int& k) { txtKeyword_KeyPress(k); });
    connect(txtKeyword, &TextBox::KeyDown, this, [this](int& k, Qt::KeyboardModifiers) { txtKeyword_KeyDown(k); });
    txtKeyword->installEventFilter(this);
    cmbSearchOn->installEventFilter(this);
    connect(cmbSearchOn, &QComboBox::currentIndexChanged, this, [this](int) { cmbSearchOn_Click(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(flxItemDetails, &FlexGrid::DblClick, this, [this] { cmdSelect_Click(); });
    connect(flxItemDetails, &FlexGrid::KeyPress, this, [this](int& k) {
        if (k == 13)
            cmdSelect_Click();
    });
}

void frmFindItem::Form_Load()
{
    move(tw(0), tw(10));
    clearList();
    cmbSearchOn->setCurrentIndex(0);
    flxItemDetails->setColWidth(colItemId, 0);
    flxItemDetails->setColWidth(colPurchaseRate, 0);
    flxItemDetails->setColWidth(colVat, 0);
    flxItemDetails->setColAlignment(colSerial, FlexGrid::flexAlignCenterTop);
    flxItemDetails->setColAlignment(colBarcode, FlexGrid::flexAlignLeftCenter);
    flxItemDetails->setColAlignment(colStyleCode, FlexGrid::flexAlignLeftCenter);
    flxItemDetails->setColAlignment(colItemName, FlexGrid::flexAlignLeftCenter);
    flxItemDetails->setColAlignment(colExpiry, FlexGrid::flexAlignLeftCenter);
    flxItemDetails->setColAlignment(colQty, FlexGrid::flexAlignCenterTop);
    flxItemDetails->setColAlignment(colRate, FlexGrid::flexAlignRightCenter);

    const Recordset rs = db().query(QStringLiteral("select Tax_Percentage from App_Tax_Master where Tax_ID='1'"));
    txtvat_perc->setText(rs.EOF_() ? QString() : nullToEmpty(rs.field(0)));
}

QString frmFindItem::mode() const { return lblChecker->text(); }

void frmFindItem::clearList() { flxItemDetails->setRows(1); }

bool frmFindItem::hasResults() const { return flxItemDetails->Rows() > 1; }

double frmFindItem::vatPercent() const { return val(txtvat_perc->text()); }

void frmFindItem::txtKeyword_KeyPress(int& keyAscii)
{
    // The first key into an empty box empties the list (and is then typed
    // as usual); Enter on an empty box therefore searches nothing.
    if (txtKeyword->text().isEmpty()) {
        clearList();
        return;
    }
    if (keyAscii != 13)
        return;
    if (mode() == QLatin1String(kModeSales))
        GetSalesItems();
    else if (mode() == QLatin1String(kModeReports))
        GetMedicines();
    if (hasResults())
        flxItemDetails->setFocus();
}

void frmFindItem::txtKeyword_KeyDown(int& keyCode)
{
    if (keyCode == Qt::Key_Down && hasResults())
        flxItemDetails->setFocus();
}

void frmFindItem::txtKeyword_KeyUp(int keyCode)
{
    // Releasing Ctrl steps the search field to the next entry of the list.
    if (keyCode != Qt::Key_Control)
        return;
    const int i = cmbSearchOn->currentIndex();
    if (i < 0)
        return;
    cmbSearchOn->setCurrentIndex((i + 1) % cmbSearchOn->count());
}

void frmFindItem::cmbSearchOn_Click() { clearList(); }

bool frmFindItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtKeyword && event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (!k->isAutoRepeat())
            txtKeyword_KeyUp(k->key());
    } else if (watched == cmbSearchOn && event->type() == QEvent::KeyPress) {
        // Enter on the search-on list moves on to the keyword box.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            enterToTab(13);
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmFindItem::GetSalesItems()
{
    const QString searchOn = cmbSearchOn->currentText();
    clearList();

    static const QString columns =
        QStringLiteral("select itemid,itemcode,itemname,ItemName,itemcode,salesrate,purchaserate,barcode_no");
    // A fixed order (the lowest item id first) so that the list, and the row
    // an immediate Enter picks, is the same on every database server.
    static const QString order = QStringLiteral(" order by itemid,barcode_no");

    QString sql;
    QVariant param;
    QVariantList extra; // further values of the statement, after param
    const QString keyword = txtKeyword->text();
    if (searchOn == QLatin1String(kItemName)) {
        // A prefix match; % and _ typed by the user keep their pattern meaning.
        sql = columns + QStringLiteral(" from  SearchItem where itemname like  ?") + order;
        param = sqlValue(keyword) + QLatin1Char('%');
    } else if (searchOn == QLatin1String(kItemCode)) {
        // The code is searched only when the keyword reads as a number.
        if (!isPlainNumber(keyword))
            return;
        sql = columns + QStringLiteral(",ExpDate from  SearchItem where itemcode = ?") + order;
        param = withoutTrailingBlanks(keyword);
    } else if (searchOn == QLatin1String(kSalesRate) || searchOn == QLatin1String(kCurrentStock)) {
        // Compared as a number; a keyword that is no number lists nothing.
        const QString k = sqlValue(keyword);
        if (!isPlainNumber(k))
            return;
        param = val(k);
        if (searchOn == QLatin1String(kSalesRate) && db().isSqlite()) {
            // The view's rate is worked out from the stored rate, so it
            // cannot be looked up in an index; the stored rates that can
            // give the keyword are, through the index on
            // Item_Master (SalesRate), and only their items are compared.
            sql = columns
                + QStringLiteral(",ExpDate from  SearchItem where salesrate = ? and itemid in (select itemid from "
                                 "Item_Master where SalesRate between (? - 0.000001) * %1 and (? + 0.000001) * %1)")
                      .arg(QStringLiteral("(100.0 + coalesce((select Tax_Percentage from App_Tax_Master "
                                          "where Tax_ID = 1), 0)) / 100.0"))
                + order;
            extra = {param, param};
        } else {
            // The stock of each item is read once, by the stock index: the
            // search grows with the item list, no faster.
            const QString column = searchOn == QLatin1String(kSalesRate) ? QStringLiteral("salesrate")
                                                                         : QStringLiteral("StockQty");
            sql = columns + QStringLiteral(",ExpDate from  SearchItem where %1 = ?").arg(column) + order;
        }
    } else {
        return;
    }

    const double vatPerc = vatPercent();
    Recordset rs = db().query(sql, QVariantList{param} + extra);
    flxItemDetails->setRedraw(false);
    for (; !rs.EOF_(); rs.MoveNext()) {
        // A row without an id or a price cannot be put on a bill.
        if (rs.isNull(0) || rs.isNull(5))
            continue;
        const double salesRate = rs.number(5);
        const double vat = val(format00(salesRate * vatPerc / 100.0));
        ItemVATAmount = vat;

        const int r = flxItemDetails->Rows();
        flxItemDetails->setRows(r + 1);
        flxItemDetails->setTextMatrix(r, colItemId, plainNumber(rs.number(0)));
        flxItemDetails->setTextMatrix(r, colSerial, QString::number(r));
        flxItemDetails->setTextMatrix(r, colBarcode, rs.text(7));
        flxItemDetails->setTextMatrix(r, colStyleCode, rs.text(1));
        flxItemDetails->setTextMatrix(r, colItemName, rs.text(2));
        flxItemDetails->setTextMatrix(r, colExpiry, QStringLiteral("N/A"));
        flxItemDetails->setTextMatrix(r, colQty, QStringLiteral("0"));
        flxItemDetails->setTextMatrix(r, colRate, format00(salesRate + vat));
        flxItemDetails->setTextMatrix(r, colPurchaseRate,
                                      rs.isNull(6) ? QStringLiteral("0") : format00(rs.number(6)));
        flxItemDetails->setTextMatrix(r, colVat, plainNumber(vat));
    }
    flxItemDetails->setRedraw(true);
    // Enter in the grid right after a search picks the first hit.
    if (hasResults()) {
        flxItemDetails->setRow(1);
        flxItemDetails->setCol(colSerial);
    }
}

void frmFindItem::DetailsToSales()
{
    if (!hasResults() || mode() != QLatin1String(kModeSales))
        return;
    const int L = flxItemDetails->Row();
    if (L < 1)
        return;
    auto& sale = form<frmItemSale>();
    EditGrid* grid = sale.FlxItemDetailes;
    const int R = grid->Row();
    // The pick overwrites the current bill row, never the header.
    if (R < 1)
        return;

    const double vat = val(flxItemDetails->TextMatrix(L, colVat));
    grid->setTextMatrix(R, frmItemSale::colItemId, plainNumber(val(flxItemDetails->TextMatrix(L, colItemId))));
    // The barcode is copied as text: leading zeros and letters stay.
    grid->setTextMatrix(R, frmItemSale::colBarcode, flxItemDetails->TextMatrix(L, colBarcode));
    grid->setTextMatrix(R, frmItemSale::colStyleCode, flxItemDetails->TextMatrix(L, colStyleCode).trimmed());
    grid->setTextMatrix(R, frmItemSale::colDescription, flxItemDetails->TextMatrix(L, colItemName).trimmed());
    ItemVATAmount = vat;
    grid->setTextMatrix(R, frmItemSale::colSalesRate, plainNumber(val(flxItemDetails->TextMatrix(L, colRate))));
    grid->setTextMatrix(R, frmItemSale::colQty, QStringLiteral("1"));
    grid->setTextMatrix(R, frmItemSale::colAmount,
                        plainNumber(val(grid->TextMatrix(R, frmItemSale::colQty))
                                    * val(grid->TextMatrix(R, frmItemSale::colSalesRate))));
    grid->setTextMatrix(R, frmItemSale::colVat, plainNumber(vat));
    grid->setCol(frmItemSale::colQty);

    sale.getTotQtyAmount();

    sale.cmdNew->setEnabled(false);
    sale.cmdSave->setEnabled(true);
    sale.cmdEdit->setEnabled(false);
    sale.cmdDelete->setEnabled(true);
    sale.cmdCancel->setEnabled(true);
    sale.Frame2->setEnabled(true);
    sale.Frame1->setEnabled(true);

    // Closing brings the sale window back (Form_Unload).
    Unload();
}

void frmFindItem::GetMedicines()
{
    const QString searchOn = cmbSearchOn->currentText();
    QString column;
    if (searchOn == QLatin1String(kItemName))
        column = QStringLiteral("itemname");
    else if (searchOn == QLatin1String(kItemCode))
        column = QStringLiteral("itemcode");
    else
        return; // Sales Rate and Current Stock list nothing here; the list stays
    clearList();

    // A prefix match sorted by name; % and _ typed by the user keep their
    // pattern meaning. Every hit is listed.
    const QString sql = QStringLiteral("select * from POS_ItemMaster where %1 like ? order by itemname").arg(column);
    Recordset rs;
    try {
        rs = db().query(sql, {sqlValue(txtKeyword->text()) + QLatin1Char('%')});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The items could not be searched.\n\n") + e.message(), MbIcon::Exclamation);
        return;
    }
    const int idCol = rs.indexOf(QStringLiteral("Itemid"));
    const int codeCol = rs.indexOf(QStringLiteral("itemcode"));
    const int nameCol = rs.indexOf(QStringLiteral("ItemName"));
    flxItemDetails->setRedraw(false);
    flxItemDetails->setRows(1 + rs.rowCount());
    for (int r = 1; !rs.EOF_(); rs.MoveNext(), ++r) {
        flxItemDetails->setTextMatrix(r, colItemId, plainNumber(rs.number(idCol)));
        flxItemDetails->setTextMatrix(r, colSerial, QString::number(r));
        flxItemDetails->setTextMatrix(r, colStyleCode, rs.text(codeCol));
        flxItemDetails->setTextMatrix(r, colItemName, rs.text(nameCol));
    }
    flxItemDetails->setRedraw(true);
    // Enter in the list right after a search picks the first hit.
    if (hasResults()) {
        flxItemDetails->setRow(1);
        flxItemDetails->setCol(colSerial);
    }
}

void frmFindItem::DetailsToReports()
{
    if (!hasResults() || mode() != QLatin1String(kModeReports))
        return;
    const int L = flxItemDetails->Row();
    // The report window may have been closed since it opened the finder:
    // there is nothing to fill, and the finder just closes.
    if (L >= 1 && formLoaded<frmReports>())
        form<frmReports>().receiveItem(plainNumber(val(flxItemDetails->TextMatrix(L, colItemId))),
                                       flxItemDetails->TextMatrix(L, colStyleCode),
                                       flxItemDetails->TextMatrix(L, colItemName));
    Unload();
}

void frmFindItem::cmdSelect_Click()
{
    // A list holding only its header row gives nothing to pick.
    if (!hasResults())
        return;
    if (mode() == QLatin1String(kModeSales))
        DetailsToSales();
    else if (mode() == QLatin1String(kModeReports))
        DetailsToReports();
}

void frmFindItem::cmdClose_Click() { Unload(); }

void frmFindItem::Form_Unload()
{
    // In sale mode the cashier goes back to the bill, whatever closed the
    // finder (a pick, Close or Escape).
    if (mode() == QLatin1String(kModeSales)) {
        auto& sale = form<frmItemSale>();
        sale.Show();
        sale.setEnabled(true);
    }
}
