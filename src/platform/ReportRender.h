#pragma once
// The report engine: runs a template with a selection formula and lays the
// result out in pages; paints those pages (preview, printer, PDF).
//
// The rows are read once, forward only, straight from the connection; groups
// and totals are worked out in the same pass. Every page is laid out at once
// (text only, no drawing), so a preview shows its first page at once and a
// test can read every line of the report.
#include "platform/ReportFormula.h"
#include "platform/ReportTemplate.h"

#include <QDateTime>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QPainter;

namespace report {

// The kinds of lines of a report.
enum class Band : quint8 {
    Company,       // the shop's name, first page
    Title,         // the report title, first page
    Period,        // the date range of the selection, first page
    PageTitle,     // the title again on further pages
    ColumnHeader,  // column captions, every page
    GroupHeader,
    Detail,        // one row (also a folded group)
    GroupTotal,    // the totals of a group, under their columns
    GroupFooter,
    GrandTotal,    // the totals of the report
    SummaryFooter,
    NoData,        // the selection found no rows
    Blank,
    PageFooter     // printing time and page number, every page
};

struct ReportLine {
    Band band = Band::Detail;
    quint8 level = 0;        // group level (0 = outermost) of group lines
    bool breakBefore = false;
    QString packed;          // the cells, separated by U+001F

    // The texts of the line: one per column for column lines (captions,
    // rows, totals), one text for the other lines.
    QStringList cells() const;
    QString cell(int i) const;
    // The non-empty cells joined by two blanks.
    QString text() const;
    bool isColumnLine() const;
};

struct DocColumn {
    QString id;
    QString caption;
    int width = 10;          // characters
    Align align = Align::Left;
    bool total = false;
    bool figure = false;     // numbers: never cut, the width fits the widest
    double x = 0;            // twips from the left margin
    double w = 0;            // twips
};

class ReportDocument {
public:
    QString name;            // template file name
    QString title;
    QString company;
    QString period;          // "From 01/Jul/2021 To 31/Jul/2021", or empty
    QString formula;
    bool landscape = false;
    QString fontName;
    double fontSize = 9;
    QDateTime printedAt;
    QList<DocColumn> columns;
    bool captionsOnPages = true; // false: the groups print them
    QVector<ReportLine> body;  // every line below the page headers
    QVector<int> pageStart;    // index in body of each page's first line
    int detailRows = 0;        // rows shown (detail and folded lines)

    int pageCount() const { return int(pageStart.size()); }
    // The lines of a page as printed: page header, body, page footer.
    QList<ReportLine> pageLines(int page) const;
    // plain() of every line of a page, or of every page.
    QStringList pageText(int page) const;
    QStringList plainLines() const;
    // The body lines of one kind, in order.
    QList<ReportLine> lines(Band band) const;
    // A line as characters: column lines laid out in their widths.
    QString plain(const ReportLine& line) const;
    // The column that holds the label of a totals line (written from its
    // left edge), or -1.
    int labelColumn(const ReportLine& line) const;

    // Page geometry, twips.
    QSizeF pageSize() const;
    double margin() const { return 567; } // 10 mm
    double lineHeight(Band band) const;
    double bodyHeight(int page) const;     // room for body lines on a page

    // Set by the layout.
    double m_lineH = 200;
    double m_companyH = 300;
    double m_titleH = 340;
    double m_footerH = 200;
};

// Why a report could not be made.
struct ReportError {
    enum Kind { None, Template, Formula, Data } kind = None;
    QString message;
};

struct ReportResult {
    std::shared_ptr<ReportDocument> document;
    QString sql;             // the query as run
    QVariantList params;     // its bound values
    bool complete = true;    // false: only the first rows were read
};

// Reads the fields of the template's tables from the connection.
bool readCatalog(const ReportTemplate& t, FieldCatalog* catalog, QString* error);

// Runs a template with a formula and lays out the pages. With firstRows,
// reads at most that many rows (and closes the query): the document then
// holds the groups read whole and ends in a line saying the rest follows,
// and result->complete is false.
bool buildReport(const ReportTemplate& t, const QString& formula, ReportResult* result, ReportError* error,
                 int firstRows = 0);

// Paints a page with 1 unit = 1 twip, the origin at the paper's corner.
void paintPage(QPainter& p, const ReportDocument& doc, int page);

// Output of a finished document.
struct OutputResult {
    QString pdfPath;
    QString printerName;
    QString error;
};
// As the program's printer does: the default printer, or a PDF file in the
// printouts folder when there is none (or nothing in record-only mode).
bool printReport(const ReportDocument& doc, OutputResult* out);
bool writePdf(const ReportDocument& doc, const QString& path, QString* error);
// A new file name for the document in the printouts folder.
QString newPdfPath(const ReportDocument& doc);

// Value formatting as the reports show values.
QString formatValue(const QVariant& v, ValueFormat f);

} // namespace report
