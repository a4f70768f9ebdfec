// Tender, Re Print, Pay Mode and the receipt of the sale window.
#include "sale/frmItemSale.h"

// Tender (F2): checks the bill, saves it with its lines and the stock
// change, prints the receipt and starts the next bill.
void frmItemSale::cmdSave_click() {}

// Re Print (F1): the duplicate of this cashier's last bill on this till.
void frmItemSale::cmdreprint_click() {}

// Pay Mode (F12): the payment dialog for cash and card.
void frmItemSale::cmdpaymode_click() {}

// The lines of the bill being saved.
void frmItemSale::insertToSalesDetails() {}

// Lowers the stock of every line of the bill being saved.
void frmItemSale::takeStock() {}

// The receipt of the bill just saved.
void frmItemSale::cristalprint() {}

// The lines of the bill being reprinted.
void frmItemSale::getDetails() {}

// The duplicate receipt.
void frmItemSale::cristalprintreprint() {}
