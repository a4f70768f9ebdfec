#pragma once
// Report templates: one text file per report in the program's Reports folder.
//
// A template says what a report reads, which columns it shows, how it groups
// and what it totals. It is a plain text file in sections, readable by a
// person:
//
//   # Lines beginning with # or ; are comments.
//   [report]
//   title       = Sales Day Book           the report's title
//   orientation = landscape                portrait (default) or landscape
//   font        = Arial                    the report font (default Arial)
//   size        = 9                        its size in points (default 9)
//
//   [data]                                 what the report reads (SQL pieces)
//   from     = POS_ItemSale                the first table
//   join     = left join POS_OpeningCash on POS_OpeningCash.EntryID = POS_ItemSale.ShiftEntryID
//   where    = POS_ItemSale.StatusFlag = 1 a fixed condition (optional)
//   group by = ...                         SQL grouping, for summed rows (optional)
//   order by = POS_ItemSale.InvNo          order within the groups
//
//   [group]                                one section per grouping level, outer first
//   by     = POS_ItemSale.InvDate          the value that starts a new group
//   format = date                          how that value is shown and compared
//   order  = ...                           the order of the groups (SQL), when not
//                                          the "by" value itself
//   header = Date : {POS_ItemSale.InvDate|date}   lines above the group (repeatable)
//   totals = Total for the day             a line with the column totals and this label
//   footer = ...                           lines below the totals (repeatable)
//   page break = yes                       each group on a new page
//   captions = yes                         the column captions under this group's
//                                          header instead of at the top of each page
//   fold   = yes                           (innermost group only) the group shows as
//                                          one row: totals in the total columns, the
//                                          group's first row in the others
//
//   [columns]
//   # id   | caption    | value              | width | align | format | total
//   InvNo  | Invoice No | POS_ItemSale.InvNo | 10    | left  |        |
//   Net    | Net Amount | POS_ItemSale.NetAmount | 12 | right | 0.00  | sum
//
//   [summary]                              the end of the report
//   totals = Grand Total
//   footer = Bills : {#count}
//
// Tables in the data section are named by their own names (or by an alias
// given with "as"); a selection formula names its fields as {Table.Field}
// with those names, and only the tables of the data section can be named.
// Values are SQL expressions over those tables, written so that both the
// embedded database and the shop's server run them. A computed value shown
// as a number is read as floating point; a division of whole numbers is
// written a * 1.0 / b, as the embedded database would drop the fraction.
//
// Widths are in characters of the report font. Formats: text (default),
// 0.00, 0.000, 0 (whole number), # (plain number, shortest form), date
// (dd/MMM/yyyy), time, datetime. Alignment defaults to right for number
// formats and left otherwise. Totals: sum or count.
//
// In header, totals and footer texts, {expression} or {expression|format}
// shows a value of the group's first row (header) or last row (totals and
// footer); {#count} is the number of rows of the group (or of the report),
// {#sum:id} or {#sum:id|format} the total of a column.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace report {

enum class Align { Left, Right, Center };

enum class ValueFormat { Text, Money, Money3, Whole, Plain, Date, Time, DateTime };

enum class TotalKind { None, Sum, Count };

struct TemplateColumn {
    QString id;
    QString caption;
    QString expression;
    int width = 10;          // characters
    Align align = Align::Left;
    ValueFormat format = ValueFormat::Text;
    TotalKind total = TotalKind::None;
};

// A table the report reads: its name in the database and the name the SQL
// and the selection formulas use for it.
struct TemplateTable {
    QString table;
    QString alias;
};

struct TemplateGroup {
    QString by;
    QString order;           // SQL order of the groups; empty: by
    ValueFormat format = ValueFormat::Text;
    QStringList header;
    QString totals;          // empty and !hasTotals: no totals line
    bool hasTotals = false;
    QStringList footer;
    bool pageBreak = false;
    bool fold = false;
    bool captions = false;
};

struct ReportTemplate {
    QString path;            // the file it was read from
    QString name;            // its file name, e.g. rptSalesDayBook.rpt

    QString title;
    bool landscape = false;
    QString fontName = QStringLiteral("Arial");
    double fontSize = 9;

    QString from;            // the FROM table (with its alias)
    QStringList joins;       // the JOIN clauses as written
    QList<TemplateTable> tables; // every table of FROM and the joins
    QString where;
    QString groupBy;
    QString orderBy;

    QList<TemplateGroup> groups;
    QList<TemplateColumn> columns;

    bool hasSummaryTotals = false;
    QString summaryTotals;
    QStringList summaryFooter;

    // The column with this id (case-insensitive), or -1.
    int columnIndex(const QString& id) const;
};

// Reads a template file; on failure returns null and says why (with the
// line number) in *error.
std::shared_ptr<const ReportTemplate> loadTemplate(const QString& path, QString* error);
// Reads a template from text (the path is only used in messages).
std::shared_ptr<const ReportTemplate> parseTemplate(const QString& text, const QString& path, QString* error);

// Formats by name ("0.00", "date", ...); false when the name is unknown.
bool parseFormat(const QString& name, ValueFormat* format);
bool isNumberFormat(ValueFormat f);

} // namespace report
