/*
 * Maintains item merchandise categories (item groups) through one window whose editMode is 0 when
 * idle, 1 while a new group is entered and 2 while existing groups are searched and changed. New
 * proposes an MCID and builds the group code from the picked sub-department's line of business,
 * department and sub-department ids plus that number. Find/Edit fills flxItemDetails, and a row
 * taken from it fills the entry boxes. Save checks the boxes and stores through a UnitOfWork run
 * by catalogue::runLookedUp, while m_pending holds a group whose save's outcome is unknown until
 * New, Save or Cancel looks it up; enable() brings every mode back to idle.
 */
#include "catalogue/frmItemMCMaster.h"

#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "catalogue/CatalogueShared.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/OptionButton.h"
#include "platform/PendingSave.h"
#include "platform/ReportControl.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using catalogue::exactText;
using catalogue::setBackground;

namespace {

// Window heights and button-bar tops by mode, in twips.
constexpr int kHeightShort = 4755;
// The tall height is for mode 2: the search frame Frame2 runs from top 3645 to 6000, so the bar
// sits at 5985 over its lower edge; short, the bar sits at 3650, just under the entry frame (705 +
// 2940 = 3645).
constexpr int kHeightTall = 7095;
constexpr int kBarTopShort = 3650;
constexpr int kBarTopTall = 5985;

// The column order here is the grid's column order: appendRows copies fields 0 to 4 into grid
// columns 0 to 4, and loadCurrentRow reads them back through the col constants. The trailing space
// lets an order or where clause be appended directly.
const char* kGroupColumns = "select MCID, SubDept_ID, MC_Code, MerchandizeCategory, description "
                            "from Item_MerchandizeCategory ";

} // namespace

