/*
 * Turns a report template and a selection formula into a laid-out ReportDocument, then paints it,
 * prints it or writes it as a PDF. buildReport reads the template tables' columns into a catalog
 * and compiles the formula. It builds one select from the columns, the group keys and the {value}
 * texts, then reads the rows once, emitting group headings, detail lines, totals and footers as
 * ReportLines. Each line's cells are packed into one string joined by kSep. measure fits the
 * columns to the page width, shrinking the font if needed, and paginate splits the body into
 * pages. pageLines adds each page's headings and footer; paintPage draws them in twips, and plain
 * lays them out as fixed-width text.
 */
#include "platform/ReportRender.h"

#include "platform/Db.h"
#include "platform/Printer.h"
#include "platform/System.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// The ASCII unit separator that joins a line's cells in ReportLine::packed. textOf strips it from
// values, so no value can split a cell.
const QChar kSep(0x1F);

// A4 in twips.
constexpr double kA4Short = 11906;
// A4 is 210 x 297 mm, which is 11906 x 16838 twips at 1440 twips to the inch.
constexpr double kA4Long = 16838;

// The value types that are numbers (a flag counts as 1 or 0).
bool isNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// False for null or invalid values, and for text that does not parse; out is then untouched.
// Number types convert directly, while text is trimmed first, so " 12.5 " gives 12.5.
bool numberOf(const QVariant& v, double* out)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (isNumberType(v.typeId())) {
        *out = v.toDouble();
        return true;
    }
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok)
        *out = d;
    return ok;
}

// Rounds half away from zero at the given decimals; values stored in binary
// (2.675 is 2.67499...) still round as written.
QString fixed(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    double x = v * scale;
    // The nudge of 1e-7 lifts binary shortfalls over the half. For example, 2.675 at 2 decimals is
    // 267.4999..., becomes 267.5000001, rounds to 268 and gives "2.68". Negatives are nudged down,
    // so -2.675 gives "-2.68".
    x += x >= 0 ? 1e-7 : -1e-7;
    x = std::round(x) / scale;
    // Also catches negatives that round to zero, such as -0.001 at 2 decimals, which would
    // otherwise print as "-0.00".
    if (x == 0)
        x = 0; // no "-0.00"
    return QString::number(x, 'f', decimals);
}

QString plainNumber(double v)
{
    // Six decimals with the trailing zeros and any bare point removed: 1.5 gives "1.5", 3 gives
    // "3". Anything smaller than half a millionth shows as "0".
    QString s = QString::number(v, 'f', 6);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// A QDateTime or QDate is used directly. Text is tried as ISO, then as "yyyy-MM-dd HH:mm:ss", each
// on its first 19 characters so fractions and zones are cut off. Last comes storedDate at
// midnight; if that fails too, the result is invalid.
QDateTime dateTimeOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s.left(19), Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = storedDate(v);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

// Widens the columns a..b that a text too wide for its own column stands
// in, over empty neighbours only, while the text is still wider than them:
// a right-aligned text grows to the left, any other to the right.
template <class Wider>
void spillOver(const QStringList& cells, int columns, bool growLeft, int& a, int& b, const Wider& wider)
{
    // One more neighbour is taken at a time, and only while wider() still says the text overflows
    // the span. For example, a left-aligned text that needs three columns, with empty cells to its
    // right, stops at b = a + 2. A non-empty neighbour stops the growth at once.
    if (growLeft) {
        while (a > 0 && cells.value(a - 1).isEmpty() && wider())
            --a;
    } else {
        while (b + 1 < columns && cells.value(b + 1).isEmpty() && wider())
            ++b;
    }
}

QString textOf(const QVariant& v)
{
    // Dates use the program's short date, date-times add HH:mm, and floating-point numbers use
    // plainNumber. Everything else goes through toString, with line breaks turned into spaces so a
    // cell stays on one line.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return sys::shortDate(v.toDate());
    case QMetaType::QDateTime:
        return sys::shortDate(v.toDateTime().date()) + QLatin1Char(' ')
            + v.toDateTime().time().toString(QStringLiteral("HH:mm"));
    case QMetaType::QTime:
        return sys::timeText(v.toTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(v.toDouble());
    default: {
        QString s = v.toString();
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.remove(kSep);
        return s;
    }
    }
}

} // namespace

