#include "sale/frmconfirmadminuser.h"

#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/MsgBox.h"
#include "sale/frmItemSale.h"

#include <QFrame>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>

namespace {

// Shows every password character as "*".
class StarPasswordStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, opt, w, ret);
    }
};

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    Form::place(l, left, top, width, 360);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(9);
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

frmconfirmadminuser::frmconfirmadminuser()
{
    setObjectName(QStringLiteral("frmconfirmadminuser"));
    setWindowTitle(QStringLiteral("Confirm Admin User...."));
    // Fixed single border with a close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setFixedSize(tw(4905), tw(3570));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 0, 0, 4905, 600);
    Frame1->setStyleSheet(QStringLiteral("QFrame#Frame1 { background: white; }"));

    caption(this, QStringLiteral("Admin User Name     :"), 240, 960, 2100);
    txtusername = new TextBox(this);
    txtusername->setObjectName(QStringLiteral("txtusername"));
    place(txtusername, 2400, 960, 2205, 360);
    caption(this, QStringLiteral("Admin Password     :"), 240, 1500, 2100);
    txtconfirmpassword = new TextBox(this);
    txtconfirmpassword->setObjectName(QStringLiteral("txtconfirmpassword"));
    place(txtconfirmpassword, 2400, 1500, 2205, 360);
    txtconfirmpassword->setEchoMode(QLineEdit::Password);
    auto* style = new StarPasswordStyle;
    style->setParent(txtconfirmpassword);
    txtconfirmpassword->setStyle(style);

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame2, 120, 2160, 4665, 840);
    Frame2->setFrameShape(QFrame::Box);
    cmdGrand = new QPushButton(QStringLiteral("Grand"), Frame2);
    cmdGrand->setObjectName(QStringLiteral("cmdGrand"));
    cmdGrand->setToolTip(QStringLiteral("Change"));
    place(cmdGrand, 1080, 180, 1500, 480);
    cmdExit = new QPushButton(QStringLiteral("Close"), Frame2);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setToolTip(QStringLiteral("Close Window"));
    place(cmdExit, 2760, 180, 1500, 480);

    setTabOrder(txtusername, txtconfirmpassword);
    setTabOrder(txtconfirmpassword, cmdGrand);
    setTabOrder(cmdGrand, cmdExit);

    for (TextBox* box : {txtusername, txtconfirmpassword}) {
        // Enter moves on to the next control; every change calls enable.
        connect(box, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
        connect(box, &QLineEdit::textChanged, this, [this] { enable(); });
    }
    connect(cmdGrand, &QPushButton::clicked, this, [this] { cmdGrand_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

void frmconfirmadminuser::Form_Load()
{
    move(tw(4500), tw(3300));
    txtusername->setFocus();
}

void frmconfirmadminuser::cmdGrand_Click()
{
    // Any user passes with the name and password of that user. The password
    // is compared here, exactly (letter case counts), blanks around it
    // aside; it is never put into the statement's text.
    bool passed = false;
    try {
        Recordset rs = db().query(QStringLiteral("select * from App_UserManagement where uname=?"),
                                  {sqlValue(txtusername->text())});
        const QString typed = txtconfirmpassword->text().trimmed();
        for (; !rs.EOF_() && !passed; rs.MoveNext())
            passed = !rs.isNull(QStringLiteral("Upassword")) && rs.text(QStringLiteral("Upassword")) == typed;
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The user could not be checked: ") + e.message(), MbIcon::Critical);
        return;
    }
    if (!passed) {
        msgBoxUntitled(QString::fromLatin1(kInvalidMessage), MbIcon::None);
        txtconfirmpassword->setFocus();
        return;
    }

    Unload(); // the sale window is shown and enabled again
    auto& sale = form<frmItemSale>();
    sale.Valid = 1;
    if (sale.cancelbutton == 1)
        sale.cmdCancel_Click();
    else
        sale.Valid = 0;
    sale.FlxItemDetailes->setFocus();
    sale.FlxItemDetailes->setCol(frmItemSale::colBarcode);
}

void frmconfirmadminuser::cmdExit_Click() { Unload(); }

void frmconfirmadminuser::Form_Unload()
{
    // However the dialog goes, the sale window is back and usable.
    auto& sale = form<frmItemSale>();
    sale.Show();
    sale.setEnabled(true);
}
