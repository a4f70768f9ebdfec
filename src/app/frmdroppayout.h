#pragma once
#include "platform/Form.h"

class TextBox;
class QDateEdit;
class QTimeEdit;
class QLabel;
class QPushButton;

// The till opening: starts the cashier's shift on this till with its opening
// (drop), payout and balance amounts. Saving writes one open POS_OpeningCash
// row. Whenever the window closes, saved or not, the sale window is shown and
// enabled.
class frmdroppayout : public Form {
    Q_OBJECT
public:
    frmdroppayout();

    TextBox* txttill;
    TextBox* txtopenid;
    QDateEdit* DtpopenDate;
    QTimeEdit* dtpopentime;
    TextBox* txtuserid;
    TextBox* txtusername;
    TextBox* txtdropamount;
    TextBox* txtpayoutamount;
    TextBox* txtBalanceAmount;
    QPushButton* cmdchange;
    QPushButton* cmdCancel;
    QLabel* lblOpenID;

    // Releases this window's instance, so that the next opening starts with
    // a fresh window. Asks nothing.
    void exitAppli();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdchange_click();
    void cmdCancel_click();
    void amountLostFocus(TextBox* box);
    bool refuse(const QString& message, TextBox* box);
    TextBox* box(const char* name, int left, int top, int width, int height);
    QLabel* label(const QString& caption, int left, int top, int width, int height);
};
