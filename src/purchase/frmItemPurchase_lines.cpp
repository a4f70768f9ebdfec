// The purchase window's entry row, pick lists, line grid and totals: the
// entry row shared with the opening-stock window, set the purchase way.
#include "purchase/frmItemPurchase.h"

#include "app/StockEntryRow.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"

#include <QPushButton>

void frmItemPurchase::wireEntryRow()
{
    StockEntryControls c;
    c.txtitemgroup = txtitemgroup;
    c.txtmcid = txtmcid;
    c.txtItemName = txtItemName;
    c.txtitemid = txtitemid;
    c.txtstockinhand = txtstockinhand;
    c.txtpcscost = txtpcscost;
    c.txtavgcost = txtavgcost;
    c.txtpurchaseqty = txtpurchaseqty;
    c.txtpurrate = txtpurrate;
    c.txtsalesrate = txtsalesrate;
    c.txttotamount = txttotamount;
    c.txtslno = txtslno;
    c.flxitemgroup = flxitemgroup;
    c.flxitemlist = flxitemlist;
    c.FlxItemDetailes = FlxItemDetailes;
    c.txttotqty = txttotqty;
    c.txttotitems = txttotitems;
    c.txtgrossamount = txtgrossamount;
    c.txtVATtotal = txtVATtotal;
    c.txtvat_perc = txtvat_perc;
    c.txtdiscountamount = txtdiscountamount;
    c.txtNetAmount = txtNetAmount;
    c.slno = &slno;

    StockEntryOptions o;
    // The same item twice is caught by its name as typed.
    o.duplicate = StockEntryOptions::Duplicate::ByName;
    // The line just added stays the current one wherever the sort put it.
    o.currentAfterSort = StockEntryOptions::CurrentAfterSort::NewLine;
    o.itemListHasCode = true;
    // The line books the item picked, read by its id.
    o.itemById = true;
    o.groupChangeEmptiesItemId = true;
    o.beforeAdd = [this] {
        // The provisional number follows purchases saved meanwhile.
        if (check != 1)
            return;
        try {
            txtpurchaseid->setText(
                QString::number(db().peekNextKey(QStringLiteral("Item_Purchase"), QStringLiteral("PurchaseId"))));
        } catch (const DbError&) {
            // The number shown stays; the save takes its own.
        }
    };
    o.onDiscountEnter = [this] { cmdSave->setFocus(); };
    row = new StockEntryRow(this, c, o);

    connect(cmdRemove, &ClickLabel::clicked, this, [this] { removeCurrentLine(); });
}

void frmItemPurchase::getitemgroups() { row->getitemgroups(); }
void frmItemPurchase::getitemdetails() { row->getitemdetails(); }
void frmItemPurchase::addItemToGrid() { row->addItemToGrid(); }
void frmItemPurchase::sortdesc_grid() { row->sortdesc_grid(); }
void frmItemPurchase::editGridLine() { row->editGridLine(); }
void frmItemPurchase::removeCurrentLine() { row->removeCurrentLine(); }
void frmItemPurchase::cmdDelete_click() { row->deleteCurrentLine(); }
void frmItemPurchase::removeBlankRow() { row->removeBlankRow(); }
void frmItemPurchase::getTotQtyAmount() { row->getTotQtyAmount(); }
void frmItemPurchase::hidePickLists() { row->hidePickLists(); }