QString formatValue(const QVariant& v, ValueFormat f)
{
    // A null or invalid value shows as nothing, whatever the format. The number formats fall back
    // to textOf for values that are not numbers, so a Money column holding "n/a" shows "n/a",
    // while 1234.5 shows "1234.50".
    if (v.isNull() || !v.isValid())
        return {};
    double d = 0;
    switch (f) {
    case ValueFormat::Text:
        return textOf(v);
    case ValueFormat::Money:
        return numberOf(v, &d) ? fixed(d, 2) : textOf(v);
    case ValueFormat::Money3:
        return numberOf(v, &d) ? fixed(d, 3) : textOf(v);
    case ValueFormat::Whole:
        return numberOf(v, &d) ? fixed(d, 0) : textOf(v);
    case ValueFormat::Plain:
        return numberOf(v, &d) ? plainNumber(d) : textOf(v);
    case ValueFormat::Date: {
        const QDate dt = storedDate(v);
        return dt.isValid() ? sys::shortDate(dt) : textOf(v);
    }
    case ValueFormat::Time: {
        QTime t;
        if (v.typeId() == QMetaType::QTime)
            t = v.toTime();
        else if (v.typeId() == QMetaType::QDateTime)
            t = v.toDateTime().time();
        else {
            const QString s = v.toString().trimmed();
            // The last eight characters are read as HH:mm:ss, which also takes the time from a
            // date-time text. Failing that, the whole text is read as HH:mm.
            t = QTime::fromString(s.right(8), QStringLiteral("HH:mm:ss"));
            if (!t.isValid())
                t = QTime::fromString(s, QStringLiteral("HH:mm"));
        }
        return t.isValid() ? sys::timeText(t) : textOf(v);
    }
    case ValueFormat::DateTime: {
        const QDateTime dt = dateTimeOf(v);
        return dt.isValid() ? sys::shortDate(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm"))
                            : textOf(v);
    }
    }
    // Reached only for a value outside the enumerators handled above.
    return textOf(v);
}

// ---------------------------------------------------------------------------
// Lines and documents

QStringList ReportLine::cells() const { return packed.split(kSep); }

// An index past the last cell gives an empty string.
QString ReportLine::cell(int i) const { return packed.section(kSep, i, i); }

// Joins the trimmed non-empty cells with two spaces, dropping the column layout.
QString ReportLine::text() const
{
    QStringList out;
    for (const QString& c : packed.split(kSep))
        if (!c.trimmed().isEmpty())
            out << c.trimmed();
    return out.join(QStringLiteral("  "));
}

bool ReportLine::isColumnLine() const
{
    // These bands are laid out on the column grid; every other band holds one text in cell 0.
    return band == Band::ColumnHeader || band == Band::Detail || band == Band::GroupTotal || band == Band::GrandTotal;
}

QSizeF ReportDocument::pageSize() const
{
    return landscape ? QSizeF(kA4Long, kA4Short) : QSizeF(kA4Short, kA4Long);
}

// Every height comes from the metrics that measure stores. Bands without a case (Detail, Period,
// PageTitle and the footers of groups and of the summary) take one normal line.
double ReportDocument::lineHeight(Band band) const
{
    switch (band) {
    case Band::Company: return m_companyH;
    case Band::Title: return m_titleH;
    case Band::ColumnHeader: return m_lineH * 1.4;
    case Band::GroupHeader: return m_lineH * 1.25;
    case Band::GroupTotal: return m_lineH * 1.3;
    case Band::GrandTotal: return m_lineH * 1.5;
    case Band::NoData: return m_lineH * 2;
    case Band::Blank: return m_lineH * 0.6;
    case Band::PageFooter: return m_footerH;
    default: return m_lineH;
    }
}

// Must match the lines pageLines puts above the body. Page 0 has the company, title, period and a
// blank line; later pages have a page title. Both add the captions when captionsOnPages is set.
static double headerHeight(const ReportDocument& d, int page)
{
    double h = d.captionsOnPages ? d.lineHeight(Band::ColumnHeader) : 0;
    if (page == 0) {
        if (!d.company.isEmpty())
            h += d.lineHeight(Band::Company);
        h += d.lineHeight(Band::Title);
        if (!d.period.isEmpty())
            h += d.lineHeight(Band::Period);
        h += d.lineHeight(Band::Blank);
    } else {
        h += d.lineHeight(Band::PageTitle);
    }
    return h;
}

double ReportDocument::bodyHeight(int page) const
{
    // The footer is reserved at 1.5 times its height; the extra half is the gap above it, where
    // paintPage draws its rule.
    return pageSize().height() - 2 * margin() - headerHeight(*this, page) - lineHeight(Band::PageFooter) * 1.5;
}

QList<ReportLine> ReportDocument::pageLines(int page) const
{
    QList<ReportLine> out;
    // Out-of-range pages give an empty list. In-range pages rely on pageStart as paginate filled
    // it.
    if (page < 0 || page >= pageCount())
        return out;
    auto add = [&](Band b, const QString& text) { out.append(ReportLine{b, 0, false, text}); };
    if (page == 0) {
        if (!company.isEmpty())
            add(Band::Company, company);
        add(Band::Title, title);
        if (!period.isEmpty())
            add(Band::Period, period);
        add(Band::Blank, QString());
    } else {
        add(Band::PageTitle, title);
    }
    if (captionsOnPages) {
        QStringList captions;
        for (const DocColumn& c : columns)
            captions << c.caption;
        // The captions are packed like a detail line, so plain and paintPage lay them out on the
        // same column grid.
        add(Band::ColumnHeader, captions.join(kSep));
    }
    const int from = pageStart[page];
    // The page's body lines run up to the next page's first line, or to the end of the body on the
    // last page.
    const int to = page + 1 < pageCount() ? pageStart[page + 1] : int(body.size());
    for (int i = from; i < to; ++i)
        out.append(body[i]);
    // Two cells: the time printed on the left and "Page x of y" on the right.
    add(Band::PageFooter, QStringLiteral("Printed on %1 %2").arg(sys::shortDate(printedAt.date()),
                                                                 printedAt.time().toString(QStringLiteral("HH:mm")))
                              + kSep + QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount()));
    return out;
}

