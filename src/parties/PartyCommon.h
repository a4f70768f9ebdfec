#pragma once
// What the customer and supplier masters share: the opening-balance side
// buttons, the amount boxes, the ledger writes of an opening balance, the
// message of a failed save, and the pick list under a search box (sales
// points, supplier locations).
#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class DbError;
class FlexGrid;
class QRadioButton;
class Recordset;
class TextBox;
class QEvent;
class ReportControl;
class QVariant;

namespace parties {

// A last sale or purchase date as the finders show it ("dd/MMM/yyyy"),
// empty for none.
QString dateText(const QVariant& stored);

// Chooses one button of an option pair, or neither (both cleared).
void setOptionPair(QRadioButton* debit, QRadioButton* credit, int side);
enum Side { NoSide = -1, CreditSide = 0, DebitSide = 1 };
// 1 debit, 0 credit, -1 neither chosen.
int optionSide(const QRadioButton* debit, const QRadioButton* credit);

// An amount box: a text that is not a number is repaired on every change,
// and leaving the box writes its leading number as "0.00".
void makeAmountBox(TextBox* box);

// Enter on an option button or a check box moves on as Tab does (an event
// filter's part); true when the event was used.
bool enterMovesOn(QEvent* event);

// Runs a list report from the Reports folder in a maximised preview.
void runListReport(ReportControl* rpt, const QString& fileName, const QString& formula, const QString& title);

// True when the database refused a row because its key is taken (another
// station saved the same number).
bool isKeyClash(const DbError& e);
// Tells the user that a save or delete was not done: "Simultaneous
// Transaction!" for a key clash, else the database's reason. Nothing was
// written; the entry stays on screen.
void showSaveFailure(const DbError& e);

// The opening voucher of a party: a debit balance debits the ledger, a credit
// balance credits it. Returns the voucher number.
qint64 postOpeningVoucher(const QDate& date, qint32 ledgerId, bool debit, double amount, qint64 transNo,
                          qint32 wid);
// The opening-balance row of a ledger at a sales point.
void insertOpeningDetail(qint32 ledgerId, double amount, bool debit, qint32 wid, const QDate& openDate,
                         qint64 vno);

// The pick list under a search box: every change of the box's text lists the
// rows its search finds; taking a row writes its name into the box and its
// number into the number box.
class PickList : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The rows for a search text (never empty): column 0 the number,
        // column 1 the name.
        std::function<Recordset(const QString& text)> search;
        // Emptying the box also empties the number box.
        bool emptyClearsNumber = false;
        // A double click on the list takes the row, as Enter does.
        bool doubleClickTakes = false;
        // Down in the box enters the list only when this also holds.
        std::function<bool()> mayEnterList;
        // Runs after a row was taken.
        std::function<void()> afterTake;
    };
    PickList(TextBox* nameBox, TextBox* numberBox, FlexGrid* list, Options options);

    // Empties the list to its header row and hides it.
    void close();
    bool hasRows() const;
    // Takes the list's current row.
    void take();

private:
    void search();
    TextBox* m_name;
    TextBox* m_number;
    FlexGrid* m_list;
    Options m_opt;
};

} // namespace parties
