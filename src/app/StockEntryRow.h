#pragma once
// The item entry row and line grid shared by the windows that take stock in
// (the opening-stock window and the purchase window).
//
// One item at a time is found in two steps (an item group, then an item of
// that group, each through a search box with a pick list under it), given a
// quantity, a purchase rate and a sales rate, its weighted average cost is
// worked out, and Enter in the total box adds it to the line grid. Lines can
// be taken back into the entry row (double click), removed at once or
// deleted after a question; the totals under the grid follow every change.
//
// A window builds its own controls (names, places, fonts, grid format
// strings and widths are its own), fills StockEntryControls with them, and
// hands them to a StockEntryRow. The row wires the controls' events and
// carries the logic; StockEntryOptions says which way to go where the two
// windows differ. The window keeps its buttons (remove picture, Delete,
// Cancel, Save) and calls the row's procedures from them.
//
// What the row does, event by event:
//   group box   change: search the groups whose names begin with the text as
//               typed (no limit), or hide the list when empty; Down enters a
//               shown list with rows; Enter searches first when the box is
//               empty, then enters a list with rows, else moves to the item box.
//   group list  Enter / double click: picks (group name and id), empties the
//               item part of the row, hides the list, focus to the item box.
//   item box    change: when the item box (and, by default, the group box)
//               holds text, search the first 50 items (by name) of the
//               picked group whose names contain the text, else hide the
//               list; typing (not a write by the window) empties the item
//               id. Down / Enter as for the group.
//   item list   Enter / double click: name, sales rate, purchase rate (the
//               item's cost rate) from the row; id, stock in hand (StockIn -
//               Stockout, Null as 0), PCS cost and average cost looked up by
//               the exact name (the lowest item id when names repeat), while
//               a stored entry is edited without its stored lines (see
//               storedLines); focus to the quantity box.
//   quantity    Enter: a whole number above 0 enables the purchase rate and
//               moves there; an empty box keeps the focus; anything else is
//               refused with kNoQty.
//   pur. rate   Enter: a number of 0 or more works out the line total (rate x
//               qty) and the average cost (averageCost), focus to the sales
//               rate; anything else but an empty box is refused.
//   sales rate  Enter: below the purchase rate gives kSalesBelowCost and goes
//               back to the rate; empty stays; a number of 0 or more sets the
//               total to rate x qty and moves to the total box.
//   total box   Enter: addItemToGrid.
//   avg cost    change: a text is rounded to two decimals (halves to even).
//   gross       change: VAT = (gross - discount) x VAT % / 100 unless Zero VAT
//               is ticked, then net = gross - discount + VAT.
//   discount    change: net = gross - discount; Enter runs onDiscountEnter.
//   net         change: net = VAT + gross - discount.
//   line grid   double click: editGridLine.
//
// The line grid's nine columns (LineCol) hold, as addItemToGrid writes them:
// the item id, the line number, the group and item names (trimmed), the
// quantity (a whole number), the purchase rate, sales rate (bold), line total
// and average cost as "0.00" texts. Lines stand highest line number first.
//
// Line numbers run 1..n from the bottom line up, whatever happened to the
// lines: a line added goes on top with the next number, a line removed or
// deleted closes its gap, and a line taken back into the entry row keeps its
// number there (the others around it) until it is added again. After each
// change of the lines the window's slno holds the highest number; where the
// window sets slno back while lines stay, the next line still goes above
// them. A row with no item id or no group (the empty row of a new or loaded
// entry) is no line: it carries no number and is not counted.
#include "platform/StartData.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class FlexGrid;
class QCheckBox;
class Recordset;
class QWidget;
class TextBox;

