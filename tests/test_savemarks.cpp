// The table of save marks (App_SaveMark) on a shop's SQL Server, through the
// real FreeTDS ODBC driver against a TDS endpoint that answers what the test
// does not script from a copy of the test database: the start makes the
// table or finds another till made it, finds out whether this login may use
// it, and says once what the administrator must give; saves never fail for
// the table, and a save an earlier run left unsettled is looked up, or told
// as one that cannot be.
#include "Fixture.h"
#include "Keyboard.h"
#include "LostAnswer.h"
#include "SaleDriver.h"
#include "TdsEndpoint.h"
#include "TillServer.h"

#include "app/Session.h"
#include "app/frmIntro.h"
#include "platform/LostAnswers.h"
#include "platform/Controls.h"
#include "app/frmdroppayout.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/Printer.h"
#include "platform/SaveJournal.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace testenv;

namespace {
const QString kUser = QStringLiteral("till");
const QString kPassword = QStringLiteral("s3cret");
const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Bill!");
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 5, 7));
// The cashier's shift, open on this till.
const char* kShift = "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', '08:00:00', 100, 0, 100, 0, 1);\n";

// What SQL Server says.
using tds::deniedText;
using tds::kCreateDenied;
using tds::kIndexThere;
using tds::kNoObject;
using tds::kObjectThere;

// The statement that makes the table on the server, as the start gives it.
const QString kCreateSql = QStringLiteral(
    "create table App_SaveMark (MarkId nvarchar(36) not null primary key, Station nvarchar(200) not null, Document "
    "nvarchar(200) not null, SentAt datetime null); create index ix_App_SaveMark_Station on App_SaveMark (Station).");
// The rights every till's login needs, given to the database user (a
// placeholder when the server does not say it).
QString rightsText(const QString& user)
{
    return QStringLiteral("Every till's login needs SELECT, INSERT and DELETE on App_SaveMark: grant select, insert, "
                          "delete on App_SaveMark to [%1]")
        .arg(user.isEmpty() ? QStringLiteral("<the database user of the tills' login>") : user);
}

QString stored(const QString& sql) { return tds::sqliteRows(databasePath(), sql).join(QLatin1Char('\n')); }

QString requestLog(const QList<tds::Request>& rs)
{
    QStringList out;
    for (const tds::Request& r : rs)
        out << r.describe().left(160);
    return out.join(QLatin1Char('\n'));
}

// A message whose middle is the driver's words about the server's refusal:
// it reads `before`, then in parentheses words that hold the server's
// `refusal`, then a full stop and `after`.
void saysWithRefusal(const QString& said, const QString& before, const QString& refusal, const QString& after)
{
    QVERIFY2(said.startsWith(before + QStringLiteral(" (")), qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("). ") + after), qPrintable(said));
    const QString words = said.mid(before.size() + 2, said.size() - before.size() - after.size() - 5);
    QVERIFY2(words.contains(refusal), qPrintable(said));
}

// A save an earlier run of the program left unsettled: bill 7, with the
// mark its save wrote.
UnsettledSave unsettledBill7()
{
    UnsettledSave e;
    e.document = QStringLiteral("bill 7");
    e.countSql = QStringLiteral("select count(*), count(*) from POS_ItemSale where SalesId=?");
    e.params = {7};
    e.mark = QStringLiteral("7d1e0c52-90a4-4d3e-8f0b-2b7c9a1e5d37");
    // The table's own row its mark was written with.
    e.table = QStringLiteral("0b5f3a2e-1c4d-4e6f-9a8b-7c6d5e4f3a21");
    e.till = QStringLiteral("TILL1");
    e.sent = kNow.addSecs(-600);
    e.ifNotStored = QStringLiteral("ring it up again");
    return e;
}

