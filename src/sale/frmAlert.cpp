#include "sale/frmAlert.h"

#include "platform/Controls.h"
#include "sale/frmItemSale.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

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

    QWidget* client = addClientArea(menuBar, 5490, 1590);

    Frame2 = addFrame("Frame2", 0, 0, 5490, 1590, client);
    Frame2->setStyleSheet(QStringLiteral("QFrame#Frame2 { background: red; }"));

    lblfinmsg = addLabel(QStringLiteral("Invalid Item Scaned Press F6 To Continue!"), 218, 308, 5055, 975, Frame2,
                         "lblfinmsg");
    lblfinmsg->setAlignment(Qt::AlignCenter);
    lblfinmsg->setWordWrap(true);
    lblfinmsg->setFont(boldFont("Arial", 18));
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
    // However the alert goes, the sale window is usable again, in front,
    // with the scanner's place in its bill.
    if (formLoaded<frmItemSale>()) {
        form<frmItemSale>().setEnabled(true);
        form<frmItemSale>().Show();
    }
}
