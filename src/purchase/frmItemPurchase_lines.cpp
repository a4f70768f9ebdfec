// The purchase window's entry row: group and item pick lists, quantity,
// rates, line total and average cost, the add step, and the line grid's
// take-back, removal and delete.
#include "purchase/frmItemPurchase.h"

#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"

#include <QKeyEvent>

namespace {
constexpr int kEnter = 13;

// A whole number above 0, as a purchased quantity must be.
bool isWholeQuantity(const QString& text)
{
    if (!isNumeric(text) || text.contains(QLatin1Char(',')))
        return false;
    const double q = val(text);
    return q > 0 && q == std::floor(q) && q < 1e12;
}

// A rate: a number of 0 or more.
bool isRate(const QString& text)
{
    return isNumeric(text) && !text.contains(QLatin1Char(',')) && val(text) >= 0;
}
} // namespace

void frmItemPurchase::wireEntryRow()
{
    connect(txtitemgroup, &QLineEdit::textChanged, this, [this] { txtitemgroup_Change(); });
    connect(txtitemgroup, &TextBox::KeyDown, this, [this](int& k, Qt::KeyboardModifiers) { txtitemgroup_KeyDown(k); });
    connect(txtItemName, &QLineEdit::textChanged, this, [this] { txtItemName_Change(); });
    connect(txtItemName, &TextBox::KeyDown, this, [this](int& k, Qt::KeyboardModifiers) { txtItemName_KeyDown(k); });
    connect(txtpurchaseqty, &TextBox::KeyPress, this, [this](int& k) { txtpurchaseqty_KeyPress(k); });
    connect(txtpurrate, &TextBox::KeyPress, this, [this](int& k) { txtpurrate_KeyPress(k); });
    connect(txtavgcost, &QLineEdit::textChanged, this, [this] { txtavgcost_Change(); });
    connect(txtsalesrate, &TextBox::KeyPress, this, [this](int& k) { txtsalesrate_KeyPress(k); });
    connect(txttotamount, &TextBox::KeyPress, this, [this](int& k) { txttotamount_KeyPress(k); });

    connect(flxitemgroup, &FlexGrid::DblClick, this, [this] { flxitemgroup_Pick(); });
    connect(flxitemgroup, &FlexGrid::KeyPress, this, [this](int& k) {
        if (k == kEnter) {
            k = 0;
            flxitemgroup_Pick();
        }
    });
    connect(flxitemlist, &FlexGrid::DblClick, this, [this] { flxitemlist_Pick(); });
    connect(flxitemlist, &FlexGrid::KeyPress, this, [this](int& k) {
        if (k == kEnter) {
            k = 0;
            flxitemlist_Pick();
        }
    });
    connect(FlxItemDetailes, &FlexGrid::DblClick, this, [this] {
        if (FlxItemDetailes->Rows() > 1)
            editGridLine();
    });
    connect(cmdRemove, &ClickLabel::clicked, this, [this] { removeCurrentLine(); });
}

// ====================================================================== pick lists

void frmItemPurchase::getitemgroups()
{
    FlexGrid* g = flxitemgroup;
    g->setRows(1);
    try {
        Recordset rs = db().query(QStringLiteral("select MerchandizeCategory, mcid from Item_MerchandizeCategory "
                                                 "where MerchandizeCategory like ? order by MerchandizeCategory"),
                                  {txtitemgroup->text() + QLatin1Char('%')});
        for (; !rs.EOF_(); rs.MoveNext()) {
            g->setVisible(true);
            const int r = g->Rows();
            g->setRows(r + 1);
            g->setTextMatrix(r, 0, rs.text(0));
            g->setTextMatrix(r, 1, rs.text(1));
        }
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item groups could not be read.\n\n%1").arg(e.message()), MbIcon::Critical);
    }
}

void frmItemPurchase::getitemdetails()
{
    FlexGrid* g = flxitemlist;
    g->setRows(1);
    // Without a picked group there is no group to search in.
    if (txtmcid->text().trimmed().isEmpty())
        return;
    try {
        Recordset rs = db().query(
            QStringLiteral("select top(50)itemcode,itemname,salesrate,costrate,itemid from item_master where MCId =? "
                           "and itemname like ? order by itemname"),
            {numberParam(txtmcid->text()), QLatin1Char('%') + txtItemName->text() + QLatin1Char('%')});
        for (; !rs.EOF_(); rs.MoveNext()) {
            g->setVisible(true);
            const int r = g->Rows();
            g->setRows(r + 1);
            g->setTextMatrix(r, 0, rs.text(QStringLiteral("itemname")));
            g->setTextMatrix(r, 1, rs.text(QStringLiteral("salesrate")));
            g->setTextMatrix(r, 2, rs.text(QStringLiteral("costrate")));
            g->setTextMatrix(r, 3, rs.text(QStringLiteral("itemcode")));
            g->setTextMatrix(r, 4, rs.text(QStringLiteral("itemid")));
        }
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The items could not be read.\n\n%1").arg(e.message()), MbIcon::Critical);
    }
}

