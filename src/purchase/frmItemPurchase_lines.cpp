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
    // The provisional number follows purchases saved meanwhile.
    o.beforeAdd = [this] { m_start->beforeLine(); };
    o.onDiscountEnter = [this] { cmdSave->setFocus(); };
    // An edit shows each item without what the loaded purchase put in, as
    // its save averages the lines on.
    o.storedLines = [this](qint64 itemId) -> QList<stockentry::StoredLine> {
        if (check != 2 || loadedPurchase <= 0)
            return {};
        return storedLinesByItem(loadedPurchase).value(itemId);
    };
    row = new StockEntryRow(this, c, o);

    m_start = new StockEntryStart(this, QStringLiteral("The new purchase"), {txtuserid, TxtUserName, txtpurchaseid},
                                  QStringLiteral("Item_Purchase"), QStringLiteral("PurchaseId"));
    // A purchase loaded for editing keeps its own user and number.
    m_start->isNew = [this] { return check == 1; };
    m_start->more = [this] {
        Recordset tax = db().query(QStringLiteral("select Tax_Percentage from App_Tax_Master where Tax_ID='1'"));
        const QString rate = tax.EOF_() || tax.isNull(0) ? QString() : tax.text(0);
        if (rate == txtvat_perc->text())
            return;
        txtvat_perc->setText(rate);
        // Lines entered while the rate was not known are taxed at it now.
        if (row->lineCount() > 0)
            row->workOutVat();
    };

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
