/*
 * Lets the user pick and run one report, first a section (sales, purchase, sales returns, purchase
 * returns or stock), then a type inside it, with a date range, a user or sales-point list, and for
 * some types a payment choice, an item or a barcode. The constructor builds and wires every
 * control; Form_Load fills the dates and the list, a section click refills the list and shows that
 * section's type frame, and a type click shows or hides the payment, item and barcode panels.
 * cmdShow_click clears selectedReport, formulaPartA and formulaPartB, lets the chosen section's
 * routine fill them, joins the two parts into one selection formula and hands file and formula to
 * the ReportControl. The stock analysis types instead refill a work table inside a transaction and
 * run the report from there. Items come back from the item finder through receiveItem, guarded by
 * m_receiving so the emptying rule of the item boxes does not fire.
 */
#include "reports/frmReports.h"

#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "catalogue/frmFindItem.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/OptionButton.h"
#include "platform/ReportControl.h"
#include "platform/System.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Report file of the stock analysis; cmdShow_click compares selectedReport with it to tell that
// showStockReport has already run the report inside its transaction.
const char* const kStockAnalysisReport = "\\rptStockWareHouseWise.rpt";

// Builds the date literal that range() puts on both ends of a date condition; QString::arg writes
// each of year, month and day as a plain integer.
QString dateText(const QDate& d)
{
    // date(Y,M,D), the numbers without leading zeros.
    return QStringLiteral("date(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day());
}

} // namespace