// The data source the program's connection to the endpoint was opened on:
// the last one written to the fixture's odbc.ini.
QString serverDataSource()
{
    QFile ini(odbcIniPath());
    if (!ini.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression section(QStringLiteral("^\\[(dsnORVEL_X3_server\\d+)\\]$"),
                                            QRegularExpression::MultilineOption);
    QString last;
    for (auto it = section.globalMatch(QString::fromUtf8(ini.readAll())); it.hasNext();)
        last = it.next().captured(1);
    return last;
}

// What the program does at its start once its data source is open (see
// startProgram): the table of marks made ready, what stands in its way said
// once, then what became of the saves an earlier run left unsettled.
void startOnTheServer()
{
    const QString marks = lostAnswers().prepare();
    if (!marks.isEmpty())
        msgBox(marks, MbIcon::Exclamation);
    reportUnsettledSaves();
}

} // namespace

class TestSaveMarks : public QObject {
    Q_OBJECT
    tds::TillServer m_server{kUser, kPassword};

    tds::Endpoint& server() { return *m_server; }

    void connectTill() { m_server.connectTill(3); }

    // The cashier opens the till with 500 in the drawer, all by keyboard.
    static void openTill() { openTillWith(QStringLiteral("500")); }

    // A bill of milk and bread rung up by the scanner, 10 received, and
    // Tender pressed.
    static void ringUpAndTender() { ringUpMilkAndBreadAndTender(); }

    // The two-line bill stored once.
    static void billStoredOnce()
    {
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo, printf('%.2f', NetAmount) from POS_ItemSale")),
                 QStringLiteral("1|1|8.05"));
        QCOMPARE(stored(QStringLiteral("select ItemId, SalesQty from POS_SalesDetailes order by SLNO")),
                 QStringLiteral("1|1\n9|1"));
    }

