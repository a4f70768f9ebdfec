/*
 * Declares the login window with its user name and password boxes and its log-in and exit click
 * areas.
 */
#pragma once
#include "platform/Form.h"

class TextBox;
class ClickLabel;

// The login window.
class frmIntro : public Form {
    Q_OBJECT
public:
    frmIntro();
    TextBox* txtUserName;
    TextBox* txtPassword;
    ClickLabel* LBLGO;
    ClickLabel* cmdexit;

    static bool exitAppli();

protected:
    void Form_Load() override;
    void paintEvent(QPaintEvent*) override;

private:
    void checkLogin();
    void cmdexit_Click();
};