frmItemMCMaster::frmItemMCMaster()
{
    setObjectName(QStringLiteral("frmItemMCMaster"));
    setWindowTitle(QStringLiteral("Item Merchantise Category Master"));
    // Fixed single border, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setBackground(this, QColor(0xEF, 0xEF, 0xEF));
    // It starts short; Form_Load calls enable(), whose resize() sets the size for editMode 0
    // anyway.
    setFixedSize(tw(10140), tw(kHeightShort));

    Frame4 = addFrame("Frame4", 0, 0, 10140, 600);
    setBackground(Frame4, Qt::white);

    // Entry frame.
    Frame1 = addFrame("Frame1", 105, 705, 9960, 2940);
    Frame1->setFrameShape(QFrame::StyledPanel);
    const QFont bold = boldFont("Arial", 9);
    const auto caption = [this, &bold](const QString& text, int left, int top) {
        QLabel* l = addLabel(text, left, top, 1300, 285, Frame1);
        l->setFont(bold);
    };
    caption(QStringLiteral("MC. ID     :"), 1080, 960);
    txtItemCode = addTextBox("txtItemCode", 2400, 915, 1305, 285, Frame1);
    // The MCID is never typed: New proposes it, a list row fills it and a new group's save writes
    // the id actually taken.
    txtItemCode->setEnabled(false);
    caption(QStringLiteral("MC. Code     :"), 3720, 960);
    txtBatchNo = addTextBox("txtBatchNo", 4800, 915, 1305, 285, Frame1);
    caption(QStringLiteral("LOB ID"), 6120, 960);
    txtlobid = addTextBox("txtlobid", 6840, 915, 1035, 285, Frame1);
    // The code and line-of-business boxes are read-only because pickSubDept builds them from the
    // picked sub-department; the user changes them only by picking another one.
    for (TextBox* t : {txtBatchNo, txtlobid}) {
        t->setReadOnly(true);
        t->setFont(bold);
        t->setStyleSheet(QStringLiteral("color: #C00000;"));
    }
    caption(QStringLiteral("Sub Dept.     :"), 1080, 1320);
    cmbmainCategoryName = new QComboBox(Frame1);
    cmbmainCategoryName->setObjectName(QStringLiteral("cmbmainCategoryName"));
    // Editable so a name can be typed, but NoInsert keeps typed text out of the list; in mode 1
    // Save refuses a text that is not the last one picked.
    cmbmainCategoryName->setEditable(true);
    cmbmainCategoryName->setInsertPolicy(QComboBox::NoInsert);
    place(cmbmainCategoryName, 2400, 1290, 5475, 315);
    caption(QStringLiteral("MC. Name     :"), 1080, 1725);
    txtItemName = addTextBox("txtItemName", 2400, 1680, 5475, 315, Frame1);
    caption(QStringLiteral("Description     :"), 1080, 2100);
    txtDescription = addTextBox("txtDescription", 2400, 2055, 5475, 315, Frame1);
    txtDescription->setToolTip(QStringLiteral("Description"));
    // Hidden holder of the picked sub-department id: it becomes SubDept_ID on insert and is the
    // key by which a list row's sub-department name is looked up.
    txttempsubCategoryCode = addTextBox("txttempsubCategoryCode", 0, 0, 600, 285, Frame1);
    txttempsubCategoryCode->setVisible(false);

    // Search frame.
    Frame2 = addFrame("Frame2", 105, 3645, 9975, 2355);
    Frame2->setFrameShape(QFrame::StyledPanel);
    Frame5 = addFrame("Frame5", 240, 120, 5475, 540, Frame2);
    Frame5->setFrameShape(QFrame::StyledPanel);
    optItemCode = addOptionButton("optItemCode", QStringLiteral("MC Id"), 120, 150, 1500, 285, Frame5);
    optBatchNo = addOptionButton("optBatchNo", QStringLiteral("MC Code"), 1800, 150, 1500, 285, Frame5);
    optItemName = addOptionButton("optItemName", QStringLiteral("MC. Name"), 3480, 150, 1800, 285, Frame5);
    optItemName->setChecked(true);
    txtFind = addTextBox("txtFind", 5775, 285, 3315, 320, Frame2);
    cmdGo = addButton("cmdGo", QStringLiteral("&Go"), 9150, 285, 540, 315, Frame2);
    cmdGo->setToolTip(QStringLiteral("* character can be used for your search"));
    flxItemDetails = catalogue::addListGrid(
        Frame2, "flxItemDetails", 240, 720, 9465, 1515,
        QStringLiteral("MC ID      |  Sub Dept.Code.      | MC. Code        |") + QString(66, QLatin1Char(' '))
            + QStringLiteral("Merchantise Category Name") + QString(23, QLatin1Char(' ')) + QStringLiteral("|    Desc"));
    flxItemDetails->setSelectionMode(FlexGrid::flexSelectionByRow);

    // Button bar.
    Frame3 = addFrame("Frame3", 105, kBarTopTall, 9960, 660);
    const auto button = [this](const char* name, const QString& text, int left, const QString& tip) {
        QPushButton* b = addButton(name, text, left, 150, 1215, 435, Frame3);
        b->setFont(boldFont("Tahoma", 8.25));
        b->setToolTip(tip);
        return b;
    };
    cmdNew = button("cmdNew", QStringLiteral("&New"), 150, QStringLiteral("Enter New Record"));
    cmdSave = button("cmdSave", QStringLiteral("&Save"), 1350, QStringLiteral("Save Record"));
    cmdEdit = button("cmdEdit", QStringLiteral("Find/&Edit"), 2550, QStringLiteral("Find/Edit Record"));
    cmdDelete = button("cmdDelete", QStringLiteral("&Delete"), 3750, QStringLiteral("Delete Record"));
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"), 4950, QStringLiteral("Cancel Action"));
    cmdClose = button("cmdClose", QStringLiteral("Cl&ose"), 6150, QStringLiteral("Close Window"));
    cmdItemsList = button("cmdItemsList", QStringLiteral("L&ist"), 7350, QStringLiteral("Items List"));
    cmdItemList = button("cmdItemList", QStringLiteral("&Item List"), 8550, QStringLiteral("Items List"));
    cmdDelete->setEnabled(false);

    rpt = new ReportControl(this);
    rpt->setObjectName(QStringLiteral("rpt"));
    rpt->setWindowTitle(QStringLiteral("Item List"));

    const QList<QWidget*> order{cmdNew,      txtBatchNo,   cmbmainCategoryName, txtItemName, txtDescription,
                                cmdSave,     cmdEdit,      cmdDelete,           cmdCancel,   cmdClose,
                                cmdItemsList, cmdGo,       optItemName,         optBatchNo,  optItemCode,
                                txtFind,     flxItemDetails, cmdItemList,       txtlobid};
    // Each neighbouring pair is chained, so Tab walks the controls in the order of this list.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdItemsList, &QPushButton::clicked, this, [this] { cmdItemsList_Click(); });
    connect(cmdItemList, &QPushButton::clicked, this, [this] { cmdItemList_Click(); });
    connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    // While a group whose save's answer was lost is held, these look it up.
    m_pending = new PendingSave(this);
    // Save, Cancel and New each also call lookUpHeld before anything else, so a held group is
    // settled through them.
    for (QWidget* b : {cmdNew, cmdSave, cmdCancel, cmdClose})
        m_pending->allow(b);
    m_pending->allowKey(Qt::Key_Escape);
    // A click on the list takes up another group.
    m_pending->refuseClicksOn(flxItemDetails);
    m_pending->setHowToSettle(QStringLiteral("press Save to look it up and store it if it was not, or Cancel to look "
                                             "it up and clear it"));
    // activated is emitted only for the user's own choice, so New's setCurrentIndex(0) does not
    // reach cmbmainCategoryName_Click and startNewGroup picks the sub-department itself.
    connect(cmbmainCategoryName, &QComboBox::activated, this, [this] { cmbmainCategoryName_Click(); });
    // The box is read-only, so only code writes it; in mode 2 loadCurrentRow writes it too, but
    // the editMode check keeps that from recounting the number.
    connect(txtlobid, &QLineEdit::textChanged, this, [this] {
        // A pick works the number out itself, before it writes the box.
        if (editMode == 1 && !m_picking)
            getmcid();
    });
    // Searches as the user types; once the box is emptied cmdGo_Click returns at once and the last
    // rows stay listed.
    connect(txtFind, &QLineEdit::textChanged, this, [this] { cmdGo_Click(); });
    connect(txtFind, &TextBox::KeyPress, this, [this](int& k) {
        // Enter in an empty find box does nothing; with text it searches and moves focus on.
        if (k != 13 || txtFind->text().isEmpty())
            return;
        cmdGo_Click();
        enterToTab(k);
    });
    connect(txtItemName, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
    connect(txtDescription, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
    // After Enter has moved focus on, the text of the newly focused box is selected, so typing
    // replaces it.
    connect(txtBatchNo, &TextBox::KeyPress, this, [](int& k) {
        if (k != 13)
            return;
        enterToTab(k);
        sys::selectAllFocused();
    });
    for (OptionButton* o : {optItemCode, optBatchNo, optItemName}) {
        connect(o, &OptionButton::Click, this, [this] { optionClick(); });
        // The filter turns Enter on an option into a move to the next control.
        o->installEventFilter(this);
    }
    // Both a click and a keyboard move load the row; appendRows raises m_filling so its own
    // setRow(1) loads nothing.
    connect(flxItemDetails, &FlexGrid::Click, this, [this] { loadCurrentRow(); });
    connect(flxItemDetails, &FlexGrid::SelChange, this, [this] { loadCurrentRow(); });
    connect(flxItemDetails, &FlexGrid::KeyPress, this, [this](int& k) {
        if (k != 13)
            return;
        // Clearing the key code swallows the Enter once the row has been taken up.
        k = 0;
        loadCurrentRow();
        txtBatchNo->setFocus();
        txtBatchNo->selectAll();
    });
}

frmItemMCMaster::~frmItemMCMaster() = default;

bool frmItemMCMaster::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a search option moves on to the find box, as Tab does.
    if (event->type() == QEvent::KeyPress && qobject_cast<OptionButton*>(watched)) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // 13 is the Enter key code that enterToTab expects, the same value the KeyPress
            // handlers receive.
            enterToTab(13);
            // Returning true keeps the key from the option itself.
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmItemMCMaster::Form_Load()
{
    move(0, tw(10));
    flxItemDetails->setColAlignment(colMcId, FlexGrid::flexAlignCenterTop);
    flxItemDetails->setColAlignment(colSubDept, FlexGrid::flexAlignLeftCenter);
    flxItemDetails->setColAlignment(colCode, FlexGrid::flexAlignLeftCenter);
    // One row is the header only: the list starts empty.
    flxItemDetails->setRows(1);
    // Descriptions are hidden from view, but the column still holds them for loadCurrentRow.
    flxItemDetails->setColWidth(colDesc, 0);
    maincategory();
    enable();
    PendingSave::tellEarlier({QStringLiteral("item group"), QStringLiteral("the change to item group")});
}

void frmItemMCMaster::maincategory()
{
    // A list the server could not give is read again by New, Find/Edit.
    m_subDepts.readOrSay([this] { readSubDepts(); });
}

// Refills the combo with every SubDepartment row and leaves nothing picked, so a new group's first
// sub-department is chosen by New.
void frmItemMCMaster::readSubDepts()
{
    Recordset rs = db().query(QStringLiteral("select SubDepartment from Item_SubDepartment"));
    cmbmainCategoryName->clear();
    for (; !rs.EOF_(); rs.MoveNext())
        cmbmainCategoryName->addItem(rs.text(0));
    cmbmainCategoryName->setCurrentIndex(-1);
    // An editable combo keeps its edit text when the index is reset, so the text is cleared as
    // well.
    cmbmainCategoryName->setEditText(QString());
}

void frmItemMCMaster::enable()
{
    // Every caller leaves its mode through here, so this is the only place editMode returns to 0.
    editMode = 0;
    // No new group is started any more.
    m_newGroup.forget();
    cmdNew->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(false);
    cmdCancel->setEnabled(false);
    // While idle, the cancel key closes the window; New and Find/Edit point it at Cancel instead.
    setCancelButton(cmdClose);
    Frame1->setEnabled(false);
    Frame2->setEnabled(false);
    flxItemDetails->setRows(1);
    resize();
}

void frmItemMCMaster::resize()
{
    const bool tall = editMode == 2;
    setFixedSize(tw(10140), tw(tall ? kHeightTall : kHeightShort));
    Frame3->move(tw(105), tw(tall ? kBarTopTall : kBarTopShort));
    Frame2->setVisible(tall);
}

// Also clears the hidden sub-department id, so a later pick or row load must set it again.
void frmItemMCMaster::clearfields() { clearTextBoxes(this); }

void frmItemMCMaster::cmdNew_Click()
{
    // A group whose save's answer was lost is looked up first.
    if (lookUpHeld(PendingSave::Then::Clear) == PendingSave::Outcome::Unknown)
        return;
    // A new group is made under a sub-department of the list.
    if (!m_subDepts.ready())
        return;
    editMode = 1;
    cmdNew->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    Frame1->setEnabled(true);
    resize();
    setCancelButton(cmdCancel);
    txtBatchNo->setFocus();
    // Without a sub-department there is nothing to number: the boxes stay
    // empty and Save asks for a sub-department.
    if (cmbmainCategoryName->count() == 0)
        return;
    // The user starts with the first sub-department picked; what the server
    // could not answer for it is read again by Save.
    cmbmainCategoryName->setCurrentIndex(0);
    // The edit text is set by hand because an editable combo does not always show the new index's
    // text.
    cmbmainCategoryName->setEditText(cmbmainCategoryName->itemText(0));
    m_newGroup.readOrSay([this] { startNewGroup(); });
    txtItemName->setFocus();
}

void frmItemMCMaster::startNewGroup()
{
    txtItemCode->setText(
        QString::number(db().peekNextKey(QStringLiteral("Item_MerchandizeCategory"), QStringLiteral("MCID"))));
    // The sub-department the combo shows: the first one, or one the user
    // chose while the server could not answer.
    pickSubDept(cmbmainCategoryName->currentText());
}

void frmItemMCMaster::cmbmainCategoryName_Click()
{
    // A successful pick in mode 1 makes m_newGroup forget its pending read, so Save does not rerun
    // startNewGroup over the user's choice. In mode 2 a pick rewrites the shown code and
    // sub-department id, but a change stores only the name and description.
    try {
        // A pick of a new group reads all that New reads for it.
        if (pickSubDept(cmbmainCategoryName->currentText()) && editMode == 1)
            m_newGroup.forget();
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The sub-department could not be read.\n") + e.message(), MbIcon::Critical);
    }
    txtItemName->setFocus();
}

bool frmItemMCMaster::pickSubDept(const QString& name)
{
    Recordset rs = db().query(QStringLiteral("select lobid,deptid,subdeptid from SubDepartment where SubDepartment=?"),
                              {exactText(name)});
    if (rs.EOF_())
        return false;
    const QString lob = rs.text(0);
    // A new group under another line of business takes that line's next
    // number; everything is read before a box is written.
    const bool renumber = editMode == 1 && lob != txtlobid->text() && !lob.isEmpty();
    const QString number = renumber ? mcNumberOf(lob) : txtItemCode->text();
    txttempsubCategoryCode->setText(rs.text(2));
    // m_picking keeps the txtlobid textChanged handler from recounting the number that was just
    // read, and from overwriting it.
    m_picking = true;
    txtlobid->setText(lob);
    m_picking = false;
    txtItemCode->setText(number);
    txtBatchNo->setText(lob + QLatin1Char('-') + rs.text(1) + QLatin1Char('-') + txttempsubCategoryCode->text()
                        + QLatin1Char('-') + txtItemCode->text());
    m_pickedSubDept = name;
    return true;
}

QString frmItemMCMaster::mcNumberOf(const QString& lob)
{
    // val turns the line text into a number for the bound parameter.
    const QVariant m = db().scalar(QStringLiteral("select MAX(mcId) from  MerchandizeCategory WHERE lobid= ?"),
                                   {boundNumber(val(lob))});
    // With no group under the line yet, its first number is the line followed by 001, e.g. "2001";
    // otherwise it is the highest plus one, so 2005 gives "2006".
    return m.isNull() ? lob + QStringLiteral("001") : plainNumber(m.toDouble() + 1);
}

void frmItemMCMaster::getmcid()
{
    // No line of business picked yet: nothing to count.
    if (txtlobid->text().isEmpty())
        return;
    try {
        txtItemCode->setText(mcNumberOf(txtlobid->text()));
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item groups could not be read.\n") + e.message(), MbIcon::Critical);
    }
}

void frmItemMCMaster::cmdSave_Click()
{
    // A group whose save's answer was lost is looked up first: found
    // stored, the window goes on as after its save; not stored, the group
    // on screen (as it was sent) is stored now.
    if (lookUpHeld(PendingSave::Then::Store) != PendingSave::Outcome::NotStored)
        return;
    // What New could not read for the new group is read first: the checks
    // below never take a failed read for a sub-department not chosen.
    if (!m_newGroup.ready())
        return;
    // A typed sub-department that was never picked would store the last
    // picked one under another name.
    if (cmbmainCategoryName->currentText().isEmpty()
        || (editMode == 1 && cmbmainCategoryName->currentText() != m_pickedSubDept)) {
        msgBox(QString::fromLatin1(kSelectSubDept));
        cmbmainCategoryName->setFocus();
        return;
    }
    // val of an empty or non-numeric id is 0, which is refused.
    if (val(txtItemCode->text()) == 0) {
        msgBox(QString::fromLatin1(kSelectMcId));
        return;
    }
    if (txtBatchNo->text().trimmed().isEmpty()) {
        msgBox(QString::fromLatin1(kEnterCode));
        txtBatchNo->setFocus();
        return;
    }
    if (txtItemName->text().trimmed().isEmpty()) {
        msgBox(QString::fromLatin1(kEnterName));
        txtItemName->setFocus();
        return;
    }
    const QString code = sqlValue(txtBatchNo->text());
    const QString name = sqlValue(txtItemName->text());
    const QString description = sqlValue(txtDescription->text());
    // In mode 0 Save is disabled; should it run anyway, it stores nothing and leaves the window as
    // it is.
    if (editMode == 1) {
        if (!storeNewGroup(code, name, description))
            return;
        msgBox(QString::fromLatin1(kSaved));
    } else if (editMode == 2) {
        if (!storeChangedGroup(name, description))
            return;
        msgBox(QString::fromLatin1(kUpdated));
    } else {
        return;
    }
    afterSave();
}

// Runs after a plain save and also when a held group is looked up and found stored, so both end in
// the same idle window.
void frmItemMCMaster::afterSave()
{
    clearfields();
    enable();
    cmdNew->setFocus();
}

PendingSave::Outcome frmItemMCMaster::lookUpHeld(PendingSave::Then then)
{
    // Nothing held counts as not stored, which lets every caller go on as usual.
    if (!m_pending->isHeld())
        return PendingSave::Outcome::NotStored;
    const PendingSave::Outcome found = m_pending->lookUp(then);
    if (found == PendingSave::Outcome::Stored)
        afterSave();
    return found;
}

bool frmItemMCMaster::Form_QueryUnload()
{
    // Closing is left to m_pending, which decides while a group is held.
    return m_pending->windowClosing();
}

bool frmItemMCMaster::storeNewGroup(const QString& code, const QString& name, const QString& description)
{
    // The work is named by the proposed number; the id actually stored comes from nextKey and may
    // differ.
    UnitOfWork work(QStringLiteral("item group ") + plainNumber(val(txtItemCode->text())));
    work.tell(QStringLiteral("it is in the group list"), QStringLiteral("enter it again"));
    work.describe(QStringLiteral("MC. Code %1, %2").arg(code, name));
    bool duplicate = false;
    QString foundName;
    qint64 mcid = 0;
    // The group stays on screen; one whose outcome is not known is held
    // as it was sent until it is looked up.
    if (!catalogue::runLookedUp(QStringLiteral("The item group could not be saved."), work, [&] {
        // Set afresh on each run of the work (it may run twice).
        duplicate = false;
        foundName.clear();
        // The duplicate check runs inside the work, so a rerun checks again, and a group stored by
        // the first run is found by its code.
        Recordset found = db().query(
            QStringLiteral("select MerchandizeCategory from Item_MerchandizeCategory where MC_Code = ?"),
            {exactText(code)});
        if (!found.EOF_()) {
            duplicate = true;
            foundName = found.text(0);
            // A duplicate is not an error: the work ends with nothing stored, and the message is
            // shown after runLookedUp returns.
            work.storesNothing();
            return;
        }
        // The key is taken here inside the work, not from txtItemCode, so two windows entering
        // groups at once do not share a proposed id.
        mcid = db().nextKey(QStringLiteral("Item_MerchandizeCategory"), QStringLiteral("MCID"));
        const QVariant subDept = numberParam(txttempsubCategoryCode->text());
        // The group by its id with its code and sub-department, which no
        // change alters; its name and description may be changed since.
        work.identify(QStringLiteral("item group %1").arg(mcid),
                      DocumentLookup(QStringLiteral("Item_MerchandizeCategory"))
                          .number(QStringLiteral("MCID"), mcid)
                          .same(QStringLiteral("MC_Code"), code)
                          .same(QStringLiteral("SubDept_ID"), subDept)
                          .asSent(QStringLiteral("MerchandizeCategory"), name, QStringLiteral("name"))
                          .asSent(QStringLiteral("description"), description));
        // The values follow the table's column order: id, code, sub-department, name, description,
        // then a fixed 1.
        db().exec(QStringLiteral("insert into Item_MerchandizeCategory values(?,?,?,?,?,1)"),
                  {mcid, code, subDept, name, description});
    }, m_pending))
        return false;
    if (duplicate) {
        msgBox(QStringLiteral("The MC. Code: '") + code + QStringLiteral("' is already exists for the item '")
               + foundName + QStringLiteral("'. ") + QStringLiteral("Please enter a New Category Code"));
        txtBatchNo->setFocus();
        txtBatchNo->selectAll();
        return false;
    }
    // Shows the id actually stored, which may differ from the proposal.
    txtItemCode->setText(QString::number(mcid));
    return true;
}

bool frmItemMCMaster::storeChangedGroup(const QString& name, const QString& description)
{
    // Only the name and description change; the id, code and sub-department stay as stored.
    const QVariant mcid = numberParam(txtItemCode->text());
    UnitOfWork work(QStringLiteral("the change to item group ") + plainNumber(val(txtItemCode->text())));
    work.tell(QStringLiteral("it is in the group list"), QStringLiteral("save it again"));
    work.describe(name);
    // The group stays on screen; one whose outcome is not known is held
    // as it was sent until it is looked up.
    return catalogue::runLookedUp(QStringLiteral("The item group could not be saved."), work, [&] {
        // The group by its id, bearing the name and description sent:
        // bearing others, it was changed since.
        work.identify(work.document(), DocumentLookup(QStringLiteral("Item_MerchandizeCategory"))
                                           .number(QStringLiteral("MCID"), mcid)
                                           .asSent(QStringLiteral("MerchandizeCategory"), name, QStringLiteral("name"))
                                           .asSent(QStringLiteral("description"), description));
        db().exec(QStringLiteral("update Item_MerchandizeCategory set MerchandizeCategory = ?,description = ? "
                                 "where MCID = ?"),
                  {name, description, mcid});
    }, m_pending);
}

// The grid is sized once from rowCount and then filled in place; for example three records give
// four rows, header included.
void frmItemMCMaster::appendRows(Recordset& rs)
{
    FlexGrid* g = flxItemDetails;
    m_filling = true;
    g->setRedraw(false);
    g->setRows(1);
    g->setRows(1 + rs.rowCount());
    for (int r = 1; !rs.EOF_(); rs.MoveNext(), ++r) {
        for (int c = 0; c < 5; ++c)
            g->setTextMatrix(r, c, nullToEmpty(rs.field(c)));
        g->setRowHeight(r, tw(250));
    }
    // The first record is selected while m_filling is still set, so no row is loaded into the
    // boxes.
    if (g->Rows() > 1)
        g->setRow(1);
    g->setRedraw(true);
    m_filling = false;
}

void frmItemMCMaster::cmdEdit_Click()
{
    // The window's list first, when it is still owed.
    if (!m_subDepts.ready())
        return;
    editMode = 2;
    cmdNew->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdDelete->setEnabled(true);
    cmdCancel->setEnabled(true);
    Frame2->setEnabled(true);
    Frame1->setEnabled(true);
    flxItemDetails->setRows(1);
    try {
        // Find/Edit opens on every group, sorted by name, before any search.
        Recordset rs = db().query(QString::fromLatin1(kGroupColumns) + QStringLiteral("order by MerchandizeCategory"));
        appendRows(rs);
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item groups could not be read.\n") + e.message(), MbIcon::Critical);
    }
    // A failed read still opens the search frame with an empty list, so the user can search.
    resize();
    txtFind->setVisible(true);
    txtFind->setEnabled(true);
    setCancelButton(cmdCancel);
    txtFind->setFocus();
}

void frmItemMCMaster::cmdGo_Click()
{
    if (txtFind->text().isEmpty())
        return;
    const QString t = sqlValue(txtFind->text());
    QString where;
    QString pattern;
    // MC Id and MC Code match by prefix, the name anywhere: "12" under MC Id matches 12, 120 and
    // 1234, while "tea" under the name also matches "Green tea".
    if (optItemCode->isChecked()) {
        where = QStringLiteral("where MCID like ?  order by MerchandizeCategory");
        pattern = t + QLatin1Char('%');
    } else if (optBatchNo->isChecked()) {
        where = QStringLiteral("where MC_Code like ? order by MerchandizeCategory");
        pattern = t + QLatin1Char('%');
    } else {
        where = QStringLiteral("where MerchandizeCategory like ? order by MerchandizeCategory");
        pattern = QLatin1Char('%') + t + QLatin1Char('%');
    }
    Recordset rs;
    try {
        rs = db().query(QString::fromLatin1(kGroupColumns) + where, {pattern});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item groups could not be read.\n") + e.message(), MbIcon::Critical);
        return;
    }
    // When nothing matches, the rows of the previous search stay listed.
    if (rs.EOF_()) {
        msgBox(QString::fromLatin1(kNotFound));
        txtFind->setFocus();
        return;
    }
    appendRows(rs);
}

void frmItemMCMaster::optionClick()
{
    txtFind->setText(QString());
    txtFind->setFocus();
}

void frmItemMCMaster::loadCurrentRow()
{
    if (m_filling)
        return;
    // A group held as it was sent is not replaced by one taken up from the
    // list (a click, or the arrows moving through it).
    if (m_pending->isHeld()) {
        m_pending->refuseChange();
        return;
    }
    FlexGrid* g = flxItemDetails;
    const int r = g->Row();
    // Row 0 is the header, and an empty list has no valid row.
    if (r < 1 || r >= g->Rows())
        return;
    txtItemCode->setText(g->TextMatrix(r, colMcId));
    txttempsubCategoryCode->setText(g->TextMatrix(r, colSubDept));
    txtBatchNo->setText(g->TextMatrix(r, colCode));
    txtItemName->setText(g->TextMatrix(r, colName));
    // The line of business is taken as the code's first character, e.g. "2-4-17-2001" gives "2".
    txtlobid->setText(g->TextMatrix(r, colCode).left(1));
    txtDescription->setText(g->TextMatrix(r, colDesc));
    try {
        Recordset rs = db().query(QStringLiteral("select SubDepartment from Item_subDepartment WHERE subdeptid=?"),
                                  {numberParam(txttempsubCategoryCode->text())});
        if (!rs.EOF_())
            cmbmainCategoryName->setEditText(rs.text(0));
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The sub-department could not be read.\n") + e.message(), MbIcon::Critical);
    }
    txtItemName->setFocus();
    txtItemName->selectAll();
}

void frmItemMCMaster::cmdCancel_Click()
{
    // A group whose save's answer was lost is looked up first.
    if (lookUpHeld(PendingSave::Then::Clear) != PendingSave::Outcome::NotStored)
        return;
    enable();
    clearfields();
    cmdNew->setFocus();
}

void frmItemMCMaster::cmdClose_Click() { Unload(); }

void frmItemMCMaster::runReport(const QString& file, const QString& formula)
{
    // Each call sets both file and formula, so the full list's empty formula clears a filter left
    // by Item List.
    rpt->setReportFileName(ReportControl::programFolder() + QStringLiteral("\\Reports\\") + file);
    rpt->setSelectionFormula(formula);
    rpt->setWindowState(2);
    rpt->setDestination(0);
    rpt->setAction(1);
}

void frmItemMCMaster::cmdItemsList_Click()
{
    runReport(QStringLiteral("rptMerchandizeCategoryReport.rpt"), QString());
}

void frmItemMCMaster::cmdItemList_Click()
{
    // Only a group loaded in mode 2 has an id to list its items by; for example MCID 2001 gives
    // the formula {Item_MerchandizeCategory.MCID}= 2001.
    if (editMode != 2)
        return;
    runReport(QStringLiteral("rptStockItemsReport.rpt"),
              QStringLiteral("{Item_MerchandizeCategory.MCID}= ") + plainNumber(val(txtItemCode->text())));
}
