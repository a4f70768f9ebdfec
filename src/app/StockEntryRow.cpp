/*
 * Runs the entry row and line grid of a window that books items into stock. The free functions
 * check typed numbers, convert document and stored numbers, and work out average costs. That
 * includes backing an entry's stored lines out of an item's present stock and cost, so an edited
 * entry is averaged on the same base. StockEntryRow wires the controls it is given: typing in the
 * group or item box fills a pick list from the database, and picking fills the item's stock and
 * cost. Enter then walks through quantity, purchase rate and sales rate before addItemToGrid
 * checks the row and appends a numbered line; grid changes renumber the lines highest first and
 * recompute totals, VAT and net, which m_quietTotals can hold off. prepareLinesForSave and
 * takeStock ready the lines and raise each item's stock, and StockEntryStart fills the user and
 * next-number boxes when an entry begins.
 */
#include "app/StockEntryRow.h"

#include "app/NumberText.h"
#include "app/Session.h"
#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/System.h"

#include <QCheckBox>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace stockentry;

namespace stockentry {

// Builds the Yes/No question deleteCurrentLine shows; the name goes in as given, untrimmed.
QString deleteQuestion(const QString& itemName)
{
    return QStringLiteral("Do you really want to delete the item ") + itemName + QStringLiteral(" ?");
}

namespace {
// Digits with at most one point and at least one digit, blanks around.
bool isPlainDecimal(const QString& text)
{
    // Blanks are trimmed first, so " 12.5 " passes; a sign, a comma or a second point fails, and
    // only ASCII digits count, so digits of other scripts fail too.
    const QString t = text.trimmed();
    bool digits = false, point = false;
    for (QChar ch : t) {
        if (ch.isDigit() && ch.unicode() < 128)
            digits = true;
        else if (ch == u'.' && !point)
            point = true;
        else
            return false;
    }
    // A lone "." sets only point, so it is refused here.
    return digits;
}
} // namespace

bool isWholeQuantity(const QString& text)
{
    // Example: "3" and "3.0" pass; "0" and "2.5" fail here, and "-1" already fails the
    // plain-decimal test.
    if (!isPlainDecimal(text))
        return false;
    const double v = val(text);
    return v > 0 && v == std::floor(v);
}

// A rate may be 0 or carry cents: the plain-decimal rule without the whole-number and above-0
// tests of a quantity.
bool isRate(const QString& text) { return isPlainDecimal(text); }

double averageCost(double q, double r, double s, double c)
{
    const double units = q + s;
    // No units at all leaves no average, so the new rate stands; this happens with nothing held
    // and nothing added, or with a negative stock that the quantity exactly cancels.
    if (units == 0)
        return r;
    const double value = roundHalfEven2(q * r + s * c);
    return roundHalfEven2(value / units);
}

double averageLines(double stock, double cost, const QList<StoredLine>& lines)
{
    for (const StoredLine& l : lines) {
        cost = averageCost(l.qty, l.rate, stock, cost);
        stock += l.qty;
    }
    return cost;
}

namespace {
// The run of cents, first to last, from which the lines averaged again on a
// stock left above 0 give back the cost (first > last when none does). On a
// stock above 0 a line's average never falls as the cost under it rises, so
// those cents lie side by side, and both ends are found by halving.
std::pair<qint64, qint64> centsGivingBack(double stockLeft, double cost, const QList<StoredLine>& lines,
                                          const std::function<bool(double)>& givesBack)
{
    // averaged is the lines' average from a base of cent/100; above marks a cent that does not
    // give the cost back and averages higher than it.
    const auto averaged = [&](qint64 cent) { return averageLines(stockLeft, double(cent) / 100, lines); };
    const auto above = [&](qint64 cent) { return !givesBack(double(cent) / 100) && averaged(cent) > cost; };
    // A cent whose average is above the cost closes the halving from above.
    qint64 top = std::max<qint64>(1, qint64(std::ceil(cost * 100)));
    // top doubles until its average lies above the cost, capped at 2^50 cents so the loop ends.
    while (!above(top) && top < (qint64(1) << 50))
        top *= 2;
    // The lowest cent of 0..top + 1 from which on the test holds.
    const auto lowest = [&](const std::function<bool(qint64)>& holds) {
        // Binary search: hi always holds the test and every cent below lo has failed it; the
        // result is top + 1 when no cent up to top holds.
        qint64 lo = 0, hi = top + 1;
        while (lo < hi) {
            const qint64 mid = lo + (hi - lo) / 2;
            if (holds(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    // first is the lowest cent that gives back or lies above; last is the cent just below the
    // lowest one above. When no cent gives back, both searches meet at the same cent and first
    // ends one above last.
    const qint64 first = lowest([&](qint64 k) { return givesBack(double(k) / 100) || above(k); });
    return {first, lowest(above) - 1};
}
} // namespace

// Example: stock 20 at 1.50 with one stored line of 10 at 2.00 leaves 10 units and a value of
// 30.00 − 20.00 = 10.00, so the target base is 1.00. Averaging 10 at 2.00 onto 10 at 1.00 gives
// 1.50 back, so base.cost is 1.00 and givesBackCost is true.
StockBase withoutStoredLines(double stock, double cost, const QList<StoredLine>& lines)
{
    // Sums of the stored quantities and of their values at their own rates.
    double qty = 0, value = 0;
    for (const StoredLine& l : lines) {
        qty += l.qty;
        value += l.qty * l.rate;
    }
    // The stock left is the present stock less every stored quantity; the cost starts at the
    // present cost, with givesBackCost false until a base is found.
    StockBase base{stock - qty, cost, false};
    const double valueLeft = stock * cost - value;
    const std::function<bool(double)> givesBack = [&](double c) {
        // A base gives back when the lines averaged on the stock left land within 5e-7 of the
        // present cost, well under half a cent.
        return std::abs(averageLines(base.stock, c, lines) - cost) < 5e-7;
    };
    // The plain value per unit left, used only when the stock left is above 0 and the value left
    // is not negative; otherwise the present cost.
    const double start = base.stock > 0 && valueLeft >= 0 ? valueLeft / base.stock : cost;
    if (base.stock > 0) {
        // The base nearest the value left over the stock left, that value
        // taken as no less than 0: it falls a little below 0 where the
        // present cost was rounded down (10 at 0.00 and 10 at 1.01 make 20 at
        // 0.50, from a base of 0.00).
        const auto [first, last] = centsGivingBack(base.stock, cost, lines, givesBack);
        const double target = std::max(valueLeft, 0.0) / base.stock;
        if (first <= last) {
            // The target, rounded to the cent, is pulled into the run found, so the base taken is
            // the giving-back cent nearest the target; it is tested once more before use.
            const double cent = double(std::clamp(std::llround(roundHalfEven2(target) * 100), first, last));
            if (givesBack(cent / 100)) {
                base.cost = cent / 100;
                base.givesBackCost = true;
                return base;
            }
        }
    } else {
        // No stock left: the present cost, or a cent near it. A cent of the
        // base moves the lines' average by stock left / present stock of a
        // cent, and the present cost gives itself back to within about a
        // cent: the base sought lies within about present stock / stock left
        // cents of it. Twice that is tried, nearest first.
        const double reach =
            base.stock == 0 ? 0 : std::min(10000.0, 2 + std::ceil(2 * std::abs(stock / base.stock)));
        // The centre is start rounded to a whole cent, counted in cents.
        const double centre = std::round(roundHalfEven2(start) * 100);
        // At a stock left of exactly 0 the base cost is weighted by 0 in the first line's average,
        // so no cent changes the result; reach is 0 and only the centre is tried. Example: present
        // stock 20 and stock left −5 give 2 + ceil(8) = 10 cents each side.
        for (double k = 0; k <= reach; ++k) {
            double nearer = (centre + k) / 100, farther = (centre - k) / 100;
            // Of the two cents k away, the one closer to start is tried first; at k = 0 both are
            // the centre.
            if (std::abs(farther - start) < std::abs(nearer - start))
                std::swap(nearer, farther);
            for (const double c : {nearer, farther}) {
                // A negative cost is never taken as a base.
                if (c >= 0 && givesBack(c)) {
                    base.cost = c;
                    base.givesBackCost = true;
                    return base;
                }
            }
        }
    }
    // Where no base gives the present cost back, the start itself, to the cent.
    base.cost = start == cost ? cost : roundHalfEven2(start);
    return base;
}

// Only ASCII digits are accepted, with blanks around; a sign, a point or empty text is refused.
// Example: "0007" counts as 7 and "000" as 0.
bool isDocumentNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar ch : t)
        if (!(ch >= u'0' && ch <= u'9'))
            return false;
    // Leading zeros do not count; beyond 18 digits the number is too large
    // whatever they are.
    QString digits = t;
    // One digit is always kept, so a run of zeros leaves "0".
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    bool ok = false;
    // Eighteen digits always fit a qint64; longer text is not parsed and is refused.
    const qint64 v = digits.size() <= 18 ? digits.toLongLong(&ok) : 0;
    return ok && v <= kMaxDocumentNumber;
}

QVariant documentNumberParam(const QString& text)
{
    // A valid number is bound as a 64-bit integer; anything else, empty text included, is bound as
    // 0.
    return isDocumentNumber(text) ? QVariant(text.trimmed().toLongLong()) : QVariant(qint64(0));
}

QString documentNumberRefusal(const QString& boxName)
{
    // The upper bound in the message is the same constant isDocumentNumber checks against.
    return QStringLiteral("The ") + boxName + QStringLiteral(" must be a whole number from 0 to ")
           + QString::number(kMaxDocumentNumber) + QStringLiteral(", written in digits only; please correct it.");
}

// Turns a stored value into display text: a Null or invalid text value shows empty, a whole number
// shows as stored, and anything else is shown from its real value.
QString storedNumberText(const QVariant& asText, const QVariant& asReal)
{
    if (asText.isNull() || !asText.isValid())
        return {};
    const QString text = asText.toString().trimmed();
    // One leading minus is allowed; "-" alone leaves no digits and is not whole.
    const QString digits = text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    bool whole = !digits.isEmpty();
    for (QChar ch : digits)
        whole = whole && ch >= u'0' && ch <= u'9';
    // Whole text is returned as stored, keeping digits that a double could not hold exactly.
    if (whole)
        return text;
    bool ok = false;
    const double v = asReal.toDouble(&ok);
    // When the real value cannot be read, or is infinite or NaN, the stored text is shown as it
    // is.
    if (!ok || !std::isfinite(v))
        return text;
    // The shortest fixed-point text that reads back as this very double.
    char buf[400];
    // Adding 0.0 turns a negative zero into 0, so "0" is shown and not "-0". Example: a text of
    // "12.50" with a real of 12.5 shows "12.5".
    const auto res = std::to_chars(buf, buf + sizeof buf, v + 0.0, std::chars_format::fixed);
    if (res.ec != std::errc())
        return text;
    return QString::fromLatin1(buf, res.ptr - buf);
}

// The reverse of storedNumberText: whole text is bound as a 64-bit integer, other numeric text as
// a double, and anything else as 0. Example: "12" binds 12, "12.5" binds 12.5 and "abc" binds 0.
QVariant storedNumberParam(const QString& shown)
{
    const QString t = shown.trimmed();
    bool ok = false;
    const qlonglong whole = t.toLongLong(&ok);
    if (ok)
        return QVariant(qint64(whole));
    const double v = t.toDouble(&ok);
    return ok ? QVariant(v) : QVariant(qint64(0));
}

} // namespace stockentry

// The row is parented to the window as a QObject; the controls are copied and the options moved
// in, then every signal is connected once.
StockEntryRow::StockEntryRow(QWidget* window, const StockEntryControls& controls, StockEntryOptions options)
    : QObject(window), c(controls), o(std::move(options)), m_window(window)
{
    wire(window);
}

// Key handlers get the key code by reference and set it to 0 once they have acted on it; Enter is
// code 13.
void StockEntryRow::wire(QWidget*)
{
    // Group box and list.
    connect(c.txtitemgroup, &QLineEdit::textChanged, this, [this] { groupChanged(); });
    connect(c.txtitemgroup, &TextBox::KeyDown, this,
            [this](int& k, Qt::KeyboardModifiers) { searchKey(c.txtitemgroup, c.flxitemgroup, k); });
    connect(c.txtitemgroup, &TextBox::KeyPress, this, [this](int& k) {
        if (k != 13)
            return;
        k = 0;
        // Enter in the group box searches only when the box is empty, then goes into the list if
        // it has rows, or on to the item name box.
        searchEnter(c.txtitemgroup, c.flxitemgroup, &StockEntryRow::getitemgroups, c.txtItemName);
    });
    connect(c.flxitemgroup, &FlexGrid::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            pickGroup();
        }
    });
    connect(c.flxitemgroup, &FlexGrid::DblClick, this, [this] { pickGroup(); });