// Renders a line as fixed-width text, with each column DocColumn::width characters wide plus one
// space between columns. For example, widths 5 and 8 start at 0 and 6 in a 15-character line, and
// a right-aligned "12.50" in the second column lands at 6 + 8 - 5 = 9.
QString ReportDocument::plain(const ReportLine& line) const
{
    if (line.band == Band::PageFooter)
        return line.cell(0) + QStringLiteral("    ") + line.cell(1);
    if (!line.isColumnLine())
        return line.cell(0);
    const QStringList cells = line.cells();
    const int n = int(columns.size());
    QVector<int> start(n), width(n);
    int total = 0;
    for (int i = 0; i < n; ++i) {
        start[i] = total;
        width[i] = columns[i].width;
        total += width[i] + 1;
    }
    QString s(total, QLatin1Char(' '));
    const int label = labelColumn(line);
    for (int i = 0; i < n && i < cells.size(); ++i) {
        const QString& t = cells[i];
        if (t.isEmpty())
            continue;
        // The label on a totals line is left-aligned whatever its column's alignment.
        const Align align = i == label ? Align::Left : columns[i].align;
        int a = i, b = i;
        auto spanW = [&] { return start[b] + width[b] - start[a]; };
        if (t.size() > width[i])
            spillOver(cells, n, align == Align::Right, a, b, [&] { return t.size() > spanW(); });
        const int w = spanW();
        // Whatever still does not fit after spilling is cut at the span's width.
        const QString shown = t.left(w);
        int pos = start[a];
        if (align == Align::Right)
            pos = start[a] + w - int(shown.size());
        else if (align == Align::Center)
            pos = start[a] + (w - int(shown.size())) / 2;
        s.replace(pos, shown.size(), shown);
    }
    // Trailing spaces are dropped, so lines end at their last text.
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Only totals lines have a label column: the first column without a total, or -1 when every column
// has one.
int ReportDocument::labelColumn(const ReportLine& line) const
{
    if (line.band != Band::GroupTotal && line.band != Band::GrandTotal)
        return -1;
    for (int i = 0; i < columns.size(); ++i)
        if (!columns[i].total)
            return i;
    return -1;
}

QStringList ReportDocument::pageText(int page) const
{
    QStringList out;
    for (const ReportLine& l : pageLines(page))
        out << plain(l);
    return out;
}

// The pages' lines one after another, with no marker between pages.
QStringList ReportDocument::plainLines() const
{
    QStringList out;
    for (int p = 0; p < pageCount(); ++p)
        out << pageText(p);
    return out;
}

// Searches the body only, so page headings, captions added by pageLines and footers are not
// included.
QList<ReportLine> ReportDocument::lines(Band band) const
{
    QList<ReportLine> out;
    for (const ReportLine& l : body)
        if (l.band == band)
            out.append(l);
    return out;
}

// ---------------------------------------------------------------------------
// Fonts and geometry

namespace {

struct Fonts {
    QFont normal, bold, company, title, footer;
};

// Points: the font is never shrunk below this.
constexpr double kSmallestFont = 6;

// Company and title are bold and 3 and 5 points larger. The footer is 1 point smaller, but never
// below 6.
Fonts fontsFor(const ReportDocument& d)
{
    Fonts f;
    f.normal = Printer::resolveFont(d.fontName, false, d.fontSize);
    f.bold = Printer::resolveFont(d.fontName, true, d.fontSize);
    f.company = Printer::resolveFont(d.fontName, true, d.fontSize + 3);
    f.title = Printer::resolveFont(d.fontName, true, d.fontSize + 5);
    f.footer = Printer::resolveFont(d.fontName, false, std::max(6.0, d.fontSize - 1));
    return f;
}

void measure(ReportDocument& d)
{
    // A report wider than the page is printed in a smaller font rather than
    // in narrower columns, so that its figures keep their room.
    const double avail = d.pageSize().width() - 2 * d.margin();
    double charW = 0, digitW = 0;
    double total = 0;
    // At most four tries. Each try measures at the current font size and, when the columns are
    // still too wide, shrinks the font in proportion, floored to tenths. For example, 12000 needed
    // against 10000 available at 9 points gives 9 x 10000 / 12000 = 7.5.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const Fonts f = fontsFor(d);
        const QFontMetricsF normal(f.normal);
        d.m_lineH = normal.lineSpacing() * 1.1;
        d.m_companyH = QFontMetricsF(f.company).lineSpacing() * 1.2;
        d.m_titleH = QFontMetricsF(f.title).lineSpacing() * 1.3;
        d.m_footerH = QFontMetricsF(f.footer).lineSpacing() * 1.1;
        charW = normal.averageCharWidth();
        // Figures are digits, and totals are printed in bold.
        digitW = std::max({charW, normal.horizontalAdvance(QLatin1Char('0')),
                           QFontMetricsF(f.bold).horizontalAdvance(QLatin1Char('0'))});
        total = 0;
        for (const DocColumn& c : d.columns)
            total += c.width * (c.figure ? digitW : charW);
        // One average character of gap between each pair of adjacent columns.
        total += charW * std::max<qsizetype>(0, d.columns.size() - 1);
        if (total <= avail || d.fontSize <= kSmallestFont)
            break;
        d.fontSize = std::max(kSmallestFont, std::floor(d.fontSize * avail / total * 10) / 10);
    }
    // Applied only when the columns are still too wide after the last try or at the smallest font;
    // everything is then scaled to fit exactly. Otherwise k is 1 and the widths stay as measured.
    const double k = total > avail ? avail / total : 1.0;
    double x = 0;
    for (DocColumn& c : d.columns) {
        // x and w are measured from the left margin in the page's units, and paintPage adds the
        // margin.
        c.x = x;
        c.w = c.width * (c.figure ? digitW : charW) * k;
        x += c.w + charW * k;
    }
}

// Fills pageStart with the index of each page's first body line. Page 0 is shorter than the others
// because its headings are taller.
void paginate(ReportDocument& d)
{
    d.pageStart.clear();
    d.pageStart.append(0);
    int page = 0;
    double avail = d.bodyHeight(0);
    double y = 0;
    const int n = int(d.body.size());
    for (int i = 0; i < n; ++i) {
        const ReportLine& l = d.body[i];
        const double h = d.lineHeight(l.band);
        double need = h;
        // A group's heading lines (with the captions a group prints, and the
        // headings of the groups inside it) stay on one page with the line
        // under them.
        if (l.band == Band::GroupHeader && (i == 0 || d.body[i - 1].band != Band::GroupHeader)) {
            // Measures the run of group headings and captions plus the first line after them. For
            // example, two headings, a caption line and a detail line must fit together, or the
            // whole run starts on a new page.
            int j = i + 1;
            while (j < n && (d.body[j].band == Band::GroupHeader || d.body[j].band == Band::ColumnHeader))
                need += d.lineHeight(d.body[j++].band);
            if (j < n)
                need += d.lineHeight(d.body[j].band);
        }
        // The check y > 0 means a page break never leaves a page empty. A breakBefore on the first
        // line of a page, or a run taller than a whole page, stays where it is.
        if (y > 0 && (l.breakBefore || y + need > avail)) {
            d.pageStart.append(i);
            ++page;
            avail = d.bodyHeight(page);
            y = 0;
        }
        y += h;
    }
}

// ---------------------------------------------------------------------------
// Texts with {values}

struct TextPart {
    enum Kind { Literal, Value, Count, Sum } kind = Literal;
    QString text;
    // For Count, index stays -1.
    int index = -1;          // select position (Value) or column (Sum)
    ValueFormat format = ValueFormat::Text;
};

// The select-list text of a value shown as a number. A computed value (a
// product, a sum, a count) has no declared type, and the embedded database's
// driver types such a column by its first row: an amount of 600 there would
// turn 156.80 further down into 156. Computed numbers are therefore read as
// floating point; a plain Table.Column keeps its declared type.
QString numberExpression(const QString& expr)
{
    // Matches a bare Alias.Column with optional spaces and nothing else. For example, "d.Qty" is
    // kept as it is, while "d.Qty * d.Rate" becomes "cast((d.Qty * d.Rate) as float)".
    static const QRegularExpression column(
        QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*\\s*\\.\\s*[A-Za-z_][A-Za-z0-9_]*\\s*$"));
    if (column.match(expr).hasMatch())
        return expr;
    return QStringLiteral("cast((%1) as float)").arg(expr.trimmed());
}

// Collects the select list with no duplicates. Expressions that match once spaces are collapsed
// and letter case is ignored share one position, so "d.Qty" and " D.QTY" both return the same
// index. add returns the position that row values are read from.
class Expressions {
public:
    int add(const QString& expr)
    {
        const QString key = expr.simplified().toLower();
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd())
            return *it;
        m_list << expr.trimmed();
        m_index.insert(key, int(m_list.size() - 1));
        return int(m_list.size() - 1);
    }
    const QStringList& list() const { return m_list; }

private:
    QStringList m_list;
    QHash<QString, int> m_index;
};

// Splits a text into literal runs and {...} parts. The first '}' after a '{' closes the part, and
// a '}' with no '{' before it stays literal. For example, "Bill {p.BillNo} of {#count}" gives
// Literal, Value, Literal, Count. A "|format" after the name sets the format. #count and
// #sum:Column are computed, and anything else starting with '#', or empty braces, is an error.
bool compileText(const QString& s, const ReportTemplate& t, Expressions& exprs, QVector<TextPart>* out, QString* error)
{
    out->clear();
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype open = s.indexOf(QLatin1Char('{'), i);
        if (open < 0) {
            out->append(TextPart{TextPart::Literal, s.mid(i), -1, ValueFormat::Text});
            break;
        }
        if (open > i)
            out->append(TextPart{TextPart::Literal, s.mid(i, open - i), -1, ValueFormat::Text});
        const qsizetype close = s.indexOf(QLatin1Char('}'), open);
        if (close < 0) {
            *error = QStringLiteral("%1: \"%2\" has a { without }").arg(t.name, s);
            return false;
        }
        QString inner = s.mid(open + 1, close - open - 1).trimmed();
        TextPart p;
        const qsizetype bar = inner.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            if (!parseFormat(inner.mid(bar + 1), &p.format)) {
                *error = QStringLiteral("%1: unknown format in \"%2\"").arg(t.name, s);
                return false;
            }
            inner = inner.left(bar).trimmed();
        }
        if (inner.compare(QLatin1String("#count"), Qt::CaseInsensitive) == 0) {
            p.kind = TextPart::Count;
        } else if (inner.startsWith(QLatin1String("#sum:"), Qt::CaseInsensitive)) {
            p.kind = TextPart::Sum;
            p.index = t.columnIndex(inner.mid(5).trimmed());
            // #sum must name a column that has a total; without a "|format" it takes that column's
            // format.
            if (p.index < 0 || t.columns[p.index].total == TotalKind::None) {
                *error = QStringLiteral("%1: \"%2\" names no total column").arg(t.name, s);
                return false;
            }
            if (bar < 0)
                p.format = t.columns[p.index].format;
        } else if (inner.startsWith(QLatin1Char('#')) || inner.isEmpty()) {
            *error = QStringLiteral("%1: unknown value {%2}").arg(t.name, inner);
            return false;
        } else {
            p.kind = TextPart::Value;
            // A value shown with a number format is read as floating point for the reason given at
            // numberExpression; the others are selected as written.
            p.index = exprs.add(isNumberFormat(p.format) ? numberExpression(inner) : inner);
        }
        out->append(p);
        i = close + 1;
    }
    return true;
}