void frmItemPurchase::txtitemgroup_Change()
{
    txtitemid->clear();
    if (txtitemgroup->text().isEmpty())
        flxitemgroup->setVisible(false);
    else
        getitemgroups();
}

void frmItemPurchase::txtitemgroup_KeyDown(int& keyCode)
{
    if (keyCode == Qt::Key_Down) {
        if (flxitemgroup->isVisible() && flxitemgroup->Rows() > 1) {
            keyCode = 0;
            flxitemgroup->setFocus();
            flxitemgroup->setRow(1);
        }
    } else if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) {
        keyCode = 0;
        if (txtitemgroup->text().isEmpty())
            getitemgroups();
        if (flxitemgroup->isVisible() && flxitemgroup->Rows() > 1) {
            flxitemgroup->setFocus();
            flxitemgroup->setRow(1);
        } else {
            txtItemName->setFocus();
        }
    }
}

void frmItemPurchase::flxitemgroup_Pick()
{
    FlexGrid* g = flxitemgroup;
    if (g->Rows() < 2)
        return;
    const int r = qMax(1, g->Row());
    const QString name = g->TextMatrix(r, 0);
    const QString id = g->TextMatrix(r, 1);
    txtitemgroup->setText(name);
    txtmcid->setText(id);
    for (TextBox* b : {txtItemName, txtpurchaseqty, txtpurrate, txtsalesrate, txttotamount, txtstockinhand,
                       txtpcscost, txtavgcost})
        b->clear();
    g->setRows(1);
    g->setVisible(false);
    txtItemName->setFocus();
}

void frmItemPurchase::txtItemName_Change()
{
    // A typed name is no picked item: the line needs a pick again.
    txtitemid->clear();
    if (txtItemName->text().isEmpty())
        flxitemlist->setVisible(false);
    else
        getitemdetails();
}

void frmItemPurchase::txtItemName_KeyDown(int& keyCode)
{
    if (keyCode == Qt::Key_Down) {
        if (flxitemlist->isVisible() && flxitemlist->Rows() > 1) {
            keyCode = 0;
            flxitemlist->setFocus();
            flxitemlist->setRow(1);
        }
    } else if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) {
        keyCode = 0;
        if (txtItemName->text().isEmpty())
            getitemdetails();
        if (flxitemlist->isVisible() && flxitemlist->Rows() > 1) {
            flxitemlist->setFocus();
            flxitemlist->setRow(1);
        }
    }
}

bool frmItemPurchase::readItemById(const QString& itemId)
{
    Recordset rs;
    try {
        rs = db().query(QStringLiteral("select itemid,StockIn,Stockout,CostRate from item_master where itemid=?"),
                        {numberParam(itemId)});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item could not be read.\n\n%1").arg(e.message()), MbIcon::Critical);
        return false;
    }
    if (rs.EOF_())
        return false;
    txtitemid->setText(plainNumber(rs.number(QStringLiteral("itemid"))));
    txtstockinhand->setText(plainNumber(rs.number(QStringLiteral("StockIn")) - rs.number(QStringLiteral("Stockout"))));
    txtpcscost->setText(plainNumber(rs.number(QStringLiteral("CostRate"))));
    txtavgcost->setText(plainNumber(rs.number(QStringLiteral("CostRate"))));
    return true;
}

void frmItemPurchase::flxitemlist_Pick()
{
    FlexGrid* g = flxitemlist;
    if (g->Rows() < 2)
        return;
    const int r = qMax(1, g->Row());
    const QString name = g->TextMatrix(r, 0);
    const QString salesRate = g->TextMatrix(r, 1);
    const QString costRate = g->TextMatrix(r, 2);
    const QString itemId = g->TextMatrix(r, 4);
    txtItemName->setText(name);
    txtsalesrate->setText(salesRate);
    txtpurrate->setText(costRate);
    // The line books the item picked, found by its id.
    readItemById(itemId);
    flxitemgroup->setVisible(false);
    g->setRows(1);
    g->setVisible(false);
    txtpurchaseqty->setFocus();
}

// ====================================================================== quantity, rates, totals

