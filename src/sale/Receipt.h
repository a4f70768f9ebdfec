#pragma once
// The customer receipt of a sale and its duplicate, printed line by line on
// the printer object in Courier New bold: the shop's head, the bill's
// header, one block per bill line (Arabic name, description, figures), the
// totals, the payment and the QR code of the invoice at the top.
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

struct ReceiptLine {
    QString itemId;      // looked up in ScanMe for the Arabic name
    QString styleCode;
    QString description;
    QString salesRate;
    QString qty;
    QString amount;
};

// What the receipt prints, each value as the sale window shows it.
struct ReceiptData {
    QString invoiceNo;
    QString sellerVatNo;
    QString custCode;
    QString custName;
    QString custVatNo;
    QDate invDate;
    QString invTime;
    qint32 userId = 0;
    QString userName;
    QList<ReceiptLine> lines;
    QString totQty;
    QString totItems;
    QString gross;
    QString vat;
    QString discount;
    QString net;
    QString received;
    QString card;
    QString payCode;
    QString payType;
    // The QR code: the bitmap file, or the picture itself when the file
    // cannot be read. Neither: no picture.
    QString qrPath;
    QImage qrImage;
};

enum class ReceiptKind { Original, Duplicate };

// Where the QR picture goes, in twips from the top-left of the page.
inline constexpr double kReceiptQrX = 1400;
inline constexpr double kReceiptQrY = 100;

// Prints one complete receipt. An empty invoice number prints nothing and
// says "Please Select a Customer bill.". When the printer cannot take the
// document the cashier is told so, and when the Arabic names of the items
// could not be read (the lines print without them) that too, with the way
// to print it whole. Returns true when a document was output.
bool printReceipt(const ReceiptData& data, ReceiptKind kind);

// The balance the receipt prints: what was tendered (cash, plus the card
// amount unless the pay code is 0) minus the net, as "0.00" text.
QString receiptBalance(const ReceiptData& data);
