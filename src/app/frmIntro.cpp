/*
 * A frameless login window. The constructor places two frameless text boxes and two click areas,
 * and paintEvent draws the background, captions, box frames, log-in arrow and exit button around
 * them. Enter in a non-blank password box, or a click on the arrow, runs checkLogin. checkLogin
 * refuses anyone but the user of a shift still open on this till, then matches name and password
 * against App_UserManagement. On success it records the session's user name and id, shows the
 * dashboard and unloads itself.
 */
#include "app/frmIntro.h"

#include "app/Session.h"
#include "app/TextHelpers.h"
#include "app/frmDashboard.h"
#include "platform/LostAnswers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/System.h"

#include <QLinearGradient>
#include <QPainter>

frmIntro::frmIntro()
{
    setObjectName(QStringLiteral("frmIntro"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(productName());
    resizeTwips(12600, 8010);
    setFixedSize(size());

    txtUserName = addTextBox("txtUserName", 9360, 3240, 2160, 255);
    txtUserName->setFrame(false);

    txtPassword = addTextBox("txtPassword", 9360, 3960, 2145, 195);
    txtPassword->setFrame(false);
    // Every password character shows as "?".
    setPasswordCharacter(txtPassword, QLatin1Char('?'));

    LBLGO = addClickArea("LBLGO", QStringLiteral("Log in"), 11160, 4320, 435, 435);
    cmdexit = addClickArea("cmdexit", QStringLiteral("Exit"), 1920, 4200, 1875, 435);

    setTabOrder(txtUserName, txtPassword);

    connect(txtUserName, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
    connect(txtPassword, &TextBox::GotFocus, this, [this] {
        if (!txtPassword->text().trimmed().isEmpty())
            sys::selectAllFocused();
    });
    connect(txtPassword, &TextBox::KeyPress, this, [this](int& k) {
        // Key 13 is Enter. With a blank or all-space password, Enter tries no login, though a
        // click on LBLGO still does.
        if (k == 13 && !txtPassword->text().trimmed().isEmpty())
            checkLogin();
    });
    connect(LBLGO, &ClickLabel::clicked, this, [this] { checkLogin(); });
    connect(cmdexit, &ClickLabel::clicked, this, [this] { cmdexit_Click(); });
}

void frmIntro::Form_Load()
{
    move(tw(1350), tw(2200));
}

bool frmIntro::exitAppli() { return ::exitAppli(); }

void frmIntro::cmdexit_Click()
{
    Unload();
    ::exitAppli();
}

void frmIntro::checkLogin()
{
    const QString till = sys::tillId();

    // A shift still open on this till belongs to its user alone.
    Recordset shift = db().query(
        QStringLiteral("select * from POS_OpeningCash where  TillID=? and Closed=0 order by EntryID desc"), {till});
    // Only the newest open shift of the till is checked, because the query sorts by EntryID
    // descending. Names are compared trimmed and in upper case, so " clerk1" typed for owner
    // "CLERK1" passes. An owner id with no user row lets the login go on.
    if (!shift.EOF_()) {
        Recordset owner = db().query(QStringLiteral("select * from App_UserManagement where Id =?"),
                                     {shift.text(QStringLiteral("userid")).trimmed().toLongLong()});
        if (!owner.EOF_()
            && owner.text(QStringLiteral("Uname")).trimmed().toUpper() != txtUserName->text().trimmed().toUpper()) {
            msgBox(QStringLiteral("The User ID: '") + owner.text(QStringLiteral("username")).trimmed().toUpper()
                   + QStringLiteral("' not yet closed in Till: '") + till + QStringLiteral("'; Please Close the User"));
            return;
        }
    }

    Recordset user = db().query(QStringLiteral("select * from App_UserManagement where Uname =? order by id"),
                                {sqlValue(txtUserName->text())});
    if (user.EOF_()) {
        msgBox(QStringLiteral(" Invalid User Name"));
        txtUserName->setFocus();
        sys::selectAllFocused();
        return;
    }
    // The password must match exactly: it is not trimmed and case counts, unlike the owner-name
    // check above.
    if (user.text(QStringLiteral("upassword")) != txtPassword->text()) {
        msgBox(QStringLiteral("Invalid Password"));
        txtPassword->setFocus();
        sys::selectAllFocused();
        return;
    }

    // The name is kept as typed, blanks included. The id comes from the first matching user row in
    // id order.
    currentUserName = txtUserName->text();
    currentUserId = qint32(user.field(QStringLiteral("id")).toLongLong());
    // A table of save marks found missing or unusable is looked at again: the
    // administrator may have made it, or given the rights, since.
    const QString marks = lostAnswers().checkAtLogin();
    if (!marks.isEmpty())
        msgBox(marks, MbIcon::Exclamation);
    form<frmDashboard>().Show();
    Unload();
}

void frmIntro::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(18, 56, 96));
    g.setColorAt(1, QColor(8, 110, 120));
    p.fillRect(rect(), g);

    QFont title = font();
    title.setPointSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(tw(600), tw(1200), tw(7000), tw(1200)), Qt::AlignLeft | Qt::AlignVCenter, productName());
    QFont sub = font();
    sub.setPointSize(12);
    p.setFont(sub);
    p.drawText(QRect(tw(600), tw(2400), tw(7000), tw(600)), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Point of sale and back office"));

    // Frames of the two fields and their captions.
    p.setFont(sub);
    // Captions are right-aligned to end at 9260 twips, 100 twips short of the boxes at 9360.
    p.drawText(QRect(tw(7560), tw(3240), tw(1700), tw(255)), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("User name"));
    p.drawText(QRect(tw(7560), tw(3960), tw(1700), tw(255)), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Password"));
    // Each frame sits 3 pixels outside its box, in translucent white, around boxes that were made
    // without frames.
    p.setPen(QPen(QColor(255, 255, 255, 180), 1));
    p.drawRect(txtUserName->geometry().adjusted(-3, -3, 3, 3));
    p.drawRect(txtPassword->geometry().adjusted(-3, -3, 3, 3));

    // The arrow that logs in.
    const QRect go = LBLGO->geometry();
    p.setBrush(QColor(250, 180, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(go);
    p.setBrush(Qt::white);
    QPolygon arrow;
    // The arrow is a triangle inside the circle. Its back edge stands a third of the way in from
    // the left and runs from a quarter below the top to a quarter above the bottom. Its point is a
    // quarter in from the right, at mid-height.
    arrow << QPoint(go.left() + go.width() / 3, go.top() + go.height() / 4)
          << QPoint(go.right() - go.width() / 4, go.center().y())
          << QPoint(go.left() + go.width() / 3, go.bottom() - go.height() / 4);
    p.drawPolygon(arrow);

    // The exit button.
    const QRect ex = cmdexit->geometry();
    p.setBrush(QColor(190, 40, 40));
    p.drawRoundedRect(ex, 6, 6);
    p.setPen(Qt::white);
    p.drawText(ex, Qt::AlignCenter, QStringLiteral("Exit"));
}