    // Item box and list. Typing a name drops the item chosen before, so a
    // line never books an item other than the one picked.
    connect(c.txtItemName, &QLineEdit::textEdited, this, [this] { c.txtitemid->clear(); });
    // The textEdited connection above fires only on the user's typing, never on setText, so a name
    // filled in by pickItem or editGridLine keeps its id; textChanged fires on both and reruns the
    // search.
    connect(c.txtItemName, &QLineEdit::textChanged, this, [this] { itemChanged(); });
    connect(c.txtItemName, &TextBox::KeyDown, this,
            [this](int& k, Qt::KeyboardModifiers) { searchKey(c.txtItemName, c.flxitemlist, k); });
    connect(c.txtItemName, &TextBox::KeyPress, this, [this](int& k) {
        if (k != 13)
            return;
        k = 0;
        // There is no next box here, so with no matches Enter stays in the item box.
        searchEnter(c.txtItemName, c.flxitemlist, &StockEntryRow::getitemdetails, nullptr);
    });
    connect(c.flxitemlist, &FlexGrid::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            pickItem();
        }
    });
    connect(c.flxitemlist, &FlexGrid::DblClick, this, [this] { pickItem(); });

    // The Enter steps.
    const auto onEnter = [this](TextBox* box, void (StockEntryRow::*step)()) {
        connect(box, &TextBox::KeyPress, this, [this, step](int& k) {
            if (k == 13) {
                k = 0;
                (this->*step)();
            }
        });
    };
    onEnter(c.txtpurchaseqty, &StockEntryRow::txtpurchaseqty_Enter);
    onEnter(c.txtpurrate, &StockEntryRow::txtpurrate_Enter);
    onEnter(c.txtsalesrate, &StockEntryRow::txtsalesrate_Enter);
    connect(c.txttotamount, &TextBox::KeyPress, this, [this](int& k) {
        // The total is worked out, never typed: only Enter acts.
        if (k == 13)
            addItemToGrid();
        // The code is set to 0 for every key, Enter included.
        k = 0;
    });
    connect(c.txtavgcost, &QLineEdit::textChanged, this, [this] { avgCostChanged(); });

    // Totals.
    connect(c.txtgrossamount, &QLineEdit::textChanged, this, [this] { grossChanged(); });
    connect(c.txtdiscountamount, &QLineEdit::textChanged, this, [this] { discountChanged(); });
    connect(c.txtNetAmount, &QLineEdit::textChanged, this, [this] { netChanged(); });
    connect(c.txtdiscountamount, &TextBox::KeyPress, this, [this](int& k) {
        // The discount's Enter is taken only when the window supplied onDiscountEnter; otherwise
        // the key is left as it was.
        if (k == 13 && o.onDiscountEnter) {
            k = 0;
            o.onDiscountEnter();
        }
    });

    // Double-clicking a grid line moves it back into the entry boxes for editing.
    connect(c.FlxItemDetailes, &FlexGrid::DblClick, this, [this] { editGridLine(); });
}