// Running figures for one group level, or for the whole report: a sum and a count per column, plus
// the number of rows.
struct Totals {
    QVector<double> sum;
    QVector<int> count;
    int rows = 0;
    void reset(int n)
    {
        sum.fill(0, n);
        count.fill(0, n);
        rows = 0;
    }
};

QString expand(const QVector<TextPart>& parts, const QVector<QVariant>& row, const Totals& totals,
               const ReportTemplate& t)
{
    QString s;
    for (const TextPart& p : parts) {
        switch (p.kind) {
        case TextPart::Literal: s += p.text; break;
        // QVector::value gives an invalid QVariant for an index past the row, which formatValue
        // shows as nothing.
        case TextPart::Value: s += formatValue(row.value(p.index), p.format); break;
        case TextPart::Count: s += QString::number(totals.rows); break;
        case TextPart::Sum:
            // A count column's #sum shows the count of its non-null values rather than a sum.
            if (t.columns[p.index].total == TotalKind::Count)
                s += QString::number(totals.count[p.index]);
            else
                s += formatValue(totals.sum[p.index], p.format);
            break;
        }
    }
    return s;
}

FieldType fieldTypeOf(QMetaType::Type t)
{
    // Also counts bool and the char types as numbers; QString is text, and QDate and QDateTime are
    // dates. Any other type is Unknown.
    if (isNumberType(t))
        return FieldType::Number;
    switch (t) {
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return FieldType::Number;
    case QMetaType::QString:
        return FieldType::Text;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldType::Date;
    default:
        return FieldType::Unknown;
    }
}

QVariant bindable(const QVariant& v, bool sqlite)
{
    // On SQLite, dates are bound as yyyy-MM-dd text, so they compare with dates stored as text in
    // that form.
    if (sqlite && v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v;
}

} // namespace

// ---------------------------------------------------------------------------
// Running a template

bool readCatalog(const ReportTemplate& t, FieldCatalog* catalog, QString* error)
{
    // "where 1=0" returns no rows but still gives each column's name and type. The first table
    // that cannot be read stops the whole catalog with a message naming it.
    for (const TemplateTable& tt : t.tables) {
        // Table names come from the template, checked as plain names. A
        // look-up like any other: a connection the server dropped is opened
        // again first.
        Recordset columns;
        try {
            columns = db().query(QStringLiteral("select * from %1 where 1=0").arg(tt.table));
        } catch (const DbError& e) {
            *error = QStringLiteral("The table %1 cannot be read: %2").arg(tt.table, e.message());
            return false;
        }
        // The table is registered even when it has no columns, so the formula may still name it.
        catalog->addTable(tt.alias);
        for (int i = 0; i < columns.fieldCount(); ++i)
            catalog->addField(tt.alias, columns.fieldName(i), fieldTypeOf(QMetaType::Type(columns.fieldType(i))));
    }
    return true;
}

