/*
 * Turns the sectioned text of a report template into a ReportTemplate, reading it line by line and
 * then checking it as a whole. parseTemplate remembers the current section and, inside [group],
 * the group appended last, so each key line lands in the right place. Lines of [columns] are split
 * on '|' rather than read as key = value. Table references of the data section are matched by two
 * anchored regular expressions that fill TemplateTable entries, whose aliases the final checks
 * compare. Every failure returns null with the file name and line number in *error, and
 * loadTemplate only reads the file as UTF-8 and hands it on.
 */
#include "platform/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace report {

// A linear, case-insensitive scan, so "net" finds a column declared as "Net"; parseTemplate uses
// it to refuse a second column with the same id.
int ReportTemplate::columnIndex(const QString& id) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].id.compare(id, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The name is trimmed and lowered first, so " DATE " matches "date". An empty name means Text,
// which lets a column leave its format cell blank. On an unknown name *format is left as it was
// and false is returned.
bool parseFormat(const QString& name, ValueFormat* format)
{
    const QString n = name.trimmed().toLower();
    if (n.isEmpty() || n == QLatin1String("text"))
        *format = ValueFormat::Text;
    else if (n == QLatin1String("0.00"))
        *format = ValueFormat::Money;
    else if (n == QLatin1String("0.000"))
        *format = ValueFormat::Money3;
    else if (n == QLatin1String("0"))
        *format = ValueFormat::Whole;
    else if (n == QLatin1String("#"))
        *format = ValueFormat::Plain;
    else if (n == QLatin1String("date"))
        *format = ValueFormat::Date;
    else if (n == QLatin1String("time"))
        *format = ValueFormat::Time;
    else if (n == QLatin1String("datetime"))
        *format = ValueFormat::DateTime;
    else
        return false;
    return true;
}

bool isNumberFormat(ValueFormat f)
{
    // The four numeric formats; parseTemplate uses this to pick right alignment when a column
    // gives none.
    return f == ValueFormat::Money || f == ValueFormat::Money3 || f == ValueFormat::Whole || f == ValueFormat::Plain;
}

namespace {

bool yes(const QString& v)
{
    // Only "yes", "true" and "1" count, in any case and with blanks around them ignored; any other
    // word, such as "on", reads as false rather than as an error.
    const QString s = v.trimmed().toLower();
    return s == QLatin1String("yes") || s == QLatin1String("true") || s == QLatin1String("1");
}

// Reads the table (first capture) and its alias (second capture, the
// table's own name when there is none) from a text the pattern matches.
bool matchTable(const QRegularExpression& re, const QString& text, TemplateTable* t)
{
    // Trimmed first because both patterns are anchored with ^ and $.
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    t->table = m.captured(1);
    // With no second capture the alias is the table's own name: "POS_ItemSale" gives alias
    // POS_ItemSale, while "POS_ItemSale as S" gives S.
    t->alias = m.captured(2).isEmpty() ? t->table : m.captured(2);
    return true;
}

// "Table", "Table as Alias" or "Table Alias".
bool parseTableRef(const QString& text, TemplateTable* t)
{
    // Static, so it is compiled once. The whole text must match, so three words such as "A B C"
    // are refused.
    static const QRegularExpression re(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(?:as\\s+)?([A-Za-z_][A-Za-z0-9_]*))?$"),
        QRegularExpression::CaseInsensitiveOption);
    return matchTable(re, text, t);
}

bool parseJoin(const QString& text, TemplateTable* t)
{
    // Only a bare join, "left", "inner" or "left outer" join is accepted, so "right join" fails.
    // The lookahead (?!on\b) keeps "join T on ..." from taking "on" as the alias; the condition
    // after "on" must start with a non-blank but is not checked further.
    static const QRegularExpression re(
        QStringLiteral("^(?:(?:left|inner|left\\s+outer)\\s+)?join\\s+([A-Za-z_][A-Za-z0-9_]*)"
                       "(?:\\s+(?:as\\s+)?(?!on\\b)([A-Za-z_][A-Za-z0-9_]*))?\\s+on\\s+\\S.*$"),
        QRegularExpression::CaseInsensitiveOption);
    return matchTable(re, text, t);
}

} // namespace