// ---------------------------------------------------------------- pick lists

bool StockEntryRow::listHasRows(const FlexGrid* list) { return !list->isHidden() && list->Rows() > 1; }

void StockEntryRow::enterList(FlexGrid* list)
{
    // The list comes to the front and its first data row becomes current when the header was
    // current, so Enter in it picks a real row.
    list->raise();
    if (list->Row() < 1)
        list->setRow(1);
    list->setFocus();
}

void StockEntryRow::searchKey(TextBox*, FlexGrid* list, int& keyCode)
{
    // Only the Down arrow acts, and only into a visible list that has rows; the key is then set to
    // 0.
    if (keyCode == Qt::Key_Down && listHasRows(list)) {
        enterList(list);
        keyCode = 0;
    }
}

void StockEntryRow::searchEnter(TextBox* box, FlexGrid* list, void (StockEntryRow::*search)(), TextBox* next)
{
    // Typing already ran the search on each change, so Enter searches again only when the box is
    // empty.
    if (box->text().isEmpty())
        (this->*search)();
    if (listHasRows(list))
        enterList(list);
    else if (next)
        next->setFocus();
}

void StockEntryRow::groupChanged()
{
    // With groupChangeEmptiesItemId set, any change to the group text drops the item picked.
    if (o.groupChangeEmptiesItemId)
        c.txtitemid->clear();
    if (c.txtitemgroup->text().isEmpty())
        c.flxitemgroup->hide();
    else
        getitemgroups();
}