// Builds the whole report in one call. The order is: catalog, formula, select list, compiled
// texts, SQL, then document headings, and finally one pass over the rows that fills the body. It
// then widens the figure columns, measures and paginates. Each failure returns false with a kind
// and a message, and result->document is set only on success. A firstRows above 0 reads only that
// many rows and marks the result incomplete.
bool buildReport(const ReportTemplate& t, const QString& formula, ReportResult* result, ReportError* error,
                 int firstRows)
{
    // Returns false, so each failing step can end with "return fail(...)".
    auto fail = [&](ReportError::Kind k, const QString& why) {
        error->kind = k;
        error->message = why;
        return false;
    };
    // Reading the report is one action on the server under the one limit,
    // which the rows coming in keep going.
    const ServerLimit::Action action;

    FieldCatalog catalog;
    QString why;
    if (!readCatalog(t, &catalog, &why))
        return fail(ReportError::Data, why);
    CompiledFormula compiled;
    if (!compileFormula(formula, catalog, &compiled, &why))
        return fail(ReportError::Formula, why);

    // The select list: the columns, the group values, the values in texts.
    Expressions exprs;
    QVector<int> colIdx;
    for (const TemplateColumn& c : t.columns)
        colIdx << exprs.add(isNumberFormat(c.format) || c.total == TotalKind::Sum ? numberExpression(c.expression)
                                                                                   : c.expression);
    QVector<int> groupIdx;
    for (const TemplateGroup& g : t.groups)
        groupIdx << exprs.add(g.by);
    struct GroupTexts {
        QVector<QVector<TextPart>> header, footer;
        QVector<TextPart> totals;
    };
    QVector<GroupTexts> groupTexts(t.groups.size());
    for (int g = 0; g < t.groups.size(); ++g) {
        for (const QString& s : t.groups[g].header) {
            QVector<TextPart> p;
            if (!compileText(s, t, exprs, &p, &why))
                return fail(ReportError::Template, why);
            groupTexts[g].header << p;
        }
        if (!compileText(t.groups[g].totals, t, exprs, &groupTexts[g].totals, &why))
            return fail(ReportError::Template, why);
        for (const QString& s : t.groups[g].footer) {
            QVector<TextPart> p;
            if (!compileText(s, t, exprs, &p, &why))
                return fail(ReportError::Template, why);
            groupTexts[g].footer << p;
        }
    }
    QVector<TextPart> summaryTotals;
    QVector<QVector<TextPart>> summaryFooter;
    if (!compileText(t.summaryTotals, t, exprs, &summaryTotals, &why))
        return fail(ReportError::Template, why);
    for (const QString& s : t.summaryFooter) {
        QVector<TextPart> p;
        if (!compileText(s, t, exprs, &p, &why))
            return fail(ReportError::Template, why);
        summaryFooter << p;
    }

    QString sql = QStringLiteral("select ") + exprs.list().join(QStringLiteral(", ")) + QStringLiteral(" from ")
        + t.from;
    for (const QString& j : t.joins)
        sql += QLatin1Char(' ') + j;
    QStringList conditions;
    if (!t.where.isEmpty())
        conditions << QStringLiteral("(%1)").arg(t.where);
    if (!compiled.where.isEmpty())
        conditions << QStringLiteral("(%1)").arg(compiled.where);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    if (!t.groupBy.isEmpty())
        sql += QStringLiteral(" group by ") + t.groupBy;
    QStringList order;
    // The group keys sort first, outermost first, then the template's own order. The break logic
    // below needs each group's rows to arrive together.
    for (const TemplateGroup& g : t.groups)
        order << (g.order.isEmpty() ? g.by : g.order);
    if (!t.orderBy.isEmpty())
        order << t.orderBy;
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));

    result->sql = sql;
    // The values bound to the formula's ? marks, in the same order.
    result->params = compiled.params;

    auto doc = std::make_shared<ReportDocument>();
    doc->name = t.name;
    doc->title = t.title;
    doc->formula = formula;
    doc->landscape = t.landscape;
    doc->fontName = t.fontName;
    doc->fontSize = t.fontSize;
    doc->printedAt = sys::now();
    if (compiled.periodFrom.isValid() && compiled.periodTo.isValid())
        doc->period = QStringLiteral("From %1 To %2").arg(sys::shortDate(compiled.periodFrom),
                                                            sys::shortDate(compiled.periodTo));
    else if (compiled.periodFrom.isValid())
        doc->period = QStringLiteral("From %1").arg(sys::shortDate(compiled.periodFrom));
    else if (compiled.periodTo.isValid())
        doc->period = QStringLiteral("Up to %1").arg(sys::shortDate(compiled.periodTo));
    QStringList captions;
    for (const TemplateColumn& c : t.columns) {
        // A column counts as a figure when it has a number format or any total; figures are
        // widened to their widest text and never cut when painted.
        doc->columns.append(DocColumn{c.id, c.caption, c.width, c.align, c.total != TotalKind::None,
                                      isNumberFormat(c.format) || c.total != TotalKind::None, 0, 0});
        captions << c.caption;
    }
    const QString captionLine = captions.join(kSep);
    // Any group that prints its own caption lines turns off the captions at the top of each page.
    for (const TemplateGroup& g : t.groups)
        if (g.captions)
            doc->captionsOnPages = false;
    try {
        // A failed look-up leaves company empty, so no company line is printed.
        doc->company = db().scalar(QStringLiteral("select Tax_COMPANY from App_Tax_Master where Tax_ID = 1")).toString().trimmed();
    } catch (const DbError&) {
        // A shop without its tax row still gets its report.
    }

    QSqlDatabase conn;
    try {
        conn = db().link();
        if (db().beforeStatement)
            db().beforeStatement(sql);
    } catch (const DbError& e) {
        return fail(ReportError::Data, e.message());
    }
    const bool sqlite = db().isSqlite();
    // A negative cache_size is in kibibytes, so about 32 MiB of page cache; temp_store=2 keeps
    // sorting and grouping tables in memory.
    if (sqlite) {
        // A year of bills is sorted and grouped in memory, with room to keep
        // the pages it reads.
        QSqlQuery tune(conn);
        tune.setForwardOnly(true);
        tune.exec(QStringLiteral("PRAGMA cache_size=-32768"));
        tune.exec(QStringLiteral("PRAGMA temp_store=2"));
    }
    // The rows are waited for as they come, up to the statement's release.
    const ServerLimit::Wait answer;
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return fail(ReportError::Data, Database::statementMessage(q));
    QVariantList values;
    for (const QVariant& v : compiled.params)
        values << bindable(v, sqlite);
    const QString failed = Database::execWith(q, values);
    if (!failed.isEmpty()) {
        q.finish();
        return fail(ReportError::Data, failed);
    }

    // One pass over the rows: group breaks, lines, totals.
    const int nCols = int(t.columns.size());
    const int nGroups = int(t.groups.size());
    const int nExpr = int(exprs.list().size());
    // When the innermost group folds, no detail lines are printed; each of its groups becomes one
    // line when it closes.
    const bool folded = nGroups > 0 && t.groups.last().fold;
    // row is the current row and prev the one before; group footers and totals texts read prev,
    // the last row of the group being closed. first holds a folded group's first row.
    QVector<QVariant> row(nExpr), prev(nExpr), first(nExpr);
    QVector<QString> keys(nGroups), current(nGroups);
    // Every row is added to all levels at once, and a level is reset when its group opens.
    QVector<Totals> totals(nGroups + 1); // the last one: the whole report
    for (Totals& tt : totals)
        tt.reset(nCols);
    QVector<ValueFormat> colFmt(nCols);
    QVector<bool> isSum(nCols), isCount(nCols);
    for (int c = 0; c < nCols; ++c) {
        colFmt[c] = t.columns[c].format;
        isSum[c] = t.columns[c].total == TotalKind::Sum;
        isCount[c] = t.columns[c].total == TotalKind::Count;
    }
    // The label of a totals line goes in the first column without a total.
    int labelCol = 0;
    // If every column has a total, labelCol ends at nCols and totals lines carry no label.
    while (labelCol < nCols && t.columns[labelCol].total != TotalKind::None)
        ++labelCol;

    // The widest figure of each column, so that no total or amount is cut.
    QVector<int> widest(nCols, 0);
    // Records the longest text of each figure column, which widens that column after the pass.
    auto figure = [&](int c, const QString& text) -> const QString& {
        if (doc->columns[c].figure && text.size() > widest[c])
            widest[c] = int(text.size());
        return text;
    };
    QVector<ReportLine>& body = doc->body;
    bool pendingBreak = false;
    auto put = [&](Band b, int level, const QString& packed) {
        // A page break requested by a group goes on the next line put, whatever its band, and then
        // clears.
        body.append(ReportLine{b, quint8(level), pendingBreak, packed});
        pendingBreak = false;
    };
    // A line of totals: the sums and counts in their columns, and in every
    // other column what other(c) gives.
    auto totalsRow = [&](const Totals& tt, const auto& other) {
        QString s;
        for (int c = 0; c < nCols; ++c) {
            if (c > 0)
                s += kSep;
            if (isSum[c])
                s += figure(c, formatValue(tt.sum[c], colFmt[c]));
            else if (isCount[c])
                s += figure(c, QString::number(tt.count[c]));
            else
                s += other(c);
        }
        return s;
    };
    auto totalsLine = [&](const Totals& tt, const QString& label) {
        return totalsRow(tt, [&](int c) { return c == labelCol ? label : QString(); });
    };
    auto closeGroup = [&](int g) {
        const Totals& tt = totals[g];
        // A folded group's line takes its totals and, in the other columns, the values of its
        // first row.
        if (t.groups[g].fold) {
            // The group stands as one line: its totals, and the first row's
            // values in the other columns.
            put(Band::Detail, g, totalsRow(tt, [&](int c) { return figure(c, formatValue(first[colIdx[c]], colFmt[c])); }));
            ++doc->detailRows;
            return;
        }
        if (t.groups[g].hasTotals)
            put(Band::GroupTotal, g, totalsLine(tt, expand(groupTexts[g].totals, prev, tt, t)));
        for (const QVector<TextPart>& f : groupTexts[g].footer)
            put(Band::GroupFooter, g, expand(f, prev, tt, t));
        put(Band::Blank, g, QString());
    };

    bool any = false;
    // The first rows only (when asked): the rows read so far up to the
    // start of the group still open, and a line saying the rest follows.
    int fetched = 0;
    bool truncated = false;
    int openGroupLine = 0;
    while (q.next()) {
        ServerLimit::heard();
        // Stops when the row after the first firstRows arrives. For example, with firstRows at 100
        // and 250 rows, 100 are used and truncated is set; with exactly 100 rows nothing is
        // truncated.
        if (firstRows > 0 && fetched >= firstRows) {
            truncated = true;
            break;
        }
        ++fetched;
        for (int i = 0; i < nExpr; ++i)
            row[i] = q.value(i);
        for (int g = 0; g < nGroups; ++g)
            keys[g] = formatValue(row[groupIdx[g]], t.groups[g].format);
        // level is the outermost group whose key changed, or nGroups when none changed. For
        // example, with groups Customer and Bill, a new bill for the same customer gives level 1:
        // only Bill closes and opens again. Closing runs from the innermost group out.
        int level = 0;
        if (any) {
            level = nGroups;
            for (int g = 0; g < nGroups; ++g)
                if (keys[g] != current[g]) {
                    level = g;
                    break;
                }
            for (int g = nGroups - 1; g >= level; --g)
                closeGroup(g);
        }
        if (level < nGroups)
            openGroupLine = int(body.size());
        for (int g = level; g < nGroups; ++g) {
            current[g] = keys[g];
            totals[g].reset(nCols);
            // A break before a group applies only after the first row, so the first group never
            // starts on a page of its own.
            if (t.groups[g].pageBreak && any)
                pendingBreak = true;
            // A folded group prints no headings; it keeps the row that opens it for the line it
            // prints when it closes.
            if (t.groups[g].fold) {
                first = row;
                continue;
            }
            for (const QVector<TextPart>& h : groupTexts[g].header)
                put(Band::GroupHeader, g, expand(h, row, totals[g], t));
            if (t.groups[g].captions)
                put(Band::ColumnHeader, g, captionLine);
        }
        if (!folded) {
            QString s;
            for (int c = 0; c < nCols; ++c) {
                if (c > 0)
                    s += kSep;
                s += figure(c, formatValue(row[colIdx[c]], colFmt[c]));
            }
            put(Band::Detail, nGroups, s);
            ++doc->detailRows;
        }
        for (int c = 0; c < nCols; ++c) {
            // A sum skips values that are not numbers; a count counts non-null values. Each is
            // added to every level, including the whole report.
            if (isSum[c]) {
                double v = 0;
                if (numberOf(row[colIdx[c]], &v))
                    for (Totals& tt : totals)
                        tt.sum[c] += v;
            } else if (isCount[c] && !row[colIdx[c]].isNull()) {
                for (Totals& tt : totals)
                    ++tt.count[c];
            }
        }
        for (Totals& tt : totals)
            ++tt.rows;
        // prev takes this row; row keeps stale values that the next row overwrites in full.
        std::swap(prev, row);
        any = true;
    }
    if (q.lastError().isValid()) {
        const QString why = Database::statementMessage(q);
        q.finish();
        return fail(ReportError::Data, why);
    }
    // The whole answer is read, so that the connection is free for the next
    // statement; a first page only lets the rest of its rows go (the whole
    // report is read again after it).
    if (!truncated) {
        const QString later = Database::finishStatement(q);
        if (!later.isEmpty())
            return fail(ReportError::Data, later);
    } else {
        q.finish();
    }

    if (truncated) {
        // Only groups that are whole, so that every total shown is right.
        if (nGroups > 0)
            body.resize(openGroupLine);
        put(Band::NoData, 0, QStringLiteral("Reading the rest of the report..."));
        result->complete = false;
    } else if (any) {
        // The groups still open close from the innermost out; the grand total and the summary
        // footer then use the last row and the report's totals.
        for (int g = nGroups - 1; g >= 0; --g)
            closeGroup(g);
        const Totals& all = totals[nGroups];
        if (t.hasSummaryTotals)
            put(Band::GrandTotal, 0, totalsLine(all, expand(summaryTotals, prev, all, t)));
        for (const QVector<TextPart>& f : summaryFooter)
            put(Band::SummaryFooter, 0, expand(f, prev, all, t));
    } else {
        put(Band::NoData, 0, QStringLiteral("No records found for this selection."));
    }

    // A column is only ever widened here, never narrowed below the template's width.
    for (int c = 0; c < nCols; ++c)
        doc->columns[c].width = std::max(doc->columns[c].width, widest[c]);
    // measure must come first: paginate uses the line heights it sets.
    measure(*doc);
    paginate(*doc);
    result->document = doc;
    return true;
}

