#include "sale/frmrowdeleteuser.h"

#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/EditGrid.h"
#include "sale/frmItemSale.h"

#include <QPushButton>

frmrowdeleteuser::frmrowdeleteuser() : AdminConfirmDialog("frmrowdeleteuser", QStringLiteral("Confirm Admin"), 3000)
{
    addCaption(QStringLiteral("Password  :"), 240, 1020, 1900);
    addPasswordBox(2160, 1020, 2445);

    txtslno = addTextBox("txtslno", 240, 1500, 600, 360);
    txtslno->setVisible(false);

    addButtons(1680);

    setTabOrder(txtconfirmpassword, cmdGrand);
    setTabOrder(cmdGrand, cmdExit);

    connect(txtconfirmpassword, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
    for (TextBox* box : {txtconfirmpassword, txtslno})
        connect(box, &QLineEdit::textChanged, this, [this] { enable(); });
}

void frmrowdeleteuser::Form_Load()
{
    move(tw(4500), tw(3300));
    txtconfirmpassword->setFocus();
}

void frmrowdeleteuser::markLine(EditGrid* grid, int row)
{
    txtslno->setText(grid->TextMatrix(row, frmItemSale::colSNO));
    // A persistent index follows its row when rows above it are removed or
    // added, and becomes invalid when the row itself is removed.
    m_line = QPersistentModelIndex(grid->model()->index(row, frmItemSale::colSNO));
}

void frmrowdeleteuser::cmdGrand_Click()
{
    // Any administrator's password passes.
    if (!passwordAccepted(QStringLiteral("select * from App_UserManagement where UType=?"), {QStringLiteral("1")},
                          QStringLiteral("The password could not be checked: ")))
        return;

    auto& sale = form<frmItemSale>();
    EditGrid* g = sale.FlxItemDetailes;
    if (g->Rows() == 2) {
        // The only row is emptied, as the grid keeps it.
        sale.emptyRow(g->Row() < 1 ? 1 : g->Row());
        sale.cmdscantiems_Click();
        sale.getTotQtyAmount();
        Unload();
        return;
    }

    sale.AssignSLNo();
    sale.getTotQtyAmount();
    // The line that was current when Delete Row was pressed, wherever it
    // stands now. A row without an item (the entry row) is no line.
    const int r = (m_line.isValid() && m_line.model() == g->model()) ? m_line.row() : -1;
    const bool isLine = r >= 1 && r < g->Rows()
        && (!g->TextMatrix(r, frmItemSale::colItemId).trimmed().isEmpty()
            || !g->TextMatrix(r, frmItemSale::colBarcode).trimmed().isEmpty());
    if (isLine && g->RemoveItem(r)) {
        sale.AssignSLNo();
        sale.getTotQtyAmount();
        sale.hidePriceBanner();
        Unload();
        return;
    }
    // Not found: the lines are numbered afresh and the dialog stays open.
    sale.AssignSLNo();
    sale.getTotQtyAmount();
}