private slots:
    void initTestCase() { sys::setNowOverride([] { return kNow; }); }

    void init() { m_server.init(QString::fromLatin1(kShift)); }

    void cleanup() { m_server.cleanup(); }

    // Two tills start together on a server without the table: the other
    // made it (and maybe its index) a moment before this one's create
    // reached the server. This till looks again, finds it and uses it: the
    // start says nothing, and a Tender writes its mark there.
    void tableMadeByAnotherTillIsUsed_data()
    {
        QTest::addColumn<bool>("indexThere");
        QTest::newRow("index made here") << false;
        QTest::newRow("index made by the other till too") << true;
    }
    void tableMadeByAnotherTillIsUsed()
    {
        QFETCH(bool, indexThere);
        connectTill();
        auto looked = std::make_shared<bool>(false);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (r.text.startsWith(QLatin1String("select count(*) from App_SaveMark")) && !*looked) {
                *looked = true;
                out.error(208, kNoObject);
            } else if (r.text.startsWith(QLatin1String("create table App_SaveMark"))) {
                out.error(2714, kObjectThere);
            } else if (r.text.startsWith(QLatin1String("create index ix_App_SaveMark_Station"))) {
                if (indexThere)
                    out.error(1913, kIndexThere);
                else
                    out.count(0);
            } else {
                return false;
            }
            return true;
        });
        Messages::clear();
        startOnTheServer();
        QCOMPARE(Messages::texts(), QStringList());
        QVERIFY2(!server().requestsWith(QStringLiteral("create table App_SaveMark")).isEmpty(),
                 qPrintable(requestLog(server().requests())));
        // The probe of the rights left nothing behind but the table's own row.
        QCOMPARE(stored(QStringLiteral("select Station from App_SaveMark")), QStringLiteral("(table)"));

        logInAs(2, QStringLiteral("cashier"));
        server().clearRequests();
        ringUpAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        billStoredOnce();
        const QList<tds::Request> marks = server().requestsWith(QStringLiteral("insert into App_SaveMark"));
        QCOMPARE(marks.size(), 1);
        QCOMPARE(stored(QStringLiteral("select MarkId, Document, SentAt is not null from App_SaveMark where Station "
                                       "<> '(table)'")),
                 marks.first().values.value(0).toString() + QStringLiteral("|bill 1|1"));
    }

    // A table another till made without its index yet, or one the
    // administrator made bare, gets the index at the start; one that has it
    // is left as it is.
    void tableWithoutItsIndexGetsIt_data()
    {
        QTest::addColumn<int>("indexes"); // what the server says it has
        QTest::newRow("without it") << 0;
        QTest::newRow("with it") << 1;
    }
    void tableWithoutItsIndexGetsIt()
    {
        QFETCH(int, indexes);
        connectTill();
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (!r.text.startsWith(QLatin1String("select count(*) from sys.indexes where name = ")))
                return false;
            out.rows(QStringList{QString()}, {{indexes}});
            return true;
        });
        Messages::clear();
        startOnTheServer();
        QCOMPARE(Messages::texts(), QStringList());
        QCOMPARE(server().requestsWith(QStringLiteral("create index ix_App_SaveMark_Station on App_SaveMark (Station)"))
                     .size(),
                 indexes == 0 ? 1 : 0);
    }

    // The administrator added the table, but the tills' login lacks a right
    // on it. The start says once which, and the statement that gives it;
    // saves go on without marks: a till opening and a Tender store, and no
    // statement on the table is sent, so none fails them.
    void tableTheLoginMayNotUseIsSaid_data()
    {
        QTest::addColumn<QStringList>("refused"); // the statements the server refuses
        QTest::addColumn<QString>("user");        // what select user_name() answers; empty: not answered
        QTest::addColumn<QString>("lacking");     // as the message says it
        QTest::addColumn<QString>("refusal");     // the server's words in it
        QTest::newRow("INSERT") << QStringList{QStringLiteral("insert")} << QStringLiteral("till")
                                << QStringLiteral("INSERT") << deniedText(QStringLiteral("INSERT"));
        QTest::newRow("DELETE") << QStringList{QStringLiteral("delete")} << QStringLiteral("shop]till")
                                << QStringLiteral("DELETE") << deniedText(QStringLiteral("DELETE"));
        QTest::newRow("INSERT and DELETE, user unknown")
            << QStringList{QStringLiteral("insert"), QStringLiteral("delete")} << QString()
            << QStringLiteral("INSERT and DELETE") << deniedText(QStringLiteral("INSERT"));
        QTest::newRow("not even SELECT")
            << QStringList{QStringLiteral("select"), QStringLiteral("insert"), QStringLiteral("delete")}
            << QStringLiteral("till") << QStringLiteral("SELECT, INSERT and DELETE")
            << deniedText(QStringLiteral("SELECT"));
    }
    void tableTheLoginMayNotUseIsSaid()
    {
        QFETCH(QStringList, refused);
        QFETCH(QString, user);
        QFETCH(QString, lacking);
        QFETCH(QString, refusal);
        connectTill();
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            const QString verb = r.text.section(QLatin1Char(' '), 0, 0).toLower();
            if (r.text.contains(QLatin1String("App_SaveMark")) && refused.contains(verb)) {
                out.error(229, deniedText(verb.toUpper()), 14);
                return true;
            }
            if (r.text.startsWith(QLatin1String("select user_name()")) && !user.isEmpty()) {
                out.rows(QStringList{QString()}, {{user}});
                return true;
            }
            return false;
        });
        Messages::clear();
        startOnTheServer();
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().icon, MbIcon::Exclamation);
        saysWithRefusal(
            Messages::last(),
            QStringLiteral("The shop's database has the table App_SaveMark, but this till's login lacks %1 on it")
                .arg(lacking),
            refusal,
            QStringLiteral("Saving goes on without marks, but a save whose answer from the database server is lost "
                           "cannot be looked up then: check such a document before entering it again. Ask the "
                           "database administrator for the rights; the till uses them from the next login. ")
                + rightsText(user == QLatin1String("shop]till") ? QStringLiteral("shop]]till") : user));
        // The probe of the rights left nothing behind.
        QCOMPARE(stored(QStringLiteral("select count(*) from App_SaveMark")), QStringLiteral("0"));

        // The day goes on: the refusals stand, no save meets them.
        logInAs(2, QStringLiteral("cashier"));
        server().clearRequests();
        Messages::clear();
        openTill();
        QCOMPARE(Messages::texts(), QStringList());
        QCOMPARE(stored(QStringLiteral("select TillID, UserID, DropAmount, Closed from POS_OpeningCash where EntryID = 6")),
                 QStringLiteral("TILL1|2|500|0"));
        ringUpAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        billStoredOnce();
        const QList<tds::Request> rs = server().requests();
        for (const tds::Request& r : rs)
            QVERIFY2(!r.text.contains(QLatin1String("App_SaveMark")), qPrintable(requestLog(rs)));
    }

    // A save an earlier run left unsettled names its mark, but the table is
    // gone (dropped, or a backup from before it restored) and this login may
    // not make it; or the look-up itself finds it gone, or may not read it.
    // The start tells that save as one that cannot be looked up, never as
    // a server that could not be asked, and the next Tender stores its bill.
    void unsettledSaveWithoutItsTableIsTold_data()
    {
        QTest::addColumn<QString>("failing"); // the statements the server fails
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tableSaid"); // the start says the table is missing
        QTest::addColumn<bool>("madeAgain"); // the start makes the table anew (it fails until then)
        QTest::newRow("no table, not to be made") << QStringLiteral("select count(*) from App_SaveMark") << 208
                                                  << kNoObject << true << false;
        QTest::newRow("table gone at the look-up") << QStringLiteral("App_SaveMark with (readcommittedlock)") << 208
                                                   << kNoObject << false << false;
        QTest::newRow("look-up refused") << QStringLiteral("App_SaveMark with (readcommittedlock)") << 229
                                         << deniedText(QStringLiteral("SELECT")) << false << false;
        // A table made anew holds none of the marks written before: no
        // answer of it about them is one.
        QTest::newRow("table gone, made anew at the start") << QStringLiteral("App_SaveMark") << 208 << kNoObject
                                                            << false << true;
    }
    void unsettledSaveWithoutItsTableIsTold()
    {
        QFETCH(QString, failing);
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(bool, tableSaid);
        QFETCH(bool, madeAgain);
        connectTill();
        // What an earlier run on this data source and till left.
        const QString dsn = serverDataSource();
        QVERIFY(!dsn.isEmpty());
        closeDataSource();
        {
            SaveJournal ended;
            ended.open(dsn, QStringLiteral("TILL1"));
            ended.add(unsettledBill7());
            ended.close();
        }
        QString why;
        QVERIFY2(tds::reopenProgram(kUser, kPassword, &why), qPrintable(why));
        QCOMPARE(lostAnswers().unsettled().size(), 1);
        auto gone = std::make_shared<bool>(true);
        if (madeAgain)
            runSql(QStringLiteral("DROP TABLE App_SaveMark;"));
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (r.text.startsWith(QLatin1String("create table App_SaveMark"))) {
                if (madeAgain) {
                    *gone = false;
                    return false;
                }
                out.error(262, kCreateDenied, 14);
            } else if (*gone && r.text.contains(failing)) {
                out.error(number, text, 16);
            } else {
                return false;
            }
            return true;
        });

        Messages::clear();
        startOnTheServer();
        const QString told = QStringLiteral("It is not known whether bill 7 of TILL1 was stored: the mark its save "
                                            "wrote in the database cannot be read now (the table of marks is gone, "
                                            "cannot be read, or has lost rows since). Check whether it is stored "
                                            "before entering it again.");
        if (tableSaid) {
            QCOMPARE(Messages::shown().size(), 2);
            saysWithRefusal(Messages::texts().first(),
                            QStringLiteral("The shop's database has no table App_SaveMark, and it could not be made "
                                           "with this login"),
                            kCreateDenied,
                            QStringLiteral("Saving goes on, but a save whose answer from the database server is lost "
                                           "cannot be looked up without it: check such a document before entering "
                                           "it again. Ask the database administrator to add the table (the till uses it from the "
                                           "next login): ")
                                + kCreateSql + QLatin1Char(' ') + rightsText(QString()));
            QCOMPARE(Messages::last(), told);
        } else {
            QCOMPARE(Messages::texts(), QStringList{told});
        }
        QCOMPARE(lostAnswers().unsettled().size(), 0);

        logInAs(2, QStringLiteral("cashier"));
        Messages::clear();
        ringUpAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        billStoredOnce();
        // Told once: the next start says nothing of it.
        server().setScript(nullptr);
        Messages::clear();
        forms::releaseAll();
        QVERIFY2(tds::reopenProgram(kUser, kPassword, &why), qPrintable(why));
        startOnTheServer();
        QCOMPARE(Messages::texts(), QStringList());
    }

    // The start's check of the table meets no answer about the table: a
    // moment's silence, a lock time-out or a deadlock. It concludes nothing
    // and says nothing; the check runs again before the next save, which
    // writes its mark once it passes.
    void checkWithoutAnAnswerAboutTheTableConcludesNothing_data()
    {
        QTest::addColumn<QString>("statement"); // the check's statement met first
        QTest::addColumn<int>("number");        // the server's error; 0: no answer within the Timeout
        QTest::addColumn<QString>("text");
        QTest::newRow("silence at the table's probe")
            << QStringLiteral("select count(*) from App_SaveMark where 1 = 0") << 0 << QString();
        QTest::newRow("lock time-out at the probe of the rights")
            << QStringLiteral("insert into App_SaveMark") << 1222
            << QStringLiteral("Lock request time out period exceeded.");
        QTest::newRow("deadlock at the probe of the rights")
            << QStringLiteral("insert into App_SaveMark") << 1205
            << QStringLiteral("Transaction (Process ID 52) was deadlocked on lock resources with another process and "
                              "has been chosen as the deadlock victim. Rerun the transaction.");
    }
    void checkWithoutAnAnswerAboutTheTableConcludesNothing()
    {
        QFETCH(QString, statement);
        QFETCH(int, number);
        QFETCH(QString, text);
        connectTill();
        auto met = std::make_shared<bool>(false);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (*met || !r.text.startsWith(statement))
                return false;
            *met = true;
            if (number == 0)
                out.after(6000).fromDatabase();
            else
                out.error(number, text, 13);
            return true;
        });
        Messages::clear();
        startOnTheServer();
        QVERIFY(*met);
        QCOMPARE(Messages::texts(), QStringList());

        logInAs(2, QStringLiteral("cashier"));
        server().clearRequests();
        ringUpAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        billStoredOnce();
        // Checked again before the Tender, which wrote its mark.
        QVERIFY2(!server().requestsWith(QStringLiteral("select count(*) from App_SaveMark where 1 = 0")).isEmpty(),
                 qPrintable(requestLog(server().requests())));
        QCOMPARE(stored(QStringLiteral("select Document from App_SaveMark where Station <> '(table)'")), QStringLiteral("bill 1"));
        // The next save checks no more.
        server().clearRequests();
        Messages::clear();
        ringUpAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(server().requestsWith(QStringLiteral("where 1 = 0")).size(), 0);
        QCOMPARE(stored(QStringLiteral("select Document from App_SaveMark where Station <> '(table)'")), QStringLiteral("bill 2"));
    }

    // The start could not read the table's own row (a moment's silence),
    // and before the Tender the server is gone as the row is read again:
    // the bill is told not stored and stays on screen, as every failure
    // before a commit says; Tender once the server is back stores it once.
    void rowReadBeforeTheSaveMeetingNoServerKeepsTheBill()
    {
        connectTill();
        auto probes = std::make_shared<int>(0);
        tds::Endpoint* endpoint = &server();
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (!r.text.startsWith(QLatin1String("select MarkId from App_SaveMark where Station")) || *probes >= 2)
                return false;
            if (++*probes == 1) {
                out.after(6000).fromDatabase();
            } else {
                out.drop();
                out.then([endpoint] { endpoint->stop(); });
            }
            return true;
        });
        Messages::clear();
        startOnTheServer();
        QCOMPARE(Messages::texts(), QStringList());
        logInAs(2, QStringLiteral("cashier"));
        Messages::clear();
        ringUpAndTender();
        QCOMPARE(*probes, 2);
        QCOMPARE(Messages::texts().size(), 1);
        QVERIFY2(Messages::last().contains(QStringLiteral("Nothing of bill 1 was stored; it stays on screen.")),
                 qPrintable(Messages::last()));
        QCOMPARE(lostAnswers().unsettled().size(), 0);
        QCOMPARE(tds::tenderOnceTheServerIsBack(server()), QStringList{kSaved});
        billStoredOnce();
    }

    // While the tills run, the table is dropped (or a backup from before it
    // restored), or the tills' rights on it are taken back. The Tender whose
    // mark meets that stores nothing of it, finds out what is missing as
    // the start does (making the table again where the login may), says it
    // once and stores the bill in the same press; the next Tender says
    // nothing. The till never stops selling.
    void tableLostWhileTheTillRunsStopsNoSale_data()
    {
        QTest::addColumn<QString>("lost");
        QTest::addColumn<QString>("said");   // how the one message begins; empty: none
        QTest::addColumn<bool>("marked");    // the bills' marks are written
        QTest::newRow("dropped, made again") << QStringLiteral("dropped") << QString() << true;
        QTest::newRow("dropped, not to be made")
            << QStringLiteral("dropped, create refused")
            << QStringLiteral("The shop's database has no table App_SaveMark, and it could not be made with this "
                              "login (")
            << false;
        QTest::newRow("INSERT and DELETE taken back")
            << QStringLiteral("revoked")
            << QStringLiteral("The shop's database has the table App_SaveMark, but this till's login lacks INSERT "
                              "and DELETE on it (")
            << false;
    }
    void tableLostWhileTheTillRunsStopsNoSale()
    {
        QFETCH(QString, lost);
        QFETCH(QString, said);
        QFETCH(bool, marked);
        connectTill();
        Messages::clear();
        startOnTheServer();
        QCOMPARE(Messages::texts(), QStringList());
        logInAs(2, QStringLiteral("cashier"));

        const bool dropped = lost.startsWith(QLatin1String("dropped"));
        const bool createRefused = lost.endsWith(QLatin1String("create refused"));
        if (dropped)
            runSql(QStringLiteral("DROP TABLE App_SaveMark;"));
        auto gone = std::make_shared<bool>(dropped);
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            if (!r.text.contains(QLatin1String("App_SaveMark")) || r.text.startsWith(QLatin1String("select user_name")))
                return false;
            const QString verb = r.text.section(QLatin1Char(' '), 0, 0).toLower();
            if (dropped) {
                if (verb == QLatin1String("create") && r.text.contains(QLatin1String("create table"))) {
                    if (createRefused) {
                        out.error(262, kCreateDenied, 14);
                        return true;
                    }
                    *gone = false;
                    return false;
                }
                if (!*gone)
                    return false;
                out.error(208, kNoObject);
                return true;
            }
            if (verb != QLatin1String("insert") && verb != QLatin1String("delete"))
                return false;
            out.error(229, deniedText(verb.toUpper()), 14);
            return true;
        });

        Messages::clear();
        ringUpAndTender();
        if (said.isEmpty()) {
            QCOMPARE(Messages::texts(), QStringList{kSaved});
        } else {
            QCOMPARE(Messages::shown().size(), 2);
            QVERIFY2(Messages::texts().first().startsWith(said), qPrintable(Messages::texts().first()));
            QCOMPARE(Messages::last(), kSaved);
        }
        billStoredOnce();
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_ItemSale")), QStringLiteral("1"));

        server().clearRequests();
        Messages::clear();
        ringUpAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo from POS_ItemSale order by SalesId")),
                 QStringLiteral("1|1\n2|2"));
        if (marked) {
            QCOMPARE(stored(QStringLiteral("select Document from App_SaveMark where Station <> '(table)'")), QStringLiteral("bill 2"));
        } else {
            // Nothing more is sent on the table this run.
            const QList<tds::Request> rs = server().requests();
            for (const tds::Request& r : rs)
                QVERIFY2(!r.text.contains(QLatin1String("App_SaveMark")), qPrintable(requestLog(rs)));
        }
    }

    // The shop's database had no table and the login could not make it; the
    // administrator makes it while the till runs. The cashier's next login
    // finds it: the next Tender writes its mark there, and the start's
    // message is not said again.
    void tableMadeLaterIsUsedFromTheNextLogin()
    {
        connectTill();
        runSql(QStringLiteral("DROP TABLE App_SaveMark;"));
        QVERIFY2(tds::startWithoutSaveMarks(server()).startsWith(
                     QStringLiteral("The shop's database has no table App_SaveMark")),
                 "the start said nothing of the missing table");
        runSql(QStringLiteral("CREATE TABLE App_SaveMark (MarkId TEXT PRIMARY KEY, Station TEXT NOT NULL, Document "
                              "TEXT NOT NULL, SentAt TEXT);"));

        auto& login = form<frmIntro>();
        login.Show();
        login.txtUserName->setText(QStringLiteral("cashier"));
        login.txtPassword->setText(QStringLiteral("cash123"));
        Messages::clear();
        QTest::mouseClick(login.LBLGO, Qt::LeftButton);
        QCOMPARE(Messages::texts(), QStringList());
        server().clearRequests();
        ringUpAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        billStoredOnce();
        QCOMPARE(stored(QStringLiteral("select Document from App_SaveMark where Station <> '(table)'")),
                 QStringLiteral("bill 1"));
    }

    // A Tender takes away, with its own mark, the marks of the bills stored
    // before it. Its commit's answer is lost and the server cannot be asked:
    // what it took away is its own, and whether it was taken away is not
    // known. The bill turns out not stored and is stored again by a Tender
    // without a mark (the login's rights on the table taken back meanwhile):
    // the marks the lost Tender took away were never taken away, and the
    // first Tender that marks again (from the next login, the rights given
    // back) takes them away, so the table keeps no mark of a bill long
    // stored.
    void marksTakenAwayByALostTenderAreTakenAwayLater()
    {
        connectTill();
        Messages::clear();
        startOnTheServer();
        QCOMPARE(Messages::texts(), QStringList());
        logInAs(2, QStringLiteral("cashier"));
        // Bill 1, its mark kept for the next Tender to take away.
        ringUpAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        const QString marks = QStringLiteral("select Document from App_SaveMark where Station <> '(table)' order by "
                                             "Document");
        QCOMPARE(stored(marks), QStringLiteral("bill 1"));

        // What the server does to the statements on the table, step by step.
        enum Step { TakeAwayRefused, CommitLost, RightsRefused, Plain };
        auto step = std::make_shared<int>(TakeAwayRefused);
        auto locked = std::make_shared<bool>(false);
        tds::Endpoint* endpoint = &server();
        server().setScript([=](const tds::Request& r, tds::Reply& out) {
            const bool probe = r.text.startsWith(QLatin1String("insert into App_SaveMark"))
                && r.values.value(1).toString().endsWith(QLatin1String("/probe"));
            switch (*step) {
            case TakeAwayRefused:
                // Bill 2's taking away refused (its mark not written, the
                // bill stored without one), and the check that follows
                // concludes nothing of the table.
                if (r.text.startsWith(QLatin1String("delete from App_SaveMark where MarkId in"))) {
                    out.error(229, deniedText(QStringLiteral("DELETE")), 14);
                    return true;
                }
                [[fallthrough]];
            case CommitLost:
                if (probe) {
                    out.error(1222, QStringLiteral("Lock request time out period exceeded."), 16, 56);
                    return true;
                }
                if (*step != CommitLost)
                    return false;
                // Bill 3's commit does not run, its answer is lost and the
                // server stops.
                *locked = *locked || r.text.contains(QLatin1String("sp_getapplock"));
                if (!*locked || !r.text.startsWith(QLatin1String("if @@trancount > 0 commit transaction")))
                    return false;
                *step = RightsRefused;
                out.drop();
                out.then([endpoint] { endpoint->stop(); });
                return true;
            case RightsRefused: {
                const QString verb = r.text.section(QLatin1Char(' '), 0, 0).toLower();
                if (!r.text.contains(QLatin1String("App_SaveMark"))
                    || (verb != QLatin1String("insert") && verb != QLatin1String("delete")))
                    return false;
                out.error(229, deniedText(verb.toUpper()), 14);
                return true;
            }
            default:
                return false;
            }
        });
        Messages::clear();
        ringUpAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(stored(marks), QStringLiteral("bill 1"));

        *step = CommitLost;
        Messages::clear();
        ringUpAndTender();
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::last().startsWith(QStringLiteral("It is not known yet whether bill 3 was stored")),
                 qPrintable(Messages::last()));
        QCOMPARE(*step, int(RightsRefused));
        QCOMPARE(stored(marks), QStringLiteral("bill 1"));

        // The server is back, without the rights on the table: Tender looks
        // bill 3 up (not stored) and stores it without a mark.
        server().resume();
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::shown().size(), 2);
        QVERIFY2(Messages::texts().first().startsWith(
                     QStringLiteral("The shop's database has the table App_SaveMark, but this till's login lacks "
                                    "INSERT and DELETE on it (")),
                 qPrintable(Messages::texts().first()));
        QCOMPARE(Messages::last(), kSaved);
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo from POS_ItemSale order by SalesId")),
                 QStringLiteral("1|1\n2|2\n3|3"));
        QCOMPARE(stored(marks), QStringLiteral("bill 1"));

        // The rights given back, the cashier's next login finds the table
        // usable: the next Tender marks again and takes bill 1's mark away.
        *step = Plain;
        auto& login = form<frmIntro>();
        login.Show();
        login.txtUserName->setText(QStringLiteral("cashier"));
        login.txtPassword->setText(QStringLiteral("cash123"));
        Messages::clear();
        QTest::mouseClick(login.LBLGO, Qt::LeftButton);
        QCOMPARE(Messages::texts(), QStringList());
        ringUpAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(stored(QStringLiteral("select SalesId, InvNo from POS_ItemSale order by SalesId")),
                 QStringLiteral("1|1\n2|2\n3|3\n4|4"));
        QCOMPARE(stored(marks), QStringLiteral("bill 4"));
    }

    // A Tender whose commit's answer is lost is looked up by its mark with a
    // locking read: under READ_COMMITTED_SNAPSHOT a plain read would answer
    // from before a commit still on its way.
    void lookUpWaitsForASaveUnderWay()
    {
        connectTill();
        Messages::clear();
        startOnTheServer();
        QCOMPARE(Messages::texts(), QStringList());
        logInAs(2, QStringLiteral("cashier"));
        tds::loseNextCommitAnswer(server(), true, false);
        server().clearRequests();
        ringUpAndTender();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        billStoredOnce();
        const QList<tds::Request> rs = server().requests();
        const QList<tds::Request> lookUps =
            server().requestsWith(QStringLiteral("select MarkId, Station from App_SaveMark with (readcommittedlock) where "
                                                 "MarkId in ("));
        QVERIFY2(lookUps.size() == 1, qPrintable(requestLog(rs)));
        QCOMPARE(lookUps.first().values.value(0).toString(),
                 stored(QStringLiteral("select MarkId from App_SaveMark where Document = 'bill 1'")));
        // With the table's own row, which tells a mark's absence apart from
        // a table that lost rows.
        QCOMPARE(lookUps.first().values.value(1).toString(),
                 stored(QStringLiteral("select MarkId from App_SaveMark where Station = '(table)'")));
        // No plain read of a mark (the save's own insert looks for the
        // table's row within its transaction).
        for (const tds::Request& r : server().requestsWith(QStringLiteral("from App_SaveMark where MarkId")))
            QVERIFY2(r.text.startsWith(QLatin1String("insert into App_SaveMark")), qPrintable(r.describe()));
    }
};

QUENNOR_TEST_MAIN(TestSaveMarks)
#include "test_savemarks.moc"
