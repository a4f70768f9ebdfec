#pragma once
// What the two supervisor confirmations of the sale window share: a fixed
// grey dialog with a white band across the top, bold captions, a masked
// password box, the "Grand" and "Close" buttons in a framed strip, the
// password check, and the sale window shown and usable again however the
// dialog closes.
#include "platform/Form.h"

#include <QVariantList>

class QFrame;
class QLabel;
class QPushButton;
class TextBox;

class AdminConfirmDialog : public Form {
    Q_OBJECT
public:
    static constexpr const char* kInvalidMessage = " Invalid Username or Password";

    QFrame* Frame1 = nullptr;              // the white band across the top
    TextBox* txtconfirmpassword = nullptr; // the password, masked
    QFrame* Frame2 = nullptr;              // the frame with the buttons
    QPushButton* cmdGrand = nullptr;       // "Grand"
    QPushButton* cmdExit = nullptr;        // "Close"

    // Called by every change of a box; nothing to do.
    void enable() {}

    // Checks what was typed and, when it passes, does what the sale window
    // waits for.
    virtual void cmdGrand_Click() = 0;
    // Back to the sale window; nothing is done.
    void cmdExit_Click();

protected:
    // The dialog and its white band; the window is given its name, title
    // and height in twips.
    AdminConfirmDialog(const char* name, const QString& title, int height);

    // A bold caption at the left of a box.
    QLabel* addCaption(const QString& text, int left, int top, int width);
    // The password box, its characters shown as "*".
    void addPasswordBox(int left, int top, int width);
    // The framed strip with "Grand" and "Close", its top in twips.
    void addButtons(int top);

    // True when one of the users the query finds has the typed password:
    // exactly (letter case counts), blanks around the typed text aside. The
    // password is compared here and never put into the statement's text.
    // Otherwise says why (the database's failure, after failureText, or
    // kInvalidMessage), puts the focus back in the password box where the
    // password was wrong, and returns false.
    bool passwordAccepted(const QString& sql, const QVariantList& params, const QString& failureText);

    void Form_Unload() override;
};
