/*
 * Helpers shared by the party masters: showing a stored date, setting and reading a debit/credit
 * option pair, turning a text box into an amount box, Enter acting as Tab, starting a list report,
 * sorting and telling a failed save, and writing a party's opening voucher and detail row.
 * PickList joins a name box, a number box and a grid. Each text change refills the grid through
 * the search callback, Down or Enter and double click move into it and take a row, and taking
 * writes both boxes, closes the list and runs afterTake. Row 0 of the grid is its header.
 */
#include "parties/PartyCommon.h"

#include "app/AccountModule.h"
#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ReportControl.h"
#include "platform/System.h"

#include <QKeyEvent>
#include <QRadioButton>

namespace parties {

QString dateText(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    const QDate d = storedDate(stored);
    // A value that storedDate cannot turn into a valid date is shown as its own text rather than
    // dropped.
    return d.isValid() ? sys::shortDate(d) : nullToEmpty(stored);
}

void setOptionPair(QRadioButton* debit, QRadioButton* credit, int side)
{
    // An exclusive pair cannot show neither button chosen; the pair is made
    // exclusive by hand so that both can be cleared.
    for (QRadioButton* b : {debit, credit})
        b->setAutoExclusive(false);
    // NoSide (-1) matches neither test, so both buttons end unchecked; this holds only while
    // auto-exclusivity is off.
    debit->setChecked(side == DebitSide);
    credit->setChecked(side == CreditSide);
    // With exclusivity back on, a user's click on one button still clears the other.
    for (QRadioButton* b : {debit, credit})
        b->setAutoExclusive(true);
}

int optionSide(const QRadioButton* debit, const QRadioButton* credit)
{
    if (debit->isChecked())
        return DebitSide;
    if (credit->isChecked())
        return CreditSide;
    return NoSide;
}

void makeAmountBox(TextBox* box)
{
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textChanged fires on setText as well, so the format written on leaving is checked again
    // here.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] { fixNumericBox(box); });
    QObject::connect(box, &TextBox::LostFocus, box, [box] {
        // A box left because its window is being cleared and disabled keeps
        // its (empty) text.
        if (box->isEnabled())
            box->setText(format00(val(box->text())));
    });
}

bool enterMovesOn(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // The event is consumed, so the widget does not also act on Enter after focus has moved.
    enterToTab(13);
    return true;
}

void runListReport(ReportControl* rpt, const QString& fileName, const QString& formula, const QString& title)
{
    rpt->setReportFileName(ReportControl::programFolder() + QStringLiteral("\\Reports\\") + fileName);
    rpt->setSelectionFormula(formula);
    rpt->setWindowState(2);
    rpt->setDestination(0);
    rpt->setWindowTitle(title);
    rpt->setAction(1);
}

bool isKeyClash(const DbError& e)
{
    const QString m = e.message().toLower();
    // The test is on the lowercased message text. This catches the SQLSTATE class 23000 (integrity
    // constraint violation) and the usual unique and primary-key wordings.
    return m.contains(QLatin1String("unique")) || m.contains(QLatin1String("primary key"))
        || m.contains(QLatin1String("duplicate key")) || m.contains(QLatin1String("23000"));
}

void showSaveFailure(const DbError& e)
{
    if (isKeyClash(e))
        msgBox(QStringLiteral("Simultaneous Transaction!"), MbIcon::Information);
    else
        msgBox(QStringLiteral("Nothing was saved: the database reported an error.\n") + e.message(),
               MbIcon::Critical);
}

qint64 postOpeningVoucher(const QDate& date, qint32 ledgerId, bool debit, double amount, qint64 transNo,
                          qint32 wid)
{
    // The ledger goes to one side and 0 to the other. For example, ledger 42 posted as a debit
    // passes (42, 0), and as a credit passes (0, 42).
    return postVoucher(date, debit ? ledgerId : 0, debit ? 0 : ledgerId, amount, QStringLiteral("Opening Balance"),
                       QStringLiteral("@"), transNo, wid, wid);
}

void insertOpeningDetail(qint32 ledgerId, double amount, bool debit, qint32 wid, const QDate& openDate, qint64 vno)
{
    // The insert is positional, so the value order must match the table's column order; the debit
    // flag is stored as 1 or 0.
    db().exec(QStringLiteral("insert into AC_SubGroupDetails values(?,?,?,?,?,?)"),
              {ledgerId, boundNumber(amount), debit ? 1 : 0, wid, openDate, vno});
}

// ---------------------------------------------------------------- PickList

PickList::PickList(TextBox* nameBox, TextBox* numberBox, FlexGrid* list, Options options)
    : QObject(nameBox), m_name(nameBox), m_number(numberBox), m_list(list), m_opt(std::move(options))
{
    connect(m_name, &QLineEdit::textChanged, this, [this] { search(); });
    connect(m_name, &TextBox::KeyDown, this, [this](int& code, Qt::KeyboardModifiers) {
        // An unset mayEnterList counts as allowing the move; the list must also be visible and
        // hold at least one data row.
        if (code == Qt::Key_Down && m_list->isVisible() && hasRows() && (!m_opt.mayEnterList || m_opt.mayEnterList()))
            m_list->setFocus();
    });
    connect(m_list, &FlexGrid::KeyPress, this, [this](int& k) {
        if (k == 13 && hasRows()) {
            // Setting the code to 0 swallows Enter so the grid does nothing more with it.
            k = 0;
            take();
        }
    });
    connect(m_list, &FlexGrid::DblClick, this, [this] {
        if (m_opt.doubleClickTakes && hasRows())
            take();
    });
}

bool PickList::hasRows() const { return m_list->Rows() > 1; }

void PickList::close()
{
    m_list->setRows(1);
    m_list->hide();
}

void PickList::search()
{
    const QString text = m_name->text();
    // The list is cut back to its header before each search so results do not pile up across
    // keystrokes.
    m_list->setRows(1);
    if (text.isEmpty()) {
        m_list->hide();
        if (m_opt.emptyClearsNumber)
            m_number->setText(QString());
        return;
    }
    try {
        for (Recordset rs = m_opt.search(text); !rs.EOF_(); rs.MoveNext()) {
            // The list is shown once a row is read. A search with no rows leaves its visibility as
            // it was.
            m_list->show();
            const int r = m_list->Rows();
            m_list->setRows(r + 1);
            m_list->setTextMatrix(r, 0, nullToEmpty(rs.field(0)));
            m_list->setTextMatrix(r, 1, nullToEmpty(rs.field(1)));
        }
    } catch (const DbError& e) {
        // The rows read before the failure stay listed.
        msgBox(QStringLiteral("The list could not be read: ") + e.message(), MbIcon::Critical);
    }
    // The first data row is made current so Enter takes it at once.
    if (hasRows())
        m_list->setRow(1);
}

void PickList::take()
{
    const int r = m_list->Row();
    // A header row or an out-of-range row takes nothing.
    if (r < 1 || r >= m_list->Rows())
        return;
    // Both values of the row picked are read before the name box's own
    // search refills the list.
    const QString number = m_list->TextMatrix(r, 0);
    const QString name = m_list->TextMatrix(r, 1);
    m_name->setText(name);
    m_number->setText(number);
    // Closing comes after setText, so the list that the name box's own search just refilled is
    // emptied and hidden again.
    close();
    if (m_opt.afterTake)
        m_opt.afterTake();
}

} // namespace parties