namespace stockentry {

enum LineCol {
    colItemId = 0,
    colSlNo = 1,
    colGroup = 2,
    colItemName = 3,
    colQty = 4,
    colPurRate = 5,
    colSalesRate = 6,
    colTotal = 7,
    colAvgCost = 8,
};

// Messages of the entry row (information icon, OK, the product name).
inline constexpr const char* kNoGroup = "Please select A item group to Make Bill";
inline constexpr const char* kNoItem = "Select a item  ";
inline constexpr const char* kNoQty = "Enter Purchase qty Value";
inline constexpr const char* kNoSalesRate = "The Sales Rate Amount shold be Greater than Zero";
inline constexpr const char* kDuplicate = "This Item Is already exists in the bill";
inline constexpr const char* kSalesBelowCost = "Sales Rate Less than cost";
inline constexpr const char* kEditRefused = "Not Allowed to edit grid values when Item data fields are not empty!";
// A purchase or sales rate that is not a number of 0 or more.
inline constexpr const char* kBadPurRate = "Enter a valid Pur Rate";
inline constexpr const char* kBadSalesRate = "Enter a valid Sales Rate";

// The delete question for a line of the given item name (Yes/No, information icon).
QString deleteQuestion(const QString& itemName);

// A quantity: a whole number above 0 (blanks around it allowed; "5" and
// "5.0", not "2.5", "0", "-1", "1,000" or "5x").
bool isWholeQuantity(const QString& text);
// A rate: a plain decimal number of 0 or more ("8", "7.333", ".5"; not "",
// "-1", "1,000" or "8a").
bool isRate(const QString& text);

// The weighted average cost of q units at rate r added to a stock of s units
// at cost c: round2(round2(q x r + s x c) / (q + s)), both roundings to two
// decimals with halves to even; the rate itself when q + s is 0.
double averageCost(double q, double r, double s, double c);

// A line of a stored entry as it went into its item's cost: its quantity and
// purchase rate.
struct StoredLine {
    double qty = 0;
    double rate = 0;
    bool operator==(const StoredLine&) const = default;
};

// Lines of one item averaged one after the other onto a stock at a cost, as
// a save books them (averageCost each, the stock growing by each quantity):
// the cost the last line leaves.
double averageLines(double stock, double cost, const QList<StoredLine>& lines);

// An item's stock and cost with a stored entry's lines of it taken back out,
// the base the entry's lines are averaged on again when the entry is edited.
struct StockBase {
    double stock = 0;
    double cost = 0;
    // Averaging the stored lines again on this base gives back exactly the
    // cost the item has now.
    bool givesBackCost = false;
};
// The stock is the present stock less the lines' quantities. Since the
// present cost is rounded to the cent, the cost is a cent from which the
// lines, averaged again in their order, give back the present cost exactly
// (so an entry saved again as it was keeps its costs). Where stock is left,
// it is the cent of 0.00 or more, however far from the present cost, nearest
// the value left (present stock x present cost, less each line's quantity x
// rate, taken as no less than 0) over the stock left. Where no stock is left
// (0 or below), the cent nearest the present cost within reach of it. Where
// no cent does, the value left over the stock left, to the cent, or the
// present cost where no stock is left or the value left is below 0.
StockBase withoutStoredLines(double stock, double cost, const QList<StoredLine>& lines);

// A document's own number as the stock-taking windows store it (a
// supplier's invoice number, an opening number): digits only, blanks around
// allowed, from 0 to kMaxDocumentNumber. That is the largest whole number
// every reader of those columns holds exactly: the database driver reads a
// whole-number column as a 32-bit number, for the windows and the reports
// alike, so a larger number, or one with decimals, would come back changed.
inline constexpr qint64 kMaxDocumentNumber = 2147483647;
bool isDocumentNumber(const QString& text);
// The number of a text that passes isDocumentNumber, as the database is
// given it (an exact whole number).
QVariant documentNumberParam(const QString& text);
// The refusal of a text that does not pass, naming the box ("Invoice Number").
QString documentNumberRefusal(const QString& boxName);

// A stored document number shown exactly, from the column read as text and
// as a floating number (older rows may hold decimals or numbers beyond
// kMaxDocumentNumber, which the driver would cut when it reads the column
// itself): whole numbers as their digits, others as the shortest decimal
// text that reads back as the stored value (2.5, 100000000000000000000).
QString storedNumberText(const QVariant& asText, const QVariant& asReal);
// The value of a text storedNumberText gave, as the database is given it,
// so that a number shown and left untouched is stored again unchanged.
QVariant storedNumberParam(const QString& shown);

} // namespace stockentry

// The controls of the entry row, pick lists, line grid and totals. All must
// be set except where "may be null" is said.
struct StockEntryControls {
    TextBox* txtitemgroup = nullptr;   // group name, also the group search text
    TextBox* txtmcid = nullptr;        // hidden: id of the picked group
    TextBox* txtItemName = nullptr;    // item name, also the item search text
    TextBox* txtitemid = nullptr;      // hidden: id of the chosen item
    TextBox* txtstockinhand = nullptr;
    TextBox* txtpcscost = nullptr;
    TextBox* txtavgcost = nullptr;
    TextBox* txtpurchaseqty = nullptr;
    TextBox* txtpurrate = nullptr;     // disabled until the first quantity Enter
    TextBox* txtsalesrate = nullptr;
    TextBox* txttotamount = nullptr;
    TextBox* txtslno = nullptr;        // hidden: number of a line taken back
    FlexGrid* flxitemgroup = nullptr;  // 2 columns: name, id
    FlexGrid* flxitemlist = nullptr;   // name, sales rate, cost rate (, code)
    FlexGrid* FlxItemDetailes = nullptr; // the line grid, 9 columns (LineCol)
    TextBox* txttotqty = nullptr;
    TextBox* txttotitems = nullptr;
    TextBox* txtgrossamount = nullptr;
    TextBox* txtVATtotal = nullptr;
    TextBox* txtvat_perc = nullptr;
    TextBox* txtdiscountamount = nullptr;
    TextBox* txtNetAmount = nullptr;
    QCheckBox* chkvatzero = nullptr;   // "Zero VAT"; may be null (never ticked)
    qint16* slno = nullptr;            // the window's running line number
};

