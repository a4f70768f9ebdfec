/*
 * Builds the frame shared by the supervisor confirmation dialogs and checks a typed password
 * against the user rows a subclass's query returns. A subclass calls the constructor with its
 * height, places its captions and the password box, adds the button strip with addButtons, and
 * calls passwordAccepted from its cmdGrand_Click. Closing by any route runs Form_Unload, which
 * shows the sale window again and enables it.
 */
#include "sale/AdminConfirmDialog.h"

#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "sale/frmItemSale.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

AdminConfirmDialog::AdminConfirmDialog(const char* name, const QString& title, int height)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    // Fixed single border with a close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setFixedSize(tw(4905), tw(height));

    // The band spans the full dialog width from the origin. The object-name selector limits the
    // white to this frame, so controls placed on it keep their own background.
    Frame1 = addFrame("Frame1", 0, 0, 4905, 600);
    Frame1->setStyleSheet(QStringLiteral("QFrame#Frame1 { background: white; }"));
}

QLabel* AdminConfirmDialog::addCaption(const QString& text, int left, int top, int width)
{
    QLabel* l = addLabel(text, left, top, width, 360);
    l->setFont(boldFont("Tahoma", 9));
    return l;
}

void AdminConfirmDialog::addPasswordBox(int left, int top, int width)
{
    txtconfirmpassword = addTextBox("txtconfirmpassword", left, top, width, 360);
    setPasswordCharacter(txtconfirmpassword, QLatin1Char('*'));
}

void AdminConfirmDialog::addButtons(int top)
{
    Frame2 = addFrame("Frame2", 120, top, 4665, 840);
    Frame2->setFrameShape(QFrame::Box);
    cmdGrand = addButton("cmdGrand", QStringLiteral("Grand"), 1080, 180, 1500, 480, Frame2);
    cmdGrand->setToolTip(QStringLiteral("Change"));
    cmdExit = addButton("cmdExit", QStringLiteral("Close"), 2760, 180, 1500, 480, Frame2);
    cmdExit->setToolTip(QStringLiteral("Close Window"));
    // The lambdas call through this, so a click on Grand reaches the subclass's override.
    connect(cmdGrand, &QPushButton::clicked, this, [this] { cmdGrand_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

bool AdminConfirmDialog::passwordAccepted(const QString& sql, const QVariantList& params,
                                          const QString& failureText)
{
    bool passed = false;
    try {
        Recordset rs = db().query(sql, params);
        const QString typed = txtconfirmpassword->text().trimmed();
        // The loop stops at the first row whose non-null Upassword equals the trimmed typed text.
        // A null password never matches, even when nothing was typed, and an empty result leaves
        // passed false.
        for (; !rs.EOF_() && !passed; rs.MoveNext())
            passed = !rs.isNull(QStringLiteral("Upassword")) && rs.text(QStringLiteral("Upassword")) == typed;
    } catch (const DbError& e) {
        msgBox(failureText + e.message(), MbIcon::Critical);
        return false;
    }
    if (!passed) {
        msgBoxUntitled(QString::fromLatin1(kInvalidMessage), MbIcon::None);
        txtconfirmpassword->setFocus();
    }
    return passed;
}

void AdminConfirmDialog::cmdExit_Click() { Unload(); }

void AdminConfirmDialog::Form_Unload()
{
    // However the dialog goes, the sale window is back and usable.
    auto& sale = form<frmItemSale>();
    sale.Show();
    sale.setEnabled(true);
}