void StockEntryRow::itemChanged()
{
    // With itemSearchNeedsGroupText set, no item search runs until a group is typed, and the list
    // stays hidden.
    if (!c.txtItemName->text().isEmpty() && (!o.itemSearchNeedsGroupText || !c.txtitemgroup->text().isEmpty()))
        getitemdetails();
    else
        c.flxitemlist->hide();
}

void StockEntryRow::fillPickList(FlexGrid* list, Recordset& rs, const QStringList& fields)
{
    // An empty result leaves the list as the caller set it and does not show it.
    if (rs.EOF_())
        return;
    // Drawing is held off while the rows are added one at a time.
    list->setRedraw(false);
    for (; !rs.EOF_(); rs.MoveNext()) {
        const int r = list->Rows();
        // Each record adds one row; column n holds fields[n], with Null shown as empty.
        list->setRows(r + 1);
        for (int col = 0; col < fields.size(); ++col)
            list->setTextMatrix(r, col, nullToEmpty(rs.field(fields[col])));
    }
    list->setRedraw(true);
    list->show();
    list->raise();
}

void StockEntryRow::getitemgroups()
{
    FlexGrid* g = c.flxitemgroup;
    // The list is cut back to its header row before it is refilled.
    g->setRows(1);
    // The typed text is a bound value: an apostrophe is searched as itself,
    // and a bracket too, on every server; "%" and "_" are wildcards.
    Recordset rs = db().query(QStringLiteral("select * from Item_MerchandizeCategory where MerchandizeCategory like ? "
                                             "order by MerchandizeCategory"),
                              {db().likeText(c.txtitemgroup->text()) + QLatin1Char('%')});
    // Column 0 holds the group's name and column 1 its mcid, as pickGroup reads them.
    fillPickList(g, rs, {QStringLiteral("MerchandizeCategory"), QStringLiteral("mcid")});
}

void StockEntryRow::getitemdetails()
{
    FlexGrid* g = c.flxitemlist;
    g->setRows(1);
    // The query text is built only from fixed column names; the typed values are bound.
    QString columns = o.itemListHasCode ? QStringLiteral("itemcode,itemname,salesrate,costrate")
                                        : QStringLiteral("itemname,salesrate,costrate");
    if (o.itemById)
        columns += QStringLiteral(",itemid");
    // At most 50 items are listed: those of the group whose id is in txtmcid, with the typed text
    // anywhere in the name.
    Recordset rs = db().query(QStringLiteral("select top(50)") + columns
                                  + QStringLiteral(" from item_master where MCId = ? and itemname like ? order by itemname"),
                              {numberParam(c.txtmcid->text()),
                               QLatin1Char('%') + db().likeText(c.txtItemName->text()) + QLatin1Char('%')});
    // The list's columns follow this order, not the select's: 0 name, 1 sales rate, 2 cost rate,
    // then item code and item id when asked for. The id therefore lands in column 4 with a code
    // and in column 3 without one.
    QStringList fields{QStringLiteral("itemname"), QStringLiteral("salesrate"), QStringLiteral("costrate")};
    if (o.itemListHasCode)
        fields << QStringLiteral("itemcode");
    if (o.itemById)
        fields << QStringLiteral("itemid");
    fillPickList(g, rs, fields);
}

void StockEntryRow::pickGroup()
{
    FlexGrid* g = c.flxitemgroup;
    // Nothing is picked from a list holding only its header, or with no current data row.
    if (g->Rows() < 2 || g->Row() < 1)
        return;
    const QString name = g->TextMatrix(g->Row(), 0);
    const QString id = g->TextMatrix(g->Row(), 1);
    // Setting the group text reruns the group search and refills this list, so the list is emptied
    // and hidden only afterwards.
    c.txtitemgroup->setText(name);
    c.txtmcid->setText(id);
    // Clearing the item boxes drops what was entered for an item of the previous group; emptying
    // the name also hides the item list.
    for (TextBox* t : {c.txtItemName, c.txtpurchaseqty, c.txtpurrate, c.txtsalesrate, c.txttotamount,
                       c.txtstockinhand, c.txtpcscost, c.txtavgcost})
        t->clear();
    g->setRows(1);
    g->hide();
    c.txtItemName->setFocus();
}

void StockEntryRow::pickItem()
{
    FlexGrid* g = c.flxitemlist;
    if (g->Rows() < 2 || g->Row() < 1)
        return;
    const int r = g->Row();
    // All cells are read before the name is set, because setting it reruns the item search, which
    // empties and refills this list.
    const QString name = g->TextMatrix(r, 0);
    const QString sales = g->TextMatrix(r, 1);
    const QString cost = g->TextMatrix(r, 2);
    const QString itemId = o.itemById ? g->TextMatrix(r, o.itemListHasCode ? 4 : 3) : QString();
    c.txtItemName->setText(name);
    c.txtsalesrate->setText(sales);
    c.txtpurrate->setText(cost);
    // The lookup fills the item id, stock in hand and cost boxes; with itemById the id from the
    // list picks the exact item.
    if (o.itemById)
        lookupItemById(itemId);
    else
        lookupItem(name);
    c.flxitemgroup->hide();
    g->setRows(1);
    g->hide();
    // Enabling the quantity box lets the quantity step begin.
    c.txtpurchaseqty->setEnabled(true);
    c.txtpurchaseqty->setFocus();
}

bool StockEntryRow::lookupItem(const QString& name)
{
    // Names may repeat across groups: the lowest item id answers.
    Recordset rs = db().query(
        QStringLiteral("select itemid,StockIn,Stockout,CostRate from item_master where itemname=? order by itemid"),
        {sqlValue(name)});
    // fillItem reads only the first row, which is the lowest id.
    return fillItem(rs);
}

bool StockEntryRow::lookupItemById(const QString& itemId)
{
    Recordset rs = db().query(QStringLiteral("select itemid,StockIn,Stockout,CostRate from item_master where itemid=?"),
                              {numberParam(itemId)});
    return fillItem(rs);
}

