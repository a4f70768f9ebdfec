#pragma once
// Confirmation of a bill cancel: any user of the shop gives a name and a
// password. A pass lets the sale window carry out the cancel it is waiting
// for; a wrong pair says so and the dialog stays open.
#include "sale/AdminConfirmDialog.h"

class frmconfirmadminuser : public AdminConfirmDialog {
    Q_OBJECT
public:
    frmconfirmadminuser();

    TextBox* txtusername; // "Admin User Name     :"
    // txtconfirmpassword: "Admin Password     :", masked

    // Checks the name and password and, when they belong to a user, cancels
    // the bill on the sale window.
    void cmdGrand_Click() override;

protected:
    void Form_Load() override;
};