bool frmItemPurchase::checkQuantity()
{
    if (isWholeQuantity(txtpurchaseqty->text()))
        return true;
    msgBox(QStringLiteral("Enter Purchase qty Value"));
    focusAndSelect(txtpurchaseqty);
    return false;
}

bool frmItemPurchase::checkRate(TextBox* box)
{
    if (isRate(box->text()))
        return true;
    msgBox(box == txtpurrate ? QStringLiteral("Enter Purchase Rate Value") : QStringLiteral("Enter Sales Rate Value"));
    if (box->isEnabled())
        focusAndSelect(box);
    else
        focusAndSelect(txtpurchaseqty);
    return false;
}

void frmItemPurchase::txtpurchaseqty_KeyPress(int& keyAscii)
{
    if (keyAscii != kEnter)
        return;
    keyAscii = 0;
    if (txtpurchaseqty->text().isEmpty())
        return;
    if (!checkQuantity())
        return;
    txtpurrate->setEnabled(true);
    focusAndSelect(txtpurrate);
}

void frmItemPurchase::txtpurrate_KeyPress(int& keyAscii)
{
    if (keyAscii != kEnter)
        return;
    keyAscii = 0;
    if (txtpurrate->text().isEmpty())
        return;
    if (!checkRate(txtpurrate) || !checkQuantity())
        return;
    const double rate = val(txtpurrate->text());
    const double qty = val(txtpurchaseqty->text());
    const double stock = val(txtstockinhand->text());
    const double total = rate * qty;
    txttotamount->setText(plainNumber(total));
    // The box rounds what it is given to two decimals.
    txtavgcost->setText(plainNumber(total + val(txtpcscost->text()) * stock));
    const double units = stock + qty;
    if (units == 0)
        txtavgcost->setText(txtpurrate->text());
    else
        txtavgcost->setText(plainNumber(roundHalfEven2(val(txtavgcost->text()) / units)));
    focusAndSelect(txtsalesrate);
}

void frmItemPurchase::txtavgcost_Change()
{
    const QString t = txtavgcost->text();
    if (t.isEmpty())
        return;
    const QString rounded = plainNumber(roundHalfEven2(val(t)));
    if (rounded != t)
        txtavgcost->setText(rounded);
}

void frmItemPurchase::txtsalesrate_KeyPress(int& keyAscii)
{
    if (keyAscii != kEnter)
        return;
    keyAscii = 0;
    if (!txtsalesrate->text().isEmpty() && !checkRate(txtsalesrate))
        return;
    if (val(txtsalesrate->text()) < val(txtpurrate->text())) {
        msgBox(QStringLiteral("Sales Rate Less than cost"));
        // A rate box not yet enabled cannot take the focus: the quantity
        // step that enables it comes first.
        focusAndSelect(txtpurrate->isEnabled() ? txtpurrate : txtpurchaseqty);
        return;
    }
    if (txtsalesrate->text().isEmpty()) {
        focusAndSelect(txtsalesrate);
        return;
    }
    txttotamount->setFocus();
    txttotamount->setText(plainNumber(val(txtpurrate->text()) * val(txtpurchaseqty->text())));
}

void frmItemPurchase::txttotamount_KeyPress(int& keyAscii)
{
    if (keyAscii != kEnter)
        return;
    keyAscii = 0;
    addItemToGrid();
}

// ====================================================================== the add step