// ---------------------------------------------------------------------------
// Painting

void paintPage(QPainter& p, const ReportDocument& d, int page)
{
    // Draws in twips from the paper's top-left corner; the caller scales to its device. The fonts
    // are rebuilt from the font size measure settled on, so the text matches the measured widths.
    const Fonts f = fontsFor(d);
    const double m = d.margin();
    const QSizeF size = d.pageSize();
    const double width = size.width() - 2 * m;
    double contentW = 0;
    // The right edge of the last column, where the rule under the captions ends.
    for (const DocColumn& c : d.columns)
        contentW = std::max(contentW, c.x + c.w);

    p.save();
    // A pen 12 twips wide for every rule.
    p.setPen(QPen(Qt::black, 12));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setLayoutDirection(Qt::LeftToRight);

    const QList<ReportLine> lines = d.pageLines(page);
    double y = m;
    for (const ReportLine& l : lines) {
        double h = d.lineHeight(l.band);
        if (l.band == Band::PageFooter) {
            // The footer is pinned to the bottom margin whatever the body's height, with its rule
            // 0.2 of a footer line above it.
            y = size.height() - m - h;
            p.setFont(f.footer);
            p.drawLine(QPointF(m, y - h * 0.2), QPointF(m + width, y - h * 0.2));
            p.drawText(QRectF(m, y, width, h), Qt::AlignLeft | Qt::AlignVCenter, l.cell(0));
            p.drawText(QRectF(m, y, width, h), Qt::AlignRight | Qt::AlignVCenter, l.cell(1));
            continue;
        }
        // A band of one text across the page: its font and place.
        const auto oneText = [&](const QFont& font, Qt::Alignment align) {
            p.setFont(font);
            p.drawText(QRectF(m, y, width, h), align, l.cell(0));
        };
        const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
        const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
        switch (l.band) {
        case Band::Company:
            oneText(f.company, centred);
            break;
        case Band::Title:
            oneText(f.title, centred);
            break;
        case Band::Period:
        case Band::NoData:
            oneText(f.normal, centred);
            break;
        case Band::PageTitle:
            oneText(f.bold, left);
            break;
        case Band::GroupHeader:
            oneText(f.bold, Qt::AlignLeft | Qt::AlignBottom);
            break;
        case Band::GroupFooter:
        case Band::SummaryFooter:
            oneText(f.normal, left);
            break;
        case Band::Blank:
        case Band::PageFooter:
            break;
        case Band::ColumnHeader:
        case Band::Detail:
        case Band::GroupTotal:
        case Band::GrandTotal: {
            const bool bold = l.band != Band::Detail;
            p.setFont(bold ? f.bold : f.normal);
            const QFontMetricsF fm(p.font());
            const QStringList cells = l.cells();
            const int n = int(d.columns.size());
            // Rules: under the captions, over the totals.
            if (l.band == Band::ColumnHeader) {
                p.drawLine(QPointF(m, y + h - 30), QPointF(m + contentW, y + h - 30));
            } else if (l.band != Band::Detail) {
                for (int i = 0; i < n && i < cells.size(); ++i) {
                    if (!d.columns[i].total || cells[i].isEmpty())
                        continue;
                    const double x0 = m + d.columns[i].x, x1 = x0 + d.columns[i].w;
                    p.drawLine(QPointF(x0, y + 15), QPointF(x1, y + 15));
                    if (l.band == Band::GrandTotal)
                        p.drawLine(QPointF(x0, y + 45), QPointF(x1, y + 45));
                }
            }
            // Detail text sits at the top of its line. Taller bands put theirs at the bottom, with
            // captions raised 40 twips above their rule. For example, a caption band 1.4 lines
            // high starts its text 0.4 lines lower, less 40 twips.
            const double textTop = l.band == Band::Detail ? y : y + h - d.m_lineH - (l.band == Band::ColumnHeader ? 40 : 0);
            const int label = d.labelColumn(l);
            for (int i = 0; i < n && i < cells.size(); ++i) {
                const QString& text = cells[i];
                if (text.isEmpty())
                    continue;
                const Align align = i == label ? Align::Left : d.columns[i].align;
                int a = i, b = i;
                const double tw = fm.horizontalAdvance(text);
                auto spanW = [&] { return d.columns[b].x + d.columns[b].w - d.columns[a].x; };
                if (tw > d.columns[i].w)
                    spillOver(cells, n, align == Align::Right, a, b, [&] { return tw > spanW(); });
                Qt::Alignment al = Qt::AlignVCenter;
                al |= align == Align::Right ? Qt::AlignRight : align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
                const QRectF r(m + d.columns[a].x, textTop, spanW(), d.m_lineH);
                p.save();
                if (d.columns[i].figure && i != label) {
                    // A figure is never cut: one still wider than its cells
                    // is printed narrower.
                    if (tw > r.width()) {
                        QFont narrow = p.font();
                        // Compresses the figure to fit, but no narrower than 50%. For example, a
                        // figure 1.25 times its span is drawn at stretch 80.
                        narrow.setStretch(std::max(50, int(100 * r.width() / tw)));
                        p.setFont(narrow);
                    }
                } else {
                    // Clipped to its cells: a long text never runs over a
                    // neighbour.
                    p.setClipRect(r.adjusted(0, -d.m_lineH, 0, d.m_lineH));
                }
                // TextDontClip leaves the clipping to the clip rectangle set above, so figures,
                // which have none, are drawn whole.
                p.drawText(r, int(al) | Qt::TextSingleLine | Qt::TextDontClip, text);
                p.restore();
            }
            break;
        }
        }
        y += h;
    }
    p.restore();
}

