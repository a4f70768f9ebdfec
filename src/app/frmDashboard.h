/*
 * Declares the tile menu window, its tiles as click areas, and the list that pairs each tile with
 * its caption for painting.
 */
#pragma once
#include "platform/Form.h"

class ClickLabel;

// The tile menu.
class frmDashboard : public Form {
    Q_OBJECT
public:
    frmDashboard();
    ClickLabel* lblcmdsales;
    ClickLabel* lblcmdcustomers;
    ClickLabel* lblcmdsuppliers;
    ClickLabel* lblcmdpurchase;
    ClickLabel* lblcmditems;
    ClickLabel* lblcmdopening;
    ClickLabel* lblcmdsalesreturn;
    ClickLabel* lblcmddrop;
    ClickLabel* lblcmddropamnt;
    ClickLabel* lblcmdreports;
    ClickLabel* lblcmdcategory;
    ClickLabel* lblcmdlgout;
    ClickLabel* cmdexit;

    static bool exitAppli();

protected:
    void Form_Load() override;
    void paintEvent(QPaintEvent*) override;

private:
    ClickLabel* tile(const char* name, const QString& caption, int l, int t, int w, int h);
    void lblcmdsales_Click();
    void lblcmdlgout_Click();
    void cmdexit_Click();
    // Tiles in creation order, each with the caption paintEvent writes on it. The list is filled
    // only through tile().
    QList<QPair<ClickLabel*, QString>> m_tiles;
};
