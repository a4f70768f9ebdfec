#pragma once
// The printer the windows print their receipts and tickets on.
//
// It works like a line printer driven from code: set the font (name, bold,
// size), print statements made of texts placed at columns, paint a picture,
// end the document. Column n lies n - 1 average character widths of the
// current font from the left edge of the printable area; an item whose
// column lies left of the current print position goes to the next line
// first. A statement either ends the line or leaves it open, so that the next
// statement continues on the same line; an empty statement only ends the
// line.
//
// Every document is laid out once, in twips (1/1440 inch), with fonts
// measured at a 1440 dpi PDF resolution; the same layout is recorded (tests
// read it) and rendered. Rendering at endDoc() goes to the system's default
// printer, on its own paper, from the top-left corner of its printable area
// (a document longer than the page continues on the next page); or, when the
// machine has none, to a PDF file in $HOME/Quennor/Printouts
// (QUENNOR_PRINT_DIR overrides the folder) on an 80 mm wide receipt page as
// long as the document.
// QUENNOR_PRINT_MODE=record|pdf|auto sets the output mode at start-up.
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>

// One item of a print statement: a text placed at a column (1 = the left
// edge). Column 0 places the text straight after the previous one.
struct PrintItem {
    int column = 0;
    QString text;
};

// What was printed, as laid out. Positions and sizes are in twips from the
// top-left corner of the printable area of the document (page breaks are
// made only when rendering).
struct PrintedItem {
    QString fontName;   // as the program set it ("Courier New")
    bool bold = false;
    double size = 0;    // points
    int column = 0;     // as given; 0 = after the previous item
    QString text;
    double x = 0;       // left edge
    double width = 0;   // advance of the text in its font
};

struct PrintedLine {
    double y = 0;        // top of the line
    double height = 0;   // distance to the next line
    double baseline = 0; // from the top of the line
    QList<PrintedItem> items; // empty for a blank line

    // The items' texts joined without separators.
    QString text() const;
    // The line as characters: each item starts at its column (column - 1
    // characters from the left), blanks fill the gaps; an item that starts
    // left of the end of the previous one follows it directly.
    QString plain() const;
    // The first item placed at `column`, or nullptr.
    const PrintedItem* itemAt(int column) const;
};

struct PrintedPicture {
    QString source;     // the file path, or the name given with the image
    double x = 0;
    double y = 0;
    double width = 0;   // the picture's own size
    double height = 0;
    bool loaded = false; // false when the file could not be read (not drawn)
};

struct PrintedDocument {
    QList<PrintedLine> lines;
    QList<PrintedPicture> pictures;
    QString pdfPath;     // the file written, when rendered to PDF
    QString printerName; // the printer used, when rendered to a printer
    QString error;       // why rendering failed, empty otherwise

    // plain() of every line, in order.
    QStringList plainLines() const;
    // Index of the first line from `from` on whose text() contains `text`,
    // or -1.
    int findLine(const QString& text, int from = 0) const;
    // Bottom of the content (lines and pictures), twips.
    double contentHeight() const;
};

class QPagedPaintDevice;
class QPainter;

class Printer {
public:
    enum class OutputMode {
        Auto,       // the default printer, or a PDF file when there is none
        Pdf,        // always a PDF file
        RecordOnly  // record the document, render nothing (tests)
    };

    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Font of everything printed after the call. The settings stay as they
    // are across documents.
    void setFontName(const QString& name);
    void setFontBold(bool bold);
    void setFontSize(double points);
    QString fontName() const { return m_fontName; }
    bool fontBold() const { return m_bold; }
    double fontSize() const { return m_size; }

    // One print statement. endLine = false leaves the line open.
    void print(std::initializer_list<PrintItem> items, bool endLine = true);
    void print(const QList<PrintItem>& items, bool endLine = true);
    void print(int column, const QString& text, bool endLine = true);

    // Paints a picture with its top-left corner at (x, y) twips, at its own
    // size (its resolution, or 96 dpi when it has none). The print position
    // does not move. A file that cannot be read is recorded, not drawn.
    void paintPicture(const QString& imagePath, double xTwips, double yTwips);
    void paintPicture(const QImage& image, double xTwips, double yTwips,
                      const QString& source = QString());

    // Ends the document: records it and renders it as the output mode says.
    // Returns false when the document could not be output at all (it is
    // still recorded, with the reason in its `error`). When the printer
    // fails, the document goes to a PDF file instead and `error` says so.
    bool endDoc();

    // The print position, twips from the top-left of the printable area.
    double currentX() const { return m_curX; }
    double currentY() const { return m_curY; }
    // Measures in the current font, twips.
    double averageCharWidth() const;
    double textWidth(const QString& text) const;
    double textHeight() const;

    // A number printed as a number item: a blank (the sign place) or the
    // minus sign, the shortest digits, and a trailing blank (" 7 ", "-2.5 ").
    static QString numberText(double value);

    // Output.
    void setOutputMode(OutputMode mode) { m_mode = mode; }
    OutputMode outputMode() const { return m_mode; }
    // The folder PDF files go to: QUENNOR_PRINT_DIR, or $HOME/Quennor/Printouts.
    static QString pdfFolder();
    QString lastPdfPath() const { return m_lastPdfPath; }
    QString lastError() const { return m_lastError; }

    // Recording. The most recent documents are kept (at most kKeptDocuments).
    static constexpr int kKeptDocuments = 100;
    const QList<PrintedDocument>& documents() const { return m_docs; }
    PrintedDocument lastDocument() const; // empty document when none
    const PrintedDocument& openDocument() const { return m_doc; }
    void clearDocuments();
    // Back to the start-up state: default font, no open document, nothing
    // recorded. The output mode is kept.
    void reset();

    // The font used for a font name, bold and size: the name itself when
    // installed, else a look-alike (Courier New -> Liberation Mono, Arial ->
    // Liberation Sans, Tahoma and Lucida Sans Unicode -> DejaVu Sans, ...),
    // with Arabic fonts as fallbacks for Arabic text. Sized in twips as
    // pixels, for painting in twips.
    static QFont resolveFont(const QString& name, bool bold, double points);

private:
    struct Metrics;
    const Metrics& metrics() const;
    void placeItem(const PrintItem& item);
    void finishLine();
    bool render(PrintedDocument& doc);
    bool renderTo(QPainter& p, double unitsPerTwip, double pageHeightTwips,
                  PrintedDocument& doc, QPagedPaintDevice* device);

    QString m_fontName;
    bool m_bold = false;
    double m_size = 0;

    PrintedDocument m_doc;      // the document being printed
    PrintedLine m_line;         // the open line
    double m_curX = 0;
    double m_curY = 0;
    QList<QImage> m_images;     // the pictures of the open document

    OutputMode m_mode = OutputMode::Auto;
    QList<PrintedDocument> m_docs;
    QString m_lastPdfPath;
    QString m_lastError;
    int m_fileCounter = 0;

    mutable std::unique_ptr<Metrics> m_metrics;
    mutable QString m_metricsKey;
};

// The one printer object of the program.
Printer& printer();
