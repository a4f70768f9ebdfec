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
    const StockEntryControls c = stockEntryControlsOf(*this);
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
    // An edit shows each item without what the loaded purchase put in, as
    // its save averages the lines on.
    o.storedLines = [this](qint64 itemId) -> QList<stockentry::StoredLine> {
        if (check != 2 || loadedPurchase <= 0)
            return {};
        return storedLinesByItem(loadedPurchase).value(itemId);
    };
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
void frmItemPurchase::renumberLines() { row->renumberLines(); }
void frmItemPurchase::getTotQtyAmount() { row->getTotQtyAmount(); }
void frmItemPurchase::hidePickLists() { row->hidePickLists(); }
