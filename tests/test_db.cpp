// The database layer: recordsets, dialect, keys and transactions, and the
// schema's fit to every statement that inserts by position.
#include "Fixture.h"

#include "platform/LostAnswers.h"
#include "platform/Db.h"
#include "platform/UnitOfWork.h"

#include <QSqlError>
#include <QtTest>

using namespace testenv;

namespace {

// SQL Server's LIKE, for what the program's patterns may hold: "%", "_",
// and character classes "[...]" with ranges and "^"; letters compared
// without regard to case, as the shop's collation does.
bool tsqlLike(const QString& text, const QString& pattern, int t = 0, int p = 0)
{
    // Each pass consumes one pattern element: a "%", a bracketed class, "_" or a literal. The text
    // position t only moves forward, so the match fails as soon as the pattern needs a character
    // past the end of the text.
    while (p < pattern.size()) {
        const QChar c = pattern[p];
        // A "%" tries every split point, from an empty run up to the whole rest of the text. The
        // remaining pattern is matched by recursion from each point, so "%" matching nothing at
        // the end still succeeds.
        if (c == QLatin1Char('%')) {
            for (int i = t; i <= text.size(); ++i)
                if (tsqlLike(text, pattern, i, p + 1))
                    return true;
            // No split point let the rest of the pattern match, and returning here stops the loop
            // from also treating "%" as a literal.
            return false;
        }
        // Every element other than "%" needs one more text character, so exhausted text fails the
        // match.
        if (t >= text.size())
            return false;
        if (c == QLatin1Char('[')) {
            // The search for the closing bracket starts two past the "[", so a "]" right after "["
            // (or after "[^"'s "[") counts as a member. For example, "[]a]" is the class of "]"
            // and "a", and "[[]" is the class holding only "[".
            const int close = pattern.indexOf(QLatin1Char(']'), p + 2);
            if (close < 0)
                return false; // an unclosed class matches nothing
            // The text strictly between the brackets, so "[a-z]" gives "a-z".
            QString set = pattern.mid(p + 1, close - p - 1);
            // A leading "^" inverts the class. It is removed so the loop below sees only members
            // and ranges.
            const bool negate = set.startsWith(QLatin1Char('^'));
            if (negate)
                set.remove(0, 1);
            // `in` records whether the current text character, lowered, falls in any member or
            // range of the class.
            bool in = false;
            const QChar x = text[t].toLower();
            for (int i = 0; i < set.size(); ++i) {
                // A range needs a character on both sides of "-" within the class. A trailing "-",
                // as in "a-", is taken literally because i + 2 is then not below the size.
                if (i + 2 < set.size() && set[i + 1] == QLatin1Char('-')) {
                    in = in || (x >= set[i].toLower() && x <= set[i + 2].toLower());
                    // Skips past the range's "-" and its upper bound. The loop's own ++i moves to
                    // the next member.
                    i += 2;
                } else {
                    in = in || x == set[i].toLower();
                }
            }
            // Fails when membership and negation agree. In a plain class the character must be in
            // it, and in a "^" class it must be outside it.
            if (in == negate)
                return false;
            ++t;
            // Resumes after the "]", which has consumed exactly one text character.
            p = close + 1;
            continue;
        }
        // "_" matches any one character. Anything else, including a "]" outside a class, must
        // equal the text character ignoring case.
        if (c != QLatin1Char('_') && c.toLower() != text[t].toLower())
            return false;
        ++t;
        ++p;
    }
    // Running out of pattern only matches when the whole text was used. "ab" against "a" fails
    // here.
    return t == text.size();
}

} // namespace