std::shared_ptr<const ReportTemplate> parseTemplate(const QString& text, const QString& path, QString* error)
{
    auto t = std::make_shared<ReportTemplate>();
    t->path = path;
    t->name = QFileInfo(path).fileName();

    // Empty until the first [header], which makes any earlier key line an error.
    QString section;
    // Reassigned right after every append, so it always points at the last group; it is used only
    // while section is "group", which is set together with it.
    TemplateGroup* group = nullptr;
    bool seenColumns = false;
    // Split on '\n' only; a trailing '\r' is chopped per line below, so files with CRLF endings
    // read the same.
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto fail = [&](int lineNo, const QString& why) {
        if (error)
            *error = QStringLiteral("%1, line %2: %3").arg(t->name).arg(lineNo).arg(why);
        return nullptr;
    };

    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // A line is a comment only when '#' or ';' is its first non-blank character; a '#' later
        // in a value, as in "{#count}", stays part of it.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char(';')))
            continue;

        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // "[ Group ]" gives "group". Each [group] header adds a new level, outer levels first;
            // the other sections may be repeated without error and simply continue.
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
            if (section == QLatin1String("group")) {
                t->groups.append(TemplateGroup());
                group = &t->groups.last();
            } else if (section == QLatin1String("columns")) {
                seenColumns = true;
            } else if (section != QLatin1String("report") && section != QLatin1String("data")
                       && section != QLatin1String("summary")) {
                return fail(lineNo, QStringLiteral("unknown section [%1]").arg(section));
            }
            continue;
        }
        if (section.isEmpty())
            return fail(lineNo, QStringLiteral("text before the first section"));

        if (section == QLatin1String("columns")) {
            // Between 3 and 7 fields: id, caption and value are required, the rest are optional by
            // position, so "Net | Net Amount | S.NetAmount | 12 | right | 0.00 | sum" uses all 7.
            const QStringList parts = line.split(QLatin1Char('|'));
            if (parts.size() < 3 || parts.size() > 7)
                return fail(lineNo, QStringLiteral("a column is written id | caption | value | width | align | format | total"));
            TemplateColumn c;
            c.id = parts[0].trimmed();
            c.caption = parts[1].trimmed();
            c.expression = parts[2].trimmed();
            if (c.id.isEmpty() || c.expression.isEmpty())
                return fail(lineNo, QStringLiteral("a column needs an id and a value"));
            // Checked against the columns read so far, case-insensitively.
            if (t->columnIndex(c.id) >= 0)
                return fail(lineNo, QStringLiteral("the column id %1 is used twice").arg(c.id));
            // A blank width keeps the default of 10; a given one must be a whole number from 1 to
            // 200.
            if (parts.size() > 3 && !parts[3].trimmed().isEmpty()) {
                bool ok = false;
                c.width = parts[3].trimmed().toInt(&ok);
                if (!ok || c.width < 1 || c.width > 200)
                    return fail(lineNo, QStringLiteral("the width \"%1\" is not a number of characters").arg(parts[3].trimmed()));
            }
            // The format is parsed before the alignment because the default alignment depends on
            // it: format "0.00" with a blank align cell gives Right.
            if (parts.size() > 5 && !parseFormat(parts[5], &c.format))
                return fail(lineNo, QStringLiteral("unknown format \"%1\"").arg(parts[5].trimmed()));
            c.align = isNumberFormat(c.format) ? Align::Right : Align::Left;
            if (parts.size() > 4 && !parts[4].trimmed().isEmpty()) {
                const QString a = parts[4].trimmed().toLower();
                if (a == QLatin1String("left"))
                    c.align = Align::Left;
                else if (a == QLatin1String("right"))
                    c.align = Align::Right;
                else if (a == QLatin1String("center") || a == QLatin1String("centre"))
                    c.align = Align::Center;
                else
                    return fail(lineNo, QStringLiteral("unknown alignment \"%1\"").arg(parts[4].trimmed()));
            }
            // A blank total cell leaves TotalKind::None.
            if (parts.size() > 6 && !parts[6].trimmed().isEmpty()) {
                const QString k = parts[6].trimmed().toLower();
                if (k == QLatin1String("sum"))
                    c.total = TotalKind::Sum;
                else if (k == QLatin1String("count"))
                    c.total = TotalKind::Count;
                else
                    return fail(lineNo, QStringLiteral("unknown total \"%1\" (sum or count)").arg(parts[6].trimmed()));
            }
            t->columns.append(c);
            continue;
        }

        // The line is split at its first '=', so the value may hold more: "where = S.Flag = 1"
        // gives key "where" and value "S.Flag = 1".
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return fail(lineNo, QStringLiteral("expected key = value"));
        // simplified() collapses inner blanks, so "group   by" and "page  break" still match.
        const QString key = line.left(eq).simplified().toLower();
        const QString value = line.mid(eq + 1).trimmed();

        if (section == QLatin1String("report")) {
            if (key == QLatin1String("title")) {
                t->title = value;
            } else if (key == QLatin1String("orientation")) {
                if (value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
                    t->landscape = true;
                else if (value.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
                    t->landscape = false;
                else
                    return fail(lineNo, QStringLiteral("orientation is portrait or landscape"));
            } else if (key == QLatin1String("font")) {
                t->fontName = value;
            } else if (key == QLatin1String("size")) {
                bool ok = false;
                t->fontSize = value.toDouble(&ok);
                if (!ok || t->fontSize < 4 || t->fontSize > 30)
                    return fail(lineNo, QStringLiteral("the font size \"%1\" is not a size in points").arg(value));
            } else {
                return fail(lineNo, QStringLiteral("unknown key \"%1\" in [report]").arg(key));
            }
        } else if (section == QLatin1String("data")) {
            if (key == QLatin1String("from")) {
                TemplateTable tt;
                // The reference is matched before the duplicate check, so a malformed second
                // "from" reports its form rather than the repetition.
                if (!parseTableRef(value, &tt))
                    return fail(lineNo, QStringLiteral("from names one table, optionally with an alias"));
                if (!t->from.isEmpty())
                    return fail(lineNo, QStringLiteral("from is given twice"));
                t->from = value;
                // Prepended so the FROM table is first in tables even when join lines come before
                // it.
                t->tables.prepend(tt);
            } else if (key == QLatin1String("join")) {
                TemplateTable tt;
                if (!parseJoin(value, &tt))
                    return fail(lineNo, QStringLiteral("a join reads [left|inner] join Table [as Alias] on condition"));
                // The join is kept as written; only its table and alias are taken out for the
                // checks.
                t->joins << value;
                t->tables.append(tt);
            } else if (key == QLatin1String("where")) {
                t->where = value;
            } else if (key == QLatin1String("group by")) {
                t->groupBy = value;
            } else if (key == QLatin1String("order by")) {
                t->orderBy = value;
            } else {
                return fail(lineNo, QStringLiteral("unknown key \"%1\" in [data]").arg(key));
            }
        } else if (section == QLatin1String("group")) {
            if (key == QLatin1String("by")) {
                group->by = value;
            } else if (key == QLatin1String("order")) {
                group->order = value;
            } else if (key == QLatin1String("format")) {
                if (!parseFormat(value, &group->format))
                    return fail(lineNo, QStringLiteral("unknown format \"%1\"").arg(value));
            } else if (key == QLatin1String("header")) {
                // header and footer may repeat, each adding one line in order.
                group->header << value;
            } else if (key == QLatin1String("totals")) {
                group->totals = value;
                // hasTotals is set even for an empty value, so "totals =" still asks for a totals
                // line, only without a label.
                group->hasTotals = true;
            } else if (key == QLatin1String("footer")) {
                group->footer << value;
            } else if (key == QLatin1String("page break")) {
                group->pageBreak = yes(value);
            } else if (key == QLatin1String("fold")) {
                group->fold = yes(value);
            } else if (key == QLatin1String("captions")) {
                group->captions = yes(value);
            } else {
                return fail(lineNo, QStringLiteral("unknown key \"%1\" in [group]").arg(key));
            }
        } else if (section == QLatin1String("summary")) {
            if (key == QLatin1String("totals")) {
                t->summaryTotals = value;
                // As for groups, an empty value still asks for a grand total line.
                t->hasSummaryTotals = true;
            } else if (key == QLatin1String("footer")) {
                t->summaryFooter << value;
            } else {
                return fail(lineNo, QStringLiteral("unknown key \"%1\" in [summary]").arg(key));
            }
        }
    }

    const int last = int(lines.size());
    if (t->title.isEmpty())
        return fail(last, QStringLiteral("the report has no title"));
    if (t->from.isEmpty())
        return fail(last, QStringLiteral("the data section names no table (from)"));
    if (!seenColumns || t->columns.isEmpty())
        return fail(last, QStringLiteral("the report has no columns"));
    for (int g = 0; g < t->groups.size(); ++g) {
        if (t->groups[g].by.isEmpty())
            return fail(last, QStringLiteral("group %1 has no \"by\"").arg(g + 1));
        // A fold is allowed only on the innermost group and never together with its own captions.
        if (t->groups[g].fold && g != t->groups.size() - 1)
            return fail(last, QStringLiteral("only the innermost group can be folded into one row"));
        if (t->groups[g].fold && t->groups[g].captions)
            return fail(last, QStringLiteral("a folded group shows no captions of its own"));
    }
    // Aliases of FROM and every join are compared pairwise, case-insensitively: "from = A" with
    // "join = join B as a on ..." fails.
    for (int a = 0; a < t->tables.size(); ++a)
        for (int b = a + 1; b < t->tables.size(); ++b)
            if (t->tables[a].alias.compare(t->tables[b].alias, Qt::CaseInsensitive) == 0)
                return fail(last, QStringLiteral("the table name %1 is used twice").arg(t->tables[a].alias));
    return t;
}

std::shared_ptr<const ReportTemplate> loadTemplate(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(QFileInfo(path).fileName(), f.errorString());
        return nullptr;
    }
    // The bytes are decoded as UTF-8; the path is passed on only for the name in messages.
    return parseTemplate(QString::fromUtf8(f.readAll()), path, error);
}

} // namespace report