// The controls of a window whose entry-row controls are members bearing the
// names above (both stock-taking windows do); a window without the "Zero VAT"
// box leaves it null.
template <class Window>
StockEntryControls stockEntryControlsOf(Window& w)
{
    StockEntryControls c;
    c.txtitemgroup = w.txtitemgroup;
    c.txtmcid = w.txtmcid;
    c.txtItemName = w.txtItemName;
    c.txtitemid = w.txtitemid;
    c.txtstockinhand = w.txtstockinhand;
    c.txtpcscost = w.txtpcscost;
    c.txtavgcost = w.txtavgcost;
    c.txtpurchaseqty = w.txtpurchaseqty;
    c.txtpurrate = w.txtpurrate;
    c.txtsalesrate = w.txtsalesrate;
    c.txttotamount = w.txttotamount;
    c.txtslno = w.txtslno;
    c.flxitemgroup = w.flxitemgroup;
    c.flxitemlist = w.flxitemlist;
    c.FlxItemDetailes = w.FlxItemDetailes;
    c.txttotqty = w.txttotqty;
    c.txttotitems = w.txttotitems;
    c.txtgrossamount = w.txtgrossamount;
    c.txtVATtotal = w.txtVATtotal;
    c.txtvat_perc = w.txtvat_perc;
    c.txtdiscountamount = w.txtdiscountamount;
    c.txtNetAmount = w.txtNetAmount;
    if constexpr (requires { w.chkvatzero; })
        c.chkvatzero = w.chkvatzero;
    c.slno = &w.slno;
    return c;
}

struct StockEntryOptions {
    // How the add step finds an item already in the grid: by the item box's
    // text as typed against the Item Description cells, or by item id.
    enum class Duplicate { ByName, ByItemId };
    Duplicate duplicate = Duplicate::ByItemId;
    // Which line is current after the add step's sort: the row number the
    // new line had (the last row), or the new line itself wherever it went.
    enum class CurrentAfterSort { SameRowNumber, NewLine };
    CurrentAfterSort currentAfterSort = CurrentAfterSort::SameRowNumber;
    // The item list has a fourth column with the item code.
    bool itemListHasCode = false;
    // The item list carries each item's id in a hidden column after the
    // others; a pick, and a line taken back, read the item by that id (not by
    // its name, which may repeat or have been changed).
    bool itemById = false;
    // Every change of the group box (also a write by the window) empties the
    // item id.
    bool groupChangeEmptiesItemId = false;
    // A change of the item box searches only while the group box holds text
    // too (otherwise any non-empty item text searches the last picked group).
    bool itemSearchNeedsGroupText = true;
    // Run first by the add step, before its checks (a window refreshes its
    // provisional number here).
    std::function<void()> beforeAdd;
    // Enter in the discount box (a window moves to its Save button).
    std::function<void()> onDiscountEnter;
    // While a stored entry is being edited: its stored lines of an item, in
    // the order they were booked (none otherwise). An item picked or taken
    // back then shows its stock in hand and cost without them
    // (withoutStoredLines), the base its save averages the new lines on.
    std::function<QList<stockentry::StoredLine>(qint64 itemId)> storedLines;
};

class StockEntryRow : public QObject {
    Q_OBJECT
public:
    StockEntryRow(QWidget* window, const StockEntryControls& controls, StockEntryOptions options = {});

    const StockEntryControls& controls() const { return c; }

    // Appends a row to a pick list for each row of the recordset, column i
    // holding the named field (Null as empty), then shows the list; a
    // recordset without rows leaves the list as it is.
    static void fillPickList(FlexGrid* list, Recordset& rs, const QStringList& fields);

    // Searches (each cuts its list to the header row first).
    void getitemgroups();
    void getitemdetails();
    // Picks of the current list row; nothing without a data row.
    void pickGroup();
    void pickItem();
    // Looks an item up by its exact name (trimmed, brackets as parentheses)
    // and fills the item id, stock in hand, PCS cost and average cost; false
    // (boxes kept) when no item bears the name.
    bool lookupItem(const QString& name);
    // The same by the item's id; false (boxes kept) when no item bears it.
    bool lookupItemById(const QString& itemId);

    // The Enter steps of the row.
    void txtpurchaseqty_Enter();
    void txtpurrate_Enter();
    void txtsalesrate_Enter();
    // Checks the row and adds it to the grid (a line taken back with its own
    // number, any other on top with the next one); true when a line was added.
    bool addItemToGrid();

