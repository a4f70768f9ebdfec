// Hold/Recall, Cancel and Delete Row of the sale window.
#include "sale/frmItemSale.h"

// Hold/Recall (Ctrl+F1): holds the bill or opens the held-bill list.
void frmItemSale::cmdholdrecall_click() {}

// Saves the bill on screen as a held bill.
void frmItemSale::holdBill() {}

// The lines of the bill being held.
void frmItemSale::insertToSalesDetailsHold() {}

// Cancel (F4): throws the bill away once a user has confirmed it.
void frmItemSale::cmdCancel_Click() {}

// Delete Row (F8): removes the current line once an administrator has
// confirmed it.
void frmItemSale::cmdDelete_click() {}