// Positions and sizes passed to the layout helpers are in the same units as resizeTwips, so every
// control here is laid out on that one grid.
frmReports::frmReports()
{
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Report Analyzer"));
    // Fixed single border, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resizeTwips(14115, 8805);
    // Taking the size just set as the fixed size keeps the window from being resized.
    setFixedSize(size());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    setPalette(pal);

    // Makes a captioned group box on the given rectangle; with no parent given, the window itself
    // owns it.
    const auto group = [this](const char* name, const QString& caption, int left, int top, int width, int height,
                              QWidget* parent = nullptr) {
        auto* g = new QGroupBox(caption, parent ? parent : this);
        g->setObjectName(QString::fromLatin1(name));
        place(g, left, top, width, height);
        return g;
    };
    // Every type frame gets the same rectangle inside Frame2 and starts hidden; chooseSection
    // shows only the one for the chosen section, so they never overlap on screen.
    const auto typeFrame = [this](const char* name, QWidget* parent) {
        QFrame* f = addFrame(name, 120, 300, 9900, 2000, parent);
        f->hide();
        return f;
    };

    // A white band along the top edge.
    QFrame* Frame8 = addFrame("Frame8", 0, 0, 14115, 600);
    Frame8->setAutoFillBackground(true);
    QPalette white = Frame8->palette();
    white.setColor(QPalette::Window, Qt::white);
    Frame8->setPalette(white);
    addLabel(QStringLiteral("Report Analyzer"), 240, 120, 6000, 360, Frame8)->setFont(boldFont("Arial", 12));

    // Report sections, one option group.
    Frame1 = group("Frame1", QStringLiteral("Report Sections"), 120, 720, 3600, 6720);
    const QFont bold = boldFont("Arial", 9);
    // Stacks the section options 900 apart: the option with index 2 sits at top 420 + 2 × 900 =
    // 2220.
    const auto section = [&](const char* name, const QString& caption, int i) {
        OptionButton* o = addOptionButton(name, caption, 240, 420 + i * 900, 3200, 420, Frame1);
        o->setFont(bold);
        if (i > 0) {
            // A thin line goes above every option but the first, 230 above its top: for index 2
            // the rule is at 2220 − 230 = 1990.
            QFrame* rule = addFrame(nullptr, 240, 420 + i * 900 - 230, 3120, 15, Frame1);
            rule->setFrameShape(QFrame::HLine);
        }
        return o;
    };
    optSales = section("optSales", QStringLiteral("&Sales Reports"), 0);
    optPurchase = section("optPurchase", QStringLiteral("&Purchase Reports"), 1);
    optSalesReturns = section("optSalesReturns", QStringLiteral("Sales Retur&n Reports"), 2);
    optPurchaseReturns = section("optPurchaseReturns", QStringLiteral("Pur&chase Return Reports"), 3);
    optStock = section("optStock", QStringLiteral("S&tock Report"), 4);

    // Report types.
    Frame2 = group("Frame2", QStringLiteral("Report Type"), 3840, 720, 10155, 2520);
    const auto type = [&](const char* name, const QString& caption, int i, QWidget* frame) {
        // Lays the types out in columns of three: index 4 gives column 4 / 3 = 1, left 120 + 4800
        // = 4920, and row 4 % 3 = 1, top 120 + 600 = 720.
        return addOptionButton(name, caption, 120 + (i / 3) * 4800, 120 + (i % 3) * 600, 4600, 420, frame);
    };
    FrameSales = typeFrame("FrameSales", Frame2);
    optDayBook = type("optDayBook", QStringLiteral("&Date Wise Sales"), 0, FrameSales);
    optSalesSalesPointWise = type("optSalesSalesPointWise", QStringLiteral("Sales&point Wise Sales"), 1, FrameSales);
    optSalesParticularBatchWise =
        type("optSalesParticularBatchWise", QStringLiteral("Particular &Barcode Wise Sales"), 2, FrameSales);
    optSalesParticularItemWise =
        type("optSalesParticularItemWise", QStringLiteral("Par&ticular Item Wise Sales"), 3, FrameSales);
    optSalesItemWise = type("optSalesItemWise", QStringLiteral("&Item Wise Sales"), 4, FrameSales);
    optSalesInvoiceWise = type("optSalesInvoiceWise", QStringLiteral("Inv&oice Wise Sales"), 5, FrameSales);

    FramePurchase = typeFrame("FramePurchase", Frame2);
    optPurchaseDateWise = type("optPurchaseDateWise", QStringLiteral("&Date Wise Purchase"), 0, FramePurchase);
    optPurchaseParticularBatch =
        type("optPurchaseParticularBatch", QStringLiteral("Particular &Batch Wise Purchase"), 1, FramePurchase);
    optPurchaseParticularItem =
        type("optPurchaseParticularItem", QStringLiteral("Par&ticular Item Wise Purchase"), 2, FramePurchase);
    optPurchaseInvoiceWise = type("optPurchaseInvoiceWise", QStringLiteral("Inv&oice Wise Purchase"), 3, FramePurchase);
    optPurchaseSalesPoint = type("optPurchaseSalesPoint", QStringLiteral("Sales&point Wise Purchase"), 4, FramePurchase);
    optPurchaseItemWise = type("optPurchaseItemWise", QStringLiteral("&Item Wise Purchase"), 5, FramePurchase);

    Frame_SalesReturn = typeFrame("Frame_SalesReturn", Frame2);
    optSReturnDateWise = type("optSReturnDateWise", QStringLiteral("&Date Wise Sales Return"), 0, Frame_SalesReturn);
    optSReturnSalesPointWise =
        type("optSReturnSalesPointWise", QStringLiteral("Sales&point Wise Sales Return "), 1, Frame_SalesReturn);
    optSReturnItemWise = type("optSReturnItemWise", QStringLiteral("&Item Wise Sales Return"), 2, Frame_SalesReturn);
    optSReturnParticularItemWise = type("optSReturnParticularItemWise",
                                        QStringLiteral("Par&ticular Item Wise Sales Return"), 3, Frame_SalesReturn);

    frame_PurchaseReturn = typeFrame("frame_PurchaseReturn", Frame2);
    optPReturnDateWise = type("optPReturnDateWise", QStringLiteral("&Date Wise Purchase Return"), 0, frame_PurchaseReturn);
    optPReturnSalesPointWise = type("optPReturnSalesPointWise", QStringLiteral("Sales&point Wise Purchase Return "), 1,
                                    frame_PurchaseReturn);
    optPReturnItemWise = type("optPReturnItemWise", QStringLiteral("&Item Wise Purchase Return"), 2, frame_PurchaseReturn);
    optPReturnParticularItem = type("optPReturnParticularItem", QStringLiteral("Par&ticular Item Wise Purchase Return"),
                                    3, frame_PurchaseReturn);

    Frame_Stock = typeFrame("Frame_Stock", Frame2);
    optOpening = type("optOpening", QStringLiteral("&Opening Stock"), 0, Frame_Stock);
    OptDamage = type("OptDamage", QStringLiteral("&Damage Stock"), 1, Frame_Stock);
    optDeadLInes = type("optDeadLInes", QStringLiteral("Stock With Minus Stock"), 2, Frame_Stock);
    optWareHouse = type("optWareHouse", QStringLiteral("Sales Point Wise"), 3, Frame_Stock);
    optExpiryList = type("optExpiryList", QStringLiteral("Expiry List"), 4, Frame_Stock);

    // Dates, cashier or sales point, payment choice.
    Frame9 = group("Frame9", QStringLiteral("Date && Sales Point"), 3840, 4560, 10155, 2040);
    addLabel(QStringLiteral("From     :"), 240, 420, 1200, 300, Frame9, "Label1");
    dtpFrom = addDatePicker("dtpFrom", 1500, 360, 1900, 360, Frame9);
    addLabel(QStringLiteral("To     :"), 3600, 420, 800, 300, Frame9, "Label2");
    dtpTo = addDatePicker("dtpTo", 4440, 360, 1900, 360, Frame9);
    addLabel(QStringLiteral("Sales Point     :"), 240, 1020, 1300, 300, Frame9, "Label3");
    cmbSalesPoint = new QComboBox(Frame9);
    cmbSalesPoint->setObjectName(QStringLiteral("cmbSalesPoint"));
    cmbSalesPoint->setEditable(false);
    place(cmbSalesPoint, 1500, 960, 4840, 360);

    FramePaymentOption = addFrame("FramePaymentOption", 6600, 240, 3400, 1680, Frame9);
    addLabel(QStringLiteral("Payment Type     :"), 0, 60, 3000, 300, FramePaymentOption, "Label7");
    optCash = addOptionButton("optCash", QStringLiteral("&Cash"), 240, 420, 2800, 360, FramePaymentOption);
    optCredit = addOptionButton("optCredit", QStringLiteral("Span Cards"), 240, 840, 2800, 360, FramePaymentOption);
    optBoth = addOptionButton("optBoth", QStringLiteral("&Both"), 240, 1260, 2800, 360, FramePaymentOption);
    // Cash starts chosen, so ShowPurchaseReport works with payment code 1 and the sales routines
    // take their Cash branches until another payment option is picked.
    optCash->setValue(true);
    FramePaymentOption->hide();

    // The item panel and the barcode panel float over the lower report-type
    // area.
    Frame_Item = group("Frame_Item", QStringLiteral("Select an Item"), 3960, 2520, 9900, 1920);
    const QFont courier = [] {
        QFont f(QStringLiteral("Courier New"));
        f.setPointSizeF(9.75);
        return f;
    }();
    // The caption has no click action.
    Label4 = addLabel(QStringLiteral("Style Code"), 240, 360, 2400, 300, Frame_Item, "Label4");
    txtItemCode = addTextBox("txtItemCode", 240, 660, 2400, 360, Frame_Item);
    txtItemCode->setFont(courier);
    addLabel(QStringLiteral("Item Name"), 2880, 360, 6000, 300, Frame_Item, "Label6");
    txtItmName = addTextBox("txtItmName", 2880, 660, 6720, 360, Frame_Item);
    txtItmName->setFont(courier);
    // The hidden box holds the id of the chosen item; the particular-item sales and purchase types
    // refuse to run while it is empty, and itemIdText reads it.
    txtitemid = addTextBox("txtitemid", 240, 1200, 1200, 360, Frame_Item);
    txtitemid->hide();
    Frame_Item->hide();

    Frame_Batch = group("Frame_Batch", QStringLiteral("Enter Barcode No"), 3960, 2520, 5000, 1200);
    txtBatchNumber = addTextBox("txtBatchNumber", 240, 480, 4400, 360, Frame_Batch);
    Frame_Batch->hide();
    // Shown, a panel hides the types it lies over: it paints its own
    // background in the window's colour and stays above the report-type
    // frame.
    for (QGroupBox* panel : {Frame_Item, Frame_Batch}) {
        panel->setAutoFillBackground(true);
        panel->raise();
    }

    // The bottom row with the Show and Close buttons.
    QGroupBox* Frame3 = group("Frame3", QString(), 3840, 6720, 10155, 960);
    cmdShow = addButton("cmdShow", QStringLiteral("&Show"), 6600, 300, 1400, 450, Frame3);
    cmdShow->setToolTip(QStringLiteral("Show Selected Report"));
    cmdClose = addButton("cmdClose", QStringLiteral("Cl&ose"), 8280, 300, 1400, 450, Frame3);
    cmdClose->setToolTip(QStringLiteral("Close Window"));
    // Neither button becomes the default button when it takes focus.
    for (QPushButton* b : {cmdShow, cmdClose})
        b->setAutoDefault(false);

    // The report control is a child of the window and goes with it.
    rpt = new ReportControl(this);

    // Tab order, lowest first.
    const QList<QWidget*> order = {
        optSales, optPurchase, optSalesReturns, optPurchaseReturns, optStock, txtBatchNumber, txtItmName, txtItemCode,
        optDayBook, optSalesSalesPointWise, optSalesParticularBatchWise, optSalesParticularItemWise, optSalesItemWise,
        optSalesInvoiceWise, optPurchaseDateWise, optPurchaseParticularBatch, optPurchaseParticularItem,
        optPurchaseInvoiceWise, optPurchaseSalesPoint, optPurchaseItemWise, optSReturnDateWise,
        optSReturnSalesPointWise, optSReturnItemWise, optSReturnParticularItemWise, optPReturnDateWise,
        optPReturnSalesPointWise, optPReturnItemWise, optOpening, dtpFrom, dtpTo, cmbSalesPoint,
        optPReturnParticularItem, cmdShow, optDeadLInes, cmdClose, optWareHouse, optExpiryList, optBoth, optCredit,
        optCash, OptDamage};
    // setTabOrder is called on each adjacent pair, so Tab walks the list from first to last; the
    // bound stops one short of the end.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Sections.
    for (OptionButton* s : {optSales, optPurchase, optSalesReturns, optPurchaseReturns, optStock})
        connect(s, &OptionButton::Click, this, [this, s] { chooseSection(s); });

    // Types: which panels each shows (1) or hides (0); -1 leaves one alone.
    struct TypePanels {
        OptionButton* option;
        int payment, item, batch;
    };
    // One entry per type that changes panels; setPanels applies the three numbers on that type's
    // click, for example the particular barcode sales type shows only the barcode panel.
    const QList<TypePanels> types = {
        {optDayBook, 1, 0, 0},
        {optSalesSalesPointWise, 0, 0, 0},
        {optSalesParticularBatchWise, 0, 0, 1},
        {optSalesParticularItemWise, 0, 1, 0},
        {optSalesItemWise, 0, 0, 0},
        {optSalesInvoiceWise, 1, 0, 0},
        {optPurchaseDateWise, 1, 0, 0},
        {optPurchaseParticularBatch, 0, 0, 1},
        {optPurchaseParticularItem, 0, 1, 0},
        {optPurchaseInvoiceWise, 1, 0, 0},
        {optPurchaseSalesPoint, 0, 0, 0},
        {optPurchaseItemWise, 0, 0, 0},
        {optSReturnDateWise, 0, 0, -1},
        {optSReturnSalesPointWise, 0, 0, -1},
        {optSReturnItemWise, 0, 0, -1},
        {optSReturnParticularItemWise, 0, 1, -1},
        {optPReturnDateWise, 0, 0, -1},
        {optPReturnSalesPointWise, 0, 0, -1},
        {optPReturnItemWise, 0, 0, -1},
        {optPReturnParticularItem, 0, 1, -1},
        {optDeadLInes, 0, -1, -1},
        {optWareHouse, 0, -1, -1},
        {optExpiryList, 0, -1, -1},
    };
    // The lambda captures the entry by value, so each button keeps its own three numbers after the
    // local list is gone.
    for (const TypePanels& t : types)
        connect(t.option, &OptionButton::Click, this,
                [this, t] { setPanels(t.payment, t.item, t.batch); });

    // The item boxes: emptying the code or the name forgets the item.
    connect(txtItemCode, &QLineEdit::textChanged, this, [this](const QString& text) {
        // m_receiving is set while receiveItem writes the boxes, so a code or name the finder
        // leaves empty does not wipe the other box or the id.
        if (text.isEmpty() && !m_receiving) {
            txtItmName->clear();
            txtitemid->clear();
        }
    });
    connect(txtItmName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty() && !m_receiving) {
            txtItemCode->clear();
            txtitemid->clear();
        }
    });
    // The code box's Enter handling, which can open the item finder, lives in
    // txtItemCode_KeyPress.
    connect(txtItemCode, &TextBox::KeyPress, this, [this](int& k) { txtItemCode_KeyPress(k); });
    // Key code 13 is Enter; in the barcode box it moves on to the From date.
    connect(txtBatchNumber, &TextBox::KeyPress, this, [this](int& k) {
        if (k == 13)
            dtpFrom->setFocus();
    });

    // Enter on the options, the pickers and the list.
    for (QWidget* w : order)
        if (w != txtItemCode && w != txtBatchNumber && w != txtItmName && w != cmdShow && w != cmdClose)
            w->installEventFilter(this);

    // Show builds and runs the report; Close unloads the window.
    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_click(); });
}

