/*
 * Prints the sale receipt and its duplicate on the shared printer from a ReceiptData the caller
 * fills, using print calls placed at character columns. printReceipt paints the QR picture first,
 * then prints the shop head, the bill header, one block per line from itemLines, the totals and
 * the payment, and ends the document. arabicName reads each line's Arabic name from ScanMe. A
 * database failure there does not stop printing: the first failure text is kept and reported by
 * tellNamesMissing after the printer's own result. The original and the duplicate differ in blank
 * lines, some columns, labels and font sizes.
 */
#include "sale/Receipt.h"

#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "platform/Application.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/Printer.h"
#include "platform/System.h"

#include <QFileInfo>
#include <QVariant>

#include <cmath>
#include <optional>

namespace {

// Rule lines of 34 characters, always printed from column 2.
const QString kUnderscores = QStringLiteral("__________________________________");
const QString kHyphens = QStringLiteral("----------------------------------");

// The Arabic name of an item in the item view: nothing when the view has no
// row for it, a null text when the row has no Arabic name.
struct ArabicName {
    // found with a null name means the row exists but has no Arabic name. When found is false
    // there is no row, and the original receipt then skips the line's description as well.
    bool found = false;
    QVariant name;
};

// `failure` keeps the first failure of a look-up.
ArabicName arabicName(const QString& itemId, QString& failure)
{
    ArabicName a;
    const double id = val(itemId);
    // The id is bound as a 64-bit integer when val gives a whole number below about 9e15, where a
    // double still holds every integer exactly; otherwise it is bound as a double. For example,
    // "1023" binds the integer 1023 and "10.5" binds 10.5.
    QVariant bound = id == std::floor(id) && std::fabs(id) < 9e15 ? QVariant(qint64(id)) : QVariant(id);
    try {
        Recordset rs = db().query(QStringLiteral("select ItemNameArabic from ScanMe where itemid=?"), {bound});
        if (!rs.EOF_()) {
            a.found = true;
            a.name = rs.field(0);
        }
    } catch (const DbError& e) {
        // The bill is already stored: print its line without the Arabic
        // name rather than no receipt at all, and say so after it.
        a.found = true;
        // Only the first message is kept, so a receipt with many failing lines reports a single
        // failure.
        if (failure.isEmpty())
            failure = e.message();
    }
    return a;
}

// The cashier is told that the receipt lacks the Arabic names, and how to
// have it whole; after the bill's save, that the bill is stored.
void tellNamesMissing(ReceiptKind kind, const QString& failure)
{
    const QString why =
        QStringLiteral("The %1 was printed without the Arabic names of its items, which could not be read. Re Print "
                       "(F1) prints it whole once the database server answers.\n\n%2")
            .arg(kind == ReceiptKind::Original ? QStringLiteral("receipt") : QStringLiteral("duplicate receipt"),
                 failure);
    msgBox(afterStoredText(why), MbIcon::Exclamation);
}

void paintQr(Printer& p, const ReceiptData& d)
{
    // The bitmap file wins. qrImage is used when the path is empty or missing, or the file is not
    // a readable image. With neither, nothing is painted, but the blank head lines still keep the
    // space.
    if (!d.qrPath.isEmpty() && QFileInfo::exists(d.qrPath)) {
        QImage image(d.qrPath);
        if (!image.isNull()) {
            p.paintPicture(image, kReceiptQrX, kReceiptQrY, d.qrPath);
            return;
        }
    }
    if (!d.qrImage.isNull())
        p.paintPicture(d.qrImage, kReceiptQrX, kReceiptQrY, d.qrPath);
}

void itemLines(Printer& p, const ReceiptData& d, ReceiptKind kind, QString& failure)
{
    for (const ReceiptLine& l : d.lines) {
        const ArabicName a = arabicName(l.itemId, failure);
        if (kind == ReceiptKind::Original) {
            if (a.found) {
                // On the original, the Arabic name prints only when it differs from the
                // description, so the same text is not printed twice. The duplicate prints any
                // non-null Arabic name, and prints the description even when ScanMe had no row.
                if (!a.name.isNull() && a.name.toString() != l.description)
                    p.print(2, a.name.toString(), false);
                p.print(2, l.description + QStringLiteral(" (VAT 15%)"), false);
            }
        } else {
            if (a.found && !a.name.isNull())
                p.print(2, a.name.toString(), false);
            p.print(2, l.description + QStringLiteral(" (VAT 15%)"), false);
        }
        // The figures row puts the style code at column 2, the quantity at 12, the rate at 20 and
        // the amount at 28. Each figure passes through val and format00, so it shows two decimals
        // whatever text the grid held.
        p.print({{2, sqlSafeText(l.styleCode)},
                 {12, format00(val(l.qty))},
                 {20, format00(val(l.salesRate))},
                 {28, format00(val(l.amount))}});
    }
}

} // namespace

