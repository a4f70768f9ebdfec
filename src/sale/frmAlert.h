#pragma once
// The item-not-found alert: one red line over the disabled sale window until
// the cashier acknowledges it with F6.
#include "platform/Form.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;

class frmAlert : public Form {
    Q_OBJECT
public:
    frmAlert();

    QMenuBar* menuBar;
    QMenu* mnuScanme;
    QAction* mnuScanmedetailed;
    QFrame* Frame2;
    QLabel* lblfinmsg;

    // F6: back to the sale window with a fresh entry row.
    void mnuScanmedetailed_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;
};