void frmReports::Form_Load()
{
    // Places the window near the top-left corner of the screen.
    move(tw(0), tw(10));
    const QDate today = sys::now().date();
    // Both ends of the range start at today, so a first Show without changes reports a single day.
    dtpFrom->setDate(today);
    dtpTo->setDate(today);
    // Opening stock is never reported from here.
    optOpening->setEnabled(false);
    GetSalesPoint();
    // GetSalesPoint already leaves nothing chosen; chooseSection sets the entry once a section is
    // picked.
    cmbSalesPoint->setCurrentIndex(-1);
}

void frmReports::showEvent(QShowEvent* e)
{
    // The base handler runs first; the check below only acts when no section option is on yet.
    Form::showEvent(e);
    // The window opens with its first control, "Sales Reports", focused,
    // which chooses that section. A window shown without being activated
    // still opens with it chosen.
    if (!optSales->Value() && !optPurchase->Value() && !optSalesReturns->Value() && !optPurchaseReturns->Value()
        && !optStock->Value()) {
        optSales->setFocus(Qt::TabFocusReason);
        if (!optSales->Value())
            optSales->setValue(true);
    }
}

// Refills the list from the database: users when the sales or sales-return section is on,
// warehouses for every other case, including when no section is on.
void frmReports::GetSalesPoint()
{
    cmbSalesPoint->clear();
    // "All" carries the id 0, which is what listId returns for it and what the sales routines put
    // into their user conditions.
    cmbSalesPoint->addItem(QStringLiteral("All"), 0);
    const bool users = optSales->Value() || optSalesReturns->Value();
    const QString sql = users ? QStringLiteral("select * from App_UserManagement order by uname")
                              : QStringLiteral("select * from App_WarehouseMaster order by name");
    try {
        // Column 1 of each row becomes the shown text and column 0 the id kept as the entry's
        // data; rows come in the query's name order.
        for (Recordset rs = db().query(sql); !rs.EOF_(); rs.MoveNext())
            cmbSalesPoint->addItem(rs.text(1), qint32(rs.number(0)));
    } catch (const DbError& e) {
        // The list keeps "All"; the reports can still run for everyone.
        msgBox(QStringLiteral("The list of %1 could not be read.\n\n%2")
                   .arg(users ? QStringLiteral("users") : QStringLiteral("sales points"), e.message()),
               MbIcon::Exclamation);
    }
    // Leaves no entry chosen; callers pick one.
    cmbSalesPoint->setCurrentIndex(-1);
}

