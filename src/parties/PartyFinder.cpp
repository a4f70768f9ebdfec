/*
 * Base window of the customer and supplier finders. It builds a fixed-size form from a Layout: a
 * search-field combo, a keyword box, a result grid and a Select/Close bar. Each keyword change
 * runs runSearch, which clears the grid and calls the subclass's search(), normally through
 * searchTable, which queries the chosen field and fills columns 0–8. Select, Enter in the grid
 * (through the default button) and a double click reach the subclass's select() only when a data
 * row is current. Close calls beforeClose, Unload and afterClose in that order, and changing the
 * combo empties the list without searching again.
 */
#include "parties/PartyFinder.h"

#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "parties/PartyCommon.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

PartyFinder::PartyFinder(const Layout& layout)
{
    setObjectName(QString::fromLatin1(layout.name));
    setWindowTitle(layout.caption);
    // Fixed single border, no control box: the finder closes through its
    // own buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Sizes are in twips; fixing the size right after the resize freezes the window at the
    // layout's size.
    resizeTwips(layout.width, layout.height);
    setFixedSize(size());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    setPalette(pal);

    const QFont arial9(QStringLiteral("Arial"), 9);
    QFont arial9Bold = arial9;
    arial9Bold.setBold(true);

    // White band across the top, holding the hidden mode label.
    Frame3 = addFrame("Frame3", 0, 0, layout.width, 600);
    Frame3->setAutoFillBackground(true);
    QPalette white = Frame3->palette();
    white.setColor(QPalette::Window, Qt::white);
    Frame3->setPalette(white);
    lblChecker = addLabel(QString(), 240, 120, 3000, 300, Frame3, "lblChecker");
    lblChecker->hide();

    Label1 = addLabel(QStringLiteral("Search On  :"), 240, 760, 1300, 300, nullptr, "Label1");
    Label1->setFont(arial9Bold);
    cmbSearchOn = new QComboBox(this);
    cmbSearchOn->setObjectName(QStringLiteral("cmbSearchOn"));
    cmbSearchOn->setEditable(false);
    cmbSearchOn->setFont(arial9);
    cmbSearchOn->addItems(layout.searchFields);
    place(cmbSearchOn, 1560, 700, 2600, 345);

    Label2 = addLabel(QStringLiteral("Keyword  :"), 4440, 760, 1100, 300, nullptr, "Label2");
    Label2->setFont(arial9Bold);
    txtKeyword = addTextBox("txtKeyword", 5580, 700, layout.keywordWidth, 360);
    txtKeyword->setFont(arial9);
    txtKeyword->setToolTip(QStringLiteral("Type the First Letter"));

    flxSupplierDetails = new FlexGrid(this);
    flxSupplierDetails->setObjectName(QStringLiteral("flxSupplierDetails"));
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSizeF(layout.listPoints);
    flxSupplierDetails->setFont(listFont);
    flxSupplierDetails->setFixedCols(0);
    flxSupplierDetails->setFormatString(layout.format);
    flxSupplierDetails->setFixedRows(1);
    flxSupplierDetails->setSelectionMode(FlexGrid::flexSelectionByRow);
    place(flxSupplierDetails, 210, 1200, layout.listWidth, layout.listHeight);

    // The button bar sits 90 twips under the grid, whose top is 1200. For example, a listHeight of
    // 4000 puts the bar's top at 5290.
    Frame1 = addFrame("Frame1", 210, 1200 + layout.listHeight + 90, layout.listWidth, 690);
    Frame1->setFrameShape(QFrame::StyledPanel);
    cmdSelect = addButton("cmdSelect", QStringLiteral("&Select"), layout.selectLeft, 150, 1260, 420, Frame1);
    cmdClose = addButton("cmdClose", QStringLiteral("&Close"), layout.closeLeft, 150, 1260, 420, Frame1);
    // With autoDefault off, a button that has focus does not grab Enter; Enter's target is set
    // only by setDefaultButton below.
    for (QPushButton* b : {cmdSelect, cmdClose})
        b->setAutoDefault(false);
    setCancelButton(cmdClose);

    setTabOrder(cmbSearchOn, txtKeyword);
    setTabOrder(txtKeyword, flxSupplierDetails);
    setTabOrder(flxSupplierDetails, cmdSelect);
    setTabOrder(cmdSelect, cmdClose);

    connect(txtKeyword, &QLineEdit::textChanged, this, [this] { runSearch(); });
    connect(txtKeyword, &TextBox::KeyDown, this, [this](int& code, Qt::KeyboardModifiers) {
        if (code != Qt::Key_Down && code != Qt::Key_Return && code != Qt::Key_Enter)
            return;
        // The key only moves into the list; Enter picks nothing here.
        code = 0;
        // Down, Return and Enter are all swallowed even with no results; focus moves to the list
        // only when it holds data rows.
        if (hasResults())
            flxSupplierDetails->setFocus();
    });
    txtKeyword->installEventFilter(this);
    cmbSearchOn->installEventFilter(this);
    // Switching the field keeps the keyword but empties the list; the next change of the keyword
    // searches on the new field.
    connect(cmbSearchOn, &QComboBox::currentIndexChanged, this, [this](int) { clearList(); });
    // Select is the button Enter presses only while the list has the focus.
    connect(flxSupplierDetails, &FlexGrid::GotFocus, this, [this] { setDefaultButton(cmdSelect); });
    // Once the list loses focus there is no default button, so Enter in the keyword box or the
    // combo never presses Select.
    connect(flxSupplierDetails, &FlexGrid::LostFocus, this, [this] { setDefaultButton(nullptr); });
    connect(flxSupplierDetails, &FlexGrid::DblClick, this, [this] { cmdSelect_Click(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void PartyFinder::Form_Load()
{
    clearList();
    flxSupplierDetails->setColAlignment(0, FlexGrid::flexAlignCenterTop);
    flxSupplierDetails->setColAlignment(1, FlexGrid::flexAlignCenterTop);
    flxSupplierDetails->setColAlignment(4, FlexGrid::flexAlignCenterTop);
    flxSupplierDetails->setColAlignment(2, FlexGrid::flexAlignLeftCenter);
    flxSupplierDetails->setColAlignment(3, FlexGrid::flexAlignLeftCenter);
    cmbSearchOn->setCurrentIndex(0);
    txtKeyword->setFocus();
}

QString PartyFinder::mode() const { return lblChecker->text(); }

bool PartyFinder::hasResults() const { return flxSupplierDetails->Rows() > 1; }

void PartyFinder::clearList() { flxSupplierDetails->setRows(1); }

void PartyFinder::searchTable(const Table& t)
{
    // Only a trailing "%" is added and the text is bound as a parameter, so the match is from the
    // start. For example, "Ab" becomes "Ab%" and finds names that begin with Ab.
    const QVariant pattern = sqlValue(txtKeyword->text()) + QLatin1Char('%');
    QString sql = t.select;
    QVariant param = pattern;
    // Index 0 searches the name, 1 the code, 2 the phone and 3 the ledger. Any other index returns
    // before querying, leaving the list empty.
    switch (cmbSearchOn->currentIndex()) {
    case 0:
        sql += t.name + QStringLiteral(" like ? order by ") + t.name;
        break;
    case 1:
        if (t.codeAsText) {
            // The code is cast to text so a prefix match works. For example, "12" finds 12, 120
            // and 1234.
            sql += QStringLiteral("cast(%1 as varchar(20)) like ? order by %1").arg(t.code);
        } else {
            sql += t.code + QStringLiteral(" = ?");
            // Otherwise the code must equal the keyword read as a number, so no ordering is
            // needed.
            param = numberParam(sqlValue(txtKeyword->text()));
        }
        break;
    case 2:
        sql += QStringLiteral("Phone like ? order by Phone");
        break;
    case 3:
        sql += QStringLiteral("ledgerId = ?");
        param = numberParam(sqlValue(txtKeyword->text()));
        break;
    default:
        return;
    }
    // t.select must end in "where ... and " so that the condition built above completes it.
    Recordset rs = db().query(sql, {param});
    FlexGrid* g = flxSupplierDetails;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const int r = g->Rows();
        g->setRows(r + 1);
        // Column 0 is the row's own index, a running number that starts at 1.
        g->setTextMatrix(r, 0, QString::number(r));
        // section('.', -1) drops the table alias, because field names in the recordset carry none.
        // For example, "c.custCode" is read as "custCode".
        g->setTextMatrix(r, 1, nullToEmpty(rs.field(t.code.section(QLatin1Char('.'), -1))));
        g->setTextMatrix(r, 2, nullToEmpty(rs.field(t.name.section(QLatin1Char('.'), -1))));
        // AccountType 1 shows as Dr; every other value, null included, shows as Cr.
        g->setTextMatrix(r, 3, rs.number(QStringLiteral("AccountType")) == 1 ? QStringLiteral("Dr") : QStringLiteral("Cr"));
        g->setTextMatrix(r, 4, nullToEmpty(rs.field(QStringLiteral("Phone"))));
        const QVariant total = rs.field(QStringLiteral("total"));
        // A null total stays blank instead of showing 0.00.
        g->setTextMatrix(r, 5, total.isNull() ? QString() : format00(total.toDouble()));
        g->setTextMatrix(r, 6, parties::dateText(rs.field(QStringLiteral("lastdate"))));
        g->setTextMatrix(r, 7, nullToEmpty(rs.field(QStringLiteral("ledgerId"))));
        if (!t.vatNo.isEmpty())
            g->setTextMatrix(r, 8, nullToEmpty(rs.field(t.vatNo)));
    }
}

void PartyFinder::runSearch()
{
    clearList();
    // Redrawing is off during the fill and is turned back on after it, whether the search failed
    // or not, because the failure is caught above.
    flxSupplierDetails->setRedraw(false);
    try {
        search();
    } catch (const DbError& e) {
        // Rows filled before the failure are removed, so a partial result is never shown.
        clearList();
        msgBox(QStringLiteral("The search failed: ") + e.message(), MbIcon::Critical);
    }
    flxSupplierDetails->setRedraw(true);
    if (hasResults()) {
        // The first data row and the code column are made current, so Select picks the top match.
        flxSupplierDetails->setRow(1);
        flxSupplierDetails->setCol(1);
    }
}

void PartyFinder::cmdSelect_Click()
{
    // A list holding only its header row gives nothing to pick.
    if (!hasResults() || flxSupplierDetails->Row() < 1)
        return;
    select();
}

void PartyFinder::cmdClose_Click()
{
    // beforeClose runs while the finder is still loaded, and afterClose runs once Unload has
    // returned.
    beforeClose();
    Unload();
    afterClose();
}

bool PartyFinder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtKeyword && event->type() == QEvent::KeyRelease) {
        // Releasing Ctrl steps the search field to the next entry.
        auto* k = static_cast<QKeyEvent*>(event);
        // Auto-repeat releases are ignored, so holding Ctrl steps once; the count check avoids a
        // modulo by zero. With four fields, index 3 steps back to 0.
        if (k->key() == Qt::Key_Control && !k->isAutoRepeat() && cmbSearchOn->count() > 0)
            cmbSearchOn->setCurrentIndex((cmbSearchOn->currentIndex() + 1) % cmbSearchOn->count());
    } else if (watched == cmbSearchOn && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter in the combo moves on as Tab does and is consumed, so it starts no search.
            enterToTab(13);
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}