bool StockEntryRow::fillItem(Recordset& rs)
{
    // With no such item the result is false, and every box keeps what it held.
    if (rs.EOF_())
        return false;
    // Columns are read by position: 0 id, 1 stock in, 2 stock out, 3 cost rate.
    c.txtitemid->setText(plainNumber(rs.number(0)));
    // Stock in hand is what came in less what went out, for every kind of pick.
    double stock = rs.number(1) - rs.number(2);
    double cost = rs.number(3);
    // An entry being edited shows the item as its save will average the
    // lines on: without what the stored entry put in.
    if (o.storedLines) {
        // storedLines gives the lines the stored entry holds for this item; with none, the item's
        // figures are shown unchanged.
        if (const QList<StoredLine> lines = o.storedLines(qint64(rs.number(0))); !lines.isEmpty()) {
            const StockBase base = withoutStoredLines(stock, cost, lines);
            stock = base.stock;
            cost = base.cost;
        }
    }
    // Cost per piece and average cost both start at the item's cost; workOutAverage later averages
    // on stockinhand and pcscost.
    c.txtpcscost->setText(plainNumber(cost));
    c.txtstockinhand->setText(plainNumber(stock));
    c.txtavgcost->setText(plainNumber(cost));
    return true;
}

// ---------------------------------------------------------------- Enter steps

bool StockEntryRow::refuse(const char* message, TextBox* focus)
{
    // Shows the message, puts the caret back in the box with its text selected, and returns false
    // so a check can return it directly.
    msgBox(QString::fromLatin1(message), MbIcon::Information);
    if (focus) {
        focus->setFocus();
        focus->selectAll();
    }
    return false;
}

void StockEntryRow::txtpurchaseqty_Enter()
{
    const QString q = c.txtpurchaseqty->text();
    // Enter does nothing until a quantity is typed.
    if (q.isEmpty())
        return;
    if (!isWholeQuantity(q)) {
        refuse(kNoQty, c.txtpurchaseqty);
        return;
    }
    // The rate box becomes usable only after a valid quantity.
    c.txtpurrate->setEnabled(true);
    c.txtpurrate->setFocus();
    c.txtpurrate->selectAll();
}

void StockEntryRow::workOutAverage()
{
    // Works from the boxes as they stand: the new quantity at the purchase rate, averaged onto
    // stock in hand at the cost per piece.
    const double q = val(c.txtpurchaseqty->text());
    const double r = val(c.txtpurrate->text());
    const double s = val(c.txtstockinhand->text());
    const double cost = val(c.txtpcscost->text());
    c.txtavgcost->setText(plainNumber(averageCost(q, r, s, cost)));
}

void StockEntryRow::txtpurrate_Enter()
{
    const QString rate = c.txtpurrate->text();
    if (rate.isEmpty())
        return;
    if (!isRate(rate)) {
        refuse(kBadPurRate, c.txtpurrate);
        return;
    }
    // The quantity is checked again, as it may have changed since the rate box was enabled.
    if (!isWholeQuantity(c.txtpurchaseqty->text())) {
        refuse(kNoQty, c.txtpurchaseqty);
        return;
    }
    // The line total is rate times quantity, and the average is then worked out from the same
    // boxes.
    c.txttotamount->setText(plainNumber(val(rate) * val(c.txtpurchaseqty->text())));
    workOutAverage();
    c.txtsalesrate->setFocus();
    c.txtsalesrate->selectAll();
}

void StockEntryRow::txtsalesrate_Enter()
{
    const QString sales = c.txtsalesrate->text();
    // An empty sales rate passes this test; only text that is not a plain decimal is refused here.
    if (!sales.isEmpty() && !isRate(sales)) {
        refuse(kBadSalesRate, c.txtsalesrate);
        return;
    }
    // A sales rate below the purchase rate is refused with a message, and the focus goes back to
    // the rate step.
    if (val(sales) < val(c.txtpurrate->text())) {
        msgBox(QString::fromLatin1(kSalesBelowCost), MbIcon::Information);
        // A rate box not yet enabled cannot take the focus: the quantity
        // step comes first then.
        TextBox* back = c.txtpurrate->isEnabled() ? c.txtpurrate : c.txtpurchaseqty;
        back->setFocus();
        back->selectAll();
        return;
    }
    // An empty rate keeps the focus in its box until one is typed.
    if (sales.isEmpty()) {
        c.txtsalesrate->setFocus();
        c.txtsalesrate->selectAll();
        return;
    }
    // The focus moves to the total box, where Enter adds the line.
    c.txttotamount->setFocus();
    c.txttotamount->setText(plainNumber(val(c.txtpurrate->text()) * val(c.txtpurchaseqty->text())));
}

bool StockEntryRow::isDuplicate() const
{
    const FlexGrid* g = c.FlxItemDetailes;
    for (int r = 1; r < g->Rows(); ++r) {
        // ByName compares the grid's name with the name box as typed; the other mode compares the
        // numbers read from both id cells, skipping rows that have no id.
        if (o.duplicate == StockEntryOptions::Duplicate::ByName) {
            if (g->TextMatrix(r, colItemName) == c.txtItemName->text())
                return true;
        } else if (!g->TextMatrix(r, colItemId).isEmpty()
                   && val(g->TextMatrix(r, colItemId)) == val(c.txtitemid->text())) {
            return true;
        }
    }
    return false;
}