// Runs on every section click and resets what depends on the section: the list, the visible type
// frame and the three panels.
void frmReports::chooseSection(OptionButton* section)
{
    // The list is refilled first, because which table it reads depends on the section options.
    GetSalesPoint();
    const QList<std::pair<OptionButton*, QFrame*>> frames = {{optSales, FrameSales},
                                                             {optPurchase, FramePurchase},
                                                             {optSalesReturns, Frame_SalesReturn},
                                                             {optPurchaseReturns, frame_PurchaseReturn},
                                                             {optStock, Frame_Stock}};
    for (const auto& [option, frame] : frames)
        frame->setVisible(option == section);
    // A panel shown for a type of the previous section would otherwise stay over the new section's
    // types.
    Frame_Batch->hide();
    Frame_Item->hide();
    FramePaymentOption->hide();
    cmbSalesPoint->setEnabled(true);
    // "All" for the sales; the first user or sales point for the others, or
    // "All" when the list has nothing else.
    if (section == optSales || cmbSalesPoint->count() < 2)
        cmbSalesPoint->setCurrentIndex(0);
    else
        cmbSalesPoint->setCurrentIndex(1);
}

// Each number shows (1), hides (0) or, when negative, leaves alone one panel: setPanels(0, 1, -1)
// hides the payment choice, shows the item panel and keeps the barcode panel as it was.
void frmReports::setPanels(int payment, int item, int batch)
{
    if (payment >= 0)
        FramePaymentOption->setVisible(payment == 1);
    if (item >= 0)
        Frame_Item->setVisible(item == 1);
    if (batch >= 0)
        Frame_Batch->setVisible(batch == 1);
}

