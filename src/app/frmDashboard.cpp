/*
 * A frameless tile menu. The constructor lays out each tile as a click area through tile(), which
 * also records the tile and its caption in m_tiles. Each click is wired either to openWindow with
 * a window name or to the sales, logout or exit handler. The click areas draw nothing themselves:
 * paintEvent paints each recorded tile as a coloured rounded box with its caption. Logout and Exit
 * unload the menu before calling ::exitAppli, while Sales unloads it only once the sale window has
 * opened.
 */
#include "app/frmDashboard.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmIntro.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"

#include <QPainter>

frmDashboard::frmDashboard()
{
    setObjectName(QStringLiteral("frmDashboard"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(productName());
    resizeTwips(13530, 8610);
    // The size set just above becomes fixed, so the window cannot be resized around tiles placed
    // at absolute twip positions.
    setFixedSize(size());

    lblcmdsales = tile("lblcmdsales", QStringLiteral("Sales"), 360, 1920, 1875, 1995);
    lblcmdcustomers = tile("lblcmdcustomers", QStringLiteral("Customers"), 2520, 1800, 1875, 1995);
    lblcmdsuppliers = tile("lblcmdsuppliers", QStringLiteral("Suppliers"), 4800, 1920, 1875, 1995);
    lblcmdpurchase = tile("lblcmdpurchase", QStringLiteral("Purchase"), 6960, 1920, 2115, 1995);
    lblcmditems = tile("lblcmditems", QStringLiteral("Items"), 9120, 1800, 1875, 1995);
    lblcmdopening = tile("lblcmdopening", QStringLiteral("Opening Stock"), 11280, 1920, 1875, 1755);
    lblcmdsalesreturn = tile("lblcmdsalesreturn", QStringLiteral("Sales Return"), 360, 4080, 1875, 1995);
    // Both drop tiles open frmdroppayout. paintEvent draws only this tile, over the union of its
    // area and lblcmddrop's.
    lblcmddropamnt = tile("lblcmddropamnt", QStringLiteral("Drop & Payout\nOpening Cash"), 2520, 4080, 1875, 1995);
    lblcmddrop = tile("lblcmddrop", QStringLiteral("Drop & Payout"), 2520, 3960, 1515, 1275);
    lblcmdreports = tile("lblcmdreports", QStringLiteral("Reports"), 4800, 4200, 1875, 1875);
    lblcmdcategory = tile("lblcmdcategory", QStringLiteral("Item Groups"), 6840, 4320, 2235, 1995);
    lblcmdlgout = tile("lblcmdlgout", QStringLiteral("Logout"), 11160, 4200, 1875, 1995);
    // The exit button lies over the edges of its neighbours and takes the
    // clicks there.
    cmdexit = tile("cmdexit", QStringLiteral("Exit"), 1920, 4200, 1875, 435);

    connect(lblcmdsales, &ClickLabel::clicked, this, [this] { lblcmdsales_Click(); });
    connect(lblcmdcustomers, &ClickLabel::clicked, this, [] { openWindow(QStringLiteral("frmCustomerMaster")); });
    connect(lblcmdsuppliers, &ClickLabel::clicked, this, [] { openWindow(QStringLiteral("frmSupplierMaster")); });
    connect(lblcmdpurchase, &ClickLabel::clicked, this, [] { openWindow(QStringLiteral("frmItemPurchase")); });
    connect(lblcmditems, &ClickLabel::clicked, this, [] { openWindow(QStringLiteral("frmItemMaster")); });
    connect(lblcmdopening, &ClickLabel::clicked, this, [] { openWindow(QStringLiteral("frmOpeningStockEntry")); });
    connect(lblcmdsalesreturn, &ClickLabel::clicked, this, [] { openWindow(QStringLiteral("frmSalesreturn")); });
    connect(lblcmddrop, &ClickLabel::clicked, this, [] { openWindow(QStringLiteral("frmdroppayout")); });
    connect(lblcmddropamnt, &ClickLabel::clicked, this, [] { openWindow(QStringLiteral("frmdroppayout")); });
    connect(lblcmdreports, &ClickLabel::clicked, this, [] { openWindow(QStringLiteral("frmReports")); });
    connect(lblcmdcategory, &ClickLabel::clicked, this, [] { openWindow(QStringLiteral("frmItemMCMaster")); });
    connect(lblcmdlgout, &ClickLabel::clicked, this, [this] { lblcmdlgout_Click(); });
    connect(cmdexit, &ClickLabel::clicked, this, [this] { cmdexit_Click(); });
}

ClickLabel* frmDashboard::tile(const char* name, const QString& caption, int l, int t, int w, int h)
{
    ClickLabel* c = addClickArea(name, caption, l, t, w, h);
    // The order of appending is the painting order. cmdexit comes last, so its red box is painted
    // over the tile it overlaps.
    m_tiles.append({c, caption});
    return c;
}

void frmDashboard::Form_Load()
{
    // Each load places the window 1350 by 2200 twips from the screen's corner.
    move(tw(1350), tw(2200));
}

bool frmDashboard::exitAppli() { return ::exitAppli(); }

void frmDashboard::lblcmdsales_Click()
{
    // The menu goes only when openWindow reports the sale window shown. A name not in this build
    // leaves the menu on screen.
    if (openWindow(QStringLiteral("frmItemSale")))
        Unload();
}

void frmDashboard::lblcmdlgout_Click()
{
    Unload();
    // When ::exitAppli returns false, the login window is shown in place of the menu.
    if (!::exitAppli())
        form<frmIntro>().Show();
}

void frmDashboard::cmdexit_Click()
{
    Unload();
    ::exitAppli();
}

void frmDashboard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(236, 240, 244));
    QFont title = font();
    title.setPointSize(22);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(18, 56, 96));
    p.drawText(QRect(tw(360), tw(300), tw(9000), tw(1200)), Qt::AlignLeft | Qt::AlignVCenter, productName());

    static const QColor colours[] = {QColor(0, 120, 170), QColor(40, 150, 90), QColor(200, 110, 20),
                                     QColor(130, 70, 160), QColor(180, 50, 70), QColor(60, 90, 150)};
    QFont cap = font();
    cap.setPointSize(11);
    cap.setBold(true);
    p.setFont(cap);
    int i = 0;
    // Colours are taken in turn, counting only tiles drawn in them. Sales is 0 and Opening Stock
    // 5, so Sales Return (6) wraps back to Sales's colour, Drop & Payout takes 7 % 6 = 1 and
    // Logout 10 % 6 = 4. Exit is red and takes no turn.
    for (const auto& [label, caption] : m_tiles) {
        // The two till-opening tiles open one window and share one picture.
        if (label == lblcmddrop)
            continue;
        QRect area = label->geometry();
        if (label == lblcmddropamnt)
            area = area.united(lblcmddrop->geometry());
        // Insetting each tile by 4 pixels leaves a gap between touching neighbours.
        const QRect r = area.adjusted(4, 4, -4, -4);
        const bool exitTile = label == cmdexit;
        p.setPen(Qt::NoPen);
        p.setBrush(exitTile ? QColor(190, 40, 40) : colours[i++ % 6]);
        p.drawRoundedRect(r, 8, 8);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
}