void frmItemPurchase::addItemToGrid()
{
    FlexGrid* g = FlxItemDetailes;
    if (check == 1) {
        try {
            txtpurchaseid->setText(
                QString::number(db().peekNextKey(QStringLiteral("Item_Purchase"), QStringLiteral("PurchaseId"))));
        } catch (const DbError&) {
            // The provisional number stays as it was; the save takes its own.
        }
    }
    // A group or item of blanks only is no group or item.
    if (txtitemgroup->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please select A item group to Make Bill"));
        txtitemgroup->setFocus();
        return;
    }
    if (txtItemName->text().trimmed().isEmpty() || val(txtitemid->text()) <= 0) {
        msgBox(QStringLiteral("Select a item  "));
        txtItemName->setFocus();
        return;
    }
    if (txtpurchaseqty->text().isEmpty() || !isWholeQuantity(txtpurchaseqty->text())) {
        msgBox(QStringLiteral("Enter Purchase qty Value"));
        focusAndSelect(txtpurchaseqty);
        return;
    }
    if (txtsalesrate->text().isEmpty()) {
        msgBox(QStringLiteral("The Sales Rate Amount shold be Greater than Zero"));
        return;
    }
    if (!checkRate(txtpurrate) || !checkRate(txtsalesrate))
        return;
    for (int r = 1; r < g->Rows(); ++r)
        if (cell(r, colName) == txtItemName->text()) {
            msgBox(QStringLiteral("This Item Is already exists in the bill"));
            txtItemName->setFocus();
            return;
        }

    if (g->Rows() == 2 && cell(1, colName).isEmpty())
        g->setRows(1);
    if (txtslno->text().isEmpty())
        ++slno;
    const QString lineNo = txtslno->text().isEmpty() ? QString::number(slno) : plainNumber(val(txtslno->text()));
    const int r = g->Rows();
    g->setRows(r + 1);
    g->setTextMatrix(r, colId, plainNumber(val(txtitemid->text())));
    g->setTextMatrix(r, colSlNo, lineNo);
    g->setTextMatrix(r, colGroup, txtitemgroup->text().trimmed());
    g->setTextMatrix(r, colName, txtItemName->text().trimmed());
    g->setTextMatrix(r, colQty, plainNumber(val(txtpurchaseqty->text())));
    g->setTextMatrix(r, colPurRate, format00(val(txtpurrate->text())));
    g->setTextMatrix(r, colSalesRate, format00(val(txtsalesrate->text())));
    g->setTextMatrix(r, colAmount, format00(val(txttotamount->text())));
    g->setTextMatrix(r, colAvgCost, format00(val(txtavgcost->text())));
    g->setRow(r);
    g->setCol(colSalesRate);
    g->setCellFontBold(true);

    txtslno->clear();
    removeBlankRow();
    sortdesc_grid();
    // The added line stays the current one wherever the sort put it.
    for (int i = 1; i < g->Rows(); ++i)
        if (cell(i, colSlNo) == lineNo) {
            g->setRow(i);
            break;
        }
    g->setCol(colSalesRate);
    getTotQtyAmount();

    for (TextBox* b : {txtItemName, txtitemgroup, txtpurchaseqty, txtpurrate, txtsalesrate, txttotamount,
                       txtstockinhand, txtpcscost, txtavgcost, txtitemid})
        b->clear();
    txtitemgroup->setFocus();
}

void frmItemPurchase::sortdesc_grid()
{
    FlexGrid* g = FlxItemDetailes;
    g->setCol(colSlNo);
    g->setColSel(colSlNo);
    g->setSort(FlexGrid::flexSortNumericDescending);
}

// ====================================================================== taking back, removing, deleting

void frmItemPurchase::editGridLine()
{
    FlexGrid* g = FlxItemDetailes;
    if (!txtitemgroup->text().isEmpty()) {
        msgBox(QStringLiteral("Not Allowed to edit grid values when Item data fields are not empty!"));
        return;
    }
    const int r = g->Row();
    if (r < 1)
        return;
    const QString itemId = cell(r, colId).trimmed();
    txtslno->setText(cell(r, colSlNo).trimmed());
    txtitemgroup->setText(cell(r, colGroup).trimmed());
    txtItemName->setText(cell(r, colName).trimmed());
    txtpurchaseqty->setText(cell(r, colQty).trimmed());
    txtpurrate->setText(cell(r, colPurRate).trimmed());
    txtsalesrate->setText(cell(r, colSalesRate).trimmed());
    txttotamount->setText(cell(r, colAmount).trimmed());
    // The line keeps its own item: stock and cost are read by its id.
    txtitemid->setText(itemId);
    readItemById(itemId);
    removeCurrentLine();
    hidePickLists();
}

void frmItemPurchase::removeCurrentLine()
{
    FlexGrid* g = FlxItemDetailes;
    if (g->Rows() > 2)
        g->RemoveItem(g->Row());
    else if (g->Rows() == 2)
        g->setRows(1);
    getTotQtyAmount();
}

void frmItemPurchase::cmdDelete_click()
{
    FlexGrid* g = FlxItemDetailes;
    // With no line there is nothing to name or delete.
    if (g->Rows() < 2 || g->Row() < 1)
        return;
    if (msgBox(QStringLiteral("Do you really want to delete the item ") + cell(g->Row(), colName)
                   + QStringLiteral(" ?"),
               MbIcon::Information, MbButtons::YesNo)
        == MbResult::Yes)
        removeCurrentLine();
}

void frmItemPurchase::removeBlankRow()
{
    FlexGrid* g = FlxItemDetailes;
    for (int r = 1; r < g->Rows(); ++r)
        if (cell(r, colId).isEmpty() || cell(r, colGroup).isEmpty()) {
            if (g->Rows() > 2)
                g->RemoveItem(r);
            else
                g->setRows(1);
            return;
        }
}
