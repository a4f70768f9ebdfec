#pragma once
// Confirmation of a line delete: an administrator's password. A pass removes
// the line that was current when Delete Row was pressed and renumbers the
// rest; a wrong password says so and the dialog stays open.
#include "platform/Form.h"

#include <QPersistentModelIndex>

class EditGrid;
class QFrame;
class QPushButton;
class TextBox;

class frmrowdeleteuser : public Form {
    Q_OBJECT
public:
    frmrowdeleteuser();

    QFrame* Frame1;                // the white band across the top
    TextBox* txtconfirmpassword;   // "Password  :", masked
    TextBox* txtslno;              // hidden: line number of the line to delete
    QFrame* Frame2;                // the frame with the buttons
    QPushButton* cmdGrand;         // "Grand"
    QPushButton* cmdExit;          // "Close"

    // The opener names the line to delete: its number goes into txtslno and
    // the row itself is remembered, so the line is found again whatever rows
    // are dropped or renumbered before the password is given.
    void markLine(EditGrid* grid, int row);

    // Called by every change of a box; nothing to do.
    void enable() {}

    // Checks the password and, when it is an administrator's, removes the line.
    void cmdGrand_Click();
    // Back to the sale window; nothing is removed.
    void cmdExit_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    QPersistentModelIndex m_line;
};