    // Removes the first line whose item id or group cell is empty (the grid
    // is cut to its header row when that is the only line).
    void removeBlankRow();
    // Sorts the lines on the line number, highest first.
    void sortdesc_grid();
    // Quantity, gross, net and item count (the lines, not the empty rows)
    // from the grid.
    void getTotQtyAmount();

    // A grid row that is a line: it has an item id and a group.
    bool isLine(int r) const;
    // The number of lines in the grid.
    int lineCount() const;
    // Numbers the lines 1..n in the order of their present numbers (the
    // line in the entry row, when one was taken back, keeping its place
    // among them) and sets slno to the highest.
    void renumberLines();
    // Readies the lines for a save: every empty row goes, a line left in the
    // entry row gives up its number, the lines are numbered 1..n and the item
    // count is the number of lines stored.
    void prepareLinesForSave();
    // Adds every line to its item's stock and sets the item's sales rate and
    // weighted average cost. Runs inside the caller's unit of work: each
    // average is worked out from the item's stock and cost as they stand
    // there, line by line, so another station's purchase saved since the line
    // was entered counts, and a second line of the same item averages on top
    // of the first.
    void takeStock();

    // The line grid's current line: the row the window's steps mean by "the
    // current row". The heading is never a line: a grid cut back to its
    // heading keeps the heading current when lines are appended again, and
    // then its first line is made current. 0 when the grid holds no line.
    int currentLine();

    // Takes the current line back into the entry row (double click).
    void editGridLine();
    // Removes the current line without asking, numbers the lines left 1..n,
    // then the totals.
    void removeCurrentLine();
    // Asks the delete question, then removes the current line on Yes.
    void deleteCurrentLine();

    // Empties the visible boxes of the entry row (name, group, quantity,
    // rates, total, stock, PCS cost, average cost) in that order.
    void emptyEntryBoxes();
    void hidePickLists();
    // Runs f with the totals' change handlers silent, so a window can empty
    // the totals boxes and have them stay empty.
    void withoutTotals(const std::function<void()>& f);
    // The VAT and the net worked out again from the gross and the discount,
    // as a change of the gross does (after the VAT percentage was read).
    void workOutVat();

private:
    void wire(QWidget* window);
    void groupChanged();
    void itemChanged();
    void searchKey(TextBox* box, FlexGrid* list, int& keyCode);
    void searchEnter(TextBox* box, FlexGrid* list, void (StockEntryRow::*search)(), TextBox* next);
    static bool listHasRows(const FlexGrid* list);
    static void enterList(FlexGrid* list);
    void avgCostChanged();
    void grossChanged();
    void discountChanged();
    void netChanged();
    void setNet(double value);
    void workOutAverage();
    bool refuse(const char* message, TextBox* focus);
    bool fillItem(Recordset& rs);
    bool isDuplicate() const;

    StockEntryControls c;
    StockEntryOptions o;
    QWidget* m_window;
    bool m_quietTotals = false;
};

// The start of a new entry in a stock-taking window: the user's id and the
// entry's provisional number, and what else the window reads for it (the
// purchase window its tax rate), read when the entry starts.
//
// What the server could not answer then is owed: the window opens or goes
// on, and the save reads it again first. While the server still cannot
// answer, the save is refused with the server's own words
// ("The new purchase could not read its data: ..."), never with a message
// about the user's account, and nothing is stored without the user (no
// UserID 0).
class StockEntryStart : public QObject {
public:
    struct Boxes {
        TextBox* userId = nullptr;   // the user's id, by the login name
        TextBox* userName = nullptr; // the login name
        TextBox* number = nullptr;   // the provisional number of the entry
    };
    // `what` names the entry in the message ("The new purchase"); the
    // number is the maximum of table.column plus one.
    StockEntryStart(QWidget* window, const QString& what, const Boxes& boxes, QString table, QString column);

    // A login name without a row in the user list keeps the logged-in id
    // (else the user box stays empty and the window's save refuses).
    bool loginIdWithoutRow = false;
    // What else the window reads for a new entry (may be empty); throws
    // DbError.
    std::function<void()> more;
    // The entry on screen is a new one. An entry loaded for editing keeps
    // the user and number it was loaded with: only `more` is read again.
    std::function<bool()> isNew;

    // At the start of a new entry: reads all of it, saying a failure.
    bool start();
    // Before a line is added to a new entry: the provisional number follows
    // entries saved meanwhile (one that cannot be read stays as shown: the
    // save takes its own); what the start still owes is read with it, so
    // that the line's totals are worked out at the rate read.
    void beforeLine();
    // Before a save: what is owed is read again. False when the server
    // still cannot answer: the user has been told, and the save stops.
    bool ready() { return m_data.ready(); }
    bool owed() const { return m_data.owed(); }

private:
    void read();
    StartData m_data;
    Boxes m_boxes;
    QString m_table, m_column;
};
