#include "sale/frmAlert.h"

#include "sale/frmItemSale.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

frmAlert::frmAlert()
{
    setObjectName(QStringLiteral("frmAlert"));
    setWindowTitle(QStringLiteral(" Alert !!!"));
    // Fixed border with a title, and no close, minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    mnuScanme = menuBar->addMenu(QStringLiteral("*"));
    mnuScanme->setObjectName(QStringLiteral("mnuScanme"));
    mnuScanmedetailed = mnuScanme->addAction(QStringLiteral("m"));
    mnuScanmedetailed->setObjectName(QStringLiteral("mnuScanmedetailed"));
    mnuScanmedetailed->setShortcut(QKeySequence(Qt::Key_F6));
    mnuScanmedetailed->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuScanmedetailed);
    connect(mnuScanmedetailed, &QAction::triggered, this, [this] { mnuScanmedetailed_Click(); });

    auto* client = new QWidget(this);
    client->setFixedSize(tw(5490), tw(1590));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->setMenuBar(menuBar);
    lay->addWidget(client);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    Frame2 = new QFrame(client);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame2, 0, 0, 5490, 1590);
    Frame2->setStyleSheet(QStringLiteral("QFrame#Frame2 { background: red; }"));

    lblfinmsg = new QLabel(QStringLiteral("Invalid Item Scaned Press F6 To Continue!"), Frame2);
    lblfinmsg->setObjectName(QStringLiteral("lblfinmsg"));
    place(lblfinmsg, 218, 308, 5055, 975);
    lblfinmsg->setAlignment(Qt::AlignCenter);
    lblfinmsg->setWordWrap(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(18);
    f.setBold(true);
    lblfinmsg->setFont(f);
    lblfinmsg->setStyleSheet(QStringLiteral("color: white; background: red;"));
}

void frmAlert::Form_Load()
{
    // The alert stands at its own place on the screen, over the bill.
    move(tw(2580), tw(3150));
}

void frmAlert::mnuScanmedetailed_Click()
{
    auto& sale = form<frmItemSale>();
    sale.setEnabled(true);
    sale.cmdscantiems_Click();
    Unload();
}

void frmAlert::Form_Unload()
{
    // However the alert goes, the sale window is usable again.
    if (formLoaded<frmItemSale>())
        form<frmItemSale>().setEnabled(true);
}
