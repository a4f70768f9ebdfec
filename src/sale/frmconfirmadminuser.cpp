/*
 * Builds the bill-cancel confirmation on the shared AdminConfirmDialog: a name box and the
 * dialog's password box, checked against App_UserManagement by that name. On a pass the dialog
 * unloads and, if the sale window has a cancel waiting (cancelbutton 1), runs that cancel with
 * Valid set. Otherwise Valid goes back to 0. Focus then returns to the barcode column of the item
 * grid.
 */
#include "sale/frmconfirmadminuser.h"

#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/EditGrid.h"
#include "sale/frmItemSale.h"

#include <QPushButton>

frmconfirmadminuser::frmconfirmadminuser()
    : AdminConfirmDialog("frmconfirmadminuser", QStringLiteral("Confirm Admin User...."), 3570)
{
    addCaption(QStringLiteral("Admin User Name     :"), 240, 960, 2100);
    txtusername = addTextBox("txtusername", 2400, 960, 2205, 360);
    addCaption(QStringLiteral("Admin Password     :"), 240, 1500, 2100);
    addPasswordBox(2400, 1500, 2205);
    addButtons(2160);

    setTabOrder(txtusername, txtconfirmpassword);
    setTabOrder(txtconfirmpassword, cmdGrand);
    setTabOrder(cmdGrand, cmdExit);

    for (TextBox* box : {txtusername, txtconfirmpassword}) {
        // Enter moves on to the next control; every change calls enable.
        connect(box, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
        connect(box, &QLineEdit::textChanged, this, [this] { enable(); });
    }
}

void frmconfirmadminuser::Form_Load()
{
    move(tw(4500), tw(3300));
    txtusername->setFocus();
}

void frmconfirmadminuser::cmdGrand_Click()
{
    // Any user passes with the name and password of that user.
    if (!passwordAccepted(QStringLiteral("select * from App_UserManagement where uname=?"),
                          {sqlValue(txtusername->text())}, QStringLiteral("The user could not be checked: ")))
        return;

    Unload(); // the sale window is shown and enabled again
    auto& sale = form<frmItemSale>();
    // Valid stays 1 only through the cancel call; with no cancel waiting it is reset to 0 at once.
    sale.Valid = 1;
    if (sale.cancelbutton == 1)
        sale.cmdCancel_Click();
    else
        sale.Valid = 0;
    sale.FlxItemDetailes->setFocus();
    sale.FlxItemDetailes->setCol(frmItemSale::colBarcode);
}
