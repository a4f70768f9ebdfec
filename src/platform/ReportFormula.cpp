/*
 * Turns a report's selection formula into an SQL where clause with positional parameters, checked
 * against a catalog of the tables and fields the report reads. FieldCatalog stores tables and
 * fields under lower-case keys, so lookups ignore letter case, while the SQL uses the spelling a
 * table was first added with. Compiler reads the text one token ahead with next() and parses
 * conditions of the form {Table.Field} op value, joined only by "and". Any error is thrown as a
 * message and caught in run(). compileFormula() runs a fresh Compiler and hands out the result
 * only when the whole formula was read.
 */
#include "platform/ReportFormula.h"

#include <QRegularExpression>

namespace report {

void FieldCatalog::addTable(const QString& alias)
{
    // A table added again under another letter case keeps its first spelling.
    const QString key = alias.toLower();
    if (!m_tables.contains(key))
        m_tables.insert(key, Table{alias, {}});
}

void FieldCatalog::addField(const QString& alias, const QString& column, FieldType type)
{
    // The table is made on demand. The field's SQL name joins the table's stored spelling to the
    // column as given, so addField("pos_itemsale", "UserId") after addTable("POS_ItemSale") gives
    // POS_ItemSale.UserId. Adding a column twice replaces its type.
    addTable(alias);
    Table& t = m_tables[alias.toLower()];
    t.fields.insert(column.toLower(), FieldInfo{t.alias + QLatin1Char('.') + column, type});
}

bool FieldCatalog::hasTable(const QString& alias) const { return m_tables.contains(alias.toLower()); }

const FieldInfo* FieldCatalog::field(const QString& alias, const QString& column) const
{
    const auto t = m_tables.constFind(alias.toLower());
    if (t == m_tables.constEnd())
        return nullptr;
    const auto f = t->fields.constFind(column.toLower());
    // The pointer points into the catalog's hash and holds only until the catalog is changed.
    return f == t->fields.constEnd() ? nullptr : &*f;
}

QString FieldCatalog::tableName(const QString& alias) const
{
    const auto t = m_tables.constFind(alias.toLower());
    // An unknown alias comes back as given, for use in messages.
    return t == m_tables.constEnd() ? alias : t->alias;
}

namespace {

enum class Tok { End, Field, Op, Number, Text, Date, Word, Other };

struct Token {
    Tok kind = Tok::End;
    int pos = 0;             // 0-based
    QString text;            // as written
    QString table, column;   // Field
    QVariant value;          // Number, Text, Date
};

class Compiler {
public:
    // Holds the formula by reference, so the text must outlive the Compiler, as it does inside
    // compileFormula().
    Compiler(const QString& s, const FieldCatalog& c) : m_s(s), m_catalog(c) {}

    bool run(CompiledFormula* out, QString* error)
    {
        try {
            // One token is always held ahead in m_tok; each parse step starts from it and calls
            // next() to move on.
            next();
            if (m_tok.kind == Tok::End)
                return true; // blanks only: every row
            QStringList parts;
            for (;;) {
                parts << condition(out);
                if (m_tok.kind == Tok::End)
                    break;
                // Only "and" may join conditions. Each condition appends its own parameters in
                // order, so the ? marks of the joined clause match them from left to right.
                if (m_tok.kind == Tok::Word && m_tok.text.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0) {
                    next();
                    if (m_tok.kind == Tok::End)
                        fail(m_tok.pos, QStringLiteral("The formula ends after \"and\"; a condition is missing."));
                    continue;
                }
                if (m_tok.kind == Tok::Word
                    && (m_tok.text.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0
                        || m_tok.text.compare(QLatin1String("not"), Qt::CaseInsensitive) == 0))
                    fail(m_tok.pos, QStringLiteral("\"%1\" cannot be used here: conditions are joined by \"and\".")
                                        .arg(m_tok.text));
                fail(m_tok.pos, QStringLiteral("\"and\" is expected between two conditions, not \"%1\".")
                                    .arg(shown(m_tok)));
            }
            // For example, {T.A} = 5 and {T.B} = 'x' gives "T.A = ? and T.B = ?" with the
            // parameters 5 and x.
            out->where = parts.join(QStringLiteral(" and "));
            return true;
        } catch (const QString& e) {
            if (error)
                *error = e;
            return false;
        }
    }

private:
    [[noreturn]] void fail(int pos, const QString& why)
    {
        // Token positions are 0-based, so the message counts characters from 1.
        throw QStringLiteral("%1 (at character %2)").arg(why).arg(pos + 1);
    }

