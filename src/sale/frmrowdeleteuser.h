#pragma once
// Confirmation of a line delete: an administrator's password. A pass removes
// the line that was current when Delete Row was pressed and renumbers the
// rest; a wrong password says so and the dialog stays open.
#include "sale/AdminConfirmDialog.h"

#include <QPersistentModelIndex>

class EditGrid;

class frmrowdeleteuser : public AdminConfirmDialog {
    Q_OBJECT
public:
    frmrowdeleteuser();

    // txtconfirmpassword: "Password  :", masked
    TextBox* txtslno; // hidden: line number of the line to delete

    // The opener names the line to delete: its number goes into txtslno and
    // the row itself is remembered, so the line is found again whatever rows
    // are dropped or renumbered before the password is given.
    void markLine(EditGrid* grid, int row);

    // Checks the password and, when it is an administrator's, removes the line.
    void cmdGrand_Click() override;

protected:
    void Form_Load() override;

private:
    QPersistentModelIndex m_line;
};