// Only Enter or keypad Enter with no modifier is taken and consumed; Shift+Enter and every other
// event go on to the base filter.
bool frmReports::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            onEnter(watched);
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

// Decides where Enter on an option, picker or the list sends focus; which control had it is the
// only input.
void frmReports::onEnter(QObject* c)
{
    // Plain linear search over the given controls.
    const auto is = [c](std::initializer_list<QObject*> list) {
        for (QObject* o : list)
            if (o == c)
                return true;
        return false;
    };
    // The section options move on to the first type of their frame, which
    // selects it.
    if (c == optSales)
        optDayBook->setFocus();
    else if (c == optPurchase)
        optPurchaseDateWise->setFocus();
    else if (c == optSalesReturns)
        optSReturnDateWise->setFocus();
    else if (c == optPurchaseReturns)
        optPReturnDateWise->setFocus();
    else if (c == optStock)
        // The first type, Opening Stock, is never enabled: the first one
        // that can be chosen.
        optDeadLInes->setFocus();
    else if (is({optDayBook, optSalesSalesPointWise, optSalesItemWise, optSalesInvoiceWise, optDeadLInes, optWareHouse}))
        dtpFrom->setFocus();
    else if (is({optSalesParticularBatchWise, optPurchaseParticularBatch})) {
        // The barcode panel is only visible when the type's click showed it, so Enter does nothing
        // while it is hidden.
        if (Frame_Batch->isVisible())
            txtBatchNumber->setFocus();
    } else if (is({optSalesParticularItemWise, optPurchaseParticularItem, optSReturnParticularItemWise,
                   optPReturnParticularItem})) {
        // Same rule for the item panel and its code box.
        if (Frame_Item->isVisible())
            txtItemCode->setFocus();
    } else if (is({optPurchaseDateWise, optPurchaseInvoiceWise, optPurchaseItemWise, optPurchaseSalesPoint,
                   optSReturnDateWise, optSReturnSalesPointWise, optSReturnItemWise, optPReturnDateWise,
                   optPReturnSalesPointWise, optPReturnItemWise, cmbSalesPoint, optCash, optCredit, optBoth})) {
        // These controls hand Enter, as key code 13, to enterToTab.
        enterToTab(13);
    } else if (c == dtpFrom || c == dtpTo) {
        // A Tab inside a date picker steps through its day, month and year;
        // Enter moves on to the next control.
        focusNextChild();
    }
    // Expiry List and Damage Stock have no Enter action.
}

// Acts only on Enter (13) and only while the name box is empty; with an item already named, Enter
// in the code box does nothing.
void frmReports::txtItemCode_KeyPress(int& keyAscii)
{
    if (keyAscii != 13 || !txtItmName->text().isEmpty())
        return;
    // The finder opens beside this window, which stays usable; what was
    // typed in the code box is not passed on.
    auto& finder = form<frmFindItem>();
    finder.Show();
    // The mode label tells the finder which window it serves.
    finder.lblChecker->setText(QLatin1String(frmFindItem::kModeReports));
    // The search column is only written when it is not already "Item Name".
    if (finder.cmbSearchOn->currentText() != QLatin1String("Item Name"))
        finder.cmbSearchOn->setCurrentText(QStringLiteral("Item Name"));
    finder.txtKeyword->setFocus();
}

// Receives the id, code and name of the item chosen in the finder and fills the three item boxes.
void frmReports::receiveItem(const QString& id, const QString& code, const QString& name)
{
    // The finder's writes set the item as a whole: an item without a code or
    // a name keeps its id (the emptying rule is for the user's edits).
    m_receiving = true;
    txtitemid->setText(id);
    txtItemCode->setText(code);
    txtItmName->setText(name);
    // The guard is cleared right after the three writes, so edits the user makes later follow the
    // emptying rule again.
    m_receiving = false;
    // The finder is closing: this window comes back to the front.
    giveKeyboardTo(this);
    // Focus goes to the From date, the next thing to fill after the item.
    dtpFrom->setFocus();
}

// ---------------------------------------------------------------------------
// Reading the window

bool frmReports::cashierIsAll() const { return cmbSalesPoint->currentText() == QLatin1String("All"); }

// An empty current-data value, as with no entry chosen, gives 0, the same id as "All".
qint64 frmReports::listId() const
{
    const QVariant v = cmbSalesPoint->currentData();
    return v.isValid() ? v.toLongLong() : 0;
}

// Turns the hidden id box into the number text used in the item conditions.
QString frmReports::itemIdText() const { return plainNumber(val(txtitemid->text())); }

// Example: a barcode typed as " AB'1 " becomes AB''1: trimmed, then its apostrophe doubled.
QString frmReports::barcodeText() const
{
    // Quoted as the formula quotes: an apostrophe doubled stands for itself.
    QString b = txtBatchNumber->text().trimmed();
    b.replace(QLatin1Char('\''), QStringLiteral("''"));
    return b;
}

