#include "sale/frmrowdeleteuser.h"

#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/MsgBox.h"
#include "sale/frmItemSale.h"
#include "sale/frmconfirmadminuser.h"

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

} // namespace

frmrowdeleteuser::frmrowdeleteuser()
{
    setObjectName(QStringLiteral("frmrowdeleteuser"));
    setWindowTitle(QStringLiteral("Confirm Admin"));
    // Fixed single border with a close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setFixedSize(tw(4905), tw(3000));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 0, 0, 4905, 600);
    Frame1->setStyleSheet(QStringLiteral("QFrame#Frame1 { background: white; }"));

    auto* label = new QLabel(QStringLiteral("Password  :"), this);
    place(label, 240, 1020, 1900, 360);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(9);
    f.setBold(true);
    label->setFont(f);
    txtconfirmpassword = new TextBox(this);
    txtconfirmpassword->setObjectName(QStringLiteral("txtconfirmpassword"));
    place(txtconfirmpassword, 2160, 1020, 2445, 360);
    txtconfirmpassword->setEchoMode(QLineEdit::Password);
    auto* style = new StarPasswordStyle;
    style->setParent(txtconfirmpassword);
    txtconfirmpassword->setStyle(style);

    txtslno = new TextBox(this);
    txtslno->setObjectName(QStringLiteral("txtslno"));
    place(txtslno, 240, 1500, 600, 360);
    txtslno->setVisible(false);

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame2, 120, 1680, 4665, 840);
    Frame2->setFrameShape(QFrame::Box);
    cmdGrand = new QPushButton(QStringLiteral("Grand"), Frame2);
    cmdGrand->setObjectName(QStringLiteral("cmdGrand"));
    cmdGrand->setToolTip(QStringLiteral("Change"));
    place(cmdGrand, 1080, 180, 1500, 480);
    cmdExit = new QPushButton(QStringLiteral("Close"), Frame2);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setToolTip(QStringLiteral("Close Window"));
    place(cmdExit, 2760, 180, 1500, 480);

    setTabOrder(txtconfirmpassword, cmdGrand);
    setTabOrder(cmdGrand, cmdExit);

    connect(txtconfirmpassword, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
    for (TextBox* box : {txtconfirmpassword, txtslno})
        connect(box, &QLineEdit::textChanged, this, [this] { enable(); });
    connect(cmdGrand, &QPushButton::clicked, this, [this] { cmdGrand_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

void frmrowdeleteuser::Form_Load()
{
    move(tw(4500), tw(3300));
    txtconfirmpassword->setFocus();
}

void frmrowdeleteuser::markLine(EditGrid* grid, int row)
{
    txtslno->setText(grid->TextMatrix(row, frmItemSale::colSNO));
    // A persistent index follows its row when rows above it are removed or
    // added, and becomes invalid when the row itself is removed.
    m_line = QPersistentModelIndex(grid->model()->index(row, frmItemSale::colSNO));
}

void frmrowdeleteuser::cmdGrand_Click()
{
    // Any administrator's password passes. It is compared here, exactly
    // (letter case counts), blanks around it aside; it is never put into the
    // statement's text.
    bool passed = false;
    try {
        Recordset rs = db().query(QStringLiteral("select * from App_UserManagement where UType=?"),
                                  {QStringLiteral("1")});
        const QString typed = txtconfirmpassword->text().trimmed();
        for (; !rs.EOF_() && !passed; rs.MoveNext())
            passed = !rs.isNull(QStringLiteral("Upassword")) && rs.text(QStringLiteral("Upassword")) == typed;
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The password could not be checked: ") + e.message(), MbIcon::Critical);
        return;
    }
    if (!passed) {
        msgBoxUntitled(QString::fromLatin1(frmconfirmadminuser::kInvalidMessage), MbIcon::None);
        txtconfirmpassword->setFocus();
        return;
    }

    auto& sale = form<frmItemSale>();
    EditGrid* g = sale.FlxItemDetailes;
    if (g->Rows() == 2) {
        // The only row is emptied, its VAT per unit aside.
        const int r = g->Row() < 1 ? 1 : g->Row();
        for (int c = frmItemSale::colSNO; c <= frmItemSale::colAmount; ++c)
            g->setTextMatrix(r, c, QString());
        sale.cmdscantiems_Click();
        sale.getTotQtyAmount();
        Unload();
        return;
    }

    sale.AssignSLNo();
    sale.getTotQtyAmount();
    // The line that was current when Delete Row was pressed, wherever it
    // stands now. A row without an item (the entry row) is no line.
    const int r = (m_line.isValid() && m_line.model() == g->model()) ? m_line.row() : -1;
    const bool isLine = r >= 1 && r < g->Rows()
        && (!g->TextMatrix(r, frmItemSale::colItemId).trimmed().isEmpty()
            || !g->TextMatrix(r, frmItemSale::colBarcode).trimmed().isEmpty());
    if (isLine && g->RemoveItem(r)) {
        sale.AssignSLNo();
        sale.getTotQtyAmount();
        Unload();
        return;
    }
    // Not found: the lines are numbered afresh and the dialog stays open.
    sale.AssignSLNo();
    sale.getTotQtyAmount();
}

void frmrowdeleteuser::cmdExit_Click() { Unload(); }

void frmrowdeleteuser::Form_Unload()
{
    // However the dialog goes, the sale window is back and usable.
    auto& sale = form<frmItemSale>();
    sale.Show();
    sale.setEnabled(true);
}
