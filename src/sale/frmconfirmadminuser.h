#pragma once
// Confirmation of a bill cancel: any user of the shop gives a name and a
// password. A pass lets the sale window carry out the cancel it is waiting
// for; a wrong pair says so and the dialog stays open.
#include "platform/Form.h"

class QFrame;
class QLabel;
class QPushButton;
class TextBox;

class frmconfirmadminuser : public Form {
    Q_OBJECT
public:
    frmconfirmadminuser();

    static constexpr const char* kInvalidMessage = " Invalid Username or Password";

    QFrame* Frame1;                // the white band across the top
    TextBox* txtusername;          // "Admin User Name     :"
    TextBox* txtconfirmpassword;   // "Admin Password     :", masked
    QFrame* Frame2;                // the frame with the buttons
    QPushButton* cmdGrand;         // "Grand"
    QPushButton* cmdExit;          // "Close"

    // Called by every change of a box; nothing to do.
    void enable() {}

    // Checks the name and password and, when they belong to a user, cancels
    // the bill on the sale window.
    void cmdGrand_Click();
    // Back to the sale window with the bill as it was.
    void cmdExit_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;
};
