// Start-up, the login window, the tile menu and the exit question.
#include "Fixture.h"

#include "app/Session.h"
#include "app/frmDashboard.h"
#include "app/frmIntro.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/System.h"

#include <QtTest>

using namespace testenv;

namespace {
// Seed users: a name with an apostrophe, a password with a leading blank and an id above 65535
// test the login lookup.
const char* kUsers =
    "insert into App_UserManagement(id,uname,upassword,username,UType) values"
    "(1,'admin','Adm1n','Administrator','1'),"
    "(2,'cashier','cash123','Sara Cashier','2'),"
    "(3,'o''brien','pw','Liam O''Brien','2'),"
    "(4,'blank',' lead','Blank Lead','2'),"
    "(70000,'bigid','pw','Big Id','2');\n";

// Builds one shift row for a till and a user id, with the fixed values that the shift tests treat
// as still open.
QString openShift(int entryId, const QString& till, const QString& userId)
{
    return QStringLiteral("insert into POS_OpeningCash values(%1,'%2','%3','2026-12-01','08:00:00',100,0,100,0,1);\n")
        .arg(entryId)
        .arg(till, userId);
}

// Only fills the two boxes; clickGo submits them.
void typeLogin(const QString& name, const QString& password)
{
    auto& w = form<frmIntro>();
    w.txtUserName->setText(name);
    w.txtPassword->setText(password);
}

// Clicks the GO label to run the login.
void clickGo() { QTest::mouseClick(form<frmIntro>().LBLGO, Qt::LeftButton); }
} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    // A child process started by the failure test must not rebuild the database; it only checks
    // that start-up fails.
    void init()
    {
        if (qgetenv("QUENNOR_CHILD").isEmpty())
            freshDatabase(QString::fromLatin1(kUsers));
    }

    // A shop's database without the table of save marks gets it at the
    // start, without a word, when the login may make it.
    void startMakesTheTableOfSaveMarks()
    {
        // The table is dropped and the data source closed, so startProgram runs as it would on a
        // database without the table.
        db().exec(QStringLiteral("drop table App_SaveMark"));
        closeDataSource();
        QVERIFY(startProgram());
        QVERIFY(Messages::shown().isEmpty());
        // It holds its own row alone.
        QCOMPARE(db().scalar(QStringLiteral("select group_concat(Station) from App_SaveMark")).toString(),
                 QStringLiteral("(table)"));
    }

    void startupShowsLoginWindow()
    {
        closeDataSource();
        QVERIFY(startProgram());
        QVERIFY(formLoaded<frmIntro>());
        QVERIFY(form<frmIntro>().isVisible());
        QVERIFY(Messages::shown().isEmpty());
        // No user is signed in until a login succeeds: the id is 0 and the name is empty.
        QCOMPARE(currentUserId, 0);
        QCOMPARE(currentUserName, QString());
    }

    void startupFailureShowsMessageAndNoWindow_data()
    {
        QTest::addColumn<QString>("ini");
        // The ini has no dsnORVEL_X3 section, the section name the other cases use.
        QTest::newRow("missing data source") << QStringLiteral("[other]\nDriver=SQLite3\nDatabase=/tmp/x.db\n");
        // NoCreat=1 with a directory that does not exist, so the driver can neither open nor make
        // the file.
        QTest::newRow("database cannot be opened")
            << QStringLiteral("[dsnORVEL_X3]\nDriver=SQLite3\nDatabase=/nonexistent/dir/shop.db\nNoCreat=1\n");
        // The driver path names a library that does not exist.
        QTest::newRow("driver missing") << QStringLiteral("[dsnORVEL_X3]\nDriver=/nonexistent/libnone.so\n");
        // The driver creates a missing database file empty: no shop in it.
        QTest::newRow("database without the shop's tables")
            << QStringLiteral("[dsnORVEL_X3]\nDriver=SQLite3\nDatabase=@DIR@/empty.db\n");
    }
    void startupFailureShowsMessageAndNoWindow()
    {
        // The driver manager keeps what it has read of its files for the life
        // of a process, so each case starts in a process of its own.
        QFETCH(QString, ini);
        // Each case writes its own odbc.ini in a temporary directory, with @DIR@ replaced by that
        // directory.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("odbc.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.replace(QStringLiteral("@DIR@"), dir.path()).toUtf8());
        f.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QUENNOR_CHILD carries the ini path to the child and marks it as a child for init and
        // childStartupFails.
        env.insert(QStringLiteral("QUENNOR_CHILD"), path);
        child.setProcessEnvironment(env);
        // Reruns this same test program with only childStartupFails selected.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childStartupFails")});
        QVERIFY(child.waitForFinished(60000));
        // The child's exit code is its verdict; its output is shown if it failed.
        QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
    }

    // Runs only inside the child process started above.
    void childStartupFails()
    {
        if (qgetenv("QUENNOR_CHILD").isEmpty())
            QSKIP("runs in a child process");
        // Points the driver manager at the ini that the parent wrote.
        qputenv("ODBCINI", qgetenv("QUENNOR_CHILD"));
        Messages::clear();
        QVERIFY(!startProgram());
        QVERIFY(!formLoaded<frmIntro>());
        // Every failure case shows the same single message, with the Information icon and the
        // program's title.
        QCOMPARE(Messages::texts(),
                 QStringList{"Can't Access Data from Server, Please Contact Network Administrator for Details"});
        QCOMPARE(Messages::shown().first().icon, MbIcon::Information);
        QCOMPARE(Messages::shown().first().title, QStringLiteral("Quennor"));
    }

    void successfulLoginOpensTileMenu_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("id");
        // Names match in any case; passwords must match exactly.
        QTest::newRow("as stored") << "cashier" << "cash123" << 2;
        QTest::newRow("name in other case") << "CASHIER" << "cash123" << 2;
        QTest::newRow("apostrophe in name") << "o'brien" << "pw" << 3;
        QTest::newRow("password with leading blank") << "blank" << " lead" << 4;
        // Id 70000 survives into currentUserId, so the user id is not held in 16 bits.
        QTest::newRow("id beyond 16 bits") << "bigid" << "pw" << 70000;
    }
    void successfulLoginOpensTileMenu()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(int, id);
        form<frmIntro>().Show();
        typeLogin(name, password);
        clickGo();
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::last()));
        QCOMPARE(currentUserId, id);
        // currentUserName holds the name as typed, not as stored, as the other-case row shows.
        QCOMPARE(currentUserName, name);
        QVERIFY(formLoaded<frmDashboard>());
        QVERIFY(form<frmDashboard>().isVisible());
        // QTRY waits for the login window to unload, which need not happen within the click
        // itself.
        QTRY_VERIFY(!formLoaded<frmIntro>());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // Name refusals begin with a blank and password refusals do not; focus goes to the box at
        // fault.
        QTest::newRow("unknown name") << "nobody" << "x" << " Invalid User Name" << "txtUserName";
        // Empty boxes fail on the name, so the name is checked before the password.
        QTest::newRow("empty boxes") << "" << "" << " Invalid User Name" << "txtUserName";
        QTest::newRow("wrong password") << "cashier" << "wrong" << "Invalid Password" << "txtPassword";
        QTest::newRow("password in other case") << "cashier" << "CASH123" << "Invalid Password" << "txtPassword";
        // A trailing blank in the password is not trimmed away.
        QTest::newRow("trailing blank") << "cashier" << "cash123 " << "Invalid Password" << "txtPassword";
        // Brackets in the name become parentheses before the lookup, so "[x]" finds no user.
        QTest::newRow("bracket name becomes parenthesis") << "[x]" << "x" << " Invalid User Name" << "txtUserName";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        form<frmIntro>().Show();
        // Waits until the window is active so that focus changes can be observed.
        QVERIFY(QTest::qWaitForWindowActive(&form<frmIntro>()));
        typeLogin(name, password);
        clickGo();
        QCOMPARE(Messages::texts(), QStringList{message});
        QCOMPARE(Messages::shown().first().icon, MbIcon::Information);
        QCOMPARE(Messages::shown().first().title, QStringLiteral("Quennor"));
        QCOMPARE(currentUserId, 0);
        QVERIFY(!formLoaded<frmDashboard>());
        QTRY_COMPARE(focusedName(), focused);
        // The failing box's text is selected for retyping.
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QTRY_COMPARE(box->selectedText(), box->text());
    }

    void enterOnPasswordLogsInOnlyWithPassword()
    {
        form<frmIntro>().Show();
        QVERIFY(QTest::qWaitForWindowActive(&form<frmIntro>()));
        auto& w = form<frmIntro>();
        w.txtUserName->setText(QStringLiteral("cashier"));
        w.txtPassword->setFocus();
        // With a password of blanks only, Enter does nothing: no message, and the window stays.
        w.txtPassword->setText(QStringLiteral("   "));
        QTest::keyClick(w.txtPassword, Qt::Key_Return);
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(formLoaded<frmIntro>());

        // With a real password, Enter logs in as the cashier, id 2.
        w.txtPassword->setText(QStringLiteral("cash123"));
        QTest::keyClick(w.txtPassword, Qt::Key_Return);
        QCOMPARE(currentUserId, 2);
        QVERIFY(formLoaded<frmDashboard>());
    }

    void enterOnNameMovesToPassword()
    {
        form<frmIntro>().Show();
        QVERIFY(QTest::qWaitForWindowActive(&form<frmIntro>()));
        auto& w = form<frmIntro>();
        w.txtUserName->setFocus();
        QTest::keyClicks(w.txtUserName, QStringLiteral("cashier"));
        QTest::keyClick(w.txtUserName, Qt::Key_Return);
        // Enter in the name box moves focus to the password box instead of logging in.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtPassword));
    }

    void openShiftOfAnotherUserBlocksTill_data()
    {
        QTest::addColumn<QString>("shifts");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // The message names the shift's user in capitals and the shift's till.
        const QString busy = QStringLiteral(
            "The User ID: 'SARA CASHIER' not yet closed in Till: 'TILL1'; Please Close the User");
        // User 2 has an open shift on TILL1, this computer's till, so admin is refused.
        QTest::newRow("other user refused") << openShift(5, "TILL1", "2") << "admin" << "Adm1n" << busy;
        // The shift check runs before the name check: empty boxes still get the busy message, not
        // the invalid-name one.
        QTest::newRow("refused before the name is checked") << openShift(5, "TILL1", "2") << "" << "" << busy;
        // The shift's owner may log in whatever case the name is typed in.
        QTest::newRow("owner passes in any case") << openShift(5, "TILL1", "2") << "CaShIeR" << "cash123" << "";
        // Shift 9, the cashier's, is newer than shift 5, admin's, so only shift 9 decides and the
        // cashier passes.
        QTest::newRow("only the newest open shift counts")
            << openShift(5, "TILL1", "1") + openShift(9, "TILL1", "2") << "cashier" << "cash123" << "";
        // A shift whose user id matches no user blocks nobody.
        QTest::newRow("shift of a missing user blocks nobody") << openShift(5, "TILL1", "99") << "admin" << "Adm1n"
                                                               << "";
        // This row differs from openShift's in its later columns, which makes it a closed shift.
        QTest::newRow("closed shift blocks nobody")
            << QStringLiteral("insert into POS_OpeningCash values(5,'TILL1','2','2026-12-01','08:00:00',1,0,1,1,1);")
            << "admin" << "Adm1n" << "";
        // A shift on TILL2, while this computer's till is TILL1.
        QTest::newRow("another till's shift blocks nobody") << openShift(5, "TILL2", "2") << "admin" << "Adm1n" << "";
    }
    void openShiftOfAnotherUserBlocksTill()
    {
        QFETCH(QString, shifts);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        runSql(shifts);
        form<frmIntro>().Show();
        typeLogin(name, password);
        clickGo();
        if (message.isEmpty()) {
            QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::last()));
            QVERIFY(formLoaded<frmDashboard>());
        } else {
            QCOMPARE(Messages::texts(), QStringList{message});
            QVERIFY(!formLoaded<frmDashboard>());
            QCOMPARE(currentUserId, 0);
        }
    }

    void shortComputerNameIsWholeTillId()
    {
        // A three-letter computer name is used whole as the till id.
        sys::setComputerNameOverride(QStringLiteral("PC2"));
        runSql(openShift(5, "PC2", "2"));
        form<frmIntro>().Show();
        typeLogin(QStringLiteral("admin"), QStringLiteral("Adm1n"));
        clickGo();
        // Restores the computer name whose till id is TILL1, the till the other tests' shifts use.
        sys::setComputerNameOverride(QStringLiteral("TILL1PC"));
        QCOMPARE(Messages::texts(),
                 QStringList{"The User ID: 'SARA CASHIER' not yet closed in Till: 'PC2'; Please Close the User"});
    }

    void tillIdRule_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("till");
        // The till id is the first five characters of the computer name with trailing blanks
        // dropped: "ABCD EF" gives "ABCD " and then "ABCD".
        QTest::newRow("long") << "TILL1PC" << "TILL1";
        QTest::newRow("exactly five") << "ABCDE" << "ABCDE";
        QTest::newRow("short") << "PC2" << "PC2";
        QTest::newRow("blank inside first five") << "AB CDEF" << "AB CD";
        QTest::newRow("trailing blank in first five") << "ABCD EF" << "ABCD";
    }
    void tillIdRule()
    {
        QFETCH(QString, computer);
        QFETCH(QString, till);
        sys::setComputerNameOverride(computer);
        QCOMPARE(sys::tillId(), till);
        sys::setComputerNameOverride(QStringLiteral("TILL1PC"));
    }

    void passwordNeverShown()
    {
        form<frmIntro>().Show();
        auto& w = form<frmIntro>();
        QCOMPARE(w.txtPassword->echoMode(), QLineEdit::Password);
        w.txtPassword->setText(QStringLiteral("secret"));
        // Each typed character is displayed as '?'.
        QCOMPARE(w.txtPassword->displayText(), QStringLiteral("??????"));
    }

    void exitLabelAsksAndEndsOnYes()
    {
        form<frmIntro>().Show();
        const int ends = programEnds();
        // Queues Yes as the answer to the next question box.
        Messages::answer(MbResult::Yes);
        QTest::mouseClick(form<frmIntro>().cmdexit, Qt::LeftButton);
        QCOMPARE(Messages::texts(), QStringList{"Would you like to exit Quennor"});
        QCOMPARE(Messages::shown().first().icon, MbIcon::Question);
        QCOMPARE(Messages::shown().first().buttons, MbButtons::YesNo);
        // One more program end means Yes ended the program; the database is then closed.
        QCOMPARE(programEnds(), ends + 1);
        QVERIFY(!db().isOpen());
    }

    void exitLabelNoLeavesWindowClosed()
    {
        form<frmIntro>().Show();
        const int ends = programEnds();
        Messages::answer(MbResult::No);
        QTest::mouseClick(form<frmIntro>().cmdexit, Qt::LeftButton);
        QCOMPARE(programEnds(), ends);
        // No closes the login window without ending the program and leaves the database open.
        QVERIFY(!formLoaded<frmIntro>());
        QVERIFY(db().isOpen());
    }

    void logoutTile()
    {
        form<frmIntro>().Show();
        typeLogin(QStringLiteral("cashier"), QStringLiteral("cash123"));
        clickGo();
        QVERIFY(formLoaded<frmDashboard>());

        // No: back to an empty login window.
        Messages::answer(MbResult::No);
        QTest::mouseClick(form<frmDashboard>().lblcmdlgout, Qt::LeftButton);
        QCOMPARE(Messages::texts(), QStringList{"Would you like to exit Quennor"});
        // No on the logout tile unloads the dashboard and reopens the login window with both boxes
        // emptied.
        QVERIFY(!formLoaded<frmDashboard>());
        QVERIFY(formLoaded<frmIntro>());
        QVERIFY(form<frmIntro>().isVisible());
        QCOMPARE(form<frmIntro>().txtUserName->text(), QString());
        QCOMPARE(form<frmIntro>().txtPassword->text(), QString());

        // A new login replaces the user.
        typeLogin(QStringLiteral("admin"), QStringLiteral("Adm1n"));
        clickGo();
        QCOMPARE(currentUserId, 1);
        // After the second login, the user id and name are those of the new user.
        QCOMPARE(currentUserName, QStringLiteral("admin"));

        // Yes: the program ends without showing the login.
        const int ends = programEnds();
        Messages::answer(MbResult::Yes);
        QTest::mouseClick(form<frmDashboard>().lblcmdlgout, Qt::LeftButton);
        QCOMPARE(programEnds(), ends + 1);
        // Yes ends the program without bringing the login window back.
        QVERIFY(!formLoaded<frmIntro>());
    }

    void exitTileNoLeavesNoMenu()
    {
        form<frmDashboard>().Show();
        const int ends = programEnds();
        Messages::answer(MbResult::No);
        QTest::mouseClick(form<frmDashboard>().cmdexit, Qt::LeftButton);
        QCOMPARE(programEnds(), ends);
        QVERIFY(!formLoaded<frmDashboard>());
        // No on the dashboard's exit tile leaves neither window loaded.
        QVERIFY(!formLoaded<frmIntro>());
    }

    void tilesExistWithTheirNames()
    {
        auto& d = form<frmDashboard>();
        d.Show();
        const QStringList names{"lblcmdsales",    "lblcmdcustomers", "lblcmdsuppliers", "lblcmdpurchase",
                                "lblcmditems",    "lblcmdopening",   "lblcmdsalesreturn", "lblcmddrop",
                                "lblcmddropamnt", "lblcmdreports",   "lblcmdcategory",  "lblcmdlgout",
                                "cmdexit"};
        // Each tile must be found by object name as a ClickLabel and be visible.
        for (const QString& n : names) {
            auto* tile = d.findChild<ClickLabel*>(n);
            QVERIFY2(tile, qPrintable(n));
            QVERIFY(tile->isVisible());
        }
    }
};

QUENNOR_TEST_MAIN(TestLogin)
#include "test_login.moc"