// Builds an inclusive range on the given column: "{C}>=date(Y,M,D) and {C}<=date(Y,M,D)", with the
// From picker on the left and the To picker on the right.
QString frmReports::range(const QString& column) const
{
    return QStringLiteral("{%1}>=%2 and {%1}<=%3").arg(column, dateText(dtpFrom->date()), dateText(dtpTo->date()));
}

// Shows the message, then brings back the panel named by the caller and puts focus in its box.
void frmReports::refuse(const QString& message, QWidget* panel, QWidget* box)
{
    msgBox(message, MbIcon::Information);
    // A type chosen before the section was left keeps its value while the
    // section click hid its panel: the panel comes back so the box can be
    // filled.
    if (!panel->isVisible()) {
        // Setting both flags from the one panel shows the wanted panel and hides the other, so the
        // two never show together.
        Frame_Item->setVisible(panel == Frame_Item);
        Frame_Batch->setVisible(panel == Frame_Batch);
    }
    box->setFocus();
}

// ---------------------------------------------------------------------------
// The section routines

void frmReports::ShowSalesReport()
{
    const bool all = cashierIsAll();
    const QString U = QString::number(listId());
    const QString S = range(QStringLiteral("POS_OpeningCash.EntryDate"));
    const QString I = range(QStringLiteral("POS_ItemSale.InvDate"));
    const QString user = QStringLiteral("{POS_ItemSale.UserId} = ") + U;
    const QString notUser = QStringLiteral("{POS_ItemSale.UserId} <> ") + U;
    const QString company = QStringLiteral("{POS_ItemSale.CompanyID} = 1");
    const QString cash = QStringLiteral("{POS_ItemSale.Payment}=1 and ");

    // The day book has four cases: one user with Cash gives non-zero payment plus opening-cash
    // range and that user; one user otherwise gives that user and the range; "All" with Span Cards
    // gives user not 0 and payment 1 plus range; "All" otherwise gives company 1 and invoice
    // range.
    if (optDayBook->Value()) {
        selectedReport = QStringLiteral("\\rptSalesDayBook.rpt");
        if (!all && optCash->Value()) {
            formulaPartA = QStringLiteral("{POS_ItemSale.Payment}<>0 and ") + S;
            formulaPartB = user;
        } else if (!all) {
            formulaPartA = user;
            formulaPartB = S;
        } else if (optCredit->Value()) {
            formulaPartA = notUser;
            formulaPartB = cash + S;
        } else {
            formulaPartA = company;
            formulaPartB = I;
        }
    } else if (optSalesSalesPointWise->Value()) {
        selectedReport = QStringLiteral("\\rptSalesPointWiseSale.rpt");
        // One user filters on that user and the opening-cash date; "All" filters on user not 0 and
        // the invoice date.
        formulaPartA = all ? notUser : user;
        formulaPartB = all ? I : S;
    } else if (optSalesInvoiceWise->Value()) {
        selectedReport = QStringLiteral("\\rptSalesInvoiceWise.rpt");
        formulaPartA = all ? company : user;
        // The payment condition is added only when Cash is chosen; "All" pairs company 1 with the
        // invoice date.
        formulaPartB = (optCash->Value() ? cash : QString()) + (all ? I : S);
    } else if (optSalesItemWise->Value()) {
        selectedReport = QStringLiteral("\\rptSalesItemWise.rpt");
        // For "All" the two parts come in the other order; cmdShow_click joins them with " And ",
        // so the order does not change the formula's meaning.
        formulaPartA = all ? I : user;
        formulaPartB = all ? company : S;
    } else if (optSalesParticularBatchWise->Value()) {
        // An empty barcode box stops the routine before any report is chosen.
        if (txtBatchNumber->text().isEmpty()) {
            refuse(QStringLiteral("Enter the Batch No."), Frame_Batch, txtBatchNumber);
            return;
        }
        selectedReport = QStringLiteral("\\rptSalesBatchNoWise.rpt");
        formulaPartA = all ? notUser : user;
        // Example for one user with barcode X1: "<opening-cash range> And
        // {POS_SalesDetailes.BatchNo} = 'X1'".
        formulaPartB = (all ? I : S) + QStringLiteral(" And {POS_SalesDetailes.BatchNo} = '") + barcodeText()
            + QLatin1Char('\'');
    } else if (optSalesParticularItemWise->Value()) {
        // The id box, not the visible code or name, decides whether an item was picked.
        if (txtitemid->text().isEmpty()) {
            refuse(QStringLiteral("Select an Item to get details."), Frame_Item, txtItemCode);
            return;
        }
        selectedReport = QStringLiteral("\\rptSalesPerticularItemWise.rpt");
        formulaPartA = QStringLiteral("{POS_SalesDetailes.itemid}=") + itemIdText();
        formulaPartB = all ? I : S;
    }
}