bool StockEntryRow::addItemToGrid()
{
    // beforeAdd runs before any check, on every attempt.
    if (o.beforeAdd)
        o.beforeAdd();

    // A group of blanks is no group: its line would be dropped as blank.
    if (c.txtitemgroup->text().trimmed().isEmpty())
        return refuse(kNoGroup, c.txtitemgroup);
    if (c.txtItemName->text().isEmpty())
        return refuse(kNoItem, c.txtItemName);
    // A line books the item picked: a typed name that was never picked (or
    // found) has no item id.
    if (val(c.txtitemid->text()) <= 0)
        return refuse(kNoItem, c.txtItemName);
    // Stock, line total and average cost must agree: a whole quantity above 0.
    if (!isWholeQuantity(c.txtpurchaseqty->text()))
        return refuse(kNoQty, c.txtpurchaseqty);
    // When the rate box is not enabled yet, the quantity box takes the focus instead.
    if (!isRate(c.txtpurrate->text()))
        return refuse(kBadPurRate, c.txtpurrate->isEnabled() ? c.txtpurrate : c.txtpurchaseqty);
    // A missing sales rate is refused without moving the focus.
    if (c.txtsalesrate->text().isEmpty())
        return refuse(kNoSalesRate, nullptr);
    if (!isRate(c.txtsalesrate->text()))
        return refuse(kBadSalesRate, c.txtsalesrate);
    if (isDuplicate())
        return refuse(kDuplicate, c.txtItemName);

    // The average cost is never left out: a row whose cost was not worked
    // out yet gets it now.
    if (c.txtavgcost->text().trimmed().isEmpty())
        workOutAverage();

    FlexGrid* g = c.FlxItemDetailes;
    // A grid holding only one row, with no name in it, is cut back to its header first.
    if (g->Rows() == 2 && g->TextMatrix(1, colItemName).isEmpty())
        g->setRows(1);

    double lineNo;
    if (c.txtslno->text().isEmpty()) {
        // The next number above every line, also when the window has set its
        // counter back while lines stayed (Cancel answered No, the hold button).
        int highest = 0;
        for (int r = 1; r < g->Rows(); ++r)
            if (isLine(r))
                highest = std::max(highest, int(val(g->TextMatrix(r, colSlNo))));
        *c.slno = qint16(std::max(int(*c.slno), highest) + 1);
        lineNo = *c.slno;
    } else {
        lineNo = val(c.txtslno->text());
    }

    // The new row is appended at the bottom and filled; the sort moves it afterwards.
    const int r = g->Rows();
    g->setRows(r + 1);
    g->setTextMatrix(r, colItemId, plainNumber(val(c.txtitemid->text())));
    g->setTextMatrix(r, colSlNo, plainNumber(lineNo));
    g->setTextMatrix(r, colGroup, c.txtitemgroup->text().trimmed());
    g->setTextMatrix(r, colItemName, c.txtItemName->text().trimmed());
    g->setTextMatrix(r, colQty, plainNumber(val(c.txtpurchaseqty->text())));
    g->setTextMatrix(r, colPurRate, format00(val(c.txtpurrate->text())));
    g->setTextMatrix(r, colSalesRate, format00(val(c.txtsalesrate->text())));
    g->setTextMatrix(r, colTotal, format00(val(c.txttotamount->text())));
    g->setTextMatrix(r, colAvgCost, format00(val(c.txtavgcost->text())));
    g->setRow(r);
    g->setCol(colSalesRate);
    // The sales rate cell of the new row is set bold.
    g->setCellFontBold(true);

    c.txtslno->clear();
    // The new line's number is kept so its row can be found again after the sort.
    const QString newLine = g->TextMatrix(r, colSlNo);
    // Any blank row is dropped first, then the rows are sorted highest number first.
    removeBlankRow();
    sortdesc_grid();
    // With NewLine the new line becomes the current row; otherwise the current row is only pulled
    // back into the grid if the sort left it past the end.
    if (o.currentAfterSort == StockEntryOptions::CurrentAfterSort::NewLine) {
        for (int i = 1; i < g->Rows(); ++i)
            if (g->TextMatrix(i, colSlNo) == newLine) {
                g->setRow(i);
                break;
            }
    } else if (g->Row() >= g->Rows()) {
        g->setRow(g->Rows() - 1);
    }
    // Renumbering closes the gaps, then the totals are summed again.
    renumberLines();
    getTotQtyAmount();

    // The entry boxes and the item id are emptied, so the next line starts from the group box.
    emptyEntryBoxes();
    c.txtitemid->clear();
    c.txtitemgroup->setFocus();
    return true;
}

// Leaves txtitemid and txtslno as they are.
void StockEntryRow::emptyEntryBoxes()
{
    for (TextBox* t : {c.txtItemName, c.txtitemgroup, c.txtpurchaseqty, c.txtpurrate, c.txtsalesrate, c.txttotamount,
                       c.txtstockinhand, c.txtpcscost, c.txtavgcost})
        t->clear();
}

void StockEntryRow::hidePickLists()
{
    c.flxitemgroup->hide();
    c.flxitemlist->hide();
}

void StockEntryRow::avgCostChanged()
{
    const QString t = c.txtavgcost->text();
    if (t.isEmpty())
        return;
    // Rounds to the cent, half to even; setting the rounded text fires this handler again, which
    // then finds the text unchanged and stops.
    const QString rounded = plainNumber(roundHalfEven2(val(t)));
    if (rounded != t)
        c.txtavgcost->setText(rounded);
}

// ---------------------------------------------------------------- grid

void StockEntryRow::removeBlankRow()
{
    FlexGrid* g = c.FlxItemDetailes;
    const int rows = g->Rows();
    for (int r = 1; r < rows; ++r) {
        // Only the first row missing an id or a group is removed; when it is the grid's only data
        // row, the grid is cut back to its header instead.
        if (g->TextMatrix(r, colItemId).isEmpty() || g->TextMatrix(r, colGroup).isEmpty()) {
            if (g->Rows() == 2)
                g->setRows(1);
            else
                g->RemoveItem(r);
            return;
        }
    }
}

