#pragma once
// The held-bill list: the bills one cashier has held on one till. A double
// click or Enter recalls the chosen bill into the sale window (and takes it
// off hold); Remove takes it off hold without recalling it.
//
// Whoever opens the list (the sale window's Hold/Recall button, the purchase
// window's hold/recall button) writes the till id, the user id and the user
// name into the three labels, shows the list, calls getsalesid and gives the
// list the focus; openList() does exactly that. A recall always fills the
// sale window, and closing the list always brings the sale window back.
#include "platform/Form.h"

#include <QString>
#include <QVariant>
#include <QVector>

class FlexGrid;
class QFrame;
class QLabel;
class QPushButton;
class Recordset;

// One held bill as it was read: its hold number with what tells it from
// another bill given that number since (by another till, or by this one
// after the bill left the hold), its invoice number, till, cashier, date,
// time and total. A Null value is one the row holds none of.
struct HeldBill {
    QVariant salesId, invNo, tillId, userId, invDate, invTime, netAmount;
    bool isEmpty() const { return salesId.isNull(); }
    // The held header on the current row of `head`.
    static HeldBill of(const Recordset& head);
    // The condition that finds this held header and no other, with its
    // values appended to `params`: each value the same (Null: none), the
    // total to the cent.
    QString where(QVariantList* params) const;
    // The same held bill as read (every value the same).
    bool operator==(const HeldBill& other) const;
};

class frmSearchHold : public Form {
    Q_OBJECT
public:
    frmSearchHold();

    // List columns.
    enum ListColumn {
        colSalesId = 0,   // hidden: the hold number every action uses
        colInvNo = 1,
        colDate = 2,
        colTill = 3,
        colUser = 4,
        colPayment = 5,
        colItems = 6,
        colQty = 7,
        colTendered = 8,
        colBalance = 9,
    };

    static constexpr const char* kRecalledMessage = "You are successfully recalled holded Invoice No: ";
    static constexpr const char* kBillInProgressMessage = "please clear the items or make bill for recall!";

    // Takes this held bill off hold, header and lines, inside the unit of
    // work underway: only when its own header is still there (a bill given
    // its hold number since is never touched). Returns the held headers
    // removed (0: it was not on hold).
    static int removeHeldBill(const HeldBill& bill);

    QFrame* Frame1;        // the upper frame with the header strip
    QLabel* lblTillID;     // input: the till id
    QLabel* lblUser;       // input: the user id as number text
    QLabel* lblusername;   // input: the user name (shown only)
    FlexGrid* flxItemDetails;
    QFrame* Frame2;        // the lower frame with the buttons
    QPushButton* cmdFind;  // "Remove"
    QPushButton* cmdClose; // "Close"

    // The opening steps every caller takes: labels, show, fill, focus.
    static frmSearchHold& openList(const QString& tillId, qint64 userId, const QString& userName);

    // Fills the list with the held bills of the till and user in the labels.
    void getsalesid();
    // Loads the lines of the held bill on the list's current row into the
    // sale grid (the bill stays on hold).
    void getDetailsHold();
    // Widens every shown column to its widest text.
    void fitColumns();

    // Recall: double click, or Enter, on the list.
    void flxItemDetails_DblClick();
    void flxItemDetails_KeyPress(int& keyAscii);
    // Remove: takes the chosen bill off hold without asking.
    void cmdFind_Click();
    // Close: back to the sale window.
    void cmdClose_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void recallHeldBill();
    // Before a Remove or Recall of a bill whose earlier Remove lost its
    // answer: that Remove is looked up first (see the .cpp).
    enum class EarlierRemove { None, NotRemoved, Removed, Unknown };
    EarlierRemove lookUpEarlierRemove(const HeldBill& bill, const QString& invNo);
    // The same for a Remove or Recall of the bill: true when it goes on
    // (no earlier Remove, or one found not stored).
    bool earlierRemoveLetsGoOn(const HeldBill& bill, const QString& invNo);
    // Tells what became of earlier Removes of bills of this till and user
    // whose answer was lost (when the list has just been read, and when it
    // closes), and takes them off the record. One the server cannot be
    // asked about now stays on it: said so when the list closes, looked up
    // when the list next opens or the program next starts.
    void tellEarlierRemoves(bool closing = false);
    // The held bill on the list's current row as the list read it.
    HeldBill currentHeldBill() const;
    // The held bills listed, one for each data row of the list.
    QVector<HeldBill> m_listed;
    // Writes held lines into the sale grid after its header row.
    static void loadLines(Recordset lines);
    static Recordset queryLines(const QVariant& salesId);
};