    static QString shown(const Token& t)
    {
        // Long tokens are cut to 30 characters plus "..." to keep messages short.
        return t.text.size() > 30 ? t.text.left(30) + QStringLiteral("...") : t.text;
    }

    QString condition(CompiledFormula* out)
    {
        // A stray and, or or not at the start of a condition gets its own message before the
        // general one.
        if (m_tok.kind != Tok::Field) {
            if (m_tok.kind == Tok::Word && m_tok.text.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
                fail(m_tok.pos, QStringLiteral("A condition is missing before \"and\"."));
            if (m_tok.kind == Tok::Word
                && (m_tok.text.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0
                    || m_tok.text.compare(QLatin1String("not"), Qt::CaseInsensitive) == 0))
                fail(m_tok.pos, QStringLiteral("\"%1\" cannot be used here: conditions are joined by \"and\".")
                                    .arg(m_tok.text));
            fail(m_tok.pos, QStringLiteral("A field written as {Table.Field} is expected, not \"%1\".").arg(shown(m_tok)));
        }
        const Token f = m_tok;
        // The table is checked before the field, so the message names which part is unknown.
        if (!m_catalog.hasTable(f.table))
            fail(f.pos, QStringLiteral("The report does not read the table %1.").arg(f.table));
        const FieldInfo* info = m_catalog.field(f.table, f.column);
        if (!info)
            fail(f.pos, QStringLiteral("The table %1 has no field %2.").arg(m_catalog.tableName(f.table), f.column));
        next();
        if (m_tok.kind != Tok::Op)
            fail(m_tok.pos, QStringLiteral("A comparison (=, <>, <, >, <=, >=) is expected after %1.").arg(f.text));
        const QString op = m_tok.text;
        next();
        const Token v = m_tok;
        // The value must be a literal; a comparison of two fields is refused.
        if (v.kind != Tok::Number && v.kind != Tok::Text && v.kind != Tok::Date)
            fail(v.pos, QStringLiteral("A number, a quoted text or date(Y,M,D) is expected after %1 %2.").arg(f.text, op));
        next();

        // The value must suit the field, or the report would silently show
        // the wrong rows.
        switch (info->type) {
        case FieldType::Number:
            if (v.kind != Tok::Number)
                fail(v.pos, QStringLiteral("%1 is a number field; compare it with a number.").arg(f.text));
            break;
        case FieldType::Text:
            if (v.kind != Tok::Text)
                fail(v.pos, QStringLiteral("%1 is a text field; compare it with a quoted text.").arg(f.text));
            break;
        case FieldType::Date:
            if (v.kind != Tok::Date)
                fail(v.pos, QStringLiteral("%1 is a date field; compare it with date(Y,M,D).").arg(f.text));
            break;
        // A field of unknown type takes any kind of value.
        case FieldType::Unknown:
            break;
        }

        // The catalog's SQL name is used rather than the text as written, so {pos_itemsale.userid}
        // reaches the query in the catalog's spelling.
        const QString col = info->sql;
        // Numbers and texts become one parameter: {T.UserId} = 5 gives "T.UserId = ?" with 5.
        if (v.kind != Tok::Date) {
            out->params << v.value;
            return QStringLiteral("%1 %2 ?").arg(col, op);
        }

        // Whole days: the day runs from its start up to the start of the next.
        const QDate day = v.value.toDate();
        const QDate next = day.addDays(1);
        // Only the first date field compared sets the period; comparisons on another date field
        // narrow the rows but leave periodFrom and periodTo alone. A later comparison on the same
        // field overwrites, so ">= D1 and <= D2" gives the period D1 to D2.
        if (!m_dateField.isEmpty() ? m_dateField == col : true) {
            m_dateField = col;
            if (op == QLatin1String(">=") || op == QLatin1String("="))
                out->periodFrom = day;
            // The period counts whole days inclusively: > D starts at D+1 and < D ends at D-1,
            // while <> sets neither end.
            if (op == QLatin1String(">"))
                out->periodFrom = next;
            if (op == QLatin1String("<=") || op == QLatin1String("="))
                out->periodTo = day;
            if (op == QLatin1String("<"))
                out->periodTo = day.addDays(-1);
        }
        // = D covers the whole day: col >= D and col < D+1, with two parameters.
        if (op == QLatin1String("=")) {
            out->params << day << next;
            return QStringLiteral("(%1 >= ? and %1 < ?)").arg(col);
        }
        // <> D is the rest: rows before D or from D+1 on.
        if (op == QLatin1String("<>")) {
            out->params << day << next;
            return QStringLiteral("(%1 < ? or %1 >= ?)").arg(col);
        }
        if (op == QLatin1String("<")) {
            out->params << day;
            return QStringLiteral("%1 < ?").arg(col);
        }
        // <= D takes all of day D by stopping before D+1; > D likewise starts at D+1.
        if (op == QLatin1String("<=")) {
            out->params << next;
            return QStringLiteral("%1 < ?").arg(col);
        }
        if (op == QLatin1String(">")) {
            out->params << next;
            return QStringLiteral("%1 >= ?").arg(col);
        }
        // Only >= is left, because next() makes no operators other than these six.
        out->params << day; // >=
        return QStringLiteral("%1 >= ?").arg(col);
    }

    void skipBlanks()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }

    void next()
    {
        // pos is taken after the blanks, so it points at the token's first character; at the end
        // of the text it points one past the last character.
        skipBlanks();
        m_tok = Token();
        m_tok.pos = int(m_i);
        if (m_i >= m_s.size()) {
            m_tok.kind = Tok::End;
            // At the end the token's text reads "the end", so messages can name it.
            m_tok.text = QStringLiteral("the end");
            return;
        }
        const QChar c = m_s[m_i];
        const qsizetype start = m_i;

        if (c == QLatin1Char('{')) {
            // The first closing brace ends the field. The inside is trimmed and may have blanks
            // around the dot, so { T . A } reads as table T and column A.
            const qsizetype close = m_s.indexOf(QLatin1Char('}'), m_i);
            if (close < 0)
                fail(int(start), QStringLiteral("The field starting here has no closing brace."));
            m_tok.text = m_s.mid(start, close - start + 1);
            const QString inner = m_s.mid(start + 1, close - start - 1).trimmed();
            static const QRegularExpression name(
                QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*([A-Za-z_][A-Za-z0-9_]*)$"));
            const auto m = name.match(inner);
            if (!m.hasMatch())
                fail(int(start), QStringLiteral("A field is written {Table.Field}; %1 is not.").arg(m_tok.text));
            m_tok.kind = Tok::Field;
            m_tok.table = m.captured(1);
            m_tok.column = m.captured(2);
            m_i = close + 1;
            return;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString v;
            ++m_i;
            for (;;) {
                if (m_i >= m_s.size())
                    fail(int(start), QStringLiteral("The text starting here has no closing quote."));
                if (m_s[m_i] == c) {
                    // A quote doubled inside the text stands for one quote, so 'a''b' gives a'b.
                    // Either quote kind may open a text, and only the same kind closes it.
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == c) {
                        v += c;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                v += m_s[m_i++];
            }
            m_tok.kind = Tok::Text;
            // text keeps the quotes as written, while value holds the unquoted text.
            m_tok.text = m_s.mid(start, m_i - start);
            m_tok.value = v;
            return;
        }
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            QString op(c);
            ++m_i;
            if (m_i < m_s.size()) {
                const QChar d = m_s[m_i];
                // Only <>, <= and >= are two characters long. => or =< is read as = followed by
                // another operator, which the parser then refuses.
                if ((c == QLatin1Char('<') && (d == QLatin1Char('>') || d == QLatin1Char('=')))
                    || (c == QLatin1Char('>') && d == QLatin1Char('='))) {
                    op += d;
                    ++m_i;
                }
            }
            m_tok.kind = Tok::Op;
            m_tok.text = op;
            return;
        }
        // A sign or a dot starts a number only when a digit or dot follows, as in -5, +.5 or .5.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.'))
                            && m_i + 1 < m_s.size() && (m_s[m_i + 1].isDigit() || m_s[m_i + 1] == QLatin1Char('.')))) {
            static const QRegularExpression num(QStringLiteral("[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
            const auto m = num.match(m_s, m_i, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption);
            if (!m.hasMatch())
                fail(int(start), QStringLiteral("\"%1\" is not a number.").arg(m_s.mid(start, 10)));
            m_i = m.capturedEnd();
            // A number running straight into a letter, as in 5x, is refused rather than split.
            if (m_i < m_s.size() && (m_s[m_i].isLetter() || m_s[m_i] == QLatin1Char('_')))
                fail(int(start), QStringLiteral("\"%1\" is not a number.").arg(word(start)));
            m_tok.kind = Tok::Number;
            m_tok.text = m.captured(0);
            const QString digits = m_tok.text.startsWith(QLatin1Char('+')) ? m_tok.text.mid(1) : m_tok.text;
            bool ok = false;
            // Without a dot the value is a whole number when it fits a long long; anything else,
            // such as 3. or an integer too large, becomes a double.
            if (!digits.contains(QLatin1Char('.'))) {
                const qlonglong n = digits.toLongLong(&ok);
                if (ok)
                    m_tok.value = n;
            }
            if (!ok)
                m_tok.value = digits.toDouble();
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const QString w = word(start);
            m_i = start + w.size();
            // The word date, in any letter case, must be followed by its (Y,M,D) part.
            if (w.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0) {
                dateLiteral(int(start));
                return;
            }
            m_tok.kind = Tok::Word;
            m_tok.text = w;
            return;
        }
        m_tok.kind = Tok::Other;
        m_tok.text = QString(c);
        fail(int(start), QStringLiteral("The character \"%1\" cannot be read here.").arg(c));
    }

    QString word(qsizetype from) const
    {
        qsizetype j = from;
        while (j < m_s.size() && (m_s[j].isLetterOrNumber() || m_s[j] == QLatin1Char('_')))
            ++j;
        return m_s.mid(from, j - from);
    }

    // date(Y,M,D), with the word "date" already read.
    void dateLiteral(int start)
    {
        static const QRegularExpression re(
            QStringLiteral("\\s*\\(\\s*(\\d{1,4})\\s*,\\s*(\\d{1,2})\\s*,\\s*(\\d{1,2})\\s*\\)"));
        // The pattern is anchored just after the word, and blanks are allowed around the brackets
        // and commas.
        const auto m = re.match(m_s, m_i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            fail(start, QStringLiteral("A date is written date(Y,M,D) with three whole numbers."));
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QString written = m_s.mid(start, m.capturedEnd() - start);
        // Days that do not exist, such as a 13th month, and years before 1753 are refused.
        if (!d.isValid() || d.year() < 1753)
            fail(start, QStringLiteral("%1 is not a valid date.").arg(written.simplified()));
        m_i = m.capturedEnd();
        m_tok.kind = Tok::Date;
        m_tok.text = written;
        m_tok.value = d;
    }

    const QString& m_s;
    const FieldCatalog& m_catalog;
    qsizetype m_i = 0;
    Token m_tok;
    QString m_dateField;
};

} // namespace

bool compileFormula(const QString& formula, const FieldCatalog& catalog, CompiledFormula* out, QString* error)
{
    *out = CompiledFormula();
    Compiler c(formula, catalog);
    CompiledFormula result;
    if (!c.run(&result, error))
        return false;
    *out = result;
    return true;
}

} // namespace report