// Every sales-return type uses the same user condition; with "All" it is "{POS_SalesReturn.UserId}
// <> 0".
void frmReports::showSalesReurnsReport()
{
    const bool all = cashierIsAll();
    const QString U = QString::number(listId());
    const QString cashier = (all ? QStringLiteral("{POS_SalesReturn.UserId} <> ") : QStringLiteral("{POS_SalesReturn.UserId} = ")) + U;
    const QString R = range(QStringLiteral("POS_SalesReturn.RETDate"));

    if (optSReturnDateWise->Value()) {
        selectedReport = QStringLiteral("\\rptSalesReturnDayBook.rpt");
        formulaPartA = cashier;
        formulaPartB = R;
    } else if (optSReturnSalesPointWise->Value()) {
        selectedReport = QStringLiteral("\\rptSalesReturnSalesPointWise.rpt");
        formulaPartA = cashier;
        formulaPartB = R;
    } else if (optSReturnItemWise->Value()) {
        selectedReport = QStringLiteral("\\rptSalesReturnsItemWise.rpt");
        formulaPartA = cashier;
        formulaPartB = R;
    } else if (optSReturnParticularItemWise->Value()) {
        // No item picked runs for item 0.
        selectedReport = QStringLiteral("\\rptSalesReturnsItemWise.rpt");
        // Only the item and the date decide this type; the user list plays no part.
        formulaPartA = QStringLiteral("{POS_SalesReturnsDetails.itemid}=") + itemIdText();
        formulaPartB = range(QStringLiteral("POS_OpeningCash.EntryDate"));
    }
}

// The sales-point condition of the purchase, purchase-return and stock
// reports: none for "All", which covers every sales point.
static QString salesPointCondition(const QComboBox* list, const QString& column, qint64 id)
{
    // An index of 0 ("All") or −1 (nothing chosen) adds no condition.
    if (list->currentIndex() <= 0)
        return {};
    // Example: the warehouse with id 3 on column Item_Purchase.SalesPointCode gives
    // "{Item_Purchase.SalesPointCode} = 3".
    return QStringLiteral("{%1} = %2").arg(column).arg(id);
}

void frmReports::ShowPurchaseReport()
{
    // Cash gives 1, Span Cards 2, Both 3, and 0 if none is on.
    const int code = optCash->Value() ? 1 : optCredit->Value() ? 2 : optBoth->Value() ? 3 : 0;
    const QString P = range(QStringLiteral("Item_Purchase.InvDate"));
    // Example with Cash: "{Item_Purchase.Payment}=1 and " followed by the purchase-date range.
    const QString withPayment = QStringLiteral("{Item_Purchase.Payment}=%1 and ").arg(code) + P;
    const QString A = salesPointCondition(cmbSalesPoint, QStringLiteral("Item_Purchase.SalesPointCode"), listId());

    if (optPurchaseDateWise->Value()) {
        selectedReport = QStringLiteral("\\rptPurchaseDayBook.rpt");
        // Cash or Span Cards adds the payment condition; Both leaves the range alone.
        formulaPartB = code == 1 || code == 2 ? withPayment : P;
    } else if (optPurchaseSalesPoint->Value()) {
        selectedReport = QStringLiteral("\\rptPurchaseSalesPointWise.rpt");
        formulaPartB = P;
    } else if (optPurchaseItemWise->Value()) {
        selectedReport = QStringLiteral("\\rptPurchaseItemWise.rpt");
        formulaPartB = P;
    } else if (optPurchaseInvoiceWise->Value()) {
        selectedReport = QStringLiteral("\\rptPurchaseBillWise.rpt");
        // The invoice-wise type filters on payment only for Cash.
        formulaPartB = code == 1 ? withPayment : P;
    } else if (optPurchaseParticularBatch->Value()) {
        if (txtBatchNumber->text().isEmpty()) {
            refuse(QStringLiteral("Enter the Barcode No."), Frame_Batch, txtBatchNumber);
            return;
        }
        selectedReport = QStringLiteral("\\rptPurchaseBatchWise.rpt");
        formulaPartB = P + QStringLiteral(" And {Item_PurchaseDetails.BarcodeNo} = '") + barcodeText()
            + QLatin1Char('\'');
    } else if (optPurchaseParticularItem->Value()) {
        if (txtitemid->text().isEmpty()) {
            refuse(QStringLiteral("Select an Item to get the details"), Frame_Item, txtItemCode);
            return;
        }
        selectedReport = QStringLiteral("\\rptPurchaseItemWise.rpt");
        formulaPartB = P + QStringLiteral(" And {Item_PurchaseDetails.itemid} = ") + itemIdText();
    } else {
        // No purchase type chosen: selectedReport stays empty and cmdShow_click asks for a type.
        return;
    }
    // The sales-point part is only set once a type has matched.
    formulaPartA = A;
}

// All four types filter on the return date; the sales-point part is added afterwards, as in the
// purchase routine.
void frmReports::ShowPurchaseReturnsReport()
{
    const QString PR = range(QStringLiteral("Item_PurchaseReturn.ReturnDate"));
    if (optPReturnDateWise->Value()) {
        selectedReport = QStringLiteral("\\rptPurchaseReturnDayBook.rpt");
        formulaPartB = PR;
    } else if (optPReturnSalesPointWise->Value()) {
        selectedReport = QStringLiteral("\\rptPurchaseReturnSalesPointWise.rpt");
        formulaPartB = PR;
    } else if (optPReturnItemWise->Value()) {
        selectedReport = QStringLiteral("\\rptPurchaseReturnsItemWise.rpt");
        formulaPartB = PR;
    } else if (optPReturnParticularItem->Value()) {
        // No item picked runs for item 0.
        selectedReport = QStringLiteral("\\rptPurchaseReturnsItemWise.rpt");
        formulaPartB = PR + QStringLiteral(" And {Item_PurchaseReturnDetails.iteMID} = ") + itemIdText();
    } else {
        return;
    }
    // Empty for "All" or no entry, so the formula is the date part alone.
    formulaPartA = salesPointCondition(cmbSalesPoint, QStringLiteral("Item_PurchaseReturn.SalesPointCode"), listId());
}