void StockEntryRow::sortdesc_grid()
{
    FlexGrid* g = c.FlxItemDetailes;
    // Sorts the rows numerically on the line-number column, highest first.
    g->setCol(colSlNo);
    g->setColSel(colSlNo);
    g->setSort(FlexGrid::flexSortNumericDescending);
}

void StockEntryRow::getTotQtyAmount()
{
    const FlexGrid* g = c.FlxItemDetailes;
    // Every row past the header is summed, blank rows included.
    double qty = 0, gross = 0;
    for (int r = 1; r < g->Rows(); ++r) {
        qty += val(g->TextMatrix(r, colQty));
        gross += val(g->TextMatrix(r, colTotal));
    }
    c.txttotqty->setText(plainNumber(roundHalfEven2(qty)));
    c.txtgrossamount->setText(format00(gross));
    // Net is gross plus VAT less discount; the gross box's own change handler may already have set
    // VAT and net from the same figures.
    setNet(val(c.txtgrossamount->text()) + val(c.txtVATtotal->text()) - val(c.txtdiscountamount->text()));
    c.txttotitems->setText(QString::number(lineCount()));
}

bool StockEntryRow::isLine(int r) const
{
    const FlexGrid* g = c.FlxItemDetailes;
    // A line is a data row with both an item id and a group; other rows are blanks that
    // removeBlankRow and prepareLinesForSave drop.
    return r >= 1 && r < g->Rows() && !g->TextMatrix(r, colItemId).isEmpty() && !g->TextMatrix(r, colGroup).isEmpty();
}

int StockEntryRow::lineCount() const
{
    int n = 0;
    for (int r = 1; r < c.FlxItemDetailes->Rows(); ++r)
        n += isLine(r) ? 1 : 0;
    return n;
}

void StockEntryRow::renumberLines()
{
    FlexGrid* g = c.FlxItemDetailes;
    // Each line by its present number; row -1 stands for the line in the
    // entry row. Equal numbers keep the grid's order.
    struct Numbered {
        double number;
        int row;
    };
    QList<Numbered> lines;
    for (int r = 1; r < g->Rows(); ++r)
        if (isLine(r))
            lines.append({val(g->TextMatrix(r, colSlNo)), r});
    // The line in the entry boxes keeps its place among the lines while it is being edited.
    if (!c.txtslno->text().trimmed().isEmpty())
        lines.append({val(c.txtslno->text()), -1});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Numbered& a, const Numbered& b) { return a.number > b.number; });
    const int n = int(lines.size());
    for (int i = 0; i < n; ++i) {
        const QString number = QString::number(n - i);
        if (lines[i].row < 0) {
            // Only numbers that change are written.
            if (c.txtslno->text() != number)
                c.txtslno->setText(number);
        } else if (g->TextMatrix(lines[i].row, colSlNo) != number) {
            g->setTextMatrix(lines[i].row, colSlNo, number);
        }
    }
    *c.slno = qint16(n);
}

void StockEntryRow::prepareLinesForSave()
{
    FlexGrid* g = c.FlxItemDetailes;
    // Rows are removed in place, and r moves on only past a line that is kept.
    for (int r = 1; r < g->Rows();) {
        if (isLine(r)) {
            ++r;
            continue;
        }
        if (g->Rows() == 2)
            g->setRows(1);
        else
            g->RemoveItem(r);
    }
    // A line taken back and not added again is not stored: its number goes
    // to no line.
    c.txtslno->clear();
    renumberLines();
    c.txttotitems->setText(QString::number(lineCount()));
}

void StockEntryRow::takeStock()
{
    const FlexGrid* g = c.FlxItemDetailes;
    for (int r = 1; r < g->Rows(); ++r) {
        if (!isLine(r))
            continue;
        const QVariant itemId = numberParam(g->TextMatrix(r, colItemId).trimmed());
        Recordset item = db().query(
            QStringLiteral("select StockIn, Stockout, CostRate from Item_Master where Itemid = ?"), {itemId});
        // An item deleted since the line was entered has no stock to raise.
        if (item.EOF_())
            continue;
        // The new average is the line's quantity at its purchase rate, averaged onto the item's
        // stock in hand (in less out) at its stored cost, read fresh for each line.
        const double qty = val(g->TextMatrix(r, colQty));
        const double cost = averageCost(qty, val(g->TextMatrix(r, colPurRate)), item.number(0) - item.number(1),
                                        item.number(2));
        // A stock never counted (Null) counts as 0, so the quantity is not lost.
        db().exec(QStringLiteral("update Item_Master set StockIn = coalesce(StockIn,0) + ?,SalesRate = ?,CostRate = ? "
                                 "where Itemid = ?"),
                  {numberParam(g->TextMatrix(r, colQty)), numberParam(g->TextMatrix(r, colSalesRate)),
                   boundNumber(cost), itemId});
    }
}

int StockEntryRow::currentLine()
{
    // Returns 0 when the grid holds only its header; a current header row is moved to row 1.
    FlexGrid* g = c.FlxItemDetailes;
    if (g->Rows() < 2)
        return 0;
    if (g->Row() < 1)
        g->setRow(1);
    return g->Row();
}