// Qt Test runs init() before every test function, so each test starts from the three rows it
// writes and no test depends on another's leftovers.
class TestDb : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // "name" is declared collate nocase, which is what makes the equality and LIKE tests below
        // match regardless of case.
        freshDatabase(QStringLiteral("create table T(k integer primary key, name text collate nocase, amount numeric, d date);\n"
                                     "insert into T values(1,'Alpha',1.5,'2026-01-02'),(2,'beta',NULL,NULL),(3,'Gamma',3,'2026-03-04');\n"));
        // Clears any statement hook so only injectedFailureRollsBack runs with one.
        db().beforeStatement = nullptr;
    }

    void recordsetReadsByPositionAndName()
    {
        Recordset rs = db().query(QStringLiteral("select k, name, amount, d from T order by k"));
        QCOMPARE(rs.rowCount(), 3);
        QCOMPARE(rs.field(0).toInt(), 1);
        // The column is named in a different case than in the select, so field names resolve
        // without regard to case.
        QCOMPARE(rs.text(QStringLiteral("NAME")), QStringLiteral("Alpha"));
        QCOMPARE(rs.number(QStringLiteral("Amount")), 1.5);
        // Column 3 holds the ISO text from the script, read back as a QDate.
        QCOMPARE(rs.date(3), QDate(2026, 1, 2));
        rs.MoveNext();
        // Row 2 has a null amount. Its text reads as an empty QString and its number as 0.0 rather
        // than failing.
        QVERIFY(rs.isNull(QStringLiteral("amount")));
        QCOMPARE(rs.text(2), QString());
        QCOMPARE(rs.number(2), 0.0);
        rs.MoveNext();
        rs.MoveNext();
        // Three MoveNext calls from the first of three rows go past the last, so EOF_ is set.
        QVERIFY(rs.EOF_());
        // Reading a field at EOF throws DbError instead of returning a stale or empty value.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.field(0));
    }

    void boundValuesAreNeverSql()
    {
        // The value is written like SQL that would close the string and drop T if pasted into the
        // statement.
        const QString evil = QStringLiteral("x'); drop table T; --");
        db().exec(QStringLiteral("insert into T(k, name) values(?, ?)"), {4, evil});
        // Reads back exactly what was bound, so the quote and semicolon were stored as data.
        QCOMPARE(db().scalar(QStringLiteral("select name from T where k = ?"), {4}).toString(), evil);
        // Four rows prove T still exists and gained only the one insert.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from T")).toInt(), 4);
    }

    // A save is found stored by its mark alone; what the record holds now
    // only words the message: as sent, changed since (with what it holds
    // now), deleted since. Without its mark it was not stored, whatever
    // record carries its number since.
    void savedRecordIsFoundByItsMark_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("told");
        const QString title = QStringLiteral("Customer 7 of TILL1 (Audit One)");
        // The row matches code, till, ledger and the name as sent, so the message reports it
        // simply stored and where to find it.
        QTest::newRow("as sent") << true << "insert into Rec values(7, 'TILL1', 40, 'Audit One');"
                                 << title + " was stored at 09:05; it is in the customer list.";
        // Code, till and ledger match but the name differs from the one sent. The message says it
        // changed since and quotes the current name under the label "name".
        QTest::newRow("renamed since")
            << true << "insert into Rec values(7, 'TILL1', 40, 'Audit One Ltd');"
            << title + " was stored at 09:05 and has been changed since (it now holds name Audit One Ltd); it is in "
                       "the customer list.";
        // No rows at all, yet the mark exists, so the save was stored and the record is gone.
        QTest::newRow("deleted since") << true << "" << title + " was stored at 09:05 and has been deleted since.";
        // A row with code 7 exists, but under TILL2 and ledger 41. It fails the same-till and
        // same-ledger tests, so it is not the saved record, and the save reads as deleted.
        QTest::newRow("deleted, its number taken since")
            << true << "insert into Rec values(7, 'TILL2', 41, 'Audit One');"
            << title + " was stored at 09:05 and has been deleted since.";
        // A matching row exists, but without the mark the save counts as not stored, and the row
        // is ignored.
        QTest::newRow("not stored, its number taken since")
            << false << "insert into Rec values(7, 'TILL1', 40, 'Audit One');"
            << title + " was not stored: enter it again.";
        QTest::newRow("not stored") << false << "" << title + " was not stored: enter it again.";
    }
    void savedRecordIsFoundByItsMark()
    {
        QFETCH(bool, marked);
        QFETCH(QString, rows);
        QFETCH(QString, told);
        // Rec exists only for this test. Its four columns take the positional inserts in the data
        // rows.
        db().exec(QStringLiteral("create table Rec(code int, till text, ledger int, name text)"));
        // A data row may hold several statements or none. Empty and blank pieces are skipped
        // because exec would be given nothing to run.
        for (const QString& statement : rows.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                db().exec(statement);
        // The lookup gives the SQL, parameters and labels that lookUp runs against Rec. Code picks
        // the record, till and ledger must be the same, and name is compared with the value sent
        // and reported under its label when changed.
        const DocumentLookup lookup = DocumentLookup(QStringLiteral("Rec"))
                                          .number(QStringLiteral("code"), 7)
                                          .same(QStringLiteral("till"), QStringLiteral("TILL1"))
                                          .same(QStringLiteral("ledger"), 40)
                                          .asSent(QStringLiteral("name"), QStringLiteral("Audit One"),
                                                  QStringLiteral("name"));
        UnsettledSave save;
        save.document = QStringLiteral("customer 7");
        save.details = QStringLiteral("Audit One");
        save.till = QStringLiteral("TILL1");
        // The expected text shows this time as 09:05.
        save.sent = QDateTime(QDate(2026, 12, 5), QTime(9, 5));
        save.whereFound = QStringLiteral("it is in the customer list");
        save.ifNotStored = QStringLiteral("enter it again");
        save.mark = QStringLiteral("0b6c2f7e-1d1a-4c55-9a52-3f0f1c2d3e4f");
        // The save carries the lookup's SQL, params and labels, so lookUp can count the record
        // without the DocumentLookup object.
        save.countSql = lookup.sql();
        save.params = lookup.params();
        save.labels = lookup.labels();
        // The table's own row, which the mark was written with.
        save.table = QStringLiteral("5a4e1c2d-0000-4c55-9a52-3f0f1c2d3e4f");
        // The table's own row goes into App_SaveMark in every case. Only the save's mark row below
        // differs between marked and unmarked cases.
        db().exec(QStringLiteral("insert into App_SaveMark values(?, '(table)', 'the table', null)"), {save.table});
        // The save's own mark row is written only for the marked cases. Its presence alone decides
        // stored versus not stored.
        if (marked)
            db().exec(QStringLiteral("insert into App_SaveMark values(?, 'TILL1 on here', 'customer 7', null)"),
                      {save.mark});
        // lookUp's result is turned into words by LostAnswers::text and compared with the expected
        // message in full.
        QCOMPARE(LostAnswers::text(save, lostAnswers().lookUp(save)), told);
        // A record with no mark cannot be looked up: it is never guessed.
        save.mark.clear();
        QCOMPARE(lostAnswers().lookUp(save).found, LostAnswers::Found::NoMark);
    }

    void textComparesWithoutCase()
    {
        // "ALPHA" finds "Alpha" because of the column's nocase collation.
        QCOMPARE(db().scalar(QStringLiteral("select k from T where name = ?"), {QStringLiteral("ALPHA")}).toInt(), 1);
        // "B%" finds only "beta". No other name starts with B in any case.
        QCOMPARE(db().query(QStringLiteral("select k from T where name like ?"), {QStringLiteral("B%")}).rowCount(), 1);
    }

    void datesAreStoredAsIsoText()
    {
        // A QDate bound as a parameter is stored as yyyy-MM-dd text.
        db().exec(QStringLiteral("insert into T(k, d) values(?, ?)"), {5, QDate(2026, 12, 9)});
        QCOMPARE(db().scalar(QStringLiteral("select d from T where k = 5")).toString(), QStringLiteral("2026-12-09"));
        // ISO text sorts like the dates it holds, so the comparison selects rows 3 and 5. Row 1 is
        // earlier, and row 2's null matches no comparison.
        QCOMPARE(db().query(QStringLiteral("select k from T where d >= ? order by d"), {QDate(2026, 3, 1)}).rowCount(), 2);
    }

    void topBecomesLimit_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // Both "top(n)" and "top n" forms become a LIMIT at the end of the statement, after ORDER
        // BY.
        QTest::newRow("top(n)") << "select top(50) * from T order by k" << "select * from T order by k LIMIT 50";
        QTest::newRow("top n") << "SELECT TOP 2 name from T" << "SELECT name from T LIMIT 2";
        // TOP after DISTINCT is removed from there, and DISTINCT stays.
        QTest::newRow("distinct") << "select distinct top (3) name from T" << "select distinct name from T LIMIT 3";
        QTest::newRow("no top") << "select * from T" << "select * from T";
        // "topic" must not be taken for the TOP keyword, so only the whole word TOP is translated.
        QTest::newRow("column named top") << "select topic from T" << "select topic from T";
    }
    void topBecomesLimit()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(db().translate(sql), expected);
    }

    void topRunsOnSqlite()
    {
        // query applies the same translation, so TOP runs on SQLite and yields two of the three
        // rows.
        QCOMPARE(db().query(QStringLiteral("select top(2) * from T order by k desc")).rowCount(), 2);
    }

    void nextKeyIsMaxPlusOneInsideTransaction()
    {
        // nextKey outside a transaction throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, db().nextKey(QStringLiteral("T"), QStringLiteral("k")));
        {
            Transaction tx;
            // The largest k is 3, so the next key is 4.
            QCOMPARE(db().nextKey(QStringLiteral("T"), QStringLiteral("k")), 4);
            tx.commit();
        }
        // The delete runs outside a transaction, which exec allows.
        db().exec(QStringLiteral("delete from T"));
        Transaction tx;
        // On an empty table the next key is 1.
        QCOMPARE(db().nextKey(QStringLiteral("T"), QStringLiteral("k")), 1);
        // A table name that holds more than a name is refused with DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, db().nextKey(QStringLiteral("T; drop table T"), QStringLiteral("k")));
    }

    void peekNextKeyOutsideTransaction()
    {
        // Peeking needs no transaction and gives the same max-plus-one, 4.
        QCOMPARE(db().peekNextKey(QStringLiteral("T"), QStringLiteral("k")), 4);
    }

    void failureRollsBackWholeUnit()
    {
        try {
            Transaction tx;
            db().exec(QStringLiteral("insert into T(k, name) values(10, 'first')"));
            db().exec(QStringLiteral("update T set amount = 99 where k = 1"));
            // Reuses key 10 from the first insert, so the primary key fails and DbError leaves the
            // block before commit.
            db().exec(QStringLiteral("insert into T(k, name) values(10, 'duplicate key')"));
            tx.commit();
            QFAIL("the duplicate key must fail");
        } catch (const DbError&) {
        }
        // Unwinding the uncommitted Transaction ended the transaction, so none is left open.
        QVERIFY(!db().inTransaction());
        // Three rows and the old amount of 1.5 show both the insert and the update were undone
        // with the failing statement.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from T")).toInt(), 3);
        QCOMPARE(db().scalar(QStringLiteral("select amount from T where k = 1")).toDouble(), 1.5);
        // The connection keeps working after the failure.
        Transaction tx;
        db().exec(QStringLiteral("insert into T(k, name) values(10, 'later')"));
        tx.commit();
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from T")).toInt(), 4);
    }

    void injectedFailureRollsBack()
    {
        // The hook is called with each statement's SQL before it runs. Throwing here fails only
        // the update, after the insert succeeded.
        db().beforeStatement = [](const QString& sql) {
            if (sql.contains(QStringLiteral("amount = 7")))
                throw DbError(QStringLiteral("injected"));
        };
        try {
            Transaction tx;
            db().exec(QStringLiteral("insert into T(k, name) values(11, 'x')"));
            db().exec(QStringLiteral("update T set amount = 7"));
            tx.commit();
        } catch (const DbError& e) {
            // The hook's own DbError reaches the caller unchanged.
            QCOMPARE(e.message(), QStringLiteral("injected"));
        }
        // The hook is cleared before the count query so later statements run without it.
        db().beforeStatement = nullptr;
        // The count of 3 shows insert 11 was rolled back along with the failed update.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from T")).toInt(), 3);
    }

    void nestedGuardsJoinOuter()
    {
        try {
            Transaction outer;
            db().exec(QStringLiteral("insert into T(k) values(20)"));
            {
                // The inner guard joins the outer transaction rather than opening its own.
                Transaction inner;
                db().exec(QStringLiteral("insert into T(k) values(21)"));
                // leaves without commit: the whole unit must fail
            }
            // The inner guard left without commit, so the outer commit throws DbError instead of
            // committing.
            outer.commit();
            QFAIL("an inner failure must fail the outer commit");
        } catch (const DbError&) {
        }
        // Neither 20 nor 21 remains: the inner guard's failure undid the whole unit.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from T")).toInt(), 3);
    }

    void storedProcedureCallRunsOurOwn()
    {
        QStringList seen;
        // A statement naming a registered procedure calls this function instead of going to the
        // database.
        db().registerProcedure(QStringLiteral("sp_Test"), [&](const QStringList& a) { seen = a; });
        db().exec(QStringLiteral("sp_Test '2026-01-01','it''s', 5"));
        // The arguments arrive unquoted. The doubled apostrophe becomes one, and the bare 5 comes
        // as text.
        QCOMPARE(seen, (QStringList{"2026-01-01", "it's", "5"}));
    }

    void schemaFitsEveryPositionalInsert()
    {
        // Each line of the file lists a table and the number of values its positional insert
        // gives. Blank lines and lines starting with "#" are skipped.
        QFile f(sourceDir() + QStringLiteral("/db/positional_inserts.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        int checked = 0;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")));
            const QString table = parts.value(0);
            const int values = parts.value(1).toInt();
            // "where 1=0" returns no rows but still reports every column of the table.
            Recordset rs = db().query(QStringLiteral("select * from %1 where 1=0").arg(table));
            QVERIFY2(rs.fieldCount() == values,
                     qPrintable(QStringLiteral("%1 has %2 columns, its insert gives %3")
                                    .arg(table).arg(rs.fieldCount()).arg(values)));
            ++checked;
        }
        // Without this, an empty or fully commented file would pass with nothing checked.
        QVERIFY(checked > 0);
    }

    void computedItemColumnsKeepTheirDecimals()
    {
        // A whole first row must not make the later rows whole.
        freshDatabase(QStringLiteral(
            "insert into App_Tax_Master(Tax_ID, Tax_Percentage) values(1, 15);\n"
            "insert into Item_Master(itemid, itemcode, itemname, SalesRate, CostRate, EAN_Code) values"
            "(1, 'A', 'Whole', 115, 90, '1001'), (2, 'B', 'Cents', 5.75, 4, '1002');\n"
            "insert into Item_Stock(Item_ID, barcode_no, ItemQty) values(1, '1001', 3), (2, '1002', 2.5);\n"));
        // Positions 1 and 2 are salesrate and StockQty.
        Recordset rs = db().query(QStringLiteral("select itemid, salesrate, StockQty from SearchItem order by itemid"));
        QCOMPARE(rs.number(1), 100.0);
        QCOMPARE(rs.number(2), 3.0);
        rs.MoveNext();
        QCOMPARE(rs.number(1), 5.0);
        // A whole 3 in the first row must not cut the second row's 2.5 down to 2.
        QCOMPARE(rs.number(2), 2.5);
    }

    // A typed text finds on SQL Server what it finds on the embedded
    // database: brackets and apostrophes are themselves, "%" and "_" stay
    // wildcards.
    void likeTextFindsTheSameOnBothServers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("opening bracket") << "Kids [";
        QTest::newRow("bracketed") << "A[1]";
        QTest::newRow("closing bracket") << "2-5]";
        QTest::newRow("class look-alike") << "[a-z]";
        QTest::newRow("negated look-alike") << "[^x]";
        QTest::newRow("percent wildcard") << "100%J";
        QTest::newRow("underscore wildcard") << "Tea_B";
        QTest::newRow("apostrophe") << "Baba's";
        QTest::newRow("plain") << "car";
    }
    void likeTextFindsTheSameOnBothServers()
    {
        QFETCH(QString, typed);
        // Each typed text is tried against every name. The list holds near misses that a bracket
        // read as a class, or a lost wildcard, would wrongly find or miss.
        const QStringList names{"Kids [2-5]", "Kids 2", "A[1]", "A1", "A[1] big", "[a-z] set", "b set", "[^x]",
                                "y", "100% Juice", "100 Juice", "Tea_Bags", "TeaXBags", "Baba's", "Babas",
                                "Car [red]", "car red"};
        QVERIFY(db().isSqlite());
        // On the embedded database likeText returns the typed text unchanged.
        QCOMPARE(db().likeText(typed), typed); // the embedded database has no classes
        for (const QString& name : names) {
            const QString pattern = QLatin1Char('%') + typed + QLatin1Char('%');
            // Both values are bound, so the apostrophe and brackets reach SQLite's LIKE as data.
            const bool embedded = db().scalar(QStringLiteral("select ? like ?"), {name, pattern}).toInt() == 1;
            // SQL Server is imitated by tsqlLike over the escaped text.
            const bool server = tsqlLike(name, QLatin1Char('%') + Database::tsqlLikeText(typed) + QLatin1Char('%'));
            QVERIFY2(embedded == server, qPrintable(name + QStringLiteral(": embedded ") + QString::number(embedded)
                                                    + QStringLiteral(", server ") + QString::number(server)));
            // Unescaped, SQL Server would read the brackets as a class.
            if (typed == QLatin1String("A[1]") && name == QLatin1String("A1"))
                QVERIFY(tsqlLike(name, QLatin1Char('%') + typed + QLatin1Char('%')) && !server);
        }
        // Escaping puts "[" into its own class, "[[]". That matches only "[", and the unpaired "]"
        // after it is a literal.
        QCOMPARE(Database::tsqlLikeText(QStringLiteral("A[1]")), QStringLiteral("A[[]1]"));
    }

    // The server's lock time-out and deadlock (by their error numbers) read
    // as the embedded database's lock wait: another till holds the
    // database. The driver's own limit per statement (by its SQLSTATE) says
    // the work ran longer than the data source's Timeout allows.
    void serverFailuresReadAsTheProgramSaysThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("states");
        // Each row names which of three readings the message must give.
        QTest::addColumn<QString>("reads"); // "another till", "too long" or "as it is"
        QTest::newRow("lock time-out") << "[FreeTDS][SQL Server]Lock request time out period exceeded." << "1222"
                                       << QStringList{"37000"} << "another till";
        QTest::newRow("deadlock victim")
            << "[FreeTDS][SQL Server]Transaction (Process ID 57) was deadlocked on lock resources with another "
               "process and has been chosen as the deadlock victim. Rerun the transaction."
            << "1205" << QStringList{"40001"} << "another till";
        // Error number 1205 alone reads as another till, with no SQLSTATE and none of the deadlock
        // wording.
        QTest::newRow("deadlock by number only") << "[FreeTDS][SQL Server]Rerun the transaction." << "1205"
                                                 << QStringList() << "another till";
        // A native code of 0 with HYT00 or HY008 reads as the driver's time-out.
        QTest::newRow("driver time-out") << "[FreeTDS][SQL Server]Timeout expired [FreeTDS][SQL Server]Operation was "
                                            "cancelled"
                                         << "0" << QStringList{"HYT00", "HY008"} << "too long";
        QTest::newRow("driver time-out, ODBC 2 state") << "[FreeTDS][SQL Server]Timeout expired" << "0"
                                                       << QStringList{"S1T00"} << "too long";
        // "timeout" in the text without a time-out state is left as it is, so the wording alone
        // decides nothing.
        QTest::newRow("time-out words without the state") << "[FreeTDS][SQL Server]Query timeout expired" << "0"
                                                           << QStringList{"HY000"} << "as it is";
        QTest::newRow("embedded lock") << "database is locked (5)" << "5" << QStringList() << "another till";
        QTest::newRow("duplicate key") << "[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint 'PK_T'." << "2627"
                                       << QStringList{"23000"} << "as it is";
    }
    void serverFailuresReadAsTheProgramSaysThem()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QStringList, states);
        QFETCH(QString, reads);
        // The driver text and native code go into the QSqlError, and the SQLSTATEs are passed
        // alongside.
        const QString m = Database::errorMessage(QSqlError(QString(), text, QSqlError::StatementError, code), states);
        // Each prefix must appear exactly for its own reading and never for the others.
        QCOMPARE(m.startsWith(QLatin1String("Another till holds the database")), reads == QLatin1String("another till"));
        QCOMPARE(m.startsWith(QLatin1String("The database took longer than the data source's Timeout allows")),
                 reads == QLatin1String("too long"));
        // Whatever the reading, the driver's text is kept in the message.
        QVERIFY(m.contains(text));
    }

    // The lock waits on a server are half the data source's Timeout, so that
    // the server's refusal comes back before the driver stops waiting.
    void serverLockWaitIsHalfTheTimeout()
    {
        // The Timeout is in seconds and the result in milliseconds: 4 s gives 2000 ms and 30 s
        // gives 15000 ms.
        QCOMPARE(Database::lockTimeoutMsFor(4), 2000);
        QCOMPARE(Database::lockTimeoutMsFor(30), 15000);
        // A Timeout of 0 falls back to kDefaultLockTimeoutMs.
        QCOMPARE(Database::lockTimeoutMsFor(0), Database::kDefaultLockTimeoutMs);
    }

    // On SQL Server a unit of work begins by taking its kind's exclusive
    // lock, owned by the transaction, waiting at most the time-out.
    void serverUnitOfWorkTakesAnExclusiveLock()
    {
        const QString sql = Database::unitOfWorkLockSql(QString::fromLatin1(Transaction::kSaves), 4000);
        QVERIFY(sql.contains(QLatin1String("begin transaction")));
        // The application lock is taken after the transaction begins, so it can be owned by the
        // transaction.
        QVERIFY(sql.indexOf(QLatin1String("begin transaction")) < sql.indexOf(QLatin1String("sp_getapplock")));
        QVERIFY(sql.contains(QLatin1String("@Resource = N'Quennor saves'")));
        QVERIFY(sql.contains(QLatin1String("@LockMode = 'Exclusive'")));
        QVERIFY(sql.contains(QLatin1String("@LockOwner = 'Transaction'")));
        // The 4000 ms wait passed in goes into the statement as @LockTimeout.
        QVERIFY(sql.contains(QLatin1String("@LockTimeout = 4000")));
        // Counts of touched rows stay on for the statements after it.
        QVERIFY(sql.lastIndexOf(QLatin1String("set nocount off")) > sql.indexOf(QLatin1String("set nocount on")));
    }

    void freshDatabaseHasTheSchema()
    {
        freshDatabase();
        // Each table must exist and show at least one column.
        for (const char* t : {"App_UserManagement", "App_WarehouseMaster", "POS_PaymentModes", "App_Tax_Master",
                              "POS_OpeningCash", "POS_ItemSale", "POS_SalesDetailes", "Item_Stock", "ScanMe"})
            QVERIFY2(db().query(QStringLiteral("select * from %1 where 1=0").arg(QLatin1String(t))).fieldCount() > 0, t);
    }
};

QUENNOR_TEST_MAIN(TestDb)
#include "test_db.moc"