// ---------------------------------------------------------------------------
// Output

namespace {

// Starts a new page before every page but the first and stops with false if the device cannot
// start one. Each page is scaled from twips to device units.
bool renderAll(QPainter& p, QPagedPaintDevice& device, const ReportDocument& doc, double unitsPerTwip)
{
    for (int page = 0; page < doc.pageCount(); ++page) {
        if (page > 0 && !device.newPage())
            return false;
        p.save();
        p.scale(unitsPerTwip, unitsPerTwip);
        paintPage(p, doc, page);
        p.restore();
    }
    return true;
}

QPageLayout a4Layout(const ReportDocument& doc)
{
    // Zero margins, so the paper's corner is the origin paintPage draws from.
    return QPageLayout(QPageSize(QPageSize::A4), doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Counts up for as long as the program runs and never resets, so names stay apart even within one
// second.
int g_pdfCounter = 0;

} // namespace

QString newPdfPath(const ReportDocument& doc)
{
    const QString folder = Printer::pdfFolder();
    QDir().mkpath(folder);
    // The report's file name without folder or suffixes, or "report" when that is empty.
    const QString base = QFileInfo(doc.name).completeBaseName().isEmpty() ? QStringLiteral("report")
                                                                          : QFileInfo(doc.name).completeBaseName();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path;
    // Gives a path like base-yyyyMMdd-HHmmss-0001.pdf, taking higher numbers until the name is
    // free in the folder.
    do {
        ++g_pdfCounter;
        path = QDir(folder).filePath(QStringLiteral("%1-%2-%3.pdf").arg(base, stamp).arg(g_pdfCounter, 4, 10, QLatin1Char('0')));
    } while (QFileInfo::exists(path));
    return path;
}

bool writePdf(const ReportDocument& doc, const QString& path, QString* error)
{
    // Creates the target folder first, since the writer cannot create it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Quennor"));
    writer.setPageLayout(a4Layout(doc));
    QPainter p;
    if (!p.begin(&writer)) {
        // error may be null, in which case only the return value reports the failure.
        if (error)
            *error = QStringLiteral("The PDF file %1 could not be written.").arg(path);
        return false;
    }
    const bool ok = renderAll(p, writer, doc, writer.resolution() / 1440.0);
    p.end();
    // A file left empty counts as a failure as well.
    if (!ok || QFileInfo(path).size() == 0) {
        if (error)
            *error = QStringLiteral("The PDF file %1 could not be written.").arg(path);
        return false;
    }
    return true;
}

bool printReport(const ReportDocument& doc, OutputResult* out)
{
    const Printer::OutputMode mode = printer().outputMode();
    // In record-only mode nothing is printed or written, and the call reports success with both
    // names empty.
    if (mode == Printer::OutputMode::RecordOnly)
        return true;
    if (mode == Printer::OutputMode::Auto) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            QPrinter device(info, QPrinter::HighResolution);
            device.setDocName(doc.title);
            device.setCreator(QStringLiteral("Quennor"));
            device.setFullPage(true);
            device.setPageLayout(a4Layout(doc));
            QPainter p;
            if (p.begin(&device) && renderAll(p, device, doc, device.resolution() / 1440.0)) {
                p.end();
                out->printerName = info.printerName();
                return true;
            }
            if (p.isActive())
                p.end();
            // A printer that fails does not end the call: the error is kept and the report falls
            // back to a PDF file below.
            out->error = QStringLiteral("The printer \"%1\" could not print the report.").arg(info.printerName());
        }
    }
    // Reached when there is no default printer, when it failed, or in any mode other than Auto and
    // record-only.
    const QString path = newPdfPath(doc);
    QString why;
    if (!writePdf(doc, path, &why)) {
        out->error = why;
        return false;
    }
    out->pdfPath = path;
    // On success any earlier printer error is cleared, so only pdfPath reports what was written.
    out->error.clear();
    return true;
}

} // namespace report