void StockEntryRow::editGridLine()
{
    FlexGrid* g = c.FlxItemDetailes;
    const int r = currentLine();
    // Only a row with an item id can be taken back.
    if (r < 1 || g->TextMatrix(r, colItemId).isEmpty())
        return;
    // A line already in the entry boxes (group text typed) must be added or cleared before another
    // is taken back.
    if (!c.txtitemgroup->text().isEmpty()) {
        msgBox(QString::fromLatin1(kEditRefused), MbIcon::Information);
        return;
    }
    const auto cell = [&](int col) { return g->TextMatrix(r, col).trimmed(); };
    // The line's own average cost is saved before the lookup writes the item's cost into the
    // average box.
    const QString lineAvg = cell(colAvgCost);
    c.txtslno->setText(cell(colSlNo));
    c.txtitemgroup->setText(cell(colGroup));
    c.txtItemName->setText(cell(colItemName));
    c.txtpurchaseqty->setText(cell(colQty));
    c.txtpurrate->setText(cell(colPurRate));
    c.txtsalesrate->setText(cell(colSalesRate));
    c.txttotamount->setText(cell(colTotal));
    // The item id is set after the group, whose change handler can clear it.
    c.txtitemid->setText(cell(colItemId));
    const QString itemId = c.txtitemid->text();
    // The lookup refreshes stock in hand and cost per piece; by name it may land on another item
    // of the same name, so the id is set again afterwards.
    if (o.itemById)
        lookupItemById(itemId);
    else
        lookupItem(c.txtItemName->text());
    // The line keeps the item it booked, and its own average cost until the
    // rate is entered again.
    c.txtitemid->setText(itemId);
    c.txtavgcost->setText(lineAvg);
    // The line leaves the grid while it is in the entry boxes; setting the texts ran the searches
    // and showed the pick lists, so they are hidden.
    removeCurrentLine();
    hidePickLists();
}

void StockEntryRow::removeCurrentLine()
{
    FlexGrid* g = c.FlxItemDetailes;
    if (const int r = currentLine(); r >= 1) {
        if (g->Rows() == 2)
            g->setRows(1);
        else
            g->RemoveItem(r);
    }
    // Renumbering counts the line in the entry boxes too, so its number stays held.
    renumberLines();
    getTotQtyAmount();
}

void StockEntryRow::deleteCurrentLine()
{
    FlexGrid* g = c.FlxItemDetailes;
    const int r = currentLine();
    if (r < 1)
        return;
    const QString name = g->TextMatrix(r, colItemName);
    // Only Yes removes the line.
    if (msgBox(deleteQuestion(name), MbIcon::Information, MbButtons::YesNo) == MbResult::Yes)
        removeCurrentLine();
}

// ---------------------------------------------------------------- totals

void StockEntryRow::withoutTotals(const std::function<void()>& f)
{
    // Holds off the three total handlers while f runs; the earlier flag is put back, so a nested
    // call leaves an outer one quiet.
    const bool was = m_quietTotals;
    m_quietTotals = true;
    f();
    m_quietTotals = was;
}

// VAT and net are worked out again from the present gross.
void StockEntryRow::workOutVat() { grossChanged(); }

void StockEntryRow::setNet(double value)
{
    const QString t = format00(value);
    // Writes only a changed text: netChanged calls this from the net's own change signal, and this
    // check ends that round.
    if (c.txtNetAmount->text() != t)
        c.txtNetAmount->setText(t);
}

void StockEntryRow::grossChanged()
{
    if (m_quietTotals)
        return;
    const double gross = val(c.txtgrossamount->text());
    const double discount = val(c.txtdiscountamount->text());
    // VAT is recomputed unless a zero-VAT check box exists and is ticked, in which case the VAT
    // box keeps its value. Example: gross 100, discount 10 and 5 percent give VAT 4.50 and net
    // 94.50.
    if (!(c.chkvatzero && c.chkvatzero->isChecked()))
        c.txtVATtotal->setText(format00((gross - discount) * val(c.txtvat_perc->text()) / 100.0));
    setNet(gross - discount + val(c.txtVATtotal->text()));
}

void StockEntryRow::discountChanged()
{
    if (m_quietTotals)
        return;
    setNet(val(c.txtgrossamount->text()) - val(c.txtdiscountamount->text()));
}

void StockEntryRow::netChanged()
{
    if (m_quietTotals)
        return;
    // A net typed by hand is set back to VAT plus gross less discount.
    setNet(val(c.txtVATtotal->text()) + val(c.txtgrossamount->text()) - val(c.txtdiscountamount->text()));
}

// ====================================================================== the start of an entry

StockEntryStart::StockEntryStart(QWidget* window, const QString& what, const Boxes& boxes, QString table,
                                 QString column)
    : QObject(window), m_data(what), m_boxes(boxes), m_table(std::move(table)), m_column(std::move(column))
{
}

// The id box is emptied until read fills it; the result is what readOrSay returns for read.
bool StockEntryStart::start()
{
    // The name is the login's own; the id and the number come from the server.
    if (m_boxes.userName)
        m_boxes.userName->setText(currentUserName);
    if (m_boxes.userId)
        m_boxes.userId->clear();
    return m_data.readOrSay([this] { read(); });
}

void StockEntryStart::beforeLine()
{
    // When isNew is set and answers false, the number is left alone.
    if (isNew && !isNew())
        return;
    // When owed answers true, ready is called and nothing more is done.
    if (m_data.owed()) {
        m_data.ready();
        return;
    }
    if (!m_boxes.number)
        return;
    // Shows the key that peekNextKey gives for the table and column.
    try {
        m_boxes.number->setText(QString::number(db().peekNextKey(m_table, m_column)));
    } catch (const DbError&) {
        // The number shown stays; the save takes its own.
    }
}

void StockEntryStart::read()
{
    // Runs for a new entry, or when isNew is not set.
    if (!isNew || isNew()) {
        // The login name is matched without regard to case, as the shop's
        // server compares it.
        const Recordset user = db().query(QStringLiteral("select * from App_UserManagement where uname=?"),
                                          {sqlValue(currentUserName)});
        const qint64 number = db().peekNextKey(m_table, m_column);
        // The id is the first column of the user row; with no row, it is currentUserId when
        // loginIdWithoutRow is set, and empty otherwise.
        if (m_boxes.userId)
            m_boxes.userId->setText(!user.EOF_() ? user.text(0)
                                    : loginIdWithoutRow ? QString::number(currentUserId)
                                                        : QString());
        if (m_boxes.number)
            m_boxes.number->setText(QString::number(number));
    }
    // more runs last, whether or not the boxes were filled.
    if (more)
        more();
}