void frmReports::showStockReport()
{
    if (optDeadLInes->Value() || optWareHouse->Value()) {
        // The sales point plays no part in the stock analysis. The report
        // reads the table inside the analysis's unit of work, while its lock
        // keeps another station's run from replacing the rows.
        selectedReport = QLatin1String(kStockAnalysisReport);
        // Runs inside the analysis's transaction, after the procedure has refilled the table: it
        // sets the file, view settings and, for Sales Point Wise, a quantity condition, then calls
        // setAction(1).
        getStockPeriodicAnalyzer([this] {
            rpt->setReportFileName(ReportControl::programFolder() + QStringLiteral("\\Reports") + selectedReport);
            rpt->setWindowState(2);
            rpt->setDestination(0);
            if (optWareHouse->Value())
                rpt->setSelectionFormula(QStringLiteral("{rptStockPeriodicAnalyzer.StockQty}>=1"));
            rpt->setAction(1);
        });
    } else if (optExpiryList->Value()) {
        selectedReport = QStringLiteral("\\rptExpiryList_Stock.rpt");
        // Both the expiry list and the damage report use the list's warehouse or sales point, or
        // nothing for "All", with a date range on their own column.
        formulaPartA = salesPointCondition(cmbSalesPoint, QStringLiteral("Item_Stock.WarehouseID"), listId());
        formulaPartB = range(QStringLiteral("Item_Stock.ExpDate"));
    } else if (OptDamage->Value()) {
        selectedReport = QStringLiteral("\\rptDamageItemWise.rpt");
        formulaPartA = salesPointCondition(cmbSalesPoint, QStringLiteral("Item_DamageEntry.SalesPointCode"), listId());
        formulaPartB = range(QStringLiteral("Item_DamageEntry.EntryDate"));
    }
}

// Refills the analysis table for the picked dates and lets the caller read it in the same
// transaction; returns true after a commit and false after a database error.
bool frmReports::getStockPeriodicAnalyzer(const std::function<void()>& readRows)
{
    // The dates in the program's own short-date form, whatever the system's.
    const QString call = QStringLiteral("sp_GetStockPeriodicAnalyzer'") + sys::shortDate(dtpFrom->date())
        + QStringLiteral("','") + sys::shortDate(dtpTo->date()) + QLatin1Char('\'');
    try {
        // Emptied, refilled and read as one: another station's run never
        // mixes its period into this one, nor replaces the rows before this
        // one has read them. Runs of the analysis exclude each other, not
        // the tills' saves.
        Transaction tx(QStringLiteral("Quennor stock analysis"));
        // The old rows go first, so the table holds only the rows of this run's period.
        db().exec(QStringLiteral("delete from rptStockPeriodicAnalyzer"));
        db().exec(call);
        // A caller may pass an empty function and only refill the table.
        if (readRows)
            readRows();
        // The commit comes after readRows, so a database error thrown while reading skips the
        // commit and lands in the message below.
        tx.commit();
        return true;
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The stock analysis could not be worked out; the report is not shown.\n\n")
                   + e.message(),
               MbIcon::Exclamation);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Show and Close

void frmReports::cmdShow_click()
{
    // A From date after the To date stops here, before anything is cleared or run.
    if (dtpFrom->date() > dtpTo->date()) {
        msgBox(QStringLiteral("The  'From'  date must be less than  'To'  date"), MbIcon::Information);
        return;
    }
    // Clearing all three strings means a routine that matches no type, or refuses, leaves
    // selectedReport empty and the check below catches it.
    selectedReport.clear();
    formulaPartA.clear();
    formulaPartB.clear();
    // The control's old formula is cleared before any routine runs, so the stock analysis run
    // inside showStockReport does not inherit the previous report's condition.
    rpt->setSelectionFormula(QString());

    // At most one section runs; the section options decide which.
    if (optSales->Value())
        ShowSalesReport();
    else if (optPurchase->Value())
        ShowPurchaseReport();
    else if (optPurchaseReturns->Value())
        ShowPurchaseReturnsReport();
    else if (optStock->Value())
        showStockReport();
    else if (optSalesReturns->Value())
        showSalesReurnsReport();

    if (selectedReport.isEmpty()) {
        msgBox(QStringLiteral("Please select a Report type"), MbIcon::Information);
        return;
    }
    // The file is the program folder, then "\Reports", then the report's own name, which already
    // starts with a backslash.
    rpt->setReportFileName(ReportControl::programFolder() + QStringLiteral("\\Reports") + selectedReport);
    // " And " stands between two parts; a part left empty (every sales
    // point) adds nothing.
    QString formula = formulaPartA;
    // Example: A "{Item_Purchase.SalesPointCode} = 3" and a date range B give "A And B"; with
    // "All", A is empty and the formula is B alone.
    if (!formulaPartA.isEmpty() && !formulaPartB.isEmpty())
        formula += QStringLiteral(" And ");
    formula += formulaPartB;
    rpt->setSelectionFormula(formula);
    if (selectedReport == QLatin1String(kStockAnalysisReport))
        return; // the stock routine has run it
    // The file and formula are set before setAction(1), the last call.
    rpt->setWindowState(2);
    rpt->setDestination(0);
    rpt->setAction(1);
}

void frmReports::cmdClose_click() { Unload(); }