QString receiptBalance(const ReceiptData& d)
{
    // The card amount counts as tendered only when the pay code's numeric value is nonzero.
    // Example: received "100", card "20", pay code "1" and net "110" give "10.00"; with pay code
    // "0" the same data gives "-10.00".
    double tendered = val(d.received);
    if (val(d.payCode) != 0)
        tendered += val(d.card);
    return format00(tendered - val(d.net));
}

bool printReceipt(const ReceiptData& d, ReceiptKind kind)
{
    // Checked before any printer call, so an unselected bill starts no document.
    if (d.invoiceNo.isEmpty()) {
        msgBox(QStringLiteral("Please Select a Customer bill."), MbIcon::Information);
        return false;
    }
    const bool dup = kind == ReceiptKind::Duplicate;
    Printer& p = printer();
    p.setFontName(QStringLiteral("Courier New"));
    p.setFontBold(true);
    p.setFontSize(14);
    paintQr(p, d);

    // The blank head the QR code stands in.
    for (int i = 0; i < (dup ? 8 : 5); ++i)
        p.print(2, QString());
    if (dup) {
        p.setFontSize(10);
        p.print(8, QStringLiteral("DUPLICATE SALES BILL"));
        p.setFontSize(12);
        p.print(8, QStringLiteral("نسخه أضافيه "));
    }
    p.setFontSize(10);
    p.print(2, QString());
    p.print(2, kUnderscores);
    p.print(2, QStringLiteral(" مؤسسة زنتا للتجارة "));
    p.setFontSize(12);
    p.print(8, QStringLiteral("SALES INVOICE"));
    p.print(6, QStringLiteral(" الفاتورة مبيعات"));
    p.setFontSize(16);
    p.print(2, kUnderscores);

    p.setFontSize(9);
    p.print({});
    p.print(2, QStringLiteral("(Main Road, Block Five, Ground Floor)"));
    p.print(4, QStringLiteral("(Opp. Central Market)"));
    p.print(2, kHyphens);
    p.print(2, QStringLiteral("Phone No:( 0500000000 )"));
    // On the duplicate the VAT label ends in a colon and the value starts at column 14 instead of
    // 15.
    if (dup)
        p.print({{2, QStringLiteral("VAT No : ")}, {14, d.sellerVatNo}});
    else
        p.print({{2, QStringLiteral("VAT No")}, {15, d.sellerVatNo}});
    p.print(2, kUnderscores);
    p.print({{2, QStringLiteral("Cust No")}, {10, d.custCode}});
    p.print({{2, QStringLiteral("Customer")}, {10, d.custName}});
    p.print({{2, QStringLiteral("Cust VAT No")}, {13, d.custVatNo}});
    p.print(2, kUnderscores);
    p.print({{5, QStringLiteral("التاريخ ")}, {20, QStringLiteral(" - ")}, {23, sys::shortDate(d.invDate)}});
    p.print({{5, QStringLiteral(" الوقت ")}, {20, QStringLiteral(" - ")}, {23, d.invTime}});
    p.print({{5, QStringLiteral("User Id/UserName ")}, {24, Printer::numberText(d.userId)}, {30, d.userName}});
    p.print({});
    p.print(2, kUnderscores);
    p.print({{2, QStringLiteral("النوع")},
             {dup ? 12 : 10, QStringLiteral(" الكمية ")},
             {20, QStringLiteral("السعر")},
             {28, QStringLiteral("المجموع")}});
    if (dup)
        p.print({{2, QStringLiteral("ITEM ")}, {14, QStringLiteral("QTY")}, {20, QStringLiteral("PRICE")},
                 {28, QStringLiteral("TOTAL")}});
    else
        p.print({{2, QStringLiteral("ITEM ")}, {13, QStringLiteral("QTY")}, {20, QStringLiteral("PRICE")},
                 {30, QStringLiteral("AMT")}});
    p.print(2, kUnderscores);

    // itemLines fills this with the first look-up failure. It stays empty when every look-up
    // succeeded.
    QString namesFailure;
    itemLines(p, d, kind, namesFailure);

    p.print(2, kHyphens);
    p.print({});
    p.print(3, QStringLiteral("نوع الفاتورة :مبيعات"));
    p.print({{3, QStringLiteral("فاتورة رقم")}, {15, QStringLiteral("=")}, {18, d.invoiceNo}});
    p.print({{1, QStringLiteral("عدد الاصناف :/اجمالي كمية :")}, {26, d.totQty}, {28, QStringLiteral("/") + d.totItems}});

    // Every amount row uses the same columns: the label at 10, "=" at 18 and the value at 22.
    const auto amountRow = [&p](const QString& label, const QString& value) {
        p.print({{10, label}, {18, QStringLiteral("=")}, {22, value}});
    };
    // The duplicate prints all four amounts at size 12 with a plain "VAT" label. The original
    // prints gross, VAT and discount at size 9 and only the net at 12.
    if (dup) {
        p.setFontSize(12);
        p.print({});
        amountRow(QStringLiteral("Gross "), d.gross);
        amountRow(QStringLiteral("VAT"), d.vat);
        amountRow(QStringLiteral("Discount"), d.discount);
        amountRow(QStringLiteral("المجموع"), d.net);
        p.print({});
    } else {
        amountRow(QStringLiteral("Gross "), d.gross);
        amountRow(QStringLiteral("VAT 15%"), d.vat);
        amountRow(QStringLiteral("Discount"), d.discount);
        p.setFontSize(12);
        p.print({});
        amountRow(QStringLiteral("المجموع"), d.net);
        p.print({});
    }

    p.setFontSize(9);
    p.print({{15, QStringLiteral("المدفوع")}, {22, QStringLiteral("=")}, {25, d.received}});
    p.print({{15, QStringLiteral("الباقي")}, {22, QStringLiteral("=")}, {25, receiptBalance(d)}});
    // The card row appears only for a nonzero pay code, the same test receiptBalance uses.
    if (val(d.payCode) != 0)
        p.print({{15, QStringLiteral("الشبكة")}, {22, QStringLiteral("=")}, {25, format00(val(d.card))}});
    p.print({{15, QStringLiteral("طريقة الدفع")}, {28, QStringLiteral("=")}, {30, d.payType}});
    p.print(5, QStringLiteral("نقداً      ="));
    if (dup) {
        p.print(2, kUnderscores);
        // The duplicate's footer is small and plain.
        p.setFontBold(false);
        p.setFontSize(8);
    }
    p.print(6, QStringLiteral("Welcome to  ZENTA FASHION"));
    p.print(4, QStringLiteral("For Exchange keep this invoice"));

    const bool ok = p.endDoc();
    const QString why = p.lastError();
    // Either a false endDoc or a non-empty lastError brings up the printing message, but only
    // endDoc's result is returned.
    if (!ok || !why.isEmpty())
        msgBox(QStringLiteral("The receipt could not be printed on the printer.\n\n%1").arg(why),
               MbIcon::Exclamation);
    // Shown after any printer message, so the cashier learns the printing outcome first.
    if (!namesFailure.isEmpty())
        tellNamesMissing(kind, namesFailure);
    return ok;
}
